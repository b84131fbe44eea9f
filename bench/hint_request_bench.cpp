// A hint asked through the puzzle screen's request, as the worker runs it: the request's board
// copy, the puzzle record's plain data and a fresh engine (the screen's first hint), on the
// largest puzzle of each shipped catalogue, from an empty and from a half-solved board.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/board/hint_request.h"
#include "game/board/logic/hints.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/db/query.h"

namespace {

void install_colours() {
    static std::map<std::string, int> colours;
    if (!colours.empty()) return;
    kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json");
    std::ifstream in(std::string(KELO_SOURCE_DIR) + "/assets/colors.json");
    const auto json = nlohmann::json::parse(in, nullptr, false);
    int index = 0;
    if (!json.is_discarded() && json.contains("game_colors"))
        for (const auto& c : json["game_colors"]) colours[c.value("n", "")] = index++;
    Puzzle::set_color_lookup([](const std::string& name) {
        auto it = colours.find(name);
        return it == colours.end() ? 0 : it->second;
    });
}

// The valid puzzle with the most cells of a catalogue file (the lowest id on a tie).
std::shared_ptr<Puzzle> largest(const char* file) {
    install_colours();
    std::shared_ptr<Puzzle> out;
    sqlite3* db = nullptr;
    const std::string path = std::string(KELO_SOURCE_DIR) + "/assets/" + file;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        auto access = std::make_shared<kelo::db::Database>(db);
        access->setTable("puzzles");
        kelo::db::Query<Puzzle> query(access);
        query.fields = Puzzle::ALL;
        for (const auto& p : query.select()) {
            if (!p->is_valid()) continue;
            if (!out || p->width * p->height > out->width * out->height) out = p;
        }
    }
    sqlite3_close(db);
    return out;
}

void BM_HintRequestLargestCatalogue(benchmark::State& state) {
    static const std::shared_ptr<Puzzle> puzzles[2] = {largest("puzzles.db"),
                                                       largest("puzzles_color.db")};
    const std::shared_ptr<Puzzle>& puzzle = puzzles[state.range(0)];
    if (!puzzle) {
        state.SkipWithError("catalogue not readable");
        return;
    }
    const std::vector<int>& solution = puzzle->getSolution();
    std::vector<int> board(solution.size(), -2);
    if (state.range(1)) {
        std::mt19937 rng(9);
        for (std::size_t i = 0; i < board.size(); ++i)
            if (rng() % 2) board[i] = solution[i];
    }
    state.SetLabel(std::to_string(puzzle->width) + "x" + std::to_string(puzzle->height));
    std::size_t answered = 0;
    for (auto _ : state) {
        engine::RefPtr<HintRequest> request = HintRequest::create(Hints::create(), nullptr);
        request->setStates(board);
        request->setPuzzle(puzzle);
        request->process();
        answered += request->getResponse().size();
        request = nullptr;
        engine::AutoreleasePool::instance().clear();
    }
    benchmark::DoNotOptimize(answered);
    if (answered == 0) state.SkipWithError("no hint");
}
BENCHMARK(BM_HintRequestLargestCatalogue)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"colour", "half_solved"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
