#include "kelo/core/base/codecs/numbers_converter.h"

#include "kelo/core/base/codecs/base_64.h"

namespace kelo {

std::string Numbers_converter::convert(const std::vector<int>& numbers) {
    std::string bytes;
    bytes.reserve(numbers.size() * 2);
    for (int n : numbers) {
        const auto u = static_cast<unsigned int>(n);
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(u & 0xFF));
    }
    return base_64::encode(bytes);
}

std::vector<int> Numbers_converter::convert(const std::string& text) {
    const std::string bytes = base_64::decode(text);
    std::vector<int> numbers;
    numbers.reserve((bytes.size() + 1) / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const int high = static_cast<unsigned char>(bytes[i]);
        const int low = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        numbers.push_back(high * 256 + low);
    }
    return numbers;
}

}  // namespace kelo
