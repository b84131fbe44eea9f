// The board rules over the shipped catalogues: both full solvers find each stored solution, and
// hints asked one after another from an empty board lead to it, each answer proven by one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/board/logic/hints.h"
#include "game/board/logic/puzzle_solver.h"
#include "game/board/logic/solve_machine.h"
#include "hint_jobs.h"
#include "shipped_puzzles.h"

namespace {

using Response = std::vector<std::pair<int, int>>;
constexpr int EMPTY = -2;

using Entry = shipped::Entry;

class SolverCatalogue : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(shipped::install(KELO_SOURCE_DIR)); }

    static const std::vector<Entry>& puzzles() {
        static std::map<std::string, std::vector<Entry>> cache;
        auto [it, fresh] = cache.try_emplace(GetParam());
        if (fresh) it->second = read(GetParam());
        return it->second;
    }

private:
    static std::vector<Entry> read(const std::string& file) {
        std::vector<Entry> all;
        for (Entry& e : shipped::read(KELO_SOURCE_DIR, file)) {
            EXPECT_TRUE(e.valid) << "puzzle " << e.id;
            if (e.valid) all.push_back(std::move(e));
        }
        // Under the sanitizers every seventh puzzle and the largest ones; all of them otherwise.
        return shipped::under_sanitizer() ? shipped::sample(all, 7) : all;
    }
};

using hint_jobs::ask;

// A line solver of the test's own over one column or row of a board.
class Line_proofs {
public:
    explicit Line_proofs(const Puzzle_data& p) : _p(p) {
        Hints::fillBlackList(p, true, _column_colours);
        Hints::fillBlackList(p, false, _row_colours);
    }

    int cell(bool column, int index, int k) const {
        return column ? index + k * _p.width : k + index * _p.width;
    }

    // Per cell of the line its proven value or -2; nothing on a contradiction or when too complex.
    std::optional<std::vector<int>> prove(const std::vector<int>& board, bool column,
                                          int index) const {
        const int length = column ? _p.height : _p.width;
        const auto& stored = column ? _p.top[index] : _p.left[index];
        std::vector<int> clues(stored.rbegin(), stored.rend());
        std::vector<int> colours;
        if (_p.is_color()) {
            const auto& positions = column ? _p.top_color[index] : _p.left_color[index];
            for (auto it = positions.rbegin(); it != positions.rend(); ++it)
                colours.push_back(_p.colors[*it]);
        }
        std::vector<int> cells;
        for (int k = 0; k < length; ++k) cells.push_back(board[cell(column, index, k)]);
        SolveMachine m;
        m.init(length, clues, colours, column ? &_column_colours : &_row_colours);
        m.reset(nullptr);
        if (!m.solve(cells)) return std::nullopt;
        std::vector<int> proven = m.getSolution();
        if (proven.size() != cells.size()) return std::nullopt;
        return proven;
    }

    // The cells the line proves that are still empty on the board.
    std::set<std::pair<int, int>> new_cells(const std::vector<int>& board, bool column,
                                            int index) const {
        std::set<std::pair<int, int>> out;
        const auto proven = prove(board, column, index);
        if (!proven) return out;
        for (std::size_t k = 0; k < proven->size(); ++k) {
            const int i = cell(column, index, static_cast<int>(k));
            if ((*proven)[k] != EMPTY && board[i] == EMPTY) out.emplace(i, (*proven)[k]);
        }
        return out;
    }

    // The answer sets exactly the empty cells that one column or row proves (a zero line's
    // answer also lists its crossed cells again).
    bool answer_of_one_line(const std::vector<int>& board, const Response& answer) const {
        std::set<std::pair<int, int>> changed;
        for (auto [i, s] : answer)
            if (board[i] == EMPTY) changed.emplace(i, s);
        const int x = answer.front().first % _p.width;
        const int y = answer.front().first / _p.width;
        return new_cells(board, true, x) == changed || new_cells(board, false, y) == changed;
    }

private:
    const Puzzle_data& _p;
    SolveMachine::Colour_map _column_colours;
    SolveMachine::Colour_map _row_colours;
};

