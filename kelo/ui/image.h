// Pictures as layout nodes. kelo::Image shows one engine sprite (a whole texture or a sprite
// frame) centred, repeated over its size or tiled from a paper-like texture, or a nine-slice
// sprite stretched to its size. kelo::BackgroundImage and kelo::MosaicBackgroundImage make the
// full-screen background: a mosaic of tiles of one texture or of 25 numbered frames that hides
// the tiles lying wholly under an opaque overlay. Depends on engine/ and kelo/ui. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "kelo/ui/descriptors.h"
#include "kelo/ui/node.h"
#include "kelo/ui/scale9_sprite.h"

namespace kelo {

class Image : public Node {
public:
    // Null when the picture is missing; autoreleased otherwise.
    static Image* create(engine::Texture2D* texture);
    // A non-zero offset moves the shared frame's rectangle by offset x frame width on both axes.
    static Image* create(engine::SpriteFrame* frame,
                         const engine::Vec2& offset = engine::Vec2::ZERO);
    static Image* create(Scale9Sprite* sprite);

    using Node::init;
    // Tints the sprite, or else the nine-slice sprite.
    void setColor(const engine::Color3B& color) override;
    virtual bool init(engine::Texture2D* texture);
    // Writes the moved rectangle back into the frame: every later user of it sees the move.
    virtual bool init(engine::SpriteFrame* frame, const engine::Vec2& offset);
    virtual bool init(engine::Sprite* sprite);
    virtual bool init(Scale9Sprite* sprite);

    // Tiles the node with the sprite's picture; the right column and the top row show the right
    // and lower parts of a cut tile, cut at multiples of 1/steps of the tile when steps is not 0.
    void setTiled(bool tiled, int steps = 0);
    bool isTiled() const { return _tiled; }
    const engine::Size& getTileSize() const { return _tile_size; }
    // The sprite's rectangle becomes the node's size (for a texture that repeats).
    void setRepeated(bool repeated);
    bool isRepeated() const { return _repeated; }

    engine::Sprite* getSprite() const { return _sprite; }
    Scale9Sprite* get_scale_9() const { return _scale9; }

    void updateNode() override;
    void onNodeChanged() override;

    Image();

private:
    void layoutTiles();

    engine::Sprite* _sprite = nullptr;  // child
    Scale9Sprite* _scale9 = nullptr;    // child
    bool _tiled = false;
    engine::Size _tile_size;
    engine::Rect _tile_rect;
    int _tile_steps = 0;
    bool _repeated = false;
    bool _relayout = false;  // a tiling or repeat change waits for the next layout pass
};

class BackgroundImage : public Node {
public:
    explicit BackgroundImage(const Texture& texture);

    // On while power economy is used.
    void setOverlayEnabled(bool enabled) { _overlay_enabled = enabled; }
    bool isOverlayEnabled() const { return _overlay_enabled; }
    // The overlay's frame margin; stored 5 % larger.
    void setFrame(const engine::Vec2& frame);
    const engine::Size& getFrameSize() const { return _frame_size; }
    virtual const Texture& getTexture() const { return _texture; }
    // Hides the tiles wholly under `rect` (world of this node) scaled by `scale`. Nothing here.
    virtual void setOverlayRect(const engine::Rect& rect, float scale);

protected:
    bool _overlay_enabled = true;
    Texture _texture;
    engine::Size _frame_size;
};

class MosaicBackgroundImage : public BackgroundImage {
public:
    using GridFunction =
        std::function<std::pair<int, int>(const engine::Size& node, const engine::Size& tile)>;
    using OffsetFunction = std::function<engine::Vec2(
        int columns, int rows, const engine::Size& node, const engine::Size& tile)>;

    // A mosaic of one texture: ceil(W / w) + 1 columns, ceil(H / h) + 1 rows, shifted down so
    // the top row ends at the top edge. Null when allocation fails.
    static MosaicBackgroundImage* create(const Texture& texture);
    // 5 x 5 tiles from frames numbered 1 to 25, centred. Null when one of them is missing.
    static MosaicBackgroundImage* create(const Texture& texture,
                                         const std::map<int, Frame>& frames);

    bool init() override;
    virtual bool init(const std::map<int, Frame>& frames);

    void onNodeChanged() override;
    void setOverlayRect(const engine::Rect& rect, float scale) override;

    int getColumns() const { return _columns; }
    int getRows() const { return _rows; }
    const engine::Vec2& getOffset() const { return _offset; }
    const engine::Size& getTileSize() const { return _tile_size; }
    const std::vector<engine::Sprite*>& getTiles() const { return _tiles; }
    const engine::Rect& getOverlayRect() const { return _overlay_rect; }

    explicit MosaicBackgroundImage(const Texture& texture);

private:
    void addTextureTiles(size_t count);
    // Hides the tiles that do not overlap the node.
    void visibilityPass();
    bool overlapsNode(const engine::Sprite* tile) const;

    engine::Rect _overlay_rect{-1, -1, -1, -1};
    std::vector<engine::Sprite*> _tiles;  // children, row 0 at the top
    engine::Size _tile_size;
    engine::Vec2 _offset;
    int _columns = 0;
    int _rows = 0;
    GridFunction _grid;
    OffsetFunction _offset_function;
};

}  // namespace kelo
