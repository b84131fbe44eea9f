/*
 * Checks the resource layer in four areas: reading a colour table and mixing shades from it,
 * choosing folders by width and density, scaling font sizes, and packing colours into integers.
 * Most tests use a fixture around the Resources singleton and first load the small table kTable,
 * whose tint and subtractor feed the expected shades. Device density, device type, screen sizes
 * and file search paths are global state that a test sets before calling setSearchPaths(). The
 * fixture puts that state back after each test, so the order of tests does not matter.
 */
#include "kelo/core/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/device.h"
#include "engine/platform/file_utils.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"

namespace {

using engine::Color3B;

// Turns a colour into text such as "255,180,130", so a failed comparison prints readable numbers.
// std::to_string takes the channels as integers, not as characters.
std::string rgb(const Color3B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class ResourcesTest : public ::testing::Test {
protected:
    // The singletons, the search paths, the density and the screen sizes would otherwise carry
    // over into the next test.
    void TearDown() override {
        t_singletons::destroy_all();
        engine::FileUtils::destroyInstance();
        engine::Device::setDPI(0);
        environment::reset();
        screen::reset();
    }
    // Asks for the singleton on each call, so no test holds a pointer that destroy_all() has made
    // stale.
    Resources* res() { return t_singleton<Resources>::i(); }
};

// Tint (200,100,50) gives the light tint (255,180,130); the shades follow the mixing formulas,
// with channels clamped where the weights leave 0..100.
constexpr const char* kTable = R"({
  "subtractor": 8,
  "ui_colors": [{"n": "tint", "c": "c86432"}, {"n": "ink", "c": "102030"}, {"n": "line", "c": "ffffff"}],
  "game_colors": [
    {"n": "black", "c": "ff000000", "i": true},
    {"n": "half", "c": "80ff0000", "i": false},
    {"n": "faint", "c": "05000000", "i": false}
  ]
})";

TEST_F(ResourcesTest, ShadesFollowTheMixingFormulas) {
    ASSERT_TRUE(res()->readColorsFromText(kTable));
    // Each expected channel is 80 above the tint: 100 gives 180, 50 gives 130, and 200 would give
    // 280 but stops at 255.
    EXPECT_EQ(rgb(Resources::lightTint(Color3B(200, 100, 50))), "255,180,130");

    const struct {
        const char* name;
        int opacity;
        const char* muted;
        const char* muted2;
        const char* for_field;
    } cases[] = {
        // p = 100, q = 92: muted is the base colour; for_field = (8 * L + 92 * B) / 100.
        {"black", 100, "0,0,0", "10,5,2", "20,14,10"},
        // alpha 0x80 -> 50 %; muted = (50 T + 50 B) / 100, muted2 = (55 T + 45 B) / 100.
        {"half", 50, "227,50,25", "224,55,27", "255,104,75"},
        // alpha 5 -> 1 %, q = -7: for_field's red would be 272, which a byte would wrap to 16.
        {"faint", 1, "198,99,49", "208,104,52", "255,192,139"},
    };
    // Integer division drops the fraction. For "half", muted red is (50 * 200 + 50 * 255) / 100 =
    // 227.5, read as 227. In muted2 the tint weighs 105 - p, so "faint" with p = 1 gets 104 % of
    // 200, which is 208. For its for_field the light tint weighs 107, so green is 107 * 180 / 100
    // = 192.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColorData d = res()->get_game_color(c.name);
        EXPECT_EQ(d.opacity, c.opacity);
        EXPECT_EQ(rgb(d.muted), c.muted);
        EXPECT_EQ(rgb(d.muted2), c.muted2);
        EXPECT_EQ(rgb(d.get_for_field()), c.for_field);
    }
    // Opacity 100 and subtractor 0: for_field is the base colour.
    EXPECT_EQ(rgb(Resources::mixForField(Color3B(255, 180, 130), Color3B(9, 99, 199), 100, 0)),
              "9,99,199");
    // Interface colours are opaque, so muted equals the base colour.
    EXPECT_EQ(rgb(res()->getColorData(0).muted), "16,32,48");
}

