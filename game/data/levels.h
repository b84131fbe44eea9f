// The catalogue's levels: a process-wide singleton (t_singleton<Levels>) over the connection of
// kelo::Puzzles_db. Queries may run on the main thread and on the worker.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/data/logic/level.h"
#include "kelo/core/native/common_distribution.h"

class Levels {
public:
    // Current table "levels"; the irregular setting taken from Preferences.
    Levels();
    virtual ~Levels() = default;
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;

    // "levels_color" for app type 1, "levels" for any other.
    void update_on_app_type_changed(kelo::app::Type type);
    // Rows of the current table, counted on the first call only.
    int getCount();
    // The level with this level_id, or null.
    std::shared_ptr<Level> get(int level_id);
    // Every level by level_id ascending.
    std::vector<std::shared_ptr<Level>> get_levels();
    std::map<int, std::shared_ptr<Level>> get_levels_map();
    void setIrregularEnabled(bool enabled);

    std::string get_table() const;

private:
    std::shared_ptr<kelo::db::Database> database() const;

    std::string _table = "levels";
    bool _irregular_enabled = true;
    std::optional<int> _count;
    std::mutex _count_mutex;
};
