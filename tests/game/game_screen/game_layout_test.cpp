// The puzzle screen on the fixture catalogue: saving on the 120 s timer, the board and undo
// restored when reopened, a foreign saved board ignored, slot saves, completion recorded once,
// a puzzle solved before, and hints answered for the board they were asked for.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_cache.h"
#include "game/board/controls.h"
#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/board/hint_request.h"
#include "game/board/hud.h"
#include "game/board/logic/hints.h"
#include "game/board/menu_switcher.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/saves.h"
#include "game/screens/complete_dialog.h"
#include "game/screens/dialogs.h"
#include "game/screens/save_load_dialog.h"
#include "kelo/core/house_ad.h"
#include "kelo/core/preferences.h"
#include "tests/game/dialog_screens/dialog_fixture.h"

namespace {

// Puzzle 22 of the fixture catalogue: 3 x 3, level 1, the solution
//   #.#
//   .#.
//   #.#
constexpr int kPuzzle = 22;
const std::vector<int> kSolution = {0, -1, 0, -1, 0, -1, 0, -1, 0};

class GameScreen : public dialog_test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        Layouts::set_game_factory([](int id) -> BaseLayout* { return GameLayout::create(id); });
        // The one-time tips would cover the board.
        common()->set_hint_showed("hints", true);
        common()->set_hint_showed("controls", true);
    }

    static kelo::common_preferences* common() { return t_singleton<kelo::common_preferences>::i(); }
    static Preferences* prefs() { return t_singleton<Preferences>::i(); }
    static Saves* saves() { return t_singleton<Saves>::i(); }

    // A new puzzle screen shown on the root at once.
    GameLayout* open(int id = kPuzzle) {
        GameLayout* screen = GameLayout::create(id);
        if (screen == nullptr) return nullptr;
        root->showLayout(screen, kelo::Common_base_layout::IMMEDIATE);
        frames(10);
        return screen;
    }
    // Leaves the screen for a stand-in, as the menu would replace it.
    void leave() {
        root->showLayout(dialog_test::Named_layout::make("other"),
                         kelo::Common_base_layout::IMMEDIATE);
        frames(10);
    }
    // Changes cells the way a gesture does: each through the input mode, then one undo step.
    static void play(GameLayout* screen, const std::vector<std::pair<int, int>>& cells) {
        for (const auto& [cell, state] : cells)
            screen->controls->touchCell(cell, state, false, false);
        screen->controls->finishHistory();
    }
    Saves::SavePtr main_save(int id = kPuzzle) {
        auto list = saves()->get(id, true);
        return list.empty() ? nullptr : list.front();
    }
};

TEST_F(GameScreen, SavesEvery120SecondsButNotWhenSolvedBeforeOrCompleted) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->field, nullptr);
    play(screen, {{0, 0}, {1, -1}});
    frames(119, 1.0f);
    EXPECT_EQ(main_save(), nullptr) << "no save before 120 s";
    frames(2, 1.0f);
    ASSERT_NE(main_save(), nullptr);
    EXPECT_EQ(main_save()->getData(), "0/.......");
    EXPECT_FALSE(main_save()->solved);
    play(screen, {{2, 0}});
    frames(120, 1.0f);
    EXPECT_EQ(main_save()->getData(), "0/0......") << "and every 120 s after";

    // A puzzle solved before is never saved by the timer.
    leave();
    saves()->get(kPuzzle, true).front()->remove();
    Save::create(kPuzzle, "", true, true, "", false);
    GameLayout* solved = open();
    ASSERT_NE(solved, nullptr);
    EXPECT_TRUE(solved->is_solved_before());
    const int64_t date = main_save()->date;
    frames(250, 1.0f);
    EXPECT_EQ(main_save()->date, date);
    EXPECT_TRUE(main_save()->solved);
}

TEST_F(GameScreen, LeavingSavesAndReopeningRestoresTheBoardAndItsUndo) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    play(screen, {{0, 0}});
    play(screen, {{4, 0}, {5, -1}});
    const std::string undo = screen->controls->getUndo();
    leave();
    ASSERT_NE(main_save(), nullptr);
    EXPECT_EQ(main_save()->getData(), "0...0/...");
    EXPECT_EQ(prefs()->get_last_puzzle(), kPuzzle);

    GameLayout* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->field->getStates(), (std::vector<int>{0, -2, -2, -2, 0, -1, -2, -2, -2}));
    EXPECT_EQ(again->controls->getUndo(), undo);
    // The restored history undoes the last step, then the first.
    EXPECT_TRUE(again->controls->undo());
    frames(30);
    EXPECT_EQ(again->get_board_text(), "0........");
}

TEST_F(GameScreen, PauseSavesAtOnce) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    play(screen, {{8, 0}});
    screen->onPause();
    ASSERT_NE(main_save(), nullptr);
    EXPECT_EQ(main_save()->getData(), "........0");
}

