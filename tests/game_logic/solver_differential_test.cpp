// The line solver, the whole-puzzle solver and the hints against their earlier versions (kept in
// legacy/): on the line corpora, the shipped catalogues and random input, every answer is the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/board/logic/hints.h"
#include "game/board/logic/puzzle_solver.h"
#include "game/board/logic/solve_machine.h"
#include "hint_jobs.h"
#include "legacy/hints.h"
#include "legacy/puzzle_solver.h"
#include "legacy/solve_machine.h"
#include "line_corpus.h"
#include "line_reference.h"
#include "puzzle_fixtures.h"
#include "shipped_puzzles.h"

namespace {

using Colour_map = SolveMachine::Colour_map;

struct Line_answer {
    bool fits = false;
    std::vector<int> cells;
    bool operator==(const Line_answer& o) const { return fits == o.fits && cells == o.cells; }
};

template <class Machine>
Line_answer run(Machine& m, const std::vector<int>& cells) {
    m.reset(nullptr);
    Line_answer a;
    a.fits = m.solve(cells);
    a.cells = m.getSolution();
    return a;
}

template <class Machine>
Line_answer run_fresh(int length, const std::vector<int>& clues, const std::vector<int>& colours,
                      const Colour_map* map, const std::vector<int>& cells) {
    Machine m;
    m.init(length, clues, colours, map);
    return run(m, cells);
}

std::string describe(int length, const std::vector<int>& clues, const std::vector<int>& colours,
                     const std::vector<int>& cells) {
    return "length " + std::to_string(length) + " clues " + ::testing::PrintToString(clues) +
           " colours " + ::testing::PrintToString(colours) + " cells " +
           ::testing::PrintToString(cells);
}

// Under the sanitizers every 25th line of a corpus; all of them otherwise.
void expect_corpus_agrees(const std::string& name) {
    const auto lines = line_corpus::read(KELO_SOURCE_DIR, name);
    ASSERT_EQ(lines.size(), 10000u) << name;
    const std::size_t step = shipped::under_sanitizer() ? 25 : 1;
    int contradictions = 0;
    for (std::size_t i = 0; i < lines.size(); i += step) {
        const auto& l = lines[i];
        const Colour_map* map = l.allowed.empty() ? nullptr : &l.allowed;
        const Line_answer want =
            run_fresh<legacy::SolveMachine>(l.length, l.clues, l.colours, map, l.cells);
        const Line_answer got = run_fresh<SolveMachine>(l.length, l.clues, l.colours, map, l.cells);
        ASSERT_EQ(got, want) << name << " line " << i + 1 << ": "
                             << describe(l.length, l.clues, l.colours, l.cells);
        contradictions += !want.fits;
    }
    EXPECT_GT(contradictions, 0) << name;
}

TEST(SolverDifferential, LineCorpora) {
    expect_corpus_agrees("bw");
    expect_corpus_agrees("colour");
}

// Random lines, short and long, colour rules and garbage (negative clues and colours, odd cells,
// wrong sizes), each solved on one machine after another as the hints and the puzzle solver reuse
// theirs: the answers, the tables and the placements listed equal those of the earlier solver.
TEST(SolverDifferential, RandomLinesAndTables) {
    std::mt19937 rng(5);
    const int rounds = shipped::under_sanitizer() ? 400 : 6000;
    for (int round = 0; round < rounds; ++round) {
        const bool garbage = round % 4 == 3;
        // Every eighth line is long: more than 64 or 128 states, past one or two words of states.
        const bool long_line = round % 8 == 1;
        const int colours = 1 + round % 3;
        int length =
            long_line ? 64 + static_cast<int>(rng() % 240) : 1 + static_cast<int>(rng() % 40);
        auto line = line_reference::random_line(rng, length, colours);
        std::vector<int> colour_list = colours > 1 ? line.colours : std::vector<int>{};
        if (garbage) {
            length = static_cast<int>(rng() % 14) - 1;
            line.runs.resize(rng() % 5);
            for (int& c : line.runs) c = static_cast<int>(rng() % 9) - 2;
            colour_list.resize(rng() % 2 ? line.runs.size() : rng() % 3);
            for (int& c : colour_list) c = static_cast<int>(rng() % 7) - 3;
        }
        Colour_map map;
        if (colours > 1 || garbage)
            for (int c = garbage ? -3 : 0; c < (garbage ? 4 : colours); ++c)
                if (!garbage || rng() % 3) {
                    auto& bits = map[c];
                    const int size = garbage ? static_cast<int>(rng() % 16) : length;
                    for (int n = 0; n < size; ++n) bits.push_back(rng() % 5 != 0);
                }
        const Colour_map* map_given = map.empty() || rng() % 5 == 0 ? nullptr : &map;

        legacy::SolveMachine old_machine;
        SolveMachine new_machine;
        old_machine.init(length, line.runs, colour_list, map_given);
        new_machine.init(length, line.runs, colour_list, map_given);
        ASSERT_EQ(new_machine.pattern(), old_machine.pattern());
        ASSERT_EQ(new_machine.state_count(), old_machine.state_count());
        for (int look = 0; look < 3; ++look) {
            std::vector<int> cells = line.cells;
            if (garbage) {
                cells.resize(rng() % 8 ? std::max(length, 0) : rng() % 14);
                for (int& c : cells)
                    if (rng() % 3 == 0) c = static_cast<int>(rng() % 10) - 5;
            } else if (look > 0) {
                for (int& c : cells)
                    if (c == -2 && rng() % 4 == 0) c = rng() % 3 ? -1 : static_cast<int>(rng() % 3);
            }
            SCOPED_TRACE(describe(length, line.runs, colour_list, cells));
            // The puzzle solver solves again without a reset; the hints reset first.
            if (look != 1) {
                old_machine.reset(nullptr);
                new_machine.reset(nullptr);
            }
            ASSERT_EQ(new_machine.solve(cells), old_machine.solve(cells));
            ASSERT_EQ(new_machine.getSolution(), old_machine.getSolution());
            if (long_line) continue;
            for (int n = 0; n < new_machine.length(); ++n)
                for (int s = 0; s < new_machine.state_count(); ++s) {
                    const auto want = old_machine.entry(n, s);
                    const auto got = new_machine.entry(n, s);
                    ASSERT_EQ(got.stay, want.stay) << "cell " << n << " state " << s;
                    ASSERT_EQ(got.advance, want.advance) << "cell " << n << " state " << s;
                }
            bool old_complete = false, new_complete = false;
            ASSERT_EQ(new_machine.getVariants(40, &new_complete),
                      old_machine.getVariants(40, &old_complete));
            ASSERT_EQ(new_complete, old_complete);
        }
        // After a reset, nothing is proven.
        old_machine.reset(nullptr);
        new_machine.reset(nullptr);
        ASSERT_EQ(new_machine.getSolution(), old_machine.getSolution());
    }
}

struct Puzzle_answer {
    Solution_count count;
    bool line_solvable;
    std::vector<int> solution;
    long steps;
    std::optional<std::string> error;
};

template <class Solve>
Puzzle_answer answer(Solve solve) {
    const Puzzle_solve_result r = solve();
    return {r.count, r.line_solvable, r.solution, r.steps, r.error};
}

void expect_same_proof(const Puzzle_data& p, const Puzzle_solve_limits& limits = {}) {
    const Puzzle_answer want = answer([&] { return legacy::solve_puzzle(p, limits); });
    const Puzzle_answer got = answer([&] { return solve_puzzle(p, limits); });
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.line_solvable, want.line_solvable);
    EXPECT_EQ(got.solution, want.solution);
    EXPECT_EQ(got.steps, want.steps);
    EXPECT_EQ(got.error, want.error);
}

