// The puzzle screen on the fixture catalogue: saving on the 120 s timer, the board and undo
// restored when reopened, a foreign saved board ignored, slot saves, completion recorded once,
// a puzzle solved before, and hints answered for the board they were asked for.
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_cache.h"
#include "game/app/composition.h"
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
#include "game/screens/thumbnails.h"
#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/house_ad.h"
#include "kelo/core/preferences.h"
#include "kelo/core/rest_db.h"
#include "kelo/ui/toast.h"
#include "tests/game/dialog_screens/dialog_fixture.h"
#include "tests/support/db.h"

namespace {

// Puzzle 22 of the fixture catalogue: 3 x 3, level 1, the solution
//   #.#
//   .#.
//   #.#
constexpr int kPuzzle = 22;
const std::vector<int> kSolution = {0, -1, 0, -1, 0, -1, 0, -1, 0};

// The toasts shown while it lives.
struct Toasts {
    Toasts()
        : listener(t_singleton<kelo::EventManager>::i()->add_listener(
              kelo::Toast::SHOW_TOAST_ID, [this](const kelo::value& text) {
                  shown.push_back(static_cast<const std::string&>(text));
              })) {}
    ~Toasts() { t_singleton<kelo::EventManager>::i()->remove_listener(listener); }
    std::vector<std::string> shown;
    std::shared_ptr<kelo::Listener> listener;
};

class GameScreen : public dialog_test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        composition::install();  // the real puzzle screen over the fixture's stand-in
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
    // The save (or load) dialog of the screen, shown.
    SaveLoadDialogLayout* open_slots(GameLayout* screen, bool save) {
        if (save)
            screen->showSaveDialog();
        else
            screen->showLoadDialog();
        frames(40);
        return dynamic_cast<SaveLoadDialogLayout*>(
            screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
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

// A saved board that is damaged (another length, bytes outside printable ASCII) is refused: the
// puzzle opens empty, the undo history saved with it is dropped, and the thumbnail draws it as
// the board reads it. A printable character the alphabet lacks still reads as the first colour.
TEST_F(GameScreen, ADamagedSavedBoardOpensEmptyWithoutItsUndoAndTheThumbnailAgrees) {
    // A history whose last step filled cell 0.
    std::string undo;
    {
        GameLayout* screen = open();
        ASSERT_NE(screen, nullptr);
        play(screen, {{0, 0}});
        undo = screen->controls->getUndo();
        leave();
    }
    const struct {
        const char* name;
        std::string text;
        std::string board;  // as it opens
    } cases[] = {
        {"shorter", "00", "........."},
        {"longer", "0000000000000", "........."},
        {"bytes 0xff", "\xff\xfe", "........."},
        {"NUL", std::string("0/0\0.....", 9), "........."},
        {"control character", "0/0\x01.....", "........."},
        {"byte 0x80", "0/0\x80.....", "........."},
        {"UTF-8 text", "0/\xc3\xa9.....", "........."},
        {"printable the alphabet lacks", "0/?......", "0/0......"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& s : saves()->get(kPuzzle, true)) s->remove();
        Save::create(kPuzzle, c.text, false, true, undo, false);
        GameLayout* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->get_board_text(), c.board);
        EXPECT_FALSE(screen->is_completed());
        const bool refused = c.board == ".........";
        if (refused) {
            EXPECT_FALSE(screen->controls->undo()) << "no history of a board it never had";
            frames(30);
            EXPECT_EQ(screen->get_board_text(), ".........");
        } else {
            EXPECT_EQ(screen->controls->getUndo(), undo);
        }
        // The thumbnail of the stored text draws what the board shows.
        kelo::PuzzlePreview stored = make_thumbnail(*screen->puzzle, c.text, 60);
        kelo::PuzzlePreview shown = make_thumbnail(*screen->puzzle, screen->get_board_text(), 60);
        stored.make();
        shown.make();
        ASSERT_GT(stored.get_texture_data_size(), 0u);
        EXPECT_EQ(std::vector<uint8_t>(stored.get_texture_data(),
                                       stored.get_texture_data() + stored.get_texture_data_size()),
                  std::vector<uint8_t>(shown.get_texture_data(),
                                       shown.get_texture_data() + shown.get_texture_data_size()));
        leave();
    }

    // Loading a damaged slot save empties the board and drops the history too.
    for (const auto& s : saves()->get(kPuzzle, true)) s->remove();
    Save::create(kPuzzle, "0/0\x01.....", false, false, undo, false);
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    play(screen, {{4, 0}});
    auto* dialog = open_slots(screen, false);
    ASSERT_NE(dialog, nullptr);
    tap(dialog->get_slot_buttons()[0]);
    frames(40);
    EXPECT_EQ(screen->get_board_text(), ".........");
    EXPECT_FALSE(screen->controls->undo());
}

namespace {

// A zlib stream of `size` copies of one byte, made a piece at a time.
std::string zlib_bomb(size_t size, char byte) {
    z_stream zs{};
    deflateInit(&zs, 9);
    const std::string piece(size_t{1} << 20, byte);
    std::string out;
    std::vector<char> buffer(size_t{1} << 16);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(piece.size(), size - done);
        done += n;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        zs.avail_in = static_cast<uInt>(n);
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zs.avail_out = static_cast<uInt>(buffer.size());
            deflate(&zs, flush);
            out.append(buffer.data(), buffer.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

// A size line of /proc/self/status ("VmHWM:", "VmRSS:"), in MiB.
double status_mib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0.0;
}
// The process's peak resident size since the last reset_peak(), in MiB.
double peak_mib() {
    return status_mib("VmHWM:");
}
// Starts the peak from the present resident size.
void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double resident_mib() {
    return status_mib("VmRSS:");
}

}  // namespace

// Stored texts that inflate to 1 GiB are refused as damaged without taking memory: an undo bomb
// leaves the board as saved (and it stays stored), a board bomb opens the puzzle empty.
TEST_F(GameScreen, InflationBombsAreRefusedAndNeverCostTheStoredBoard) {
    const size_t gib = size_t{1} << 30;
    const std::string board = "0/0......";
    const struct {
        const char* name;
        std::string stored_data;
        std::string stored_undo;
        std::string opens_as;
    } cases[] = {
        {"undo bomb", Save::encode_data(board), kelo::base_64::encode(zlib_bomb(gib, '~')), board},
        {"board bomb", kelo::crypto::encrypt(zlib_bomb(gib, '0')), Save::encode_undo("~"),
         "........."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.stored_data.size() + c.stored_undo.size(), size_t{2} << 20);
        saves()->removeAll();
        auto save = Save::create(kPuzzle, board, false, true, "~", false);
        save->data.clear();
        save->stored_data = c.stored_data;
        save->undo.clear();
        save->stored_undo = c.stored_undo;
        save->update();

        reset_peak();
        const double before = resident_mib();
        GameLayout* screen = open();
        ASSERT_NE(screen, nullptr);
        const double growth = peak_mib() - before;
        std::cout << c.name << ": peak memory grew by " << growth << " MiB while opening\n";
        RecordProperty(std::string(c.name) == "undo bomb" ? "undo_bomb_peak_growth_mib"
                                                          : "board_bomb_peak_growth_mib",
                       static_cast<int>(growth + 0.5));
        EXPECT_LT(growth, 100.0);
        EXPECT_EQ(screen->get_board_text(), c.opens_as);
        EXPECT_EQ(screen->controls->getUndo(), "~");
        leave();
        ASSERT_NE(main_save(), nullptr);
        EXPECT_EQ(main_save()->getData(), c.opens_as);
    }
}

TEST_F(GameScreen, SlotSavesHoldTheBoardAndLoadPutsItBack) {
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    play(screen, {{0, 0}, {2, 0}});
    auto* dialog = open_slots(screen, true);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->get_slot_buttons().size(), 4u);
    tap(dialog->get_slot_buttons()[1]);
    frames(40);
    const auto slots = saves()->get(kPuzzle, false);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[1]->getData(), "0.0......");

    play(screen, {{4, 0}});
    dialog = open_slots(screen, false);
    ASSERT_NE(dialog, nullptr);
    tap(dialog->get_slot_buttons()[1]);
    frames(40);
    EXPECT_EQ(screen->get_board_text(), "0.0......");
    // An empty slot gives an empty board of the right size.
    dialog = open_slots(screen, false);
    ASSERT_NE(dialog, nullptr);
    tap(dialog->get_slot_buttons()[3]);
    frames(40);
    EXPECT_EQ(screen->get_board_text(), ".........");
}

// A slot save that fails is said too, and the slot keeps what it held.
TEST_F(GameScreen, AFailingSlotSaveIsSaid) {
    Toasts toasts;
    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    play(screen, {{0, 0}});
    auto* dialog = open_slots(screen, true);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->get_slot_buttons().size(), 4u);
    sqlite3* db = t_singleton<kelo::RestDb>::i()->getDb();
    ASSERT_TRUE(db_test::raw_exec(db, "PRAGMA query_only=1"));
    tap(dialog->get_slot_buttons()[2]);
    frames(40);
    ASSERT_TRUE(db_test::raw_exec(db, "PRAGMA query_only=0"));
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"Progress cannot be saved!"});
    EXPECT_EQ(saves()->get(kPuzzle, false)[2]->getData(), "");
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

