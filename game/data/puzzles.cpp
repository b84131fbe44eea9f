/*
 * Answers lookups of puzzles, pages and ids by building a query on the catalogue for each request.
 * A request first tests for the random level or a random id and passes it to the registered
 * source; otherwise it takes a snapshot of the table name and irregular flag and queries with that
 * copy. Page requests turn a level's page size into a range of numbers. The table name and flag
 * are shared between threads under tables_mutex, which must be released before calling code that
 * locks it again.
 */
#include "game/data/puzzles.h"

#include <atomic>

#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/saves.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/resources.h"

namespace {

// Atomic because it can be replaced while another thread asks. Each method loads it once into a
// local, so the null test and the call use the same pointer.
std::atomic<Random_puzzles_source*> random_source{nullptr};

std::mutex& solved_mutex() {
    static std::mutex m;
    return m;
}
// Read or replace the function only with solved_mutex held, since copying a std::function during
// an assignment is a data race.
std::function<std::set<int>()>& solved_source() {
    static std::function<std::set<int>()> f;
    return f;
}

// A plain function, so its address can be handed to Puzzle::set_color_lookup; Resources is looked
// up at each call.
int game_color_index(const std::string& name) {
    return t_singleton<Resources>::i()->get_game_color_index(name);
}

// The column that pages are counted by. With irregular puzzles hidden, "wi_number" is used in
// place of "number", and filter drops the rows where it is negative.
const char* number_column(bool irregular) {
    return irregular ? "number" : "wi_number";
}

}  // namespace

// Not recursive: a thread that already holds it must not call snapshot, setIrregularEnabled or
// RandomPuzzles::get_table.
std::mutex& Puzzles::tables_mutex() {
    static std::mutex m;
    return m;
}

// Each call makes its own wrapper, so setting the table here does not change the table of a query
// running on another thread.
std::shared_ptr<kelo::db::Database> Puzzles::catalogue_database(const std::string& table) {
    sqlite3* connection = t_singleton<kelo::Puzzles_db>::i()->getDb();
    if (connection == nullptr) return nullptr;
    auto db = std::make_shared<kelo::db::Database>(connection);
    db->setTable(table);
    return db;
}

void Puzzles::install_color_lookup() {
    Puzzle::set_color_lookup(&game_color_index);
}

void Puzzles::set_random_source(Random_puzzles_source* source) {
    random_source.store(source);
}

void Puzzles::set_solved_ids_source(std::function<std::set<int>()> source) {
    std::lock_guard<std::mutex> lock(solved_mutex());
    solved_source() = std::move(source);
}

// Goes through the setter, not the field, so that the static flag in Puzzle gets the stored
// setting too.
Puzzles::Puzzles() {
    install_color_lookup();
    setIrregularEnabled(t_singleton<Preferences>::i()->isIrregularEnabled());
}

// The inner block releases the lock before the random source is told. RandomPuzzles takes the same
// mutex in its own switch, so calling it with the lock held would deadlock.
void Puzzles::update_on_app_type_changed(kelo::app::Type type) {
    {
        std::lock_guard<std::mutex> lock(tables_mutex());
        _table = type == kelo::app::COLOR ? "puzzles_color" : "puzzles";
    }
    if (auto* source = random_source.load()) source->update_on_app_type_changed(type);
}

void Puzzles::setIrregularEnabled(bool enabled) {
    {
        std::lock_guard<std::mutex> lock(tables_mutex());
        _irregular_enabled = enabled;
    }
    Puzzle::setIrregularEnabled(enabled);
}

// Table and flag are copied together, so a switch during a query cannot mix the old table with the
// new flag. The database is wrapped after the lock is released and is null when no catalogue is
// open.
Puzzles::Snapshot Puzzles::snapshot() const {
    std::string table;
    bool irregular = true;
    {
        std::lock_guard<std::mutex> lock(tables_mutex());
        table = _table;
        irregular = _irregular_enabled;
    }
    return {catalogue_database(table), irregular};
}

