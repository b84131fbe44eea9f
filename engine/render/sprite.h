// Sprites: a node that draws a rectangle of a texture, from a whole texture, a sprite frame,
// a frame name, or nothing. Depends on engine/scene/node.h and engine/render.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite : public Node {
public:
    // Every create returns null (and draws nothing) when its texture or frame is missing.
    static Sprite* create();  // no texture yet
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // A sprite that had no texture takes the whole new texture as its rectangle; otherwise
    // the rectangle stays.
    virtual void setTexture(Texture2D* texture);
    // Through the texture store; a missing file leaves the sprite as it was.
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture.get(); }

    // The rectangle in texture pixels (top-left origin) in the frame's unrotated size. The
    // one-argument form keeps the rotated flag and makes the untrimmed size the rectangle's;
    // the content size becomes the untrimmed size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed_size);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rect_rotated; }

    // Takes the frame's texture, rectangle, rotation, offset and untrimmed size now; a later
    // change of the frame shows in sprites made or set after it.
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& name);  // a missing name changes nothing
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The trim offset in use (of the trimmed centre from the untrimmed centre).
    const Vec2& getOffsetPosition() const { return _offset; }

    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flipped_x; }
    bool isFlippedY() const { return _flipped_y; }

    virtual void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Draws with a greyscale copy of the texture (colour tint and opacity still apply).
    virtual void setGreyscale(bool greyscale);
    bool isGreyscale() const { return _greyscale; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Sprite() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

    // The quads of the current rectangle in node space (more than one for a rectangle wider
    // than a repeating texture).
    void emitQuads(Renderer* renderer, const AffineTransform& transform, const Color4B& color);

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rect_rotated = false;
    Vec2 _offset;
    bool _flipped_x = false;
    bool _flipped_y = false;
    bool _greyscale = false;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
