// The menu and its title page on the fixture catalogue: the first page by launch parameters, the
// play button's choice, the music button and the back key.
#include <cmath>
#include <stdexcept>

#include "game/data/distribution.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/preferences.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using Menu = MenuFixture;

kelo::value launch(const std::string& layout) {
    kelo::value v = kelo::value::object();
    v["layout"] = layout;
    return v;
}

// The parameters that open the puzzles page: puzzles_launch(0, 1, 13) asks for level 0, its second
// page (pages count from 0) and puzzle 13 as the current one.
kelo::value puzzles_launch(int level, int page, int current) {
    kelo::value v = launch("puzzles");
    v["level"] = level;
    v["page"] = page;
    v["current_puzzle_id"] = current;
    return v;
}

// A null value and a layout name the menu does not know both end on the title page, so launch
// parameters never leave the menu without a page.
TEST_F(Menu, LaunchParametersChooseTheFirstPage) {
    struct Case {
        const char* name;
        kelo::value parameters;
        std::string page;
    };
    const Case cases[] = {
        {"none", kelo::value(), Layouts::STARTUP},
        {"levels", launch("levels"), Layouts::LEVELS},
        {"puzzles", puzzles_launch(0, 1, 13), Layouts::PUZZLES},
        {"other", launch("x"), Layouts::STARTUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuLayout* menu = show_menu(c.parameters);
        EXPECT_EQ(current_page(menu), c.page);
        // Every page is registered whichever opens first.
        for (const std::string& name : {Layouts::STARTUP, Layouts::LEVELS, Layouts::PUZZLES}) {
            // A menu from an earlier pass may have registered pages under the same names; the
            // parent check proves that the registry now holds the pages of this menu.
            auto* page = Layouts::i()->get(name);
            ASSERT_NE(page, nullptr) << name;
            EXPECT_EQ(page->getParent(), menu) << name;
        }
        auto* startup = registered<StartupLayout>(Layouts::STARTUP);
        auto* paper = startup->get_pages().at(0)->getChildByName(StartupLayout::PAPER);
        ASSERT_NE(paper, nullptr);
        if (c.page == Layouts::STARTUP) {
            // The first showing of the title page lets its paper fade with it; the flag is used
            // once.
            EXPECT_TRUE(paper->isCascadeOpacityEnabled());
            EXPECT_FALSE(startup->get_launch());
        }
        if (c.page == Layouts::PUZZLES) {
            auto* puzzles = registered<PuzzlesLayout>(Layouts::PUZZLES);
            EXPECT_EQ(puzzles->get_level_id(), 0);
            EXPECT_EQ(puzzles->get_page(), 1);
            EXPECT_EQ(puzzles->getCurrentPuzzleId(), 13);
        }
    }
}

// Covers one wrong kind in a number field and one in the layout name. parse_launch reports both by
// throwing, while a menu given the same value has to catch that and carry on.
TEST_F(Menu, WrongKindsInLaunchParameters) {
    kelo::value level_as_text = puzzles_launch(0, 0, 10);
    level_as_text["level"] = "zero";
    kelo::value layout_as_number = kelo::value::object();
    layout_as_number["layout"] = 3;
    for (const kelo::value& bad : {level_as_text, layout_as_number}) {
        EXPECT_THROW(MenuLayout::parse_launch(bad), std::invalid_argument);
        // The menu itself does not fall over: it opens the title page.
        EXPECT_EQ(current_page(show_menu(bad)), Layouts::STARTUP);
    }
    // Parsing only reads the fields and looks nothing up: the fixture catalogue ends at level 1,
    // yet level 3 and puzzle 157 come back as given.
    const MenuLayout::Launch good = MenuLayout::parse_launch(puzzles_launch(3, 2, 157));
    EXPECT_EQ(good.layout, "puzzles");
    EXPECT_EQ(good.level, 3);
    EXPECT_EQ(good.page, 2);
    EXPECT_EQ(good.current_puzzle_id, 157);
}

TEST_F(Menu, RegistryMakesTheMenu) {
    BaseLayout* made = Layouts::make_menu();
    auto* menu = dynamic_cast<MenuLayout*>(made);
    ASSERT_NE(menu, nullptr);
    // A menu from the registry starts with null parameters, the same value show_menu passes by
    // default, so it would open on the title page.
    EXPECT_TRUE(menu->get_launch_parameters().is_null());
}

// Play decides by the stored last puzzle. With -2 it opens the first puzzle of the catalogue and
// stores -1; with -1 it goes to the levels list; an id still in the catalogue, such as 12, is
// opened directly; an unknown id, such as 9999, leads to the list and stays stored.
TEST_F(Menu, PlayFollowsTheLastPuzzle) {
    const int first = t_singleton<Puzzles>::i()->getFirstId();
    ASSERT_GE(first, 0);
    struct Case {
        int last;
        std::vector<int> opened;  // the puzzle screen asked for
        int last_after;
        std::string page;  // the menu's page afterwards
    };
    const Case cases[] = {
        {-2, {first}, -1, Layouts::STARTUP},  // first run
        {-1, {}, -1, Layouts::LEVELS},
        {12, {12}, 12, Layouts::STARTUP},
        {9999, {}, 9999, Layouts::LEVELS},  // gone from the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        // The record of requested puzzle screens belongs to the fixture and outlives a pass;
        // without clearing it, the ids of earlier cases would be compared too.
        opened.clear();
        prefs()->set_last_puzzle(c.last);
        MenuLayout* menu = show_menu();
        registered<StartupLayout>(Layouts::STARTUP)->play();
        frames(40);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(prefs()->get_last_puzzle(), c.last_after);
        if (c.opened.empty()) {
            EXPECT_EQ(current_page(menu), c.page);
        }
        frames(120);  // let a change through the loading screen settle
        // This flag is static, so a change still marked as running would carry over into the next
        // case's menu.
        kelo::Common_base_layout::layoutChanging = false;
    }
}

TEST_F(Menu, MusicButtonDimsAndStopsMusic) {
    auto* common = t_singleton<kelo::common_preferences>::i();
    // Sets a known starting state, because each press toggles: the first must turn music off and
    // the second on again.
    common->setMusicEnabled(true);
    show_menu();
    auto* startup = registered<StartupLayout>(Layouts::STARTUP);
    auto* button = dynamic_cast<kelo::Button*>(
        startup->get_pages().at(0)->getChildByName(StartupLayout::MUSIC_BUTTON));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getOpacity(), 255);
    // The first pair spells out its type because the loop's list cannot deduce one from bare
    // braces; the second pair then follows it.
    for (const auto& [on, opacity] : {std::pair<bool, int>{false, 160}, {true, 255}}) {
        button->performTouchUp();
        frames(30);
        EXPECT_EQ(common->isMusicEnabled(), on);
        EXPECT_EQ(button->getOpacity(), opacity);
    }
}

