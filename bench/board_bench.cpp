// Board rules: line solver, hints and the full solvers on generated puzzles and on puzzles of the
// shipped catalogues.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/board/logic/hints.h"
#include "game/board/logic/puzzle_solver.h"
#include "game/board/logic/solve_machine.h"
#include "tests/game_logic/shipped_puzzles.h"

namespace {

// A line of `length` cells with `clues` runs, spread at random, and a third of its cells known.
struct Line {
    std::vector<int> clues;
    std::vector<int> cells;
};

Line make_line(int length, int clues, unsigned seed) {
    std::mt19937 rng(seed);
    Line out;
    const int room = length - (2 * clues - 1);
    std::vector<int> runs(clues, 1);
    for (int extra = room / 2; extra > 0; --extra) ++runs[rng() % clues];
    int used = 0;
    for (int r : runs) used += r;
    int gaps = length - used - (clues - 1);
    std::vector<int> solution;
    for (int k = 0; k < clues; ++k) {
        int before = k == 0 ? 0 : 1;
        int spare = gaps > 0 ? static_cast<int>(rng() % (gaps / (clues - k) + 1)) : 0;
        gaps -= spare;
        solution.insert(solution.end(), before + spare, -1);
        solution.insert(solution.end(), runs[k], 0);
    }
    solution.resize(length, -1);
    out.clues = runs;
    out.cells.assign(length, -2);
    for (int i = 0; i < length; ++i)
        if (rng() % 3 == 0) out.cells[i] = solution[i];
    return out;
}

void BM_LineSolve(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const int clues = static_cast<int>(state.range(1));
    Line line = make_line(length, clues, 17);
    SolveMachine m;
    m.init(length, line.clues, {}, nullptr);
    for (auto _ : state) {
        m.reset(nullptr);
        bool ok = m.solve(line.cells);
        auto cells = m.getSolution();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(cells.data());
    }
}
// Lengths 10 to 100 with 1 to 20 clues, as many as fit.
BENCHMARK(BM_LineSolve)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int length : {10, 30, 60, 100})
            for (int clues : {1, 2, 3, 5, 10, 15, 20})
                if (2 * clues - 1 <= length) b->Args({length, clues});
    })
    ->ArgNames({"length", "clues"});

std::shared_ptr<const Puzzle_data> make_puzzle(int size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int> positions(static_cast<size_t>(size) * size);
    for (auto& p : positions) p = rng() % 100 < 58 ? 0 : -1;
    return std::make_shared<const Puzzle_data>(puzzle_from_solution(size, size, positions));
}

// Half of the cells of the solution, chosen at random.
std::vector<int> half_solved(const Puzzle_data& p, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int> states(p.cell_count(), -2);
    for (int i = 0; i < p.cell_count(); ++i)
        if (rng() % 2) states[i] = p.solution[i];
    return states;
}

// One hint with a fresh engine (its lines built and sorted, as at a screen's first hint).
void BM_Hint(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto puzzle = make_puzzle(size, 5);
    const std::vector<int> board =
        state.range(1) ? half_solved(*puzzle, 9) : std::vector<int>(puzzle->cell_count(), -2);
    for (auto _ : state) {
        Hints hints;
        Hint_job job;
        job.puzzle = puzzle;
        job.states = board;
        hints.processRequest(job);
        benchmark::DoNotOptimize(job.response.data());
    }
}
BENCHMARK(BM_Hint)->ArgsProduct({{15, 30}, {0, 1}})->ArgNames({"size", "half_solved"});

// The hint engine's full solver from an empty board.
void BM_FullSolve(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto puzzle = make_puzzle(size, 5);
    for (auto _ : state) {
        Hints hints;
        Hint_job job;
        job.puzzle = puzzle;
        job.states.assign(puzzle->cell_count(), -2);
        job.solve = true;
        hints.processRequest(job);
        benchmark::DoNotOptimize(job.response.data());
    }
}
BENCHMARK(BM_FullSolve)->Arg(15)->Arg(30)->ArgName("size")->Unit(benchmark::kMillisecond);

