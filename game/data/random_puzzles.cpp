/*
 * Makes random puzzles and keeps them in a table of their own, which the catalogue reaches through
 * the Random_puzzles_source interface. PuzzleGenerator draws from two shared random generators
 * under one mutex. RandomPuzzles stores what its installed generator function returns: the first
 * request for an empty page fills the table, and updateRandom replaces a single puzzle after
 * dropping its saves. The generator function must be set before either can produce anything. Each
 * query opens a fresh wrapper on the current table.
 */
#include "game/data/random_puzzles.h"

#include <algorithm>
#include <mutex>

#include "game/data/distribution.h"
#include "game/data/levels.h"
#include "game/data/logic/puzzle_generator.h"
#include "game/data/saves.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/resources.h"
#include "kelo/core/rest_db.h"

namespace gen = puzzle_generator;

namespace {

// The two generators of PuzzleGenerator, each seeded on its first use.
struct Generators {
    // Guards both generators and their flags. The two accessors do not lock, so their callers must
    // hold it for as long as they use the returned reference.
    std::mutex mutex;
    gen::Random colors_count;
    gen::Random puzzle;
    bool colors_count_seeded = false;
    bool puzzle_seeded = false;

    static uint32_t time_seed() {
        return gen::seed_from_seconds(utils::getCurrentTimeInMilliseconds() / 1000);
    }
    // Seeds once, then continues the same sequence; seeding on each call would repeat draws made
    // within the same second. for_puzzle works the same way.
    gen::Random& for_colors_count() {
        if (!colors_count_seeded) {
            colors_count.seed(time_seed());
            colors_count_seeded = true;
        }
        return colors_count;
    }
    gen::Random& for_puzzle() {
        if (!puzzle_seeded) {
            puzzle.seed(time_seed());
            puzzle_seeded = true;
        }
        return puzzle;
    }
};

Generators& generators() {
    static Generators g;
    return g;
}

// The random colours with their names in the colour table.
std::vector<gen::Palette_color> palette() {
    Resources* resources = t_singleton<Resources>::i();
    std::vector<gen::Palette_color> out;
    for (int index : resources->get_colors_for_random())
        out.push_back({index, resources->get_game_color(index).name});
    return out;
}

// Counts each colour index once, so a colour listed twice does not raise the limit: indices 3, 5,
// 3 give 2.
int distinct_count(const std::vector<gen::Palette_color>& colors) {
    std::vector<int> seen;
    for (const auto& c : colors) {
        if (std::find(seen.begin(), seen.end(), c.index) == seen.end()) seen.push_back(c.index);
    }
    return static_cast<int>(seen.size());
}

// Column names and types for setting up the table. savePuzzle writes these same columns, so a
// column added to one must be added to the other.
kelo::db::Columns puzzle_columns() {
    kelo::db::Columns columns;
    for (const auto* f : {&Puzzle::PUZZLE_ID, &Puzzle::LEVEL, &Puzzle::NUMBER, &Puzzle::WI_NUMBER,
                          &Puzzle::NUMS, &Puzzle::COLORS, &Puzzle::WIDTH, &Puzzle::HEIGHT,
                          &Puzzle::NUMS_WIDTH, &Puzzle::NUMS_HEIGHT, &Puzzle::SIZE,
                          &Puzzle::SOLUTION, &Puzzle::NAME, &Puzzle::SOURCE, &Puzzle::CYCLES}) {
        columns[f->name] = f->type;
    }
    return columns;
}

}  // namespace

// --- PuzzleGenerator ---

float PuzzleGenerator::getSize(int id) {
    return gen::size_factor(id);
}

// The palette is read before locking, so the mutex covers only the draw.
int PuzzleGenerator::getColorsCount(int id) {
    const int available = distinct_count(palette());
    Generators& g = generators();
    std::lock_guard<std::mutex> lock(g.mutex);
    return gen::colors_count(id, available, g.for_colors_count());
}

