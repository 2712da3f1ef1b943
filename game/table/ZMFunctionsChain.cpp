// The capture chain after its first step: the follow-on run, the flight to the score badge,
// the darba answer window, and the end of the play.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/action_manager.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/label.h"
#include "table/ZMSoundEffects.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMPlaythrough.h"
#include "table/ZMTableView.h"
#include "rules/decisions/capture_points.h"
#include "rules/decisions/follow_on.h"
#include "rules/decisions/seat_order.h"

#include <functional>

namespace {

constexpr float kChainStepDelay = 0.3f;
constexpr float kNoWindowDelay = 1.5f;
// The count-up: each label shows at its moment, fades out while it grows, then hides.
constexpr float kCountStarts[] = {0.0f, 1.0f, 1.9f};
constexpr float kCountFade = 0.8f;
constexpr float kCountGrow = 1.0f;
constexpr float kCountScale = 2.5f;
// The third label starts at 1.9 s and grows for 1 s.
constexpr float kWindowLength = 1.9f + 1.0f;

ZMShared& shared() { return *ZMShared::getInstance(); }

// The end of the open answer window, an action on the table layer; kept so that it can be
// dropped without reaching the layer, which a table gone may have left behind.
engine::RefPtr<engine::Action>& windowEnd() {
    static engine::RefPtr<engine::Action> end;
    return end;
}

void hideLabel(engine::Label* label) {
    if (label) label->setVisible(false);
}

}  // namespace

void ZMFunctions::earnAllMatchedCards(ZMCardZone* zone, ZMCardBean* card, ZMPlayerBean* seat, int followCode,
                                      bool extra) {
    ZMShared& s = shared();
    const int seatAt = ronda::view::seatIndex(seat);
    const int rank = followCode != 0 ? followCode : card->getCode();
    const auto run = ronda::rules::followOnSlots(ronda::view::tableOf(s.zones), rank);
    if (!run.empty()) {
        ZMCardZone* next = s.zones[run.front()];
        const int follower = *ronda::rules::followingRank(rank);
        scoreValue += ronda::rules::kFollowOnPoints;
        ZMPlaythrough::follow(seatAt, card, zone->getIndex(), next->getIndex(), next->getRondaCardContainer());
        ronda::view::runAfter(s.tableLayer, kChainStepDelay, [=, this] {
            onAnimatePlayedCard(card, zone->getZoneX(), next->getZoneX(), zone->getZoneY(), next->getZoneY(), follower,
                                zone, next, seat, 0.3f, false, extra);
        });
        return;
    }
    if (!card->isMatched() || card->isPlied()) return;
    card->setPlied(true);
    ZMPlaythrough::badge(seatAt, card, zone->getIndex());
    ronda::view::runAfter(s.tableLayer, kChainStepDelay, [=, this] {
        const engine::Node* badge = seat->getScoreSprite();
        const engine::Vec2 to = badge ? badge->getPosition() : engine::Vec2{seat->getpX(), seat->getpY()};
        onAnimatePlayedCard(card, zone->getZoneX(), to.x, zone->getZoneY(), to.y, 0, zone, nullptr, seat, 0.4f, false,
                            extra);
    });
}