TEST_F(ResourcesTest, InterfaceAndGameRecords) {
    ASSERT_TRUE(res()->readColorsFromText(kTable));
    // Interface indices run one behind the table order: -1 is the first entry, 0 the second and 1
    // the third, while ordinal counts from 0.
    const ColorData tint = res()->getColorData(-1);
    EXPECT_EQ(tint.name, "tint");
    // The table gives six digits for interface colours; the stored text gains a full alpha of ff
    // in front.
    EXPECT_EQ(tint.hex, "0xffc86432");
    EXPECT_EQ(tint.ordinal, 0);
    EXPECT_EQ(res()->getColorData(1).name, "line");
    EXPECT_EQ(res()->getColorData(1).ordinal, 2);
    EXPECT_EQ(rgb(res()->getColor(0)), "16,32,48");

    // Game colours are indexed from 0 in table order, unlike the interface colours above, and
    // their eight digits already carry the alpha.
    const ColorData half = res()->get_game_color(1);
    EXPECT_EQ(half.get_index(), 1);
    EXPECT_EQ(half.hex, "0x80ff0000");
    EXPECT_EQ(rgb(half.color), "255,0,0");
    EXPECT_FALSE(half.inverted);
    EXPECT_TRUE(res()->get_game_color("black").inverted);

    // Misses answer black with index 0 and add nothing.
    for (const ColorData& miss :
         {res()->getColorData(2), res()->get_game_color(7), res()->get_game_color("teal")}) {
        EXPECT_EQ(rgb(miss.color), "0,0,0");
        EXPECT_EQ(miss.get_index(), 0);
    }
    // Index 0 also belongs to "black", the first game colour, so the index alone does not tell a
    // miss from a hit.
    EXPECT_EQ(res()->get_game_color_index("teal"), 0);
    EXPECT_EQ(res()->getColorData(2).name, "");
}

TEST_F(ResourcesTest, MalformedTablesAreRefusedAndTheOldOneKept) {
    ASSERT_TRUE(res()->readColorsFromText(kTable));
    // In order: no text, an array at the root, a missing subtractor, a subtractor given as a
    // string, no interface colours, a colour given as a number, a game colour without its "i"
    // flag, and an object where the list of game colours should be.
    const char* bad[] = {
        "",
        "[1,2]",
        R"({"ui_colors": [{"n": "t", "c": "ffffff"}], "game_colors": []})",
        R"({"subtractor": "8", "ui_colors": [{"n": "t", "c": "ffffff"}], "game_colors": []})",
        R"({"subtractor": 8, "ui_colors": [], "game_colors": []})",
        R"({"subtractor": 8, "ui_colors": [{"n": "t", "c": 5}], "game_colors": []})",
        R"({"subtractor": 8, "ui_colors": [{"n": "t", "c": "ffffff"}], "game_colors": [{"n": "x", "c": "ff000000"}]})",
        R"({"subtractor": 8, "ui_colors": [{"n": "t", "c": "ffffff"}], "game_colors": {"n": "x"}})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(res()->readColorsFromText(text));
    }
    // "faint" is the telling name here: its index 2 differs from the 0 that a miss returns, so an
    // emptied table could not pass.
    EXPECT_EQ(res()->get_game_color_index("faint"), 2);
}

TEST_F(ResourcesTest, ShippedTableReadsAndHoldsTheRandomColours) {
    ASSERT_TRUE(res()->readColors());
    const std::vector<int> indices = res()->get_colors_for_random();
    const char* names[] = {"green", "sky",   "blue", "red",  "purple",
                           "black", "white", "grey", "brown"};
    // Stops the test on a wrong count, because the loop below would read past the nine names if
    // the list were longer.
    ASSERT_EQ(indices.size(), 9u);
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(res()->get_game_color(indices[i]).name, names[i]);
}

TEST(ResourcesBuckets, NearestDensity) {
    const struct {
        std::vector<int> values;
        int target;
        int expected;
    } cases[] = {
        {{160, 240, 320}, 280, 240},  // a tie goes to the lower
        {{160, 240, 320}, 335, 320},  // all below: the largest
        {{320, 160, 240}, 250, 240},  // unsorted input
        {{160, 240, 320}, 300, 320},
        {{160, 240, 320}, 240, 240},
        {{160, 240}, 60, 160},  // none below: the smallest, not a missing folder
        {{}, 200, 0},
    };
    // With 300 the distances are 60 down to 240 and 20 up to 320, so the upper value wins; with
    // 280 both are 40 and the lower one does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Resources::getDpi(c.values, c.target), c.expected);
    }
}

