/*
 * Builds a resizable picture out of child sprites and keeps them fitted to the node's size. The
 * create and init forms that take a picture funnel into the long updateWithSprite, which stores
 * the source rectangle, offset, original size and insets, then has createSlices cut new child
 * nodes from them. Size changes don't move children at once: they set _positions_dirty, and visit
 * runs updatePositions before drawing. Mirrored edges and centre are Mirrored_sprite nodes, which
 * answer a scale request by laying out copies again. Settings that change the cut, such as cap
 * insets or scale-nine on or off, rebuild the children from the stored values, so grey state,
 * blend and visibility have to be applied again to the new nodes.
 */
#include "kelo/ui/scale9_sprite.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/sprite_batch_node.h"
#include "engine/render/sprite_frame_cache.h"

namespace kelo {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// Width and height come back unrotated even for a rotated region; only the origin moves to where
// the turned pixels lie. Example: region (10, 20, 30, 40), rotated, part (5, 8, 10, 12) gives x =
// 10 + 40 - 8 - 12 = 30 and y = 20 + 5 = 25, size 10 x 12. In the texture that part covers 12
// across and 10 down.
engine::Rect sub_texture_rect(const Rect& rect, bool rotated, float dx, float dy, float w,
                              float h) {
    if (!rotated) return Rect(rect.origin.x + dx, rect.origin.y + dy, w, h);
    // Frame point (u, v) is stored at (x + height - (v - y), y + (u - x)).
    return Rect(rect.origin.x + rect.size.height - dy - h, rect.origin.y + dx, w, h);
}

// ---- Mirrored_sprite -----------------------------------------------------------------------

Mirrored_sprite* Mirrored_sprite::create(Position position, engine::Texture2D* texture,
                                         const Rect& rect, bool rotated) {
    return engine::create<Mirrored_sprite>(position, texture, rect, rotated);
}

// Creates the largest number of copies the position can need and hides them; layout later only
// re-cuts, moves, shows or hides them, without creating sprites. A false return can leave some
// copies already added, so a node that failed here is not meant for use.
bool Mirrored_sprite::init(Position position, engine::Texture2D* texture, const Rect& rect,
                           bool rotated) {
    if (texture == nullptr || rect.size.width <= 0 || rect.size.height <= 0 ||
        !engine::Node::init()) {
        return false;
    }
    _position = position;
    _rotated = rotated;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    const int count = position == CENTER ? 8 : 4;
    // The first copy with neither flip, which is index 0 for HORIZONTAL, 1 for VERTICAL and 4 for
    // CENTER. Each position has one, so the pointer is set once the loop has finished.
    engine::Sprite* plain = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::Sprite* copy = engine::Sprite::createWithTexture(texture, rect, rotated);
        if (copy == nullptr) return false;
        copy->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        bool flip_x = false, flip_y = false;
        switch (position) {
            case HORIZONTAL:
                flip_x = i % 2 == 1;
                break;
            case CENTER:
                flip_x = i % 2 == 1;
                // Indices 0 to 3 form the lower row and 4 to 7 the upper one; layout relies on the
                // same numbering when it computes i / 4.
                flip_y = i < 4;
                break;
            case VERTICAL:
                flip_y = i % 2 == 0;
                break;
        }
        copy->setFlippedX(flip_x);
        copy->setFlippedY(flip_y);
        copy->setVisible(false);
        addChild(copy);
        _copies.push_back(copy);
        if (plain == nullptr && !flip_x && !flip_y) plain = copy;
    }
    // The copies share one texture rectangle at this point, so the first one speaks for them.
    // These two values stay fixed afterwards and are the base for scale factors and re-cutting,
    // while the copies' own rectangles change with each layout.
    _piece_size = _copies.front()->getContentSize();
    _piece_rect = _copies.front()->getTextureRect();
    setContentSize(_piece_size);
    // At its own size the piece shows once, unmirrored.
    plain->setPosition(Vec2::ZERO);
    plain->setVisible(true);
    return true;
}

