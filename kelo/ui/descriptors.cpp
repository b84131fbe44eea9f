#include "kelo/ui/descriptors.h"

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "kelo/core/base/logger.h"
#include "kelo/ui/scale9_sprite.h"

namespace kelo {

// ---- Texture -------------------------------------------------------------------------------

Texture::Texture(const std::string& path, bool mipmaps)
    : _path(path), _pixel_format(RGBA8888), _mipmaps(mipmaps) {}

Texture::Texture(const std::string& path, Pixel_format pixel_format)
    : _path(path), _pixel_format(pixel_format), _mipmaps(false) {}

std::string Texture::get_plist_path() const {
    size_t dot = _path.find_last_of('.');
    size_t slash = _path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return _path + ".plist";
    return _path.substr(0, dot + 1) + "plist";
}

void Texture::set_default_pixel_format() const {
    engine::Texture2D::setDefaultAlphaPixelFormat(
        _pixel_format == RGB565 ? engine::PixelFormat::RGB565 : engine::PixelFormat::RGBA8888);
}

namespace {

// Loads the image of `texture`; failures leave a breadcrumb from `signature`.
engine::Texture2D* loadImage(const Texture& texture, const std::string& signature) {
    texture.set_default_pixel_format();
    engine::Texture2D* loaded = engine::TextureCache::getInstance()->addImage(
        texture.get_path(),
        [&signature](const std::string& detail) { logger::addEvent(signature, detail); });
    if (loaded == nullptr) {
        logger::addEvent(signature, "no texture: " + texture.get_path());
        return nullptr;
    }
    if (texture.get_mipmaps() && !loaded->hasMipmaps()) loaded->generateMipmap();
    return loaded;
}

}  // namespace

engine::Texture2D* Texture::get_texture() const {
    return loadImage(*this, __PRETTY_FUNCTION__);
}

void Texture::load_plist() const {
    set_default_pixel_format();
    std::string error;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(get_plist_path(), &error);
    if (_mipmaps) loadImage(*this, __PRETTY_FUNCTION__);
}

void Texture::unload() const {
    engine::TextureCache::getInstance()->removeTextureForKey(_path);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(get_plist_path());
}

void Texture::set_anti_aliasing_enabled(bool enabled) const {
    engine::Texture2D* texture = get_texture();
    if (texture == nullptr) return;
    engine::TexParams params;
    const bool mipmapped = texture->hasMipmaps();
    if (enabled) {
        params.min_filter =
            mipmapped ? engine::TextureFilter::LINEAR_MIPMAP_LINEAR : engine::TextureFilter::LINEAR;
    } else {
        params.min_filter = mipmapped ? engine::TextureFilter::NEAREST_MIPMAP_LINEAR
                                      : engine::TextureFilter::NEAREST;
    }
    params.mag_filter = engine::TextureFilter::LINEAR;
    params.wrap_s = params.wrap_t = engine::TextureWrap::CLAMP_TO_EDGE;
    texture->setTexParameters(params);
}

// ---- Frame ---------------------------------------------------------------------------------

Frame::Frame(const Texture& texture, const std::string& name) : _texture(texture), _name(name) {}

engine::SpriteFrame* Frame::get_frame() const {
    auto* cache = engine::SpriteFrameCache::getInstance();
    if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(_name)) return frame;
    _texture.load_plist();
    return cache->getSpriteFrameByName(_name);
}

engine::Size Frame::get_original_size() const {
    engine::SpriteFrame* frame = get_frame();
    return frame != nullptr ? frame->getOriginalSize() : engine::Size::ZERO;
}

// ---- Sprite_9 ------------------------------------------------------------------------------

Sprite_9::Sprite_9(const Texture& texture, const std::string& frame_name, float inset,
                   bool mirrored, bool center_visible, float scale)
    : _texture(texture),
      _frame_name(frame_name),
      _inset(inset),
      _mirrored(mirrored),
      _center_visible(center_visible),
      _scale(scale) {}

Sprite_9::Sprite_9(const Texture& texture, float inset, bool mirrored, bool center_visible,
                   float scale)
    : Sprite_9(texture, "", inset, mirrored, center_visible, scale) {}

engine::Rect Sprite_9::cap_insets(const engine::Size& size, float inset) {
    return engine::Rect(size.width * inset, size.height * inset, size.width * (1 - 2 * inset),
                        size.height * (1 - 2 * inset));
}

Scale9Sprite* Sprite_9::get_sprite() const {
    Scale9Sprite* sprite = nullptr;
    if (!_frame_name.empty()) {
        engine::SpriteFrame* frame = Frame(_texture, _frame_name).get_frame();
        if (frame == nullptr) return nullptr;
        sprite = Scale9Sprite::createWithSpriteFrame(
            frame, cap_insets(frame->getOriginalSize(), _inset), _mirrored);
    } else {
        engine::Texture2D* texture = _texture.get_texture();
        if (texture == nullptr) return nullptr;
        sprite = Scale9Sprite::create(_texture.get_path(), engine::Rect::ZERO,
                                      cap_insets(texture->getContentSize(), _inset));
    }
    if (sprite == nullptr) return nullptr;
    sprite->set_default_size_scale(_scale);
    sprite->setCenterVisible(_center_visible);
    return sprite;
}

Sprite_9::operator Scale9Sprite*() const {
    return get_sprite();
}

engine::Size Sprite_9::get_original_size() const {
    if (!_frame_name.empty()) return Frame(_texture, _frame_name).get_original_size();
    engine::Texture2D* texture = _texture.get_texture();
    return texture != nullptr ? texture->getContentSize() : engine::Size::ZERO;
}

// ---- common_textures -----------------------------------------------------------------------

namespace common_textures {

engine::Texture2D* get_texture_2d(const std::string& file_name) {
    return engine::TextureCache::getInstance()->addImage(file_name);
}

void crop(engine::SpriteFrame* frame, int dx, int dy) {
    if (frame == nullptr) return;
    engine::Rect rect = frame->getRect();
    rect.origin.x += static_cast<float>(dx / 2);
    rect.origin.y += static_cast<float>(dy / 2);
    rect.size.width -= static_cast<float>(dx);
    rect.size.height -= static_cast<float>(dy);
    frame->setRect(rect);
    engine::Size original = frame->getOriginalSize();
    frame->setOriginalSize(engine::Size(original.width - static_cast<float>(dx),
                                        original.height - static_cast<float>(dy)));
}

void crop(const Frame& frame, int dx, int dy) {
    crop(frame.get_frame(), dx, dy);
}

}  // namespace common_textures

}  // namespace kelo
