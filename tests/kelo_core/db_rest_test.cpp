// The user database's repair and the catalogue's preparation, on temporary folders.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "engine/base/director.h"
#include "kelo/core/base/db/database.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/rest_db.h"
#include "tests/support/damaged_db.h"
#include "tests/support/db.h"

using kelo::db::Database;
using kelo::db::Values;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Overwrites one page (counted from 1) of a database file with a pattern.
void damage_page(const std::string& path, int page, int page_size) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(page - 1) * page_size);
    std::string junk(static_cast<size_t>(page_size), '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Every row of a table, keyed by rowid, its columns joined; empty when it does not read whole.
std::map<int64_t, std::string> rows_of(sqlite3* db, const std::string& table) {
    bool whole = false;
    std::map<int64_t, std::string> rows = damaged_db::rows_of(db, table, &whole);
    if (!whole) rows.clear();
    return rows;
}

using damaged_db::Page;
using damaged_db::pages_of;

// The rowids whose rows differ between two tables ("+" only in a, "-" only in b, "~" changed).
std::vector<std::string> differences(const std::map<int64_t, std::string>& a,
                                     const std::map<int64_t, std::string>& b) {
    std::vector<std::string> out;
    for (const auto& [rowid, row] : a) {
        auto it = b.find(rowid);
        if (it == b.end()) {
            out.push_back("+" + std::to_string(rowid));
        } else if (it->second != row) {
            out.push_back("~" + std::to_string(rowid));
        }
    }
    for (const auto& entry : b)
        if (a.count(entry.first) == 0) out.push_back("-" + std::to_string(entry.first));
    return out;
}

class RestDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        environment::setWritablePath(dir.path());
        bus = t_singleton<kelo::EventManager>::i();
        listener =
            bus->add_listener(kelo::RestDb::REST_DATABASE_CORRUPT_ID, [this] { ++corrupt_events; });
        unavailable_listener = bus->add_listener(kelo::RestDb::REST_DATABASE_UNAVAILABLE_ID,
                                                 [this] { ++unavailable_events; });
    }
    void TearDown() override {
        t_singletons::destroy_all();
        engine::Director::destroyInstance();
        environment::reset();
    }
    std::string rest_path() const { return dir.file("rest.db"); }
    // A rest.db with a table of `rows` rows of about 200 bytes each.
    void make_rest_db(int rows) {
        Database db(rest_path());
        db_test::raw_exec(db.getDb(), "PRAGMA synchronous=OFF");
        db.setTable("saves", {{"board", "text"}});
        for (int i = 0; i < rows; ++i) db.insert(Values{{"board", std::string(200, 'a' + i % 26)}});
    }
    // Opens rest.db through the singleton, runs a frame, and reports the rows of "saves".
    int open_and_count() {
        Database db(t_singleton<kelo::RestDb>::i()->getDb());
        engine::Director::getInstance()->mainLoop(0.02f);
        db.setTable("saves");
        return db.count();
    }
    // Writes one row through a fresh singleton and checks it is there after a reopen.
    void expect_new_writes_persist() {
        {
            Database db(t_singleton<kelo::RestDb>::i()->getDb());
            db.setTable("saves", {{"board", "text"}});
            EXPECT_GT(db.insert(Values{{"board", "after repair"}}), 0);
        }
        t_singleton<kelo::RestDb>::destroy();
        const int events = corrupt_events;
        Database db(t_singleton<kelo::RestDb>::i()->getDb());
        engine::Director::getInstance()->mainLoop(0.02f);
        db.setTable("saves");
        EXPECT_EQ(db.count(kelo::db::Field("board") == "after repair"), 1);
        EXPECT_EQ(corrupt_events, events);  // the repaired file is healthy
    }

    test_support::Temp_dir dir;
    kelo::EventManager* bus = nullptr;
    std::shared_ptr<kelo::Listener> listener;
    std::shared_ptr<kelo::Listener> unavailable_listener;
    int corrupt_events = 0;
    int unavailable_events = 0;
};

}  // namespace

TEST_F(RestDbTest, AHealthyFileIsKept) {
    make_rest_db(50);
    EXPECT_EQ(open_and_count(), 50);
    EXPECT_EQ(corrupt_events, 0);
    EXPECT_FALSE(std::ifstream(rest_path() + ".corrupt.1").good());
}

