// kelo::Scale9Sprite: one texture region cut by cap insets into nine slices, so it takes any size
// with unstretched corners (top and bottom edges stretch horizontally, left and right edges
// vertically, the centre both ways). Beyond the usual rule: mirrored edges and centre
// (kelo::Mirrored_sprite) that fill their length with mirrored copies instead of stretching, a
// default-size scale for images, single slices of the top row and the centre switched off, flips
// by negative scale and a grey state. Trimmed and rotated atlas frames are cut in frame space.
// Depends on engine/ only. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {
class SpriteBatchNode;
}

namespace kelo {

// The texture rectangle showing the part (dx, dy, w, h) of a frame region `rect` (dx, dy from
// the region's top-left, in the region's own unrotated orientation). A rotated region is stored
// turned 90 degrees clockwise; the result is in the same convention.
engine::Rect sub_texture_rect(const engine::Rect& rect, bool rotated, float dx, float dy, float w,
                              float h);

// A piece of a texture that grows by laying mirrored copies of itself side by side. Its scale
// setters change its content size and re-cut the copies; the copies are never stretched along
// the axis they repeat on (the cross axis of an edge scales as usual).
class Mirrored_sprite : public engine::Node {
public:
    enum Position {
        HORIZONTAL = 0,  // 4 copies left to right: plain, flipped x, plain, flipped x
        CENTER = 1,      // 8 copies: a lower row flipped y, an upper row plain, each alternating x
        VERTICAL = 2,    // 4 copies bottom to top: flipped y, plain, flipped y, plain
    };

    // Null when the texture is null or the rectangle is empty.
    static Mirrored_sprite* create(Position position, engine::Texture2D* texture,
                                   const engine::Rect& rect, bool rotated);
    using engine::Node::init;
    virtual bool init(Position position, engine::Texture2D* texture, const engine::Rect& rect,
                      bool rotated);

    void setScaleX(float scale_x) override;
    void setScaleY(float scale_y) override;
    void setScale(float scale_x, float scale_y) override;
    void setScale(float scale) override { setScale(scale, scale); }
    // The size over the piece size (along the repeat axes), else the engine's.
    float getScaleX() const override;
    float getScaleY() const override;
    float getScale() const override { return getScaleX(); }

    void setGreyscale(bool greyscale);
    void setBlendFunc(const engine::BlendFunc& blend);

    Position getMirrorPosition() const { return _position; }
    const engine::Size& getPieceSize() const { return _piece_size; }
    const engine::Rect& getPieceRect() const { return _piece_rect; }
    const std::vector<engine::Sprite*>& getCopies() const { return _copies; }

    Mirrored_sprite() = default;

private:
    bool repeatsX() const { return _position != VERTICAL; }
    bool repeatsY() const { return _position != HORIZONTAL; }
    void layout(float width, float height);

    Position _position = HORIZONTAL;
    std::vector<engine::Sprite*> _copies;  // children of this node
    engine::Size _piece_size;
    engine::Rect _piece_rect;
    bool _rotated = false;
};

class Scale9Sprite : public engine::Node {
public:
    enum class State { NORMAL = 0, GRAY = 1 };

    // Slices in the order of the fields: top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right.
    enum Slice { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };

