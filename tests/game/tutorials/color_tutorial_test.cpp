// The colour app's tutorials on the real puzzle screen with the shipped colour catalogue: the
// version chosen by "controls_version", what prepare puts into the banner and changes on the
// board, the lesson check on the real board's cells, pausing, and the way on to the next lesson.
#include <string>
#include <utility>
#include <vector>

#include "game/board/cell.h"
#include "game/board/controls.h"
#include "game/board/controls_filler.h"
#include "game/board/controls_original.h"
#include "game/board/field.h"
#include "game/board/hud.h"
#include "game/data/logic/puzzle.h"
#include "game/tutorials/color_lessons.h"
#include "game/tutorials/logic/lessons.h"
#include "game/tutorials/tutorial_color.h"
#include "tests/game/tutorials/lesson_fixture.h"

namespace {

using lesson_test::LessonFixture;

// Opens lesson puzzles on the real puzzle screen under a chosen controls version and follows them
// from opening to the next lesson. Touches go through the screen's controls to the board, the
// tutorial checks the board, and the result is read from the scene's timeline, which holds when
// the lesson's pattern is complete. Frames must run between a change and its check. Lessons may
// also set the static Cell::skipCrosses, so leaving a screen and ending a test both have to clear
// it.
class ColourTutorial : public LessonFixture {
protected:
    bool colour_app() const override { return true; }
    void TearDown() override {
        Cell::skipCrosses = false;
        LessonFixture::TearDown();
    }
    // The preference is written first because the tutorial version is chosen while the screen
    // opens.
    GameLayout* open_in(int controls, int id) {
        prefs()->set_controls_version(controls);
        return open(id);
    }
    // Sets cells of the real board through the input mode, as one gesture.
    static void set(GameLayout* screen, const std::vector<std::pair<int, int>>& cells) {
        for (const auto& [cell, state] : cells)
            screen->controls->touchCell(cell, state, false, false);
        screen->controls->finishHistory();
    }
};

// Turns the tutorial's type into a word, so a failed comparison prints the kind found. A null
// tutorial gives "none" and an unexpected class gives "other".
std::string kind_of(Tutorial* t) {
    if (t == nullptr) return "none";
    if (dynamic_cast<Tutorial_color_classic*>(t)) return "classic";
    if (dynamic_cast<Tutorial_color_switch*>(t)) return "switch";
    if (dynamic_cast<Tutorial_color_filler*>(t)) return "filler";
    return "other";
}

TEST_F(ColourTutorial, ControlsVersionChoosesTheVersionAndOnlyLessonsGetOne) {
    // Only 0 and 1 have versions of their own. Other values, including 3 and -1, fall to the
    // filler version, so a damaged preference still gives a tutorial.
    const std::pair<int, const char*> versions[] = {
        {0, "classic"}, {1, "switch"}, {2, "filler"}, {3, "filler"}, {-1, "filler"}};
    for (const auto& [controls, kind] : versions) {
        GameLayout* screen = open_in(controls, 258);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(kind_of(screen->tutorial), kind) << controls;
        // The screen and its field each keep a pointer to the tutorial, and both must name the
        // same object.
        EXPECT_EQ(screen->field->tutorial, screen->tutorial) << "every copy knows it";
    }
    // The lessons are 258 to 263 plus the separate id 2. The next line tries the neighbours 257
    // and 264 to pin both ends of the range.
    for (int id : {2, 258, 259, 260, 261, 262, 263})
        EXPECT_TRUE(Tutorial::isTutorialPuzzle(id)) << id;
    for (int id : {0, 1, 257, 264, 450}) EXPECT_FALSE(Tutorial::isTutorialPuzzle(id)) << id;
    GameLayout* ordinary = open_in(0, 264);
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->tutorial, nullptr);
}