TEST_F(RestDbTest, AMissingFileIsCreated) {
    EXPECT_EQ(open_and_count(), 0);
    EXPECT_TRUE(std::ifstream(rest_path()).good());
    EXPECT_EQ(corrupt_events, 0);
}

TEST_F(RestDbTest, AFileOfGarbageIsMovedAsideAndReplaced) {
    const std::string garbage(5000, '\x5A');
    write_file(rest_path(), garbage);
    EXPECT_EQ(open_and_count(), 0);
    EXPECT_EQ(corrupt_events, 1);  // delivered on the next frame
    EXPECT_EQ(read_file(rest_path() + ".corrupt.1"), garbage);
    expect_new_writes_persist();
}

// A rest.db as the game leaves it (main and slot saves with their index, random puzzles,
// queued events) with the index page and one page of the saves damaged: every row that still
// reads comes over into the new database, and the damaged file is kept.
TEST_F(RestDbTest, WhatStillReadsIsCopiedBeforeTheFileIsMovedAside) {
    {
        Database db(rest_path());
        db_test::raw_exec(db.getDb(), "PRAGMA synchronous=OFF");
        db.setTable("saves", {{"data", "string"},
                              {"date", "integer"},
                              {"main", "integer"},
                              {"puzzle_id", "integer"},
                              {"solved", "integer"},
                              {"undo", "string"}});
        db.add_index("puzzle_id");
        for (int i = 0; i < 400; ++i) {
            db.insert(Values{{"data", std::string(120, 'a' + i % 26)},
                             {"date", 1000 + i},
                             {"main", i % 10 == 0 ? 0 : 1},  // every tenth a slot save
                             {"puzzle_id", i / 2},
                             {"solved", i % 3 == 0 ? 1 : 0},
                             {"undo", "u" + std::to_string(i)}});
        }
        db.setTable("puzzles", {{"puzzle_id", "integer"}, {"nums", "text"}});
        for (int i = 0; i < 24; ++i) db.insert(Values{{"puzzle_id", 1851 + i}, {"nums", "n"}});
        db.setTable("analytics", {{"data", "string"}});
        for (int i = 0; i < 30; ++i)
            db.insert(Values{{"data", "{\"event\":" + std::to_string(i) + "}"}});
    }
    std::map<std::string, std::map<int64_t, std::string>> before;
    std::set<int64_t> lost;  // the rows on the damaged page
    int index_page = 0;
    int table_page = 0;
    {
        Database db(rest_path());
        for (const char* table : {"saves", "puzzles", "analytics"})
            before[table] = rows_of(db.getDb(), table);
        const std::vector<Page> index = pages_of(db.getDb(), "puzzle_id_index");
        ASSERT_FALSE(index.empty());
        index_page = index.front().number;
        std::vector<Page> leaves;
        for (const Page& p : pages_of(db.getDb(), "saves"))
            if (p.leaf) leaves.push_back(p);
        ASSERT_GT(leaves.size(), 6u);
        const size_t middle = leaves.size() / 2;
        table_page = leaves[middle].number;
        size_t rank = 0;
        for (size_t i = 0; i < middle; ++i) rank += static_cast<size_t>(leaves[i].cells);
        auto it = std::next(before["saves"].begin(), static_cast<std::ptrdiff_t>(rank));
        for (int i = 0; i < leaves[middle].cells; ++i, ++it) lost.insert(it->first);
    }
    damage_page(rest_path(), index_page, 4096);
    damage_page(rest_path(), table_page, 4096);
    const std::string damaged = read_file(rest_path());
    {
        Database db(rest_path());
        ASSERT_TRUE(rows_of(db.getDb(), "saves").empty());  // a plain read stops at the damage
    }

    sqlite3* db = t_singleton<kelo::RestDb>::i()->getDb();
    engine::Director::getInstance()->mainLoop(0.02f);
    EXPECT_EQ(corrupt_events, 1);
    EXPECT_EQ(read_file(rest_path() + ".corrupt.1"), damaged);
    std::map<int64_t, std::string> expected_saves = before["saves"];
    for (int64_t rowid : lost) expected_saves.erase(rowid);
    EXPECT_EQ(differences(rows_of(db, "saves"), expected_saves), std::vector<std::string>{});
    EXPECT_EQ(differences(rows_of(db, "puzzles"), before["puzzles"]), std::vector<std::string>{});
    EXPECT_EQ(differences(rows_of(db, "analytics"), before["analytics"]),
              std::vector<std::string>{});
    // The new file is whole: the next start keeps it.
    t_singleton<kelo::RestDb>::destroy();
    EXPECT_EQ(
        differences(rows_of(t_singleton<kelo::RestDb>::i()->getDb(), "saves"), expected_saves),
        std::vector<std::string>{});
    engine::Director::getInstance()->mainLoop(0.02f);
    EXPECT_EQ(corrupt_events, 1);
}

