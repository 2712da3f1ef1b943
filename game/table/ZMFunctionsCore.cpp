// A table on the rules core: the match is a ronda::rules::Match. The table turns the
// player's plays and the peer's moves into its Plays, moves its clock with a step on the
// table layer and shows the events it returns; the records the rest of the game reads (hands, slots, turn, who may
// move, the points at each award) follow the match.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scheduler.h"
#include "table/ZMDelayedCall.h"
#include "table/ZMDialogPanel.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMPlaythrough.h"
#include "base/ZMRandom.h"
#include "table/ZMTableView.h"
#include "rules/decisions/turn_clock.h"
#include "rules/playthrough_text.h"

#include <algorithm>
#include <utility>

namespace {

using ronda::rules::Event;
using ronda::rules::EventKind;

constexpr int kCardLayer = 5;
constexpr int kTableCardTag = 2016;

ZMShared& shared() { return *ZMShared::getInstance(); }

engine::ActionManager& actions() { return *engine::Director::getInstance()->getActionManager(); }

ZMCardZone* zoneAt(int slot) {
    const auto& zones = shared().zones;
    return slot >= 0 && slot < static_cast<int>(zones.size()) ? zones[slot] : nullptr;
}

engine::Vec2 zonePoint(const ZMCardZone* zone) { return {zone->getZoneX(), zone->getZoneY()}; }

// Lays the card face up in its slot, as the opening cards lie.
void layOpeningCard(ZMCardBean* card, ZMCardZone* zone) {
    ZMCardSprite* face = card->getAnimatedSpriteHidden();
    if (face->getParent()) face->removeFromParentAndCleanup(true);
    card->setAnimatedSprite(face);
    face->setPosition(zone->getZoneX(), zone->getZoneY());
    face->setVisible(true);
    card->setInTable(true);
    zone->setRondaCardContainer(card);
    shared().tableCards.push_back(card);
    if (engine::Node* layer = shared().rootLayer(kCardLayer)) layer->addChild(face, 1, kTableCardTag);
}

}  // namespace

ZMCardBean* ZMFunctions::deckCard(const ronda::rules::Card& card) { return deckIndex_.find(shared().deck, card); }

void ZMFunctions::startCoreMatch(const ronda::rules::MatchSetup& setup) {
    ZMShared& s = shared();
    endCoreMatch();
    turnSeconds_ = setup.turnSeconds;
    turnRings_.clear();
    for (ZMCardBean* card : s.deck) commonReload(card);
    // The table shuffles the pack itself when no stock is given, so that it knows the order
    // the opening cards come off it in.
    ronda::rules::MatchSetup dealt = setup;
    if (dealt.stock.empty()) {
        dealt.stock = ronda::rules::Match::pack();
        ZMRandom::shuffleFromFront(dealt.stock, ZMRandom::clockSeed());
    }
    std::vector<Event> events;
    match_ = ronda::rules::Match::start(dealt, {ZMRandom::cRand, ZMRandom::clockSeed}, events);
    s.dealerIndex = match_->dealer();
    s.stock.clear();
    s.tableCards.clear();
    for (const ronda::rules::Card& card : match_->stock()) s.stock.push_back(deckCard(card));
    const ronda::rules::Table& table = match_->table();
    for (const ronda::rules::Card& card : dealt.stock) {
        const auto slot = std::find(table.begin(), table.end(), std::optional(card));
        if (ZMCardZone* zone = zoneAt(static_cast<int>(slot - table.begin())); slot != table.end() && zone)
            layOpeningCard(deckCard(card), zone);
    }
    showCoreEvents(events);
    followCoreMatch();
    runCoreClock();
}

void ZMFunctions::arrangeCoreMatch(const ronda::rules::MatchSetup& setup,
                                   const ronda::rules::Match::Position& position) {
    endCoreMatch();
    turnSeconds_ = setup.turnSeconds;
    turnRings_.clear();
    std::vector<Event> events;
    match_ = ronda::rules::Match::arrange(setup, {ZMRandom::cRand, ZMRandom::clockSeed}, position, events);
    showCoreEvents(events);
    if (!match_) return;
    followCoreMatch();
    runCoreClock();
}

void ZMFunctions::endCoreMatch() {
    if (clockStep_) actions().removeAction(clockStep_.get());
    clockStep_ = nullptr;
    match_.reset();
}

bool ZMFunctions::playOnCore(ZMCardBean* card, ZMPlayerBean* seat) {
    // The match's clock first catches up with the table's: the play happens now.
    std::vector<Event> events;
    match_->advance(coreClockElapsed(), events);
    const bool played = match_->apply({ronda::view::seatIndex(seat), ronda::view::cardOf(*card)}, events);
    showCoreEvents(events);
    if (!match_) return played;
    followCoreMatch();
    runCoreClock();
    return played;
}

void ZMFunctions::passOnCore(int seat) {
    std::vector<Event> events;
    match_->advance(coreClockElapsed(), events);
    match_->apply({.seat = seat, .pass = true}, events);
    showCoreEvents(events);
    if (!match_) return;
    followCoreMatch();
    runCoreClock();
}