// Fits the copies to a width and height in the node's own units; negative lengths count as zero.
// On an axis that doesn't repeat, the cut stays at the full piece length and the length passed in
// affects only the content size.
void Mirrored_sprite::layout(float width, float height) {
    width = std::max(width, 0.0f);
    height = std::max(height, 0.0f);
    setContentSize(Size(width, height));
    const float pw = _piece_size.width, ph = _piece_size.height;

    // Along a repeat axis a copy is a half or a quarter of the length; its texture part is
    // clamped to the piece, so it never shows pixels beyond it (a copy longer than the piece,
    // past four pieces, is scaled up instead).
    struct Axis {
        float cell, texture, stretch;
        int count;
    };
    // With a piece of 10: length 15 gives 2 copies of 7.5; length 30 gives 4 copies of 7.5; length
    // 50 gives cells of 12.5 that show 10 texture units stretched by 1.25. At exactly twice the
    // piece both tests choose quarters, so cell length and count agree. With halves_only the
    // stretch already starts past two pieces.
    auto repeat = [](float length, float piece, bool halves_only) {
        Axis a;
        bool halves = halves_only || piece * 2 > length;
        a.cell = length * (halves ? 0.5f : 0.25f);
        a.texture = std::min(a.cell, piece);
        // A zero length leaves no texture to divide by, so the stretch falls back to 1.
        a.stretch = a.texture > 0 ? a.cell / a.texture : 1.0f;
        a.count = length < 2 * piece ? 2 : 4;
        return a;
    };
    // Defaults for an axis without repetition: one cell as long as the piece. Its scaling is done
    // by the node's own scale, not here.
    Axis x{pw, pw, 1.0f, 1};
    Axis y{ph, ph, 1.0f, 1};
    if (repeatsX()) x = repeat(width, pw, false);
    // The centre has two rows in its eight copies, so its vertical axis is always split into
    // halves, never quarters.
    if (repeatsY()) y = repeat(height, ph, _position == CENTER);
    if (_position == CENTER) y.count = 2;

    // The cut starts at the piece's top-left corner and is shared by the copies. Since neighbours
    // are mirror images of the same cut, their touching edges show the same pixels and the seam is
    // continuous.
    const Rect part = sub_texture_rect(_piece_rect, _rotated, 0, 0, x.texture, y.texture);
    for (size_t i = 0; i < _copies.size(); ++i) {
        engine::Sprite* copy = _copies[i];
        int along = 0;
        Vec2 at;
        switch (_position) {
            case HORIZONTAL:
                along = static_cast<int>(i);
                at = Vec2(along * x.cell, 0);
                copy->setVisible(along < x.count);
                break;
            case VERTICAL:
                along = static_cast<int>(i);
                at = Vec2(0, along * y.cell);
                copy->setVisible(along < y.count);
                break;
            case CENTER:
                // Copy 5, for example, is column 1 of the upper row. With two columns in use,
                // copies 2, 3, 6 and 7 are hidden.
                along = static_cast<int>(i % 4);
                at = Vec2(along * x.cell, static_cast<float>(i / 4) * y.cell);
                copy->setVisible(along < x.count);
                break;
        }
        copy->setTextureRect(part, _rotated, part.size);
        copy->setPosition(at);
        copy->setScale(x.stretch, y.stretch);
    }
}

// On a repeat axis the factor becomes a new length, piece width times scale, and the engine's own
// scale is left alone; otherwise the copies would be stretched as well as repeated.
void Mirrored_sprite::setScaleX(float scale_x) {
    if (!repeatsX()) {
        engine::Node::setScaleX(scale_x);
        return;
    }
    // Besides saving work, this keeps the single unmirrored copy from init on show when the first
    // scale asked for is 1; layout would replace it with two mirrored halves.
    if (scale_x * _piece_size.width == getContentSize().width) return;
    layout(scale_x * _piece_size.width, getContentSize().height);
}

void Mirrored_sprite::setScaleY(float scale_y) {
    if (!repeatsY()) {
        engine::Node::setScaleY(scale_y);
        return;
    }
    if (scale_y * _piece_size.height == getContentSize().height) return;
    layout(getContentSize().width, scale_y * _piece_size.height);
}

