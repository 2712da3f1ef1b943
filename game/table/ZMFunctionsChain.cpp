// The answer window as the table shows it: the count-up labels, the window the remote seat's
// pass or the local seat's touch closes, and the end of a play.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/label.h"
#include "table/ZMSoundEffects.h"
#include "base/ZMCardZone.h"

#include <functional>

namespace {

// The count-up: each label shows at its moment, fades out while it grows, then hides.
constexpr float kCountStarts[] = {0.0f, 1.0f, 1.9f};
constexpr float kCountFade = 0.8f;
constexpr float kCountGrow = 1.0f;
constexpr float kCountScale = 2.5f;

ZMShared& shared() { return *ZMShared::getInstance(); }

void hideLabel(engine::Label* label) {
    if (label) label->setVisible(false);
}

}  // namespace

void ZMFunctions::showAnswerCount(ZMCardZone* zone) {
    ZMShared& s = shared();
    const engine::Vec2 at{zone->getZoneX(), zone->getZoneY()};
    for (std::size_t i = 0; i < s.countLabels.size(); ++i) {
        engine::Label* label = s.countLabels[i].get();
        if (!label) continue;
        // Made in the order they run; the steps a label does not need stay null, which the
        // sequence skips.
        engine::FiniteTimeAction* wait = kCountStarts[i] > 0 ? engine::DelayTime::create(kCountStarts[i]) : nullptr;
        engine::FiniteTimeAction* hideEarlier = nullptr;
        if (i > 0) {
            // Each label takes the place of the ones before it.
            hideEarlier = engine::CallFunc::create([i] {
                const auto& labels = ZMShared::getInstance()->countLabels;
                for (std::size_t k = 0; k < i; ++k) hideLabel(labels[k].get());
            });
        }
        engine::FiniteTimeAction* place = engine::Place::create(at);
        engine::FiniteTimeAction* show = engine::Show::create();
        engine::FiniteTimeAction* grow =
            engine::Spawn::create(engine::FadeOut::create(kCountFade), engine::ScaleTo::create(kCountGrow, kCountScale));
        engine::FiniteTimeAction* hide = engine::Hide::create();
        label->runAction(engine::Sequence::create(wait, hideEarlier, place, show, grow, hide));
    }
}

void ZMFunctions::hideLastCount() {
    const auto& labels = shared().countLabels;
    if (engine::Label* last = labels.empty() ? nullptr : labels.back().get()) {
        last->setVisible(false);
        last->stopAllActions();
    }
}

bool ZMFunctions::closeRemoteAnswerWindow() {
    if (!remoteAnswerWindowClose) return false;
    const std::function<void()> close = std::move(remoteAnswerWindowClose);
    remoteAnswerWindowClose = nullptr;
    initStrNumbers();
    close();
    return true;
}

void ZMFunctions::holdLocalAnswerWindow() {
    if (match_) match_->holdAnswerWindow();
}

void ZMFunctions::noteLocalActivity() {
    shared().playedFlag = true;
    if (match_) match_->noteActivity();
}

bool ZMFunctions::closeLocalAnswerWindow() { return match_ && closeHeldWindowOnCore(); }

void ZMFunctions::showPlayOver() {
    ZMShared& s = shared();
    if (s.broomSprite) s.broomSprite->setVisible(false);
    s.lastPlayedCard = nullptr;
    ZMSoundEffects::stopAll();
}
