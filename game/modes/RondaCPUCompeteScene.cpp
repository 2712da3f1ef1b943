/*
 * Builds the competition bracket from the state held in ZMCompetitionUtils and offers the way to
 * the next match or out. init prepares the layers and calls initGame, which moves a running
 * competition on or sets up a new one, computes the box geometry and then draws; the drawing
 * methods all depend on that geometry and on bracketLayer_. The play and leave buttons both raise
 * leavingBracket_, so only the first press counts. After a match the callback registered in init
 * creates a fresh bracket scene instead of updating an old one.
 */
#include "modes/RondaCPUCompeteScene.h"

#include "base/FirebaseHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/event_listener_keyboard.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "modes/RondaCPUScene.h"
#include "base/ZMCompetitionUtils.h"
#include "table/ZMWinRain.h"
#include "table/ZMFunctions.h"
#include "table/ZMFunctionsWidgets.h"

#include <algorithm>

using ronda::widgets::blankRect;
using ronda::widgets::gameLabel;

namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr float kSpacing = 10;
// Both the outer margin and the gap between columns, so the connecting lines have exactly this
// width to cross.
constexpr float kColumnMargin = 40;
constexpr float kNameSize = 10;
constexpr float kVsSize = 15;
// Names sit a little above the middle of their panel, clear of the medal in its lower corner.
constexpr float kNameLift = 4;
constexpr float kLineWidth = 2;
constexpr float kFrameMargin = 4;
constexpr float kShadowOffset = 5;
constexpr float kBlinkSeconds = 4;
constexpr int kBlinkFlashes = 2;
constexpr const char* kUnknownName = "?";
constexpr float kTitleSize = 12;
constexpr float kRainSparkSize = 10;

const engine::Color3B kBoxColour{239, 239, 239};
const engine::Color3B kShadowColour{186, 186, 186};
constexpr std::uint8_t kShadowOpacity = 100;
const engine::Color3B kPanelColour{40, 110, 40};
const engine::Color4B kNameColour{255, 255, 255, 255};
const engine::Color4B kYouColour{228, 255, 0, 255};
const engine::Color4B kVsColour{255, 255, 49, 255};
const engine::Color4B kVsOutline{120, 119, 35, 255};
const engine::Color3B kCurrentFrame{240, 29, 106};
const engine::Color3B kWonFrame{0, 255, 0};
const engine::Color3B kLostFrame{240, 30, 30};
const engine::Color4B kLineColour{255, 255, 255, 255};
const engine::Color4B kTextOutline{20, 50, 20, 255};

// The layers a table scene carries, as (drawing order, tag); the bracket goes into tag 1.
constexpr int kLayers[][2] = {{-10, 1}, {-9, 5}, {-8, 6}, {-7, 3}, {-6, 2}, {-5, 7}, {-4, 8}};

ZMShared& shared() { return *ZMShared::getInstance(); }
ZMCompetitionUtils& competition() { return *ZMCompetitionUtils::getInstance(); }

bool isYou(const std::string& name) { return name == ZMCompetitionUtils::kYou; }

// Which name of `pair` is `winner`: 0 the left, 1 the right, -1 neither (or not known yet).
int sideOf(const std::vector<std::string>& pair, const std::string& winner) {
    // A winner not known yet is an empty string; without this test it would match an empty name in
    // the pair and earn it a medal.
    if (winner.empty()) return -1;
    for (std::size_t k = 0; k < pair.size() && k < 2; ++k)
        if (pair[k] == winner) return static_cast<int>(k);
    return -1;
}

// Pairs of later stages are empty until they are decided, so reading past the end gives an empty
// name, which drawBox shows as "?".
std::string at(const std::vector<std::string>& pair, std::size_t k) { return k < pair.size() ? pair[k] : std::string(); }

engine::Sprite* plainRect(engine::Size size, engine::Color3B colour, engine::Vec2 anchor) {
    engine::Sprite* rect = blankRect(size);
    rect->setColor(colour);
    rect->setAnchorPoint(anchor);
    return rect;
}

}  // namespace

