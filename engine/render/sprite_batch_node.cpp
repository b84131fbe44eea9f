/*
 * Builds a node bound to one texture and filters what may become its child. Both factories end in
 * initWithTexture, which refuses a null texture, so create gives null as well when the texture
 * store returns none. The four addChild overloads pass a non-null child through accepts before
 * handing it to Node; a refused child is logged and dropped, and the caller gets no result to
 * test.
 */
#include "engine/render/sprite_batch_node.h"

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, size_t capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    auto* node = new (std::nothrow) SpriteBatchNode();
    if (node && node->initWithTexture(texture, capacity)) {
        return static_cast<SpriteBatchNode*>(node->autorelease());
    }
    delete node;
    return nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (texture == nullptr || !Node::init()) return false;
    _texture = texture;
    // Zero asks for the default, so the stored capacity is never 0.
    _capacity = capacity == 0 ? DEFAULT_CAPACITY : capacity;
    return true;
}

bool SpriteBatchNode::accepts(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Textures are compared by pointer, so two textures with equal pixels do not match.
    if (sprite != nullptr && sprite->getTexture() == _texture.get()) return true;
    write_log(Log_level::WARNING, Log_area::RENDER,
              "SpriteBatchNode: refused a child that is not a sprite of the batch texture");
    return false;
}

void SpriteBatchNode::addChild(Node* child) {
    if (child && accepts(child)) Node::addChild(child, child->getLocalZOrder());
}

void SpriteBatchNode::addChild(Node* child, int local_z_order) {
    if (child && accepts(child)) Node::addChild(child, local_z_order);
}

void SpriteBatchNode::addChild(Node* child, int local_z_order, int tag) {
    if (child && accepts(child)) Node::addChild(child, local_z_order, tag);
}

void SpriteBatchNode::addChild(Node* child, int local_z_order, const std::string& name) {
    if (child && accepts(child)) Node::addChild(child, local_z_order, name);
}

}  // namespace engine
