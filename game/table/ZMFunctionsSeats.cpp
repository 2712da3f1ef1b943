// The seats of a table: the local seat made once at start-up, and the seating of each new
// table with its opponents' widgets around the table's edges.

#include "table/ZMFunctions.h"

#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"

#include <algorithm>
#include <limits>
#include <memory>

using namespace ronda::widgets;

namespace {

// The drawing layers of the shared tree the seat widgets go to.
constexpr int kBarLayer = 6;
constexpr int kSeatLayer = 7;

constexpr engine::Color3B kBadgeBlue{0, 30, 102};
constexpr engine::Color3B kRingGreen{0, 255, 0};
constexpr engine::Color3B kAvatarGrey{194, 197, 204};
constexpr const char* kAvatarBackground = "img/av/avatar-bg.png";
// The picture remote configuration gives every computer seat.
constexpr const char* kComputerAvatar = "img/av/avatar-anonym.png";
constexpr float kBarThickness = 4.5f;
constexpr float kDotStripHeight = 7.5f;
constexpr float kDotRadius = 2.5f;
constexpr int kTimeOutDots = 5;
constexpr float kOpponentScale = 0.7f;
constexpr float kGap = 10;
constexpr float kNameFontSize = 15;
// A side seat's turned name lies this far from its hand, or in the middle of the strip
// between the hand and the table where that strip is narrower.
constexpr float kSideNameOffset = kGap + 8;
// The letters of a name, from the top of a capital to the foot of a "j", take this much of
// the font size; a name keeps a point clear on each side of the strip.
constexpr float kNameLettersPerPoint = 1.15f;
constexpr float kNameClearance = 1;
// Below this a name could not be read: on a screen narrower than 4:3 it may touch the table.
constexpr float kSmallestNameFontSize = 8;

ZMShared& shared() { return *ZMShared::getInstance(); }

// A white bar along a table edge, shown while the seat deals.
engine::Sprite* makeBar(engine::Size size, engine::Vec2 position) {
    engine::Sprite* bar = blankRect(size);
    bar->setPosition(position);
    bar->setOpacity(150);
    bar->setVisible(false);
    return bar;
}

// The dark-blue score badge with its score label centred in it.
engine::Sprite* makeBadge(engine::Label*& scoreLabel) {
    const float side = shared().cardWidth * kOpponentScale;
    engine::Sprite* badge = blankRect({side, side});
    badge->setColor(kBadgeBlue);
    scoreLabel = gameLabel("0", 20);
    scoreLabel->setTextColor(engine::Color4B::WHITE);
    scoreLabel->setPosition(side * 0.5f, side * 0.5f);
    badge->addChild(scoreLabel);
    return badge;
}

// The turn clock: a green ring over the picture, full, hidden until the seat's turn.
engine::ProgressTimer* makeRing(const engine::Sprite* picture) {
    engine::ProgressTimer* ring = engine::ProgressTimer::create(spriteOrBlank(kAvatarBackground));
    ring->setType(engine::ProgressTimer::Type::Radial);
    ring->setPosition(picture->getPosition());
    ring->setAnchorPoint(picture->getAnchorPoint());
    ring->setScale(picture->getScaleX(), picture->getScaleY());
    ring->setPercentage(100);
    ring->setColor(kRingGreen);
    ring->setVisible(false);
    return ring;
}

// The strip of five time-out dots, as wide as the picture, its bottom-left corner at `corner`:
// green dot k (tag k) turns into red dot k (tag 10 k) at each time-out.
engine::Sprite* makeDotStrip(const engine::Sprite* picture, engine::Vec2 corner, float scale) {
    const float width = picture->getContentSize().width;
    engine::Sprite* strip = blankRect({width, kDotStripHeight});
    strip->setAnchorPoint({0, 0});
    strip->setPosition(corner);
    strip->setScale(scale);
    for (int k = 1; k <= kTimeOutDots; ++k) {
        const engine::Vec2 at{(width - 14.5f) * 0.25f * static_cast<float>(k - 1) + 7, 3.75f};
        engine::DrawNode* green = engine::DrawNode::create();
        green->drawDot({0, 0}, kDotRadius, engine::Color4B(kRingGreen));
        green->setPosition(at);
        strip->addChild(green, 0, k);
        engine::DrawNode* red = engine::DrawNode::create();
        red->drawDot({0, 0}, kDotRadius, engine::Color4B(engine::Color3B::RED));
        red->setPosition(at);
        red->setVisible(false);
        strip->addChild(red, 0, 10 * k);
    }
    return strip;
}

// Every time-out dot back to green.
void resetDots(ZMPlayerBean& seat) {
    engine::Sprite* strip = seat.getDotsOver();
    if (!strip) return;
    for (int k = 1; k <= kTimeOutDots; ++k) {
        if (engine::Node* green = strip->getChildByTag(k)) green->setVisible(true);
        if (engine::Node* red = strip->getChildByTag(10 * k)) red->setVisible(false);
    }
}

engine::Sprite* makeBonus(const char* frameName, engine::Vec2 anchor, engine::Vec2 position) {
    engine::Sprite* bonus = frameSpriteOrBlank(frameName);
    bonus->setAnchorPoint(anchor);
    bonus->setPosition(position);
    bonus->setVisible(false);
    return bonus;
}

// Everything the seat shows, taken out of the drawing tree.
void detachWidgets(ZMPlayerBean& seat) {
    engine::Node* widgets[] = {seat.getBarhand(), seat.getDotsOver(),    seat.getAvatar(),
                               seat.getAvatarPrsTimer(), seat.getScoreSprite(), seat.getPlname(),
                               seat.getSronda(),  seat.getStringa()};
    for (engine::Node* widget : widgets) detach(widget);
}

// The opponent's picture: the remote player's photo online, the computer picture otherwise.
engine::Sprite* opponentPicture() {
    ZMShared& s = shared();
    if (s.onlinePlaying && s.opponentAvatar && s.opponentAvatar->getTexture())
        return copyScaledToWidth(*s.opponentAvatar, s.avatarWidth);
    return spriteOrBlank(kComputerAvatar);
}

// Where an opponent's widgets go on its side of the table. Cards of an opponent's hand are
// drawn at 0.7 and lie 10 points apart.
struct SideLayout {
    engine::Vec2 hand;
    engine::Size bar;
    engine::Vec2 barAt;
    engine::Vec2 pictureAnchor, pictureAt;
    engine::Vec2 badgeAnchor, badgeAt;
    engine::Vec2 bonusAnchor, bonusAt;
    engine::Vec2 nameAnchor, nameAt;
    float nameRotation;
    float nameSize = kNameFontSize;
};

// `picture` is the picture's displayed size, `badge` the side of the score badge.
SideLayout sideLayout(char side, engine::Size picture, float badge) {
    const ZMShared& s = shared();
    const float w = s.visibleWidth, h = s.visibleHeight;
    const float card = s.cardWidth * kOpponentScale, cardLong = s.cardHeight * kOpponentScale;
    // The hand of a side seat runs up the edge from sideHandY, its cards turned.
    const float sideHandTop = s.sideHandY + 2 * (card + kGap) + card * 0.5f;
    const float sideHandBottom = s.sideHandY - card * 0.5f;
    const float sideHandMiddle = (sideHandTop + sideHandBottom) * 0.5f;
    // The narrower of the two strips between a side hand and the table's outer columns; with
    // no table laid out yet there is nothing to keep clear of.
    const float narrower = std::min(s.columnX[0] - s.cardWidth * 0.5f - (s.leftHandX + cardLong * 0.5f),
                                    (s.rightHandX - cardLong * 0.5f) - (s.columnX[4] + s.cardWidth * 0.5f));
    const float strip = narrower > 0 ? narrower : std::numeric_limits<float>::max();
    const float nameOffset = cardLong * 0.5f + std::min(kSideNameOffset, strip * 0.5f);
    const float sideNameSize = std::clamp((strip - 2 * kNameClearance) / kNameLettersPerPoint, kSmallestNameFontSize,
                                          kNameFontSize);
    SideLayout l{};
    switch (side) {
        case 't':
            l.hand = {s.topHandX, s.topHandY};
            l.bar = {w, kBarThickness};
            l.barAt = {w * 0.5f, h - 1.75f};
            l.pictureAnchor = {1, 1};
            l.pictureAt = {s.topHandX - card * 0.5f - kGap, h - 2};
            l.badgeAnchor = {0, 1};
            l.badgeAt = {s.topHandX + s.cardWidth * kOpponentScale * 3 + 20, h};
            l.bonusAnchor = {0, 1};
            l.bonusAt = {l.badgeAt.x + badge + 2, h};
            l.nameAnchor = {1, 0.5f};
            l.nameAt = {l.pictureAt.x - picture.width - 4, l.pictureAt.y - picture.height * 0.5f};
            l.nameRotation = 0;
            break;
        case 'r':
            l.hand = {s.rightHandX, s.rightHandY};
            l.bar = {kBarThickness, h};
            l.barAt = {w - 1.75f, h * 0.5f};
            l.pictureAnchor = {1, 0};
            l.pictureAt = {w - 2, sideHandTop + kGap};
            l.badgeAnchor = {1, 1};
            l.badgeAt = {w, sideHandBottom - kGap};
            l.bonusAnchor = {1, 1};
            l.bonusAt = {w - badge - 2, l.badgeAt.y};
            l.nameAnchor = {0.5f, 0.5f};
            l.nameAt = {s.rightHandX - nameOffset, sideHandMiddle};
            l.nameRotation = -90;
            l.nameSize = sideNameSize;
            break;
        default:  // 'l'
            l.hand = {s.leftHandX, s.sideHandY};
            l.bar = {kBarThickness, h};
            l.barAt = {1.75f, h * 0.5f};
            l.pictureAnchor = {0, 0};
            l.pictureAt = {2, sideHandTop + kGap};
            l.badgeAnchor = {0, 1};
            l.badgeAt = {0, sideHandBottom - kGap};
            l.bonusAnchor = {0, 1};
            l.bonusAt = {badge + 2, l.badgeAt.y};
            l.nameAnchor = {0.5f, 0.5f};
            l.nameAt = {s.leftHandX + nameOffset, sideHandMiddle};
            l.nameRotation = 90;
            l.nameSize = sideNameSize;
            break;
    }
    return l;
}

}  // namespace