engine::Scene* RondaCPUCompeteScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // Set before the layer exists, so that whatever the layer's init triggers already finds the
    // new scene as the current one.
    shared().currentScene = scene;
    if (auto* layer = engine::createInitialized<RondaCPUCompeteScene>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

void RondaCPUCompeteScene::showAfterMatch() {
    // createScene runs in full before the fade starts, so the competition has already moved to its
    // next stage while the old scene is still visible.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, createScene()));
}

RondaCPUCompeteScene::~RondaCPUCompeteScene() {
    // During a fade the next layer may have registered itself before this one is destroyed; the
    // comparison keeps its entry from being wiped.
    if (shared().tableLayer == this) shared().tableLayer = nullptr;
}

bool RondaCPUCompeteScene::init() {
    ZMShared& s = shared();
    s.init();
    if (!Layer::init()) return false;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (engine::Sprite* background = engine::Sprite::create("cmn/carpet/bgPlay.png")) {
        const engine::Size size = background->getContentSize();
        // Each axis is scaled by itself, so the picture fills the screen whatever its proportions;
        // an empty picture is left alone to avoid dividing by zero.
        if (size.width > 0 && size.height > 0) background->setScale(visible.width / size.width, visible.height / size.height);
        background->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        addChild(background, -10);
    }
    for (const auto& [z, tag] : kLayers) addChild(engine::Layer::create(), z, tag);
    // Must come before initGame, since all the drawing adds its nodes to this layer.
    bracketLayer_ = getChildByTag(kBracketLayerTag);

    s.tableLayer = this;
    // The callback is a static function, so it holds no pointer to this layer and can be called
    // after the layer is gone.
    ZMCompetitionUtils::getInstance()->setBracketReturn(&RondaCPUCompeteScene::showAfterMatch);
    ZMFunctions::getInstance()->playMsc();
    initGame();
    return true;
}

void RondaCPUCompeteScene::initGame() {
    ZMCompetitionUtils& c = competition();
    if (c.isActive()) {
        // pressPlay leaves the competition active, so an active one here means the bracket is
        // shown again after a match: the stage played is closed before anything is drawn.
        c.nextStep();
    } else {
        c.initPlayers(ZMCompetitionUtils::kBracketPlayers);
        // Noted only when a competition begins, so later brackets of the same competition keep the
        // starting balance.
        c.getRecord().coinsBefore =
            ZMSharedPrefs::getLong(ZMShared::ON_COINS, FirebaseHelper::getInstance()->getCoinsStart());
    }
    const ZMShared& s = shared();
    // Four boxes and three gaps of 10 leave 74 of the height free. At a height of 320 a box is
    // (320 - 104) / 4 = 54 high, the stack is 246, and the lowest box starts at (320 - 246) / 2 =
    // 37.
    boxHeight_ = (s.visibleHeight - 104) * 0.25f;
    // 160 is four margins of 40: left, right and the two gaps. At a width of 568 a column is 136
    // wide, and the columns start at 40, 216 and 392.
    columnWidth_ = (s.visibleWidth - 160) / 3;
    firstBoxY_ = static_cast<int>((s.visibleHeight - (4 * boxHeight_ + 3 * kSpacing)) * 0.5f);
    drawCompete();
}

// Adds nodes without removing earlier ones, so it is meant to run once for each bracket layer,
// after initGame has set the geometry.
void RondaCPUCompeteScene::drawCompete() {
    drawLines();
    drawTitles();
    drawCompeteS1();
    drawCompeteS2();
    drawCompeteF();
    drawStatus();
}

void RondaCPUCompeteScene::drawTitles() {
    // Above each column, half-way between its highest box and the top of the screen.
    const ZMShared& s = shared();
    // The top edge of the highest quarter-final: with boxes of 54 starting at 37 it is 37 + 3 * 64
    // + 54 = 283, which puts the titles at 301.5 on a screen 320 high.
    const float quarterTop = firstBoxY_ + 3 * (boxHeight_ + kSpacing) + boxHeight_;
    const float y = (quarterTop + s.visibleHeight) * 0.5f;
    const char* keys[] = {"cmp_quarter", "cmp_semi", "cmp_final"};
    for (int column = 0; column < 3; ++column) {
        const float x = kColumnMargin + column * (columnWidth_ + kColumnMargin) + columnWidth_ * 0.5f;
        engine::Label* title = gameLabel(LanguageManager::getInstance()->getStringForKey(keys[column]), kTitleSize);
        title->setTextColor(kNameColour);
        title->enableOutline(kTextOutline, 1);
        title->setPosition(x, y);
        bracketLayer_->addChild(title, 1, kTitleTag + column);
    }
}

void RondaCPUCompeteScene::drawStatus() {
    // Below the quarter-finals, left of the buttons: who the local player meets next, or how
    // far it got.
    const ZMCompetitionUtils& c = competition();
    const LanguageManager& texts = *LanguageManager::getInstance();
    std::string text;
    if (!c.isCompetitionOver()) {
        // The order of the cases matters: an opponent is named only while there is still a match
        // to play. Once the competition is over, the win and second-place texts need the local
        // player as first name of the final pair and a stage past 3; everything else counts as
        // being out.
        text = texts.getStringForKey("cmp_next") + " " + c.getCurrentOpponent();
    } else if (isYou(at(c.getFinalPair(), 0)) && c.getStage() > 3) {
        text = texts.getStringForKey(c.isMatchWon() ? "cmp_won" : "cmp_second");
    } else {
        text = texts.getStringForKey("cmp_out");
    }
    engine::Label* status = gameLabel(text, kTitleSize);
    status->setTextColor(kYouColour);
    status->enableOutline(kTextOutline, 1);
    status->setAnchorPoint({0, 0.5f});
    // Centred between the bottom of the screen and the lower edge of the lowest box's shadow: (37
    // - 5) / 2 = 16.
    status->setPosition(kColumnMargin, (firstBoxY_ - kShadowOffset) * 0.5f);
    bracketLayer_->addChild(status, 1, kStatusTag);
}

engine::Sprite* RondaCPUCompeteScene::drawBox(int tag, engine::Vec2 anchor, engine::Vec2 position, engine::Size size,
                                             const std::vector<std::string>& pair, int medal, Frame frame) {
    // The anchor only decides how the box sits at its position. Its children are placed from its
    // lower left corner, so the semi-finals and the final, anchored at mid-height, share the
    // layout of the quarter-finals.
    engine::Sprite* box = plainRect(size, kBoxColour, anchor);
    box->setPosition(position);
    bracketLayer_->addChild(box, 0, tag);

    engine::Sprite* shadow = plainRect(size, kShadowColour, {0, 0});
    shadow->setOpacity(kShadowOpacity);
    shadow->setPosition(kShadowOffset, -kShadowOffset);
    // The negative drawing orders put the shadow, and the frame behind it, underneath the box they
    // belong to.
    box->addChild(shadow, -1, kShadowTag);

    if (frame.shown) {
        // Blinking takes precedence: the won flag has no effect on a match still to be played.
        const engine::Color3B colour = frame.blinking ? kCurrentFrame : frame.won ? kWonFrame : kLostFrame;
        engine::Sprite* border =
            plainRect({size.width + kFrameMargin, size.height + kFrameMargin}, colour, {0, 0});
        // The border is 4 larger than the box in each direction and shifted by -2, so a rim of 2
        // shows on every side.
        border->setPosition(-kFrameMargin * 0.5f, -kFrameMargin * 0.5f);
        box->addChild(border, -2, kFrameTag);
        if (frame.blinking)
            border->runAction(engine::RepeatForever::create(engine::Blink::create(kBlinkSeconds, kBlinkFlashes)));
    }

    engine::Label* vs = gameLabel("VS", kVsSize);
    vs->setTextColor(kVsColour);
    vs->enableOutline(kVsOutline, 1);
    vs->setPosition(size.width * 0.5f, size.height * 0.5f);
    box->addChild(vs, 2, kVsTag);

    // A name keeps clear of the "VS" that reaches over the panel's inner edge, and a long one
    // is set smaller so that it stays whole inside its panel.
    const engine::Size panelSize{(size.width - 20) * 0.5f, size.height - 10};
    // The part of "VS" reaching over one panel, plus 1 for clearance. With a "VS" 24 wide this is
    // (24 - 10) / 2 + 1 = 8, leaving 58 - 8 - 2 = 48 for the name. The lower bound of 1 on the
    // room keeps the scale below positive in very narrow boxes.
    const float vsOverhang = std::max(0.f, (vs->getContentSize().width - 10) * 0.5f) + 1;
    const float nameRoom = std::max(1.f, panelSize.width - vsOverhang - 2);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        engine::Sprite* panel = plainRect(panelSize, kPanelColour, left ? engine::Vec2{0, 0} : engine::Vec2{1, 0});
        panel->setPosition(left ? 5 : size.width - 5, 5);
        box->addChild(panel, 1, left ? kLeftPanelTag : kRightPanelTag);

        const std::string name = at(pair, static_cast<std::size_t>(side));
        engine::Label* label = gameLabel(name.empty() ? kUnknownName : name, kNameSize);
        label->setTextColor(isYou(name) ? kYouColour : kNameColour);
        // Names are only ever shrunk: one 60 wide in a room of 48 is scaled to 0.8, a shorter one
        // keeps its size.
        if (const float width = label->getContentSize().width; width > nameRoom) label->setScale(nameRoom / width);
        // The middle of the free room, not of the panel: with 48 of 58 free it is 25 on the left
        // and 33 on the right, so both names move away from the "VS".
        const float roomMiddle = left ? 1 + nameRoom * 0.5f : panelSize.width - 1 - nameRoom * 0.5f;
        label->setPosition(roomMiddle, panelSize.height * 0.5f + kNameLift);
        panel->addChild(label, 1, kNameTag);
        // A medal of -1 equals neither side, so such a box gets none.
        if (medal == side) drawRibbon(panel, left);
    }
    return box;
}

