// What a dealt table shows: score boxes, the dealer's pile, the tea tray, every hand card,
// the ten table cards, the players' names and pictures and the leave button lie inside the
// screen and none covers another, with every seat count and dealer at the window shapes
// players use.

#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/text_layout.h"
#include "game/play/table_fixture.h"
#include "modes/ZMLocalName.h"
#include "base/ZMCardBean.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ronda::play_test {
namespace {

ZMShared& shared() { return *ZMShared::getInstance(); }
ZMFunctions& controller() { return *ZMFunctions::getInstance(); }

// A widget's box on the screen. Boxes of one group (the cards of one hand) may overlap.
struct Box {
    std::string name;
    int group;
    engine::Rect rect;
};

engine::Rect screenBox(const engine::Node& node) {
    const engine::Rect box = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    if (!parent) return box;
    const engine::Vec2 a = parent->convertToWorldSpace({box.minX(), box.minY()});
    const engine::Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Where a label's letters show on the screen: a line of text is much taller than its letters
// (the font's ascent and descent), so a name may lie close to a card without covering it.
engine::Rect inkBox(const engine::Label& label) {
    engine::TextStyle style;
    style.font = label.getFontName();
    style.fontSize = label.getFontSize();
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const engine::RenderedText text = engine::renderText(label.getString(), style, scale);
    SDL_Surface* image = text.image.get();
    if (!image) return screenBox(label);
    int top = image->h, bottom = -1, left = image->w, right = -1;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            const Uint8* pixel = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 4;
            Uint8 r, g, b, a;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(pixel), image->format, &r, &g, &b, &a);
            if (a == 0) continue;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
    if (bottom < 0) return {};
    // Image rows run down from the label's top edge.
    const float height = label.getContentSize().height;
    const engine::Vec2 a = label.convertToWorldSpace({left / scale, height - (bottom + 1) / scale});
    const engine::Vec2 b = label.convertToWorldSpace({(right + 1) / scale, height - top / scale});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Boxes that only touch along an edge do not overlap.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    constexpr float kTouch = 0.01f;
    return a.minX() < b.maxX() - kTouch && b.minX() < a.maxX() - kTouch && a.minY() < b.maxY() - kTouch &&
           b.minY() < a.maxY() - kTouch;
}

std::string describe(const Box& box) {
    const engine::Rect& r = box.rect;
    return box.name + " [" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + " .. " +
           std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + "]";
}

struct Case {
    const char* shape;
    engine::Size frame;
    int seats;
};

const Case kCases[] = {
    {"4:3", {800, 600}, 2},    {"4:3", {800, 600}, 3},    {"4:3", {800, 600}, 4},
    {"3:2", {960, 640}, 2},    {"3:2", {960, 640}, 3},    {"3:2", {960, 640}, 4},
    {"16:9", {1920, 1080}, 2}, {"16:9", {1920, 1080}, 3}, {"16:9", {1920, 1080}, 4},
};
constexpr const char* kHands[] = {"1b 2b 3b", "4b 5b 6b", "7b 10b 11b", "1c 2c 3c"};
// A capital and a descender: the widest a turned name gets across its strip.
constexpr const char* kTallName = "Khadija";
constexpr const char* kTableCards = "1o 2o 3o 4o 5o 6o 7o 10o 11o 12o";

// The tray shows at one table in eight, by the table's draw: draw until it shows.
const engine::Node* drawTray() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        controller().drawSiniya();
        const engine::Node* layer = shared().rootLayer(1);
        if (layer && layer->getChildrenCount() > 0) return layer->getChildren().front();
    }
    return nullptr;
}

TEST(TableOverlap, NothingCoversAnythingElseAndAllIsOnTheScreen) {
    for (const Case& c : kCases) {
        const int seats = c.seats;
        TableFixture table(c.frame);
        table.seat(seats);
        ZMShared& s = shared();
        table.layOnTable(kTableCards, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        for (int seat = 0; seat < seats; ++seat) table.giveHand(seat, kHands[seat]);
        controller().addLeaveButton(table.layer());
        ZMLocalName::show(s);

        for (int dealer = 0; dealer < seats; ++dealer) {
            SCOPED_TRACE(testing::Message() << c.shape << ", " << seats << " seats, dealer " << dealer);
            s.dealerIndex = dealer;
            controller().dealerCardsVerso();
            const engine::Node* tray = drawTray();
            ASSERT_NE(tray, nullptr);

            std::vector<Box> boxes;
            int group = 0;
            for (int seat = 0; seat < seats; ++seat) {
                ZMPlayerBean* player = s.players[seat];
                boxes.push_back({"score box " + std::to_string(seat), group++, screenBox(*player->getScoreSprite())});
                const int hand = group++;
                for (const ZMCardBean* card : player->getCards())
                    boxes.push_back({"hand card of seat " + std::to_string(seat), hand,
                                     screenBox(*card->getAnimatedSprite())});
            }
            for (const ZMCardBean* card : s.tableCards)
                boxes.push_back({"table card", group++, screenBox(*card->getAnimatedSprite())});
            boxes.push_back({"dealer's pile", group++, screenBox(*s.dealerPile)});
            // The last hand's pile takes the place of the first, turned the same way.
            const engine::Vec2 pileAt = s.dealerPile->getPosition();
            const float pileTurn = s.dealerPile->getRotation();
            const std::vector<ZMCardBean*> stock = s.stock;
            s.stock.resize(3 * seats);
            controller().dealerCardsVersoHide();
            s.stock = stock;
            EXPECT_EQ(s.dealerPile->getPosition(), pileAt);
            EXPECT_EQ(s.dealerPile->getRotation(), pileTurn);
            boxes.push_back({"tea tray", group++, screenBox(*tray)});
            boxes.push_back({"local name", group++, screenBox(*s.myPlayer->getPlname())});
            for (int seat = 1; seat < seats; ++seat) {
                boxes.push_back({"picture of seat " + std::to_string(seat), group++,
                                 screenBox(*s.players[seat]->getAvatar())});
                engine::Label* name = s.players[seat]->getPlname();
                name->setString(kTallName);
                boxes.push_back({"name of seat " + std::to_string(seat), group++, inkBox(*name)});
            }
            const engine::Node* leave = table.layer()->getChildByTag(ZMFunctions::kLeaveButtonTag);
            ASSERT_NE(leave, nullptr);
            boxes.push_back({"leave button", group++, screenBox(*leave)});

            const engine::Rect screen{0, 0, s.visibleWidth, s.visibleHeight};
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const engine::Rect& r = boxes[i].rect;
                EXPECT_TRUE(r.minX() >= screen.minX() - 0.01f && r.maxX() <= screen.maxX() + 0.01f &&
                            r.minY() >= screen.minY() - 0.01f && r.maxY() <= screen.maxY() + 0.01f)
                    << describe(boxes[i]) << " leaves the screen " << s.visibleWidth << " x " << s.visibleHeight;
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    if (boxes[i].group == boxes[j].group) continue;
                    EXPECT_FALSE(overlap(r, boxes[j].rect)) << describe(boxes[i]) << " covers " << describe(boxes[j]);
                }
            }
        }
    }
}

}  // namespace
}  // namespace ronda::play_test
