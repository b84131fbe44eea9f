// The game-complete dialog: its texts and last button for a first solve and for a puzzle solved
// before, where next, trash, the list and the back key lead, the share text, and the body placed
// so that the window sits at the middle of the screen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "game/screens/complete_dialog.h"
#include "kelo/ui/image.h"

using dialog_test::DialogFixture;

namespace {

// Adds a recording hook for the way to the puzzle list, so a test can tell which screen was handed
// over without building a menu.
class CompleteDialog : public DialogFixture {
protected:
    void SetUp() override {
        // The base comes first because it creates and shows the puzzle screen the dialogs need.
        // The records are then cleared, so a test that calls SetUp() again starts from nothing.
        DialogFixture::SetUp();
        opened.clear();
        menus.clear();
        GameCompleteDialogLayout::set_game_menu_function(
            [this](kelo::Common_base_layout* layout) { menus.push_back(layout); });
    }
    void TearDown() override {
        // The hook is static and its lambda holds this fixture, so it is removed before the
        // fixture goes away.
        GameCompleteDialogLayout::set_game_menu_function({});
        DialogFixture::TearDown();
    }

    GameCompleteDialogLayout* open(int id, bool solved_before,
                                   engine::Size board = engine::Size(300.0f, 300.0f)) {
        auto* dialog = t_create<GameCompleteDialogLayout>::create();
        // Puzzle, board size and solved flag are all given before the dialog is shown, as its
        // texts, buttons and placement depend on them.
        dialog->set_puzzle(t_singleton<Puzzles>::i()->get(id));
        dialog->set_board_size(board);
        dialog->set_solved_before(solved_before);
        return show(dialog);
    }
    // The texts of the content's text rows, top to bottom.
    static std::vector<std::string> texts(GameCompleteDialogLayout* dialog) {
        std::vector<std::string> out;
        // Looks at direct children in their child order; a text nested deeper would not be listed.
        for (auto* child : dialog->get_content()->getChildren()) {
            if (auto* text = dynamic_cast<kelo::Text*>(child)) out.push_back(text->getString());
        }
        return out;
    }
    static engine::SpriteFrame* icon(kelo::Button* button) {
        // A button without an image gives null, so a missing icon fails the comparison instead of
        // crashing the test.
        return button->get_image() != nullptr ? button->get_image()->getSprite()->getSpriteFrame()
                                              : nullptr;
    }

    // Pointers for comparison; the fixture does not own the layouts.
    std::vector<kelo::Common_base_layout*> menus;  // the screens the list hook was given
};

}  // namespace

TEST_F(CompleteDialog, TextsAndTheLastButtonFollowTheSolvedBeforeFlag) {
    const struct {
        bool solved_before;
        std::vector<std::string> keys;
        const kelo::Frame* last;
    } cases[] = {
        {false, {"CONGRATULATIONS!", "You just solved puzzle", "Step"}, &textures::ICON_NEXT},
        {true, {"Puzzle", "Step"}, &textures::ICON_TRASH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.solved_before ? "solved before" : "first solve");
        GameCompleteDialogLayout* dialog = open(12, c.solved_before);
        std::vector<std::string> expected;
        // Expected texts go through the same localization as the dialog, so the test does not
        // depend on the language in use.
        for (const auto& key : c.keys) expected.push_back(localization::getString(key));
        EXPECT_EQ(texts(dialog), expected);
        // The list button looks the same in both cases; the last button is the one that changes
        // from next to trash.
        EXPECT_EQ(icon(dialog->get_list_button()), textures::ICON_PUZZLES.get_frame());
        EXPECT_EQ(icon(dialog->get_last_button()), c.last->get_frame());
        // The next case shows its dialog on the same puzzle screen, so this one is hidden and
        // given frames to leave.
        dialog->hide();
        frames(40);
    }
}

