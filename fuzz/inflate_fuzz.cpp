// Inflating arbitrary bytes: never crashes, respects the size cap, and what it accepts
// survives a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kelo/core/base/codecs/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string out = zip::decompress_string(bytes, zip::NETWORK_LIMIT);
    if (out.size() > zip::NETWORK_LIMIT) abort();
    const std::string capped = zip::decompress_string(bytes, 1024);
    if (!capped.empty() && capped != out) abort();
    if (!out.empty() && zip::decompress_string(zip::compress_string(out)) != out) abort();
    zip::decompressBase64(bytes, zip::NETWORK_LIMIT);
    return 0;
}
