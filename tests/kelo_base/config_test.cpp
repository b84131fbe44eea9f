/*
 * Loads small JSON texts into the one process-wide settings object and checks what its typed
 * getters, replacement rules and failure paths answer. The tests share that object through the
 * fixture's reference, so it is emptied after each test and every test loads its own values first.
 * The last test reads the settings file shipped in the source tree instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/config.h"

namespace {

class Config : public ::testing::Test {
protected:
    void TearDown() override { kelo::config::i().clear(); }
    kelo::config& c = kelo::config::i();
};

TEST_F(Config, TypedGettersAnswerDefaultsForMissingOrOtherKinds) {
    ASSERT_TRUE(c.load_text(R"({"s": "text", "i": 3, "big": 18446744073709551615, "d": 2.5,
                              "b": true, "list": ["a", 1, "b"], "n": null})"));
    EXPECT_TRUE(c.is_loaded());
    EXPECT_EQ(c.get_string("s"), "text");
    EXPECT_EQ(c.get_string("i", "def"), "def");
    EXPECT_EQ(c.get_string("missing", "def"), "def");
    EXPECT_EQ(c.get_int("i"), 3);
    // A fraction is not cut down to an integer: 2.5 read as int gives the fallback -1. The other
    // direction works, and the integer 3 reads as the double 3.0.
    EXPECT_EQ(c.get_int("d", -1), -1);
    EXPECT_EQ(c.get_int("big", -1), -1);
    EXPECT_EQ(c.get_int("s", 7), 7);
    EXPECT_DOUBLE_EQ(c.get_double("d"), 2.5);
    EXPECT_DOUBLE_EQ(c.get_double("i"), 3.0);
    EXPECT_DOUBLE_EQ(c.get_double("b", 1.5), 1.5);
    EXPECT_TRUE(c.get_bool("b"));
    EXPECT_TRUE(c.get_bool("i", true));
    EXPECT_FALSE(c.get_bool("n"));
    // The number 1 inside the list is skipped without rejecting the strings around it.
    EXPECT_EQ(c.get_strings("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(c.get_strings("s").empty());
    // A key holding null counts as present, although a typed getter answers its default for it.
    EXPECT_TRUE(c.has("n"));
    EXPECT_FALSE(c.has("missing"));
}

TEST_F(Config, BadTextKeepsTheOldValues) {
    ASSERT_TRUE(c.load_text(R"({"k": "old"})"));
    // The array, the string and null are valid JSON, but the root must be an object.
    const char* bad[] = {"", "{", "[1, 2]", "\"k\"", "{\"k\": }", "null"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(c.load_text(text));
        EXPECT_EQ(c.get_string("k"), "old");
    }
    EXPECT_FALSE(c.load_file("no/such/config.json"));
    EXPECT_EQ(c.get_string("k"), "old");
}

TEST_F(Config, LoadReplacesAndSetOverrides) {
    ASSERT_TRUE(c.load_text(R"({"a": 1, "b": 2})"));
    ASSERT_TRUE(c.load_text(R"({"a": 5})"));
    EXPECT_EQ(c.get_int("a"), 5);
    // A load replaces the whole set and does not merge, so b from the first text is gone.
    EXPECT_FALSE(c.has("b"));
    c.set("b", "x");
    EXPECT_EQ(c.get_string("b"), "x");
    c.clear();
    EXPECT_FALSE(c.is_loaded());
    EXPECT_FALSE(c.has("a"));
}

TEST_F(Config, ShippedFileHoldsEverySetting) {
    ASSERT_TRUE(c.load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
    EXPECT_FALSE(c.get_string("cloud_base_url").empty());
    EXPECT_FALSE(c.get_string("analytics_base_url").empty());
    EXPECT_FALSE(c.get_string("device_id_prefix").empty());
    EXPECT_FALSE(c.get_strings("allowed_link_schemes").empty());
    // The size is checked after decoding, because 16 bytes take 24 characters as padded base64
    // text.
    EXPECT_EQ(kelo::base_64::decode(c.get_string(kelo::config::CIPHER_KEY)).size(), 16u);
    EXPECT_EQ(kelo::base_64::decode(c.get_string(kelo::config::CIPHER_IV)).size(), 16u);
}

}  // namespace