char ZMFunctions::seatSide(int seat, int seatCount) {
    if (seat <= 0) return 'b';
    if (seatCount <= 2) return 't';
    static constexpr char kAround[] = {'r', 't', 'l'};  // the turn goes bottom, right, top, left
    return kAround[(seat - 1) % 3];
}

void ZMFunctions::initPlayer() {
    ZMShared& s = shared();
    auto player = std::make_unique<ZMPlayerBean>('y', 'b', s.bottomHandX, s.bottomHandY + 5);
    player->setPname(s.myPlayerName);
    player->setPid(s.myPlayerId);

    player->setBarhand(makeBar({s.visibleWidth, kBarThickness}, {s.visibleWidth * 0.5f, 1.75f}));

    engine::Sprite* avatar = spriteOrBlank(kAvatarBackground);
    avatar->setAnchorPoint({0, 0});
    avatar->setColor(kAvatarGrey);
    avatar->setPosition(s.bottomHandX + s.cardWidth * 3 + 2, 2);
    avatar->setScale(0.9f);
    player->setAvatar(avatar);

    const engine::Rect avatarBox = avatar->getBoundingBox();
    player->setDotsOver(makeDotStrip(avatar, {avatarBox.minX(), avatarBox.maxY()}, 0.9f));

    engine::Sprite* picture = spriteOrBlank("img/av/avatar-anonym.png");
    if (s.myAvatarSprite && s.myAvatarSprite->getTexture()) picture->setTexture(s.myAvatarSprite->getTexture());
    const engine::Size avatarSize = avatar->getContentSize();
    picture->setPosition(avatarSize.width * 0.5f, avatarSize.height * 0.5f);
    if (const float width = picture->getContentSize().width; width > 0) picture->setScale(avatarSize.width * 0.9f / width);
    avatar->addChild(picture, 1, 4);
    player->setProfilePic(picture);

    player->setAvatarPrsTimer(makeRing(avatar));

    engine::Label* score = nullptr;
    engine::Sprite* badge = makeBadge(score);
    badge->setAnchorPoint({1, 0});
    badge->setPosition(s.bottomHandX - s.cardWidth, 0);
    player->setScoreSprite(badge);
    player->settScore(score);

    engine::Label* name = gameLabel("", 15);
    name->setPosition(s.visibleWidth * 0.5f, s.bottomHandY + 5);
    name->setVisible(false);
    player->setPlname(name);

    const engine::Vec2 leftOfBadge{badge->getPositionX() - badge->getContentSize().width - 2, 0};
    player->setSronda(makeBonus("bonus-ronda.png", {1, 0}, leftOfBadge));
    player->setStringa(makeBonus("bonus-tringa.png", {1, 0}, leftOfBadge));

    if (s.myPlayer) detachWidgets(*s.myPlayer);
    s.setMyPlayer(std::move(player));
}

