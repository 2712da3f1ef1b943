/*
 * Clips its children to a rectangle taken from a stencil node. The stencil is held apart from the
 * children, so this class passes enter and exit on to it and never draws it.
 */
#include "engine/clipping_node.h"

#include "engine/draw_node.h"
#include "engine/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createInitialized<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // A stencil swapped on stage gets the calls it would otherwise miss: the old one exits, the
    // new one enters.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    if (stencil_ && stencil_->isVisible()) {
        const auto* shapes = dynamic_cast<const DrawNode*>(stencil_.get());
        const Rect area = shapes ? shapes->getDrawnBounds() : Rect{{0, 0}, stencil_->getContentSize()};
        renderer.pushClip(world * stencil_->getNodeToParentTransform(), area);
    } else {
        // With no visible stencil an empty area is pushed, which also keeps the popClip() below
        // matched.
        renderer.pushClip(world, {});
    }
    // Takes the parent's transform, as this method does; world serves only the clip.
    Node::visit(renderer, parentWorld);
    renderer.popClip();
}

}  // namespace engine
