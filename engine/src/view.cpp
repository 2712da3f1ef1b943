/*
 * Keeps the current view in a function-local static, made on first use, and asks the Director for
 * the frame size rather than storing one.
 */
#include "engine/view.h"

#include "engine/director.h"

namespace engine {
namespace {

RefPtr<View>& installed() {
    static RefPtr<View> view;
    return view;
}

}  // namespace

View* View::getCurrent() { return installed().get(); }

void View::setCurrent(View* view) { installed() = view; }

View* View::create(const std::string& title, bool windowed) { return makeAutoreleased<View>(title, windowed); }

Size View::getFrameSize() const { return Director::getInstance()->getFrameSize(); }

}  // namespace engine
