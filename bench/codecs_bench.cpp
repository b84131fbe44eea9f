// Codecs on realistic sizes: a 30x30 puzzle's clue and solution data, and a cloud document of
// 2,000 saved entries.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "kelo/core/base/codecs/base_64.h"
#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/base/codecs/numbers_converter.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/config.h"

namespace {

// Times the codecs on generated input whose generators have fixed seeds, so each run works on the
// same data. The puzzle pair are mirror images: storing compresses and then encrypts the solution
// and turns the clue numbers into text, while loading undoes both on data prepared before the
// timing starts. The cloud benchmarks share one JSON document and report throughput against its
// uncompressed size. install_key has to run before the puzzle benchmarks encrypt or decrypt.
constexpr int SIDE = 30;

void install_key() {
    kelo::config::i().load_text(
        R"({"cipher_key": "K34VFiiu0qar9xWICc9PPA==", "cipher_iv": "AAECAwQFBgcICQoLDA0ODw=="})");
}

// A random picture of 30x30 cells and the run lengths of its rows and columns.
struct Puzzle_data {
    std::string solution;  // one byte per cell
    std::vector<int> clues;
};

// About 55 in 100 cells are filled. The clues hold all rows first and then all columns, each line
// closed by a 0, so there are 60 separators and an empty line is a lone 0.
Puzzle_data make_puzzle() {
    std::mt19937 gen(30);
    Puzzle_data p;
    p.solution.resize(SIDE * SIDE);
    for (auto& c : p.solution) c = (gen() % 100 < 55) ? '1' : '0';
    auto runs = [&](bool rows) {
        for (int a = 0; a < SIDE; ++a) {
            int run = 0;
            for (int b = 0; b < SIDE; ++b) {
                char cell = rows ? p.solution[a * SIDE + b] : p.solution[b * SIDE + a];
                if (cell == '1') {
                    ++run;
                } else if (run) {
                    p.clues.push_back(run);
                    run = 0;
                }
            }
            // A run that touches the far edge has no empty cell after it to close it, so it is
            // stored here. A line ending in 1, 1, 0, 1 pushes 2 at the gap, then 1 here, then the
            // separator.
            if (run) p.clues.push_back(run);
            p.clues.push_back(0);  // line separator
        }
    };
    runs(true);
    runs(false);
    return p;
}

// {"<puzzle id>": {"solved", "changed", "data"}}: most entries solved (no board), the rest a
// board in progress of 5x5 to 30x30 cells, drawn in runs as a player fills lines, each byte
// shifted up by 3.
std::string make_cloud_document() {
    std::mt19937 gen(2000);
    nlohmann::json doc = nlohmann::json::object();
    for (int i = 0; i < 2000; ++i) {
        const bool solved = gen() % 10 < 7;
        std::string board;
        if (!solved) {
            // The remainder is 0 to 5, which gives sides of 5, 10 and so on up to 30.
            const int side = 5 * (1 + static_cast<int>(gen() % 6));
            board.assign(static_cast<size_t>(side * side), '.');
            // The inner loop advances the position. A run is at least 1 long, so the outer loop
            // always ends, and the bounds test cuts the last run at the end of the board.
            for (size_t at = 0; at < board.size();) {
                const size_t run = 1 + gen() % 6;
                const unsigned kind = gen() % 10;
                // Of ten kinds, five give '.', three give '0' and two give '/', so about half of
                // the runs are '.'.
                const char c = kind < 5 ? '.' : (kind < 8 ? '0' : '/');
                for (size_t k = 0; k < run && at < board.size(); ++k) board[at++] = c;
            }
            // After the shift '.' is stored as '1', '/' as '2' and '0' as '3'.
            for (auto& c : board) c = static_cast<char>(c + 3);
        }
        // The keys run from 1000 to 2999 without repeats, so no entry overwrites another.
        doc[std::to_string(1000 + i)] = {
            {"solved", solved},
            {"changed", 1700000000 + static_cast<int>(gen() % 9000000)},
            {"data", board}};
    }
    return doc.dump();
}

void BM_PuzzleStore(benchmark::State& state) {
    install_key();
    const Puzzle_data p = make_puzzle();
    for (auto _ : state) {
        // Compression comes before encryption because encrypted bytes would hardly shrink.
        benchmark::DoNotOptimize(crypto::encrypt(zip::compress_string(p.solution)));
        benchmark::DoNotOptimize(kelo::Numbers_converter::convert(p.clues));
    }
}
BENCHMARK(BM_PuzzleStore);

void BM_PuzzleLoad(benchmark::State& state) {
    install_key();
    const Puzzle_data p = make_puzzle();
    const std::string solution = crypto::encrypt(zip::compress_string(p.solution));
    const std::string clues = kelo::Numbers_converter::convert(p.clues);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zip::decompress_string(crypto::decrypt(solution)));
        // The argument here is text, so this picks the overload that reverses the conversion made
        // above.
        benchmark::DoNotOptimize(kelo::Numbers_converter::convert(clues));
    }
}
BENCHMARK(BM_PuzzleLoad);

void BM_CloudCompress(benchmark::State& state) {
    const std::string doc = make_cloud_document();
    for (auto _ : state) benchmark::DoNotOptimize(zip::compress_string(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_CloudCompress)->Unit(benchmark::kMillisecond);

void BM_CloudDecompress(benchmark::State& state) {
    const std::string doc = make_cloud_document();
    const std::string packed = zip::compress_string(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(zip::decompress_string(packed, zip::NETWORK_LIMIT));
    // Counts the bytes produced, not the packed bytes read, so the rate compares directly with
    // that of BM_CloudCompress.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_CloudDecompress)->Unit(benchmark::kMillisecond);

void BM_Base64(benchmark::State& state) {
    const std::string doc = make_cloud_document();
    for (auto _ : state)
        benchmark::DoNotOptimize(kelo::base_64::decode(kelo::base_64::encode(doc)));
    // One iteration encodes and decodes, yet the document's size is counted once, so the rate is
    // that of the round trip.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Base64)->Unit(benchmark::kMillisecond);

}  // namespace
