#include "kelo/core/base/codecs/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <vector>

#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/config.h"

namespace kelo {

namespace {

constexpr size_t BLOCK = 16;

// Key material decoded from the configuration; wiped when it goes out of scope.
struct Key_material {
    std::vector<unsigned char> key;
    std::vector<unsigned char> iv;
    ~Key_material() {
        if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
        if (!iv.empty()) OPENSSL_cleanse(iv.data(), iv.size());
    }
    bool load() {
        std::string key_text = config::i().get_string(config::CIPHER_KEY);
        std::string iv_text = config::i().get_string(config::CIPHER_IV);
        bool ok = decodeBase64(key_text, key) && decodeBase64(iv_text, iv) && key.size() == BLOCK &&
                  iv.size() == BLOCK;
        if (!key_text.empty()) OPENSSL_cleanse(&key_text[0], key_text.size());
        return ok;
    }
};

struct Ctx_free {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// One CBC pass over whole blocks with padding off. Returns false on any failure.
bool run_cipher(bool encrypt, const unsigned char* in, size_t length, std::string& out) {
    if (length == 0 || length % BLOCK != 0 || length > INT_MAX) return false;
    Key_material material;
    if (!material.load()) return false;
    std::unique_ptr<EVP_CIPHER_CTX, Ctx_free> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, material.key.data(),
                          material.iv.data(), encrypt ? 1 : 0) != 1)
        return false;
    if (EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) return false;
    out.assign(length, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(&out[0]);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), dst, &written, in, static_cast<int>(length)) != 1) return false;
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1) return false;
    if (static_cast<size_t>(written) + static_cast<size_t>(tail) != length) return false;
    return true;
}

}  // namespace

std::string crypto::encrypt(const std::string& bytes) {
    const size_t padded = (bytes.size() / BLOCK + 1) * BLOCK;
    std::string plain(bytes);
    plain.resize(padded, '\0');
    std::string cipher;
    bool ok = run_cipher(true, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                         cipher);
    OPENSSL_cleanse(&plain[0], plain.size());
    if (!ok) return std::string();
    return base_64::encode(cipher);
}

std::string crypto::decrypt(const std::string& text) {
    std::vector<unsigned char> cipher;
    if (!decodeBase64(text, cipher)) return std::string();
    std::string plain;
    if (!run_cipher(false, cipher.data(), cipher.size(), plain)) return std::string();
    return plain;
}

}  // namespace kelo
