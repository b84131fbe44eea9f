/*
 * Moves pictures between files on disk and tightly packed RGBA byte buffers, using SDL and
 * SDL_image. Reading decodes into a surface, converts that to one fixed byte layout and copies the
 * rows out; writing wraps the caller's bytes in a surface and encodes it. Both directions set up
 * the image library on first use and report failure as false plus an optional message.
 */
#include "engine/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>
#include <cstring>

namespace engine {

namespace {

void initImageLibrary() {
    static bool done = false;
    if (!done) {
        done = true;
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

bool readImageFile(const std::string& path, ImageRGBA& out, std::string* error) {
    // Clearing first means a failed read leaves an empty image, not the caller's old pixels.
    out = ImageRGBA();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, "file not found: " + path);
        return false;
    }
    initImageLibrary();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        setError(error, "cannot decode " + path + ": " + IMG_GetError());
        return false;
    }
    // RGBA32 names a byte order, so memory holds R, G, B, A on little-endian and big-endian
    // machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        setError(error, "cannot convert " + path + ": " + SDL_GetError());
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        setError(error, "empty image: " + path);
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad rows, making pitch larger than width * 4; copying row by row drops the
        // padding.
        std::memcpy(out.pixels.data() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool writePNG(const std::string& path, const ImageRGBA& image, std::string* error) {
    if (image.empty() ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "no pixels to write");
        return false;
    }
    initImageLibrary();
    // The surface borrows the vector's memory, so the image must outlive it, and SDL_FreeSurface
    // leaves those pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        setError(error, std::string("SDL_CreateRGBSurfaceWithFormatFrom: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        setError(error, "IMG_SavePNG " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
