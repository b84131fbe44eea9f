/*
 * Maps a levels row to an object and works out its number of pages. The class-wide flag is read
 * while a record is being constructed, so it has to be set before the query whose counts should
 * follow it.
 */
#include "game/data/logic/level.h"

#include <cmath>

const kelo::db::Field Level::ID("id");
const kelo::db::Field Level::LEVEL_ID("level_id", "integer");
const kelo::db::Field Level::COUNT("count", "integer");
const kelo::db::Field Level::WI_COUNT("wi_count", "integer");
const kelo::db::Field Level::PAGE("page_size", "integer");
const kelo::db::Field Level::NAME("name", "string");
const kelo::db::FieldList Level::ALL = {"id", "level_id", "count", "wi_count", "page_size", "name"};

// Atomic because queries may build records on a worker while the main thread changes the setting.
std::atomic<bool> Level::_irregular_enabled{true};

Level::Level(kelo::db::Record* record)
    : id(record->getInt(ID.name)),
      level_id(record->getInt(LEVEL_ID.name)),
      count(record->getInt(isIrregularEnabled() ? COUNT.name : WI_COUNT.name)),
      page_size(record->getInt(PAGE.name)),
      name(record->getString(NAME.name)) {}

int Level::getPagesCount() const {
    if (page_size <= 0) return 0;  // a damaged row must not divide by zero
    // A partly filled last page counts as a page: 25 puzzles at 10 per page give 3.
    return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(page_size)));
}

void Level::setIrregularEnabled(bool enabled) {
    _irregular_enabled.store(enabled);
}
bool Level::isIrregularEnabled() {
    return _irregular_enabled.load();
}