void ZMFunctions::darbaHandle(ZMCardZone* zone, ZMCardBean* card, ZMPlayerBean* seat, ZMPlayerBean* nextSeat,
                              bool extra) {
    ZMShared& s = shared();
    initStrNumbers();
    const int holder = ronda::view::seatIndex(seat);
    ZMPlaythrough::windowOpened(holder, ronda::view::seatIndex(nextSeat), card->getCode(), s.sameRankCount);

    // The chain goes on with its holder: the answer window has run out, or there was none.
    auto resume = [=, this] {
        ZMShared& shared = *ZMShared::getInstance();
        shared.sameRankCount = 0;
        seat->setMayMove(false);
        shared.lastPlayedCard = nullptr;
        earnAllMatchedCards(zone, card, seat, 0, extra);
    };

    remoteAnswerWindowClose = nullptr;
    localAnswerWindowClose = nullptr;
    if (nextSeat->getCards().empty()) {
        ronda::view::runAfter(s.tableLayer, kNoWindowDelay, [=] {
            ZMPlaythrough::windowClosed(ZMPlaythrough::WindowEnd::Skipped);
            resume();
        });
        return;
    }

    // The window's end: the turn goes back to the holder, whose chain goes on.
    auto expire = [=] {
        ZMShared& shared = *ZMShared::getInstance();
        shared.currentIndex = ronda::rules::previousSeat(shared.currentIndex, ronda::view::seatCount());
        ZMPlaythrough::windowClosed(ZMPlaythrough::WindowEnd::Expired);
        resume();
    };
    // Online, only the answering seat's own game closes its window: the local seat's window
    // closes here and tells the peer; a remote seat's stays open until its answer or its pass
    // arrives (closeRemoteAnswerWindow), so that both games count the same answers.
    const bool remoteAnswers = s.onlineMode && nextSeat->getPid() != s.myPlayerId;
    std::function<void()> close = expire;
    if (s.onlineMode && !remoteAnswers) {
        close = [this, expire] {
            expire();
            sendData(kAnswerPassMessage, 0, 0, 0);
        };
    }
    remoteAnswerWindowClose = remoteAnswers ? std::function<void()>(expire) : nullptr;
    if (!remoteAnswers) localAnswerWindowClose = close;

    // The window ends on the table's clock, 2.9 s after it opens, whether or not its count
    // labels could be made or run: they only show the count.
    if (!remoteAnswers && s.tableLayer) {
        auto end = engine::Sequence::create(engine::DelayTime::create(kWindowLength), engine::CallFunc::create([=] {
            hideLastCount();
            localAnswerWindowClose = nullptr;
            close();
        }));
        windowEnd() = end;
        s.tableLayer->runAction(end);
    }
    showAnswerCount(zone);
}

void ZMFunctions::showAnswerCount(ZMCardZone* zone) {
    ZMShared& s = shared();
    const engine::Vec2 at{zone->getZoneX(), zone->getZoneY()};
    for (std::size_t i = 0; i < s.countLabels.size(); ++i) {
        engine::Label* label = s.countLabels[i].get();
        if (!label) continue;
        std::vector<engine::FiniteTimeAction*> steps;
        if (kCountStarts[i] > 0) steps.push_back(engine::DelayTime::create(kCountStarts[i]));
        if (i > 0) {
            // Each label takes the place of the ones before it.
            steps.push_back(engine::CallFunc::create([i] {
                const auto& labels = ZMShared::getInstance()->countLabels;
                for (std::size_t k = 0; k < i; ++k) hideLabel(labels[k].get());
            }));
        }
        steps.push_back(engine::Place::create(at));
        steps.push_back(engine::Show::create());
        steps.push_back(engine::Spawn::create(engine::FadeOut::create(kCountFade),
                                              engine::ScaleTo::create(kCountGrow, kCountScale)));
        steps.push_back(engine::Hide::create());
        label->runAction(engine::Sequence::create(steps));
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

void ZMFunctions::stopAnswerWindowEnd() {
    if (!windowEnd()) return;
    engine::Director::getInstance()->getActionManager()->removeAction(windowEnd().get());
    windowEnd() = nullptr;
}

void ZMFunctions::holdLocalAnswerWindow() {
    if (match_) match_->holdAnswerWindow();  // the old path's window end stops with the labels
}

void ZMFunctions::noteLocalActivity() {
    shared().playedFlag = true;
    if (match_) match_->noteActivity();
}

bool ZMFunctions::closeLocalAnswerWindow() {
    if (match_) return closeHeldWindowOnCore();
    if (!localAnswerWindowClose) return false;
    const std::function<void()> close = std::move(localAnswerWindowClose);
    localAnswerWindowClose = nullptr;
    initStrNumbers();
    close();
    return true;
}

void ZMFunctions::onMissaOver() {
    showPlayOver();
    changeHand();
}

void ZMFunctions::showPlayOver() {
    ZMShared& s = shared();
    if (s.broomSprite) s.broomSprite->setVisible(false);
    s.lastPlayedCard = nullptr;
    localAnswerWindowClose = nullptr;
    ZMSoundEffects::stopAll();
}
