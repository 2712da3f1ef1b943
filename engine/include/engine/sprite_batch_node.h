#pragma once
// A node that holds one shared texture for sprites drawn from it. Sprites draw themselves
// and batch by texture in the renderer anyway, so the node only keeps the texture.

#include "engine/node.h"
#include "engine/texture.h"

#include <string>

namespace engine {

class SpriteBatchNode : public Node {
public:
    // The texture of the file (through the texture cache); null when it cannot be loaded.
    // `capacity` is a sizing hint with nothing to size here.
    static SpriteBatchNode* create(const std::string& file, int capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture* texture, int capacity = 29);

    Texture* getTexture() const { return texture_.get(); }

private:
    RefPtr<Texture> texture_;
};

}  // namespace engine