// A board save that fails (the database stops taking writes while playing) is said once per
// screen; the board stays as it is and the next save point writes it: the first save, later
// ones, and the solved save of a completion, retried when the screen is left.
TEST_F(GameScreen, AFailingSaveIsSaidOnceAndTriedAgainAtTheNextSavePoint) {
    sqlite3* db = t_singleton<kelo::RestDb>::i()->getDb();
    auto writable = [db](bool on) {
        ASSERT_TRUE(db_test::raw_exec(db, on ? "PRAGMA query_only=0" : "PRAGMA query_only=1"));
    };
    Toasts toasts;

    GameLayout* screen = open();
    ASSERT_NE(screen, nullptr);
    writable(false);
    play(screen, {{0, 0}});
    frames(121, 1.0f);  // the first save fails
    EXPECT_EQ(main_save(), nullptr);
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"Progress cannot be saved!"});
    writable(true);
    frames(120, 1.0f);
    ASSERT_NE(main_save(), nullptr);
    EXPECT_EQ(main_save()->getData(), "0........");

    writable(false);
    play(screen, {{1, -1}});
    frames(120, 1.0f);
    play(screen, {{2, 0}});
    screen->onPause();
    frames(2);
    EXPECT_EQ(main_save()->getData(), "0........");
    EXPECT_EQ(toasts.shown.size(), 1u) << "once per screen";
    EXPECT_EQ(screen->get_board_text(), "0/0......");
    writable(true);
    screen->onPause();
    EXPECT_EQ(main_save()->getData(), "0/0......");
    EXPECT_EQ(screen->controls->getUndo(), main_save()->getUndo());

    // A completion whose save fails is saved when the screen is left.
    const int solved = common()->get_solved_count();
    writable(false);
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 9; ++i) cells.push_back({i, kSolution[static_cast<size_t>(i)]});
    play(screen, cells);
    ASSERT_TRUE(frames_until([&] { return screen->is_completion_recorded(); }));
    EXPECT_FALSE(main_save()->solved);
    writable(true);
    leave();
    EXPECT_TRUE(main_save()->solved);
    EXPECT_EQ(common()->get_solved_count(), solved + 1) << "counted once, when written";

    // A new screen says it again.
    for (const auto& s : saves()->get(kPuzzle, true)) s->remove();
    screen = open();
    ASSERT_NE(screen, nullptr);
    writable(false);
    screen->onPause();
    writable(true);
    frames(2);
    EXPECT_EQ(toasts.shown.size(), 2u);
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
