#include "kelo/core/base/codecs/base_64.h"

#include <array>
#include <cstdint>

namespace kelo {

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int8_t INVALID = -1;
constexpr int8_t FILL = -2;

std::array<int8_t, 256> make_table() {
    std::array<int8_t, 256> table{};
    table.fill(INVALID);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    table[static_cast<unsigned char>('=')] = FILL;
    return table;
}

const std::array<int8_t, 256>& table() {
    static const std::array<int8_t, 256> t = make_table();
    return t;
}

// Appends the decoded bytes of `text` to `out`; false on anything but canonical base64.
template <class Out>
bool decode_into(const std::string& text, Out& out) {
    const size_t n = text.size();
    if (n % 4 != 0) return false;
    const auto& t = table();
    out.reserve(n / 4 * 3);
    for (size_t i = 0; i < n; i += 4) {
        int8_t v[4];
        for (int k = 0; k < 4; ++k) v[k] = t[static_cast<unsigned char>(text[i + k])];
        const bool last = i + 4 == n;
        if (v[0] < 0 || v[1] < 0) return false;
        int fill = 0;
        if (v[2] == FILL) {
            if (!last || v[3] != FILL) return false;
            fill = 2;
        } else if (v[3] == FILL) {
            if (!last || v[2] < 0) return false;
            fill = 1;
        }
        if (v[2] == INVALID || v[3] == INVALID) return false;
        const uint32_t a = static_cast<uint32_t>(v[0]);
        const uint32_t b = static_cast<uint32_t>(v[1]);
        const uint32_t c = fill == 2 ? 0 : static_cast<uint32_t>(v[2]);
        const uint32_t d = fill >= 1 ? 0 : static_cast<uint32_t>(v[3]);
        // Bits below the last whole byte must be zero, so every byte string has one text.
        if (fill == 2 && (b & 0x0F) != 0) return false;
        if (fill == 1 && (c & 0x03) != 0) return false;
        const uint32_t word = (a << 18) | (b << 12) | (c << 6) | d;
        out.push_back(static_cast<typename Out::value_type>((word >> 16) & 0xFF));
        if (fill < 2) out.push_back(static_cast<typename Out::value_type>((word >> 8) & 0xFF));
        if (fill < 1) out.push_back(static_cast<typename Out::value_type>(word & 0xFF));
    }
    return true;
}

}  // namespace

std::string encodeBase64(const unsigned char* bytes, size_t length) {
    std::string text;
    if (bytes == nullptr || length == 0) return text;
    text.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t word =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text.push_back(ALPHABET[(word >> 18) & 0x3F]);
        text.push_back(ALPHABET[(word >> 12) & 0x3F]);
        text.push_back(ALPHABET[(word >> 6) & 0x3F]);
        text.push_back(ALPHABET[word & 0x3F]);
    }
    const size_t rest = length - i;
    if (rest > 0) {
        uint32_t word = uint32_t{bytes[i]} << 16;
        if (rest == 2) word |= uint32_t{bytes[i + 1]} << 8;
        text.push_back(ALPHABET[(word >> 18) & 0x3F]);
        text.push_back(ALPHABET[(word >> 12) & 0x3F]);
        text.push_back(rest == 2 ? ALPHABET[(word >> 6) & 0x3F] : '=');
        text.push_back('=');
    }
    return text;
}

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    if (!decode_into(text, out)) {
        out.clear();
        return false;
    }
    return true;
}

std::string base_64::encode(const std::string& bytes) {
    return encodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string base_64::decode(const std::string& text) {
    std::string bytes;
    if (!decode_into(text, bytes)) return std::string();
    return bytes;
}

}  // namespace kelo