TEST(ResourcesBuckets, WidthAndFolderNumbers) {
    const std::vector<int> widths{480, 720, 1080};
    // 800 gives 720, the widest folder that does not exceed it. 400 is below them all and gives
    // the smallest, and 2000 gives the largest.
    const std::pair<int, int> cases[] = {{800, 720}, {400, 480}, {1080, 1080}, {2000, 1080}};
    for (const auto& c : cases)
        EXPECT_EQ(Resources::chooseWidth(widths, c.first), c.second) << c.first;
    EXPECT_EQ(Resources::chooseWidth({}, 800), 0);

    const std::vector<std::string> names{"width_720", "bg_240", "width_480", "hud_320",
                                         "width_720", "width_", "width_x1",  "bgfolder"};
    // The result is sorted and free of duplicates. "width_" has no number, "width_x1" has
    // something else in its place, and both are skipped.
    EXPECT_EQ(Resources::folderNumbers(names, "width"), (std::vector<int>{480, 720}));
    // "bgfolder" starts with the kind but lacks the underscore, so it adds nothing.
    EXPECT_EQ(Resources::folderNumbers(names, "bg"), (std::vector<int>{240}));
}

TEST_F(ResourcesTest, SearchPathsForPhoneAndTablet) {
    const std::vector<std::string> names{"width_480", "width_720", "width_1080", "bg_160", "bg_240",
                                         "bg_320",    "hud_240",   "hud_320",    "hud_480"};
    // The first two rows share a density of 280, yet the phone takes the 240 folders and the
    // tablet the 320 ones. Interface pictures go up to 480 while backgrounds end at 320, so the
    // last row picks a different number for each.
    const struct {
        bool tablet;
        int dpi;
        int full_width;
        std::vector<std::string> paths;
        int hud_dpi;
    } cases[] = {
        {false, 280, 800, {"imgs/width_720/", "imgs/bg_240/", "imgs/hud_240/"}, 240},
        {true, 280, 1200, {"imgs/width_1080/", "imgs/bg_320/", "imgs/hud_320/"}, 320},
        {true, 420, 400, {"imgs/width_480/", "imgs/bg_320/", "imgs/hud_480/"}, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << c.tablet << " dpi " << c.dpi);
        environment::setDeviceType(c.tablet ? environment::TABLET : environment::PHONE);
        engine::Device::setDPI(c.dpi);
        screen::setFullSizes(c.full_width, 2000);
        res()->setSearchPaths(names);
        // The whole list is compared on every pass, so paths left from the previous row would fail
        // the test: a new call replaces the old paths.
        EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), c.paths);
        // The reported density stays the device's own, even where a tablet picks a higher folder.
        // The smallest touch size follows it: 14 for 280 and 21 for 420.
        EXPECT_EQ(environment::getDpi(), c.dpi);
        EXPECT_EQ(environment::get_hud_dpi(), c.hud_dpi);
        EXPECT_EQ(screen::getTouchMin(), static_cast<int>(c.dpi * 0.05));
    }
    // Missing folder kinds give 0; iOS has no prefix; without full sizes the window decides.
    environment::setOS(environment::IOS);
    // The full sizes set in the loop would still decide the width. Once they are cleared, the
    // window width of 500 picks 480.
    screen::reset();
    screen::set(500, 900);
    res()->setSearchPaths({"width_480", "width_720"});
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"width_480/", "bg_0/", "hud_0/"}));
    EXPECT_EQ(res()->get_width(), 480);
}

TEST_F(ResourcesTest, FontSizeAndColourPacking) {
    screen::set(640, 960);
    EXPECT_EQ(Resources::getFontSize(10), 20);
    // The same size 10 gave 20 on the 640 wide screen; setting a paper of 450 alone changes the
    // result to 15.
    screen::setPaper(450);
    EXPECT_EQ(Resources::getFontSize(10), 15);

    // Small values are padded to eight digits, so the alpha place is present even when it is zero.
    EXPECT_EQ(Resources::getHexFromInt(255), "0x000000ff");
    EXPECT_EQ(Resources::getHexFromInt(0xDEADBEEF), "0xdeadbeef");
    // The arguments go alpha, red, green, blue, from the highest byte to the lowest; the four
    // getters below each take one byte back out.
    const uint32_t packed = Resources::getColorInt(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(packed, 0x12345678u);
    EXPECT_EQ(Resources::getAlpha(packed), 0x12);
    EXPECT_EQ(Resources::getRed(packed), 0x34);
    EXPECT_EQ(Resources::getGreen(packed), 0x56);
    EXPECT_EQ(Resources::getBlue(packed), 0x78);
    EXPECT_EQ(Resources::getIntFromHex("0xFF2f3a45"), 0xff2f3a45u);
    // Reading stops at the first character that is not a hex digit, so the 1 before the g still
    // counts.
    EXPECT_EQ(Resources::getIntFromHex("1g"), 1u);
    EXPECT_EQ(Resources::getIntFromHex(""), 0u);
}

}  // namespace
