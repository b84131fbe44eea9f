/*
 * Holds solve_puzzle to a brute-force count of a puzzle's solutions. count_by_enumeration lists
 * the placements of each row, tries their combinations and keeps those whose columns give the
 * puzzle's own clues; as_count turns that number into the solver's enum. The table and the small
 * random boards go through both, while the 10 by 10 boards are compared only with the solution
 * they were drawn from. The generators have fixed seeds, so a failing round comes back on the next
 * run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "game/board/logic/puzzle_solver.h"
#include "line_reference.h"
#include "puzzle_fixtures.h"

namespace {

Solution_count as_count(int n) {
    return n == 0   ? Solution_count::none
           : n == 1 ? Solution_count::unique
                    : Solution_count::multiple;
}

// Solutions counted by trying every combination of row placements against the columns, up to two.
int count_by_enumeration(const Puzzle_data& p) {
    std::vector<std::vector<std::vector<int>>> rows;
    for (int y = 0; y < p.height; ++y) {
        // Row clues are stored from the end of the line, and placements wants them from its start,
        // hence the reverse iterators.
        std::vector<int> runs(p.left[y].rbegin(), p.left[y].rend()), colours;
        if (p.is_color())
            for (auto it = p.left_color[y].rbegin(); it != p.left_color[y].rend(); ++it)
                colours.push_back(*it);
        rows.push_back(line_reference::placements(p.width, runs, colours));  // colour positions
    }
    int found = 0;
    std::vector<int> board(p.cell_count());
    std::function<void(int)> pick = [&](int y) {
        // Two solutions already mean multiple, so the search stops there and a result of 2 stands
        // for two or more.
        if (found == 2) return;
        if (y == p.height) {
            // The rows are right by construction, so only the column clues rebuilt from the board
            // need comparing, colours included.
            Puzzle_data q = puzzle_from_solution(p.width, p.height, board, p.colors);
            if (q.top == p.top && q.top_color == p.top_color) ++found;
            return;
        }
        for (const auto& row : rows[y]) {
            // A row is overwritten whole at its own depth, so nothing has to be undone after the
            // recursion.
            std::copy(row.begin(), row.end(), board.begin() + y * p.width);
            pick(y + 1);
        }
    };
    pick(0);
    return found;
}

TEST(PuzzleSolver, Table) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Solution_count count;
        bool line_solvable;
    };
    const Case cases[] = {
        {"line by line", {"###.", "#.#.", "####"}, Solution_count::unique, true},
        {"overlaps alone do not settle it",
         {"#.#..", ".#.#.", "#..#."},
         Solution_count::multiple,
         false},
        {"two diagonals", {"#.", ".#"}, Solution_count::multiple, false},
        {"all empty", {"...", "..."}, Solution_count::unique, true},
        {"needs a guess", {"##..", "#...", "...#", "..##"}, Solution_count::multiple, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle_data p = fixtures::puzzle(c.rows);
        // Checks the table itself first, so a wrong expected count is not blamed on the solver.
        EXPECT_EQ(as_count(count_by_enumeration(p)), c.count);
        auto r = solve_puzzle(p);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.line_solvable, c.line_solvable);
        // With several solutions the solver may find another one than the drawn one.
        if (c.count == Solution_count::unique) {
            EXPECT_EQ(r.solution, p.solution);
        }
    }
}

TEST(PuzzleSolver, NoSolutionBadDataAndBudget) {
    Puzzle_data p = fixtures::puzzle({"#.", ".#"});
    p.top = {{2}, {2}};  // rows say one cell each, columns say two each
    EXPECT_EQ(solve_puzzle(p).count, Solution_count::none);

    Puzzle_data bad = fixtures::puzzle({"#.", ".#"});
    // Clues for one row of two: the count is none, as for the contradictory puzzle above, so the
    // error must be set too.
    bad.left.pop_back();
    auto r = solve_puzzle(bad);
    EXPECT_EQ(r.count, Solution_count::none);
    EXPECT_TRUE(r.error.has_value());

    std::mt19937 rng(3);
    Puzzle_data big = fixtures::random_puzzle(rng, 25, 25, 50);
    Puzzle_solve_limits tight;
    tight.max_steps = 3;
    // Running out of steps proves nothing, so the answer must be unknown and not none.
    EXPECT_EQ(solve_puzzle(big, tight).count, Solution_count::unknown);
    std::atomic<bool> cancelled{true};
    Puzzle_solve_limits cancel;
    cancel.cancelled = &cancelled;
    EXPECT_EQ(solve_puzzle(big, cancel).count, Solution_count::unknown);
}

TEST(PuzzleSolver, CountAgreesWithEnumeration) {
    std::mt19937 rng(11);
    int unique = 0, multiple = 0;
    for (int round = 0; round < 120; ++round) {
        // Boards stay tiny because the row placements multiply: a 5-cell row has at most 6, which
        // gives up to 6^5 = 7776 boards.
        const bool colour = round % 2 == 1;
        Puzzle_data p = colour ? fixtures::random_puzzle(rng, 4, 4, 60, 2)
                               : fixtures::random_puzzle(rng, 5, 5, 50);
        const int want = count_by_enumeration(p);
        auto r = solve_puzzle(p);
        ASSERT_EQ(r.count, as_count(want)) << "round " << round;
        if (r.line_solvable) {
            EXPECT_EQ(r.count, Solution_count::unique);
        }
        if (r.count == Solution_count::unique) {
            EXPECT_EQ(r.solution, p.solution);
        }
        unique += want == 1;
        multiple += want == 2;
    }
    // Guards against a sample that hardly exercises one of the two outcomes.
    EXPECT_GT(unique, 10);
    EXPECT_GT(multiple, 10);
}

TEST(PuzzleSolver, UniqueButNotLineSolvable) {
    // Random mid-size puzzles hold some that need a search yet have one solution.
    std::mt19937 rng(21);
    int found = 0;
    for (int round = 0; round < 200 && found == 0; ++round) {
        Puzzle_data p = fixtures::random_puzzle(rng, 10, 10, 55);
        auto r = solve_puzzle(p);
        ASSERT_NE(r.count, Solution_count::unknown);
        if (r.count == Solution_count::unique && !r.line_solvable) {
            ++found;
            EXPECT_EQ(r.solution, p.solution);
        }
    }
    // Fails if no such board turned up in 200 rounds, since the check inside the loop would then
    // never have run.
    EXPECT_GT(found, 0);
}

}  // namespace
