// The payloads of the online messages from the other player: a card played and the stock of
// a deal. Whatever is read must be a card of the pack (and a stock every card once), and
// must read back the same once written.
#include "table/decisions/online_wire.h"

#include "fuzz_scratch.h"

#include <cstdlib>

namespace {

bool isPackCard(const ronda::rules::Card& card) {
    return card.suit >= 0 && card.suit < 4 && ronda::online::isRankCode(card.rank);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view payload = fuzz::asText(data, size);
    if (const auto move = ronda::online::parseMove(payload)) {
        if (!isPackCard(move->card) || move->count < 0 || move->count > 9) std::abort();
        const auto again = ronda::online::parseMove(ronda::online::encodeMove(*move));
        if (!again || again->count != move->count || again->card != move->card) std::abort();
    }
    if (const auto stock = ronda::online::parseStock(payload)) {
        if (stock->size() != ronda::online::kPackSize) std::abort();
        for (const auto& card : *stock)
            if (!isPackCard(card)) std::abort();
        if (ronda::online::parseStock(ronda::online::encodeStock(*stock)) != stock) std::abort();
    }
    return 0;
}