// The centre repeats both ways, so both lengths go into a single layout instead of one per axis.
// Edges have one repeat axis and one engine-scaled axis, which the two setters sort out.
void Mirrored_sprite::setScale(float scale_x, float scale_y) {
    if (_position != CENTER) {
        setScaleX(scale_x);
        setScaleY(scale_y);
        return;
    }
    Size size(scale_x * _piece_size.width, scale_y * _piece_size.height);
    if (size == getContentSize()) return;
    layout(size.width, size.height);
}

// The inverse of setScaleX: the factor is derived from the content size, because the engine's
// scale doesn't change on a repeat axis. The width test avoids a division by zero.
float Mirrored_sprite::getScaleX() const {
    if (!repeatsX() || _piece_size.width <= 0) return engine::Node::getScaleX();
    return getContentSize().width / _piece_size.width;
}

float Mirrored_sprite::getScaleY() const {
    if (!repeatsY() || _piece_size.height <= 0) return engine::Node::getScaleY();
    return getContentSize().height / _piece_size.height;
}

// Hidden copies are included, since a later layout may show them without setting the effect again.
void Mirrored_sprite::setGreyscale(bool greyscale) {
    for (engine::Sprite* copy : _copies) copy->setGreyscale(greyscale);
}

void Mirrored_sprite::setBlendFunc(const engine::BlendFunc& blend) {
    for (engine::Sprite* copy : _copies) copy->setBlendFunc(blend);
}

// ---- Scale9Sprite: creation ----------------------------------------------------------------

namespace {

// Shared two-step construction: allocate, run the given initialiser, then hand the object to the
// autorelease pool. A failed initialiser deletes the object here, so callers get either an
// initialised sprite or null and must retain the sprite to keep it.
template <class F>
Scale9Sprite* make(F&& init) {
    auto* sprite = new (std::nothrow) Scale9Sprite();
    if (sprite == nullptr) return nullptr;
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// A sprite drawing `texture_rect` placed inside a cell of `cell` size; `offset` is the centre of
// the drawn part from the cell's centre, y up.
engine::Sprite* pieceSprite(engine::Texture2D* texture, const Rect& texture_rect, bool rotated,
                            const Vec2& offset, const Size& cell) {
    engine::SpriteFrame* frame =
        engine::SpriteFrame::createWithTexture(texture, texture_rect, rotated, offset, cell);
    if (frame == nullptr) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    // The bottom-left anchor lets updatePositions place a slice by the lower-left corner of its
    // cell. createSlices replaces it for the whole picture, which follows the node's anchor.
    if (sprite != nullptr) sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return sprite;
}

}  // namespace

Scale9Sprite::Scale9Sprite() = default;
Scale9Sprite::~Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create() {
    return engine::create<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect,
                                   const Rect& cap_insets) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, cap_insets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& cap_insets, const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(cap_insets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(engine::SpriteFrame* frame,
                                                  const Rect& cap_insets, bool mirrored) {
    return make(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, cap_insets, mirrored); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& cap_insets) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, cap_insets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    Scale9Sprite* sprite = make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
    // The message is written for whatever makes the initialiser fail, including a name the frame
    // cache doesn't know, and not just for a failed allocation.
    if (sprite == nullptr) {
        std::fputs("Could not allocate Scale9Sprite()\n", stderr);
        std::fflush(stderr);
    }
    return sprite;
}

// The new sprite refers to the same source sprite but cuts its own slices. Its content size starts
// at the original size, and state, flips, slice visibility and the scale-nine switch start at
// their defaults. Without a picture here the source is null, init fails and the result is null.
Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& cap_insets) const {
    engine::Sprite* source = _sprite.get();
    Rect rect = _sprite_rect;
    bool rotated = _sprite_rotated;
    Vec2 offset = _offset;
    Size original = _original_size;
    bool mirrored = _mirrored;
    return make([&](Scale9Sprite* s) {
        // Has to be set before init, because createSlices reads it while init is still running.
        s->_mirrored = mirrored;
        return s->init(source, rect, rotated, offset, original, cap_insets);
    });
}

bool Scale9Sprite::init() {
    if (!engine::Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& cap_insets) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite != nullptr && init(sprite, rect, cap_insets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& cap_insets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, cap_insets);
}

