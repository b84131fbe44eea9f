// zlib compression (RFC 1950 format, level 9) of byte strings, alone or followed by base64.
// Engine-free; safe on any thread. Failures give "", which callers read as "no data".
#pragma once

#include <cstddef>
#include <string>

namespace kelo {

class zip {
public:
    // No cap on the inflated size.
    static constexpr size_t NO_LIMIT = 0;
    // Cap for bodies that came over the network: a stream that inflates to more is damaged.
    static constexpr size_t NETWORK_LIMIT = size_t{16} * 1024 * 1024;

    // "" for an empty input; otherwise the zlib stream made by one deflate pass with the finish
    // flag; "" when the compressor cannot start or the stream does not end properly.
    static std::string compress_string(const std::string& bytes);
    // "" for an empty input; otherwise the inflated data. A damaged or cut-short stream, or one
    // that inflates past `limit` bytes (when limit is not NO_LIMIT), gives "" (never partial
    // data). Bytes after the end of the stream are ignored. `over_limit`, when given, tells
    // whether the stream went past the limit.
    static std::string decompress_string(const std::string& bytes, size_t limit = NO_LIMIT,
                                         bool* over_limit = nullptr);

    // base_64::encode(compress_string(bytes)).
    static std::string compressBase64(const std::string& bytes);
    // decompress_string of the base64-decoded text.
    static std::string decompressBase64(const std::string& text, size_t limit = NO_LIMIT,
                                        bool* over_limit = nullptr);
};

}  // namespace kelo

using kelo::zip;
