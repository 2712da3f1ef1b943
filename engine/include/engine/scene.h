#pragma once
// A scene: the root of one screen's tree, the size of the visible area, placed by its
// bottom-left corner.

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
