// Device parameters, screen metrics, installed apps and the device hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/common_distribution.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/murmur_hash.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"

namespace {

// The longer side stands under full_width, so the size checks can see that the two sides are put
// in order.
const char* const FULL = R"({
  "is_tablet": true, "img_resources": ["width_1080", "bg_320", "hud_320"], "app_type": 1,
  "app_name": "Nonogram Color", "app_store": "amazon", "os_version": "13", "brand": "Brand",
  "model": "Model X", "abi": "arm64-v8a", "hardware": "qcom", "language": "de_DE",
  "installed": ["com.brenvik.quilletcolor.premium", "org.example.other"],
  "full_width": 1920, "full_height": 1080})";

class NativeFacts : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // The facts live in namespaces and singletons, not in the fixture, so they would carry over
    // from test to test. It runs before and after each test, and again between the cases of a
    // table. The folder list needs emptying by hand because set_parameters appends to it.
    static void clear() {
        environment::reset();
        screen::reset();
        native::imgResources.clear();
        native::clear_installed_apps();
        t_singletons::destroy_all();
    }
    // Looks the object up on every call; a reference kept by a test would dangle after clear() has
    // destroyed the singletons.
    static kelo::common_distribution& dist() {
        return *t_singleton<kelo::common_distribution>::i();
    }
};

}  // namespace

TEST_F(NativeFacts, EveryMemberIsStored) {
    // True means that every expected member was present and readable; a shorter text gives false
    // even if what it holds is fine.
    EXPECT_TRUE(native::set_parameters(FULL));
    EXPECT_TRUE(environment::is_tablet());
    EXPECT_TRUE(environment::is_android());
    EXPECT_EQ(native::imgResources, (std::vector<std::string>{"width_1080", "bg_320", "hud_320"}));
    EXPECT_EQ(dist().get_app_type(), kelo::app::COLOR);
    EXPECT_EQ(dist().get_app_name(), "Nonogram Color");
    EXPECT_EQ(dist().get_app_store(), "amazon");
    EXPECT_EQ(environment::getOsVersion(), "13");
    EXPECT_EQ(environment::getBrand(), "Brand");
    EXPECT_EQ(environment::getModel(), "Model X");
    EXPECT_EQ(environment::getAbi(), "arm64-v8a");
    EXPECT_EQ(environment::getHardware(), "qcom");
    EXPECT_EQ(environment::getLanguageCode(), "de_DE");
    // The ".premium" package counts as the same app type as the plain one, and the foreign package
    // in the list is passed over.
    EXPECT_TRUE(native::is_app_installed(kelo::app::COLOR));
    EXPECT_FALSE(native::is_app_installed(kelo::app::ORIGINAL));
    EXPECT_FALSE(native::is_app_installed(kelo::app::TINDRA));
    // The smaller side is reported as the width: 1920 by 1080 is stored as 1080 by 1920.
    EXPECT_EQ(screen::getFullWidth(), 1080);
    EXPECT_EQ(screen::getFullHeight(), 1920);

    // A second call appends the folder names again and overwrites the rest.
    EXPECT_TRUE(native::set_parameters(
        std::string(FULL).replace(std::string(FULL).find("\"13\""), 4, "\"14\"")));
    // Three names from each call; repeats are not removed.
    EXPECT_EQ(native::imgResources.size(), 6u);
    EXPECT_EQ(environment::getOsVersion(), "14");
}

