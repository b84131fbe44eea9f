// Buttons: press effect and callbacks from real touches, text binding, icons, children in the
// content node, the round hit test, the dimming overlay, and missing skins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "image_fixture.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/button.h"

using kelo::Button;

namespace {

// The shipped menu atlas, with the skins the game installs.
class ButtonTest : public pictures_test::PictureTest {
protected:
    // Runs once per test. The two search paths let "menu.png" resolve from the shipped assets,
    // with the width_480 pictures placed ahead of the rest. The provider functions are only stored
    // here and produce a skin when a button asks for one.
    void SetUp() override {
        PictureTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(
            std::string(KELO_SOURCE_DIR) + "/assets/imgs/width_480", true);
        engine::FileUtils::getInstance()->addSearchPath(std::string(KELO_SOURCE_DIR) + "/assets",
                                                        false);
        // Button::create() needs the text colour function, since creation fails without it. The
        // background function may be missing, in which case a button is made with no background.
        // The overlay has a provider of its own below.
        Button::set_default_text_color_function([] { return -1; });
        Button::set_default_sprite_9_function([] { return skin(); });
        kelo::Darken_node::set_default_sprite_9_function(
            [] { return kelo::Sprite_9(menu(), "bg_darken", 0.375f, false, true, 1.0f); });
    }
    // The providers are static and would outlive the test, so they are emptied here. Destroying
    // FileUtils drops the two search paths, and the remaining singletons go last, after the base
    // fixture has finished with them.
    void TearDown() override {
        Button::set_default_text_color_function({});
        Button::set_default_sprite_9_function({});
        kelo::Darken_node::set_default_sprite_9_function({});
        PictureTest::TearDown();
        engine::FileUtils::destroyInstance();
        t_singletons::destroy_all();
    }
    static kelo::Texture menu() { return kelo::Texture("menu.png", false); }
    // An inset of 0.49 leaves only the middle 2% of the frame to stretch in each direction. The
    // flags mean not mirrored and with the centre slice drawn.
    static kelo::Sprite_9 skin() { return kelo::Sprite_9(menu(), "btn", 0.49f, false, true, 1.0f); }

    // A 100 x 40 button centred at (200, 150), logging its callbacks.
    Button* placed(Button* button) {
        // With this size and centre the button covers x from 150 to 250 and y from 130 to 170,
        // which the touch coordinates in the tests rely on.
        button->setAbsoluteSize(100, 40);
        button->setAbsolutePosition(200, 150);
        // The callbacks capture the fixture and append to its one log, so a test that places
        // several buttons has to clear `calls` in between.
        button->setOnTouchDownFunction([this](Button*) { calls.push_back("down"); });
        button->setOnTouchUpFunction([this](Button*) { calls.push_back("up"); });
        button->setOnTouchCancelFunction([this](Button*) { calls.push_back("cancel"); });
        scene->addChild(button);
        // Applies the layout now, so a test can touch or measure the button as soon as this
        // returns.
        kelo::Node::updateNodes();
        return button;
    }
    std::vector<std::string> calls;
};

}  // namespace

