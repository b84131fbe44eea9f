/*
 * Converts text one code point at a time: each public function decodes a code point from its
 * input, and the append helper of the other encoding writes it out. The helpers do no checking, so
 * the decoding loops must replace surrogates and values above 0x10FFFF before calling them.
 */
#include "kelo/core/native/utf.h"

namespace native {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // What is left after the subtraction fits 20 bits, ten for each surrogate: U+1F600 leaves
        // 0xF600 and becomes D83D DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool is_high(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string utf16_to_utf8(const char16_t* text, size_t length) {
    std::string out;
    if (text == nullptr) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char16_t u = text[i];
        if (is_high(u) && i + 1 < length && is_low(text[i + 1])) {
            char32_t c =
                0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            append_utf8(out, c);
            // The low half was used up with the high one; without this step it would be read again
            // as a lone surrogate.
            ++i;
        } else if (is_high(u) || is_low(u)) {
            append_utf8(out, REPLACEMENT);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::u16string utf8_to_utf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result: one to three bytes give one unit, and four bytes give two.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        size_t extra;
        char32_t c, min;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            append_utf16(out, REPLACEMENT);
            ++i;
            continue;
        }
        size_t j = 1;
        // Stops at the first byte that is not a continuation byte, leaving it to start the next
        // sequence. In E2 82 41 the loop ends with j = 2, so one U+FFFD is written and 41 is then
        // read as "A".
        for (; j <= extra && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j)
            c = (c << 6) | (s[i + j] & 0x3F);
        if (j <= extra) {  // cut off or interrupted: replace what was read
            append_utf16(out, REPLACEMENT);
            i += j;
            continue;
        }
        i += j;
        // Here min catches overlong forms: C0 80 decodes to 0, below 0x80, and becomes a single
        // U+FFFD.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
        append_utf16(out, c);
    }
    return out;
}

}  // namespace native
