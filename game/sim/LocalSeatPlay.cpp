#include "sim/LocalSeatPlay.h"

#include "base/ZMShared.h"
#include "base/ZMCardBean.h"
#include "base/ZMPlayerBean.h"
#include "base/ZMRandom.h"
#include "table/ZMTableView.h"
#include "rules/decisions/computer_choice.h"
#include "rules/decisions/seat_order.h"

#include <vector>

namespace ronda::sim {

bool localSeatMayMove() {
    ZMShared& s = *ZMShared::getInstance();
    ZMPlayerBean* me = s.players.empty() ? nullptr : s.players[0];
    return me && s.currentIndex == 0 && me->isMayMove() && !me->getCards().empty();
}

ZMCardBean* localSeatChoice() {
    if (!localSeatMayMove()) return nullptr;
    ZMShared& s = *ZMShared::getInstance();
    ZMPlayerBean* me = s.players[0];
    const auto& cards = me->getCards();
    std::vector<rules::Card> hand;
    for (const ZMCardBean* card : cards) hand.push_back(view::cardOf(*card));
    rules::ComputerView choiceView{hand, me->getTringa() != 0, view::tableOf(s.zones), std::nullopt, std::nullopt};
    // As for a computer seat: in an answer window the card to answer counts as the one the
    // previous seat has just laid. The seats' records are left as they are.
    const ZMPlayerBean* previous = s.players[rules::previousSeat(0, static_cast<int>(s.players.size()))];
    const ZMCardBean* laid = s.lastPlayedCard ? s.lastPlayedCard : previous->getLastCardContainer();
    if (laid) choiceView.previousLaid = laid->getCode();
    if (s.lastPlayedCard) choiceView.answerRank = s.lastPlayedCard->getCode();
    const std::optional<int> choice = rules::computerChoice(choiceView, ZMRandom::cRand);
    return choice ? cards[*choice] : nullptr;
}

}  // namespace ronda::sim
