// The texture tables: frame-name rules, the shipped atlases holding every name, and the default
// skins that textures::initialization() installs.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/ui/button.h"
#include "kelo/ui/toast.h"

namespace {

// Checks the texture tables against the picture files in the source tree. The naming rule is
// tested without any engine state, while the other tests use a fresh director with the 480 asset
// folders as search paths. Initialization installs skins as static defaults on the widget classes,
// and cropping changes a shared frame, so the tear-down must undo both before another test runs.
class Textures : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        engine::Director::getInstance();
        auto* files = engine::FileUtils::getInstance();
        for (const char* folder : {"width_480", "hud_480", "bg_480"}) {
            // Paths start at the source directory, so the tests find the pictures from any working
            // directory.
            files->addSearchPath(std::string(KELO_SOURCE_DIR) + "/assets/imgs/" + folder, false);
        }
    }
    void TearDown() override {
        // The default skins are static and outlive the test. Empty ones are put back so that later
        // tests do not create widgets with skins from here.
        kelo::Button::set_default_sprite_9_function({});
        kelo::Button::set_default_text_color_function({});
        kelo::Toast::set_default_sprite_9_function({});
        kelo::Darken_node::set_default_sprite_9_function({});
        kelo::Notification::set_default_paper_function({});
        kelo::Notification::set_default_paper_header_function({});
        engine::Director::destroyInstance();
        // Objects still waiting in the autorelease pool are let go before the singletons and
        // caches are destroyed.
        engine::AutoreleasePool::instance().clear();
        t_singletons::destroy_all();
        // Dropping the frame cache also discards the cropped paper frame, so another test starts
        // from the frame as shipped.
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        // The default pixel format is static as well and would otherwise carry over to textures
        // loaded later.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    }
};

}  // namespace

// Most names are lower-cased after a prefix change, such as ICON_ to ic_ or GAME_NUM_ to
// field_char_. The exceptions are listed too: WATERFALL_7 is padded to bg_07, while WATERFALL_25
// needs no padding, and FIELD_BASE_DOTS loses its final S.
TEST(TextureNames, FrameNameRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"ICON_HUD_CONTROLS_2", "ic_hud_controls_2"},
        {"WATERFALL_7", "bg_07"},
        {"WATERFALL_25", "bg_25"},
        {"GAME_NUM_SLASHED_3", "field_char_slashed_3"},
        {"GAME_NUM_0", "field_char_0"},
        {"FIELD_BASE_DOTS", "field_base_dot"},
        {"BUTTON_HUD_2", "btn_hud_2"},
        {"ICON_BATTERY_FULL", "ic_battery_full"},
        {"GAME_CHAR_COLON", "game_char_colon"},
        {"PAPER", "paper"},
        {"HUD_LOADING_LIGHT", "hud_loading_light"},
        {"HOURGLASS2", "hourglass2"},
    };
    for (const auto& c : cases) EXPECT_EQ(textures::frame_name(c.first), c.second) << c.first;

    // Applies the same rule to the whole table, so a new entry whose stored name departs from it
    // fails here, with the constant's name in the message.
    for (const auto& entry : textures::frame_table()) {
        EXPECT_EQ(entry.second->get_name(), textures::frame_name(entry.first)) << entry.first;
    }
    // Compares addresses: the array must point at the named constant itself, and its index must
    // match the digit in the name.
    EXPECT_EQ(textures::GAME_NUMS_SLASHED[3], &textures::GAME_NUM_SLASHED_3);
    EXPECT_EQ(textures::GAME_CHARS[9]->get_name(), "game_char_9");
}

TEST_F(Textures, EveryListedTextureLoadsFromTheShippedAssets) {
    for (const kelo::Texture* t :
         {&textures::BG, &textures::BG_COLOR, &textures::BG_SHADOW_TEX, &textures::MENU,
          &textures::GAME, &textures::HUD, &textures::HOURGLASS_TEX, &textures::TUTORIAL,
          &textures::WATERFALL}) {
        EXPECT_NE(textures::get_texture_2d(t->get_path()), nullptr) << t->get_path();
    }
    // Same frame, other insets.
    EXPECT_EQ(textures::BUTTON.get_frame_name(), textures::BUTTON_PREVIEW.get_frame_name());
    // The two share one picture but stretch it differently, so merging them into one constant
    // would change how one of them is drawn.
    EXPECT_NE(textures::BUTTON.get_inset(), textures::BUTTON_PREVIEW.get_inset());
}

TEST_F(Textures, ShippedAtlasesHoldEveryPicture) {
    for (const auto& entry : textures::frame_table()) {
        // A missing frame is reported with both the constant and the frame name it was looked up
        // by.
        EXPECT_NE(entry.second->get_frame(), nullptr)
            << entry.first << " (" << entry.second->get_name() << ")";
    }
    // The stretchable pictures are listed by hand here, so a new one has to be added for this test
    // to cover it.
    const std::pair<const char*, const kelo::Sprite_9*> nine[] = {
        {"BG_SHADOW", &textures::BG_SHADOW},
        {"BG_DARKEN", &textures::BG_DARKEN},
        {"BG_TUTORIAL_MESSAGE", &textures::BG_TUTORIAL_MESSAGE},
        {"BUTTON", &textures::BUTTON},
        {"BUTTON_PREVIEW", &textures::BUTTON_PREVIEW},
        {"BUTTON_CONTROLS", &textures::BUTTON_CONTROLS},
        {"HUD_BUTTON", &textures::HUD_BUTTON},
        {"COUNTER_BG", &textures::COUNTER_BG},
    };
    for (const auto& n : nine) EXPECT_NE(n.second->get_sprite(), nullptr) << n.first;
}

TEST_F(Textures, InitializationInstallsTheDefaultSkins) {
    // Has to come before the first widget is created, because the defaults are what create() is
    // expected to pick up.
    textures::initialization();
    kelo::Button* button = kelo::Button::create();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->get_text_color(), -1);
    ASSERT_NE(button->get_bg(), nullptr);
    ASSERT_NE(button->get_bg()->get_scale_9(), nullptr);
    const engine::Size btn = textures::BUTTON.get_original_size();
    // The expected insets are worked out from the picture's original size, not from the size of
    // the button.
    EXPECT_EQ(button->get_bg()->get_scale_9()->getCapInsets(),
              kelo::Sprite_9::cap_insets(btn, 0.49f));
    EXPECT_NE(kelo::Darken_node::create(), nullptr);
    EXPECT_NE(kelo::Toast::create(), nullptr);
    EXPECT_EQ(kelo::Notification::get_default_paper_function().get_name(), "paper");
    EXPECT_EQ(kelo::Notification::get_default_paper_header_function().get_name(), "paper_header");

    // The crop reaches every later user of the frame.
    const engine::Rect before = textures::PAPER.get_frame()->getRect();
    const engine::Size original = textures::PAPER.get_original_size();
    // Takes 6 off the height in total, 3 at each end: the origin moves down the texture by 3 and
    // the height shrinks by 6. The width stays, as its amount is 0.
    textures::crop(textures::PAPER, 0, 6);
    EXPECT_EQ(textures::PAPER.get_frame()->getRect(),
              engine::Rect(before.origin.x, before.origin.y + 3, before.size.width,
                           before.size.height - 6));
    // The reported original size must shrink with the frame, since layout code such as the paper
    // width and height is computed from it.
    EXPECT_EQ(textures::PAPER.get_original_size(),
              engine::Size(original.width, original.height - 6));
}
