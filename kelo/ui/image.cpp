#include "kelo/ui/image.h"

#include <cmath>
#include <new>

namespace kelo {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// ---- Image ---------------------------------------------------------------------------------

Image::Image() = default;

Image* Image::create(engine::Texture2D* texture) {
    return engine::create<Image>(texture);
}

Image* Image::create(engine::SpriteFrame* frame, const Vec2& offset) {
    return engine::create<Image>(frame, offset);
}

Image* Image::create(Scale9Sprite* sprite) {
    return engine::create<Image>(sprite);
}

bool Image::init(engine::Sprite* sprite) {
    if (sprite == nullptr || !Node::init()) return false;
    _sprite = sprite;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    setDefaultSize(sprite->getContentSize());
    sprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    return true;
}

bool Image::init(engine::Texture2D* texture) {
    if (texture == nullptr) return false;
    return init(engine::Sprite::createWithTexture(texture));
}

bool Image::init(engine::SpriteFrame* frame, const Vec2& offset) {
    if (frame == nullptr || frame->getTexture() == nullptr) return false;
    if (offset != Vec2::ZERO) {
        Rect rect = frame->getRect();
        const float width = rect.size.width;
        rect.origin.x += offset.x * width;
        rect.origin.y += offset.y * width;
        frame->setRect(rect);
    }
    return init(engine::Sprite::createWithSpriteFrame(frame));
}

bool Image::init(Scale9Sprite* sprite) {
    if (sprite == nullptr || !Node::init()) return false;
    _scale9 = sprite;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite);
    setDefaultSize(sprite->getContentSize() * sprite->get_default_size_scale());
    sprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    return true;
}

void Image::setColor(const engine::Color3B& color) {
    if (_sprite != nullptr) {
        // Every tile shows the same picture.
        for (engine::Node* child : getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) sprite->setColor(color);
        }
    } else if (_scale9 != nullptr) {
        _scale9->setColor(color);
    }
}

void Image::setTiled(bool tiled, int steps) {
    if (tiled && !_tiled && _sprite != nullptr) {
        _tile_size = _sprite->getContentSize();
        _tile_rect = _sprite->getTextureRect();
    }
    _tiled = tiled;
    _tile_steps = steps;
    _relayout = true;
    addNodeToUpdateQueue(this);
}

void Image::setRepeated(bool repeated) {
    _repeated = repeated;
    _relayout = true;
    addNodeToUpdateQueue(this);
}

void Image::updateNode() {
    engine::RefPtr<Image> keep(this);
    Node::updateNode();
    if (_relayout) onNodeChanged();
}

void Image::onNodeChanged() {
    _relayout = false;
    const Size& size = getContentSize();
    if (_scale9 != nullptr) {
        _scale9->setPosition(size.width * 0.5f, size.height * 0.5f);
        _scale9->setPreferredSize(size);
        return;
    }
    if (_sprite == nullptr) return;
    if (_tiled) {
        layoutTiles();
        return;
    }
    // Tiles left from an earlier tiling are put away.
    for (engine::Node* child : getChildren()) {
        if (child != _sprite && dynamic_cast<engine::Sprite*>(child) != nullptr)
            child->setVisible(false);
    }
    if (_tile_size.width > 0 && _tile_size.height > 0) {
        _sprite->setTextureRect(_tile_rect, _sprite->isTextureRectRotated(), _tile_size);
    }
    _sprite->setVisible(true);
    _sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (_repeated) _sprite->setTextureRect(Rect(0, 0, size.width, size.height));
    _sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Image::layoutTiles() {
    const Size& size = getContentSize();
    const float w = _tile_size.width, h = _tile_size.height;
    if (w <= 0 || h <= 0) return;
    const int columns = static_cast<int>(std::ceil(size.width / w));
    const int rows = static_cast<int>(std::ceil(size.height / h));
    const size_t count =
        static_cast<size_t>(std::max(columns, 0)) * static_cast<size_t>(std::max(rows, 0));
    const bool rotated = _sprite->isTextureRectRotated();

    while (getChildrenCount() < count) {
        engine::Sprite* tile =
            _sprite->getSpriteFrame() != nullptr
                ? engine::Sprite::createWithSpriteFrame(_sprite->getSpriteFrame())
                : engine::Sprite::createWithTexture(_sprite->getTexture(), _tile_rect, rotated);
        if (tile == nullptr) break;
        tile->setCascadeOpacityEnabled(true);
        tile->setColor(_sprite->getColor());
        addChild(tile);
    }

    std::vector<engine::Sprite*> tiles;
    for (engine::Node* child : getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) tiles.push_back(sprite);
    }
    for (engine::Sprite* tile : tiles) {
        tile->setVisible(false);
        tile->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        tile->setTextureRect(_tile_rect, rotated, _tile_size);
    }
    // A cut length, rounded down to a multiple of 1/steps of the tile when steps is set.
    auto cut = [this](float length, float tile) {
        if (_tile_steps != 0) {
            float step = tile / static_cast<float>(_tile_steps);
            if (step > 0) length = std::floor(length / step) * step;
        }
        return std::max(length, 0.0f);
    };
    for (size_t i = 0; i < count && i < tiles.size(); ++i) {
        const float x = static_cast<float>(i % static_cast<size_t>(columns)) * w;
        const float y = static_cast<float>(i / static_cast<size_t>(columns)) * h;
        float cut_w = _tile_rect.size.width, cut_h = _tile_rect.size.height;
        if (x + w > size.width) cut_w = cut(size.width - x, w);
        if (y + h > size.height) cut_h = cut(size.height - y, h);
        engine::Sprite* tile = tiles[i];
        if (cut_w != _tile_rect.size.width || cut_h != _tile_rect.size.height) {
            // The right column shows the tile's right part, the top row its lower part.
            Rect part = sub_texture_rect(_tile_rect, rotated, _tile_rect.size.width - cut_w,
                                         _tile_rect.size.height - cut_h, cut_w, cut_h);
            tile->setTextureRect(part, rotated, Size(cut_w, cut_h));
        }
        tile->setPosition(x, y);
        tile->setVisible(true);
    }
}

