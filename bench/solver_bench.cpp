// The line solver, the whole-puzzle solver and the hints beside their earlier versions (kept in
// tests/game_logic/legacy), measured in turn on the same input within each iteration. Every row
// prints old and new time per unit and ratio = new / old; the time column is the new one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/board/logic/hints.h"
#include "game/board/logic/puzzle_solver.h"
#include "game/board/logic/solve_machine.h"
#include "tests/game_logic/hint_jobs.h"
#include "tests/game_logic/legacy/hints.h"
#include "tests/game_logic/legacy/puzzle_solver.h"
#include "tests/game_logic/legacy/solve_machine.h"
#include "tests/game_logic/line_corpus.h"
#include "tests/game_logic/shipped_puzzles.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Old and new totals over the iterations, reported per unit (a line, a puzzle, a hint).
struct Side_by_side {
    double old_seconds = 0;
    double new_seconds = 0;

    void report(benchmark::State& state, double units_per_iteration, double scale,
                const char* unit) const {
        const double units = units_per_iteration * static_cast<double>(state.iterations());
        state.counters[std::string("old_") + unit] = old_seconds / units * scale;
        state.counters[std::string("new_") + unit] = new_seconds / units * scale;
        state.counters["ratio"] = old_seconds > 0 ? new_seconds / old_seconds : 0;
    }
};

const std::vector<line_corpus::Line>& corpus(int colour) {
    static const auto bw = line_corpus::read(KELO_SOURCE_DIR, "bw");
    static const auto coloured = line_corpus::read(KELO_SOURCE_DIR, "colour");
    return colour ? coloured : bw;
}

// One line solve as the hints and the puzzle solver do it on a machine initialised for the line:
// reset, forward pass, proven cells. Lines are taken in blocks; a block's machines are
// initialised outside the timed part, then the block is solved by the old and the new solver.
void BM_LineCorpus(benchmark::State& state) {
    const auto& lines = corpus(static_cast<int>(state.range(0)));
    if (lines.empty()) {
        state.SkipWithError("corpus not readable");
        return;
    }
    constexpr std::size_t block = 64;
    std::vector<legacy::SolveMachine> old_machines(block);
    std::vector<SolveMachine> new_machines(block);
    Side_by_side total;
    long checksum = 0;
    for (auto _ : state) {
        double new_seconds = 0;
        for (std::size_t from = 0; from < lines.size(); from += block) {
            const std::size_t count = std::min(block, lines.size() - from);
            for (std::size_t i = 0; i < count; ++i) {
                const auto& l = lines[from + i];
                const SolveMachine::Colour_map* map = l.allowed.empty() ? nullptr : &l.allowed;
                old_machines[i].init(l.length, l.clues, l.colours, map);
                new_machines[i].init(l.length, l.clues, l.colours, map);
            }
            auto start = Clock::now();
            for (std::size_t i = 0; i < count; ++i) {
                legacy::SolveMachine& m = old_machines[i];
                m.reset(nullptr);
                if (m.solve(lines[from + i].cells)) checksum += m.getSolution()[0];
            }
            total.old_seconds += seconds_since(start);
            start = Clock::now();
            for (std::size_t i = 0; i < count; ++i) {
                SolveMachine& m = new_machines[i];
                m.reset(nullptr);
                if (m.solve(lines[from + i].cells)) checksum -= m.solution()[0];
            }
            new_seconds += seconds_since(start);
        }
        total.new_seconds += new_seconds;
        state.SetIterationTime(new_seconds);
    }
    if (checksum != 0) state.SkipWithError("the solvers disagree");
    total.report(state, static_cast<double>(lines.size()), 1e9, "ns_per_line");
}
BENCHMARK(BM_LineCorpus)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("colour")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const std::vector<shipped::Entry>& catalogue(int colour) {
    static const bool installed = shipped::install(KELO_SOURCE_DIR);
    static const auto bw = shipped::read(KELO_SOURCE_DIR, "puzzles.db");
    static const auto coloured = shipped::read(KELO_SOURCE_DIR, "puzzles_color.db");
    (void)installed;
    return colour ? coloured : bw;
}

