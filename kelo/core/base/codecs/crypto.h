// AES-128-CBC over zero-filled data, followed by base64. The key and IV are the base64 texts
// "cipher_key" and "cipher_iv" of the configuration (kelo::config); without a valid 16-byte key
// and IV both directions give "". Engine-free; safe on any thread.
#pragma once

#include <string>

namespace kelo {

class crypto {
public:
    crypto() = default;

    // Fills the bytes with zeros up to the next multiple of 16 (a whole block when the length
    // already is one; "" becomes 16 zeros), enciphers them and returns the base64 text.
    static std::string encrypt(const std::string& bytes);
    // Deciphers the base64 text and returns the plaintext with its zero fill still on.
    // "" when the text is not base64 or its bytes are empty or not a multiple of 16.
    static std::string decrypt(const std::string& text);
};

}  // namespace kelo

using kelo::crypto;
