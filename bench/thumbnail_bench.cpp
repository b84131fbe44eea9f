// Puzzle thumbnails as the worker draws them: a page of 20 boards of 30 x 30, timed per
// thumbnail, with a 720-wide screen and the shipped colour table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/puzzle_preview.h"

namespace {

// Fills a 30 x 30 board per index i: a digit where (7x + 3y + i) % 4 is 0, otherwise a slash where
// (x + y + i) % 5 is 0, and dots elsewhere. The two rules repeat together only after 4 x 5 = 20
// values of i, so all 20 boards differ.
std::vector<kelo::PuzzlePreview> page(int preview_size) {
    std::vector<kelo::PuzzlePreview> boards;
    for (int i = 0; i < 20; ++i) {
        std::string cells(30 * 30, '.');
        for (int k = 0; k < 30 * 30; ++k) {
            const int x = k % 30, y = k / 30;
            // Cell x = 4, y = 0 of board 0 gives 28 % 4 = 0 and takes the digit 4 % 3 = 1. Digits
            // stay within 0 to 2, matching the three entries of the colour list.
            if ((x * 7 + y * 3 + i) % 4 == 0)
                cells[k] = static_cast<char>('0' + (x + y) % 3);
            else if ((x + y + i) % 5 == 0)
                cells[k] = '/';
        }
        boards.emplace_back(cells, 30, 30, std::vector<int>{0, 3, 5}, preview_size, 0.08f);
    }
    return boards;
}

void BM_ThumbnailPage(benchmark::State& state) {
    screen::set(720, 1280);
    const std::string colors = engine::FileUtils::getInstance()->getStringFromFile(
        std::string(KELO_SOURCE_DIR) + "/assets/colors.json");
    t_singleton<Resources>::i()->readColorsFromText(colors);
    std::vector<kelo::PuzzlePreview> boards = page(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (auto& board : boards) {
            board.make();
            benchmark::DoNotOptimize(board.get_texture_data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boards.size()));
    // The invariant rate multiplies the 20 boards by the iterations and divides by the time; the
    // inversion turns that into seconds per thumbnail. A page taking 40 ms reads as 2 ms.
    state.counters["per_thumbnail"] = benchmark::Counter(
        static_cast<double>(boards.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    t_singleton<Resources>::destroy();
    screen::reset();
}
BENCHMARK(BM_ThumbnailPage)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);

}  // namespace