TEST_F(Menu, BackKeyOnTitlePageQuits) {
    show_menu();
    // Makes sure that the finished state seen below comes from the back key.
    ASSERT_FALSE(environment::isFinished());
    registered<StartupLayout>(Layouts::STARTUP)->onBackKeyDown();
    EXPECT_TRUE(environment::isFinished());
}

// When the rate check answers true, entering the title page leaves the launch flag set, whereas an
// entry without the dialog uses it up.
TEST_F(Menu, RateDialogOnEntryKeepsTheLaunchFlag) {
    int checks = 0;
    StartupLayout::set_rate_check([&checks](BaseLayout*, kelo::Common_base_layout::Transition) {
        ++checks;
        return true;  // the dialog showed
    });
    show_menu();
    // The hook is static and refers to the local counter, so it has to be removed before the test
    // returns.
    StartupLayout::set_rate_check({});
    auto* startup = registered<StartupLayout>(Layouts::STARTUP);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(startup->get_launch());
}

TEST_F(Menu, SettingsButtonShowsTheSettingsOnTheMenu) {
    // The factory shares ownership of the counter, so the count stays valid for as long as any
    // copy of the factory exists.
    auto made = std::make_shared<int>(0);
    StartupLayout::set_settings_factory([made]() -> BaseLayout* {
        ++*made;
        return Named_layout::make(Layouts::SETTINGS);
    });
    MenuLayout* menu = show_menu();
    registered<StartupLayout>(Layouts::STARTUP)->settings();
    frames(60);
    StartupLayout::set_settings_factory({});
    EXPECT_EQ(*made, 1);
    EXPECT_EQ(current_page(menu), Layouts::SETTINGS);
}

