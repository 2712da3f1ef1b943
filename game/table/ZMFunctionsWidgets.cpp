/*
 * Makes the sprites and labels shared by the table's set-up and dialogs, and moves nodes between
 * parents. Callers such as the result dialog's coin row size and place what spriteOrBlank returns
 * without a null check.
 */
#include "table/ZMFunctionsWidgets.h"

#include "base/ZMShared.h"

namespace ronda::widgets {

engine::Sprite* spriteOrBlank(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    return engine::Sprite::create();
}

engine::Sprite* spriteOrBlank(engine::SpriteFrame* frame) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame)) return sprite;
    return engine::Sprite::create();
}

engine::Sprite* frameSpriteOrBlank(const std::string& frameName) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    return engine::Sprite::create();
}

engine::Sprite* copyScaledToWidth(const engine::Sprite& picture, float width) {
    engine::Sprite* copy = engine::Sprite::createWithTexture(picture.getTexture());
    // A copy 200 wide asked for width 50 gets scale 0.25 on both axes, keeping its proportions; a
    // zero width skips the division.
    if (const float own = copy->getContentSize().width; own > 0) copy->setScale(width / own);
    return copy;
}

engine::Sprite* blankRect(engine::Size size) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect({0, 0, size.width, size.height});
    return sprite;
}

engine::Label* gameLabel(const std::string& text, float fontSize) {
    return engine::Label::createWithTTF(text, kGameFont, fontSize);
}

void detach(engine::Node* node) {
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}

void moveToRootLayer(engine::Node* node, int layerTag, int z) {
    // detach accepts null, but addChild below would still be handed the node, so null ends here.
    if (!node) return;
    detach(node);
    if (engine::Node* layer = ZMShared::getInstance()->rootLayer(layerTag)) layer->addChild(node, z);
}

}  // namespace ronda::widgets
