// The screen bases: the layout ids, the on-screen back button and the room the settings list
// leaves for it, and the papers of settings pages kept seamless with the menu's paper.
#include <cmath>
#include <set>
#include <string>

#include "game/screens/dialogs.h"
#include "game/screens/loading_layout.h"
#include "game/screens/main_layout.h"
#include "kelo/core/t_create.h"
#include "screens_fixture.h"

using screens_test::ScreensTest;
using T = kelo::Common_base_layout::Transition;

namespace {

// A settings page with a fixed content.
class Page : public BaseSettingsLayout {
public:
    std::string getHeaderName() const override { return "Settings"; }
    // The content is 900 high, more than the 800 of the scene, so the scroller has something
    // longer than the screen to hold.
    kelo::Node* createContent() override {
        kelo::Node* content = kelo::Node::create();
        content->setAbsoluteSize(200, 900);
        return content;
    }
    const std::string& get_layout_name() const override { return Layouts::SETTINGS; }
};

// The menu's stand-in: a tiled paper, placed off the tile grid.
class Menu : public BaseLayout, public Menu_paper {
public:
    // The base init runs first. The paper is kept in _paper because getPaper and set_paper_visible
    // hand it out or use it without a null check, so both are for use after the menu has been
    // shown.
    bool init() override {
        BaseLayout::init();
        _paper = kelo::Image::create(textures::PAPER.get_frame());
        _paper->setTiled(true);
        _paper->setRelativePositionByParent(0.5f, 0.5f);
        _paper->setRelativeSizeByParent(1.0f, 2.0f);
        _paper->setAbsolutePosition(0.0f, 37.0f);
        addChild(_paper, -1);
        return true;
    }
    const std::string& get_layout_name() const override { return Layouts::MENU; }
    kelo::Image* getPaper() const override { return _paper; }
    void set_paper_visible(bool visible) override { _paper->setVisible(visible); }

private:
    kelo::Image* _paper = nullptr;
};

// The node's own origin is its bottom-left corner and world y grows upwards, so the y of the
// converted origin is the bottom edge, whatever parents, anchors or offsets lie between.
float world_bottom(const kelo::Image* paper) {
    return paper->convertToWorldSpace(engine::Vec2(0, 0)).y;
}

// The distance between the papers' bottom edges modulo the page paper's tile height, folded
// to [0, tile / 2].
float misalignment(const kelo::Image* page, const kelo::Image* menu) {
    // With a tile of 100 and bottoms 195 apart, fmod gives 95 and the fold gives 5: being almost a
    // whole tile off is as good as being slightly off. Without the fold, a tiny rounding error
    // below a full tile would read as the largest misalignment.
    const float tile = page->getTileSize().height;
    float r = std::fmod(std::fabs(world_bottom(page) - world_bottom(menu)), tile);
    return std::min(r, tile - r);
}

}  // namespace

// The registry finds screens by id: two screens with one id would find each other.
TEST(LayoutIds, EveryIdIsDistinct) {
    // The list is kept by hand: an id that is not added here is not checked against the others.
    const std::string* ids[] = {
        &Layouts::MAIN,
        &Layouts::LOADING,
        &Layouts::MENU,
        &Layouts::STARTUP,
        &Layouts::SETTINGS,
        &Layouts::SETTINGS_GAME,
        &Layouts::SETTINGS_EXP,
        &Layouts::SETTINGS_LANGUAGE,
        &Layouts::SYNC,
        &Layouts::LEVELS,
        &Layouts::PUZZLES,
        &Layouts::GAME,
        &Layouts::NOTIFICATION_DIALOG,
        &Layouts::CONFIRMATION_DIALOG,
        &Layouts::LOADING_DIALOG,
        &Layouts::GENERATE_NEW_PUZZLE_DIALOG,
        &Layouts::GAME_COMPLETE_DIALOG,
        &Layouts::RATE_DIALOG,
        &Layouts::SAVE_LOAD_DIALOG,
    };
    std::set<std::string> seen;
    for (const std::string* id : ids) {
        EXPECT_FALSE(id->empty());
        // insert reports false in second when the id is already in the set, so the failure names
        // the later of the two duplicates.
        EXPECT_TRUE(seen.insert(*id).second) << *id << " twice";
    }
}

TEST_F(ScreensTest, EachScreenAnswersItsId) {
    // The references hold the screens until the loop has asked each for its id; none of these five
    // is shown.
    const std::pair<engine::RefPtr<kelo::Common_base_layout>, const char*> cases[] = {
        {t_create<MainLayout>::create(), "main"},
        {t_create<LoadingLayout>::create(), "loading"},
        {t_create<ConfirmationDialogLayout>::create(), "confirmation_dialog"},
        {t_create<NotificationDialogLayout>::create(), "notification_dialog"},
        {t_create<LoadingDialogLayout>::create(), "loading_dialog"},
    };
    // A std::string is compared with a C string here, so the text is compared and not the
    // addresses. The literals pin the ids themselves: changing a constant in Layouts fails this
    // test.
    for (const auto& c : cases) EXPECT_EQ(c.first->get_layout_name(), c.second);
    // Shown screens are found by their id; an ended one is not.
    auto* dialog = t_create<NotificationDialogLayout>::create();
    dialog->showOn(host, T::IMMEDIATE);
    EXPECT_EQ(Layouts::i()->get(Layouts::NOTIFICATION_DIALOG), dialog);
    dialog->hide();
    // Forty frames of 0.01 s give the hide 0.4 s to finish before the registry is asked again.
    frames(40);
    EXPECT_EQ(Layouts::i()->get(Layouts::NOTIFICATION_DIALOG), nullptr);
}