// Hands both generators to generate, so a colour count of 0 can be drawn there. Calling
// getColorsCount at that point would lock the same mutex twice. Outside the colour app the palette
// stays empty.
std::shared_ptr<Puzzle> PuzzleGenerator::get(int id, int colors_count) {
    const bool with_colors = distribution::is_color();
    const std::vector<gen::Palette_color> colors =
        with_colors ? palette() : std::vector<gen::Palette_color>{};
    Generators& g = generators();
    std::lock_guard<std::mutex> lock(g.mutex);
    const Puzzle_row row =
        gen::generate(id, colors_count, with_colors, colors, g.for_colors_count(), g.for_puzzle());
    return std::make_shared<Puzzle>(row);
}

// The count is drawn first and its lock released before the other overload locks again.
std::shared_ptr<Puzzle> PuzzleGenerator::get(int id) {
    return get(id, getColorsCount(id));
}

// The flags are set as well; otherwise the first use would replace these seeds with the time.
void PuzzleGenerator::set_seeds(uint32_t colors_count_seed, uint32_t puzzle_seed) {
    Generators& g = generators();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.colors_count.seed(colors_count_seed);
    g.puzzle.seed(puzzle_seed);
    g.colors_count_seeded = true;
    g.puzzle_seeded = true;
}

// --- RandomPuzzles ---

RandomPuzzles::RandomPuzzles() : _connection(t_singleton<kelo::RestDb>::i()->getDb()) {
    // The table is set up before this object registers itself, so a request forwarded by Puzzles
    // finds it in place.
    set_up("puzzles");
    Puzzles::set_random_source(this);
}

// Unregisters so that Puzzles is not left with a pointer to a destroyed object; later random
// requests then find nothing.
RandomPuzzles::~RandomPuzzles() {
    Puzzles::set_random_source(nullptr);
}

void RandomPuzzles::set_up(const std::string& table) {
    kelo::db::Database db(_connection);
    db.setTable(table, puzzle_columns());
}

// The new table is set up before its name is published under the lock, so getIds on the worker
// cannot pick a table that does not exist yet. The mutex must not be held by the caller.
void RandomPuzzles::update_on_app_type_changed(kelo::app::Type type) {
    const std::string table = type == kelo::app::COLOR ? "puzzles_color" : "puzzles";
    set_up(table);
    std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
    _table = table;
}

std::string RandomPuzzles::get_table() const {
    std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
    return _table;
}

// Until this is called, generate and updateRandom only log an event and leave the table as it is.
void RandomPuzzles::set_get_generated_puzzle(Generator generator) {
    _generator = std::move(generator);
}

std::shared_ptr<kelo::db::Database> RandomPuzzles::database() const {
    auto db = std::make_shared<kelo::db::Database>(_connection);
    db->setTable(get_table());
    return db;
}

int RandomPuzzles::page_size() const {
    auto level = t_singleton<Levels>::i()->get(getLevel());
    return level ? level->page_size : 0;
}

// Page 1 with page size 12 covers numbers 12 to 23; a page size of 0 matches nothing.
kelo::db::Terms RandomPuzzles::page_range(int page) const {
    const int s = page_size();
    return {Puzzle::NUMBER >= page * s, Puzzle::NUMBER < page * s + s};
}

std::shared_ptr<Puzzle> RandomPuzzles::get(int id) {
    kelo::db::Query<Puzzle> query(database());
    query.fields = Puzzle::ALL;
    query.conditions = {Puzzle::PUZZLE_ID == id};
    auto rows = query.select();
    return rows.empty() ? nullptr : rows.front();
}

// For a puzzle not stored yet, the number is worked out from the id: 1863 - 1851 = 12, which with
// page size 12 is page 1. Opening a page therefore works before anything has been generated.
int RandomPuzzles::getPage(int id) {
    const int s = page_size();
    if (s <= 0) return 0;
    auto puzzle = get(id);
    const int number = puzzle ? puzzle->number : id - gen::FIRST_ID;
    return number / s;
}

