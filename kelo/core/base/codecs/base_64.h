// Base64 (RFC 4648 standard alphabet, "=" fill, no line breaks) over byte strings.
// Engine-free; safe on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelo {

class base_64 {
public:
    // Base64 text of the bytes (a std::string used as a byte container).
    static std::string encode(const std::string& bytes);
    // The decoded bytes, or "" when the text is not canonical base64: a length that is not a
    // multiple of 4, a character outside the alphabet, misplaced "=" or non-zero fill bits.
    static std::string decode(const std::string& text);
};

// The same on raw buffers.
std::string encodeBase64(const unsigned char* bytes, size_t length);
// Fills `out` with the decoded bytes; returns false (and leaves `out` empty) on damaged text.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);

}  // namespace kelo