void RondaCPUCompeteScene::drawRibbon(engine::Sprite* panel, bool leftPanel) {
    engine::Sprite* medal = engine::Sprite::create("img/mn/medal.png");
    // Without the picture the panel simply stays without a medal.
    if (!medal) return;
    const engine::Size size = medal->getContentSize();
    // Puts the medal in the lower corner away from the "VS": flush with the left edge of a left
    // panel and with the right edge of a right one.
    const float x = leftPanel ? size.width * 0.5f : panel->getContentSize().width - size.width * 0.5f;
    medal->setPosition(x, size.height * 0.5f - 2);
    panel->addChild(medal, 2, kMedalTag);
}

void RondaCPUCompeteScene::drawCompeteS1() {
    const ZMCompetitionUtils& c = competition();
    const auto& quarters = c.getQuarterFinals();
    const auto& semis = c.getSemiFinals();
    // The first semi-final stands for both: once it has names, the quarter-finals count as played.
    const bool semisKnown = !semis[0].empty();
    // The player each quarter-final sent on: semi-final 1 holds those of 1 and 2, semi-final 2
    // those of 3 and 4.
    const std::string winners[] = {at(semis[0], 0), at(semis[0], 1), at(semis[1], 0), at(semis[1], 1)};
    for (int k = 0; k < 4; ++k) {
        Frame frame;
        // The lowest box is the local player's match and the only one here with a frame. It blinks
        // while the semi-finals are unknown and the competition runs; afterwards it is steady,
        // green if the local player holds the first place of the first semi-final and red if not.
        // If the competition is over with no semi-finals known, no frame is shown.
        if (k == 0) {
            frame.shown = semisKnown || !c.isCompetitionOver();
            frame.blinking = !semisKnown;
            frame.won = isYou(at(semis[0], 0));
        }
        const engine::Vec2 position{kColumnMargin, firstBoxY_ + k * (boxHeight_ + kSpacing)};
        drawBox(kQuarterFinalTag + k, {0, 0}, position, {columnWidth_, boxHeight_}, quarters[k],
                sideOf(quarters[k], winners[k]), frame);
    }
}

