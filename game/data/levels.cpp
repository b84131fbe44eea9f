/*
 * Reads the catalogue's levels through queries that ask database() for a connection first, so a
 * change of table takes effect at the next query. The table name and the irregular setting are
 * guarded by the mutex that Puzzles provides, while the cached row count has its own.
 */
#include "game/data/levels.h"

#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/singleton.h"

Levels::Levels() {
    Puzzles::install_color_lookup();
    const bool enabled = t_singleton<Preferences>::i()->isIrregularEnabled();
    setIrregularEnabled(enabled);
}

void Levels::update_on_app_type_changed(kelo::app::Type type) {
    std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
    _table = type == kelo::app::COLOR ? "levels_color" : "levels";
}

void Levels::setIrregularEnabled(bool enabled) {
    {
        std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
        _irregular_enabled = enabled;
    }
    // Level's own flag decides which count column a record reads, so it is set here too, after the
    // lock is released. Level objects already loaded keep their count.
    Level::setIrregularEnabled(enabled);
}

std::string Levels::get_table() const {
    std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
    return _table;
}

std::shared_ptr<kelo::db::Database> Levels::database() const {
    return Puzzles::catalogue_database(get_table());
}

int Levels::getCount() {
    std::lock_guard<std::mutex> lock(_count_mutex);
    // The lock stays held during the query, so two threads arriving together run one count between
    // them.
    if (!_count) {
        kelo::db::Query<Level> query(database());
        _count = query.count();
    }
    return *_count;
}

std::shared_ptr<Level> Levels::get(int level_id) {
    kelo::db::Query<Level> query(database());
    query.fields = Level::ALL;
    query.conditions = {Level::LEVEL_ID == level_id};
    query.limit = 1;
    auto rows = query.select();
    // No matching row is an ordinary result, so callers must check for null.
    return rows.empty() ? nullptr : rows.front();
}

std::vector<std::shared_ptr<Level>> Levels::get_levels() {
    kelo::db::Query<Level> query(database());
    query.fields = Level::ALL;
    query.order_by = {Level::LEVEL_ID.name};
    query.order = "ASC";
    return query.select();
}

std::map<int, std::shared_ptr<Level>> Levels::get_levels_map() {
    kelo::db::Query<Level> query(database());
    query.fields = Level::ALL;
    query.order_by = {Level::LEVEL_ID.name};
    query.order = "ASC";
    return query.selectIntObject(Level::LEVEL_ID.name);
}
