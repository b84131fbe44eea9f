// The settings pages: which items each device and app type gets, the cycles and switches with
// their labels, opacities and stored values, the page chain of taps and back keys, the About
// text's placeholders and the language choice.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/data/distribution.h"
#include "game/screens/dialogs.h"
#include "settings_fixture.h"

using settings_test::Host;
using settings_test::SettingsFixture;
using settings_test::T;

namespace {

// Opens the settings pages on the fixture's menu, drives them with taps and back keys, and
// compares what they show with what the two preference singletons hold. Animations and page
// changes advance only while frames are run, so most checks follow a fixed count of frames. Where
// a test walks a table of cases, the cases run in one process state: settings stored, strings
// loaded and pages shown by one case are still there for the next.
class SettingsPages : public SettingsFixture {
protected:
    // The app type is process-wide and the item test changes it. The reset stands here rather than
    // at the end of that test because teardown also runs after a fatal assertion.
    void TearDown() override {
        distribution::set_app_type(kelo::app::ORIGINAL);
        SettingsFixture::TearDown();
    }

    // Keeps the page's own order, so comparing the result checks the sequence of the items as well
    // as their presence.
    static std::vector<std::string> ids(const SettingsPageLayout* page) {
        std::vector<std::string> out;
        for (const auto& item : page->get_items()) out.push_back(item.first);
        return out;
    }
    // Static, as is the accessor below, so that the captureless lambdas in the case tables can
    // call them.
    static Preferences* prefs() { return t_singleton<Preferences>::i(); }
    static kelo::common_preferences* common() { return t_singleton<kelo::common_preferences>::i(); }
};

}  // namespace

// Compares complete lists, so an item that should be absent fails the test just as a missing one
// does. Between the first two rows only "Tutorial" goes, with the app type; between the first and
// the third, "Zoom by volume buttons" and "Back button" go with the system.
TEST_F(SettingsPages, ItemsFollowTheSystemAndTheAppType) {
    const struct {
        environment::OS os;
        kelo::app::Type type;
        std::vector<std::string> game;
        std::vector<std::string> exp;
    } cases[] = {
        {environment::ANDROID,
         kelo::app::ORIGINAL,
         {"Controls", "Doubling numbers", "Zoom by volume buttons", "Hints", "Irregular puzzles"},
         {"Power economy", "Tutorial", "Back button", "Touch response x", "Auto Backup",
          "Restore a Backup", "Reset Progress"}},
        {environment::ANDROID,
         kelo::app::COLOR,
         {"Controls", "Doubling numbers", "Zoom by volume buttons", "Hints", "Irregular puzzles"},
         {"Power economy", "Back button", "Touch response x", "Auto Backup", "Restore a Backup",
          "Reset Progress"}},
        {environment::IOS,
         kelo::app::ORIGINAL,
         {"Controls", "Doubling numbers", "Hints", "Irregular puzzles"},
         {"Power economy", "Tutorial", "Touch response x", "Auto Backup", "Restore a Backup",
          "Reset Progress"}},
    };
    // Without a vibrator (no Java part here) the "Vibration" item is never there.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.os) + "/" + std::to_string(c.type));
        // Set before the pages are opened, because each iteration builds new pages and reads their
        // items straight away.
        environment::setOS(c.os);
        distribution::set_app_type(c.type);
        EXPECT_EQ(ids(open<SettingsGameLayout>()), c.game);
        EXPECT_EQ(ids(open<SettingsExpLayout>()), c.exp);
    }
    // Runs with what the last case left, iOS and the original app type.
    EXPECT_EQ(ids(open<SettingsLayout>()),
              (std::vector<std::string>{"Sync", "Game", "Language", "About"}));
}