bool Scale9Sprite::initWithFile(const std::string& file) {
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

// Passes the frame's trimming data along, so insets are measured in the untrimmed picture and
// transparent borders removed in the atlas still take up room.
bool Scale9Sprite::initWithSpriteFrame(engine::SpriteFrame* frame, const Rect& cap_insets,
                                       bool mirrored) {
    if (frame == nullptr || frame->getTexture() == nullptr) return false;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (sprite == nullptr) return false;
    _mirrored = mirrored;
    return init(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(),
                frame->getOriginalSize(), cap_insets);
}

bool Scale9Sprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    // Passing the current _mirrored keeps a choice made earlier through set_mirrored_enabled,
    // which the three-argument form would otherwise overwrite.
    return initWithSpriteFrame(frame, Rect::ZERO, _mirrored);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& cap_insets) {
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr && initWithSpriteFrame(frame, cap_insets, _mirrored);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::init(engine::Sprite* sprite, const Rect& rect, bool rotated,
                        const Rect& cap_insets) {
    return init(sprite, rect, rotated, Vec2::ZERO, Size::ZERO, cap_insets);
}

bool Scale9Sprite::init(engine::Sprite* sprite, const Rect& rect, const Rect& cap_insets) {
    return init(sprite, rect, false, cap_insets);
}

bool Scale9Sprite::init(engine::Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& original_size, const Rect& cap_insets) {
    // Base set-up comes first, since updateWithSprite already adds protected children and sets
    // colour and size on the node.
    if (sprite == nullptr || !init()) return false;
    return updateWithSprite(sprite, rect, rotated, offset, original_size, cap_insets);
}

// The batch node is used for its texture alone; nothing is added to it. An empty rectangle is
// passed on unchanged, because updateWithSprite resolves it to the whole texture in the same way.
bool Scale9Sprite::initWithBatchNode(engine::SpriteBatchNode* batch, const Rect& rect, bool rotated,
                                     const Rect& cap_insets) {
    if (batch == nullptr || batch->getTexture() == nullptr) return false;
    engine::Texture2D* texture = batch->getTexture();
    Rect whole = rect.size.width > 0 && rect.size.height > 0
                     ? rect
                     : Rect(Vec2::ZERO, texture->getContentSizeInPixels());
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture, whole, rotated);
    return sprite != nullptr && init(sprite, rect, rotated, cap_insets);
}

bool Scale9Sprite::initWithBatchNode(engine::SpriteBatchNode* batch, const Rect& rect,
                                     const Rect& cap_insets) {
    return initWithBatchNode(batch, rect, false, cap_insets);
}

// ---- Scale9Sprite: picture and slices -------------------------------------------------------

bool Scale9Sprite::updateWithSprite(engine::Sprite* sprite, const Rect& rect, bool rotated,
                                    const Rect& cap_insets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, Size::ZERO, cap_insets);
}

// Sole place where the picture is replaced. A null sprite or texture is rejected before anything
// changes, so the old picture remains. The content size is reset to the original size, so callers
// that want to keep theirs save it first and set it again afterwards, as setCapInsets does.
bool Scale9Sprite::updateWithSprite(engine::Sprite* sprite, const Rect& rect, bool rotated,
                                    const Vec2& offset, const Size& original_size,
                                    const Rect& cap_insets) {
    if (sprite == nullptr || sprite->getTexture() == nullptr) return false;
    // Holds a reference while the members are replaced; setCapInsets and setScale9Enabled pass in
    // the very pointer that _sprite owns.
    engine::RefPtr<engine::Sprite> keep(sprite);
    // Only the first picture hands its colour and opacity to the node. Later ones, including
    // rebuilds for new insets, must not undo what the owner has set since.
    if (!_sprite_frame_created) {
        setColor(sprite->getColor());
        setOpacity(sprite->getOpacity());
    }
    removeAllProtectedChildrenWithCleanup(true);
    // Clearing matters because createSlices skips cells without area; an old slice left in such a
    // place would still be positioned and returned by getSlice.
    for (auto& slice : _slices) slice.reset();
    _whole.reset();

    _sprite = sprite;
    engine::Texture2D* texture = sprite->getTexture();
    // Chosen from the texture at each update, so a blend function set earlier has to be set again
    // after a new picture or new insets.
    _blend = texture->hasPremultipliedAlpha() ? engine::BlendFunc::ALPHA_PREMULTIPLIED
                                              : engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _sprite_rect = rect.size.width > 0 && rect.size.height > 0
                       ? rect
                       : Rect(Vec2::ZERO, texture->getContentSizeInPixels());
    _sprite_rotated = rotated;
    _offset = offset;
    _original_size =
        original_size.width > 0 && original_size.height > 0 ? original_size : _sprite_rect.size;
    _cap_insets = cap_insets;

    createSlices();
    // New child nodes start without the grey effect and with their own blend function, so both are
    // pushed to them once they exist.
    applyState();
    setBlendFunc(_blend);
    setContentSize(_original_size);
    _sprite_frame_created = true;
    return true;
}

