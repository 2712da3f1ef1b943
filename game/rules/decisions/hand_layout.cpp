#include "rules/decisions/hand_layout.h"

namespace ronda::rules {

CardHome cardHome(char side, int index, float firstX, float firstY, float cardWidth) {
    switch (side) {
        case 'b':
            return {firstX + (cardWidth + 10) * index, firstY, false};
        case 't':
            return {firstX + (cardWidth * 0.7f + 10) * index, firstY, false};
        default:  // right and left: the hand runs up the side of the table
            return {firstX, firstY + (cardWidth * 0.7f + 10) * index, true};
    }
}

}  // namespace ronda::rules