std::vector<std::shared_ptr<Puzzle>> RandomPuzzles::getOnPage(int page) {
    // A lambda because the same selection may run twice; each run builds its own query and
    // wrapper.
    auto select = [this, page] {
        kelo::db::Query<Puzzle> query(database());
        query.fields = Puzzle::ALL;
        query.conditions = page_range(page);
        query.order_by = {Puzzle::NUMBER.name};
        query.order = "ASC";
        return query.select();
    };
    auto rows = select();
    if (!rows.empty()) return rows;
    // Does nothing when the first puzzle is already stored, so a page past the end costs one more
    // select and stays empty.
    generate();
    return select();
}

// Counts stored rows only and does not generate, so it gives 0 until the table has been filled.
int RandomPuzzles::getOnPageCount(int page) {
    kelo::db::Query<Puzzle> query(database());
    query.conditions = page_range(page);
    return query.count();
}

std::vector<int> RandomPuzzles::getIds() {
    kelo::db::Query<Puzzle> query(database());
    return query.selectInt(Puzzle::PUZZLE_ID.name);
}

std::vector<int> RandomPuzzles::getIds(int page) {
    kelo::db::Query<Puzzle> query(database());
    query.conditions = page_range(page);
    query.order_by = {Puzzle::NUMBER.name};
    query.order = "ASC";
    return query.selectInt(Puzzle::PUZZLE_ID.name);
}

// The first puzzle stands for the whole set: if it is stored, the others are not checked.
void RandomPuzzles::generate() {
    if (get(gen::FIRST_ID)) return;
    if (!_generator) {
        logger::addEvent(__PRETTY_FUNCTION__, "no generator");
        return;
    }
    // A colour count of 0 leaves the choice of the count to the generator.
    for (int id = gen::FIRST_ID; id <= gen::LAST_ID; ++id) savePuzzle(_generator(id, 0));
}

// A null puzzle is skipped, so one failed generation does not stop the loop in generate.
void RandomPuzzles::savePuzzle(const std::shared_ptr<Puzzle>& p) {
    if (!p) return;
    kelo::db::Query<Puzzle> query(database());
    // wi_number gets the same value as number, so it is never the -1 that marks irregular puzzles
    // in the catalogue.
    query.values = {
        {Puzzle::PUZZLE_ID.name, p->puzzle_id},
        {Puzzle::LEVEL.name, p->level},
        {Puzzle::NUMBER.name, p->number},
        {Puzzle::WI_NUMBER.name, p->number},
        {Puzzle::NUMS.name, p->nums},
        {Puzzle::COLORS.name, p->colors},
        {Puzzle::WIDTH.name, p->width},
        {Puzzle::HEIGHT.name, p->height},
        {Puzzle::NUMS_WIDTH.name, p->nums_width},
        {Puzzle::NUMS_HEIGHT.name, p->nums_height},
        {Puzzle::SIZE.name, p->size},
        {Puzzle::SOLUTION.name, p->solution},
        {Puzzle::NAME.name, p->name},
        {Puzzle::SOURCE.name, p->source},
        {Puzzle::CYCLES.name, p->cycles},
    };
    query.conditions = {Puzzle::PUZZLE_ID == p->puzzle_id};
    query.insertOrReplace();
}

// Returns before touching anything when the id is outside the random range or no generator is set,
// and the log text tells which of the two it was.
void RandomPuzzles::updateRandom(int id, int colors_count) {
    // Checked first: without a new puzzle the old saves must stay.
    if (!isRandom(id) || !_generator) {
        logger::addEvent(__PRETTY_FUNCTION__, isRandom(id) ? "no generator" : "not a random id");
        return;
    }
    // The saves record progress on the old grid, which the new puzzle replaces under the same id,
    // so both kinds are removed before the new one is stored.
    Saves* saves = t_singleton<Saves>::i();
    saves->remove(id, true);
    saves->remove(id, false);
    savePuzzle(_generator(id, colors_count));
}
