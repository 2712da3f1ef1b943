#include "modes/ZMSaveNotice.h"

#include "app/LanguageManager.h"
#include "app/ZMShared.h"
#include "engine/label.h"
#include "rules/ZMFunctionsWidgets.h"

#include <algorithm>

namespace ZMSaveNotice {
namespace {

// Above the cards and the announcement board, below nothing the player must reach.
constexpr int kNoticeZ = 20;

}  // namespace

engine::Label* on(const engine::Node* table) {
    return table ? dynamic_cast<engine::Label*>(table->getChildByTag(kTag)) : nullptr;
}

void follow(engine::Node* table, bool unsaved) {
    if (!table) return;
    engine::Label* notice = on(table);
    if (!unsaved) {
        if (notice) notice->setVisible(false);
        return;
    }
    if (!notice) {
        const ZMShared& s = *ZMShared::getInstance();
        const float fontSize = std::max(12.0f, s.visibleHeight / 32);
        notice = ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey("progress_not_saved"), fontSize);
        notice->setAlignment(engine::TextHAlignment::Center);
        notice->setTextColor(engine::Color4B::WHITE);
        notice->enableOutline(engine::Color4B::BLACK, 1);
        notice->setAnchorPoint({0.5f, 1});
        notice->setPosition(s.visibleWidth * 0.5f, s.visibleHeight - fontSize);
        table->addChild(notice, kNoticeZ, kTag);
    }
    notice->setVisible(true);
}

}  // namespace ZMSaveNotice
