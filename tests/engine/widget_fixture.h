#pragma once
// A running scene with small button images on the search path, and a record of widget
// callbacks, for the widget tests.

#include "engine_fixture.h"
#include "image_fixture.h"

#include "engine/texture_cache.h"
#include "engine/widget.h"

#include <string>
#include <vector>

namespace engine::test {

inline const char* typeName(ui::TouchEventType type) {
    switch (type) {
        case ui::TouchEventType::Began: return "began";
        case ui::TouchEventType::Moved: return "moved";
        case ui::TouchEventType::Ended: return "ended";
        case ui::TouchEventType::Cancelled: return "cancelled";
    }
    return "";
}

class WidgetTest : public EngineTest {
protected:
    WidgetTest() : searchPath_(harness.writableDirectory()) {
        // 40 x 20 points each: red normal, green pressed, blue disabled.
        media_test::writePng(harness.writableDirectory() + "/ui/normal.png", 40, 20, {255, 0, 0, 255});
        media_test::writePng(harness.writableDirectory() + "/ui/pressed.png", 40, 20, {0, 255, 0, 255});
        media_test::writePng(harness.writableDirectory() + "/ui/disabled.png", 40, 20, {0, 0, 255, 255});
        media_test::writePng(harness.writableDirectory() + "/ui/wide.png", 60, 30, {255, 255, 0, 255});
    }

    // The images lived in the harness's directory, which goes with it: their textures go too.
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

    // Notes "<who> <phase>" for a widget's touch callback and "<who> click" for its click.
    void record(ui::Widget* widget, const std::string& who) {
        widget->addTouchEventListener([this, who, widget](Ref* sender, ui::TouchEventType type) {
            EXPECT_EQ(sender, widget);
            events.push_back(who + " " + typeName(type));
        });
        widget->addClickEventListener([this, who](Ref*) { events.push_back(who + " click"); });
    }

    std::vector<std::string> events;

private:
    media_test::ScopedSearchPath searchPath_;
};

}  // namespace engine::test