TEST_F(Menu, IosTitlePageSwitchesTheAppTypeByPage) {
    // Has to come before the menu is made, since the title page builds its pages on entry or
    // earlier and gets two of them only on this system.
    environment::setOS(environment::IOS);
    show_menu();
    auto* startup = registered<StartupLayout>(Layouts::STARTUP);
    ASSERT_EQ(startup->get_pages().size(), 2u);
    // Entering reports the page shown (no page stored yet).
    EXPECT_EQ(distribution::get_app_type(), kelo::app::ORIGINAL);
    // Turning the page switches the app type at once, and the level and save tables follow it,
    // with no frames in between.
    startup->get_scroller()->setCurrentPage(1);
    EXPECT_EQ(distribution::get_app_type(), kelo::app::COLOR);
    EXPECT_EQ(t_singleton<Levels>::i()->get_table(), "levels_color");
    EXPECT_EQ(t_singleton<Saves>::i()->get_table(), "saves_color");
    startup->get_scroller()->setCurrentPage(0);
    EXPECT_EQ(distribution::get_app_type(), kelo::app::ORIGINAL);
    EXPECT_EQ(t_singleton<Levels>::i()->get_table(), "levels");
    // Leaving stores the page; the next title page opens on it.
    startup->get_scroller()->setCurrentPage(1);
    startup->exitLayout();
    EXPECT_EQ(prefs()->get_startup_layout_current_page(), 1);
}

TEST_F(Menu, PagesSitCentredInThePaperColumn) {
    environment::setOS(environment::IOS);  // two title pages
    show_menu();
    // Half of the window width left over by the paper, rounded down: a paper 601 wide would give
    // 59.
    const float c = std::floor((720.0f - static_cast<float>(screen::getPaper())) * 0.5f);
    // With a zero margin the comparisons below could not tell centred pages from pages without
    // margins.
    ASSERT_GT(c, 0.0f);
    auto* startup = registered<StartupLayout>(Layouts::STARTUP);
    auto* levels = registered<LevelsLayout>(Layouts::LEVELS);
    for (const auto* pages : {&startup->get_pages(), &levels->get_pages()}) {
        ASSERT_GE(pages->size(), 2u);
        for (size_t i = 0; i < pages->size(); ++i) {
            SCOPED_TRACE(i);
            const kelo::rect& margin = (*pages)[i]->getMargin();
            EXPECT_EQ(margin.left, c);
            // Only the last page has a right margin. Between neighbours the gap is the next page's
            // left margin alone, so it is not doubled.
            EXPECT_EQ(margin.right, i + 1 == pages->size() ? c : 0.0f);
        }
    }
    // The play button fits twice over into the page's height.
    auto* play = dynamic_cast<kelo::Node*>(
        startup->get_pages()[0]->getChildByName(StartupLayout::PLAY_BUTTON));
    ASSERT_NE(play, nullptr);
    EXPECT_GT(play->getContentSize().height, 0.0f);
    EXPECT_LE(play->getScale(), 1.0f);
    // In a window 1280 high the drawn button may be about 609 high. The scale never exceeds 1, so
    // a button 700 high has to shrink to about 0.87, while a smaller one may keep its size.
    EXPECT_LE(play->getContentSize().height * play->getScale() * 2.1f, 1280.0f + 0.5f);
}

}  // namespace
}  // namespace menu_test