// Cuts the stored picture into child nodes, working in untrimmed picture coordinates with y down.
// It expects the old children to be gone and the source rectangle and original size already
// resolved. Places and scales are left to updatePositions through the dirty flag.
void Scale9Sprite::createSlices() {
    engine::Texture2D* texture = _sprite->getTexture();
    const float W = _original_size.width, H = _original_size.height;
    const float rw = _sprite_rect.size.width, rh = _sprite_rect.size.height;
    // The trimmed rectangle inside the untrimmed picture, from its top-left.
    const float tx0 = (W - rw) * 0.5f + _offset.x;
    // The offset points up while this distance runs down, hence the minus. With H = 100, rh = 80
    // and an offset of 5 up, the trimmed part begins 10 - 5 = 5 below the top.
    const float ty0 = (H - rh) * 0.5f - _offset.y;

    float L, T, C, M;
    if (_cap_insets.equals(Rect::ZERO)) {
        L = C = W / 3.0f;
        T = M = H / 3.0f;
    } else {
        // Each size is limited to what its cap leaves over, so the cuts never leave the picture or
        // cross; the right and bottom caps get the remainder. Example: W = 90 with a left inset of
        // 70 and a middle of 40 gives L = 70, C = 20 and no right column.
        L = engine::clampf(_cap_insets.origin.x, 0, W);
        C = engine::clampf(_cap_insets.size.width, 0, W - L);
        T = engine::clampf(_cap_insets.origin.y, 0, H);
        M = engine::clampf(_cap_insets.size.height, 0, H - T);
    }
    _insets_in_use = Rect(L, T, C, M);

    if (!_scale9_enabled) {
        // One sprite stands in for the grid and _slices stays empty, which the loops over the
        // slices accept.
        _whole = pieceSprite(texture, _sprite_rect, _sprite_rotated, _offset, _original_size);
        if (_whole) {
            _whole->setAnchorPoint(getAnchorPoint());
            addProtectedChild(_whole.get());
        }
        _positions_dirty = true;
        return;
    }

    const float xs[4] = {0, L, L + C, W};
    const float ys[4] = {0, T, T + M, H};  // from the top
    for (int s = 0; s < 9; ++s) {
        const int row = s / 3, col = s % 3;
        const float cx0 = xs[col], cx1 = xs[col + 1], cy0 = ys[row], cy1 = ys[row + 1];
        if (cx1 - cx0 <= 0 || cy1 - cy0 <= 0) continue;
        // Intersects the cell with the trimmed rectangle, as only that part has pixels in the
        // texture. Example: W = 90 in thirds, rw = 60 and no offset put the trimmed part at 15 to
        // 75, so the left column, 0 to 30, shows 15 to 30.
        const float ix0 = std::max(cx0, tx0), ix1 = std::min(cx1, tx0 + rw);
        const float iy0 = std::max(cy0, ty0), iy1 = std::min(cy1, ty0 + rh);
        if (ix1 - ix0 <= 0 || iy1 - iy0 <= 0) continue;  // a wholly transparent cell
        const Rect part = sub_texture_rect(_sprite_rect, _sprite_rotated, ix0 - tx0, iy0 - ty0,
                                           ix1 - ix0, iy1 - iy0);
        // Corners stay plain sprites in mirrored mode too: they never grow past their own size, so
        // there is no length to fill with copies.
        const bool corner = row != 1 && col != 1;
        engine::Node* slice = nullptr;
        if (_mirrored && !corner) {
            // The bare CENTER is the slice index 4, whereas Mirrored_sprite::CENTER is 1; the two
            // enums are not interchangeable.
            Mirrored_sprite::Position position = s == CENTER ? Mirrored_sprite::CENTER
                                                 : (s == TOP || s == BOTTOM)
                                                     ? Mirrored_sprite::HORIZONTAL
                                                     : Mirrored_sprite::VERTICAL;
            slice = Mirrored_sprite::create(position, texture, part, _sprite_rotated);
            // A mirrored piece covers only the visible part, so its gap from the cell's left and
            // bottom edges is kept for updatePositions. A left cell 0 to 30 with pixels from 15 to
            // 30 stores x = 15.
            _slice_trim[s] = Vec2(ix0 - cx0, cy1 - iy1);
        } else {
            // A plain slice carries the gap in its frame instead, as the distance between the two
            // centres: for cell 0 to 30 and part 15 to 30 that is (15 + 30 - 0 - 30) / 2 = 7.5.
            // Its trim entry is therefore zero.
            Vec2 centre((ix0 + ix1 - cx0 - cx1) * 0.5f, -(iy0 + iy1 - cy0 - cy1) * 0.5f);
            slice = pieceSprite(texture, part, _sprite_rotated, centre, Size(cx1 - cx0, cy1 - cy0));
            _slice_trim[s] = Vec2::ZERO;
        }
        if (slice == nullptr) continue;
        // Visibility is kept apart from the nodes, so a slice switched off stays off after a
        // rebuild.
        slice->setVisible(_slice_visible[s]);
        _slices[s] = slice;
        addProtectedChild(slice);
    }
    _positions_dirty = true;
}