// Irregular puzzles carry wi_number -1. The bound -1 lets them through and the bound 0 leaves them
// out, so the condition list has the same shape in both cases.
kelo::db::Term Puzzles::filter(bool irregular) {
    return Puzzle::WI_NUMBER >= (irregular ? -1 : 0);
}

// Half-open range: page 2 with page size 12 selects numbers 24 to 35. A page size of 0 gives an
// empty range, so an unknown level yields no rows.
kelo::db::Terms Puzzles::page_range(bool irregular, int level, int page, int page_size) {
    const kelo::db::Field number(number_column(irregular), "integer");
    return {Puzzle::LEVEL == level, number >= page * page_size,
            number < page * page_size + page_size, filter(irregular)};
}

int Puzzles::page_size_of(int level) {
    auto row = t_singleton<Levels>::i()->get(level);
    return row ? row->page_size : 0;
}

std::shared_ptr<Puzzle> Puzzles::get(int id) {
    if (isRandom(id)) {
        auto* source = random_source.load();
        return source ? source->get(id) : nullptr;
    }
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.fields = Puzzle::ALL;
    query.conditions = {Puzzle::PUZZLE_ID == id, filter(s.irregular)};
    query.limit = 1;
    auto rows = query.select();
    return rows.empty() ? nullptr : rows.front();
}

// Integer division gives the page: number 25 with page size 12 is on page 2. The test for a
// positive size prevents a division by zero when the level is unknown.
int Puzzles::getPage(int id) {
    if (isRandom(id)) {
        auto* source = random_source.load();
        return source ? source->getPage(id) : 0;
    }
    auto puzzle = get(id);
    if (!puzzle) return 0;
    const int page_size = page_size_of(puzzle->level);
    return page_size > 0 ? puzzle->number / page_size : 0;
}

std::vector<std::shared_ptr<Puzzle>> Puzzles::get(int level, int page) {
    if (level == RANDOM_LEVEL) {
        auto* source = random_source.load();
        return source ? source->getOnPage(page) : std::vector<std::shared_ptr<Puzzle>>{};
    }
    const int page_size = page_size_of(level);
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.fields = Puzzle::ALL;
    query.conditions = page_range(s.irregular, level, page, page_size);
    query.order_by = {Puzzle::NUMBER.name};
    return query.select();
}

int Puzzles::getOnPageCount(int level, int page) {
    if (level == RANDOM_LEVEL) {
        auto* source = random_source.load();
        return source ? source->getOnPageCount(page) : 0;
    }
    const int page_size = page_size_of(level);
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.conditions = page_range(s.irregular, level, page, page_size);
    return query.count();
}

// Reads the catalogue table only; the random source is not asked, so its ids are not in the
// result.
std::vector<int> Puzzles::getIds() {
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.order_by = {Puzzle::PUZZLE_ID.name};
    return query.selectInt(Puzzle::PUZZLE_ID.name);
}

std::vector<int> Puzzles::getIds(int level) {
    if (level == RANDOM_LEVEL) {
        auto* source = random_source.load();
        return source ? source->getIds() : std::vector<int>{};
    }
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.conditions = {Puzzle::LEVEL == level, filter(s.irregular)};
    query.order_by = {Puzzle::NUMBER.name};
    return query.selectInt(Puzzle::PUZZLE_ID.name);
}

// Uses the page size of the level passed in, which saves a lookup in Levels.
std::vector<int> Puzzles::getIds(const std::shared_ptr<Level>& level, int page) {
    if (!level) return {};
    if (level->level_id == RANDOM_LEVEL) {
        auto* source = random_source.load();
        return source ? source->getIds(page) : std::vector<int>{};
    }
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.conditions = page_range(s.irregular, level->level_id, page, level->page_size);
    query.order_by = {Puzzle::NUMBER.name};
    return query.selectInt(Puzzle::PUZZLE_ID.name);
}