// ---- BackgroundImage -----------------------------------------------------------------------

BackgroundImage::BackgroundImage(const Texture& texture) : _texture(texture) {}

void BackgroundImage::setFrame(const Vec2& frame) {
    _frame_size = Size(frame.x * 1.05f, frame.y * 1.05f);
}

void BackgroundImage::setOverlayRect(const Rect&, float) {}

// ---- MosaicBackgroundImage -----------------------------------------------------------------

MosaicBackgroundImage::MosaicBackgroundImage(const Texture& texture) : BackgroundImage(texture) {}

MosaicBackgroundImage* MosaicBackgroundImage::create(const Texture& texture) {
    auto* image = new (std::nothrow) MosaicBackgroundImage(texture);
    if (image == nullptr) return nullptr;
    if (!image->init()) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

MosaicBackgroundImage* MosaicBackgroundImage::create(const Texture& texture,
                                                     const std::map<int, Frame>& frames) {
    auto* image = new (std::nothrow) MosaicBackgroundImage(texture);
    if (image == nullptr) return nullptr;
    if (!image->init(frames)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool MosaicBackgroundImage::init() {
    if (!Node::init()) return false;
    _grid = [](const Size& node, const Size& tile) {
        if (tile.width <= 0 || tile.height <= 0) return std::make_pair(0, 0);
        return std::make_pair(static_cast<int>(std::ceil(node.width / tile.width)) + 1,
                              static_cast<int>(std::ceil(node.height / tile.height)) + 1);
    };
    _offset_function = [](int, int, const Size& node, const Size& tile) {
        const int th = static_cast<int>(tile.height);
        if (th <= 0) return Vec2::ZERO;
        return Vec2(0, static_cast<float>(th - static_cast<int>(node.height) % th));
    };
    engine::Texture2D* texture = _texture.get_texture();
    if (texture == nullptr) return true;  // nothing to draw
    auto grid = _grid(getContentSize(), texture->getContentSize());
    addTextureTiles(static_cast<size_t>(grid.first) * static_cast<size_t>(grid.second));
    if (!_tiles.empty()) _tile_size = _tiles.front()->getContentSize();
    return true;
}

bool MosaicBackgroundImage::init(const std::map<int, Frame>& frames) {
    if (!Node::init()) return false;
    _grid = [](const Size&, const Size&) { return std::make_pair(5, 5); };
    _offset_function = [](int columns, int rows, const Size& node, const Size& tile) {
        return Vec2((columns * tile.width - node.width) * 0.5f,
                    (rows * tile.height - node.height) * 0.5f);
    };
    for (int number = 1; number <= 25; ++number) {
        auto it = frames.find(number);
        if (it == frames.end()) return false;
        engine::SpriteFrame* frame = it->second.get_frame();
        engine::Sprite* tile =
            frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
        if (tile == nullptr) return false;
        addChild(tile);
        _tiles.push_back(tile);
    }
    _tile_size = _tiles.front()->getContentSize();
    return true;
}

void MosaicBackgroundImage::addTextureTiles(size_t count) {
    if (_tiles.size() >= count) return;
    engine::Texture2D* texture = _texture.get_texture();
    if (texture == nullptr) return;
    while (_tiles.size() < count) {
        engine::Sprite* tile = engine::Sprite::createWithTexture(texture);
        if (tile == nullptr) return;
        addChild(tile);
        _tiles.push_back(tile);
    }
}

void MosaicBackgroundImage::onNodeChanged() {
    const Size& size = getContentSize();
    auto grid = _grid(size, _tile_size);
    _columns = grid.first;
    _rows = grid.second;
    const size_t count =
        static_cast<size_t>(std::max(_columns, 0)) * static_cast<size_t>(std::max(_rows, 0));
    if (_tiles.size() < count) addTextureTiles(count);  // the numbered mosaic always has its 25
    for (engine::Sprite* tile : _tiles) tile->setVisible(false);
    _offset = _offset_function(_columns, _rows, size, _tile_size);
    for (size_t i = 0; i < count && i < _tiles.size(); ++i) {
        engine::Sprite* tile = _tiles[i];
        const int c = static_cast<int>(i % static_cast<size_t>(_columns));
        const int r = static_cast<int>(i / static_cast<size_t>(_columns));
        const Size& own = tile->getContentSize();
        tile->setPosition((static_cast<float>(c) + 0.5f) * own.width - _offset.x,
                          (static_cast<float>(_rows - r - 1) + 0.5f) * own.height - _offset.y);
        tile->setVisible(true);
    }
    visibilityPass();
}

bool MosaicBackgroundImage::overlapsNode(const engine::Sprite* tile) const {
    const Size& size = getContentSize();
    const Size& own = tile->getContentSize();
    const Vec2& anchor = tile->getAnchorPoint();
    const float left = tile->getPositionX() - anchor.x * own.width;
    const float bottom = tile->getPositionY() - anchor.y * own.height;
    return left + own.width > 0 && left < size.width && bottom + own.height > 0 &&
           bottom < size.height;
}

void MosaicBackgroundImage::visibilityPass() {
    const size_t count =
        static_cast<size_t>(std::max(_columns, 0)) * static_cast<size_t>(std::max(_rows, 0));
    for (size_t i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setVisible(i < count && overlapsNode(_tiles[i]));
}

void MosaicBackgroundImage::setOverlayRect(const Rect& rect, float scale) {
    if (!_overlay_enabled) return;
    if (rect == _overlay_rect) return;
    _overlay_rect = rect;
    visibilityPass();
    if (rect == Rect::ZERO || _tile_size.width <= 0 || _tile_size.height <= 0 || _columns <= 0)
        return;

    const Size& size = getContentSize();
    const float a = scale * _frame_size.width;
    const float b = scale * _frame_size.height;
    const float x = rect.origin.x, y = rect.origin.y;
    const float width = rect.size.width * scale, height = rect.size.height * scale;
    const float tw = _tile_size.width, th = _tile_size.height;

    const int left = x < -a ? -1 : static_cast<int>((x + a + _offset.x) / tw);
    const int right =
        x + width > a + size.width ? _columns : static_cast<int>((x + width - a + _offset.x) / tw);
    // Rows counted from the top.
    const int top = y + height > b + size.height
                        ? -1
                        : _rows - static_cast<int>((y + height - b + _offset.y) / th) - 1;
    const int bottom = y < -b ? _rows : _rows - static_cast<int>((y + b + _offset.y) / th) - 1;

    const size_t count = static_cast<size_t>(_columns) * static_cast<size_t>(std::max(_rows, 0));
    for (size_t i = 0; i < count && i < _tiles.size(); ++i) {
        const int c = static_cast<int>(i % static_cast<size_t>(_columns));
        const int r = static_cast<int>(i / static_cast<size_t>(_columns));
        if (left < c && c < right && top < r && r < bottom) _tiles[i]->setVisible(false);
    }
}

}  // namespace kelo