bool ZMFunctions::closeHeldWindowOnCore() {
    std::vector<Event> events;
    match_->advance(coreClockElapsed(), events);
    match_->endHeldAnswerWindow(events);
    const bool closed = std::any_of(events.begin(), events.end(),
                                    [](const Event& e) { return e.kind == EventKind::WindowClosed; });
    showCoreEvents(events);
    if (!match_) return closed;
    followCoreMatch();
    runCoreClock();
    return closed;
}

void ZMFunctions::beginCoreTurn() {
    std::vector<Event> events;
    match_->advance(coreClockElapsed(), events);
    match_->beginTurn(events);
    showCoreEvents(events);
    if (!match_) return;
    followCoreMatch();
    runCoreClock();
}

double ZMFunctions::coreClockElapsed() const {
    if (!clockStep_ || clockStep_->isDone()) return 0;
    // The step's end moves on while the table is paused, so this is the table's own time.
    const double remaining = clockStep_->nextEventTime() - engine::Director::getInstance()->getScheduler()->getTime();
    return std::clamp(clockStepDue_ - remaining, 0.0, clockStepDue_);
}

void ZMFunctions::runCoreClock() {
    // The pending step is kept so that it can be dropped without reaching the layer, which a
    // table gone may have left behind. A step already done is in its own call, and its run
    // ends with that call.
    if (clockStep_ && !clockStep_->isDone()) actions().removeAction(clockStep_.get());
    clockStep_ = nullptr;
    engine::Node* table = shared().tableLayer;
    const std::optional<double> due = match_ ? match_->nextDue() : std::nullopt;
    if (!due || !table) return;
    clockStepDue_ = *due;
    clockStep_ = ZMDelayedCall::create(static_cast<float>(*due), [this] {
        // The step's events go in storage kept from step to step; a step taken while this
        // one shows its events would make its own.
        std::vector<Event> events = std::exchange(clockEvents_, {});
        events.clear();
        match_->advance(clockStepDue_, events);
        showCoreEvents(events);
        clockEvents_ = std::move(events);
        if (!match_) return;
        followCoreMatch();
        runCoreClock();
    });
    table->runAction(clockStep_.get());
}

void ZMFunctions::showCoreEvents(const std::vector<Event>& events) {
    bool dealt = false;
    for (const Event& event : events) {
        if (!match_) return;  // the table closed on the way
        // The line is written out before the event shows, so events shown on the way (a
        // nested call) may reuse its room.
        std::string& line = playthroughLine_;
        line.clear();
        if (ZMPlaythrough::isActive() && ronda::rules::playthroughLine(event, *match_, line)) ZMPlaythrough::line(line);
        showCoreEvent(event, dealt);
        dealt = dealt || event.kind == EventKind::Dealt;
    }
    if (dealt) dealerCardsVersoHide();
}

void ZMFunctions::followCoreMatch() {
    ZMShared& s = shared();
    const ronda::rules::Match& match = *match_;
    s.currentIndex = match.currentSeat();
    for (int i = 0; i < match.seatCount() && i < static_cast<int>(s.players.size()); ++i) {
        const ronda::rules::SeatState& state = match.seat(i);
        ZMPlayerBean* seat = s.players[i];
        seat->setMayMove(state.mayMove);
        seat->setLastCardContainer(state.lastLaid ? deckCard(*state.lastLaid) : nullptr);
        // The points as awarded; the score shows at each award.
        seat->getPoints() = state.points;
    }
    s.sameRankCount = match.answersMade();
    scoreValue = match.pendingPoints();
    if (!match.answerRank()) s.lastPlayedCard = nullptr;
    if (match.dealsOver()) s.roundOver = true;
}

