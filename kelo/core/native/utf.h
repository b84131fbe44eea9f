// Conversions between UTF-8 and UTF-16, the form Java strings take. Malformed input (a lone
// surrogate, a bad or cut-off UTF-8 sequence, an overlong form) becomes U+FFFD.
#pragma once

#include <string>

namespace native {

std::string utf16_to_utf8(const char16_t* text, size_t length);
std::u16string utf8_to_utf16(const std::string& text);

}  // namespace native
