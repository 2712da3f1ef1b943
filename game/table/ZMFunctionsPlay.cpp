// Playing a card: where it goes, how it is thrown, and what its landing does.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "table/ZMSoundEffects.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMPlaythrough.h"
#include "base/ZMRandom.h"
#include "table/ZMTableView.h"
#include "rules/decisions/capture_points.h"
#include "rules/decisions/darba.h"
#include "rules/decisions/play_emphasis.h"
#include "rules/decisions/seat_order.h"
#include "rules/decisions/slot_choice.h"
#include "rules/decisions/slot_order.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kPlayedCardLayer = 5;
constexpr int kPlayedCardTag = 2015;
constexpr float kShrinkTime = 0.1f;
constexpr float kSideTurnTime = 0.2f;
constexpr float kBurstDelay = 0.2f;
constexpr float kShakeStep = 0.05f;
constexpr float kBroomFrameTime = 0.025f;
constexpr int kBroomFrames = 27;

ZMShared& shared() { return *ZMShared::getInstance(); }

void clearLastLaidCards() {
    for (ZMPlayerBean* p : shared().players) p->setLastCardContainer(nullptr);
}

void forgetLastCaptures() {
    for (ZMPlayerBean* p : shared().players) {
        p->setLast(-1);
        p->setLast9a3a(-1);
    }
}

void removeSprite(const ZMCardBean* card) {
    if (engine::Node* sprite = card->getAnimatedSprite()) sprite->removeFromParent();
}

// The whole table shakes for an answer: three rounds of four small jolts, then back home.
void shakeTable() {
    engine::Node* root = shared().rootNode.get();
    if (!root) return;
    const engine::Vec2 jolts[] = {{3, 0}, {0, -3}, {0, 3}, {-3, 0}};
    std::vector<engine::FiniteTimeAction*> steps;
    for (int round = 0; round < 3; ++round)
        for (engine::Vec2 jolt : jolts) steps.push_back(engine::MoveBy::create(kShakeStep, jolt));
    steps.push_back(engine::MoveTo::create(kShakeStep, {0, 0}));
    root->runAction(engine::Sequence::create(steps));
}

bool isSideSeat(const ZMPlayerBean* seat) {
    return seat->getZmposition() == 'r' || seat->getZmposition() == 'l';
}

// The lines announcing a darba or an answer; every other sound stops first.
void announce(ronda::rules::PlayKind kind, const ZMPlayerBean* seat) {
    if (!ZMFunctions::sndeffects || kind == ronda::rules::PlayKind::Plain) return;
    ZMSoundEffects::stopAll();
    for (std::string_view line : ronda::rules::announcementLines(kind, seat->getPid() == ZMSoundEffects::kZorbatId))
        ZMSoundEffects::play(line);
}

bool tableIsEmpty() {
    const auto& zones = shared().zones;
    return std::none_of(zones.begin(), zones.end(), [](const ZMCardZone* z) { return z->getRondaCardContainer(); });
}

}  // namespace

bool ZMFunctions::playCard(ZMCardBean* card, ZMPlayerBean* seat) {
    if (match_) return playOnCore(card, seat);
    ZMCardZone* zone = onCardTouched(card, seat);
    if (!zone) return false;  // only a table breaking the one-card-per-rank rule leaves no slot
    onAnimatePlayedCard(card, card->getInitX(), zone->getZoneX(), card->getInitY(), zone->getZoneY(), 0, nullptr,
                        zone, seat, 0.4f, true, false);
    return true;
}

ZMCardZone* ZMFunctions::onCardTouched(ZMCardBean* card, ZMPlayerBean* seat) {
    ZMShared& s = shared();
    forgetLastCaptures();
    const ronda::rules::SlotOrder order = ronda::rules::shuffledSlotOrder(ZMRandom::clockSeed());
    const auto choice = ronda::rules::chooseSlot(ronda::view::tableOf(s.zones), order, card->getCode());
    if (!choice || choice->slot >= static_cast<int>(s.zones.size())) return nullptr;

    ZMCardZone* zone = s.zones[choice->slot];
    zone->setMatched(choice->captures);
    card->setMatched(choice->captures);
    ZMPlaythrough::play(ronda::view::seatIndex(seat), card, choice->slot, choice->captures);
    if (choice->captures) {
        onCardMatched(zone, card, seat);
    } else {
        card->setInTable(true);
        seat->setLastCardContainer(card);
    }
    return zone;
}