// Each row gives the state a lesson must leave on the board. Crosses are skipped only in the
// classic rows 258 and 262, the filler's cross pen is off in its rows 258 and 262, and the switch
// version hides marking tools in 259, 260 and 261. Fields that do not apply to a row's controls
// are filled in but not checked.
TEST_F(ColourTutorial, PrepareShowsTheLessonAndAdaptsTheBoardOfEachVersion) {
    struct Case {
        int controls, id;
        bool skip_crosses;
        bool cross_pen;   // filler controls
        bool dot, empty;  // switch controls: the HUD's marking tools
    };
    const Case cases[] = {
        {0, 258, true, true, true, true},    {0, 262, true, true, true, true},
        {0, 263, false, true, true, true},   {0, 2, false, true, true, true},
        {2, 258, false, false, true, true},  {2, 262, false, false, true, true},
        {2, 263, false, true, true, true},   {2, 2, false, true, true, true},
        {1, 259, false, true, false, false}, {1, 260, false, true, false, false},
        {1, 261, false, true, false, true},  {1, 263, false, true, true, true},
        {1, 2, false, true, true, true},
    };
    for (const Case& c : cases) {
        // Both options are switched on before each opening, so autocomplete found off, or a tool
        // found hidden, is the lesson's doing and not a leftover setting.
        prefs()->set_autocomplete_enabled(true);
        prefs()->setDotsEnabled(true);
        GameLayout* screen = open_in(c.controls, c.id);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->tutorial, nullptr);
        const std::string name = std::to_string(c.controls) + " " + std::to_string(c.id);
        TutorialScene* scene = screen->tutorial->get_current_scene();
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(banner->get_content(), scene) << name << ": the banner holds the lesson";
        EXPECT_GT(scene->getTimeline().size(), 0u) << name;
        EXPECT_EQ(Cell::skipCrosses, c.skip_crosses) << name;
        // The check follows the type of controls the screen really built. Autocomplete must be off
        // in either kind, though the preference has it on.
        if (auto* filler = dynamic_cast<ControlsFiller*>(screen->controls)) {
            EXPECT_EQ(filler->is_cross_on(), c.cross_pen) << name;
            EXPECT_FALSE(filler->is_autocomplete()) << name;
        } else if (auto* original = dynamic_cast<ControlsOriginal*>(screen->controls)) {
            EXPECT_FALSE(original->is_autocomplete()) << name;
        }
        if (c.controls == 1) {
            // The marking tools belong to this HUD type, so a failed cast stops the test before
            // the pointers are used.
            auto* hud = dynamic_cast<HudOriginal*>(screen->hud);
            ASSERT_NE(hud, nullptr);
            ASSERT_NE(hud->get_cross_tool(), nullptr);
            ASSERT_NE(hud->get_empty_tool(), nullptr);
            EXPECT_EQ(hud->get_cross_tool()->isVisible(), c.dot) << name;
            EXPECT_EQ(hud->get_empty_tool()->isVisible(), c.empty) << name;
        }
        // Leaves the screen and gives it 30 frames to finish. The flag is static, so one left set
        // would affect the next puzzle opened.
        screen->menu();
        frames(30);
        EXPECT_FALSE(Cell::skipCrosses) << name << ": cleared on the way back";
    }
}

// The catalogue's lesson puzzles and the check agree: each one's own solution finishes it.
TEST_F(ColourTutorial, EachCheckedLessonsSolutionFinishesItsCheck) {
    const color_lessons::Colors c = color_lessons::colors();
    for (int id : {261, 262, 263}) {
        GameLayout* screen = open_in(0, id);
        ASSERT_NE(screen, nullptr);
        std::vector<int> solution = screen->puzzle->getSolution();
        // Folds every negative state into -1, the value used for a cross, and leaves colours as
        // they are, to give color_check one form of empty cell.
        for (int& state : solution) state = state < 0 ? -1 : state;
        // Uses the solution of the shipped puzzle, so a catalogue change that no longer fits the
        // lesson's rule is caught here.
        EXPECT_EQ(lesson_rules::color_check(id, solution, c.sky, c.green),
                  lesson_rules::Check::done)
            << id;
    }
}