// Each case is a walk through one item's states. For "Touch response x" the label is the stored
// rate plus one: the rate starts at 1 and shows x2, taps take it to 2 and 3, and the next wraps to
// 0, shown as x1.
TEST_F(SettingsPages, CyclesAndSwitchesShowTheirStateAndStoreItAtOnce) {
    struct Step {
        std::string label;  // a key, or a composed label as shown
        // 255 for an item that is on, 150 for one that is off.
        int opacity;
        // A predicate rather than a value, because it has to read the setting after the tap and
        // not when the table is built.
        std::function<bool()> stored;
    };
    using Open = std::function<SettingsPageLayout*()>;
    const Open game = [this] { return open<SettingsGameLayout>(); };
    const Open exp = [this] { return open<SettingsExpLayout>(); };
    // Order matters, since stored values carry over. The first "Power economy" case ends at 1, so
    // the second has to store 7 in its start step; one tap from there gives 0, where a tap from 1
    // gave 2.
    const struct {
        const char* item;
        std::function<void()> start;
        Open page;
        std::vector<Step> steps;  // the look when built, then after each tap
    } cases[] = {
        {"Hints",
         [] { common()->setHintsEnabled(false); },
         game,
         {{"Hints", 150, [] { return !common()->isHintsEnabled(); }},
          {"Hints", 255,
           [] {
               // The hint item cycles two flags through three states: off, on without
               // confirmation, on with confirmation. The tap that switches hints off clears the
               // confirmation flag too.
               return common()->isHintsEnabled() && !common()->isHintConfirmationDialogEnabled();
           }},
          {"Hints with confirmation", 255,
           [] {
               return common()->isHintsEnabled() && common()->isHintConfirmationDialogEnabled();
           }},
          {"Hints", 150,
           [] {
               return !common()->isHintsEnabled() && !common()->isHintConfirmationDialogEnabled();
           }}}},
        // Composed labels localize their prefix ("Power economy x" is "Power saving x").
        {"Power economy",
         [] {},
         exp,
         {{"Power saving x1", 255, [] { return common()->get_power_economy_version() == 1; }},
          {"Power saving x2", 255, [] { return common()->get_power_economy_version() == 2; }},
          {"Power saving", 150, [] { return common()->get_power_economy_version() == 0; }},
          {"Power saving x1", 255, [] { return common()->get_power_economy_version() == 1; }}}},
        {"Power economy",
         [] { common()->set_power_economy_version(7); },
         exp,
         {{"Power saving x7", 255, [] { return true; }},
          {"Power saving", 150, [] { return common()->get_power_economy_version() == 0; }}}},
        {"Touch response x",
         [] {},
         exp,
         {{"Touch response x2", 255, [] { return common()->get_touch_response_rate() == 1; }},
          {"Touch response x3", 255, [] { return common()->get_touch_response_rate() == 2; }},
          {"Touch response x4", 255, [] { return common()->get_touch_response_rate() == 3; }},
          {"Touch response x1", 255, [] { return common()->get_touch_response_rate() == 0; }},
          {"Touch response x2", 255, [] { return common()->get_touch_response_rate() == 1; }}}},
        {"Tutorial",
         [] {},
         exp,
         {{"Tutorial #1", 255, [] { return prefs()->getTutorialVersion() == 0; }},
          {"Tutorial #2", 255, [] { return prefs()->getTutorialVersion() == 1; }},
          {"Tutorial #3", 255, [] { return prefs()->getTutorialVersion() == 2; }},
          {"Tutorial #1", 255, [] { return prefs()->getTutorialVersion() == 0; }}}},
        {"Doubling numbers",
         [] {},
         game,
         {{"Doubling numbers", 255, [] { return prefs()->isDoublingEnabled(); }},
          {"Doubling numbers", 150, [] { return !prefs()->isDoublingEnabled(); }},
          {"Doubling numbers", 255, [] { return prefs()->isDoublingEnabled(); }}}},
        {"Zoom by volume buttons",
         [] {},
         game,
         {{"Zoom by volume buttons", 150, [] { return !prefs()->isZoomByVolumeButtons(); }},
          {"Zoom by volume buttons", 255, [] { return prefs()->isZoomByVolumeButtons(); }}}},
        {"Back button",
         [] {},
         exp,
         {{"Back button", 255, [] { return prefs()->isBackButtonEnabled(); }},
          {"Back button", 150, [] { return !prefs()->isBackButtonEnabled(); }}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        c.start();
        // Built only after the start step, so that its first look reflects the value stored there.
        SettingsPageLayout* page = c.page();
        kelo::Button* item = page->get_item(c.item);
        ASSERT_NE(item, nullptr);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("after " + std::to_string(i) + " taps");
            // Step 0 is the look of the untouched page. press() also runs the frames that let the
            // fade finish, so the opacity read below is the final one.
            if (i > 0) press(item);
            // Expected labels go through the string table as well. A plain key such as "Hints" is
            // translated, while a composed text such as "Power saving x1" has to come back
            // unchanged.
            EXPECT_EQ(label(item), localization::getString(c.steps[i].label));
            EXPECT_EQ(item->getOpacity(), c.steps[i].opacity);
            EXPECT_TRUE(c.steps[i].stored());
        }
        // A page built afterwards shows the stored state.
        kelo::Button* again = c.page()->get_item(c.item);
        ASSERT_NE(again, nullptr);
        // The last step is the state now stored. For "Touch response x" that is x2 at 255, after
        // four taps have gone once round the cycle.
        EXPECT_EQ(label(again), localization::getString(c.steps.back().label));
        EXPECT_EQ(again->getOpacity(), c.steps.back().opacity);
    }
}

TEST_F(SettingsPages, TapsAndBackKeysWalkThePages) {
    SettingsLayout* settings = open<SettingsLayout>();
    const struct {
        std::string item;  // on the main page
        std::string opened;
    } cases[] = {{"Sync", Layouts::SYNC},
                 {"Game", Layouts::SETTINGS_GAME},
                 {"Language", Layouts::SETTINGS_LANGUAGE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        press(settings->get_item(c.item));
        // Together with the 30 frames inside press() this gives the page change 70 frames to
        // finish.
        frames(40);
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->get_layout_name(), c.opened);
        EXPECT_EQ(Layouts::i()->get(Layouts::SETTINGS), nullptr);  // the page left was ended
        back_key();
        frames(60);
        ASSERT_NE(current(), nullptr);
        // Fatal, because the cast below relies on the current page being the main settings page.
        ASSERT_EQ(current()->get_layout_name(), Layouts::SETTINGS);  // built anew
        // The pointer from before the tap belongs to a page that has ended, so the next tap must
        // go to the new one.
        settings = static_cast<SettingsLayout*>(current());
    }

    // The flask leads on to the experimental page, and back keys lead home.
    press(open<SettingsGameLayout>()->get_flask_button());
    frames(40);
    ASSERT_EQ(current()->get_layout_name(), Layouts::SETTINGS_EXP);
    // One back key for each name: experimental page to game page, game page to main page, main
    // page to the start-up page. Nothing in this test has shown the start-up page before.
    for (const std::string& expected :
         {Layouts::SETTINGS_GAME, Layouts::SETTINGS, Layouts::STARTUP}) {
        back_key();
        frames(60);
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->get_layout_name(), expected);
    }
}

