// A parent for sprites of one atlas. The renderer already batches consecutive quads of one
// texture; this node keeps its children to that texture so they draw in one batch.
// Depends on engine/render/sprite.h.
#pragma once

#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    static constexpr size_t DEFAULT_CAPACITY = 29;

    // Null when the texture (or file) is missing.
    static SpriteBatchNode* create(const std::string& filename, size_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              size_t capacity = DEFAULT_CAPACITY);
    virtual bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    virtual void setTexture(Texture2D* texture) { _texture = texture; }
    size_t getCapacity() const { return _capacity; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Only sprites of this node's texture are taken; anything else is refused (logged).
    void addChild(Node* child) override;
    void addChild(Node* child, int local_z_order) override;
    void addChild(Node* child, int local_z_order, int tag) override;
    void addChild(Node* child, int local_z_order, const std::string& name) override;

protected:
    SpriteBatchNode() = default;
    bool accepts(Node* child) const;

    RefPtr<Texture2D> _texture;
    size_t _capacity = DEFAULT_CAPACITY;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
