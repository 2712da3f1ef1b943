#include "ui/ZMRulesText.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 31> kPieces = {
    "App. Infos :\n\n",
    "Kelbo 2 is the Ronda card game played with the 40-card Moroccan pack: capture the cards on the "
    "table with the matching cards of your hand.\n",
    "The 40 cards come in 4 suits, each numbered 1 to 7 and 10 to 12.\n",
    "10 Copas (Tbaye9)\n",
    "10 Espadas (Syouf)\n",
    "10 Oros (D'hab)\n",
    "10 Bastos (Zrawétes)\n",
    "* The cards are shuffled automatically.\n",
    "* 3 cards are dealt to each player.\n",
    "* Several backgrounds (Zarbya) are available.\n",
    "\nGame rules :\n",
    " Rules-1 :\n",
    "  Ronda\t\t: a pair, two cards of the same rank in one hand, 1pt.\n",
    "  Tringa\t\t: three of a kind, three cards of the same rank in one hand, 5pt.\n",
    "  Missa\t\t: capturing all the cards on the table, 1pt.\n",
    "  Darba\t\t: capturing the card the opponent has just played, 1pt.\n",
    "  Taawida\t: after a darba, capturing with the second or third card of the same rank, 5pt or 10pt.\n",
    "  Last hand\t: the last player to capture takes the cards left on the table.\n",
    " Rules-2 :\n",
    "  A ronda nobody else holds scores 1pt.\n",
    "  A tringa nobody else holds scores 5pt.\n",
    "  When several players announce, the better combination takes the points.\n",
    "  Any tringa beats any ronda.\n",
    "  Between two rondas, the higher pair takes 2pt.\n",
    "  Between two tringas, the higher one takes 10pt.\n",
    "  A tringa over a ronda takes 6pt.\n",
    "  Equal rondas score 1pt each.\n",
    "  Equal tringas score 5pt each.\n",
    "  The dealer's last card is a 12: the dealer scores 5 points (9a3a Rey).\n",
    "  The dealer's last card is a 1: the opponent scores 5 points (9a3a AS).\n",
    "  The dealer's last card matches nothing: the opponent scores 5 points.\n",
};

}  // namespace

std::string rulesText() {
    std::string text;
    for (std::string_view piece : kPieces) text += piece;
    return text;
}