void ZMFunctions::initPlayers() {
    seatPlayers({[] { return ZMJNIHelper::genNameRandom(); }, [] { return opponentPicture(); }});
}

void ZMFunctions::seatPlayers(const OpponentIdentity& identity) {
    ZMShared& s = shared();
    // A new table: whatever match the last one played is over.
    endCoreMatch();
    s.players.clear();
    for (ZMPlayerBean* old : s.keptOpponents()) detachWidgets(*old);
    s.releaseOpponents();

    ZMPlayerBean* me = s.myPlayer;
    if (!me) return;
    me->setTimeOver(0);
    me->setLast(-1);
    me->setLast9a3a(-1);
    me->setDarba(0);
    me->setMissa(0);
    me->setRonda(0);
    me->setTringa(0);
    me->setScore(0);
    me->getPoints().clear();
    // The previous table's cards are about to be released: no link to them may survive.
    me->getCards().clear();
    me->setLastCardContainer(nullptr);
    me->setMayMove(false);
    if (engine::Label* score = me->gettScore()) score->setString("0");
    resetDots(*me);

    moveToRootLayer(me->getBarhand(), kBarLayer);
    if (s.onlinePlaying) {
        moveToRootLayer(me->getDotsOver(), kBarLayer);
    } else {
        detach(me->getDotsOver());
    }
    engine::Node* const myWidgets[] = {me->getAvatar(), me->getAvatarPrsTimer(), me->getScoreSprite(),
                                       me->getPlname(), me->getSronda(), me->getStringa()};
    for (engine::Node* widget : myWidgets) moveToRootLayer(widget, kSeatLayer);
    s.players.push_back(me);

    const int seatCount = s.playerCount + 1;
    for (int seat = 1; seat < seatCount; ++seat) {
        const std::string name = identity.name();
        const char side = seatSide(seat, seatCount);

        engine::Sprite* picture = identity.picture();
        picture->setScale(picture->getScale() * kOpponentScale);
        const engine::Size pictureShown = picture->getContentSize() * picture->getScale();
        engine::Label* score = nullptr;
        engine::Sprite* badge = makeBadge(score);
        const SideLayout l = sideLayout(side, pictureShown, badge->getContentSize().width);

        auto opponent = std::make_unique<ZMPlayerBean>('o', side, l.hand.x, l.hand.y);
        opponent->setPname(name);
        opponent->setPid(name);
        opponent->setDone(false);

        opponent->setBarhand(makeBar(l.bar, l.barAt));
        badge->setAnchorPoint(l.badgeAnchor);
        badge->setPosition(l.badgeAt);
        opponent->setScoreSprite(badge);
        opponent->settScore(score);
        opponent->setSronda(makeBonus("bonus-ronda.png", l.bonusAnchor, l.bonusAt));
        opponent->setStringa(makeBonus("bonus-tringa.png", l.bonusAnchor, l.bonusAt));

        picture->setAnchorPoint(l.pictureAnchor);
        picture->setPosition(l.pictureAt);
        opponent->setAvatar(picture);
        opponent->setAvatarPrsTimer(makeRing(picture));
        // Above the picture, except at the top edge where there is no room above.
        const engine::Rect box = picture->getBoundingBox();
        const float stripHeight = kDotStripHeight * kOpponentScale;
        const engine::Vec2 stripAt = side == 't' ? engine::Vec2{box.minX(), box.minY() - stripHeight}
                                                 : engine::Vec2{box.minX(), box.maxY()};
        opponent->setDotsOver(makeDotStrip(picture, stripAt, kOpponentScale));

        engine::Label* nameLabel = gameLabel(name, l.nameSize);
        nameLabel->setTextColor(engine::Color4B::BLACK);
        nameLabel->setAnchorPoint(l.nameAnchor);
        nameLabel->setPosition(l.nameAt);
        nameLabel->setRotation(l.nameRotation);
        nameLabel->setVisible(false);
        opponent->setPlname(nameLabel);

        moveToRootLayer(opponent->getBarhand(), kBarLayer);
        if (s.onlinePlaying) moveToRootLayer(opponent->getDotsOver(), kBarLayer);
        engine::Node* const seatWidgets[] = {badge, picture, opponent->getAvatarPrsTimer(), opponent->getSronda(),
                                             opponent->getStringa(), nameLabel};
        for (engine::Node* widget : seatWidgets) moveToRootLayer(widget, kSeatLayer);
        s.players.push_back(s.keepOpponent(std::move(opponent)));
    }
}