// Every puzzle of a catalogue proved once by each solver, a fresh solver per puzzle. The label
// names the puzzle that took the new solver longest.
void BM_ProveCatalogue(benchmark::State& state) {
    std::vector<std::shared_ptr<const Puzzle_data>> puzzles;
    std::vector<int> ids;
    for (const auto& e : catalogue(static_cast<int>(state.range(0))))
        if (e.valid) puzzles.push_back(e.data), ids.push_back(e.id);
    if (puzzles.empty()) {
        state.SkipWithError("catalogue not readable");
        return;
    }
    Side_by_side total;
    std::vector<double> old_each(puzzles.size()), new_each(puzzles.size());
    bool same = true;
    for (auto _ : state) {
        double new_seconds = 0;
        for (std::size_t i = 0; i < puzzles.size(); ++i) {
            auto start = Clock::now();
            const Puzzle_solve_result want = legacy::solve_puzzle(*puzzles[i], {});
            const double old_time = seconds_since(start);
            start = Clock::now();
            const Puzzle_solve_result got = solve_puzzle(*puzzles[i]);
            const double new_time = seconds_since(start);
            same = same && got.count == want.count && got.solution == want.solution &&
                   got.line_solvable == want.line_solvable && got.steps == want.steps;
            total.old_seconds += old_time;
            old_each[i] += old_time;
            new_each[i] += new_time;
            new_seconds += new_time;
        }
        total.new_seconds += new_seconds;
        state.SetIterationTime(new_seconds);
    }
    if (!same) state.SkipWithError("the solvers disagree");
    const std::size_t worst = std::max_element(new_each.begin(), new_each.end()) - new_each.begin();
    const double runs = static_cast<double>(state.iterations());
    char label[160];
    std::snprintf(label, sizeof label, "%zu puzzles; slowest %d (%dx%d): old %.3f ms, new %.3f ms",
                  puzzles.size(), ids[worst], puzzles[worst]->width, puzzles[worst]->height,
                  old_each[worst] / runs * 1e3, new_each[worst] / runs * 1e3);
    state.SetLabel(label);
    total.report(state, static_cast<double>(puzzles.size()), 1e6, "us_per_puzzle");
}
BENCHMARK(BM_ProveCatalogue)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("colour")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The largest puzzles of a catalogue, most cells first.
std::vector<std::shared_ptr<const Puzzle_data>> largest(int colour, std::size_t count) {
    std::vector<std::shared_ptr<const Puzzle_data>> out;
    for (const auto& e : catalogue(colour))
        if (e.valid) out.push_back(e.data);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->cell_count() > b->cell_count();
    });
    out.resize(std::min(count, out.size()));
    return out;
}

using hint_jobs::ask;

// The hints of a walk from an empty board that are fallbacks: answers that set other cells than
// the unknown cells their line proves.
int fallbacks(const std::shared_ptr<const Puzzle_data>& p) {
    SolveMachine::Colour_map maps[2];
    Hints::fillBlackList(*p, true, maps[0]);
    Hints::fillBlackList(*p, false, maps[1]);
    Hints engine;
    std::vector<int> states(p->cell_count(), -2);
    int count = 0;
    for (int guard = 0; guard <= p->cell_count(); ++guard) {
        const auto r = ask(engine, p, states);
        if (r.empty()) break;
        std::set<std::pair<int, int>> set;
        for (auto [i, v] : r)
            if (states[i] == -2) set.emplace(i, v);
        bool proven = false;
        for (const Hints::Num& line : engine.lines()) {
            const int length = line.is_column ? p->height : p->width;
            auto cell = [&](int k) {
                return line.is_column ? line.index + k * p->width : k + line.index * p->width;
            };
            SolveMachine m;
            m.init(length, line.clues, line.colours, &maps[line.is_column ? 0 : 1]);
            const std::vector<int> local = engine.getLocalStates(states, line);
            if (!m.solve(local)) continue;
            std::set<std::pair<int, int>> by_line;
            const int* cells = m.solution();
            for (int k = 0; k < length; ++k)
                if (local[k] == -2 && cells[k] != -2) by_line.emplace(cell(k), cells[k]);
            if ((proven = by_line == set)) break;
        }
        count += !proven;
        for (auto [i, v] : r) states[i] = v;
    }
    return count;
}