TEST_F(ScreensTest, BackButtonOnlyOnAFullScreenWithTheSettingOn) {
    // The scene is 480 x 800. A full height of 800 means the app covers the whole screen, while
    // 900 means 100 are left to something else, and then even the enabled setting gives no button.
    // With the full sizes unknown, the setting alone decides.
    const struct {
        int full_height;  // 0: the full sizes are not known
        bool setting;
        bool expected;
    } cases[] = {{0, true, true},
                 {0, false, false},
                 {800, true, true},
                 {900, true, false},
                 {900, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.full_height) + (c.setting ? " on" : " off"));
        // Paper width, full sizes and the setting are all in place before the page is created and
        // shown, because the page decides on its button while it is being built.
        screen::setPaper(400);
        screen::setFullSizes(c.full_height == 0 ? 0 : 480, c.full_height);
        t_singleton<Preferences>::i()->setBackButtonEnabled(c.setting);
        engine::RefPtr<Page> page(t_create<Page>::create());
        page->showOn(host, T::IMMEDIATE);
        frames(5);
        kelo::Button* button = page->getBackButton();
        EXPECT_EQ(button != nullptr, c.expected);
        // The room for the button is the bottom margin of the scroller's container. It has to be
        // exactly zero without a button, or the list would end above an empty strip.
        const float room = page->getScroller()->getContainer()->getMargin().bottom;
        if (button == nullptr) {
            EXPECT_EQ(room, 0.0f);
            EXPECT_EQ(page->getBackButtonSize(), engine::Size::ZERO);
        } else {
            EXPECT_EQ(room, button->getContentSize().height + screen::getBorder());
            // In the bottom-left corner of the paper column.
            const engine::Vec2 corner = button->convertToWorldSpace(engine::Vec2::ZERO);
            // The 400 wide column is centred in 480, so it begins at (480 - 400) / 2 = 40 and the
            // button stands one border further in.
            EXPECT_FLOAT_EQ(corner.x, (480 - screen::getPaper()) / 2 + screen::getBorder());
            EXPECT_FLOAT_EQ(corner.y, screen::getBorder());
        }
        // The page leaves the host before the next case shows its own; the reference keeps it
        // alive until the end of the round.
        page->hide();
        frames(40);
    }
}

TEST_F(ScreensTest, TheBackButtonActsAsTheBackKey) {
    screen::setPaper(400);
    int backs = 0;
    struct Counting : Page {
        int* backs = nullptr;
        // The override only counts and does not hide, so the page stays up and the single tap must
        // give exactly one call.
        void onBackKeyDown() override { ++*backs; }
    };
    auto* page = t_create<Counting>::create();
    page->backs = &backs;
    page->showOn(host, T::IMMEDIATE);
    frames(40);
    ASSERT_NE(page->getBackButton(), nullptr);
    tap(page->getBackButton());
    EXPECT_EQ(backs, 1);
}

TEST_F(ScreensTest, SettingsPapersMeetTheMenusPaperWithoutASeam) {
    auto* menu = t_create<Menu>::create();
    menu->showOn(host, T::IMMEDIATE);
    frames(5);
    const float tile = textures::PAPER.get_original_size().height;
    ASSERT_GT(tile, 0.0f);

    auto* first = t_create<Page>::create();
    engine::RefPtr<Page> keep_first(first);
    // The page is shown on the menu and not on the host, since it is the menu's paper that it has
    // to line up with and hide.
    first->showOn(menu, T::SEQUENTIAL);
    frames(60);
    ASSERT_NE(first->getPaper(), nullptr);
    EXPECT_FALSE(menu->getPaper()->isVisible());  // the page shows its own
    EXPECT_LT(misalignment(first->getPaper(), menu->getPaper()), 0.5f);

    auto* second = t_create<Page>::create();
    engine::RefPtr<Page> keep_second(second);
    // Asking for the paper before the page is built must do no harm: the alignment is checked
    // again below for this page.
    second->getPaper();  // not initialised yet
    second->showOn(menu, T::SEQUENTIAL);
    frames(60);
    kelo::Node::updateNodes();
    EXPECT_LT(misalignment(second->getPaper(), menu->getPaper()), 0.5f);

    // The reference outlives the hide, so the page's paper can still be measured after the page
    // has left the menu.
    second->hide();
    frames(60);
    kelo::Node::updateNodes();
    EXPECT_TRUE(menu->getPaper()->isVisible());
    EXPECT_LT(misalignment(second->getPaper(), menu->getPaper()), 0.5f);
}

TEST_F(ScreensTest, TheHeaderClearsTheStatusBarAtEverySize) {
    screen::set_edge_insets(kelo::rect(0, 50, 0, 0));
    engine::RefPtr<Page> page(t_create<Page>::create());
    page->showOn(host, T::IMMEDIATE);
    frames(5);
    ASSERT_NE(page->getHeaderContent(), nullptr);
    // Only part of the inset is added to the border: 50 gives 30 here and 100 gives 60 below,
    // which is 0.6 of it.
    EXPECT_FLOAT_EQ(page->getHeaderContent()->getMargin().top, screen::getBorder() + 30.0f);

    screen::set_edge_insets(kelo::rect(0, 100, 0, 0));
    // The same page stays open while the host is turned, so the header margin must be worked out
    // again on a size change and not just once in init.
    host->setForcedContentSize(800, 480);
    frames(5);
    EXPECT_EQ(page->getContentSize(), engine::Size(800, 480));
    EXPECT_FLOAT_EQ(page->getHeaderContent()->getMargin().top, screen::getBorder() + 60.0f);
}