TEST_F(SettingsPages, AboutReplacesTheFirstOfEachPlaceholder) {
    const std::string defaults = SettingsLayout::about_text();
    EXPECT_EQ(defaults.find('%'), std::string::npos);
    EXPECT_NE(defaults.find("nonogram.invalid"), std::string::npos);
    EXPECT_NE(defaults.find("support@nonogram.invalid"), std::string::npos);
    EXPECT_NE(defaults.find("2025"), std::string::npos);

    // Later occurrences stay; a text without placeholders is shown as it is.
    const struct {
        const char* about;
        const char* expected;
    } cases[] = {
        {"%SITE% %SITE% %YEAR%%YEAR%", "nonogram.invalid %SITE% 2025%YEAR%"},
        {"%EMAIL%/%VERSION%/%VERSION%", "support@nonogram.invalid//%VERSION%"},
        {"plain", "plain"},
    };
    const screens_test::fs::path table = dir / "about.strings";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.about);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadStrings reads it. Opening it again for the next case truncates the
        // old text.
        std::ofstream(table) << "\"About text\" = \"" << c.about << "\";\n";
        ASSERT_TRUE(localization::loadStrings(table.string()));
        // Without a Java part the version is empty; with the store tag only the tag remains.
        std::string expected = c.expected;
        const size_t at = expected.find("//");
        // Puts the version between the two slashes. In the second row they are found at index 24,
        // right after the address, so the insertion is at 25 and the later %VERSION% stays as
        // text. The other rows have no double slash and are left alone.
        if (at != std::string::npos) expected.insert(at + 1, distribution::get_app_version(true));
        EXPECT_EQ(SettingsLayout::about_text(), expected);
    }

    SettingsLayout* page = open<SettingsLayout>();
    press(page->get_item("About"));
    frames(40);
    // Gives null both when no dialog is open and when it is of another class, so the assertion
    // below covers the two.
    auto* notice = dynamic_cast<NotificationDialogLayout*>(dialog_of(page));
    ASSERT_NE(notice, nullptr);
    // The table written last is still loaded, so the text expected here is "plain".
    EXPECT_EQ(notice->get_message(), SettingsLayout::about_text());
}

