// The catalogue's puzzles: a process-wide singleton (t_singleton<Puzzles>) over the connection of
// kelo::Puzzles_db. Requests about the random level (-1) and the random ids (1851 to 1874) are
// forwarded to the random-puzzle source. Every query takes its copy of the current table and of
// the irregular flag under one lock; queries may run on the main thread and on the worker.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "game/data/logic/level.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/base/db/database.h"
#include "kelo/core/native/common_distribution.h"

// What the catalogue asks of the random puzzles (implemented by RandomPuzzles).
class Random_puzzles_source {
public:
    virtual ~Random_puzzles_source() = default;
    virtual std::shared_ptr<Puzzle> get(int id) = 0;
    virtual int getPage(int id) = 0;
    virtual std::vector<std::shared_ptr<Puzzle>> getOnPage(int page) = 0;
    virtual int getOnPageCount(int page) = 0;
    virtual std::vector<int> getIds() = 0;
    virtual std::vector<int> getIds(int page) = 0;
    virtual void updateRandom(int id, int colors_count) = 0;
    virtual void update_on_app_type_changed(kelo::app::Type type) = 0;
};

class Puzzles {
public:
    static constexpr int RANDOM_LEVEL = -1;

    // Current table "puzzles"; the irregular setting taken from Preferences.
    Puzzles();
    virtual ~Puzzles() = default;
    Puzzles(const Puzzles&) = delete;
    Puzzles& operator=(const Puzzles&) = delete;

    // "puzzles_color" for app type 1, "puzzles" otherwise; then the random source's switch.
    void update_on_app_type_changed(kelo::app::Type type);
    void setIrregularEnabled(bool enabled);

    static bool isRandom(int id) { return id > 1850 && id <= 1874; }

    // The puzzle with this id (irregular ones only while the setting is on), or null.
    std::shared_ptr<Puzzle> get(int id);
    // The page of the puzzle within its level; 0 when it is not found.
    int getPage(int id);
    // The puzzles of a page of a level, by number.
    std::vector<std::shared_ptr<Puzzle>> get(int level, int page);
    int getOnPageCount(int level, int page);
    // Every puzzle id of the table by id, without the irregular filter.
    std::vector<int> getIds();
    // The ids of a level, by number.
    std::vector<int> getIds(int level);
    // The ids of a page of a level, by number.
    std::vector<int> getIds(const std::shared_ptr<Level>& level, int page);
    std::vector<int> getIds(int level, int page);
    // The first puzzle of level 0; -1 when there is none.
    int getFirstId();
    // The first later puzzle (by level, then number) without a solved save; -1 when none.
    int get_next_id(const std::shared_ptr<Puzzle>& puzzle);
    // The largest id of the table; -1 when it is empty.
    int get_max_id();
    // Puzzle id -> puzzle for the ids found.
    std::map<int, std::shared_ptr<Puzzle>> get(const std::vector<int>& ids);
    void updateRandom(int id, int colors_count);

    // The random puzzles (not owned; a process-wide object). Without one, random requests find
    // nothing.
    static void set_random_source(Random_puzzles_source* source);
    // The ids with a solved save of any kind, used by get_next_id; without one,
    // Saves::getSolvedIds.
    static void set_solved_ids_source(std::function<std::set<int>()> source);

    // The lock under which the catalogue and the saves copy their table names and flags.
    static std::mutex& tables_mutex();
    // A borrowed wrapper of the catalogue connection with the given current table; null when
    // no catalogue is open.
    static std::shared_ptr<kelo::db::Database> catalogue_database(const std::string& table);
    // Points Puzzle's colour-name lookup at the game colours of Resources.
    static void install_color_lookup();

private:
    struct Snapshot {
        std::shared_ptr<kelo::db::Database> db;
        bool irregular;
    };
    Snapshot snapshot() const;
    static kelo::db::Term filter(bool irregular);
    static kelo::db::Terms page_range(bool irregular, int level, int page, int page_size);
    int page_size_of(int level);

    std::string _table = "puzzles";
    bool _irregular_enabled = true;
};