// The same answers (count, line-solvable, first solution, line solves spent) on every puzzle of
// both catalogues; under the sanitizers on every 20th and the largest.
TEST(SolverDifferential, CataloguePuzzles) {
    ASSERT_TRUE(shipped::install(KELO_SOURCE_DIR));
    for (const char* file : {"puzzles.db", "puzzles_color.db"}) {
        const auto all = shipped::read(KELO_SOURCE_DIR, file);
        ASSERT_FALSE(all.empty()) << file;
        for (const auto& e : shipped::under_sanitizer() ? shipped::sample(all, 20) : all) {
            if (!e.valid) continue;
            SCOPED_TRACE(std::string(file) + " puzzle " + std::to_string(e.id));
            expect_same_proof(*e.data);
        }
    }
}

// Random puzzles, black-and-white and colour, many of them needing a search or having several
// solutions, some with a tight budget of line solves, some with clues that contradict.
TEST(SolverDifferential, RandomPuzzles) {
    std::mt19937 rng(17);
    const int rounds = shipped::under_sanitizer() ? 60 : 300;
    int searched = 0;
    for (int round = 0; round < rounds; ++round) {
        const int colours = 1 + round % 3;
        const int width = 2 + static_cast<int>(rng() % 12);
        const int height = 2 + static_cast<int>(rng() % 12);
        Puzzle_data p =
            fixtures::random_puzzle(rng, width, height, 30 + static_cast<int>(rng() % 45), colours);
        if (round % 10 == 9) std::swap(p.top[0], p.top[p.width - 1]);
        if (round % 10 == 8 && colours > 1) p.top_color[0].assign(p.top[0].size(), 0);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_proof(p);
        Puzzle_solve_limits tight;
        tight.max_steps = 1 + static_cast<long>(rng() % 200);
        expect_same_proof(p, tight);
        searched += !legacy::solve_puzzle(p, {}).line_solvable;
    }
    EXPECT_GT(searched, rounds / 10);
}