TEST_F(NativeFacts, InstalledPackageTable) {
    // Ids are compared whole and with their letter case: "com.brenvik.quillet.other" starts like a
    // known id but matches nothing, and neither does the upper-case form of a known one.
    const struct {
        const char* id;
        int type;  // -1: not one of the maker's apps
    } cases[] = {
        {"com.brenvik.quillet", 0},
        {"com.brenvik.quillet.premium", 0},
        {"com.brenvik.quillet.free", 0},
        {"com.brenvik.quilletcolor", 1},
        {"com.brenvik.quilletcolor.premium", 1},
        {"com.brenvik.tindra", 3},
        {"com.brenvik.quillet.other", -1},
        {"COM.BRENVIK.TINDRA", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // An app found by an earlier case must not count for this one.
        native::clear_installed_apps();
        native::set_parameters(std::string(R"({"installed": [")") + c.id + "\"]}");
        for (int type : {0, 1, 3}) {
            // Every type is asked for each id, so an id that switched on a second type would fail
            // as well. For -1 the comparison is false each time, which means that no type may be
            // reported.
            EXPECT_EQ(native::is_app_installed(static_cast<kelo::app::Type>(type)), type == c.type)
                << type;
        }
    }
}

// Nothing throws; a member that cannot be read is skipped and the others are kept.
TEST_F(NativeFacts, DamagedParameters) {
    const struct {
        const char* name;
        // Even "{}" is expected to give false, as absent members count as not read. A wrong type
        // costs just its own member: with "is_tablet" as text, the model "B" is still stored.
        const char* text;
        bool all_read;
        const char* model;  // expected afterwards
        bool tablet;
    } cases[] = {
        {"not json", "{\"model\": \"A\"", false, "", false},
        {"empty text", "", false, "", false},
        {"array", "[1, 2]", false, "", false},
        {"empty object", "{}", false, "", false},
        {"tablet is a string", R"({"is_tablet": "yes", "model": "B"})", false, "B", false},
        {"model is a number", R"({"is_tablet": true, "model": 5})", false, "", true},
        {"folders not strings", R"({"img_resources": [1, "bg_320"], "model": "C"})", false, "C",
         false},
        {"installed not an array", R"({"installed": "com.brenvik.tindra", "model": "D"})", false,
         "D", false},
        {"nul in text", "{\"model\": \"E\\u0000F\"}", false, "E\0F", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        // Starts as true, the opposite of what the cases expect, so a call that threw could not
        // leave a passing value behind.
        bool all = true;
        EXPECT_NO_THROW(all = native::set_parameters(c.text));
        EXPECT_EQ(all, c.all_read);
        // The table holds C strings, which end at the first nul, so "E\0F" would shrink to "E".
        // The three-byte string is built here with its length.
        std::string expected_model =
            std::string(c.name) == "nul in text" ? std::string("E\0F", 3) : c.model;
        EXPECT_EQ(environment::getModel(), expected_model);
        EXPECT_EQ(environment::is_tablet(), c.tablet);
        // In [1, "bg_320"] the second name is readable, yet it is not taken either.
        EXPECT_TRUE(native::imgResources.empty());  // a bad list is not half taken
        EXPECT_FALSE(native::is_app_installed(kelo::app::TINDRA));
    }
}

// Parameters nested deeper than 64 levels are malformed as a whole: no member is taken.
TEST_F(NativeFacts, ParametersNestedTooDeepAreRefusedWhole) {
    // The outer object is one level and the arrays add depth - 1 more, so 65 means 64 nested
    // arrays and lies one past the limit, while 64 just fits.
    auto with_depth = [](int depth) {
        return R"({"model": "Deep", "is_tablet": true, "extra": )" +
               std::string(static_cast<size_t>(depth - 1), '[') +
               std::string(static_cast<size_t>(depth - 1), ']') + "}";
    };
    // Empties the log so that the last event below can come from nothing but this refusal.
    logger::reset();
    EXPECT_FALSE(native::set_parameters(with_depth(65)));
    EXPECT_EQ(environment::getModel(), "");
    EXPECT_FALSE(environment::is_tablet());
    EXPECT_NE(logger::last_event().find(json_nesting::TOO_DEEP), std::string::npos)
        << logger::last_event();
    // Unclosed and far too deep: a parser that recursed for each bracket without a limit could run
    // out of stack here.
    EXPECT_FALSE(native::set_parameters(std::string(100000, '[')));
    // The result is not checked because it says nothing about depth: the other members are
    // missing. The stored model shows that the text was accepted.
    native::set_parameters(with_depth(64));
    EXPECT_EQ(environment::getModel(), "Deep");
}

TEST_F(NativeFacts, SizesAndTypesMustBeInts) {
    // Fractions are cut off, so 1080.7 becomes 1080. Values outside the int range are refused
    // rather than wrapped: 4294967297 is 2^32 + 1 and would turn into 1 if its upper bits were
    // lost. The two sizes count as a pair, so one usable side alone leaves both at 0.
    const struct {
        const char* text;
        int full_width, full_height, app_type;
    } cases[] = {
        {R"({"full_width": 1080})", 0, 0, 0},
        {R"({"full_width": 1080.7, "full_height": 1920, "app_type": 1.0})", 1080, 1920, 1},
        {R"({"full_width": 1e300, "full_height": 1920, "app_type": 4294967297})", 0, 0, 0},
        {R"({"full_width": -1e10, "full_height": 1920, "app_type": -9223372036854775808})", 0, 0,
         0},
        {R"({"full_width": "1080", "full_height": 1920, "app_type": null})", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear();
        // False in each case, including the one whose values are all usable, because the other
        // members are absent.
        EXPECT_FALSE(native::set_parameters(c.text));
        EXPECT_EQ(screen::getFullWidth(), c.full_width);
        EXPECT_EQ(screen::getFullHeight(), c.full_height);
        EXPECT_EQ(static_cast<int>(dist().get_app_type()), c.app_type);
    }
}

TEST_F(NativeFacts, ScreenMetrics) {
    screen::set(720.9f, 1280.2f);
    EXPECT_EQ(screen::get_width(), 720);
    EXPECT_EQ(screen::get_height(), 1280);
    EXPECT_EQ(screen::getMin(), 720);
    EXPECT_EQ(screen::getMax(), 1280);
    EXPECT_EQ(screen::getBorder(), 21);
    // The same screen turned on its side: the smaller side and the border must not change.
    screen::set(1280, 720);
    EXPECT_EQ(screen::getMin(), 720);
    EXPECT_EQ(screen::getBorder(), 21);

    // A full size with a zero side is taken as unknown, and the window then counts as fullscreen.
    // Otherwise the sides are compared without regard to orientation: 1080x1920 fills 1920x1080,
    // but 1080x1800 falls 120 short on the long side.
    const struct {
        int full_a, full_b;
        float width, height;
        bool fullscreen;
    } cases[] = {
        {0, 0, 1080, 1800, true},       {1920, 1080, 1080, 1920, true},
        {1920, 1080, 1920, 1080, true}, {1920, 1080, 1080, 1800, false},
        {1080, 0, 1080, 1800, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.full_a << "x" << c.full_b << " window " << c.width << "x" << c.height);
        // Without it, a case with unknown sizes could run on the sizes of the case before.
        screen::reset();
        screen::setFullSizes(c.full_a, c.full_b);
        screen::set(c.width, c.height);
        EXPECT_EQ(screen::isFullscreen(), c.fullscreen);
    }
    screen::setFullSizes(1920, 1080);
    EXPECT_EQ(screen::getFullWidth(), 1080);
    EXPECT_EQ(screen::getFullHeight(), 1920);

    screen::setTouchMin(16);
    // The limit itself does not count as exceeded, and the sign is ignored, so -17 exceeds 16 as a
    // move in the other direction.
    EXPECT_FALSE(screen::isExceededTouchMin(16.0f));
    EXPECT_TRUE(screen::isExceededTouchMin(16.5f));
    EXPECT_TRUE(screen::isExceededTouchMin(-17.0f));
    screen::setPaper(511.7f);
    EXPECT_EQ(screen::getPaper(), 511);
    screen::set_edge_insets(kelo::rect(1, 2, 3, 4));
    EXPECT_EQ(screen::get_edge_insets(), kelo::rect(1, 2, 3, 4));
}

TEST_F(NativeFacts, WritablePathEndsWithASeparator) {
    environment::setWritablePath("/data/app");
    EXPECT_EQ(environment::get_writable_path(), "/data/app/");
    // A path that already ends in a separator must not get a second one.
    environment::setWritablePath("/data/app/");
    EXPECT_EQ(environment::get_writable_path(), "/data/app/");
}

// SMHasher's verification: the hashes of {}, {0}, {0,1}, ... {0..254} with seeds 256 - n,
// hashed together with seed 0.
TEST(NativeMurmurHash, MatchesTheReferenceAlgorithm) {
    unsigned char key[256];
    unsigned char hashes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        key[i] = static_cast<unsigned char>(i);
        // The length is i, so the byte just written is not yet hashed: round 0 hashes nothing with
        // seed 256, and round 3 hashes {0, 1, 2} with seed 253.
        uint32_t h =
            native::murmur_hash2_32(key, static_cast<size_t>(i), static_cast<uint32_t>(256 - i));
        // Stores the hash with its lowest byte first through shifts, so the 1024 bytes do not
        // depend on the byte order of the machine.
        for (int b = 0; b < 4; ++b) hashes[i * 4 + b] = static_cast<unsigned char>(h >> (8 * b));
    }
    EXPECT_EQ(native::murmur_hash2_32(hashes, sizeof hashes, 0), 0x27864C1Eu);
    // The overload for strings, with the seed that the device hash uses further down.
    EXPECT_EQ(native::murmur_hash2_32("", 0xc70f6907u), 0xedd39288u);
    EXPECT_EQ(native::murmur_hash2_32("abc", 0xc70f6907u), 0xc7bbdbb5u);
}

TEST_F(NativeFacts, DeviceHashIsComputedOnceFromTheFacts) {
    native::set_parameters(
        R"({"model": "Pixel 7", "brand": "Google", "abi": "arm64-v8a", "hardware": "qcom"})");
    // Set with the long side first, while the hashed text below has "1080" before "1920": the hash
    // takes the smaller side first and so does not depend on how the device is held. The screen
    // sizes outlast environment::reset().
    screen::set(1920, 1080);
    environment::reset();  // forget the hash taken while the parameters were stored
    environment::setModel("Pixel 7");
    environment::setBrand("Google");
    environment::setAbi("arm64-v8a");
    environment::setHardware("qcom");
    const uint32_t hash = environment::get_device_hash();
    EXPECT_EQ(hash, native::murmur_hash2_32("Pixel 7Google10801920arm64-v8aqcom", 0xc70f6907u));
    // The line above uses the same hash function on both sides, so a change in it would go
    // unnoticed there; the fixed number catches it.
    EXPECT_EQ(hash, 0x9a43d1b5u);
    environment::setModel("Other");
    // The hash is kept from the first request, so a model set later has no effect on it until
    // environment::reset().
    EXPECT_EQ(environment::get_device_hash(), hash);
}
