// A list of small numbers packed as big-endian 16-bit values, then base64.
// Engine-free; safe on any thread.
#pragma once

#include <string>
#include <vector>

namespace kelo {

class Numbers_converter {
public:
    // Each number becomes two bytes, bits 8-15 then bits 0-7 (higher bits dropped), and the
    // bytes are returned as base64 text. {1, 256, 65535} packs to 00 01 01 00 FF FF.
    static std::string convert(const std::vector<int>& numbers);
    // The reverse: each pair of bytes gives one number in 0..65535; a final odd byte pairs with
    // 0. Text that is not base64 gives an empty list.
    static std::vector<int> convert(const std::string& text);
};

}  // namespace kelo
