// The puzzles of the shipped catalogues (assets/puzzles.db, assets/puzzles_color.db), read
// through the game's records, for tests and benchmarks of the board rules.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/data/logic/puzzle.h"
#include "game/data/logic/puzzle_data.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/db/query.h"

namespace shipped {

struct Entry {
    int id = 0;
    bool valid = false;
    std::shared_ptr<const Puzzle_data> data;  // set when valid
};

inline std::map<std::string, int>& colour_table() {
    static std::map<std::string, int> table;
    return table;
}

// The game's configuration and colour names (assets/colors.json), as the game installs them
// before it decodes a puzzle's colours. False when a file is missing.
inline bool install(const std::string& source_dir) {
    if (!kelo::config::i().load_file(source_dir + "/assets/config.json")) return false;
    std::ifstream in(source_dir + "/assets/colors.json");
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("game_colors")) return false;
    int index = 0;
    colour_table().clear();
    for (const auto& c : json["game_colors"]) colour_table()[c.value("n", "")] = index++;
    Puzzle::set_color_lookup([](const std::string& name) {
        auto it = colour_table().find(name);
        return it == colour_table().end() ? 0 : it->second;
    });
    return true;
}

// Every puzzle of assets/<file>, by puzzle id; empty when the file cannot be opened.
inline std::vector<Entry> read(const std::string& source_dir, const std::string& file) {
    std::vector<Entry> all;
    sqlite3* db = nullptr;
    const std::string path = source_dir + "/assets/" + file;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        auto access = std::make_shared<kelo::db::Database>(db);
        access->setTable("puzzles");
        kelo::db::Query<Puzzle> query(access);
        query.fields = Puzzle::ALL;
        query.order_by = {"puzzle_id"};
        for (const auto& p : query.select()) {
            Entry e;
            e.id = p->puzzle_id;
            e.valid = p->is_valid();
            if (e.valid) e.data = std::make_shared<const Puzzle_data>(p->get_data());
            all.push_back(std::move(e));
        }
    }
    sqlite3_close(db);
    return all;
}

inline bool under_sanitizer() {
    return std::getenv("KELO_SANITIZER") != nullptr;
}

// Every `step`-th puzzle and the `largest` largest (valid puzzles only).
inline std::vector<Entry> sample(const std::vector<Entry>& all, std::size_t step,
                                 std::size_t largest = 3) {
    std::vector<Entry> valid;
    for (const Entry& e : all)
        if (e.valid) valid.push_back(e);
    std::vector<Entry> out;
    for (std::size_t i = 0; i < valid.size(); i += step) out.push_back(valid[i]);
    std::stable_sort(valid.begin(), valid.end(), [](const Entry& a, const Entry& b) {
        return a.data->cell_count() > b.data->cell_count();
    });
    for (std::size_t i = 0; i < largest && i < valid.size(); ++i) out.push_back(valid[i]);
    return out;
}

}  // namespace shipped
