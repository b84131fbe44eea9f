/*
 * Runs the hint engine one request at a time and compares its answers with boards worked out by
 * hand. An answer is a list of (cell index, state) pairs, with index x + y * width and state -2
 * for an open cell, -1 for a crossed one and a colour number from 0 up for a filled one. The
 * engine remembers lines between requests, so several tests keep one Hints object, apply an answer
 * and ask again; the order of those calls decides what is expected. Tests that look at single
 * lines send a request first and read the lines afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "game/board/logic/hints.h"
#include "game/board/logic/slash_machine.h"
#include "puzzle_fixtures.h"

namespace {

using Response = std::vector<std::pair<int, int>>;

// The cancel flag is borrowed and must stay alive until the call returns. The default null pointer
// sends a request without a flag.
Response ask(Hints& hints, const std::shared_ptr<const Puzzle_data>& p,
             const std::vector<int>& states, const std::atomic<bool>* cancelled = nullptr,
             bool solve = false) {
    Hint_job job;
    job.states = states;
    job.puzzle = p;
    job.cancelled = cancelled;
    job.solve = solve;
    hints.processRequest(job);
    return job.response;
}

// Indices are used unchecked, so the answer has to come from a board of the same size as states.
void apply_answer(std::vector<int>& states, const Response& r) {
    for (auto [i, s] : r) states[i] = s;
}

// A missing line throws, which gtest reports as a failure of the running test, so callers need no
// check of their own.
const Hints::Num& line_of(const Hints& h, bool column, int index) {
    for (const auto& l : h.lines())
        if (l.is_column == column && l.index == index) return l;
    throw std::runtime_error("no such line");
}

// Every clue of every line satisfied, checked with the line checks.
bool solves(const Puzzle_data& p, const std::vector<int>& states) {
    // A line passes when check_line reports as many entries as the line has clues. Column cells
    // lie width apart in states, so they are gathered one by one; black-and-white puzzles pass an
    // empty colour list.
    for (int x = 0; x < p.width; ++x) {
        std::vector<int> cells;
        for (int y = 0; y < p.height; ++y) cells.push_back(states[x + y * p.width]);
        if (check_line(cells, p.top[x], p.is_color() ? p.top_color[x] : std::vector<int>{},
                       p.colors)
                .size() != p.top[x].size())
            return false;
    }
    for (int y = 0; y < p.height; ++y) {
        // Row cells are adjacent, so row y is the slice from y * width up to (y + 1) * width. With
        // width 5, row 1 is cells 5 to 9.
        std::vector<int> cells(states.begin() + y * p.width, states.begin() + (y + 1) * p.width);
        if (check_line(cells, p.left[y], p.is_color() ? p.left_color[y] : std::vector<int>{},
                       p.colors)
                .size() != p.left[y].size())
            return false;
    }
    return true;
}

// Columns: [1 1] [1] [1] [2] [0] (top to bottom); rows [1 1] each.
const std::vector<std::string> kFive = {
    "#.#..",
    ".#.#.",
    "#..#.",
};

TEST(Hints, LinesOrderedByPriorityThenInitialOrder) {
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle(kFive));
    Hints h;
    // The answer is dropped; the request is sent for the line list read below.
    ask(h, p, std::vector<int>(15, -2));
    std::vector<std::pair<bool, int>> order;
    for (const auto& l : h.lines()) order.emplace_back(l.is_column, l.index);
    // Columns 1 and 2 have the same clue on the same length, as do the three rows, and these
    // equals keep their index order. Column 3 moves ahead of them because its run of 2 ranks
    // higher than a run of 1.
    const std::vector<std::pair<bool, int>> want = {{true, 0}, {true, 3},  {true, 1},  {true, 2},
                                                    {true, 4}, {false, 0}, {false, 1}, {false, 2}};
    EXPECT_EQ(order, want);
    EXPECT_EQ(line_of(h, true, 0).threshold, 4);
    EXPECT_EQ(line_of(h, false, 0).priority, 8);
    EXPECT_EQ(line_of(h, true, 4).clues, std::vector<int>{0});
}

TEST(Hints, SequenceFromAnEmptyBoard) {
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle(kFive));
    Hints h;
    std::vector<int> states(15, -2);
    // Column 0 (clues 1 1 on 3 cells) is proven whole.
    Response r1 = ask(h, p, states);
    EXPECT_EQ(r1, (Response{{0, 0}, {5, -1}, {10, 0}}));
    apply_answer(states, r1);
    // Column 0 is unchanged since its answer: skipped. Column 3 (2 on 3) gives its middle cell.
    Response r2 = ask(h, p, states);
    // A run of 2 on three cells covers rows 0-1 or rows 1-2. Both include row 1, so the one proven
    // cell is 3 + 1 * 5 = 8.
    EXPECT_EQ(r2, (Response{{8, 0}}));
    apply_answer(states, r2);
    // Columns 1 and 2 (1 on 3, all empty) are too empty; the zero column is crossed, all cells.
    Response r3 = ask(h, p, states);
    EXPECT_EQ(r3, (Response{{4, -1}, {9, -1}, {14, -1}}));
    apply_answer(states, r3);

    // Going on until nothing is left ends on the solution.
    for (int guard = 0; guard < 40; ++guard) {
        // The limit of 40 requests stops the test from hanging if answers never run out. The board
        // has 15 cells, so a sequence that settles at least one cell per request ends well before
        // that.
        Response r = ask(h, p, states);
        if (r.empty()) break;
        // This has to come before apply_answer, because afterwards the cell equals the answer and
        // the comparison would fail for correct answers too.
        for (auto [i, s] : r) EXPECT_NE(states[i], s) << "cell " << i << " answered twice";
        apply_answer(states, r);
    }
    EXPECT_EQ(states, p->solution);
}

TEST(Hints, LineRules) {
    // One-row puzzles; the row's own line is examined directly.
    struct Case {
        const char* name;
        std::string row;         // solution
        std::vector<int> cells;  // the row's current cells
        bool too_empty;
        Hints::Answer proven;  // what the solver adds (all = false)
        int result;
    };
    // With all = false the proven list leaves out cells already known. In the one-fill case a run
    // of 2 through cell 3 covers 2-3 or 3-4, so cells 2 and 4 stay undecided, cell 3 is not
    // listed, and the other seven are crossed. The contradiction has cell 0 filled and cell 1
    // crossed, which leaves no place for a run of 2.
    const Case cases[] = {
        {"5 of 5",
         "#####",
         {-2, -2, -2, -2, -2},
         false,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
         Hints::FOUND},
        {"2 on 10 too empty", "##........", std::vector<int>(10, -2), true, {}, Hints::FOUND},
        {"3 1 on 5",
         "###.#",
         {-2, -2, -2, -2, -2},
         false,
         {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, 0}},
         Hints::FOUND},
        {"one fill breaks too-empty",
         "##........",
         {-2, -2, -2, 0, -2, -2, -2, -2, -2, -2},
         false,
         {{0, -1}, {1, -1}, {5, -1}, {6, -1}, {7, -1}, {8, -1}, {9, -1}},
         Hints::FOUND},
        {"contradiction", "##...", {0, -1, 0, -2, -2}, false, {}, Hints::CONTRADICTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle({c.row}));
        Hints h;
        ask(h, p, std::vector<int>(c.row.size(), -2));
        // Taken by value, so findHint works on the test's copy and not on the engine's entry.
        Hints::Num row = line_of(h, false, 0);
        EXPECT_EQ(Hints::isTooEmpty(c.cells, row.threshold), c.too_empty);
        Hints::Answer answer;
        // FOUND does not promise any cells: the run of 2 on ten open cells returns it with an
        // empty answer. Being too empty is a separate question, put to isTooEmpty.
        EXPECT_EQ(h.findHint(nullptr, c.cells, row, answer, false), c.result);
        EXPECT_EQ(answer, c.proven);
    }
}

TEST(Hints, ZeroColumnCrossedWhole) {
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle(kFive));
    std::vector<int> states = p->solution;
    // Row 1 of the zero column is crossed already, yet the answer names cell 9 as well: a zero
    // line is answered whole, not just where cells are open.
    for (int y = 0; y < 3; ++y) states[4 + 5 * y] = y == 1 ? -1 : -2;
    Hints h;
    EXPECT_EQ(ask(h, p, states), (Response{{4, -1}, {9, -1}, {14, -1}}));
}

TEST(Hints, WrongCellEmptiedBeforeSolving) {
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle(kFive));
    std::vector<int> states = p->solution;
    // Cell 5 is column 0, row 1. Row 1 is wrong now too, but column 0 stands first in the line
    // order, so the correction comes from there.
    states[5] = 0;  // column 0 now reads F F F for clues 1 1
    Hints h;
    EXPECT_EQ(ask(h, p, states), (Response{{5, -2}}));
    // The corrected cell is remembered, so repeating the mistake is caught again.
    EXPECT_EQ(line_of(h, true, 0).remembered, (std::vector<int>{0, -2, 0}));
    // Applying the correction makes column 0 equal to its remembered cells, so the next request
    // passes over it.
    states[5] = -2;
    Response next = ask(h, p, states);
    EXPECT_EQ(next, (Response{{5, -1}}));  // from row 1, column 0 being unchanged
    apply_answer(states, next);
    states[5] = 0;
    EXPECT_EQ(ask(h, p, states), (Response{{5, -2}}));
}

TEST(Hints, FallbackSetsTheLastOpenLine) {
    // Two solutions: no line proves anything, every line is too empty.
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle({"#.", ".#"}));
    Hints h;
    std::vector<int> empty(4, -2);
    // Each line has one run of 1 on two cells, which proves nothing. The answer is the last row as
    // the stored solution has it: cell 2 crossed, cell 3 filled.
    EXPECT_EQ(ask(h, p, empty), (Response{{2, -1}, {3, 0}}));
    // Every line unchanged: the fallback answers again.
    EXPECT_EQ(ask(h, p, empty), (Response{{2, -1}, {3, 0}}));
    // A solved board has no empty cell left: no hint.
    EXPECT_TRUE(ask(h, p, p->solution).empty());
}

TEST(Hints, ColourFromCrossingLinesOnly) {
    // Colours red (5) and green (9). Column 0 is one red run on three cells; only row 0 has red.
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle({"ab", ".b", ".b"}, {5, 9}));
    Hints h;
    ask(h, p, std::vector<int>(6, -2));
    Hints::Num column = line_of(h, true, 0);
    Hints::Answer answer;
    // One cell on three would prove nothing in black-and-white. Here rows 1 and 2 have no red run,
    // so the run can stand in row 0 alone.
    ASSERT_EQ(h.findHint(nullptr, {-2, -2, -2}, column, answer, false), Hints::FOUND);
    EXPECT_EQ(answer, (Hints::Answer{{0, 5}, {1, -1}, {2, -1}}));
    // A whole hint loop on the colour board ends on the solution.
    std::vector<int> states(6, -2);
    for (int guard = 0; guard < 20; ++guard) {
        Response r = ask(h, p, states);
        if (r.empty()) break;
        apply_answer(states, r);
    }
    EXPECT_EQ(states, p->solution);
}

TEST(Hints, BadInputAnswersNothing) {
    auto good = fixtures::puzzle(kFive);
    Hints h;
    EXPECT_TRUE(
        ask(h, std::make_shared<const Puzzle_data>(good), std::vector<int>(14, -2)).empty());
    auto bad = good;
    // Column 0 has two clues but gets a single colour, so the clue and colour lists no longer
    // match.
    bad.top_color = {{3}, {0}, {0}, {0}, {0}};
    bad.left_color = {{0, 0}, {0, 0}, {0, 0}};
    Hints h2;
    EXPECT_TRUE(
        ask(h2, std::make_shared<const Puzzle_data>(bad), std::vector<int>(15, -2)).empty());
    Hints h3;
    EXPECT_TRUE(ask(h3, nullptr, std::vector<int>(15, -2)).empty());
    // Boards holding states the puzzle does not know get answers inside the board.
    std::mt19937 rng(4);
    auto p = std::make_shared<const Puzzle_data>(good);
    // One engine serves all rounds, so whatever it remembers from one random board meets the next,
    // unrelated one.
    Hints h4;
    for (int round = 0; round < 300; ++round) {
        std::vector<int> states(15);
        // Gives -5 to 6. The cast comes before the subtraction because the generator's result is
        // unsigned and would wrap instead of going negative.
        for (int& c : states) c = static_cast<int>(rng() % 12) - 5;
        for (bool solve : {false, true})
            for (auto [i, v] : ask(h4, p, states, nullptr, solve)) {
                ASSERT_GE(i, 0);
                ASSERT_LT(i, 15);
                (void)v;
            }
    }
}

TEST(Hints, CancelledGivesNoAnswer) {
    auto p = std::make_shared<const Puzzle_data>(fixtures::puzzle(kFive));
    std::atomic<bool> cancelled{true};
    Hints h;
    // The same empty board gives column 0 when no flag is set, so an empty answer here is due to
    // the flag.
    EXPECT_TRUE(ask(h, p, std::vector<int>(15, -2), &cancelled).empty());
    EXPECT_TRUE(ask(h, p, std::vector<int>(15, -2), &cancelled, true).empty());
}

TEST(Hints, FullSolverFindsTheSolution) {
    std::mt19937 rng(99);
    for (int round = 0; round < 30; ++round) {
        const int colours = 1 + round % 3;
        auto p =
            std::make_shared<const Puzzle_data>(fixtures::random_puzzle(rng, 8, 7, 55, colours));
        Hints h;
        Response r = ask(h, p, std::vector<int>(56, -2), nullptr, true);
        ASSERT_EQ(r.size(), 56u);
        std::vector<int> states(56);
        for (auto [i, s] : r) states[i] = s;
        // The clues are checked instead of comparing with the stored solution, since a random
        // puzzle may have more than one.
        EXPECT_TRUE(solves(*p, states)) << "round " << round;
    }
}

TEST(HintsThreaded, CancelFromAnotherThread) {
    std::mt19937 rng(5);
    auto p = std::make_shared<const Puzzle_data>(fixtures::random_puzzle(rng, 40, 40, 60));
    auto hints = Hints::create();
    std::atomic<bool> cancelled{false};
    std::atomic<int> runs{0};
    // A plain bool is enough: the worker alone writes it, and the main thread reads it after join.
    bool answered_after_cancel = false;
    std::thread worker([&] {
        for (int i = 0; i < 100000; ++i) {
            // Read before the request starts, because a request already running when the flag is
            // set may still answer. Just those begun after the cancel must come back empty.
            const bool was_cancelled = cancelled.load();
            Response r = ask(*hints, p, std::vector<int>(1600, -2), &cancelled);
            ++runs;
            if (was_cancelled && !r.empty()) answered_after_cancel = true;
            if (r.empty()) break;
        }
    });
    while (runs.load() < 2) std::this_thread::yield();
    // The wait above relies on the first request giving cells: an empty answer would end the
    // worker with runs at 1.
    cancelled = true;
    worker.join();
    EXPECT_FALSE(answered_after_cancel);
    // The worker leaves its loop early on an empty answer alone, so a lower count shows that the
    // cancel got through.
    EXPECT_LT(runs.load(), 100000);
}

}  // namespace