// Walks through the whole cycle of a checked lesson: incomplete, complete, spoiled, repaired,
// resumed after a pause call, and complete again. The three cases cover the three controls
// versions and the three checked lessons.
TEST_F(ColourTutorial, TheLessonPatternOnTheBoardHoldsTheDemonstration) {
    const color_lessons::Colors c = color_lessons::colors();
    struct Case {
        int controls, id;
        std::vector<std::pair<int, int>> done;  // the cells that finish the lesson
        std::pair<int, int> miss;               // then one cell that undoes it
        int elsewhere;                          // a cell outside the pattern
    };
    // In the first case cells 1 to 3 must be sky. Painting only 1 and 2 is not enough, adding 3
    // completes the pattern, and turning 2 green breaks it. Cell 10 lies outside the pattern.
    const Case cases[] = {
        {0, 261, {{1, c.sky}, {2, c.sky}, {3, c.sky}}, {2, c.green}, 10},
        {2, 262, {{15, c.green}, {16, c.green}, {18, c.green}, {19, c.green}}, {18, -1}, 0},
        {1,
         263,
         {{0, -1}, {1, c.green}, {2, c.green}, {3, c.green}, {4, -1}},
         {2, -1},  // a cross where the colour belongs
         10},
    };
    for (const Case& k : cases) {
        const std::string name = std::to_string(k.controls) + " " + std::to_string(k.id);
        GameLayout* screen = open_in(k.controls, k.id);
        ASSERT_NE(screen, nullptr);
        TutorialScene* scene = screen->tutorial->get_current_scene();
        ASSERT_NE(scene, nullptr) << name;
        // All but the last cell: not yet.
        std::vector<std::pair<int, int>> most(k.done.begin(), k.done.end() - 1);
        set(screen, most);
        frames(2);
        // One required cell is still missing, so the demonstration must keep looping.
        EXPECT_FALSE(scene->getTimeline().is_hold()) << name;
        set(screen, {k.done.back()});
        frames(2);
        EXPECT_TRUE(scene->getTimeline().is_hold()) << name;
        // The demonstration waits just before its reset, loop after loop.
        run_for(2 * scene->getTimeline().length());
        // After two full loop lengths the next step is still the last one, the reset. The timeline
        // has therefore stopped short of it instead of wrapping round.
        EXPECT_EQ(scene->getTimeline().next_index(),
                  static_cast<int>(scene->getTimeline().size()) - 1)
            << name;
        set(screen, {k.miss});
        frames(2);
        // The hold is not permanent: a later change that breaks the pattern releases it.
        EXPECT_FALSE(scene->getTimeline().is_hold()) << name << ": a near miss loops again";
        set(screen, k.done);
        frames(2);
        // Painting the full pattern again overwrites the spoiled cell, and the hold returns.
        EXPECT_TRUE(scene->getTimeline().is_hold()) << name;
        // Pausing clears the hold; the next change of any cell sets it again.
        screen->tutorial->set_paused(false);
        // Calling set_paused(false) clears the hold even though the board is still complete, since
        // no cell has changed to trigger a new check.
        EXPECT_FALSE(scene->getTimeline().is_hold()) << name;
        set(screen, {{k.elsewhere, -1}});
        frames(2);
        // The changed cell is not part of the pattern. Any change makes the tutorial look at the
        // whole board again, which still fits.
        EXPECT_TRUE(scene->getTimeline().is_hold()) << name;
        screen->menu();
        frames(30);
    }
}

