#pragma once
// A node whose children are drawn only inside its stencil: the axis-aligned bounding box, in
// the window, of the stencil's shapes (a draw node's drawn shapes, or any other node's
// content rectangle), placed by the stencil's transform within this node. The stencil
// itself is not drawn. Without a visible stencil nothing of the children shows. Clips nest:
// a clip inside another shows only their overlap.

#include "engine/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
    // The stencil goes on and off stage with this node, so that actions on it run.
    void onEnter() override;
    void onExit() override;

private:
    RefPtr<Node> stencil_;
};

}  // namespace engine
