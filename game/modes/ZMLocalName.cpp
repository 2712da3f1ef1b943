#include "modes/ZMLocalName.h"

#include "base/ZMShared.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "base/ZMPlayerBean.h"

#include <algorithm>

namespace ZMLocalName {

namespace {

constexpr float kGap = 2;

}  // namespace

void show(ZMShared& s) {
    ZMPlayerBean* me = s.myPlayer;
    engine::Label* name = me ? me->getPlname() : nullptr;
    const engine::Sprite* avatar = me ? me->getAvatar() : nullptr;
    if (!name || !avatar) return;
    name->setString(me->getPname());
    float top = avatar->getBoundingBox().maxY();
    // Online the time-out dots sit on the picture; the name goes above them.
    if (const engine::Node* dots = me->getDotsOver(); dots && dots->getParent())
        top = std::max(top, dots->getBoundingBox().maxY());
    const engine::Rect box = avatar->getBoundingBox();
    const float half = name->getContentSize().width * 0.5f;
    // Right of the hand (three cards 10 points apart), left of the screen's edge.
    const float handRight = s.bottomHandX - s.cardWidth * 0.5f + s.cardWidth * 3 + 20;
    const float lowest = handRight + kGap + half, highest = std::max(lowest, s.visibleWidth - half);
    const float x = std::clamp((box.minX() + box.maxX()) * 0.5f, lowest, highest);
    name->setAnchorPoint({0.5f, 0});
    name->setPosition(x, top + kGap);
    name->setVisible(true);
}

}  // namespace ZMLocalName