void ZMFunctions::onCardMatched(ZMCardZone* zone, ZMCardBean* card, ZMPlayerBean* seat) {
    ZMShared& s = shared();
    if (ZMCardBean* taken = zone->getRondaCardContainer()) {
        taken->setInTable(false);
        taken->setActif(false);
    }
    forgetLastCaptures();
    seat->setLast(card->getCode());
    seat->setLast9a3a(card->getCode());

    const bool answering = s.lastPlayedCard != nullptr;
    if (answering) ZMPlaythrough::windowClosed(ZMPlaythrough::WindowEnd::Answered);
    scoreValue += ronda::rules::captureAward(answering);
    s.lastCapturerIndex = s.currentIndex;

    std::vector<std::optional<int>> lastLaid;
    for (const ZMPlayerBean* p : s.players) {
        const ZMCardBean* laid = p->getLastCardContainer();
        lastLaid.push_back(laid ? std::optional<int>(laid->getCode()) : std::nullopt);
    }
    if (ronda::rules::isDarba(ronda::view::seatIndex(seat), card->getCode(), lastLaid)) s.darbaPending = true;
    clearLastLaidCards();
}

void ZMFunctions::onAnimatePlayedCard(ZMCardBean* card, float /*fromX*/, float toX, float /*fromY*/, float toY,
                                      int followCode, ZMCardZone* fromZone, ZMCardZone* toZone, ZMPlayerBean* seat,
                                      float /*duration*/, bool fromHand, bool /*extra*/) {
    ZMShared& s = shared();
    if (!s.players.empty()) s.players[0]->setMayMove(false);
    seat->setMayMove(false);
    const ronda::rules::PlayKind kind = ronda::rules::playKind(s.darbaPending, s.sameRankCount);
    // The card lands on the table's clock when its flight would end, whether it has a picture
    // to fly and whatever becomes of the flight: the sprite only shows the move.
    const float moveTime = showFlight(card, {toX, toY}, toZone, seat, fromHand, kind);
    ronda::view::runAfter(s.tableLayer, moveTime, [this, card, followCode, fromZone, toZone, seat, fromHand] {
        onPathFinished(card, followCode, fromZone, toZone, seat, fromHand);
    });
}

float ZMFunctions::showFlight(ZMCardBean* card, engine::Vec2 to, ZMCardZone* toZone, ZMPlayerBean* seat,
                              bool fromHand, ronda::rules::PlayKind kind) {
    ZMShared& s = shared();
    engine::RefPtr<engine::Sprite> sprite(card->getAnimatedSprite());
    ronda::widgets::detach(sprite.get());
    if (fromHand && seat->getPlayerType() != 'y' && card->getAnimatedSpriteHidden()) {
        sprite = card->getAnimatedSpriteHidden();
        ronda::widgets::detach(sprite.get());
        card->setAnimatedSprite(card->getAnimatedSpriteHidden());
        sprite->setVisible(true);
    }
    if (sprite) {
        ronda::widgets::moveToRootLayer(sprite.get(), kPlayedCardLayer, 1);
        sprite->setTag(kPlayedCardTag);
    }
    s.tableCards.push_back(card);
    if (fromHand && !s.roundOver) {
        auto& hand = seat->getCards();
        hand.erase(std::remove(hand.begin(), hand.end(), card), hand.end());
    }

    announce(kind, seat);
    if (!toZone) ZMSoundEffects::stopAll();

    const ronda::rules::Emphasis emphasis = ronda::rules::playEmphasis(kind);
    if (emphasis.burst) ronda::view::runAfter(s.tableLayer, kBurstDelay, [this, toZone] { darbaEffect(toZone); });
    if (emphasis.shakesTable) shakeTable();
    ZMSoundEffects::play(ZMSoundEffects::kDraw);

    const float moveTime = emphasis.growTime + kShrinkTime;
    if (!sprite) return moveTime;
    engine::FiniteTimeAction* motion = engine::MoveTo::create(moveTime, to);
    if (fromHand) {
        const float start = sprite->getScale();
        motion = engine::Spawn::create(
            motion,
            engine::Sequence::create(engine::ScaleBy::create(emphasis.growTime, start * emphasis.factor),
                                     engine::ScaleBy::create(kShrinkTime, start / emphasis.factor)),
            isSideSeat(seat) ? engine::RotateBy::create(kSideTurnTime, -90) : nullptr);
    } else {
        motion = engine::EaseExponentialOut::create(motion);
    }
    sprite->runAction(motion);
    return moveTime;
}

