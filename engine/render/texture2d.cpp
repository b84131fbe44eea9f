/*
 * Keeps a texture's pixels in memory and manages two things derived from them: a lazily made
 * greyscale copy and the handle a renderer attaches. File and raw-byte loading both go through
 * initWithImage, which checks the buffer, stores it and applies the pixel format. Replacing pixels
 * or changing the sampling settings asks the Director for a redraw.
 */
#include "engine/render/texture2d.h"

#include <atomic>
#include <cstring>

#include "engine/base/director.h"

namespace engine {

namespace {
// Atomic, so the default can be set on one thread while another loads an image.
std::atomic<PixelFormat> g_default_format{PixelFormat::RGBA8888};

bool hasAlpha(PixelFormat format) {
    return format != PixelFormat::RGB565 && format != PixelFormat::RGB888;
}

bool isNearest(TextureFilter f) {
    return f == TextureFilter::NEAREST || f == TextureFilter::NEAREST_MIPMAP_NEAREST ||
           f == TextureFilter::NEAREST_MIPMAP_LINEAR;
}
}  // namespace

Texture2D::~Texture2D() {
    // The backend is a raw pointer, so a backend that goes away first must have called
    // dropNativeHandle.
    if (_backend != nullptr && _native != nullptr) _backend->releaseNative(this, _native);
}

void Texture2D::applyFormat(PixelFormat format) {
    if (format == PixelFormat::AUTO) format = PixelFormat::RGBA8888;
    _pixel_format = format;
    if (!hasAlpha(format)) {
        // Every fourth byte from index 3 is an alpha value. Other formats are only recorded and
        // leave the pixels as they are.
        for (size_t i = 3; i < _image.pixels.size(); i += 4) _image.pixels[i] = 255;
    }
}

bool Texture2D::initWithImageFile(const std::string& path, std::string* error) {
    ImageRGBA image;
    if (!readImageFile(path, image, error)) return false;
    if (!initWithImage(std::move(image), getDefaultAlphaPixelFormat())) return false;
    _path = path;
    return true;
}

bool Texture2D::initWithImage(ImageRGBA image, PixelFormat format) {
    if (image.empty() ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        // Returning before any member is touched leaves the earlier pixels in place.
        return false;
    }
    // A texture given new pixels may be on screen already (a fresh one is shown through the
    // sprite that takes it).
    if (!_image.empty()) Director::requestRedraw();
    _image = std::move(image);
    // Read from the new image, so it must follow the move.
    _content_size = getContentSizeInPixels();
    applyFormat(format);
    return true;
}

bool Texture2D::initWithRGBA8888(const uint8_t* data, size_t length, int width, int height,
                                 const Size& content_size) {
    if (data == nullptr || width <= 0 || height <= 0) return false;
    size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (length < needed) return false;
    ImageRGBA image;
    image.width = width;
    image.height = height;
    // Bytes past the needed count are ignored: a 2 x 2 image takes 16 even if more are given.
    image.pixels.assign(data, data + needed);
    if (!initWithImage(std::move(image), PixelFormat::RGBA8888)) return false;
    // Set after initWithImage, which resets it to the pixel size. Both sides must be positive to
    // count.
    if (content_size.width > 0 && content_size.height > 0) _content_size = content_size;
    return true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    if (params != _params) Director::requestRedraw();
    _params = params;
    // Keeps an existing greyscale copy sampling like its source; one made later copies the
    // settings when it is built.
    if (_greyscale) _greyscale->setTexParameters(params);
}

void Texture2D::setAntiAliasTexParameters() {
    // Starting from the current settings preserves the wrap modes.
    TexParams p = _params;
    p.min_filter = _has_mipmaps ? TextureFilter::LINEAR_MIPMAP_LINEAR : TextureFilter::LINEAR;
    p.mag_filter = TextureFilter::LINEAR;
    setTexParameters(p);
}

void Texture2D::setAliasTexParameters() {
    TexParams p = _params;
    p.min_filter = _has_mipmaps ? TextureFilter::NEAREST_MIPMAP_NEAREST : TextureFilter::NEAREST;
    p.mag_filter = TextureFilter::NEAREST;
    setTexParameters(p);
}

bool Texture2D::isSmoothSampling() const {
    return !isNearest(_params.min_filter);
}

Texture2D* Texture2D::getGreyscaleTexture() {
    // A copy is already grey, so it answers with itself instead of building another.
    if (_greyscale_copy) return this;
    if (!_greyscale) {
        ImageRGBA grey = _image;
        for (size_t i = 0; i + 3 < grey.pixels.size(); i += 4) {
            // Rec. 601 luma in fixed point.
            unsigned r = grey.pixels[i], g = grey.pixels[i + 1], b = grey.pixels[i + 2];
            // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 +
            // 500) / 1000 = 76, and white stays 255.
            auto y = static_cast<uint8_t>((r * 299u + g * 587u + b * 114u + 500u) / 1000u);
            grey.pixels[i] = grey.pixels[i + 1] = grey.pixels[i + 2] = y;
        }
        auto* copy = new Texture2D();
        copy->_image = std::move(grey);
        copy->_content_size = _content_size;
        copy->_pixel_format = _pixel_format;
        copy->_path = _path;
        copy->_has_mipmaps = _has_mipmaps;
        copy->_params = _params;
        copy->_greyscale_copy = true;
        _greyscale = copy;
        // Must follow the assignment above; releasing first would drop the only reference and
        // destroy the copy.
        copy->release();  // the RefPtr holds it
    }
    return _greyscale.get();
}

void Texture2D::setNativeHandle(TextureBackend* backend, void* handle) {
    if (_backend != nullptr && _native != nullptr) _backend->releaseNative(this, _native);
    _backend = backend;
    _native = handle;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    // AUTO is resolved here, so the getter never returns it.
    g_default_format = format == PixelFormat::AUTO ? PixelFormat::RGBA8888 : format;
}

PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return g_default_format;
}

}  // namespace engine