// The complete solver: solution count up to two.
void BM_CountSolutions(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    auto puzzle = make_puzzle(size, 5);
    for (auto _ : state) {
        auto r = solve_puzzle(*puzzle);
        benchmark::DoNotOptimize(r.steps);
    }
}
BENCHMARK(BM_CountSolutions)->Arg(15)->Arg(30)->ArgName("size")->Unit(benchmark::kMillisecond);

// The shipped catalogues, by puzzle id, read once through the game's records.
std::map<int, std::shared_ptr<const Puzzle_data>> read_catalogue(const char* file) {
    static const bool installed = shipped::install(KELO_SOURCE_DIR);
    (void)installed;
    std::map<int, std::shared_ptr<const Puzzle_data>> out;
    for (const auto& e : shipped::read(KELO_SOURCE_DIR, file))
        if (e.valid) out[e.id] = e.data;
    return out;
}

// Catalogue 0 is black-and-white, 1 colour.
const std::map<int, std::shared_ptr<const Puzzle_data>>& catalogue(int colour) {
    static const auto black_and_white = read_catalogue("puzzles.db");
    static const auto coloured = read_catalogue("puzzles_color.db");
    return colour ? coloured : black_and_white;
}

// The puzzle with the most cells (the lowest id on a tie).
std::shared_ptr<const Puzzle_data> largest(int colour) {
    std::shared_ptr<const Puzzle_data> out;
    for (const auto& [id, p] : catalogue(colour))
        if (!out || p->cell_count() > out->cell_count()) out = p;
    return out;
}

// A hint with a fresh engine on the largest puzzle of a catalogue, from an empty or a half-solved
// board.
void BM_HintLargestCatalogue(benchmark::State& state) {
    auto puzzle = largest(static_cast<int>(state.range(0)));
    if (!puzzle) {
        state.SkipWithError("catalogue not readable");
        return;
    }
    const std::vector<int> board =
        state.range(1) ? half_solved(*puzzle, 9) : std::vector<int>(puzzle->cell_count(), -2);
    state.SetLabel(std::to_string(puzzle->width) + "x" + std::to_string(puzzle->height));
    for (auto _ : state) {
        Hints hints;
        Hint_job job;
        job.puzzle = puzzle;
        job.states = board;
        hints.processRequest(job);
        benchmark::DoNotOptimize(job.response.data());
    }
}
BENCHMARK(BM_HintLargestCatalogue)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"colour", "half_solved"});

// The puzzles whose full solve by the hint engine took longest when every catalogue puzzle was
// measured: 283 (40x40) of the black-and-white catalogue, 298 (44x45) of the colour one.
std::shared_ptr<const Puzzle_data> hardest(int colour) {
    const auto& all = catalogue(colour);
    auto it = all.find(colour ? 298 : 283);
    return it == all.end() ? nullptr : it->second;
}

// The hint engine's full solver from an empty board (range 1 = 0), or the complete solver that
// counts solutions (range 1 = 1), on the hardest catalogue puzzle.
void BM_SolveHardestCatalogue(benchmark::State& state) {
    auto puzzle = hardest(static_cast<int>(state.range(0)));
    if (!puzzle) {
        state.SkipWithError("puzzle not in the catalogue");
        return;
    }
    const bool count = state.range(1) != 0;
    for (auto _ : state) {
        if (count) {
            auto r = solve_puzzle(*puzzle);
            benchmark::DoNotOptimize(r.steps);
        } else {
            Hints hints;
            Hint_job job;
            job.puzzle = puzzle;
            job.states.assign(puzzle->cell_count(), -2);
            job.solve = true;
            hints.processRequest(job);
            benchmark::DoNotOptimize(job.response.data());
        }
    }
}
BENCHMARK(BM_SolveHardestCatalogue)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"colour", "count_solutions"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
