// A texture: decoded straight-alpha RGBA pixels kept in memory, with the sampling settings the
// callers choose. The renderer makes its own copy for drawing on first use, so textures can be
// made and inspected without a window. Depends on engine/base and engine/math; no SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/render/image_io.h"

namespace engine {

// Pixel formats a texture can be asked to load with. Every format is stored as RGBA bytes;
// formats without alpha (RGB565, RGB888) load opaque.
enum class PixelFormat { AUTO, RGBA8888, RGB888, RGB565, RGBA4444, A8 };

enum class TextureFilter {
    NEAREST,
    LINEAR,
    NEAREST_MIPMAP_NEAREST,
    LINEAR_MIPMAP_NEAREST,
    NEAREST_MIPMAP_LINEAR,
    LINEAR_MIPMAP_LINEAR,
};

enum class TextureWrap { CLAMP_TO_EDGE, REPEAT, MIRRORED_REPEAT };

struct TexParams {
    TextureFilter min_filter = TextureFilter::LINEAR;
    TextureFilter mag_filter = TextureFilter::LINEAR;
    TextureWrap wrap_s = TextureWrap::CLAMP_TO_EDGE;
    TextureWrap wrap_t = TextureWrap::CLAMP_TO_EDGE;

    bool operator==(const TexParams& o) const {
        return min_filter == o.min_filter && mag_filter == o.mag_filter && wrap_s == o.wrap_s &&
               wrap_t == o.wrap_t;
    }
    bool operator!=(const TexParams& o) const { return !(*this == o); }
};

class Texture2D;

// The drawing side of textures. A renderer that made a copy of a texture is told when the
// texture goes away, and drops its copies itself when it goes away first.
class TextureBackend {
public:
    virtual ~TextureBackend() = default;
    virtual void releaseNative(Texture2D* texture, void* handle) = 0;
};

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Decodes an image file (path used as given). False with the reason in *error.
    // The pixel format used is the default one (see setDefaultAlphaPixelFormat).
    bool initWithImageFile(const std::string& path, std::string* error = nullptr);
    // Takes decoded pixels as they stand.
    bool initWithImage(ImageRGBA image, PixelFormat format = PixelFormat::RGBA8888);
    // Copies `width` x `height` RGBA8888 pixels (4 bytes each, rows from the top). False when
    // the sizes are not positive or `length` is shorter than width * height * 4.
    // `content_size` is the size in points; zero means the pixel size.
    bool initWithRGBA8888(const uint8_t* data, size_t length, int width, int height,
                          const Size& content_size = Size::ZERO);

    int getPixelsWide() const { return _image.width; }
    int getPixelsHigh() const { return _image.height; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(_image.width), static_cast<float>(_image.height)};
    }
    // Size in points (the content scale is 1, so usually the pixel size).
    const Size& getContentSize() const { return _content_size; }
    PixelFormat getPixelFormat() const { return _pixel_format; }
    // Straight alpha everywhere: always false.
    bool hasPremultipliedAlpha() const { return false; }
    // The file this texture was read from, or "".
    const std::string& getPath() const { return _path; }
    const ImageRGBA& getImage() const { return _image; }

    // Mipmaps are recorded only (the renderer has no mipmap levels).
    void generateMipmap() { _has_mipmaps = true; }
    bool hasMipmaps() const { return _has_mipmaps; }

    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }
    // Linear minification and magnification (mipmapped minification when there are mipmaps).
    void setAntiAliasTexParameters();
    // Nearest minification and magnification.
    void setAliasTexParameters();
    // How the renderer samples: false when the minification filter is a nearest one.
    bool isSmoothSampling() const;
    bool isRepeated() const {
        return _params.wrap_s != TextureWrap::CLAMP_TO_EDGE ||
               _params.wrap_t != TextureWrap::CLAMP_TO_EDGE;
    }

    // A greyscale copy (luminance, same alpha), made on first use and kept with this texture.
    Texture2D* getGreyscaleTexture();
    bool isGreyscaleCopy() const { return _greyscale_copy; }

    // Pixel format applied to the next image loads.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    // ---- For renderers ---------------------------------------------------------------------
    // The copy `backend` made of this texture, or null.
    void* getNativeHandle(const TextureBackend* backend) const {
        return backend == _backend ? _native : nullptr;
    }
    // Records the copy; the previous one (of any backend) is released first.
    void setNativeHandle(TextureBackend* backend, void* handle);
    // Forgets the copy without releasing it (its backend is going away).
    void dropNativeHandle() {
        _backend = nullptr;
        _native = nullptr;
    }

private:
    void applyFormat(PixelFormat format);

    ImageRGBA _image;
    Size _content_size;
    PixelFormat _pixel_format = PixelFormat::RGBA8888;
    std::string _path;
    bool _has_mipmaps = false;
    bool _greyscale_copy = false;
    TexParams _params;
    RefPtr<Texture2D> _greyscale;
    TextureBackend* _backend = nullptr;
    void* _native = nullptr;
};

}  // namespace engine
