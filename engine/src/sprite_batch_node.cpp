/*
 * Creates nodes that hold one texture, passed in or fetched from the texture cache by file name; a
 * null texture gives a null node.
 */
#include "engine/sprite_batch_node.h"

#include "engine/texture_cache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, int) {
    if (!texture) return nullptr;
    SpriteBatchNode* node = createInitialized<SpriteBatchNode>();
    node->texture_ = texture;
    return node;
}

}  // namespace engine
