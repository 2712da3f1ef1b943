#include "modes/ZMSaveNotice.h"

#include "base/LanguageManager.h"
#include "base/ZMShared.h"
#include "engine/label.h"
#include "table/ZMFunctions.h"
#include "table/ZMFunctionsWidgets.h"

#include <algorithm>

namespace ZMSaveNotice {
namespace {

// Above the cards and the announcement board.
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
        const float fontSize = std::max(10.0f, s.visibleHeight / 40);
        notice = ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey("progress_not_saved"), fontSize);
        notice->setAlignment(engine::TextHAlignment::Right);
        notice->setTextColor(engine::Color4B::WHITE);
        notice->enableOutline(engine::Color4B::BLACK, 1);
        // Over the leave button, the way out where the player looks before going: the corner
        // that the hands and the cards on the table leave free.
        notice->setAnchorPoint({1, 0});
        if (const engine::Node* leave = table->getChildByTag(ZMFunctions::kLeaveButtonTag)) {
            const engine::Rect button = leave->getBoundingBox();
            notice->setPosition(button.maxX(), button.maxY() + fontSize / 2);
        } else {
            notice->setPosition(s.visibleWidth - fontSize, fontSize);
        }
        table->addChild(notice, kNoticeZ, kTag);
    }
    notice->setVisible(true);
}

}  // namespace ZMSaveNotice