void ZMFunctions::showLanding(ZMCardBean* card, ZMCardZone* fromZone, ZMCardZone* toZone, bool fromHand) {
    ZMShared& s = shared();
    if (!s.roundOver && fromHand && card->getAnimatedSprite()) card->getAnimatedSprite()->setScale(1);
    if (toZone) {
        if (const ZMCardBean* taken = toZone->getRondaCardContainer()) removeSprite(taken);
        toZone->setRondaCardContainer(card);
    } else {
        removeSprite(card);
    }
    if (fromZone) fromZone->setRondaCardContainer(nullptr);
}

void ZMFunctions::onPathFinished(ZMCardBean* card, int followCode, ZMCardZone* fromZone, ZMCardZone* toZone,
                                 ZMPlayerBean* seat, bool fromHand) {
    ZMShared& s = shared();
    showLanding(card, fromZone, toZone, fromHand);
    if (s.roundOver) return;

    const int seatAt = ronda::view::seatIndex(seat);
    if (!card->isMatched() || card->isPlied()) {
        if (card->isPlied()) clearLastLaidCards();
        seat->getPoints().push_back(scoreValue);
        if (scoreValue > 0) ZMPlaythrough::award(seatAt, scoreValue, "chain");
        printScore(seat, scoreValue);
        scoreValue = 0;

        if (!tableIsEmpty()) {
            onMissaOver();
            return;
        }
        playMissaSounds();
        seat->getPoints().push_back(ronda::rules::kMissaPoints);
        ZMPlaythrough::missa(seatAt);
        ZMPlaythrough::award(seatAt, ronda::rules::kMissaPoints, "missa");
        printScore(seat, ronda::rules::kMissaPoints);
        seat->setMissa(seat->getMissa() + 1);
        // The turn passes when the broom's frames have played, on the table's clock: without a
        // broom, or with its animation stopped, the missa lasts as long.
        ronda::view::runAfter(s.tableLayer, kBroomFrameTime * static_cast<float>(kBroomFrames),
                              [this] { onMissaOver(); });
        showBroom();
        return;
    }

    const auto bonus = ronda::rules::windowBonus(s.darbaPending, s.sameRankCount);
    if (bonus) {
        seat->setDarba(seat->getDarba() + 1);
        scoreValue += *bonus;
        s.lastPlayedCard = card;
        const int next = ronda::rules::nextSeat(seatAt, ronda::view::seatCount());
        s.currentIndex = next;
        ZMPlayerBean* answerSeat = s.players[next];
        answerSeat->setMayMove(true);
        if (answerSeat->getPlayerType() != 'y' && !s.onlineMode)
            ronda::view::runAfter(s.tableLayer, 0.5f, [this, answerSeat] { playDevice(answerSeat, 1); });
        s.darbaPending = false;
        darbaHandle(toZone, card, seat, answerSeat, false);
    } else {
        earnAllMatchedCards(toZone, card, seat, followCode, false);
    }
    clearLastLaidCards();
}

void ZMFunctions::playMissaSounds() {
    if (!sndeffects) return;
    ZMSoundEffects::stopAll();
    ZMSoundEffects::play(ZMSoundEffects::kMissa);
    ZMSoundEffects::play(ZMSoundEffects::kBroom);
}

void ZMFunctions::showBroom() {
    engine::Sprite* broom = shared().broomSprite.get();
    if (!broom) return;
    std::vector<engine::Ref*> frames;
    for (const auto& frame : shared().broomFrames) frames.push_back(frame.get());
    broom->setVisible(true);
    broom->runAction(engine::Animate::create(engine::Animation::create(frames, kBroomFrameTime)));
}