TEST_F(RestDbTest, EveryDamagedCopyIsKept) {
    write_file(rest_path(), std::string(3000, 'x'));
    open_and_count();
    t_singleton<kelo::RestDb>::destroy();
    write_file(rest_path(), std::string(3000, 'y'));
    open_and_count();
    EXPECT_EQ(corrupt_events, 2);
    EXPECT_EQ(read_file(rest_path() + ".corrupt.1"), std::string(3000, 'x'));
    EXPECT_EQ(read_file(rest_path() + ".corrupt.2"), std::string(3000, 'y'));
}

// A folder where the file should be: nothing is moved or deleted, the connection is null, the
// player is told once, and the next start tries again.
TEST_F(RestDbTest, AFileThatCannotBeOpenedIsLeftAndSaid) {
    ASSERT_TRUE(std::filesystem::create_directory(rest_path()));
    EXPECT_EQ(open_and_count(), 0);
    EXPECT_EQ(t_singleton<kelo::RestDb>::i()->getDb(), nullptr);
    EXPECT_TRUE(t_singleton<kelo::RestDb>::i()->is_unavailable());
    {
        Database db(t_singleton<kelo::RestDb>::i()->getDb());
        db.setTable("saves", {{"board", "text"}});
        EXPECT_EQ(db.insert(Values{{"board", "lost"}}), -1);
    }
    engine::Director::getInstance()->mainLoop(0.02f);
    EXPECT_EQ(unavailable_events, 1);
    EXPECT_EQ(corrupt_events, 0);
    EXPECT_TRUE(std::filesystem::is_directory(rest_path()));
    EXPECT_FALSE(std::filesystem::exists(rest_path() + ".corrupt.1"));

    t_singleton<kelo::RestDb>::destroy();
    std::filesystem::remove(rest_path());
    EXPECT_NE(t_singleton<kelo::RestDb>::i()->getDb(), nullptr);
    expect_new_writes_persist();
    EXPECT_EQ(unavailable_events, 1);
}

// Without a Java part the copy reports success; the catalogue must then already be in place.
TEST_F(RestDbTest, CatalogueOpensOnlyARealDatabase) {
    const std::string path = dir.file("puzzles.db");
    std::string error = kelo::Puzzles_db::prepare_and_check(false);
    EXPECT_EQ(error, "unable to open database file");
    EXPECT_FALSE(std::ifstream(path).good());  // never created empty
    EXPECT_EQ(t_singleton<kelo::Puzzles_db>::i()->getDb(), nullptr);

    write_file(path, std::string(4096, 'q'));
    EXPECT_EQ(kelo::Puzzles_db::prepare_and_check(false), "file is not a database");
    EXPECT_EQ(t_singleton<kelo::Puzzles_db>::i()->getDb(), nullptr);

    std::remove(path.c_str());
    {
        Database db(path);
        db.setTable("levels", {{"name", "text"}});
        db.insert(Values{{"name", "first"}});
    }
    EXPECT_EQ(kelo::Puzzles_db::prepare_and_check(true), "");
    Database catalogue(t_singleton<kelo::Puzzles_db>::i()->getDb());
    catalogue.setTable("levels");
    EXPECT_EQ(catalogue.count(), 1);
}

