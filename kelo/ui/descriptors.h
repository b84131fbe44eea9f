// Picture descriptors: kelo::Texture names an image file (usually an atlas) with the pixel
// format and mipmapping it loads with, kelo::Frame a sprite frame inside an atlas, kelo::Sprite_9
// a nine-slice sprite cut from a frame or a whole image. They hold names only; the engine objects
// are loaded on first use through the engine's texture store and sprite-frame cache and shared
// afterwards, so descriptor tables can be constants made before the engine starts.
// Depends on engine/ and kelo/core/base (breadcrumbs). Main thread only.
#pragma once

#include <string>

#include "engine/math/geometry.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"

namespace kelo {

class Scale9Sprite;

class Texture {
public:
    using Pixel_format = int;
    static constexpr Pixel_format RGBA8888 = 0;
    static constexpr Pixel_format RGB565 = 1;  // any other value loads as RGBA8888

    Texture(const std::string& path, bool mipmaps);
    Texture(const std::string& path, Pixel_format pixel_format);

    const std::string& get_path() const { return _path; }
    operator std::string() const { return _path; }  // NOLINT: implicit on purpose
    Pixel_format get_pixel_format() const { return _pixel_format; }
    bool get_mipmaps() const { return _mipmaps; }
    // The atlas description: the path with the part after the last "." replaced by "plist".
    std::string get_plist_path() const;

    // The engine's pixel format for the images loaded next: RGB565 for format 1, else RGBA8888.
    void set_default_pixel_format() const;
    // The loaded texture (mipmaps made once when asked for), or null with a breadcrumb
    // "no texture: " + path.
    engine::Texture2D* get_texture() const;
    operator engine::Texture2D*() const { return get_texture(); }  // NOLINT: implicit on purpose
    // Registers the atlas's sprite frames (and loads the image when mipmaps are asked for).
    void load_plist() const;
    // Drops the texture from the texture store and the atlas's frames from the frame cache.
    void unload() const;
    // Linear (mipmapped when there are mipmaps) or nearest minification, linear magnification,
    // clamped edges. Nothing when the texture cannot be loaded.
    void set_anti_aliasing_enabled(bool enabled) const;

private:
    std::string _path;
    Pixel_format _pixel_format = RGBA8888;
    bool _mipmaps = false;
};

class Frame {
public:
    Frame(const Texture& texture, const std::string& name);

    const Texture& get_texture() const { return _texture; }
    const std::string& get_name() const { return _name; }
    // The shared frame from the frame cache; on a miss the atlas is loaded and the name looked up
    // again. Null when it is still missing.
    engine::SpriteFrame* get_frame() const;
    operator engine::SpriteFrame*() const { return get_frame(); }  // NOLINT: implicit on purpose
    // The untrimmed size; zero when the frame is missing.
    engine::Size get_original_size() const;

private:
    Texture _texture;
    std::string _name;
};

class Sprite_9 {
public:
    // `inset`: the fraction of the width and of the height each border takes.
    Sprite_9(const Texture& texture, const std::string& frame_name, float inset, bool mirrored,
             bool center_visible, float scale);
    // The whole image is sliced.
    Sprite_9(const Texture& texture, float inset, bool mirrored, bool center_visible, float scale);

    const Texture& get_texture() const { return _texture; }
    const std::string& get_frame_name() const { return _frame_name; }
    float get_inset() const { return _inset; }
    bool is_mirrored() const { return _mirrored; }
    bool is_center_visible() const { return _center_visible; }
    float get_scale() const { return _scale; }

    // A new autoreleased nine-slice sprite, or null when its picture is missing.
    Scale9Sprite* get_sprite() const;
    operator Scale9Sprite*() const;  // NOLINT: implicit on purpose
    // The untrimmed size of the sprite get_sprite() builds; zero when the picture is missing.
    engine::Size get_original_size() const;

    // The cap insets for a picture of w x h: (w * inset, h * inset) sized
    // (w * (1 - 2 inset), h * (1 - 2 inset)).
    static engine::Rect cap_insets(const engine::Size& size, float inset);

private:
    Texture _texture;
    std::string _frame_name;
    float _inset = 0.0f;
    bool _mirrored = false;
    bool _center_visible = true;
    float _scale = 1.0f;
};

namespace common_textures {

// The texture of an image file through the texture store; null on failure.
engine::Texture2D* get_texture_2d(const std::string& file_name);

// Changes the shared frame itself: its rectangle moves by (dx / 2, dy / 2) (integer division) and
// shrinks by (dx, dy), and so does its untrimmed size. Every later use of the frame sees the
// cropped one. Nothing for a missing frame.
void crop(engine::SpriteFrame* frame, int dx, int dy);
void crop(const Frame& frame, int dx, int dy);

}  // namespace common_textures

}  // namespace kelo
