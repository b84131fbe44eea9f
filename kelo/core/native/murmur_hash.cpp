/*
 * Hashes a byte range by combining seed and length, folding in whole four-byte words, then the one
 * to three bytes left over, and finally mixing the bits once more.
 */
#include "kelo/core/native/murmur_hash.h"

namespace native {

uint32_t murmur_hash2_32(const void* data, size_t length, uint32_t seed) {
    constexpr uint32_t m = 0x5bd1e995;
    constexpr int r = 24;
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    while (length >= 4) {
        // Each byte is widened to unsigned before shifting; assembling the word this way also
        // works at unaligned addresses.
        uint32_t k = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                     uint32_t(bytes[3]) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        bytes += 4;
        length -= 4;
    }
    // The cases fall through on purpose: 7 bytes take one loop round, then enter at case 3 and
    // fold in bytes 2, 1 and 0 before the single multiplication.
    switch (length) {
        case 3:
            h ^= uint32_t(bytes[2]) << 16;
            [[fallthrough]];
        case 2:
            h ^= uint32_t(bytes[1]) << 8;
            [[fallthrough]];
        case 1:
            h ^= uint32_t(bytes[0]);
            h *= m;
            break;
        default:
            break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

}  // namespace native
