#pragma once

namespace ronda::rules {

// Where card `index` (0, 1, 2) of a hand rests, from the seat's side ('b', 't', 'r', 'l'),
// the position of its first card and the card width. The local player's cards are full size;
// the others are drawn at 0.7 and the side seats' cards stand turned by 90 degrees.
struct CardHome {
    float x = 0;
    float y = 0;
    bool turned = false;
    friend bool operator==(const CardHome&, const CardHome&) = default;
};

CardHome cardHome(char side, int index, float firstX, float firstY, float cardWidth);

}  // namespace ronda::rules