namespace {

// The salvage of one damaged file into an empty database, with the work SQLite does on the
// damaged file counted; past `budget` steps it is stopped, as a salvage that would never end.
struct Salvage_run {
    int copied = 0;
    bool within_budget = true;
    std::map<int64_t, std::string> rows;
};
Salvage_run run_salvage(const std::string& path, long budget) {
    Salvage_run run;
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(path.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(":memory:", &to);
    struct Counter {
        long steps = 0;
        long budget = 0;
    } counter{0, budget};
    sqlite3_progress_handler(
        from, 100,
        [](void* c) {
            auto* counter = static_cast<Counter*>(c);
            return ++counter->steps > counter->budget ? 1 : 0;
        },
        &counter);
    run.copied = kelo::RestDb::salvage(from, to);
    run.within_budget = counter.steps <= budget;
    run.rows = damaged_db::rows_of(to, "saves");
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    return run;
}

// The rows of "saves" that a lookup by rowid still finds, read as they are.
std::map<int64_t, std::string> rows_found_by_id(const std::string& path, int rows) {
    std::map<int64_t, std::string> found;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM saves WHERE rowid=?", -1, &stmt, nullptr);
    for (int id = 1; id <= rows; ++id) {
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, id);
        if (sqlite3_step(stmt) != SQLITE_ROW) continue;
        found[sqlite3_column_int64(stmt, 0)] = damaged_db::columns_of(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return found;
}

const std::vector<std::string> DAMAGED_FILES = {
    "random-5", "random-6",  "random-28", "random-1",     "random-2",
    "random-3", "random-11", "random-40", "out-of-order", "truncated"};

}  // namespace

// Every damaged file of the table: the salvage ends within work bounded by the file's size and
// copies every row that can still be found, as it reads; rows of undamaged pages all come over.
TEST(RestDbSalvage, EndsOnEveryDamagedFileAndCopiesWhatReads) {
    test_support::Temp_dir dir;
    const std::string healthy_path = dir.file("healthy.db");
    damaged_db::write_saves(healthy_path, 300);
    std::map<int64_t, std::string> healthy;
    {
        Database db(healthy_path);
        healthy = damaged_db::rows_of(db.getDb(), "saves");
    }
    ASSERT_EQ(healthy.size(), 300u);
    for (const std::string& name : DAMAGED_FILES) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name + ".db");
        ASSERT_TRUE(damaged_db::write_damaged(path, name));
        const long pages = static_cast<long>(std::filesystem::file_size(path)) / 4096 + 1;
        const Salvage_run run = run_salvage(path, 2000 * pages);
        EXPECT_TRUE(run.within_budget);
        EXPECT_EQ(run.copied, static_cast<int>(run.rows.size()));
        // Whatever a lookup by id still finds is copied, as it reads.
        for (const auto& [rowid, row] : rows_found_by_id(path, 300)) {
            auto it = run.rows.find(rowid);
            if (it == run.rows.end()) {
                ADD_FAILURE() << "row " << rowid << " reads but was not copied";
            } else {
                EXPECT_EQ(it->second, row) << "row " << rowid;
            }
        }
        // A damaged table page loses at most a few pages' rows.
        int intact = 0;
        for (const auto& [rowid, row] : run.rows) {
            auto it = healthy.find(rowid);
            if (it != healthy.end() && it->second == row) ++intact;
        }
        EXPECT_GT(intact, name == "truncated" ? 100 : 240);
    }
}

// The start-up repair on the same files: the game starts with what still reads, and the
// damaged file is kept as it was.
TEST_F(RestDbTest, EveryDamagedFileOfTheTableIsRepairedAtStartUp) {
    for (const std::string& name : DAMAGED_FILES) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(damaged_db::write_damaged(rest_path(), name));
        const std::string damaged = read_file(rest_path());
        const std::map<int64_t, std::string> found = rows_found_by_id(rest_path(), 300);
        const int events = corrupt_events;
        sqlite3* db = t_singleton<kelo::RestDb>::i()->getDb();
        ASSERT_NE(db, nullptr);
        engine::Director::getInstance()->mainLoop(0.02f);
        EXPECT_EQ(corrupt_events, events + 1);
        bool whole = false;
        const std::map<int64_t, std::string> rows = damaged_db::rows_of(db, "saves", &whole);
        EXPECT_TRUE(whole);
        for (const auto& entry : found) EXPECT_EQ(rows.count(entry.first), 1u) << entry.first;
        t_singleton<kelo::RestDb>::destroy();
        const std::string kept = rest_path() + ".corrupt." + std::to_string(events + 1);
        EXPECT_EQ(read_file(kept), damaged);
        std::filesystem::remove(rest_path());
    }
}