// The search runs forwards and does not wrap: from 22 the earlier puzzles are still unsolved, yet
// the button leads to the list. It does cross levels, as 13 leads to 20.
TEST_F(CompleteDialog, NextOpensTheFirstLaterUnsolvedPuzzleOrGoesToTheList) {
    const struct {
        const char* name;
        int puzzle;
        std::vector<int> solved;
        std::vector<int> opened;
        size_t menus;
    } cases[] = {
        {"the following puzzle", 10, {}, {11}, 0},
        {"solved ones are skipped", 10, {11, 12}, {13}, 0},
        {"into the next level", 13, {}, {20}, 0},
        {"last unsolved puzzle", 22, {}, {}, 1},
        {"everything after it solved", 20, {21, 22}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture so that saves of one case do not count as solved puzzles in the
        // next.
        TearDown();
        SetUp();
        for (int id : c.solved) Save::create(id, "", true, true, "", false);
        GameCompleteDialogLayout* dialog = open(c.puzzle, false);
        tap(dialog->get_last_button());
        frames(5);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(menus.size(), c.menus);
        if (!menus.empty()) {
            // The hook receives the puzzle screen that carries the dialog, not the dialog itself.
            EXPECT_EQ(menus[0], game);
        }
    }
}

TEST_F(CompleteDialog, ARandomPuzzleIsMadeAfreshAndNextOpensTheSameId) {
    t_singleton<RandomPuzzles>::i()->generate();
    ASSERT_NE(t_singleton<Puzzles>::i()->get(1852), nullptr);
    // One main save and one slot save, so that the checks below can show both kinds being dropped.
    Save::create(1852, "", true, true, "", false);
    Save::create(1852, "0", false, false, "", false);
    GameCompleteDialogLayout* dialog = open(1852, false);
    // The board was generated again: the old saves went with it.
    EXPECT_TRUE(t_singleton<Saves>::i()->get(1852, true).empty());
    EXPECT_TRUE(t_singleton<Saves>::i()->get(1852, false).empty());
    EXPECT_NE(t_singleton<Puzzles>::i()->get(1852), nullptr);
    tap(dialog->get_last_button());
    frames(5);
    EXPECT_EQ(opened, std::vector<int>{1852});
}

// Trash resets the main save in place instead of deleting it: board data and undo text become
// empty and solved turns false, while solved_once stays true so that the earlier solve is
// remembered.
TEST_F(CompleteDialog, TrashClearsTheMainSaveAndOpensThePuzzleAgain) {
    Save::create(12, "1111", true, true, "0:1", false);
    auto slot = Save::create(12, "1...", false, false, "", false);
    GameCompleteDialogLayout* dialog = open(12, true);
    tap(dialog->get_last_button());
    frames(5);
    EXPECT_EQ(opened, std::vector<int>{12});
    const auto main = t_singleton<Saves>::i()->get(12, true);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_FALSE(main[0]->solved);
    EXPECT_TRUE(main[0]->solved_once);
    EXPECT_EQ(main[0]->getData(), "");
    EXPECT_EQ(main[0]->getUndo(), "");
    // The slots are left alone.
    const auto slots = t_singleton<Saves>::i()->get(12, false);
    ASSERT_EQ(slots.size(), 1u);
    // The slot keeps its unfinished board, so trash must pick the main save and not everything
    // stored under the puzzle's id.
    EXPECT_EQ(slots[0]->getData(), "1...");
}

TEST_F(CompleteDialog, TheListButtonAndTheBackKeyTakeThePuzzleScreenToItsList) {
    for (bool back_key : {false, true}) {
        SCOPED_TRACE(back_key ? "back key" : "list button");
        // Both ways out are tried on one fixture, so the record is emptied first and a size of 1
        // belongs to the current pass.
        menus.clear();
        GameCompleteDialogLayout* dialog = open(12, false);
        if (back_key) {
            dialog->onBackKeyDown();
        } else {
            tap(dialog->get_list_button());
        }
        frames(5);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], game);
        // Going to the list must not open a puzzle as well.
        EXPECT_TRUE(opened.empty());
        // The hook here records the screen without leaving it, so the dialog is taken down by hand
        // before the next pass.
        dialog->hide();
        frames(40);
    }
}

// The function is static and works on plain strings, so no started game is needed. The name gets
// quotation marks and the app does not, the two placeholders may come in either order, and a
// second %NAME% stays as it is.
TEST(CompleteDialogShare, PlaceholdersAreReplacedOnceEach) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"I solved %NAME% in %APP%!", "I solved \"Hat\" in Nonogram!"},
        {"Solved %NAME%!", "Solved \"Hat\"!"},
        {"Playing %APP%", "Playing Nonogram"},
        {"plain", "plain"},
        {"%NAME% and %NAME%", "\"Hat\" and %NAME%"},
        {"%APP% named %NAME%", "Nonogram named \"Hat\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameCompleteDialogLayout::make_share_text(c.text, "Hat", "Nonogram"), c.expected)
            << c.text;
    }
}

TEST_F(CompleteDialog, ShareRecordsItsEvent) {
    GameCompleteDialogLayout* dialog = open(12, false);
    tap(dialog->get_share_button());
    frames(5);
    const auto names = event_names();
    EXPECT_NE(std::find(names.begin(), names.end(), "share"), names.end());
    // Sharing is no answer to the dialog, so it stays open afterwards.
    EXPECT_EQ(shown(), dialog);
}

TEST_F(CompleteDialog, TheWindowSitsAtTheMiddleOfTheScreen) {
    for (bool solved_before : {false, true}) {
        SCOPED_TRACE(solved_before ? "solved before" : "first solve");
        // Both flags are tried because the first solve has three text rows and the later one two;
        // the window must stay centred whatever the height of the content around it.
        GameCompleteDialogLayout* dialog = open(13, solved_before, engine::Size(400.0f, 250.0f));
        frames(5);
        kelo::Node* window = dialog->get_window();
        EXPECT_FLOAT_EQ(window->getContentSize().width, 400.0f);
        EXPECT_FLOAT_EQ(window->getContentSize().height, 250.0f);
        // Half of 400 by 250 is (200, 125) in the window's own coordinates. Its world position is
        // compared with half the screen, with one unit allowed for rounding.
        const engine::Vec2 centre = window->convertToWorldSpace(engine::Vec2(200.0f, 125.0f));
        EXPECT_NEAR(centre.x, dialog_test::kWidth / 2, 1.0f);
        EXPECT_NEAR(centre.y, dialog_test::kHeight / 2, 1.0f);
        dialog->hide();
        frames(40);
    }
}