void RondaCPUCompeteScene::drawCompeteS2() {
    const ZMCompetitionUtils& c = competition();
    const auto& semis = c.getSemiFinals();
    const auto& finalPair = c.getFinalPair();
    const ZMShared& s = shared();
    const float x = kColumnMargin + columnWidth_ + kColumnMargin;
    // The middle of the two lower quarter-finals taken together: 37 + (2 * 54 + 10) / 2 = 96. The
    // upper semi-final mirrors it at 320 - 96 = 224, which is the middle of the upper two.
    const float lowerY = firstBoxY_ + (2 * boxHeight_ + kSpacing) * 0.5f;
    const engine::Size size{columnWidth_, 1.3f * boxHeight_};

    Frame mine;
    // The semi-final blinks only if the last match was won; otherwise there is no match waiting
    // here. Once the final pair is known the frame is steady, and its colour tells whether the
    // local player is the first name in it.
    if (!semis[0].empty() && finalPair.empty() && c.isMatchWon()) {
        mine = {true, true, false};
    } else if (!finalPair.empty()) {
        mine = {true, false, isYou(at(finalPair, 0))};
    }
    drawBox(kSemiFinalTag, {0, 0.5f}, {x, lowerY}, size, semis[0], sideOf(semis[0], at(finalPair, 0)), mine);
    // The other semi-final gets a default Frame, which is not shown, because the local player is
    // not in it.
    drawBox(kSemiFinalTag + 1, {0, 0.5f}, {x, s.visibleHeight - lowerY}, size, semis[1],
            sideOf(semis[1], at(finalPair, 1)), {});
}