// An unknown level becomes a null pointer here, which the other overload turns into an empty list.
std::vector<int> Puzzles::getIds(int level, int page) {
    if (level == RANDOM_LEVEL) {
        auto* source = random_source.load();
        return source ? source->getIds(page) : std::vector<int>{};
    }
    return getIds(t_singleton<Levels>::i()->get(level), page);
}

int Puzzles::getFirstId() {
    Snapshot s = snapshot();
    const kelo::db::Field number(number_column(s.irregular), "integer");
    kelo::db::Query<Puzzle> query(s.db);
    query.conditions = {Puzzle::LEVEL == 0, number == 0, filter(s.irregular)};
    query.limit = 1;
    auto ids = query.selectInt(Puzzle::PUZZLE_ID.name);
    return ids.empty() ? -1 : ids.front();
}

// Fetches all later ids in order, then skips the solved ones in memory, because the solved set
// comes from a function and not from this table. With later ids 12, 13, 14 and solved 12 and 13,
// the result is 14.
int Puzzles::get_next_id(const std::shared_ptr<Puzzle>& puzzle) {
    if (!puzzle) return -1;
    Snapshot s = snapshot();
    const std::string number = number_column(s.irregular);
    kelo::db::Query<Puzzle> query(s.db);
    // For level 2 and number 5 this matches numbers above 5 in level 2 and everything in levels 3
    // and up. The three values bind to the question marks in order; the column name can be joined
    // into the text because it is one of two literals.
    query.conditions = {kelo::db::Term("((level=? and " + number + ">?) or level>?)",
                                       {puzzle->level, puzzle->number, puzzle->level}),
                        filter(s.irregular)};
    query.order_by = {Puzzle::LEVEL.name, Puzzle::NUMBER.name};
    const auto rows = query.selectInts({Puzzle::PUZZLE_ID.name, Puzzle::LEVEL.name, number});
    std::function<std::set<int>()> source;
    {
        std::lock_guard<std::mutex> lock(solved_mutex());
        source = solved_source();
    }
    // Called outside the lock: the first call may make Saves, which installs itself here.
    const std::set<int> solved = source ? source() : t_singleton<Saves>::i()->getSolvedIds();
    for (const auto& row : rows)
        if (solved.count(row[0]) == 0) return row[0];
    return -1;
}

int Puzzles::get_max_id() {
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.order_by = {Puzzle::PUZZLE_ID.name};
    query.order = "DESC";
    query.limit = 1;
    auto ids = query.selectInt(Puzzle::PUZZLE_ID.name);
    return ids.empty() ? -1 : ids.front();
}

// Random ids are fetched one by one from the source, the others in a single query. For 5, 1851, 9
// the marks become "?,?" with values 5 and 9. Ids not found are absent from the map, and a
// repeated id gives one entry.
std::map<int, std::shared_ptr<Puzzle>> Puzzles::get(const std::vector<int>& ids) {
    std::map<int, std::shared_ptr<Puzzle>> out;
    std::vector<kelo::db::Value> wanted;
    std::string marks;
    for (int id : ids) {
        if (isRandom(id)) {
            if (auto p = get(id)) out[id] = p;
            continue;
        }
        marks += marks.empty() ? "?" : ",?";
        wanted.emplace_back(id);
    }
    // With only random ids, or none, there is nothing to put in the list, so the catalogue is not
    // queried.
    if (wanted.empty()) return out;
    Snapshot s = snapshot();
    kelo::db::Query<Puzzle> query(s.db);
    query.fields = Puzzle::ALL;
    query.conditions = {kelo::db::Term("puzzle_id in (" + marks + ")", wanted),
                        filter(s.irregular)};
    for (auto& [id, p] : query.selectIntObject(Puzzle::PUZZLE_ID.name)) out[id] = p;
    return out;
}

void Puzzles::updateRandom(int id, int colors_count) {
    if (auto* source = random_source.load()) source->updateRandom(id, colors_count);
}
