// The end of a match as the table shows it: the result dialog. Also the tea-tray decoration
// of a new table.

#include "table/ZMFunctions.h"

#include <algorithm>

#include "base/ZMShared.h"
#include "engine/sprite.h"
#include "table/ZMResultDialog.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "base/ZMRandom.h"

namespace {

ZMShared& shared() { return *ZMShared::getInstance(); }

// The decorations layer holds the tea tray alone.
constexpr int kTrayLayer = 1;
// The least room the tray leaves beside a score box.
constexpr float kTrayGap = 2;

}  // namespace

void ZMFunctions::winningDialog(const std::string& key) { ZMResultDialog::open(key); }

void ZMFunctions::drawSiniya() {
    ZMShared& s = shared();
    // The tray belongs to one table: the shared tree outlives the tables, and trays left
    // there piled up match after match (and every touch walked them all).
    if (engine::Node* decorations = s.rootLayer(kTrayLayer)) decorations->removeAllChildren();
    if (ZMRandom::cRand() % 8 != 6) return;
    engine::Sprite* tray = engine::Sprite::create("img/siniyaatay.png");
    if (!tray || s.players.empty()) return;
    if (s.players.size() == 4) {
        // Clear of the dealer's pile: it lies by the top score box or in the top-right corner
        // when the top or the right seat deals, and in the bottom-left corner otherwise.
        if (s.dealerIndex == 1 || s.dealerIndex == 2) {
            tray->setAnchorPoint({0, 0});
            tray->setPosition(0, 0);
            // A narrow screen leaves the corner a little short of the tray: it shrinks to fit.
            const float room = s.players[0]->getScoreSprite()->getBoundingBox().minX() - kTrayGap;
            const float width = tray->getContentSize().width;
            if (width > room && room > 0) tray->setScale(room / width);
        } else {
            const engine::Sprite* badge = s.players[2]->getScoreSprite();
            tray->setAnchorPoint({0, 1});
            tray->setPosition(badge->getPositionX() + badge->getContentSize().width + 20, s.visibleHeight);
        }
    } else {
        // Left of the table, but never past the screen's left edge on a narrow screen.
        tray->setAnchorPoint({1, 0.5f});
        const float right = std::max(static_cast<float>(s.tableLeft) - s.cardWidth, tray->getContentSize().width);
        tray->setPosition(right, s.visibleHeight * 0.5f);
    }
    ronda::widgets::moveToRootLayer(tray, kTrayLayer);
}
