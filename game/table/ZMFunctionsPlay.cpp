// Playing a card: how it is thrown and how it lands, and the broom of a missa.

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
#include "table/ZMTableView.h"
#include "rules/decisions/play_emphasis.h"

#include <algorithm>

namespace {

constexpr int kPlayedCardLayer = 5;
constexpr int kPlayedCardTag = 2015;
constexpr float kShrinkTime = 0.1f;
constexpr float kSideTurnTime = 0.2f;
constexpr float kBurstDelay = 0.2f;
constexpr float kShakeStep = 0.05f;
constexpr float kBroomFrameTime = 0.025f;

ZMShared& shared() { return *ZMShared::getInstance(); }

// Takes the card's picture out of the tree; the card itself stays in whatever lists hold it. A
// card without an animated sprite is skipped.
void removeSprite(const ZMCardBean* card) {
    if (engine::Node* sprite = card->getAnimatedSprite()) sprite->removeFromParent();
}

// The whole table shakes for an answer: three rounds of four small jolts, then back home.
void shakeTable() {
    engine::Node* root = shared().rootNode.get();
    if (!root) return;
    // The four jolts add up to zero, so each round ends where it began.
    const engine::Vec2 jolts[] = {{3, 0}, {0, -3}, {0, 3}, {-3, 0}};
    std::vector<engine::FiniteTimeAction*> steps;
    for (int round = 0; round < 3; ++round)
        for (engine::Vec2 jolt : jolts) steps.push_back(engine::MoveBy::create(kShakeStep, jolt));
    // Thirteen steps of 0.05 seconds make 0.65 seconds in all. The last one is absolute, so the
    // root ends at the origin even if something else moved it, such as a second shake overlapping
    // this one.
    steps.push_back(engine::MoveTo::create(kShakeStep, {0, 0}));
    root->runAction(engine::Sequence::create(steps));
}

bool isSideSeat(const ZMPlayerBean* seat) {
    return seat->getZmposition() == 'r' || seat->getZmposition() == 'l';
}

// The lines announcing a darba or an answer; every other sound stops first.
void announce(ronda::rules::PlayKind kind, const ZMPlayerBean* seat) {
    // A plain play returns before stopAll, so it leaves running sounds alone.
    if (!ZMFunctions::sndeffects || kind == ronda::rules::PlayKind::Plain) return;
    ZMSoundEffects::stopAll();
    for (std::string_view line : ronda::rules::announcementLines(kind, seat->getPid() == ZMSoundEffects::kZorbatId))
        ZMSoundEffects::play(line);
}

}  // namespace

// Without a match the card is refused; playopponent passes that on as Refused.
bool ZMFunctions::playCard(ZMCardBean* card, ZMPlayerBean* seat) { return match_ && playOnCore(card, seat); }

// Throws the card towards `to` and returns how many seconds the move takes, also when there is no
// sprite to move. The table's lists change at once, at the throw; the zones change only in
// showLanding.
float ZMFunctions::showFlight(ZMCardBean* card, engine::Vec2 to, ZMCardZone* toZone, ZMPlayerBean* seat,
                              bool fromHand, ronda::rules::PlayKind kind) {
    ZMShared& s = shared();
    // The counted reference keeps the sprite alive between leaving its old parent and joining the
    // root layer, when the tree no longer holds it.
    engine::RefPtr<engine::Sprite> sprite(card->getAnimatedSprite());
    ronda::widgets::detach(sprite.get());
    // For a hand card of a seat whose type is not 'y', the flight uses the card's other sprite.
    // That one becomes the animated sprite, so showLanding and removeSprite later act on the
    // picture that is really on the table.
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
    // Once the round is over the hands are left as they are. Otherwise the card leaves the hand
    // here, and a card that is not in it changes nothing.
    if (fromHand && !s.roundOver) {
        auto& hand = seat->getCards();
        hand.erase(std::remove(hand.begin(), hand.end(), card), hand.end());
    }

    announce(kind, seat);
    if (!toZone) ZMSoundEffects::stopAll();

    const ronda::rules::Emphasis emphasis = ronda::rules::playEmphasis(kind);
    if (emphasis.burst) ronda::view::runAfter(s.tableLayer, kBurstDelay, [this, toZone] { darbaEffect(toZone); });
    if (emphasis.shakesTable) shakeTable();
    // Played after the announcement and the stopAll calls above, which would otherwise cut it off.
    ZMSoundEffects::play(ZMSoundEffects::kDraw);

    // The move lasts exactly as long as growing and shrinking together: a grow time of 0.3 gives
    // 0.4 seconds.
    const float moveTime = emphasis.growTime + kShrinkTime;
    if (!sprite) return moveTime;
    engine::FiniteTimeAction* motion = engine::MoveTo::create(moveTime, to);
    if (fromHand) {
        // From a start scale of 1 and a factor of 1.5, the card swells to 1.5 and is then scaled
        // by 1 / 1.5, back to 1. Cards of the side seats also turn a quarter on the way.
        const float start = sprite->getScale();
        motion = engine::Spawn::create(
            motion,
            engine::Sequence::create(engine::ScaleBy::create(emphasis.growTime, start * emphasis.factor),
                                     engine::ScaleBy::create(kShrinkTime, start / emphasis.factor)),
            isSideSeat(seat) ? engine::RotateBy::create(kSideTurnTime, -90) : nullptr);
    } else {
        // A card that does not come from a hand keeps its size and angle; it sets off fast and
        // slows into place.
        motion = engine::EaseExponentialOut::create(motion);
    }
    sprite->runAction(motion);
    return moveTime;
}

void ZMFunctions::showLanding(ZMCardBean* card, ZMCardZone* fromZone, ZMCardZone* toZone, bool fromHand) {
    ZMShared& s = shared();
    // Sets the exact resting size, whatever the scaling of the flight left behind.
    if (!s.roundOver && fromHand && card->getAnimatedSprite()) card->getAnimatedSprite()->setScale(1);
    if (toZone) {
        // A zone shows one card: the picture of the card it held leaves the tree before the new
        // card takes its place. With no target zone it is the moved card's own picture that goes.
        if (const ZMCardBean* taken = toZone->getRondaCardContainer()) removeSprite(taken);
        toZone->setRondaCardContainer(card);
    } else {
        removeSprite(card);
    }
    if (fromZone) fromZone->setRondaCardContainer(nullptr);
}

void ZMFunctions::playMissaSounds() {
    if (!sndeffects) return;
    // Silence first, then both sounds, so that they play together and nothing older covers them.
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
    // Plays the frames once, at 0.025 seconds each: forty frames would last one second. The broom
    // is hidden again by cleanTagEffects.
    broom->runAction(engine::Animate::create(engine::Animation::create(frames, kBroomFrameTime)));
}