// Scales and places the existing children for the current content size without cutting them again.
// The flag is cleared first, and the work is done in the node's own coordinates, y up.
void Scale9Sprite::updatePositions() {
    _positions_dirty = false;
    const Size& size = getContentSize();
    if (_whole) {
        const float sx = _original_size.width > 0 ? size.width / _original_size.width : 0;
        const float sy = _original_size.height > 0 ? size.height / _original_size.height : 0;
        _whole->setAnchorPoint(getAnchorPoint());
        // Child and node share one anchor, so placing the child at that fraction of the size makes
        // the scaled picture start at the node's origin whatever the anchor is.
        _whole->setPosition(getAnchorPoint().x * size.width, getAnchorPoint().y * size.height);
        _whole->setScale(sx, sy);
        return;
    }
    const float L = _insets_in_use.origin.x, C = _insets_in_use.size.width;
    const float R = std::max(_original_size.width - L - C, 0.0f);
    const float T = _insets_in_use.origin.y, M = _insets_in_use.size.height;
    const float B = std::max(_original_size.height - T - M, 0.0f);

    // Stretch factors of the caps and of the middle on one axis. Below the caps' own length the
    // middle vanishes and the caps shrink together.
    auto factors = [](float length, float cap1, float middle, float cap2, float& caps, float& mid) {
        // With caps of 30 and 30 and a middle of 30: length 100 leaves the caps at 1 and stretches
        // the middle by 40 / 30; length 30 halves the caps and drops the middle to 0. A picture
        // without a middle leaves a gap between its caps when it grows.
        if (length >= cap1 + cap2) {
            caps = 1.0f;
            mid = middle > 0 ? (length - cap1 - cap2) / middle : 0.0f;
        } else {
            caps = cap1 + cap2 > 0 ? std::max(length, 0.0f) / (cap1 + cap2) : 0.0f;
            mid = 0.0f;
        }
    };
    float fx_caps, fx_mid, fy_caps, fy_mid;
    factors(size.width, L, C, R, fx_caps, fx_mid);
    factors(size.height, B, M, T, fy_caps, fy_mid);
    const float col_x[3] = {0, L * fx_caps, L * fx_caps + C * fx_mid};
    // Listed top row first to match the slice order, though y runs up. For a 90 high picture in
    // thirds shown at 120, the middle factor is 2, so the rows start at 90, 30 and 0.
    const float row_y[3] = {B * fy_caps + M * fy_mid, B * fy_caps, 0};  // top, middle, bottom
    const float col_f[3] = {fx_caps, fx_mid, fx_caps};
    const float row_f[3] = {fy_caps, fy_mid, fy_caps};

    for (int s = 0; s < 9; ++s) {
        engine::Node* slice = _slices[s].get();
        if (slice == nullptr) continue;
        const int row = s / 3, col = s % 3;
        const float sx = col_f[col], sy = row_f[row];
        if (auto* mirrored = dynamic_cast<Mirrored_sprite*>(slice)) {
            // The stored gap is scaled by the same factor as the piece, so trimmed borders grow
            // and shrink with the cell.
            mirrored->setPosition(col_x[col] + _slice_trim[s].x * sx,
                                  row_y[row] + _slice_trim[s].y * sy);
            if (mirrored->getMirrorPosition() == Mirrored_sprite::CENTER) {
                mirrored->setScale(sx, sy);
            } else {
                mirrored->setScaleX(sx);
                mirrored->setScaleY(sy);
            }
        } else {
            slice->setPosition(col_x[col], row_y[row]);
            slice->setScaleX(sx);
            slice->setScaleY(sy);
        }
    }
}

