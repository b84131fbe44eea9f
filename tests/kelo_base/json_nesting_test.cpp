// The nesting bound for JSON from outside: the depth scan, and the shipped configuration file
// as one of its readers (the others are tested where they live).
#include "kelo/core/base/json_nesting.h"

#include <gtest/gtest.h>

#include <string>

#include "kelo/core/base/config.h"
#include "kelo/core/base/logger.h"

namespace {

// Wraps the inner text in the given number of arrays: arrays(2, "7") is "[[7]]".
std::string arrays(int depth, const std::string& inside = "") {
    return std::string(static_cast<size_t>(depth), '[') + inside +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonNesting, DepthScanCountsContainersOutsideStrings) {
    // The limit is 64 open containers. In the mixed case the object, array and object around the
    // inner arrays count 3, so 61 more reach 64 and 62 go over. Siblings share a level: 1 + 63 is
    // 64, however many stand side by side. A string closed after an escaped backslash no longer
    // hides what follows, so 1 + 64 gives 65.
    const struct {
        const char* name;
        std::string text;
        bool within;
    } cases[] = {
        {"scalar", "5", true},
        {"64 arrays", arrays(64), true},
        {"65 arrays", arrays(65), false},
        {"objects and arrays mixed", "{\"a\":[{\"b\":" + arrays(61) + "}]}", true},
        {"one more of them", "{\"a\":[{\"b\":" + arrays(62) + "}]}", false},
        {"brackets inside a string", "[\"" + std::string(100, '[') + "\"]", true},
        {"escaped quote keeps the string open", "[\"\\\"" + std::string(100, '{') + "\"]", true},
        {"escaped backslash ends before the quote", "[\"\\\\\"" + arrays(64) + "]", false},
        {"siblings do not add up", "[" + arrays(63) + "," + arrays(63) + "]", true},
        {"100,000 deep, unclosed", std::string(100000, '['), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json_nesting::within(c.text), c.within);
        bool too_deep = false;
        const nlohmann::json parsed = json_nesting::parse(c.text, &too_deep);
        // The flag tells too much depth apart from other malformed text, since both can end in a
        // discarded value.
        EXPECT_EQ(too_deep, !c.within);
        if (too_deep) {
            EXPECT_TRUE(parsed.is_discarded());
        }
    }
    // Depth 64 is still parsed in full, down to the innermost value.
    EXPECT_EQ(json_nesting::parse(arrays(64, "7")).dump(), arrays(64, "7"));
}

TEST(JsonNesting, ConfigurationFileNestedTooDeepIsMalformed) {
    kelo::config& c = kelo::config::i();
    ASSERT_TRUE(c.load_text(R"({"k": "old"})"));
    // Forgets earlier events, so the one read below must stem from this load.
    logger::reset();
    // The enclosing object counts as well: 1 + 64 is one level too many, while 1 + 63 further down
    // is accepted.
    EXPECT_FALSE(c.load_text("{\"k\": \"new\", \"x\": " + arrays(64) + "}"));
    EXPECT_EQ(c.get_string("k"), "old");
    EXPECT_EQ(logger::last_event(),
              std::string("kelo::config load_text ") + json_nesting::TOO_DEEP);
    EXPECT_TRUE(c.load_text("{\"k\": \"new\", \"x\": " + arrays(63) + "}"));
    EXPECT_EQ(c.get_string("k"), "new");
    c.clear();
}

}  // namespace
