// Deciphering arbitrary text and bytes: never crashes or reads out of bounds; the plaintext
// is always whole blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kelo::config::i().load_text(
        R"({"cipher_key": "K34VFiiu0qar9xWICc9PPA==", "cipher_iv": "AAECAwQFBgcICQoLDA0ODw=="})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string as_text = crypto::decrypt(input);
    if (as_text.size() % 16 != 0) abort();
    // The same bytes as a cipher text, so the cipher itself sees every length.
    const std::string plain = crypto::decrypt(kelo::base_64::encode(input));
    if (plain.size() % 16 != 0) abort();
    if ((size != 0 && size % 16 == 0) != !plain.empty()) abort();
    zip::decompress_string(plain, zip::NETWORK_LIMIT);
    if (crypto::decrypt(crypto::encrypt(input)).compare(0, size, input) != 0) abort();
    return 0;
}