TEST_F(GameScreen, ASavedBoardOfAnotherSizeIsIgnoredAndThePuzzleOpensEmpty) {
    for (const std::string text : {"00", "0000000000000", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        for (const auto& s : saves()->get(kPuzzle, true)) s->remove();
        Save::create(kPuzzle, text, false, true, "", false);
        GameLayout* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->field->getStates(), std::vector<int>(9, -2));
        EXPECT_FALSE(screen->is_completed());
        leave();
    }
}

TEST_F(GameScreen, SlotSavesHoldTheBoardAndLoadPutsItBack) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    play(screen, {{0, 0}, {2, 0}});
    screen->showSaveDialog();
    frames(40);
    auto* dialog = dynamic_cast<SaveLoadDialogLayout*>(
        screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->get_slot_buttons().size(), 4u);
    tap(dialog->get_slot_buttons()[1]);
    frames(40);
    const auto slots = saves()->get(kPuzzle, false);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[1]->getData(), "0.0......");

    play(screen, {{4, 0}});
    screen->showLoadDialog();
    frames(40);
    dialog = dynamic_cast<SaveLoadDialogLayout*>(
        screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    ASSERT_NE(dialog, nullptr);
    tap(dialog->get_slot_buttons()[1]);
    frames(40);
    EXPECT_EQ(screen->get_board_text(), "0.0......");
    // An empty slot gives an empty board of the right size.
    screen->showLoadDialog();
    frames(40);
    dialog = dynamic_cast<SaveLoadDialogLayout*>(
        screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    ASSERT_NE(dialog, nullptr);
    tap(dialog->get_slot_buttons()[3]);
    frames(40);
    EXPECT_EQ(screen->get_board_text(), ".........");
}

TEST_F(GameScreen, CompletionIsRecordedOnceAndShowsTheDialog) {
    Save::create(kPuzzle, "0........", false, false, "", false);  // a slot save
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    const int solved_count = common()->getSolvedPuzzlesCount();
    const int premium = common()->getSolvedPremiumPuzzlesCount();
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 9; ++i) cells.push_back({i, kSolution[static_cast<size_t>(i)]});
    play(screen, cells);
    ASSERT_TRUE(frames_until([&] { return screen->is_completed(); }));
    frames(60);
    EXPECT_TRUE(screen->is_completion_recorded());
    EXPECT_EQ(common()->getSolvedPuzzlesCount(), solved_count + 1);
    EXPECT_EQ(common()->getSolvedPremiumPuzzlesCount(), premium + 1);
    EXPECT_EQ(prefs()->get_last_puzzle(), -1);
    ASSERT_NE(main_save(), nullptr);
    EXPECT_TRUE(main_save()->solved);
    EXPECT_EQ(main_save()->getData(), "");
    EXPECT_TRUE(saves()->get(kPuzzle, false).empty()) << "slot saves deleted";
    EXPECT_NE(dynamic_cast<GameCompleteDialogLayout*>(
                  screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT)),
              nullptr);
    // Again, and leaving: nothing counted twice.
    screen->handleComplete();
    screen->set_puzzle_complete();
    leave();
    EXPECT_EQ(common()->getSolvedPuzzlesCount(), solved_count + 1);
    EXPECT_TRUE(main_save()->solved);
}

TEST_F(GameScreen, APuzzleSolvedBeforeOpensCompletedWithItsSolution) {
    Save::create(kPuzzle, "", true, true, "", false);
    prefs()->set_last_puzzle(kPuzzle);
    const int solved_count = common()->getSolvedPuzzlesCount();
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->is_solved_before());
    EXPECT_TRUE(screen->is_completed());
    EXPECT_EQ(screen->field->getStates(), kSolution);
    EXPECT_EQ(prefs()->get_last_puzzle(), -1);
    auto* dialog = dynamic_cast<GameCompleteDialogLayout*>(
        screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->is_solved_before());
    leave();
    EXPECT_EQ(common()->getSolvedPuzzlesCount(), solved_count);
}

TEST_F(GameScreen, BackKeyClosesTheMenuFirstThenGoesToTheList) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->onMenuKeyDown();
    frames(20);
    EXPECT_TRUE(screen->hud->isMenuOpened());
    screen->onBackKeyDown();
    frames(20);
    EXPECT_FALSE(screen->hud->isMenuOpened());
    EXPECT_EQ(root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT), screen);
}

TEST_F(GameScreen, MenuEntriesFollowThePuzzleKindAndTheLoadEntryComesOnce) {
    const struct {
        int id;
        size_t entries;  // list, reset, controls, and save from level 1
    } cases[] = {{13, 3}, {kPuzzle, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GameLayout* screen = open(c.id);
        ASSERT_NE(screen, nullptr);
        auto* hud = dynamic_cast<HudOriginal*>(screen->hud);
        ASSERT_NE(hud, nullptr);
        auto* menu = dynamic_cast<MenuSwitcher*>(hud->get_menu_node());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getButtons().size(), c.entries);
        hud->show_load_icon();
        hud->show_load_icon();
        EXPECT_EQ(menu->getButtons().size(), c.entries + 1);
        leave();
    }
}

