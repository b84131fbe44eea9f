// Reading and writing image files as straight-alpha RGBA bytes (4 per pixel, rows from the
// top). Used by textures, frame capture and image comparisons. No SDL in this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageRGBA {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

    bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes a PNG or JPEG file (path used as given). False with a reason in *error when the file
// is missing or cannot be decoded.
bool readImageFile(const std::string& path, ImageRGBA& out, std::string* error = nullptr);

// Writes `image` as a PNG. False with a reason in *error on failure.
bool writePNG(const std::string& path, const ImageRGBA& image, std::string* error = nullptr);

}  // namespace engine