// A press is "down" followed by either "up" or "cancel", depending on whether the finger is still
// on the button when it is lifted.
TEST_F(ButtonTest, TouchesCallBackAndPressTheContent) {
    struct Case {
        const char* name;
        Button::Effect effect;
        // The right edge is at x = 250, so 210 is still on the button and 400 is well outside it.
        float end_x;  // where the finger is lifted
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"lifted on the button", Button::EFFECT_SCALE, 210, {"down", "up"}},
        {"dragged away and lifted outside", Button::EFFECT_SCALE, 400, {"down", "cancel"}},
        {"no press effect", Button::EFFECT_NONE, 210, {"down", "up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Button* button = placed(Button::create());
        ASSERT_NE(button, nullptr);
        button->setEffect(c.effect);
        down(200, 150);
        // Gives the press animation time to settle before the scale is read. The finger stays
        // down, so the content must hold at 0.9.
        frames(30);
        const float pressed = c.effect == Button::EFFECT_SCALE ? 0.9f : 1.0f;
        // The effect scales the content node and not the button.
        EXPECT_NEAR(button->get_content()->getScale(), pressed, 1e-4);
        move(c.end_x, 150);
        up(c.end_x, 150);
        frames(30);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NEAR(button->get_content()->getScale(), 1.0f, 1e-4);
        // The next case places its button at the same spot, so this one must not stay there to
        // take the touches.
        button->removeFromParent();
    }
}

TEST_F(ButtonTest, DefaultSkinIsTheStretchedNineSlice) {
    Button* button = placed(Button::create());
    ASSERT_NE(button->get_bg(), nullptr);
    kelo::Scale9Sprite* nine = button->get_bg()->get_scale_9();
    ASSERT_NE(nine, nullptr);
    const engine::Size frame = skin().get_original_size();
    // The cap insets come from the size of the picture frame, not from the 100 x 40 the button is
    // stretched to.
    EXPECT_EQ(nine->getCapInsets(), kelo::Sprite_9::cap_insets(frame, 0.49f));
    EXPECT_EQ(button->get_bg()->getContentSize(), engine::Size(100, 40));
    // Without a background provider, or when asked for none: no background.
    EXPECT_EQ(Button::create(false)->get_bg(), nullptr);
    // An empty provider overrides the request: create(true) asks for a background and still gets
    // none, without failing.
    Button::set_default_sprite_9_function({});
    EXPECT_EQ(Button::create(true)->get_bg(), nullptr);
}

TEST_F(ButtonTest, TextIsMadeOnceAndCanDriveTheSize) {
    Button* button = Button::create(false);
    scene->addChild(button);
    button->setText("Play", engine::Size(1.2f, 1.5f));
    kelo::Node::updateNodes();
    kelo::Text* text = button->get_text();
    ASSERT_NE(text, nullptr);
    const engine::Size text_size = text->getContentSize();
    // A text of zero size would let the two size checks below pass as 0 == 0.
    ASSERT_GT(text_size.width, 0);
    // The button is the text size times the factors, with the fraction cut off: a text 41 wide
    // gives 49.2 and so a button 49 wide.
    EXPECT_EQ(button->getContentSize().width, std::trunc(text_size.width * 1.2f));
    EXPECT_EQ(button->getContentSize().height, std::trunc(text_size.height * 1.5f));

    // Changed by hand so that the second setText() can be seen to leave the scale and colour of
    // the existing text alone.
    text->setScale(0.5f);
    const engine::Color3B color = text->getColor();
    // This asks for a font size 10 larger, yet the size is still 18 afterwards: once the text
    // exists, the call replaces its string and keeps its look.
    button->setText("A much longer caption", text->getNominalSize() + 10, kelo::Text::FONT_SYSTEM,
                    2.0f, engine::Size::ZERO);
    EXPECT_EQ(button->get_text(), text);
    EXPECT_EQ(text->getString(), "A much longer caption");
    EXPECT_EQ(text->getScale(), 0.5f);
    EXPECT_EQ(text->getColor(), color);
    EXPECT_EQ(text->getNominalSize(), 18);

    // Without a size the text wraps at the button's width and takes 0.9 of it.
    Button* wide = Button::create(false);
    wide->setAbsoluteSize(200, 50);
    scene->addChild(wide);
    kelo::Node::updateNodes();
    wide->setText("Settings", engine::Size::ZERO);
    kelo::Node::updateNodes();
    // 0.9 of the button's width of 200.
    EXPECT_EQ(wide->get_text()->getContentSize().width, 180);
    t_singleton<Resources>::destroy();
}

// addChild(), get_child() and remove_child() on the button work on its content node, which is why
// children take part in the press effect.
TEST_F(ButtonTest, ChildrenAndIconsLiveInTheContentNode) {
    Button* button = placed(Button::create());
    auto* extra = kelo::Node::create();
    button->addChild(extra, 0, std::string("extra"));
    EXPECT_EQ(extra->getParent(), button->get_content());
    EXPECT_EQ(button->get_child("extra"), extra);
    button->remove_child("extra");
    EXPECT_EQ(button->get_child("extra"), nullptr);

    kelo::Frame icon(menu(), "ic_play");
    kelo::Image* first = button->add_image(icon.get_frame());
    ASSERT_NE(first, nullptr);
    // The second add_image() detaches the first image, and this reference keeps it alive so that
    // its parent can still be read.
    engine::RefPtr<kelo::Image> keep(first);
    kelo::Image* second = button->add_image(icon.get_frame());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), button->get_content());
    EXPECT_EQ(button->get_image(), second);

    // Hiding the top slices draws three quads fewer.
    const size_t all = pictures_test::drawn(button->get_bg()).size();
    button->set_top_enabled(false);
    EXPECT_EQ(pictures_test::drawn(button->get_bg()).size(), all - 3);
    button->set_top_enabled(true);
    EXPECT_EQ(pictures_test::drawn(button->get_bg()).size(), all);
}

