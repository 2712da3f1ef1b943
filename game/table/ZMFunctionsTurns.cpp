// Turns as the table shows them: the turn clock on the ring of the seat to play with its
// warning, the time-out dots, the computer's choice of card for the local seat's autoplay,
// and stopping the match.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/actions_progress.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/progress_timer.h"
#include "table/ZMSoundEffects.h"
#include "base/ZMRandom.h"
#include "table/ZMTableView.h"
#include "table/ZMTurnClock.h"
#include "rules/decisions/computer_choice.h"
#include "rules/decisions/seat_order.h"
#include "rules/decisions/turn_clock.h"

#include <algorithm>
#include <optional>

namespace {

constexpr float kBlinkHalf = 0.5f;
constexpr float kWarningBlinkHalf = 0.125f;
constexpr int kBlinkTag = 61;
constexpr float kDotPulse = 0.5f;
const engine::Color3B kRingYellow{255, 255, 0};
const engine::Color3B kRingRed{255, 0, 0};

ZMShared& shared() { return *ZMShared::getInstance(); }

using ronda::view::seatCount;
using ronda::view::seatIndex;

engine::FiniteTimeAction* tint(const engine::Color3B& colour) {
    return engine::TintTo::create(0, colour.r, colour.g, colour.b);
}

// The time-out dot strip: green dot k and red dot 10 k for k = 1 ... 5.
void markTimeOut(engine::Node* dots, int dot) {
    if (engine::Node* green = dots->getChildByTag(dot)) green->setVisible(false);
    if (engine::Node* red = dots->getChildByTag(10 * dot)) {
        red->setVisible(true);
        red->runAction(engine::Sequence::create(engine::ScaleTo::create(kDotPulse, 2),
                                                engine::ScaleTo::create(kDotPulse, 1)));
    }
}

// The ring blinks on its own, so that it cannot stretch the clock's run.
engine::Action* blink(float half) {
    engine::Action* action = engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(half), engine::FadeOut::create(half)));
    action->setTag(kBlinkTag);
    return action;
}

// The last seconds of the local player's turn: the ring blinks fast and, while sound effects
// are on, a short sound says that the card is about to be played for them.
void warnOfTimeOut(engine::ProgressTimer& ring) {
    ring.stopActionByTag(kBlinkTag);
    ring.runAction(blink(kWarningBlinkHalf));
    ZMSoundEffects::play(ZMSoundEffects::kTurnWarning);
}

}  // namespace

void ZMFunctions::activatePlayer() {
    if (match_) beginCoreTurn();
}

const ZMFunctions::TurnRing& ZMFunctions::turnRing(engine::ProgressTimer& ring, bool warns) {
    for (const TurnRing& kept : turnRings_)
        if (kept.ring == &ring && kept.warns == warns) return kept;
    TurnRing& made = turnRings_.emplace_back();
    made.ring = &ring;
    made.warns = warns;
    made.blink = blink(kBlinkHalf);
    if (!turnSeconds_) return made;
    const float clock = *turnSeconds_;
    made.sweep = engine::ProgressFromTo::create(clock, 100, 0);
    made.colours = engine::Sequence::create(
        engine::DelayTime::create(ronda::rules::kRingYellowAt), tint(kRingYellow),
        engine::DelayTime::create(ronda::rules::kRingRedAt - ronda::rules::kRingYellowAt), tint(kRingRed));
    if (warns) {
        const float timeOutAt = ronda::rules::timeOutCheckAt(clock);
        made.warning = engine::Sequence::create(
            engine::DelayTime::create(std::max(0.0f, timeOutAt - ZMTurnClock::kWarningSeconds)),
            engine::CallFunc::create([&ring] { warnOfTimeOut(ring); }));
    }
    return made;
}

void ZMFunctions::showTurn() {
    ZMShared& s = shared();
    // Every ring stops here, so the current seat's actions can run again.
    for (ZMPlayerBean* seat : s.players) ZMTurnClock::putToRest(*seat);
    ZMPlayerBean* seat = s.players[s.currentIndex];
    engine::ProgressTimer* ring = seat->getAvatarPrsTimer();
    if (!ring) return;
    ring->setVisible(true);
    const TurnRing& actions = turnRing(*ring, seat->getPid() == s.myPlayerId);
    ring->runAction(actions.blink.get());
    // The match's own clock, which the table chose when it started.
    if (!turnSeconds_) {
        ring->setPercentage(100);  // no limit: the ring only shows whose turn it is
        return;
    }
    ring->runAction(actions.sweep.get());
    ring->runAction(actions.colours.get());
    if (actions.warning) ring->runAction(actions.warning.get());
}

bool ZMFunctions::showTimeOut(ZMPlayerBean* seat) {
    engine::Sprite* dots = seat->getDotsOver();
    if (!dots) return false;
    const ronda::rules::TimeOutMark mark = ronda::rules::timeOutMark(seat->getTimeOver());
    if (mark.redDot != 0) markTimeOut(dots, mark.redDot);
    return mark.matchLost;
}

ZMCardBean* ZMFunctions::devicePlayedCard(ZMPlayerBean* seat, ZMCardBean* /*unused*/) {
    ZMShared& s = shared();
    ZMPlayerBean* previous = s.players[ronda::rules::previousSeat(seatIndex(seat), seatCount())];
    // In an answer window the card to answer stands as the previous seat's laid card.
    if (s.lastPlayedCard) previous->setLastCardContainer(s.lastPlayedCard);

    const auto& cards = seat->getCards();
    std::vector<ronda::rules::Card> hand;
    for (const ZMCardBean* card : cards) hand.push_back(ronda::view::cardOf(*card));
    ronda::rules::ComputerView view{hand, seat->getTringa() != 0, ronda::view::tableOf(s.zones), std::nullopt,
                                    std::nullopt};
    if (const ZMCardBean* laid = previous->getLastCardContainer()) view.previousLaid = laid->getCode();
    if (s.lastPlayedCard) view.answerRank = s.lastPlayedCard->getCode();

    const std::optional<int> choice = ronda::rules::computerChoice(view, ZMRandom::cRand);
    return choice ? cards[*choice] : nullptr;
}

void ZMFunctions::disablePlayers() {
    endCoreMatch();
    for (ZMPlayerBean* seat : shared().players) {
        seat->setActif(false);
        seat->setMayMove(false);
        seat->getCards().clear();
    }
}

void ZMFunctions::updateSchedule(float dt) {
    if (engine::EffectManager* effects = shared().effectManager.get()) effects->update(dt);
}