// No filled cell, and a stretch of empty cells between crosses at least `threshold` long.
bool too_empty(const std::vector<int>& cells, int threshold) {
    if (std::any_of(cells.begin(), cells.end(), [](int c) { return c >= 0; })) return false;
    int run = 0;
    for (int c : cells) {
        run = c == EMPTY ? run + 1 : 0;
        if (run >= threshold) return true;
    }
    return false;
}

TEST_P(SolverCatalogue, FullSolversFindTheStoredSolution) {
    const auto& all = puzzles();
    ASSERT_FALSE(all.empty());
    for (const Entry& e : all) {
        SCOPED_TRACE("puzzle " + std::to_string(e.id));
        const Puzzle_data& p = *e.data;
        ASSERT_EQ(p.solution.size(), static_cast<std::size_t>(p.cell_count()));

        Hints hints;
        const Response r = ask(hints, e.data, std::vector<int>(p.cell_count(), EMPTY), true);
        ASSERT_EQ(r.size(), p.solution.size()) << "the hint engine's solver gave up";
        std::vector<int> states(p.cell_count(), EMPTY);
        for (auto [i, s] : r) states.at(i) = s;
        EXPECT_EQ(states, p.solution);

        const Puzzle_solve_result full = solve_puzzle(p);
        EXPECT_FALSE(full.error.has_value()) << full.error.value_or("");
        EXPECT_EQ(full.count, Solution_count::unique);
        EXPECT_TRUE(full.line_solvable);
        EXPECT_EQ(full.solution, p.solution);
    }
}

// Each hint either sets what one line proves, or is the fallback (one line set from the solution),
// given only when no line the engine may look at proves anything: every line still holding a
// provable empty cell is too empty (no filled cell and a long empty stretch).
TEST_P(SolverCatalogue, HintWalkFromAnEmptyBoardReachesTheSolution) {
    for (const Entry& e : puzzles()) {
        SCOPED_TRACE("puzzle " + std::to_string(e.id));
        const Puzzle_data& p = *e.data;
        Hints hints;
        const Line_proofs proofs(p);
        std::vector<int> states(p.cell_count(), EMPTY);
        int given = 0;
        // Every hint sets an empty cell: a cell count of hints is enough.
        for (int guard = 0; guard <= p.cell_count(); ++guard) {
            const Response r = ask(hints, e.data, states, false);
            if (r.empty()) break;
            ++given;
            SCOPED_TRACE("hint " + std::to_string(given));
            if (!proofs.answer_of_one_line(states, r)) {
                for (const Hints::Num& line : hints.lines()) {
                    const std::vector<int> local = hints.getLocalStates(states, line);
                    ASSERT_TRUE(proofs.prove(states, line.is_column, line.index).has_value());
                    if (line.clues[0] != 0 && too_empty(local, line.threshold)) continue;
                    EXPECT_TRUE(proofs.new_cells(states, line.is_column, line.index).empty())
                        << "fallback while " << (line.is_column ? "column " : "row ") << line.index
                        << " proves cells";
                }
            }
            // The board is always correct: an answer sets cells to their solution only.
            int set = 0;
            for (auto [i, s] : r) {
                ASSERT_EQ(s, p.solution.at(i)) << "cell " << i << " answered against the solution";
                ASSERT_TRUE(states[i] == EMPTY || states[i] == s) << "cell " << i << " changed";
                set += states[i] == EMPTY;
                states[i] = s;
            }
            ASSERT_GT(set, 0) << "the hint changes nothing";
        }
        EXPECT_EQ(states, p.solution) << "after " << given << " hints";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SolverCatalogue,
                         ::testing::Values("puzzles.db", "puzzles_color.db"), [](const auto& info) {
                             return std::string(info.param) == "puzzles.db"
                                        ? std::string("BlackAndWhite")
                                        : std::string("Colour");
                         });

}  // namespace
