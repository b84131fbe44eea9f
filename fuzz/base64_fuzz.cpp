// Base64 decoding of arbitrary text: never crashes, and whatever it accepts is canonical.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kelo/core/base/codecs/base_64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string bytes = kelo::base_64::decode(text);
    std::vector<unsigned char> raw;
    const bool ok = kelo::decodeBase64(text, raw);
    if (ok != (!bytes.empty() || text.empty())) abort();
    if (std::string(raw.begin(), raw.end()) != bytes) abort();
    if (ok && kelo::base_64::encode(bytes) != text) abort();
    // Any bytes encode to text that decodes back to them.
    if (kelo::base_64::decode(kelo::base_64::encode(text)) != text) abort();
    return 0;
}
