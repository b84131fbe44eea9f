// A named region of a texture: rectangle (pixels, top-left origin, as in the image file),
// rotated flag, trim offset and untrimmed size. Frames are shared: changing one (a crop)
// changes what every later user of it sees. Depends on engine/render/texture2d.h.
#pragma once

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/render/texture2d.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole of `rect`, untrimmed, not rotated. Null when `texture` is null.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // `rect`: x, y of the top-left corner in the image and the frame's own (unrotated) size;
    // a rotated frame is stored turned 90 degrees clockwise, so it covers rect.size.height x
    // rect.size.width pixels of the image. `offset`: the trimmed centre from the untrimmed
    // centre, y up. `original_size`: the untrimmed size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& original_size);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _original_size; }
    void setOriginalSize(const Size& size) { _original_size = size; }

    SpriteFrame() = default;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _original_size;
};

}  // namespace engine
