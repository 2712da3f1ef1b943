/*
 * Steps that act at one moment: ActionInstant::advance calls execute once the start time has come,
 * and execute runs a callback or changes the target node.
 */
#include "engine/actions_instant.h"

#include "engine/node.h"

namespace engine {
namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

CallFunc* CallFunc::create(std::function<void()> callback) {
    return autoreleased(new CallFunc(std::move(callback)));
}

void CallFunc::execute() {
    // Calling an empty std::function throws, so a step without a callback does nothing.
    if (callback_) callback_();
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::execute() { target_->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::execute() { target_->setVisible(false); }

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }
void Place::execute() { target_->setPosition(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
// This may drop the parent's hold on the node; ActionManager::fire keeps its own until the advance
// is over.
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(cleanup_); }

}  // namespace engine