void RondaCPUCompeteScene::drawCompeteF() {
    const ZMCompetitionUtils& c = competition();
    const auto& finalPair = c.getFinalPair();
    const ZMShared& s = shared();
    const bool known = !finalPair.empty();
    const bool over = c.isCompetitionOver();
    const bool youPlayedIt = known && isYou(at(finalPair, 0));

    Frame frame;
    // A known final blinks while it is still to be played. Once the competition is over it is
    // framed only if the local player was in it; a final between two others has no frame.
    if (known && !over) {
        frame = {true, true, false};
    } else if (youPlayedIt) {
        frame = {true, false, c.isMatchWon()};  // the final played: how it ended
    }
    const float x = kColumnMargin + columnWidth_ + kColumnMargin + columnWidth_ + kColumnMargin;
    // The final's box never carries a medal; its winner is marked by the cup below.
    engine::Sprite* box = drawBox(kFinalTag, {0, 0.5f}, {x, s.visibleHeight * 0.5f},
                                  {columnWidth_, 1.6f * boxHeight_}, finalPair, -1, frame);

    if (over && known) {
        // The cup goes to the final's winner: its first name, unless the local player played
        // the final and lost it.
        const bool youWon = youPlayedIt && c.isMatchWon();
        const int winner = youPlayedIt && !youWon ? 1 : 0;
        if (engine::Node* panel = box->getChildByTag(winner == 0 ? kLeftPanelTag : kRightPanelTag)) {
            if (engine::Sprite* cup = engine::Sprite::create("img/mn/cup.png")) {
                cup->setAnchorPoint({0.5f, 0});
                // The panel is a child of the box, so its bounding box is already in the
                // coordinates the cup needs. The cup stands on the box's top edge, centred over
                // the winner's panel.
                const engine::Rect shape = panel->getBoundingBox();
                cup->setPosition((shape.minX() + shape.maxX()) * 0.5f, box->getContentSize().height);
                box->addChild(cup, 3, kCupTag);
            }
        }
        if (youWon) ZMWinRain::add(*bracketLayer_, kRainSparkSize, 2);
    }

    // Created first because the play button is placed from its width. On a screen 568 wide, a
    // leave button of 60 covers 498 to 558 and the play button ends at 568 - 60 - 20 = 488, a gap
    // of 10.
    engine::Node* leaveButton = addButton("img/back_cmp.png", "img/back_cmpp.png", s.visibleWidth - 10, kLeaveButtonTag);
    if (over) {
        leaveButton->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(0.4f), engine::FadeTo::create(0.3f, 50))));
        // Returning here is what keeps the play button off a finished bracket; pressPlay makes the
        // same test for calls that do not come from the button.
        return;
    }
    addButton("img/playgame_cmp.png", "img/playgame_cmpp.png",
              s.visibleWidth - leaveButton->getContentSize().width - 20, kPlayButtonTag);
}

