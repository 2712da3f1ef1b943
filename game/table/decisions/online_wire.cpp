/*
 * Turns moves and stocks into message text and back. Both parsers rest on parseCard, which checks
 * length, separator, suit and rank before a card is built, so a bad card rejects the message that
 * holds it. The encoders check nothing and rely on valid cards from their caller.
 */
#include "table/decisions/online_wire.h"

#include <algorithm>
#include <array>

namespace ronda::online {

namespace {

constexpr int kSuits = 4;
// The longest rank code, "12".
constexpr std::size_t kMaxRankDigits = 2;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "suit_rank" with nothing around it.
std::optional<rules::Card> parseCard(std::string_view text) {
    // The length test comes first because the later tests index the text; it also limits the rank
    // to two digits, so the sum below cannot overflow.
    if (text.size() < 3 || text.size() > 2 + kMaxRankDigits || text[1] != '_') return std::nullopt;
    if (!isDigit(text[0]) || text[0] - '0' >= kSuits) return std::nullopt;
    const std::string_view digits = text.substr(2);
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
    int rank = 0;
    for (char c : digits) rank = rank * 10 + (c - '0');
    if (!isRankCode(rank)) return std::nullopt;
    return rules::Card{text[0] - '0', rank};
}

// Closes the gap between 7 and 10 so that ranks fill slots 0-9: 7 gives 6, 10 gives 7, 12 gives 9.
// The rank must already have passed isRankCode.
int rankSlot(int rank) { return rank <= 7 ? rank - 1 : rank - 3; }

}  // namespace

bool isRankCode(int rank) { return (rank >= 1 && rank <= 7) || (rank >= 10 && rank <= 12); }

std::optional<Move> parseMove(std::string_view payload) {
    // The shortest move has four characters. "02_11" reads as count 0, suit 2, rank 11.
    if (payload.size() < 4 || !isDigit(payload[0])) return std::nullopt;
    const std::optional<rules::Card> card = parseCard(payload.substr(1));
    if (!card) return std::nullopt;
    return Move{payload[0] - '0', *card};
}

// The count must be a single digit, or parseMove will not find the "_" where it expects it.
std::string encodeMove(const Move& move) {
    return std::to_string(move.count) + std::to_string(move.card.suit) + "_" + std::to_string(move.card.rank);
}

std::string encodeStock(const std::vector<rules::Card>& stock) {
    std::string text;
    for (const rules::Card& card : stock) text += std::to_string(card.suit) + "_" + std::to_string(card.rank) + ";";
    return text;
}

std::optional<std::vector<rules::Card>> parseStock(std::string_view payload) {
    std::vector<rules::Card> stock;
    std::array<bool, kSuits * 10> seen{};
    while (!payload.empty()) {
        const std::size_t end = payload.find(';');
        if (end == std::string_view::npos) break;  // text after the last entry is no entry
        const std::optional<rules::Card> card = parseCard(payload.substr(0, end));
        if (!card) return std::nullopt;
        // Suit 2, rank 11 marks entry 2 * 10 + 8 = 28 of the 40.
        bool& already = seen[card->suit * 10 + rankSlot(card->rank)];
        if (already) return std::nullopt;
        already = true;
        stock.push_back(*card);
        payload.remove_prefix(end + 1);
    }
    // Duplicates were refused above, so 40 entries can only be the complete pack; an empty payload
    // fails here.
    if (stock.size() != kPackSize) return std::nullopt;
    return stock;
}

}  // namespace ronda::online
