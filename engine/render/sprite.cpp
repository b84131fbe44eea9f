/*
 * Turns a rectangle of a texture into quads for a Renderer, allowing for trimmed and rotated
 * frames, flips and repeating textures. The init functions that take a picture all end in
 * setTextureRect(), which sets the texture rectangle and the node's content size together. Setters
 * compare with the old state and call changed() only on a difference. When drawn, draw() culls and
 * works out the colour, then emitQuads() computes positions and texture points from the stored
 * state, cutting the area into tiles where a repeating texture is overrun.
 */
#include "engine/render/sprite.h"

#include <cmath>

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// Equals 64 x 64, the most pieces cuts() can give over both axes, so change the two limits
// together.
constexpr int kMaxRepeatPieces = 4096;
}

Sprite* Sprite::create() {
    return engine::create<Sprite>();
}

// Null when allocation or initialisation fails: a half-made sprite is deleted here, a finished one
// goes out autoreleased, so the caller must retain it to keep it. The factories below follow the
// same pattern.
Sprite* Sprite::create(const std::string& filename) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(filename)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(filename, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture, rect, rotated))
        return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrameName(name)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture != nullptr && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture != nullptr && initWithTexture(texture, rect, false);
}

// The null check comes first because the texture's size is read to build the full rectangle.
bool Sprite::initWithTexture(Texture2D* texture) {
    if (texture == nullptr) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSizeInPixels()), false);
}

// `rect.size` is the size of the upright picture even when `rotated` is true; the area covered in
// the texture then has width and height exchanged.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (texture == nullptr || !init()) return false;
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || frame->getTexture() == nullptr || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

// An unknown name needs no check here, as initWithSpriteFrame() refuses a null frame.
bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Swapping one texture for another keeps the current rectangle and content size. Only a sprite
// that had no texture and has a zero-size rectangle takes on the full size of the new one.
void Sprite::setTexture(Texture2D* texture) {
    // Must be read before `_texture` is overwritten below.
    bool had_texture = static_cast<bool>(_texture);
    if (texture != _texture.get()) changed();
    _texture = texture;
    if (texture != nullptr && !had_texture && _rect.size.width == 0 && _rect.size.height == 0) {
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSizeInPixels()), false,
                       texture->getContentSizeInPixels());
    }
}

// A file that fails to load leaves the sprite as it was.
void Sprite::setTexture(const std::string& filename) {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(filename)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, _rect_rotated, rect.size);
}

// `untrimmed_size` becomes the content size, so a trimmed frame takes the same room in the layout
// as the full picture; emitQuads() places the smaller `rect` inside it.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed_size) {
    if (rect != _rect || rotated != _rect_rotated) changed();
    _rect = rect;
    _rect_rotated = rotated;
    setContentSize(untrimmed_size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    _frame = frame;
    // A frame without a texture leaves the current one in place, but its offset and rectangle are
    // still taken.
    if (frame->getTexture() != nullptr && frame->getTexture() != _texture.get()) {
        _texture = frame->getTexture();
        changed();
    }
    if (frame->getOffset() != _offset) changed();
    _offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped != _flipped_x) changed();
    _flipped_x = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped != _flipped_y) changed();
    _flipped_y = flipped;
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    if (blend != _blend) changed();
    _blend = blend;
}

void Sprite::setGreyscale(bool greyscale) {
    if (greyscale != _greyscale) changed();
    _greyscale = greyscale;
}