TEST_F(ButtonTest, RoundButtonTakesOnlyTheCircle) {
    struct Case {
        // (165, 115) is 35 off in both directions: inside the 80 x 80 square, but about 49.5 from
        // the centre and so beyond the radius of 40. (235, 150) is 35 away and counts.
        float x, y;
        std::vector<std::string> calls;
    } cases[] = {
        {200, 150, {"down", "up"}}, {165, 115, {}}, {235, 185, {}}, {235, 150, {"down", "up"}}};
    kelo::RoundButton* round = kelo::RoundButton::create();
    placed(round);
    // Replaces the 100 x 40 that placed() has set, so the layout has to be applied once more
    // before the touches.
    round->setAbsoluteSize(80, 80);  // a circle of radius 40 around (200, 150)
    kelo::Node::updateNodes();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        calls.clear();
        down(c.x, c.y);
        up(c.x, c.y);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(ButtonTest, OverlayReactsOnlyWhileShown) {
    kelo::Darken_node* overlay = kelo::Darken_node::create();
    ASSERT_NE(overlay, nullptr);
    overlay->setAbsoluteSize(480, 320);
    overlay->setAbsolutePosition(240, 160);
    int touched = 0;
    overlay->set_touch_function([&] { ++touched; });
    scene->addChild(overlay);
    kelo::Node::updateNodes();
    EXPECT_FALSE(overlay->is_showing());
    // The background is 2% wider than the overlay, with the fraction cut off: 480 * 1.02 = 489.6
    // gives 489.
    EXPECT_EQ(overlay->get_bg()->getContentSize().width,
              std::trunc(overlay->getContentSize().width * 1.02f));

    // The overlay is already in the scene at full size, so being hidden is what keeps it from
    // reacting here.
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(touched, 0);
    overlay->show();
    // Lets the fade finish, so the opacity can be checked at its full value.
    frames(30);
    EXPECT_TRUE(overlay->is_showing());
    EXPECT_EQ(overlay->getOpacity(), 255);
    down(100, 100);
    EXPECT_EQ(touched, 1);  // at touch-down
    frames(30);
    EXPECT_NEAR(overlay->get_content()->getScale(), 1.0f, 1e-4);  // no press effect
    // Lifting the finger must not call the function a second time.
    up(100, 100);
    EXPECT_EQ(touched, 1);
    overlay->hide();
    frames(30);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->is_showing());
}

TEST_F(ButtonTest, MissingSkinsFailAtCreation) {
    kelo::Darken_node::set_default_sprite_9_function({});
    // In a debug build the statement has to die with a message matching "overlay". In a release
    // build it runs normally, and the inner check expects a null result.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(kelo::Darken_node::create(), nullptr), "overlay");
    // The background provider is still set, so the missing colour function alone makes the next
    // two creations fail. RoundButton is held to the same rule.
    Button::set_default_text_color_function({});
    EXPECT_DEBUG_DEATH(EXPECT_EQ(Button::create(), nullptr), "text colour");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(kelo::RoundButton::create(), nullptr), "text colour");
}