// Pushes the stored state to the nodes that exist now. Slices are held as plain nodes, so the type
// decides the call: a Mirrored_sprite is no engine::Sprite and forwards the effect to its copies.
void Scale9Sprite::applyState() {
    const bool grey = _state == State::GRAY;
    auto apply = [grey](engine::Node* node) {
        if (auto* mirrored = dynamic_cast<Mirrored_sprite*>(node)) {
            mirrored->setGreyscale(grey);
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            sprite->setGreyscale(grey);
        }
    };
    for (auto& slice : _slices) {
        if (slice) apply(slice.get());
    }
    if (_whole) apply(_whole.get());
}

void Scale9Sprite::setBlendFunc(const engine::BlendFunc& blend) {
    _blend = blend;
    for (auto& slice : _slices) {
        // A dynamic_cast of a null pointer yields null, so empty slices fall through both branches
        // without a test of their own.
        if (auto* mirrored = dynamic_cast<Mirrored_sprite*>(slice.get())) {
            mirrored->setBlendFunc(blend);
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(slice.get())) {
            sprite->setBlendFunc(blend);
        }
    }
    if (_whole) _whole->setBlendFunc(blend);
}

// An unusable frame leaves the current picture as it is. Otherwise the node takes on the new
// frame's original size, and the former cap insets give way to the argument, by default thirds.
void Scale9Sprite::setSpriteFrame(engine::SpriteFrame* frame, const Rect& cap_insets) {
    if (frame == nullptr || frame->getTexture() == nullptr) return;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (sprite == nullptr) return;
    updateWithSprite(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(),
                     frame->getOriginalSize(), cap_insets);
    // The single insets described the former picture; without this reset the next setInset call
    // would mix them into the new one.
    _inset_left = _inset_top = _inset_right = _inset_bottom = 0.0f;
}

// ---- Scale9Sprite: settings ----------------------------------------------------------------

void Scale9Sprite::setCapInsets(const Rect& cap_insets) {
    if (!_sprite) {
        _cap_insets = cap_insets;
        return;
    }
    // updateWithSprite falls back to the original size, so a 30 x 30 picture shown at 200 x 50
    // would jump back to 30 x 30 without saving and restoring.
    Size keep = getContentSize();
    updateWithSprite(_sprite.get(), _sprite_rect, _sprite_rotated, _offset, _original_size,
                     cap_insets);
    setContentSize(keep);
}

namespace {
// Turns four edge distances into the left, top and middle-size form. Insets of 10 on a 100 x 50
// picture give (10, 10, 80, 30). Insets that overlap give a negative middle, which createSlices
// clamps to 0.
Rect insetsToCaps(float l, float t, float r, float b, const Size& original) {
    // Four zeros select thirds, not a picture without caps, because createSlices reads a zero
    // rectangle that way.
    if (l == 0 && t == 0 && r == 0 && b == 0) return Rect::ZERO;
    return Rect(l, t, original.width - l - r, original.height - t - b);
}
}  // namespace

// The four inset setters share a pattern: store one edge, then derive the caps from all four. With
// a picture loaded each call rebuilds the slices, so setting four edges cuts them four times.
void Scale9Sprite::setInsetLeft(float inset) {
    _inset_left = inset;
    setCapInsets(
        insetsToCaps(_inset_left, _inset_top, _inset_right, _inset_bottom, _original_size));
}

