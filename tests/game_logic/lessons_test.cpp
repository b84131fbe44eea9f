/*
 * Checks the tutorial rules, which pick a lesson version, number the lesson puzzles and judge a
 * board, and the timeline that plays timed actions in a loop. The rules are free functions tested
 * from tables, with cell states -2 for open, -1 for crossed and a colour number from 0 up for
 * filled. The timeline tests drive it frame by frame, mostly through Trace, which notes the
 * actions that ran and their frames. A frame runs at most one action, and time starts again at 0
 * after the last one.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/tutorials/logic/lessons.h"
#include "game/tutorials/logic/timeline.h"

namespace {

using lesson_rules::Check;
using lesson_rules::Kind;

TEST(LessonChoice, EveryCombinationOfAppTypeControlsAndTutorialVersion) {
    // Rows of the choice: controls and tutorial version to the version; -1, 3 and 7 stand for
    // values the system never stores.
    auto expected = [](int app_type, int controls, int version) {
        // The order of the tests matters: app type 1 outranks the controls, and controls 1 outrank
        // the version. App type 1 with controls 1 is therefore color, not switch_mode.
        if (app_type == 1) return Kind::color;
        if (controls == 1) return Kind::switch_mode;
        // Controls other than 1 and 2, such as -1 or 3, count as the ordinary ones, and unknown
        // versions fall to the last line. Controls 2 with version 5 thus give text_filler.
        const bool filler = controls == 2;
        if (version == 1) return filler ? Kind::image_filler : Kind::image_original;
        if (version == 2) return filler ? Kind::text_animation_filler : Kind::text_animation;
        return filler ? Kind::text_filler : Kind::original;
    };
    for (int app_type : {0, 1})
        for (int controls : {-1, 0, 1, 2, 3})
            for (int version : {-1, 0, 1, 2, 3, 7})
                EXPECT_EQ(lesson_rules::choose(app_type, controls, version),
                          expected(app_type, controls, version))
                    << "app " << app_type << " controls " << controls << " version " << version;

    // The rows spelled out, so that the loop above is not only checked against itself.
    struct Case {
        int app_type, controls, version;
        Kind kind;
    };
    const Case cases[] = {
        {0, 0, 0, Kind::original},
        {0, 0, 1, Kind::image_original},
        {0, 0, 2, Kind::text_animation},
        {0, 0, 7, Kind::original},
        {0, 1, 0, Kind::switch_mode},
        {0, 1, 2, Kind::switch_mode},
        {0, 2, 0, Kind::text_filler},
        {0, 2, 1, Kind::image_filler},
        {0, 2, 2, Kind::text_animation_filler},
        {0, 2, 5, Kind::text_filler},
        {0, 3, 1, Kind::image_original},
        {1, 0, 2, Kind::color},
        {1, 1, 0, Kind::color},
        {1, 2, 1, Kind::color},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lesson_rules::choose(c.app_type, c.controls, c.version), c.kind)
            << c.app_type << " " << c.controls << " " << c.version;
}

TEST(LessonPuzzles, IdsAndTheirNeighboursInBothAppTypes) {
    struct Case {
        int id;
        int black_white;  // lesson number in app type 0
        int color;        // lesson number in app type 1
    };
    // Number 0 means no lesson. Ids 450 to 454 are black-and-white lessons 1 to 5 and 258 to 263
    // are colour lessons 1 to 6; each series ends on an id far from the rest, 1879 and 2. The rows
    // include the ids just outside each range to catch a limit that is off by one.
    const Case cases[] = {
        {449, 0, 0},  {450, 1, 0},  {451, 2, 0},  {453, 4, 0}, {454, 5, 0}, {455, 0, 0},
        {1878, 0, 0}, {1879, 6, 0}, {1880, 0, 0}, {1, 0, 0},   {2, 0, 7},   {3, 0, 0},
        {257, 0, 0},  {258, 0, 1},  {261, 0, 4},  {263, 0, 6}, {264, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lesson_rules::lesson_number(0, c.id), c.black_white) << c.id;
        EXPECT_EQ(lesson_rules::lesson_number(1, c.id), c.color) << c.id;
        EXPECT_EQ(lesson_rules::is_lesson(0, c.id), c.black_white > 0) << c.id;
        EXPECT_EQ(lesson_rules::is_lesson(1, c.id), c.color > 0) << c.id;
        EXPECT_EQ(lesson_rules::is_black_white_lesson(c.id), c.black_white > 0) << c.id;
        EXPECT_EQ(lesson_rules::is_color_lesson(c.id), c.color > 0) << c.id;
    }
}

TEST(LessonPuzzles, NextPuzzleFollowsTheCatalogueUpToTheLastLesson) {
    // A catalogue where every puzzle is followed by the one numbered 1000 above it.
    const auto next_id = [](int id) { return id + 1000; };
    const auto none = [](int) { return -1; };
    struct Case {
        int app_type, id, next;
    };
    // The catalogue is asked for lessons other than the last of their own app type. So 1879 and 2
    // end their series with -1, and 258 gives -1 under app type 0 because it is a colour lesson.
    const Case cases[] = {
        {0, 450, 1450}, {0, 452, 1452}, {0, 454, 1454}, {0, 1879, -1}, {0, 455, -1}, {0, 258, -1},
        {1, 258, 1258}, {1, 263, 1263}, {1, 2, -1},     {1, 450, -1},  {1, 264, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lesson_rules::next_puzzle(c.app_type, c.id, next_id), c.next) << c.id;
    // A -1 from the catalogue is passed on as it is, and a null lookup function gives -1 without
    // being called.
    EXPECT_EQ(lesson_rules::next_puzzle(0, 452, none), -1);
    EXPECT_EQ(lesson_rules::next_puzzle(0, 452, nullptr), -1);
}

TEST(LessonCheck, SwitchLessonsReadTheirCellsAndStopAtTheBoardsEnd) {
    const std::vector<int> row_of_five_done{-2, 0, 0, 0, -2};
    std::vector<int> twenty(20, -2);
    // The cells are two runs, 15-16 and 18-19, in the last row of a board 5 wide. Cell 17 stays
    // open, and the lesson still counts as done.
    for (int i : {15, 16, 18, 19}) twenty[static_cast<std::size_t>(i)] = 0;
    struct Case {
        const char* name;
        int id;
        std::vector<int> states;
        Check check;
    };
    // Lesson 452 needs cells 1 to 3 filled and accepts open ends, while 454 also needs the two end
    // cells crossed. A board that ends before a needed cell is not_done, so the check must compare
    // sizes before reading. Other ids are unchecked whatever the board, even an empty one.
    const Case cases[] = {
        {"452 done", 452, row_of_five_done, Check::done},
        {"452 one crossed", 452, {-2, 0, -1, 0, -2}, Check::not_done},
        {"452 board too small", 452, {-2, 0, 0}, Check::not_done},
        {"453 done", 453, twenty, Check::done},
        {"453 short board", 453, std::vector<int>(16, 0), Check::not_done},
        {"454 done", 454, {-1, 0, 0, 0, -1}, Check::done},
        {"454 last cell empty", 454, {-1, 0, 0, 0, -2}, Check::not_done},
        {"454 first cell filled", 454, {0, 0, 0, 0, -1}, Check::not_done},
        {"450 unchecked", 450, row_of_five_done, Check::unchecked},
        {"1879 unchecked", 1879, {}, Check::unchecked},
        {"ordinary unchecked", 7, {}, Check::unchecked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lesson_rules::switch_check(c.id, c.states), c.check) << c.name;
}

TEST(LessonCheck, ColourLessonsWantTheirColourInEachCell) {
    constexpr int sky = 3;
    constexpr int green = 1;
    // Builds a board of open cells and sets the listed ones. Indices are not checked, so each must
    // be below size; that is why the short boards list fewer cells.
    auto board = [](std::size_t size, std::initializer_list<std::pair<int, int>> cells) {
        std::vector<int> states(size, -2);
        for (const auto& [index, state] : cells) states[static_cast<std::size_t>(index)] = state;
        return states;
    };
    struct Case {
        const char* name;
        int id;
        std::vector<int> states;
        Check check;
    };
    // The cells are those of lessons 452 to 454, but each must hold its exact colour: sky for 261,
    // green for 262 and 263. Lesson 261 ignores the end cells, so a cross or a green cell there
    // does no harm, while 263 needs both ends crossed.
    const Case cases[] = {
        {"261 done", 261, board(5, {{1, sky}, {2, sky}, {3, sky}}), Check::done},
        {"261 done, other cells ignored", 261,
         board(5, {{0, -1}, {1, sky}, {2, sky}, {3, sky}, {4, green}}), Check::done},
        {"261 one cell green", 261, board(5, {{1, sky}, {2, green}, {3, sky}}), Check::not_done},
        {"261 a cross for a colour", 261, board(5, {{1, sky}, {2, sky}, {3, -1}}), Check::not_done},
        {"261 board too small", 261, board(3, {{1, sky}, {2, sky}}), Check::not_done},
        {"262 done", 262, board(20, {{15, green}, {16, green}, {18, green}, {19, green}}),
         Check::done},
        {"262 one run sky", 262, board(20, {{15, green}, {16, green}, {18, sky}, {19, sky}}),
         Check::not_done},
        {"262 short board", 262, board(19, {{15, green}, {16, green}, {18, green}}),
         Check::not_done},
        {"263 done", 263, board(5, {{0, -1}, {1, green}, {2, green}, {3, green}, {4, -1}}),
         Check::done},
        {"263 last cell empty", 263, board(5, {{0, -1}, {1, green}, {2, green}, {3, green}}),
         Check::not_done},
        {"263 a cross for a colour", 263,
         board(5, {{0, -1}, {1, green}, {2, -1}, {3, green}, {4, -1}}), Check::not_done},
        {"263 sky run", 263, board(5, {{0, -1}, {1, sky}, {2, sky}, {3, sky}, {4, -1}}),
         Check::not_done},
        {"258 unchecked", 258, board(5, {{1, sky}, {2, sky}, {3, sky}}), Check::unchecked},
        {"2 unchecked", 2, {}, Check::unchecked},
        {"black-and-white lesson unchecked", 452, board(5, {{1, 0}, {2, 0}, {3, 0}}),
         Check::unchecked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lesson_rules::color_check(c.id, c.states, sky, green), c.check) << c.name;
}

TEST(LessonCheck, FirstUnfilledCellOfTheFirstRow) {
    struct Case {
        std::vector<int> states;
        int cell;
    };
    // A crossed cell counts as unfilled, so the second row gives 2. The search covers the first
    // five cells: an open cell 5 is not reported, and a board that ends early with all its cells
    // filled gives -1.
    const Case cases[] = {
        {{-2, -2, -2, -2, -2}, 0},
        {{0, 0, -1, -2, -2}, 2},
        {{0, 0, 0, 0, -2, -2}, 4},
        {{0, 0, 0, 0, 0, -2}, -1},
        {{0, 0}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(lesson_rules::first_unfilled_of_row(c.states), c.cell);
}

// Steps a timeline in frames of dt and records which action ran in which frame.
struct Trace {
    Timeline line;
    std::vector<std::string> ran;
    int frame = 0;
    std::vector<int> frames;

    void add(float t, const char* name) {
        // The action keeps the address of this Trace, so a Trace must not be copied or moved once
        // actions are added. The name is kept as a pointer too, which suits string literals.
        line.add(t, [this, name] {
            ran.push_back(name);
            frames.push_back(frame);
        });
    }
    void run(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so an action that runs inside it records the current frame,
            // starting from 1.
            ++frame;
            line.step(dt);
        }
    }
};

TEST(Timeline, RunsStrictlyAfterEachTimeAndLoopsBackToZero) {
    Trace t;
    t.add(1.0f, "a");
    t.add(12.0f, "b");
    // Steps of 0.25 add up without rounding in a float, so the time is exactly 1.0 here and the
    // test can tell reaching a time from passing it.
    t.run(4, 0.25f);  // elapsed exactly 1.0: not yet
    EXPECT_TRUE(t.ran.empty());
    t.run(1, 0.25f);
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a"}));
    // These are frames 6 to 48, and 48 * 0.25 = 12.0.
    t.run(43, 0.25f);  // 12.0 exactly
    EXPECT_EQ(t.ran.size(), 1u);
    t.run(1, 0.25f);  // past 12: b, and the loop starts again
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.line.elapsed(), 0.0f);
    EXPECT_EQ(t.line.next_index(), 0);
    // The new loop starts from 0, so "a" again needs five frames to get past 1.0.
    t.run(5, 0.25f);
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(Timeline, ActionsDueTogetherRunOnConsecutiveFrames) {
    Trace t;
    t.add(1.0f, "a");
    t.add(1.0f, "b");
    t.add(1.0f, "c");
    // A later last action keeps the loop from starting again while the three due ones are run.
    t.add(5.0f, "end");
    t.run(1, 2.0f);  // one long frame: only the first
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a"}));
    // The time is already past 1.0, so these tiny frames show that the waiting actions need a
    // frame each, not more time.
    t.run(2, 0.01f);
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.frames, (std::vector<int>{1, 2, 3}));
}

TEST(Timeline, PauseWaitsAtTheStartAndHoldJustBeforeTheLast) {
    struct Case {
        const char* name;
        bool paused_at_start;
        float set_at;  // elapsed time at which set_paused is called, < 0 never
        bool paused, hold;
        std::vector<std::string> after_20s;
    };
    // The last action runs at 4.25, so a loop takes 17 frames. The 80 frames hold four loops and
    // 12 frames more, enough for "a" and "b", which makes the 14 names of the resumed case. A
    // pause set at 2.5 lets "c" run and takes effect when the time is back at 0, whereas hold
    // stops the loop before "c".
    const Case cases[] = {
        {"paused from creation never starts", true, -1, true, false, {}},
        {"pause mid-loop finishes the loop", false, 2.5f, true, false, {"a", "b", "c"}},
        {"resume at once",
         true,
         0.0f,
         false,
         false,
         {"a", "b", "c", "a", "b", "c", "a", "b", "c", "a", "b", "c", "a", "b"}},
        {"hold freezes before the last", false, 0.5f, false, true, {"a", "b"}},
        {"hold and pause together", false, 0.5f, true, true, {"a", "b"}},
    };
    for (const Case& c : cases) {
        Trace t;
        t.add(1.0f, "a");
        t.add(2.0f, "b");
        t.add(4.0f, "c");
        if (c.paused_at_start) t.line.set_paused(true, false);
        const float dt = 0.25f;
        for (int i = 0; i < 80; ++i) {
            // The time is turned into a frame number, 2.5 / 0.25 = 10, so the call comes once,
            // before that frame runs.
            if (c.set_at >= 0 && i == static_cast<int>(c.set_at / dt))
                t.line.set_paused(c.paused, c.hold);
            t.run(1, dt);
        }
        EXPECT_EQ(t.ran, c.after_20s) << c.name;
    }
}

TEST(Timeline, HoldReleasedLetsTheLastActionRunAndEmptyListDoesNothing) {
    Trace t;
    t.add(1.0f, "a");
    t.add(3.0f, "reset");
    t.line.set_paused(false, true);
    t.run(40, 0.25f);
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a"}));
    // Ten seconds of frames have passed, yet a held timeline must not go beyond the time of its
    // last action.
    EXPECT_LE(t.line.elapsed(), 3.0f);
    t.line.set_paused(false, false);
    // Two frames of 0.25 are enough to pass 3.0 from where the hold left the time, and too few for
    // the new loop to reach "a" again.
    t.run(2, 0.25f);
    EXPECT_EQ(t.ran, (std::vector<std::string>{"a", "reset"}));

    for (bool paused : {false, true})
        for (bool hold : {false, true}) {
            // Without actions there is no last one to hold before or loop from, so step has to
            // cope with an empty list under all four settings.
            Timeline empty;
            empty.set_paused(paused, hold);
            for (int i = 0; i < 10; ++i) empty.step(1.0f);
            EXPECT_EQ(empty.next_index(), 0);
        }
}

TEST(Timeline, AnActionMayChangeItsOwnTimeline) {
    Timeline line;
    int runs = 0;
    // The action calls set_paused while step is still running it, so step must allow its own state
    // to change during the call.
    line.add(0.5f, [&] {
        ++runs;
        line.set_paused(true, false);
    });
    line.add(1.0f, [&] { ++runs; });
    // This is about ten seconds for a loop of about one, so without the pause both actions would
    // run many more times.
    for (int i = 0; i < 100; ++i) line.step(0.1f);
    EXPECT_EQ(runs, 2);  // the loop ends, then waits at 0
    EXPECT_EQ(line.elapsed(), 0.0f);
}

}  // namespace
