// The 24 random puzzles (ids 1851 to 1874, level -1): PuzzleGenerator makes one from the rules of
// game/data/logic/puzzle_generator.h with the game's random colours; RandomPuzzles
// (t_singleton<RandomPuzzles>) keeps them in rest.db, table "puzzles" (or "puzzles_color" after
// the app-type switch selects app type 1), generates all 24 the first time a page is asked for
// and regenerates one on request. It is the catalogue's source for random requests.
// Main thread, except getIds, which the levels list's counts call on the worker; the table name
// is copied under Puzzles::tables_mutex().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/logic/puzzle.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/common_distribution.h"

struct sqlite3;

class PuzzleGenerator {
public:
    // ((id - 1851) mod 12) / 11.
    static float getSize(int id);
    // U[2, min(number of random colours, int(2 + 4 * getSize(id)))].
    static int getColorsCount(int id);
    // A new puzzle; colour count 0 draws getColorsCount(id). Colours only in the colour app.
    static std::shared_ptr<Puzzle> get(int id, int colors_count);
    static std::shared_ptr<Puzzle> get(int id);

    // Each of the two drawing functions owns a minstd generator seeded on first use from the
    // time in seconds. Tests fix both seeds here.
    static void set_seeds(uint32_t colors_count_seed, uint32_t puzzle_seed);
};

class RandomPuzzles : public Random_puzzles_source {
public:
    using Generator = std::function<std::shared_ptr<Puzzle>(int id, int colors_count)>;

    // Wraps the rest.db connection, sets up "puzzles" and becomes the catalogue's random source.
    RandomPuzzles();
    ~RandomPuzzles() override;
    RandomPuzzles(const RandomPuzzles&) = delete;
    RandomPuzzles& operator=(const RandomPuzzles&) = delete;

    // "puzzles_color" for app type 1, "puzzles" otherwise, created when absent.
    void update_on_app_type_changed(kelo::app::Type type) override;
    std::string get_table() const;
    // The generator (PuzzleGenerator::get at start-up).
    void set_get_generated_puzzle(Generator generator);

    static bool isRandom(int id) { return id > 1850 && id <= 1874; }
    static int getLevel() { return -1; }

    // The stored puzzle, or null.
    std::shared_ptr<Puzzle> get(int id) override;
    // number / page_size of level -1 (0 without a page size).
    int getPage(int id) override;
    // The puzzles of the page by number; on none, generate() and ask once more.
    std::vector<std::shared_ptr<Puzzle>> getOnPage(int page) override;
    int getOnPageCount(int page) override;
    // Every stored id in table order; the ids of a page by number.
    std::vector<int> getIds() override;
    std::vector<int> getIds(int page) override;
    // Generates and stores all 24 when puzzle 1851 is missing.
    void generate();
    // Insert-or-replace by puzzle_id of every column (number also as wi_number).
    void savePuzzle(const std::shared_ptr<Puzzle>& puzzle);
    // Removes the puzzle's main and slot saves, then generates and stores it again.
    void updateRandom(int id, int colors_count) override;

private:
    void set_up(const std::string& table);
    std::shared_ptr<kelo::db::Database> database() const;
    int page_size() const;
    kelo::db::Terms page_range(int page) const;

    sqlite3* _connection = nullptr;
    std::string _table = "puzzles";
    Generator _generator;
};