void Scale9Sprite::setInsetTop(float inset) {
    _inset_top = inset;
    setCapInsets(
        insetsToCaps(_inset_left, _inset_top, _inset_right, _inset_bottom, _original_size));
}

void Scale9Sprite::setInsetRight(float inset) {
    _inset_right = inset;
    setCapInsets(
        insetsToCaps(_inset_left, _inset_top, _inset_right, _inset_bottom, _original_size));
}

void Scale9Sprite::setInsetBottom(float inset) {
    _inset_bottom = inset;
    setCapInsets(
        insetsToCaps(_inset_left, _inset_top, _inset_right, _inset_bottom, _original_size));
}

// The preferred size records what was asked for here; a direct setContentSize doesn't update it.
void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    _preferred_size = size;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    // Returning early spares a rebuild, which would also reset the blend function.
    if (enabled == _scale9_enabled) return;
    _scale9_enabled = enabled;
    if (!_sprite) return;
    Size keep = getContentSize();
    updateWithSprite(_sprite.get(), _sprite_rect, _sprite_rotated, _offset, _original_size,
                     _cap_insets);
    setContentSize(keep);
}

void Scale9Sprite::setState(State state) {
    _state = state;
    applyState();
}

// The choice is recorded even when the slice has no node at present, and createSlices applies it
// when one appears.
void Scale9Sprite::setSliceVisible(Slice slice, bool visible) {
    _slice_visible[slice] = visible;
    if (_slices[slice]) _slices[slice]->setVisible(visible);
}

// ---- Scale9Sprite: flips, size, drawing ------------------------------------------------------

void Scale9Sprite::setFlippedX(bool flipped) {
    // The scale is read under the old flag and written under the new one. With scale 2, flipping
    // stores -2 in the engine while getScaleX still reports 2. Changing the flag before reading
    // would turn the value round twice and leave the engine's scale as it was.
    float scale = getScaleX();
    _flipped_x = flipped;
    setScaleX(scale);
}

void Scale9Sprite::setFlippedY(bool flipped) {
    float scale = getScaleY();
    _flipped_y = flipped;
    setScaleY(scale);
}

void Scale9Sprite::setScaleX(float scale_x) {
    engine::Node::setScaleX(_flipped_x ? -scale_x : scale_x);
}

void Scale9Sprite::setScaleY(float scale_y) {
    engine::Node::setScaleY(_flipped_y ? -scale_y : scale_y);
}

// Goes through this class's own setters so a flip survives uniform scaling; depth has no flip and
// is passed on as it is.
void Scale9Sprite::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Scale9Sprite::setScale(float scale_x, float scale_y) {
    setScaleX(scale_x);
    setScaleY(scale_y);
}

float Scale9Sprite::getScaleX() const {
    float scale = engine::Node::getScaleX();
    return _flipped_x ? -scale : scale;
}

float Scale9Sprite::getScaleY() const {
    float scale = engine::Node::getScaleY();
    return _flipped_y ? -scale : scale;
}

void Scale9Sprite::setContentSize(const Size& size) {
    engine::Node::setContentSize(size);
    // Only marking here means that several size changes between two drawings cost one placement.
    _positions_dirty = true;
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchor) {
    engine::Node::setAnchorPoint(anchor);
    // Slices are placed from the node's lower-left corner and don't depend on the anchor, so only
    // the whole picture has to follow it.
    if (!_scale9_enabled && _whole) {
        _whole->setAnchorPoint(anchor);
        _positions_dirty = true;
    }
}

void Scale9Sprite::sortAllProtectedChildren() {
    if (_positions_dirty) updatePositions();
}

// Placement has to precede the base visit, which would otherwise draw children at their old
// places. A hidden node returns before that, so its flag stays set until it is visible again.
void Scale9Sprite::visit(engine::Renderer* renderer,
                         const engine::AffineTransform& parent_transform, uint32_t parent_flags) {
    if (!isVisible()) return;
    sortAllProtectedChildren();
    engine::Node::visit(renderer, parent_transform, parent_flags);
}

}  // namespace kelo