using hint_jobs::ask;
using hint_jobs::Response;

// Hints asked one after another, each applied, with a wrong cell now and then: the answers of
// both engines agree at every step, and so do the full solvers'.
void expect_same_hints(const std::shared_ptr<const Puzzle_data>& p, std::mt19937& rng,
                       bool mistakes) {
    legacy::Hints old_engine;
    Hints new_engine;
    std::vector<int> states(p->cell_count(), -2);
    for (int step = 0; step <= p->cell_count(); ++step) {
        const Response want = ask(old_engine, p, states);
        ASSERT_EQ(ask(new_engine, p, states), want) << "hint " << step;
        if (want.empty()) break;
        for (auto [i, s] : want) states[i] = s;
        if (mistakes && rng() % 4 == 0) {
            const int i = static_cast<int>(rng() % states.size());
            states[i] = states[i] == -1 ? p->colors[0] : -1;
        }
    }
    ASSERT_EQ(ask(new_engine, p, std::vector<int>(p->cell_count(), -2), true),
              ask(old_engine, p, std::vector<int>(p->cell_count(), -2), true));
}

TEST(SolverDifferential, Hints) {
    ASSERT_TRUE(shipped::install(KELO_SOURCE_DIR));
    std::mt19937 rng(23);
    for (const char* file : {"puzzles.db", "puzzles_color.db"}) {
        const auto all = shipped::read(KELO_SOURCE_DIR, file);
        // Every 15th puzzle and the largest; under the sanitizers every 100th.
        const bool quick = shipped::under_sanitizer();
        for (const auto& e : shipped::sample(all, quick ? 100 : 15, quick ? 0 : 3)) {
            SCOPED_TRACE(std::string(file) + " puzzle " + std::to_string(e.id));
            expect_same_hints(e.data, rng, e.id % 2 == 0);
        }
    }
    for (int round = 0; round < (shipped::under_sanitizer() ? 10 : 80); ++round) {
        const int colours = 1 + round % 3;
        auto p = std::make_shared<const Puzzle_data>(
            fixtures::random_puzzle(rng, 3 + round % 9, 3 + round % 7, 55, colours));
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_hints(p, rng, round % 2 == 0);
    }
}

}  // namespace
