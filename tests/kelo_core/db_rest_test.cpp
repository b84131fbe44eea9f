// The user database's repair and the catalogue's preparation, on temporary folders.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/director.h"
#include "kelo/core/base/db/database.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/rest_db.h"
#include "tests/kelo_base/db_fixture.h"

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

class RestDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        environment::setWritablePath(dir.path());
        bus = t_singleton<kelo::EventManager>::i();
        listener =
            bus->add_listener(kelo::RestDb::REST_DATABASE_CORRUPT_ID, [this] { ++corrupt_events; });
    }
    void TearDown() override {
        t_singleton<kelo::RestDb>::destroy();
        t_singleton<kelo::Puzzles_db>::destroy();
        t_singleton<kelo::EventManager>::destroy();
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

    db_test::TempDir dir;
    kelo::EventManager* bus = nullptr;
    std::shared_ptr<kelo::Listener> listener;
    int corrupt_events = 0;
};

}  // namespace

TEST_F(RestDbTest, AHealthyFileIsKept) {
    make_rest_db(50);
    EXPECT_EQ(open_and_count(), 50);
    EXPECT_EQ(corrupt_events, 0);
    EXPECT_FALSE(std::ifstream(rest_path() + ".corrupt").good());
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
    EXPECT_EQ(read_file(rest_path() + ".corrupt"), garbage);
    expect_new_writes_persist();
}

TEST_F(RestDbTest, AFileWithADamagedPageIsMovedAsideAndReplaced) {
    make_rest_db(200);  // many pages; page 3 holds rows of "saves"
    const std::string before = read_file(rest_path());
    ASSERT_GT(before.size(), 4096u * 10);
    damage_page(rest_path(), 3, 4096);
    const std::string damaged = read_file(rest_path());
    EXPECT_EQ(open_and_count(), 0);
    EXPECT_EQ(corrupt_events, 1);
    EXPECT_EQ(read_file(rest_path() + ".corrupt"), damaged);
    expect_new_writes_persist();
}

TEST_F(RestDbTest, OnlyTheLatestDamagedCopyIsKept) {
    write_file(rest_path(), std::string(3000, 'x'));
    open_and_count();
    t_singleton<kelo::RestDb>::destroy();
    write_file(rest_path(), std::string(3000, 'y'));
    open_and_count();
    EXPECT_EQ(corrupt_events, 2);
    EXPECT_EQ(read_file(rest_path() + ".corrupt"), std::string(3000, 'y'));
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