// Lesson 258 has no board check, so painting cells never holds its demonstration. Only pausing
// stops it.
TEST_F(ColourTutorial, UncheckedLessonsIgnoreTheBoardAndPausingWaitsAtTheStart) {
    GameLayout* screen = open_in(0, 258);
    ASSERT_NE(screen, nullptr);
    TutorialScene* scene = screen->tutorial->get_current_scene();
    ASSERT_NE(scene, nullptr);
    const color_lessons::Colors c = color_lessons::colors();
    set(screen, {{0, c.sky}, {1, c.sky}, {2, c.sky}});
    frames(2);
    EXPECT_FALSE(scene->getTimeline().is_hold());
    screen->tutorial->set_paused(true);
    // Runs for longer than a whole loop, so a timeline that was still moving would show it.
    run_for(scene->getTimeline().length() + 1.0f);
    EXPECT_TRUE(scene->getTimeline().is_paused());
    // An exact comparison with zero works because pausing puts the timeline back to its start
    // rather than stopping it where it was.
    EXPECT_EQ(scene->getTimeline().elapsed(), 0.0f) << "kept at the start of a loop";
    screen->tutorial->set_paused(false);
    // Long enough for the first step of the demonstration to be played, which moves the next index
    // past 0.
    run_for(1.6f);
    EXPECT_GT(scene->getTimeline().next_index(), 0);
}

TEST_F(ColourTutorial, TheLessonWaitsForTheControlsTipToBeClosed) {
    // Marks the tip as not yet shown before the screen opens, so that it appears over the lesson.
    common()->set_hint_showed("controls", false);
    GameLayout* screen = open_in(0, 258);
    ASSERT_NE(screen, nullptr);
    // The rest of the test means nothing without a visible tip, so this is an assertion that stops
    // it.
    ASSERT_TRUE(screen->hud->is_hint_showing());
    TutorialScene* scene = screen->tutorial->get_current_scene();
    ASSERT_NE(scene, nullptr);
    run_for(3.0f);
    EXPECT_TRUE(scene->getTimeline().is_paused());
    // Three seconds have passed, yet no step was played, so the player does not miss the start
    // behind the tip.
    EXPECT_EQ(scene->getTimeline().next_index(), 0);
    screen->hud->hide_hint();
    run_for(1.6f);
    EXPECT_FALSE(scene->getTimeline().is_paused());
    EXPECT_GT(scene->getTimeline().next_index(), 0) << "the lesson plays once the tip is closed";
}

TEST_F(ColourTutorial, ASolvedLessonLeadsStraightToTheNextAndTheLastToTheDialog) {
    struct Case {
        int id, next;
        bool next_is_lesson;
    };
    // The chain runs through the ids 258 to 263, jumps to 2 and ends there: -1 means that no
    // lesson follows.
    const Case cases[] = {{258, 259, true}, {262, 263, true}, {263, 2, true}, {2, -1, false}};
    for (const Case& c : cases) {
        GameLayout* screen = open_in(2, c.id);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->tutorial, nullptr);
        EXPECT_EQ(screen->tutorial->getNextPuzzleId(), c.next) << c.id;
        EXPECT_EQ(screen->tutorial->is_next_tutorial_puzzle(), c.next_is_lesson) << c.id;
    }

    GameLayout* screen = open_in(0, 258);
    ASSERT_NE(screen, nullptr);
    engine::RefPtr<GameLayout> keep(screen);  // it leaves the stack for the next lesson
    solve(screen);
    // Completion is awaited over frames rather than expected directly after solving.
    ASSERT_TRUE(frames_until([&] { return screen->is_completed(); }));
    EXPECT_FALSE(Cell::skipCrosses) << "the ended lesson cleared it";
    frames(30);
    // Checked after 30 more frames, so a dialog that opens with a delay would be noticed too.
    EXPECT_EQ(screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT), nullptr)
        << "no game-complete dialog";
    GameLayout* next = next_screen(screen);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->get_puzzle_id(), 259);
    // The controls version stays 0 across the change of screen, so the next lesson is again the
    // classic kind.
    EXPECT_NE(dynamic_cast<Tutorial_color_classic*>(next->tutorial), nullptr);
    // The ended lesson cleared the flag above, so a true value here can only come from the new
    // screen. Clearing it after the next lesson has opened would break this order.
    EXPECT_TRUE(Cell::skipCrosses) << "the next lesson set it again";
}

}  // namespace
