/*
 * Checks the codecs one by one and then in the chain used for stored data: bytes are compressed,
 * encrypted with a key and IV from the configuration, and written as Base64 text, then taken back
 * the same way. Published vectors fix the formats, round trips cover sizes and zero bytes, and
 * damaged input has to come back as an empty result. Encryption fills with zeros and decryption
 * leaves them in place, so the chain depends on decompression ignoring bytes after its stream. The
 * cipher tests share the global configuration, which their fixture loads and clears.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/base/codecs/numbers_converter.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/config.h"

namespace {

using kelo::base_64;
using kelo::Numbers_converter;

// Two digits make one byte, so "7f" gives 127; a single digit left at the end is ignored.
std::string from_hex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The fixed seed makes the bytes the same on each run, so a failure can be repeated.
std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

// The key and IV of the AES-128-CBC example vectors of NIST SP 800-38A (F.2.1).
void install_test_key() {
    // Both texts decode to 16 bytes, the sizes AES-128-CBC needs for its key and IV.
    kelo::config::i().load_text(
        R"({"cipher_key": "K34VFiiu0qar9xWICc9PPA==", "cipher_iv": "AAECAwQFBgcICQoLDA0ODw=="})");
}

TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base_64::encode(c.bytes), c.text);
        EXPECT_EQ(base_64::decode(c.text), c.bytes);
    }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    for (size_t n = 0; n <= all.size(); n += 37) {
        // The added zeros vary the length modulo 3 and put zero bytes at the end, where code
        // relying on a terminator would lose them: n = 37 adds one and gives 38 bytes.
        std::string bytes = all.substr(0, n) + std::string(n % 3, '\0');
        SCOPED_TRACE(n);
        std::string text = base_64::encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(base_64::decode(text), bytes);
    }
}

// Strict decoding also refuses text that a lenient decoder would accept: "Zg==" and "Zh==" both
// carry the byte "f", but h is 33, binary 100001, and its low four bits are unused and must be
// zero.
TEST(Base64, DamagedTextDecodesToEmpty) {
    const char* cases[] = {
        "Zm9",       // truncated
        "Zm9vY",     // truncated after a whole group
        "Zg=",       // fill cut short
        "Zm9v!A==",  // outside the alphabet
        "Zm 9v",     // blank inside
        "Zm9v\n",    // line break
        "=Zg=",      // fill first
        "Z===",      // three fill characters
        "Zm=v",      // fill in the middle of a group
        "Zg==Zm8=",  // fill before the last group
        "Zh==",      // fill bits not zero
        "Zm9=",      // fill bits not zero
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base_64::decode(text), "");
        // Filled beforehand to show that a failed decode empties the output and does not leave old
        // bytes in it.
        std::vector<unsigned char> out{1, 2, 3};
        EXPECT_FALSE(kelo::decodeBase64(text, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(Base64, RawBufferFunctionsMatchTheStringForms) {
    const std::string bytes = from_hex("00ff10203040");
    const std::string text =
        kelo::encodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(text, base_64::encode(bytes));
    std::vector<unsigned char> out;
    ASSERT_TRUE(kelo::decodeBase64(text, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    EXPECT_EQ(kelo::encodeBase64(nullptr, 0), "");
}

// Empty is a case of its own: a zlib stream of no data would still have a header and a checksum,
// but here empty maps to empty both ways.
TEST(Zip, EmptyInputsGiveEmpty) {
    EXPECT_EQ(zip::compress_string(""), "");
    EXPECT_EQ(zip::decompress_string(""), "");
    EXPECT_EQ(zip::compressBase64(""), "");
    EXPECT_EQ(zip::decompressBase64(""), "");
}

TEST(Zip, RoundTrips) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one byte", "x"},
        {"zero bytes inside", std::string("a\0b\0\0c", 6)},
        {"only zero bytes", std::string(1000, '\0')},
        {"text", "The quick brown fox jumps over the lazy dog"},
        {"1 MiB random (many output steps)", random_bytes(1 << 20, 7)},
        {"4 MiB of one byte", std::string(4 << 20, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string packed = zip::compress_string(c.bytes);
        // Stops the test before the two header bytes are read from a shorter string.
        ASSERT_GE(packed.size(), 2u);
        // zlib header of a level-9 stream
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
        // The top two bits of this byte hold the level: 0xDA is binary 11011010, which gives 3,
        // the highest.
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);
        EXPECT_EQ(zip::decompress_string(packed), c.bytes);
        EXPECT_EQ(zip::decompressBase64(zip::compressBase64(c.bytes)), c.bytes);
        // The Base64 form has to be exactly the two steps in a row, so either side can be handled
        // in separate steps.
        EXPECT_EQ(zip::compressBase64(c.bytes), base_64::encode(packed));
    }
}

TEST(Zip, DamagedStreamsGiveEmpty) {
    const std::string text(100000, 'q');
    // The run of one letter shrinks to very little and the random bytes hardly at all, so the
    // middle of the stream, where it is cut or changed, lies in the random part.
    const std::string good = zip::compress_string(text + random_bytes(5000, 3));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x55;
    std::string bad_check = good;
    bad_check.back() ^= 0x01;  // Adler-32 trailer
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not zlib", "hello, world"},
        {"header only", good.substr(0, 2)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut before the checksum", good.substr(0, good.size() - 2)},
        {"a flipped byte", flipped},
        {"a wrong checksum", bad_check},
        {"raw deflate without header", good.substr(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Output already unpacked before the damage shows must be dropped: a partial result would
        // look like valid data to the caller.
        EXPECT_EQ(zip::decompress_string(c.bytes), "");
    }
    EXPECT_EQ(zip::decompressBase64("not base64!"), "");
}

TEST(Zip, BytesAfterTheStreamAreIgnored) {
    const std::string packed = zip::compress_string("payload");
    // Zeros after the stream are what decryption leaves behind, so stored data could not be
    // unpacked without this.
    EXPECT_EQ(zip::decompress_string(packed + std::string(16, '\0')), "payload");
    EXPECT_EQ(zip::decompress_string(packed + "garbage"), "payload");
}

TEST(Zip, NetworkLimitRejectsOversizedStreams) {
    // Zeros pack very small, so the limit is shown to apply to the unpacked size and not to the
    // size of the input.
    const std::string at_limit(zip::NETWORK_LIMIT, '\0');
    const std::string packed_at = zip::compress_string(at_limit);
    const std::string packed_over = zip::compress_string(at_limit + "!");
    EXPECT_EQ(zip::decompress_string(packed_at, zip::NETWORK_LIMIT).size(), zip::NETWORK_LIMIT);
    // Starts as true, so the check below passes only if the call itself writes false.
    bool over = true;
    EXPECT_EQ(zip::decompress_string(packed_at, zip::NETWORK_LIMIT, &over).size(),
              zip::NETWORK_LIMIT);
    EXPECT_FALSE(over);
    EXPECT_EQ(zip::decompress_string(packed_over, zip::NETWORK_LIMIT, &over), "");
    EXPECT_TRUE(over);
    // The flag is still true from the oversized stream; a damaged one has to reset it, so callers
    // can tell the two empty results apart.
    EXPECT_EQ(zip::decompress_string("not a stream", zip::NETWORK_LIMIT, &over), "");
    EXPECT_FALSE(over) << "damaged, not over the cap";
    EXPECT_EQ(zip::decompress_string(packed_over).size(), zip::NETWORK_LIMIT + 1);
    EXPECT_EQ(zip::decompressBase64(base_64::encode(packed_over), zip::NETWORK_LIMIT), "");
    // "small" has five bytes: a limit of 5 lets it through, while 4 rejects it whole and does not
    // cut it short.
    EXPECT_EQ(zip::decompress_string(zip::compress_string("small"), 5), "small");
    EXPECT_EQ(zip::decompress_string(zip::compress_string("small"), 4), "");
}

// The key lives in the global configuration, so it is installed before each test and cleared after
// it, which keeps it out of the other tests.
class Crypto : public ::testing::Test {
protected:
    void SetUp() override { install_test_key(); }
    void TearDown() override { kelo::config::i().clear(); }
};

TEST_F(Crypto, KnownAnswerVector) {
    // NIST SP 800-38A F.2.1, first two blocks; the zero fill adds a third block.
    const std::string plain =
        from_hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipher = base_64::decode(crypto::encrypt(plain));
    ASSERT_EQ(cipher.size(), 48u);
    // In CBC a block depends only on the blocks before it, so the added third block leaves the
    // first two equal to the published ones.
    EXPECT_EQ(cipher.substr(0, 32),
              from_hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
}

// Data is filled up to the next multiple of 16, and data that already ends on one gets a whole
// further block: 15 bytes become 16, but 16 become 32.
TEST_F(Crypto, ZeroFillLengths) {
    const struct {
        size_t length;
        size_t cipher_length;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string plain = random_bytes(c.length, static_cast<unsigned>(c.length));
        const std::string text = crypto::encrypt(plain);
        // Base64 turns each started group of 3 bytes into 4 characters: 16 bytes give (16 + 2) / 3
        // * 4 = 24.
        EXPECT_EQ(text.size(), (c.cipher_length + 2) / 3 * 4);
        EXPECT_EQ(base_64::decode(text).size(), c.cipher_length);
        // The text does not record the original length, so decryption returns the fill too; a
        // caller has to know the length or use data that marks its own end.
        EXPECT_EQ(crypto::decrypt(text), plain + std::string(c.cipher_length - c.length, '\0'));
    }
}

TEST_F(Crypto, SixteenBytesBecomeThirtyTwo) {
    const std::string plain = "0123456789abcdef";
    const std::string text = crypto().encrypt(plain);
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(crypto().decrypt(text), plain + std::string(16, '\0'));
}

TEST_F(Crypto, DamagedCipherTextGivesEmpty) {
    // The raw cipher text is a single block of 16 bytes, so the cases of 15 and 17 bytes miss a
    // block boundary by one on either side.
    const std::string good = base_64::decode(crypto::encrypt("some data"));
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not base64", "@@@@"},
        {"truncated base64", crypto::encrypt("some data").substr(0, 10)},
        {"15 bytes", base_64::encode(good.substr(0, 15))},
        {"17 bytes", base_64::encode(good + "x")},
        {"one byte", base_64::encode("x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(crypto::decrypt(c.text), "");
    }
}

// The compressed stream ends itself, so the zero fill left by decryption does no harm and the data
// comes back at its exact length. The explicit 18 keeps the text whole past its zero bytes.
TEST_F(Crypto, StoredDataPatternRoundTrips) {
    const std::string data = std::string("clues\0and\0solution", 18) + random_bytes(3000, 11);
    const std::string stored = crypto::encrypt(zip::compress_string(data));
    EXPECT_EQ(zip::decompress_string(crypto::decrypt(stored)), data);
}

TEST_F(Crypto, NoUsableKeyGivesEmpty) {
    // Made while the key still works, so an empty result from decrypt() below is due to the
    // configuration and not to the text.
    const std::string text = crypto::encrypt("abc");
    ASSERT_FALSE(text.empty());
    const char* configs[] = {
        R"({})",
        R"({"cipher_key": "K34VFiiu0qar9xWICc9P", "cipher_iv": "AAECAwQFBgcICQoLDA0ODw=="})",
        R"({"cipher_key": "K34VFiiu0qar9xWICc9PPA==", "cipher_iv": "AAECAwQFBgcICQoL"})",
        R"({"cipher_key": 5, "cipher_iv": "AAECAwQFBgcICQoLDA0ODw=="})",
    };
    for (const char* c : configs) {
        SCOPED_TRACE(c);
        // Loading succeeds because each text is valid JSON; the 15-byte key, the 12-byte IV and
        // the number in place of a text show only when the cipher is used. The empty object also
        // proves that loading replaces the earlier key.
        ASSERT_TRUE(kelo::config::i().load_text(c));
        EXPECT_EQ(crypto::encrypt("abc"), "");
        EXPECT_EQ(crypto::decrypt(text), "");
    }
}

TEST_F(Crypto, ShippedKeyWorks) {
    ASSERT_TRUE(kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
    const std::string text = crypto::encrypt("shipped");
    ASSERT_FALSE(text.empty());
    // Only the first 7 characters are compared, because nine zeros of fill follow them in the
    // block.
    EXPECT_EQ(crypto::decrypt(text).substr(0, 7), "shipped");
}

// Each number keeps its low 16 bits, high byte first, so values outside 0 to 65535 do not survive
// the round trip: 65536 comes back as 0 and -1 as 65535.
TEST(NumbersConverter, PacksBigEndianSixteenBit) {
    const struct {
        std::vector<int> numbers;
        std::string bytes;
        std::vector<int> back;
    } cases[] = {
        {{1, 256, 65535}, from_hex("00010100ffff"), {1, 256, 65535}},
        {{65536}, from_hex("0000"), {0}},
        {{65537, -1}, from_hex("0001ffff"), {1, 65535}},
        {{}, "", {}},
        {{0, 127, 128, 255}, from_hex("0000007f008000ff"), {0, 127, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.numbers));
        const std::string text = Numbers_converter::convert(c.numbers);
        EXPECT_EQ(text, base_64::encode(c.bytes));
        // The argument type picks the direction: a vector is packed into text, a string is
        // unpacked into numbers.
        EXPECT_EQ(Numbers_converter::convert(text), c.back);
    }
    EXPECT_EQ(Numbers_converter::convert(std::vector<int>{1, 256, 65535}), "AAEBAP//");
}

TEST(NumbersConverter, OddByteAndDamagedText) {
    // A byte left over at the end becomes the high half of a last number with a zero low half: ff
    // gives 0xff00.
    EXPECT_EQ(Numbers_converter::convert(base_64::encode(from_hex("0102ff"))),
              (std::vector<int>{0x0102, 0xff00}));
    EXPECT_TRUE(Numbers_converter::convert(std::string("AAE")).empty());
    EXPECT_TRUE(Numbers_converter::convert(std::string("!!!!")).empty());
}

}  // namespace