// Compares the area shown, not the frame object, so two frames with the same texture, rectangle
// and rotation both count as displayed.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame != nullptr && frame->getTexture() == _texture.get() &&
           frame->getRect().equals(_rect) && frame->isRotated() == _rect_rotated;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    // An empty sprite leaves before the culling test, so it is not counted as culled.
    if (renderer == nullptr || !_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    if (!renderer->isVisible(Rect(Vec2::ZERO, getContentSize()), transform)) {
        renderer->noteCulled();
        return;
    }
    emitQuads(renderer, transform, Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

void Sprite::emitQuads(Renderer* renderer, const AffineTransform& transform, const Color4B& color) {
    const Size& content = getContentSize();
    // The offset is measured from the content centre, so a flip only negates it. With content 100
    // wide, a rectangle 60 wide and offset 5, x0 is 20 + 5 = 25; flipped it is 15, the mirror
    // image of the span 25 to 85.
    Vec2 offset(_flipped_x ? -_offset.x : _offset.x, _flipped_y ? -_offset.y : _offset.y);
    float x0 = (content.width - _rect.size.width) * 0.5f + offset.x;
    float y0 = (content.height - _rect.size.height) * 0.5f + offset.y;

    TexturedQuad quad;
    quad.texture = _texture.get();
    quad.color = color;
    quad.blend = _blend;
    quad.greyscale = _greyscale;

    // One piece: node-space rectangle [px0, px1] x [py0, py1] (y up) showing the texture
    // rectangle [u0, u1] x [v0, v1] (pixels, y down) of the unrotated frame.
    auto piece = [&](float px0, float py0, float px1, float py1, float u0, float v0, float u1,
                     float v1) {
        // Texture points of the picture's corners: bl, br, tl, tr.
        Vec2 t[4];
        if (!_rect_rotated) {
            t[0] = {u0, v1};
            t[1] = {u1, v1};
            t[2] = {u0, v0};
            t[3] = {u1, v0};
        } else {
            // Stored turned clockwise: frame point (u, v) lies at (x + h - (v - y), y + (u - x)).
            const float x = _rect.origin.x, y = _rect.origin.y, h = _rect.size.height;
            // For a rectangle at (10, 20) sized 30 x 50, the frame's top-left (10, 20) maps to
            // (60, 20), the top-right of the stored 50 x 30 area, and its bottom-left (10, 70)
            // maps to (10, 20).
            auto at = [&](float u, float v) { return Vec2(x + h - (v - y), y + (u - x)); };
            t[0] = at(u0, v1);
            t[1] = at(u1, v1);
            t[2] = at(u0, v0);
            t[3] = at(u1, v0);
        }
        // Flips exchange texture points and leave the corners alone, so the corner order the
        // Renderer expects still holds.
        if (_flipped_x) {
            std::swap(t[0], t[1]);
            std::swap(t[2], t[3]);
        }
        if (_flipped_y) {
            std::swap(t[0], t[2]);
            std::swap(t[1], t[3]);
        }
        const Vec2 p[4] = {{px0, py0}, {px1, py0}, {px0, py1}, {px1, py1}};
        for (int i = 0; i < 4; ++i) {
            quad.corners[i] = transform.apply(p[i]);
            quad.tex_coords[i] = t[i];
        }
        renderer->drawQuad(quad);
    };

    const float left = _rect.origin.x, top = _rect.origin.y;
    const float right = left + _rect.size.width, bottom = top + _rect.size.height;
    const float tex_w = static_cast<float>(_texture->getPixelsWide());
    const float tex_h = static_cast<float>(_texture->getPixelsHigh());
    // Rotated frames are never tiled; they go out as a single piece even on a repeating texture.
    bool wraps = _texture->isRepeated() && !_rect_rotated &&
                 (left < 0 || top < 0 || right > tex_w || bottom > tex_h);
    if (!wraps) {
        piece(x0, y0, x0 + _rect.size.width, y0 + _rect.size.height, left, top, right, bottom);
        return;
    }

    // A repeating texture: cut the rectangle at the texture's edges and draw each piece from
    // inside the texture (mirrored on odd tiles for mirrored repeat).
    const TexParams& params = _texture->getTexParameters();
    // Splits [from, to] at each multiple of `period`. From -10 to 150 with period 64 gives -10, 0,
    // 64, 128, 150. A start exactly on a multiple moves on to the next one, which avoids an empty
    // first piece.
    auto cuts = [](float from, float to, float period) {
        std::vector<float> out{from};
        float next = (std::floor(from / period) + 1.0f) * period;
        while (next < to && out.size() < 64) {
            out.push_back(next);
            next += period;
        }
        out.push_back(to);
        return out;
    };
    // Moves a piece into the texture's own range. The tile is found from the midpoint, since the
    // ends may lie on a boundary shared by two tiles. With period 64, -10 to 0 is tile -1 and
    // becomes 54 to 64, or 10 to 0 when mirrored.
    auto local = [](float a, float b, float period, bool mirrored, float& out_a, float& out_b) {
        float tile = std::floor((a + b) * 0.5f / period);
        out_a = a - tile * period;
        out_b = b - tile * period;
        // Tests against 0 rather than 1 because the remainder of a negative odd tile is -1.
        if (mirrored && static_cast<long>(tile) % 2 != 0) {
            out_a = period - out_a;
            out_b = period - out_b;
        }
    };
    std::vector<float> xs = cuts(left, right, tex_w);
    std::vector<float> ys = cuts(top, bottom, tex_h);
    int pieces = 0;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (++pieces > kMaxRepeatPieces) return;
            float u0, u1, v0, v1;
            local(xs[i], xs[i + 1], tex_w, params.wrap_s == TextureWrap::MIRRORED_REPEAT, u0, u1);
            local(ys[j], ys[j + 1], tex_h, params.wrap_t == TextureWrap::MIRRORED_REPEAT, v0, v1);
            // On a clamped axis the raw coordinates replace the folded ones, which would repeat
            // the picture.
            if (params.wrap_s == TextureWrap::CLAMP_TO_EDGE) {
                u0 = xs[i];
                u1 = xs[i + 1];
            }
            if (params.wrap_t == TextureWrap::CLAMP_TO_EDGE) {
                v0 = ys[j];
                v1 = ys[j + 1];
            }
            // Node space: texture y grows down, node y grows up.
            float px0 = x0 + (xs[i] - left), px1 = x0 + (xs[i + 1] - left);
            float py1 = y0 + (bottom - ys[j]), py0 = y0 + (bottom - ys[j + 1]);
            // A flip mirrors where each piece stands; piece() mirrors inside it.
            if (_flipped_x) {
                float sum = 2.0f * x0 + _rect.size.width;
                // Swapping first keeps px0 below px1 after the mirroring: with x0 = 0 and width
                // 100, the piece 0 to 30 becomes 70 to 100.
                std::swap(px0, px1);
                px0 = sum - px0;
                px1 = sum - px1;
            }
            if (_flipped_y) {
                float sum = 2.0f * y0 + _rect.size.height;
                std::swap(py0, py1);
                py0 = sum - py0;
                py1 = sum - py1;
            }
            piece(px0, py0, px1, py1, u0, v0, u1, v1);
        }
    }
}

}  // namespace engine
