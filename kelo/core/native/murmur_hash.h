// MurmurHash2, 32-bit (Austin Appleby's algorithm), written out so the value is the same on
// every platform. Bytes are read four at a time, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace native {

uint32_t murmur_hash2_32(const void* data, size_t length, uint32_t seed);
inline uint32_t murmur_hash2_32(const std::string& text, uint32_t seed) {
    return murmur_hash2_32(text.data(), text.size(), seed);
}

}  // namespace native