void ZMFunctions::showCoreEvent(const Event& e, bool dealtBefore) {
    ZMShared& s = shared();
    ZMPlayerBean* seat = e.seat >= 0 && e.seat < static_cast<int>(s.players.size()) ? s.players[e.seat] : nullptr;
    // Only these events carry a card of the pack.
    const bool withCard = e.kind == EventKind::Played || e.kind == EventKind::Moved || e.kind == EventKind::Landed ||
                          e.kind == EventKind::ToBadge;
    ZMCardBean* card = withCard ? deckCard(e.card) : nullptr;
    switch (e.kind) {
        case EventKind::Opening: break;
        case EventKind::Dealt:
            s.currentIndex = e.seat;
            resetCombinationBadges();
            dealerCardsVerso();
            break;
        case EventKind::Hand: {
            seat->setMayMove(false);
            seat->setLastCardContainer(nullptr);
            if (e.seat != 0 && seat->getPlname()) seat->getPlname()->setVisible(true);
            auto& hand = seat->getCards();
            hand.clear();
            for (int i = 0; i < e.count; ++i) {
                ZMCardBean* dealt = deckCard(e.cards[i]);
                hand.push_back(dealt);
                std::erase(s.stock, dealt);
            }
            seat->setRonda(e.ronda);
            seat->setTringa(e.tringa);
            dispatchCardsPlayer(seat);
            break;
        }
        case EventKind::Turn:
            s.currentIndex = e.seat;
            if (!dealtBefore) showPlayOver();
            // The last hand is played out: its badges go, as at every new hand.
            if (match_->dealsOver()) resetCombinationBadges();
            showTurn();
            s.playedFlag = false;
            break;
        case EventKind::TimeOut:
            seat->setTimeOver(e.count);
            s.lastPlayedCard = nullptr;
            if (showTimeOut(seat)) {
                s.roundOver = true;
                sendData(2, 0, 0, 0);
            }
            break;
        case EventKind::Played: {
            ZMCardZone* zone = zoneAt(e.slot);
            for (ZMPlayerBean* p : s.players) {
                p->setLast(-1);
                p->setLast9a3a(-1);
            }
            zone->setMatched(e.captures);
            card->setMatched(e.captures);
            card->setPlied(false);
            if (e.captures) {
                if (ZMCardBean* taken = zone->getRondaCardContainer()) {
                    taken->setInTable(false);
                    taken->setActif(false);
                }
                seat->setLast(card->getCode());
                seat->setLast9a3a(card->getCode());
                s.lastCapturerIndex = e.seat;
            } else {
                card->setInTable(true);
            }
            if (e.source == ronda::rules::PlaySource::TimeOut) {
                // The leave confirmation stays until it is answered; any other dialog closes.
                if (!ZMDialogPanel::confirmsLeaving(s.dialogPanel.get()))
                    ZMDialogPanel::closeOnItsOwn(s.dialogPanel.get());
                card->setOnMove(true);
            }
            showFlight(card, zonePoint(zone), zone, seat, true, e.playKind);
            if (e.source == ronda::rules::PlaySource::Computer) animateCafards();
            if (e.source == ronda::rules::PlaySource::TimeOut)
                sendData(18, cardnature(card->getFileName()), card->getCode(), seat->getTimeOver());
            break;
        }
        case EventKind::Moved: {
            ZMCardZone* to = zoneAt(e.toSlot);
            engine::Vec2 point{seat->getpX(), seat->getpY()};
            if (to) point = zonePoint(to);
            else if (const engine::Node* badge = seat->getScoreSprite()) point = badge->getPosition();
            showFlight(card, point, to, seat, false, e.playKind);
            break;
        }
        case EventKind::Landed: showLanding(card, zoneAt(e.slot), zoneAt(e.toSlot), e.slot < 0); break;
        case EventKind::FollowOn: break;
        case EventKind::ToBadge: card->setPlied(true); break;
        case EventKind::WindowOpened: {
            ZMPlayerBean* holder = s.players[e.holder];
            holder->setDarba(holder->getDarba() + 1);
            ZMCardZone* zone = zoneAt(e.slot);
            s.lastPlayedCard = zone->getRondaCardContainer();
            initStrNumbers();
            remoteAnswerWindowClose = nullptr;
            if (seat->getCards().empty()) break;
            showAnswerCount(zone);
            // Online a remote seat's window stays open until its answer or its pass arrives.
            if (match_->seat(e.seat).kind == ronda::rules::SeatKind::Remote)
                remoteAnswerWindowClose = [this, answering = e.seat] { passOnCore(answering); };
            break;
        }
        case EventKind::WindowClosed:
            remoteAnswerWindowClose = nullptr;
            if (e.end == ronda::rules::WindowEnd::Answered) break;
            if (e.end == ronda::rules::WindowEnd::Expired) hideLastCount();
            s.lastPlayedCard = nullptr;
            break;
        case EventKind::WindowPassed: sendData(kAnswerPassMessage, 0, 0, 0); break;
        case EventKind::Award:
            seat->getPoints() = match_->seat(e.seat).points;
            printScore(seat, e.points);
            break;
        case EventKind::Missa:
            playMissaSounds();
            seat->setMissa(seat->getMissa() + 1);
            showBroom();
            break;
        case EventKind::Announcement: {
            resetCombinationBadges();
            ronda::rules::CombinationOutcome outcome;
            outcome.key = e.reason;
            outcome.score = e.points;
            outcome.winners.assign(e.seats.begin(), e.seats.begin() + e.count);
            if (e.count > 0) showAnnouncement(outcome, s.players[e.seats[0]]);
            break;
        }
        case EventKind::Sweep: {
            // The cards left fly to the last capturer; the match has taken them already.
            s.roundOver = true;
            for (ZMCardZone* zone : s.zones) {
                ZMCardBean* left = zone->getRondaCardContainer();
                if (!left) continue;
                const float flight = showFlight(left, {seat->getpX(), seat->getpY()}, nullptr, seat, false,
                                                ronda::rules::PlayKind::Plain);
                ronda::view::runAfter(s.tableLayer, flight, [this, left, zone] { showLanding(left, zone, nullptr, false); });
            }
            break;
        }
        case EventKind::Result: {
            s.roundOver = true;
            const std::string key(e.reason);
            // Lost on time: the match stops there, every hand taken away.
            if (match_->seat(0).timeOuts > 0 && ronda::rules::timeOutMark(match_->seat(0).timeOuts).matchLost)
                disablePlayers();
            winningDialog(key);
            break;
        }
    }
}