    // All forms return an autoreleased sprite, or null when the image, frame or texture is
    // missing.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const engine::Rect& rect,
                                const engine::Rect& cap_insets);
    static Scale9Sprite* create(const engine::Rect& cap_insets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const engine::Rect& rect);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(engine::SpriteFrame* frame,
                                               const engine::Rect& cap_insets = engine::Rect::ZERO,
                                               bool mirrored = false);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const engine::Rect& cap_insets);
    // Also writes "Could not allocate Scale9Sprite()" to the log when it fails.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    // A new sprite of this one's picture with other cap insets.
    Scale9Sprite* resizableSpriteWithCapInsets(const engine::Rect& cap_insets) const;

    // An empty nine-slice sprite.
    bool init() override;
    virtual bool initWithFile(const std::string& file, const engine::Rect& rect,
                              const engine::Rect& cap_insets);
    virtual bool initWithFile(const std::string& file, const engine::Rect& rect);
    virtual bool initWithFile(const engine::Rect& cap_insets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(engine::SpriteFrame* frame, const engine::Rect& cap_insets,
                                     bool mirrored);
    virtual bool initWithSpriteFrame(engine::SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name, const engine::Rect& cap_insets);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool init(engine::Sprite* sprite, const engine::Rect& rect, bool rotated,
                      const engine::Rect& cap_insets);
    virtual bool init(engine::Sprite* sprite, const engine::Rect& rect,
                      const engine::Rect& cap_insets);
    virtual bool init(engine::Sprite* sprite, const engine::Rect& rect, bool rotated,
                      const engine::Vec2& offset, const engine::Size& original_size,
                      const engine::Rect& cap_insets);
    virtual bool initWithBatchNode(engine::SpriteBatchNode* batch, const engine::Rect& rect,
                                   bool rotated, const engine::Rect& cap_insets);
    virtual bool initWithBatchNode(engine::SpriteBatchNode* batch, const engine::Rect& rect,
                                   const engine::Rect& cap_insets);

    virtual void setBlendFunc(const engine::BlendFunc& blend);
    virtual const engine::BlendFunc& getBlendFunc() const { return _blend; }

    // Replaces the picture. A zero rectangle means the whole texture, a zero original size the
    // rectangle's size. The content size becomes the original size; from the second update on
    // the node keeps its colour and opacity. False for a null sprite or texture.
    virtual bool updateWithSprite(engine::Sprite* sprite, const engine::Rect& rect, bool rotated,
                                  const engine::Rect& cap_insets);
    virtual bool updateWithSprite(engine::Sprite* sprite, const engine::Rect& rect, bool rotated,
                                  const engine::Vec2& offset, const engine::Size& original_size,
                                  const engine::Rect& cap_insets);
    virtual void setSpriteFrame(engine::SpriteFrame* frame,
                                const engine::Rect& cap_insets = engine::Rect::ZERO);

    // Cap insets in the untrimmed picture, origin at its top-left: origin = (left cap, top cap),
    // size = the stretched middle. Zero means a third of the original size on each side. The
    // content size is kept.
    void setCapInsets(const engine::Rect& cap_insets);
    const engine::Rect& getCapInsets() const { return _cap_insets; }
    // Insets from the picture's edges; setting one sets the cap insets (all zero: thirds).
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);
    float getInsetLeft() const { return _inset_left; }
    float getInsetTop() const { return _inset_top; }
    float getInsetRight() const { return _inset_right; }
    float getInsetBottom() const { return _inset_bottom; }
    void setPreferredSize(const engine::Size& size);
    const engine::Size& getPreferredSize() const { return _preferred_size; }
    const engine::Size& getOriginalSize() const { return _original_size; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9_enabled; }
    // GRAY draws every slice in greyscale; the state survives a new picture.
    void setState(State state);
    State getState() const { return _state; }
    engine::Sprite* getSprite() const { return _sprite.get(); }

    void setCenterVisible(bool visible) { setSliceVisible(CENTER, visible); }
    void setTopLeftVisible(bool visible) { setSliceVisible(TOP_LEFT, visible); }
    void setTopVisible(bool visible) { setSliceVisible(TOP, visible); }
    void setTopRightVisible(bool visible) { setSliceVisible(TOP_RIGHT, visible); }

    // Used by the next slice creation.
    void set_mirrored_enabled(bool enabled) { _mirrored = enabled; }
    bool is_mirrored_enabled() const { return _mirrored; }
    float get_default_size_scale() const { return _default_size_scale; }
    void set_default_size_scale(float scale) { _default_size_scale = scale; }

    // A flipped axis keeps a negated scale in the engine; the getters hide the sign.
    virtual void setFlippedX(bool flipped);
    virtual bool isFlippedX() const { return _flipped_x; }
    virtual void setFlippedY(bool flipped);
    virtual bool isFlippedY() const { return _flipped_y; }
    void setScaleX(float scale_x) override;
    void setScaleY(float scale_y) override;
    void setScale(float scale) override;
    void setScale(float scale_x, float scale_y) override;
    float getScaleX() const override;
    float getScaleY() const override;
    float getScale() const override { return getScaleX(); }

    // Flags the slices for placing again before the next drawing.
    void setContentSize(const engine::Size& size) override;
    // With scale-nine off, the whole picture takes the same anchor.
    void setAnchorPoint(const engine::Vec2& anchor) override;
    // Places dirty slices; the engine sorts the protected children by z when drawing.
    virtual void sortAllProtectedChildren();
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
               uint32_t parent_flags) override;

    // The slice (an engine::Sprite or a Mirrored_sprite), or null when it has no area.
    engine::Node* getSlice(Slice slice) const { return _slices[slice].get(); }
    // The whole picture while scale-nine is off, else null.
    engine::Sprite* getWholeSprite() const { return _whole.get(); }
    bool isSliceVisible(Slice slice) const { return _slice_visible[slice]; }
    // The caps and middle in use (thirds when the cap insets are zero).
    const engine::Rect& getCapInsetsInUse() const { return _insets_in_use; }

    Scale9Sprite();
    ~Scale9Sprite() override;

protected:
    void setSliceVisible(Slice slice, bool visible);
    void createSlices();
    void updatePositions();
    void applyState();

private:
    bool _sprite_frame_created = false;
    engine::Rect _sprite_rect;
    bool _sprite_rotated = false;
    engine::RefPtr<engine::Sprite> _sprite;
    bool _positions_dirty = false;
    std::array<engine::RefPtr<engine::Node>, 9> _slices;
    std::array<bool, 9> _slice_visible{{true, true, true, true, true, true, true, true, true}};
    // Where a mirrored slice's piece stands inside its cell (trimmed frames), unscaled.
    std::array<engine::Vec2, 9> _slice_trim{};
    // The whole picture, drawn instead of the slices while scale-nine is off.
    engine::RefPtr<engine::Sprite> _whole;
    bool _scale9_enabled = true;
    engine::Rect _insets_in_use;  // left, top caps and the middle size
    engine::Size _original_size;
    engine::Vec2 _offset;
    engine::Size _preferred_size;
    engine::Rect _cap_insets;
    float _inset_left = 0.0f;
    float _inset_top = 0.0f;
    float _inset_right = 0.0f;
    float _inset_bottom = 0.0f;
    float _default_size_scale = 1.0f;
    bool _flipped_x = false;
    bool _flipped_y = false;
    State _state = State::NORMAL;
    bool _mirrored = false;
    engine::BlendFunc _blend = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace kelo