engine::Node* RondaCPUCompeteScene::addButton(const char* normal, const char* pressed, float right, int tag) {
    auto* button = engine::ui::Button::create(normal, pressed);
    button->setAnchorPoint({1, 0});
    button->setPosition(right, 10);
    // Both buttons share one handler, which tells them apart by tag, so a new button needs its own
    // tag and a branch there.
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::TouchEventType type) { touchMenuGamesEvent(sender, type); });
    bracketLayer_->addChild(button, 1, tag);
    return button;
}

void RondaCPUCompeteScene::drawLines() {
    auto* lines = engine::DrawNode::create();
    const float radius = kLineWidth * 0.5f;
    const auto line = [&](engine::Vec2 from, engine::Vec2 to) { lines->drawSegment(from, to, radius, kLineColour); };
    const ZMShared& s = shared();
    const float a = boxHeight_, b = columnWidth_;

    // Two boxes ending at `fromX`, their middles at y1 and y2, join at a fork half-way to
    // the box of the next stage, which starts at fromX + 40 with its middle half-way.
    const auto fork = [&](float fromX, float y1, float y2) {
        const float joinX = fromX + kColumnMargin * 0.5f;
        line({fromX, y1}, {joinX, y1});
        line({fromX, y2}, {joinX, y2});
        line({joinX, y1}, {joinX, y2});
        line({joinX, (y1 + y2) * 0.5f}, {fromX + kColumnMargin, (y1 + y2) * 0.5f});
    };
    const float quarterRight = kColumnMargin + b;
    for (int pair = 0; pair < 2; ++pair) {
        // The middle of the pair's lower box. For boxes of 54 starting at 37 the middles are 64
        // and 128, then 192 and 256; the forks come out at 96 and 224, where the semi-finals are
        // centred.
        const float lower = firstBoxY_ + (2 * pair) * (a + kSpacing) + a * 0.5f;
        fork(quarterRight, lower, lower + a + kSpacing);
    }
    const float semiLower = firstBoxY_ + (2 * a + kSpacing) * 0.5f;
    // The semi-finals lie symmetrically about the middle of the screen, so this fork comes out at
    // half its height, where the final is centred.
    fork(quarterRight + kColumnMargin + b, semiLower, s.visibleHeight - semiLower);
    // Drawn below the boxes, which are added at order 0, so line ends do not show on top of them.
    bracketLayer_->addChild(lines, -1);
}

void RondaCPUCompeteScene::touchMenuGamesEvent(engine::Ref* sender, engine::ui::TouchEventType type) {
    // Acts on release only; the earlier touch phases arrive here too and are ignored.
    if (type != engine::ui::TouchEventType::Ended) return;
    const auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    if (button->getTag() == kPlayButtonTag) {
        pressPlay();
    } else if (button->getTag() == kLeaveButtonTag) {
        leave();
    }
}

bool RondaCPUCompeteScene::pressPlay() {
    ZMCompetitionUtils& c = competition();
    if (leavingBracket_ || c.isCompetitionOver()) return false;
    leavingBracket_ = true;  // a second press during the fade starts no second table
    // Must be set before leaving: the bracket shown after the match finds the competition active
    // and moves it on, where an inactive one would be replaced by a new draw.
    c.setActive(true);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, RondaCPUScene::createScene()));
    return true;
}

void RondaCPUCompeteScene::leave() {
    if (leavingBracket_) return;
    leavingBracket_ = true;
    ZMCompetitionUtils& c = competition();
    // With the competition inactive, the next bracket starts from initPlayers instead of moving on
    // from the abandoned stage.
    c.setActive(false);
    c.init();
    ZMFunctions::getInstance()->backMenu();
}

void RondaCPUCompeteScene::setAutoplay(bool on) {
    autoplay_ = on;
    if (!on) {
        unschedule("autoplay");
        return;
    }
    // Fires once and is not repeated, so it has to be set again for each new bracket. The flag is
    // read again when the timer fires, and pressPlay itself refuses if the competition is over or
    // a button was pressed first.
    scheduleOnce([this](float) { if (autoplay_) pressPlay(); }, kAutoplaySeconds, "autoplay");
}

void RondaCPUCompeteScene::onKeyReleased(engine::KeyCode, engine::Event*) {
    // The bracket has no way back but its leave button.
}
