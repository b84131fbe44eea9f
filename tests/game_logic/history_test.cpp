/*
 * Checks the undo history and its text form. A history is a list of steps, each a list of (cell
 * index, previous state) changes; the last step is the open one that add writes to, and finish
 * closes it and opens another. In the text a change is three bytes, column, row and state as a
 * signed byte, and '~' ends each step including the open one. The width must be set before text is
 * written or read, since it turns an index into column and row and back; set_board adds the limits
 * that setUndo checks changes against.
 */
#include <gtest/gtest.h>

#include <random>

#include "game/board/logic/history.h"

namespace {

// Built byte by byte because the texts contain zero bytes, at which a string made from a plain
// literal would end. 0xFE becomes the signed byte -2, an open cell.
std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back(static_cast<char>(b));
    return s;
}

using Steps = std::vector<History_step>;

TEST(History, Operations) {
    // Each operation: 'a' add(i, p), 'f' finish, 'u' remove() (undo), 'r' remove(i), 'c' clear.
    struct Op {
        char kind;
        int index = 0;
        int previous = 0;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Steps steps;
        std::vector<int> results;  // of 'r' ops and sizes of 'u' ops, in order
    };
    // In the undo case the steps are {1}, {2} and an empty open one. Two undos take the closed
    // steps, newest first, and the third returns nothing. In the remove case cell 3 stands in the
    // step twice: remove(3) takes the earlier entry, returns its -2 and leaves the later one,
    // while cell 9 is absent and gives NO_CHANGE.
    const Case cases[] = {
        {"fresh", {}, {{}}, {}},
        {"one gesture", {{'a', 7, -2}, {'a', 8, -1}, {'f'}}, {{{7, -2}, {8, -1}}, {}}, {}},
        {"empty gesture leaves no step", {{'f'}, {'f'}}, {{}}, {}},
        {"two gestures, two undos, a third does nothing",
         {{'a', 1, -2}, {'f'}, {'a', 2, -2}, {'f'}, {'u'}, {'u'}, {'u'}},
         {{}},
         {1, 1, 0}},
        {"the open step is never undone", {{'a', 1, -2}, {'u'}}, {{{1, -2}}}, {0}},
        {"remove a cell from the open step",
         {{'a', 3, -2}, {'a', 4, 0}, {'a', 3, -1}, {'r', 3}, {'r', 9}},
         {{{4, 0}, {3, -1}}},
         {-2, History::NO_CHANGE}},
        {"clear", {{'a', 1, -2}, {'f'}, {'a', 2, 0}, {'c'}}, {{}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        std::vector<int> results;
        for (const auto& op : c.ops) {
            switch (op.kind) {
                case 'a':
                    h.add(op.index, op.previous);
                    break;
                case 'f':
                    h.finish();
                    break;
                case 'u':
                    results.push_back(static_cast<int>(h.remove().size()));
                    break;
                case 'r':
                    results.push_back(h.remove(op.index));
                    break;
                case 'c':
                    h.clear();
                    break;
            }
        }
        // The list is never expected to be empty: even a fresh or cleared history holds one open
        // step.
        EXPECT_EQ(h.steps(), c.steps);
        EXPECT_EQ(results, c.results);
    }
}

TEST(History, OpenAndPreviousSteps) {
    History h;
    EXPECT_TRUE(h.getPrevious().empty());
    h.add(5, -2);
    EXPECT_TRUE(h.isContains(5));
    EXPECT_FALSE(h.isContains(6));
    h.finish();
    h.add(6, 0);
    EXPECT_EQ(h.get(), (History_step{{6, 0}}));
    EXPECT_EQ(h.getPrevious(), (History_step{{5, -2}}));
    // Cell 5 is still in the history but in a closed step, and isContains looks at the open step
    // alone.
    EXPECT_FALSE(h.isContains(5));
}

TEST(History, UndoTextExamples) {
    History h;
    h.set_h_box_count(5);
    EXPECT_EQ(h.getUndo(), "~");
    h.add(7, -2);
    h.finish();
    // With width 5, index 7 is column 2, row 1. The first '~' ends the closed step and the second
    // ends the empty open one.
    EXPECT_EQ(h.getUndo(), bytes({2, 1, 0xFE, '~', '~'}));

    History r;
    r.set_h_box_count(5);
    // One separator means one step, and the last step of a text becomes the open one. Text that
    // should load with nothing open therefore needs a second '~'.
    EXPECT_TRUE(r.setUndo(bytes({2, 1, 0xFE, '~'})));
    EXPECT_EQ(r.steps(), (Steps{{{7, -2}}}));
    EXPECT_TRUE(r.remove().empty());  // that step is the open one
}

TEST(History, UndoTextForms) {
    struct Case {
        const char* name;
        std::string text;
        Steps steps;
    };
    // Bytes after the last separator belong to no step and are dropped. Empty steps written in the
    // text are kept, although finish would not have created them.
    const Case cases[] = {
        {"empty", "", {{}}},
        {"lone separator", "~", {{}}},
        {"no separator at all", bytes({1, 0, 0xFE}), {{}}},
        {"cut-off change dropped", bytes({1, 0, 0xFE, '~', 2}), {{{1, -2}}}},
        {"change after the last separator dropped",
         bytes({1, 0, 0xFE, '~', 2, 0, 0xFF}),
         {{{1, -2}}}},
        {"empty steps kept", bytes({'~', 1, 0, 0, '~', '~'}), {{}, {{1, 0}}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        h.set_h_box_count(5);
        h.set_board(10, {0});
        // A cut-off or unterminated tail does not count as damage, so the result is still true.
        EXPECT_TRUE(h.setUndo(c.text));
        EXPECT_EQ(h.steps(), c.steps);
    }
}

// On a 5 x 1 board with colours 0 and 4: a change the board cannot take goes, and so does a
// closed step left empty by it; the valid steps stay.
TEST(History, DamagedChangesDroppedValidStepsKept) {
    struct Case {
        const char* name;
        std::string text;
        Steps steps;
    };
    // The emptied step is dropped when it is closed, but the open step stays even with nothing in
    // it, as for column 7 on a board 5 wide. 0xFB reads as state -5, which no cell can have, and
    // colour 9 is not among 0 and 4.
    const Case cases[] = {
        {"negative row", bytes({2, 0, 0xFE, '~', 1, 0xFF, 0xFE, '~', '~'}), {{{2, -2}}, {}}},
        {"row past the board beside a good change",
         bytes({1, 2, 0xFE, 3, 0, 0xFF, '~', '~'}),
         {{{3, -1}}, {}}},
        {"column past the board in the open step", bytes({7, 0, 0xFE, '~'}), {{}}},
        {"unknown state", bytes({1, 0, 0xFB, '~', 2, 0, 0, '~', '~'}), {{{2, 0}}, {}}},
        {"colour not in the puzzle", bytes({1, 0, 9, '~', 1, 0, 4, '~', '~'}), {{{1, 4}}, {}}},
        {"bad change in an early step", bytes({1, 0, 90, '~', 2, 0, 0xFE, '~'}), {{{2, -2}}}},
        {"an empty step of the text stays",
         bytes({'~', 1, 0, 90, '~', 2, 0, 0xFE, '~', '~'}),
         {{}, {{2, -2}}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        h.set_h_box_count(5);
        h.set_board(5, {0, 4});
        // This earlier change must be gone afterwards, as loading replaces the whole history.
        h.add(1, -2);
        // False reports that something was dropped; the valid steps are loaded all the same.
        EXPECT_FALSE(h.setUndo(c.text));
        EXPECT_EQ(h.steps(), c.steps);
    }
    // Without board limits only the form is checked.
    History loose;
    loose.set_h_box_count(5);
    // Column 1, row 2 at width 5 is index 1 + 2 * 5 = 11, taken without a known board size, as is
    // state 90.
    EXPECT_TRUE(loose.setUndo(bytes({1, 2, 90, '~'})));
    EXPECT_EQ(loose.steps(), (Steps{{{11, 90}}}));
}

TEST(History, RandomBytesStayOnTheBoard) {
    std::mt19937 rng(8);
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 40, '\0');
        // About a quarter of the bytes are separators, so that the random text breaks into many
        // short steps.
        for (char& c : text) c = static_cast<char>(rng() % 4 == 0 ? '~' : rng() % 256);
        History h;
        h.set_h_box_count(6);
        h.set_board(24, {0, 3});
        // The result is ignored because random text may be accepted or partly refused; the checks
        // below hold either way.
        h.setUndo(text);
        ASSERT_FALSE(h.steps().empty());
        for (const auto& step : h.steps())
            for (const auto& c : step) {
                ASSERT_GE(c.index, 0);
                ASSERT_LT(c.index, 24);
                ASSERT_TRUE(c.previous == -2 || c.previous == -1 || c.previous == 0 ||
                            c.previous == 3);
            }
    }
}

TEST(History, UndoTextRoundTrip) {
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        // Columns go up to 125, so a column byte is never 126, the value of '~'. Rows may reach
        // 127, the largest signed byte, so a row byte can equal '~' and must be read as part of
        // its change.
        const int width = 1 + static_cast<int>(rng() % 126);
        const int height = 1 + static_cast<int>(rng() % 128);
        const std::vector<int> colors = {0, 3, 127};
        History h;
        h.set_h_box_count(width);
        h.set_board(width * height, colors);
        const int steps = static_cast<int>(rng() % 8);
        for (int s = 0; s < steps; ++s) {
            const int changes = static_cast<int>(rng() % 5);
            for (int c = 0; c < changes; ++c) {
                const int states[] = {-2, -1, 0, 3, 127};
                // The same cell may come up twice in one step; both entries and their order have
                // to survive.
                h.add(static_cast<int>(rng() % (width * height)), states[rng() % 5]);
            }
            // One time in four the step stays open, so the text must also carry an open step with
            // changes in it.
            if (rng() % 4 != 0) h.finish();
        }
        const std::string text = h.getUndo();
        History back;
        back.set_h_box_count(width);
        back.set_board(width * height, colors);
        // True here means that no change was refused, so the comparison below covers the complete
        // history.
        ASSERT_TRUE(back.setUndo(text)) << "round " << round;
        EXPECT_EQ(back.steps(), h.steps()) << "round " << round;
        EXPECT_EQ(back.getUndo(), text);
    }
}

}  // namespace