// Every hint from an empty board to the solution, each answer applied, with one engine per
// puzzle (as one screen), over the three largest puzzles of a catalogue. Each hint walks the lines
// in priority order until one yields, or falls back to a line of the solution.
//
// Range 1 = 1 takes instead the three largest puzzles whose walk holds fallbacks (the walks of
// the largest puzzles have none: some changed line always proves a cell).
void BM_HintWalk(benchmark::State& state) {
    std::vector<std::shared_ptr<const Puzzle_data>> puzzles;
    if (state.range(1)) {
        for (const auto& p : largest(static_cast<int>(state.range(0)), 1000))
            if (puzzles.size() < 3 && fallbacks(p) > 0) puzzles.push_back(p);
    } else {
        puzzles = largest(static_cast<int>(state.range(0)), 3);
    }
    if (puzzles.empty()) {
        state.SkipWithError("catalogue not readable");
        return;
    }
    int fallback_count = 0;
    for (const auto& p : puzzles) fallback_count += fallbacks(p);
    Side_by_side total;
    double hints = 0;
    bool same = true;
    for (auto _ : state) {
        double new_seconds = 0;
        for (const auto& p : puzzles) {
            legacy::Hints old_engine;
            Hints new_engine;
            std::vector<int> states(p->cell_count(), -2);
            for (int guard = 0; guard <= p->cell_count(); ++guard) {
                auto start = Clock::now();
                const auto want = ask(old_engine, p, states);
                total.old_seconds += seconds_since(start);
                start = Clock::now();
                const auto got = ask(new_engine, p, states);
                new_seconds += seconds_since(start);
                same = same && got == want;
                if (want.empty()) break;
                hints += 1;
                for (auto [i, s] : want) states[i] = s;
            }
        }
        total.new_seconds += new_seconds;
        state.SetIterationTime(new_seconds);
    }
    if (!same) state.SkipWithError("the engines disagree");
    const double runs = static_cast<double>(state.iterations());
    std::string sizes;
    for (const auto& p : puzzles)
        sizes += " " + std::to_string(p->width) + "x" + std::to_string(p->height);
    state.SetLabel(std::to_string(static_cast<long>(hints / runs)) + " hints, " +
                   std::to_string(fallback_count) + " of them fallbacks;" + sizes);
    total.report(state, hints / runs, 1e6, "us_per_hint");
}
// No walk of the black-and-white catalogue falls back: it has no row with fallbacks.
BENCHMARK(BM_HintWalk)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"colour", "with_fallbacks"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One hint with a fresh engine (its lines built, as at a screen's first hint) on the largest
// puzzle, from an empty or a half-solved board.
void BM_FirstHint(benchmark::State& state) {
    const auto puzzles = largest(static_cast<int>(state.range(0)), 1);
    if (puzzles.empty()) {
        state.SkipWithError("catalogue not readable");
        return;
    }
    const auto& p = puzzles[0];
    std::vector<int> board(p->cell_count(), -2);
    if (state.range(1)) {
        std::mt19937 rng(9);
        for (int i = 0; i < p->cell_count(); ++i)
            if (rng() % 2) board[i] = p->solution[i];
    }
    Side_by_side total;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            legacy::Hints engine;
            benchmark::DoNotOptimize(ask(engine, p, board).data());
        }
        total.old_seconds += seconds_since(start);
        start = Clock::now();
        {
            Hints engine;
            benchmark::DoNotOptimize(ask(engine, p, board).data());
        }
        const double new_seconds = seconds_since(start);
        total.new_seconds += new_seconds;
        state.SetIterationTime(new_seconds);
    }
    state.SetLabel(std::to_string(p->width) + "x" + std::to_string(p->height));
    total.report(state, 1, 1e6, "us_per_hint");
}
BENCHMARK(BM_FirstHint)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"colour", "half_solved"})
    ->UseManualTime();

}  // namespace
