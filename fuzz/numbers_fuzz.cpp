// Unpacking 16-bit numbers from arbitrary text: never crashes, every number is in 0..65535,
// and whole pairs pack back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/codecs/numbers_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto numbers = kelo::Numbers_converter::convert(text);
    for (int n : numbers) {
        if (n < 0 || n > 65535) abort();
    }
    const std::string bytes = kelo::base_64::decode(text);
    if (numbers.size() != (bytes.size() + 1) / 2) abort();
    if (!bytes.empty() && bytes.size() % 2 == 0 &&
        kelo::Numbers_converter::convert(numbers) != text)
        abort();
    return 0;
}