// Chooses a language other than the device's, then the device's own, and follows each choice from
// the tap through the loading page to the new menu.
TEST_F(SettingsPages, ChoosingALanguageStoresItAndRebuildsTheMenuThroughLoading) {
    int menus = 0;
    Layouts::set_menu_factory([&menus]() -> BaseLayout* {
        ++menus;
        auto* made = new Host(Layouts::MENU);
        made->autorelease();
        return made;
    });
    const std::string device = localization::getEnvironmentLanguage();
    // German unless the device already uses it. Either way one of the two cases has the code "de",
    // so the check of the German string below is reached once.
    const std::string other = device == "de" ? "fr" : "de";
    const struct {
        std::string code;
        // Choosing the device's own language stores an empty string instead of its code.
        std::string stored;
    } cases[] = {{other, other}, {device, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        menus = 0;
        auto* page = open<SettingsLanguageLayout>();
        // The device's language first; each in the font that can draw it.
        ASSERT_FALSE(page->get_items().empty());
        EXPECT_EQ(page->get_items().front().first, device);
        for (const auto& [code, button] : page->get_items()) {
            const auto font = localization::isLanguageSupportedByRedIduFont(code)
                                  ? kelo::Text::FONT_GAME
                                  : kelo::Text::FONT_SYSTEM;
            EXPECT_EQ(button->get_text()->getFontType(), font) << code;
        }
        kelo::Button* item = page->get_item(c.code);
        ASSERT_NE(item, nullptr);
        // Not press(), which would run 30 frames: the checks up to the menu count must hold before
        // any frame has run, and the loading page is looked for after just one.
        item->performTouchUp();
        EXPECT_EQ(common()->getLanguage(), c.stored);
        EXPECT_EQ(localization::getCurrentLanguage(), c.code);
        if (c.code == "de") {
            EXPECT_EQ(localization::getString("Power economy"), "Energiesparen");
        }
        // The new menu is made within the tap itself, before the loading page is seen, and only
        // once.
        EXPECT_EQ(menus, 1);
        frames(1);
        kelo::Common_base_layout* shown =
            root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->get_layout_name(), Layouts::LOADING);
        frames(200);
        shown = root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->get_layout_name(), Layouts::MENU);
        // open() shows pages on this member, so it must name the rebuilt menu before the next
        // case. The cast holds because the factory above makes its menus as Host.
        menu = static_cast<Host*>(shown);
    }
}