TEST_F(GameScreen, AHouseAdPictureOfAFittingWidthShowsInTheMenuAndAnotherIsDeleted) {
    // The screen's shorter side is 720: 0.4 to 0.7 of it is accepted.
    const struct {
        int width;
        bool shown;
    } cases[] = {{360, true}, {576, false}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto* ads = t_singleton<kelo::House_ad>::i();
        ads->clear();
        auto ad = kelo::House_ad_record::create(kelo::app::COLOR, "alpha", "https://ads.test/",
                                                "https://ads.test/alpha", "Try it", true, true);
        ASSERT_TRUE(ad->save());
        engine::ImageRGBA picture;
        picture.width = c.width;
        picture.height = 100;
        picture.pixels.assign(static_cast<size_t>(c.width) * 100 * 4, 200);
        ASSERT_TRUE(engine::writePNG(ad->get_file_path(), picture));
        GameLayout* screen = open();
        ASSERT_NE(screen, nullptr);
        auto* hud = dynamic_cast<HudOriginal*>(screen->hud);
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->get_ad_panel() != nullptr, c.shown);
        auto stored = ads->get("alpha");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->is_downloaded(), c.shown);
        EXPECT_EQ(engine::FileUtils::getInstance()->isFileExist(ad->get_file_path()), c.shown);
        if (c.shown) {
            // A tap retires the ad.
            hud->get_ad_panel()->performTouchUp();
            EXPECT_FALSE(ads->get("alpha")->is_active());
        }
        leave();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
}

TEST_F(GameScreen, TheHintsTipShowsOnceAndTheBackKeyHidesItFirst) {
    common()->set_hint_showed("hints", false);
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->hud->is_hint_showing());
    screen->onBackKeyDown();
    frames(20);
    EXPECT_FALSE(screen->hud->is_hint_showing());
    EXPECT_TRUE(common()->is_hint_showed("hints"));
    EXPECT_EQ(root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT), screen);
    leave();
    GameLayout* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->hud->is_hint_showing());
}

// The first puzzle solved elsewhere (a restore, a sync) opens completed while its controls tip
// was never shown: completion leaves no tip showing, so the back key leads out.
TEST_F(GameScreen, AFirstPuzzleSolvedElsewhereLeavesNoTipForTheBackKey) {
    constexpr int kFirst = 10;  // level 0, number 0
    common()->set_hint_showed("controls", false);
    Save::create(kFirst, "", true, true, "", false);
    GameLayout* screen = open(kFirst);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->is_completed());
    EXPECT_FALSE(screen->hud->is_hint_showing());
    screen->onBackKeyDown();
    frames(40);
    EXPECT_NE(root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT), screen);
}

class GameScreenThreaded : public GameScreen {};

TEST_F(GameScreenThreaded, AHintIsAppliedAsOneUndoStep) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->hint();
    ASSERT_NE(screen->get_pending_hint(), nullptr);
    ASSERT_TRUE(frames_until([&] { return screen->get_pending_hint() == nullptr; }));
    frames(30);
    const std::string hinted = screen->get_board_text();
    EXPECT_NE(hinted, ".........");
    for (size_t i = 0; i < hinted.size(); ++i) {
        if (hinted[i] == '.') continue;
        EXPECT_EQ(hinted[i], kSolution[i] == 0 ? '0' : '/') << "cell " << i;
    }
    EXPECT_TRUE(screen->controls->undo());
    frames(30);
    EXPECT_EQ(screen->get_board_text(), ".........");
}

TEST_F(GameScreenThreaded, AnAnswerForAnOlderBoardIsAskedAgainForTheNewOne) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->hint();
    engine::RefPtr<HintRequest> first = screen->get_pending_hint();
    ASSERT_NE(first, nullptr);
    // A wrong cell while the worker thinks: the answer for the empty board is not applied.
    play(screen, {{1, 0}});
    std::vector<int> changed(9, -2);
    changed[1] = 0;
    ASSERT_TRUE(frames_until([&] { return screen->get_pending_hint() == nullptr; }));
    frames(30);
    // What the screen's engine answers when asked for the empty board and then the new one.
    Hints engine_copy;
    auto data = std::make_shared<const Puzzle_data>(screen->puzzle->get_data());
    Hint_job old_job;
    old_job.states = std::vector<int>(9, -2);
    old_job.puzzle = data;
    engine_copy.processRequest(old_job);
    Hint_job new_job;
    new_job.states = changed;
    new_job.puzzle = data;
    engine_copy.processRequest(new_job);
    ASSERT_FALSE(new_job.response.empty());
    std::vector<int> expected = changed;
    for (const auto& [cell, state] : new_job.response) expected[static_cast<size_t>(cell)] = state;
    EXPECT_EQ(screen->field->getStates(), expected);
}

TEST_F(GameScreenThreaded, LeavingWhileTheWorkerRunsCancelsTheHint) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->hint();
    engine::RefPtr<HintRequest> request = screen->get_pending_hint();
    ASSERT_NE(request, nullptr);
    leave();
    EXPECT_TRUE(request->isCancelled());
    EXPECT_FALSE(request->hasEngine());
    frames(30);
    ASSERT_NE(main_save(), nullptr);
    EXPECT_EQ(main_save()->getData(), ".........");
}

}  // namespace
