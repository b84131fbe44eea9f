// The catalogue on the shipped black-and-white file: opening it and reading the levels, listing
// one page of puzzles (no decoding), and the first decode of a 30x30 puzzle.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/platform/settings_store.h"
#include "game/data/levels.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/puzzles_db.h"

namespace {

// Measures reads of the shipped puzzle database at three depths. The levels benchmark is
// self-contained: it opens its own read-only connection on each iteration, so opening and closing
// count towards its time. The other two go through the Puzzles singleton and must call set_up
// before using it. The decode benchmark lists a page once, outside the timing, and then only
// rebuilds one puzzle from its row.
const std::string CATALOGUE = std::string(KELO_SOURCE_DIR) + "/assets/puzzles.db";

// The static flag makes the work happen once per process, so the benchmarks that call this share
// one database handle.
void set_up() {
    static bool done = false;
    if (done) return;
    done = true;
    kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json");
    engine::SettingsStore::getInstance()->setFilePath(std::string(KELO_BINARY_DIR) +
                                                      "/catalogue_bench_settings.json");
    sqlite3* db = nullptr;
    sqlite3_open_v2(CATALOGUE.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    t_singleton<kelo::Puzzles_db>::i()->set_db(db);
}

void BM_OpenAndReadLevels(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(CATALOGUE.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr);
        auto access = std::make_shared<kelo::db::Database>(db);
        access->setTable("levels");
        kelo::db::Query<Level> query(access);
        query.fields = Level::ALL;
        query.order_by = {"level_id"};
        benchmark::DoNotOptimize(query.select());
        access.reset();
        sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenAndReadLevels);

void BM_ListPage(benchmark::State& state) {
    set_up();
    auto* puzzles = t_singleton<Puzzles>::i();
    for (auto _ : state) benchmark::DoNotOptimize(puzzles->get(3, 1));
}
BENCHMARK(BM_ListPage);

void BM_Decode30x30(benchmark::State& state) {
    set_up();
    std::shared_ptr<Puzzle> source;
    // The loop has no break, so the last match on the page is kept.
    for (const auto& p : t_singleton<Puzzles>::i()->get(5, 0))
        if (p->width == 30 || p->height == 30) source = p;
    if (!source) {
        state.SkipWithError("no 30x30 puzzle on the first page of level 5");
        return;
    }
    // The row is taken once, untimed. Each iteration builds a new Puzzle from it, so no iteration
    // can reuse what an earlier object decoded.
    const Puzzle_row row = source->to_row();
    for (auto _ : state) {
        Puzzle p(row);
        benchmark::DoNotOptimize(p.getTop());
        benchmark::DoNotOptimize(p.getSolution());
    }
}
BENCHMARK(BM_Decode30x30);

}  // namespace
