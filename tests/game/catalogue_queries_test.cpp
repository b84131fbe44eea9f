// Catalogue queries over the small fixture catalogue (tests/data/catalogue): the irregular
// setting over every query, next-puzzle choice, the random-id forwarding and the _color tables.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/platform/settings_store.h"
#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/puzzles_db.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Fixture levels: -1 random; 0 (page size 3): 10 irregular, 11, 12, 13; 1 (page size 2):
// 20 irregular, 21, 22. The _color tables: level 0 with 30 and 31.
class CatalogueQueries : public ::testing::Test {
protected:
    // A fatal assertion in here makes gtest skip the test body, so a test never runs against a
    // half-built catalogue.
    void SetUp() override {
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        // Set before any query runs, so what the tests store goes to their own temporary folder.
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        const fs::path db = dir / "puzzles.db";
        fs::copy_file(fs::path(KELO_SOURCE_DIR) / "tests/data/catalogue/fixture.db", db);
        sqlite3* connection = nullptr;
        // Opened read-only, since the queries only read; the full mutex lets two threads share
        // this one connection, which the threaded test at the end relies on.
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &connection,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr),
                  SQLITE_OK);
        t_singleton<kelo::Puzzles_db>::i()->set_db(connection);
        // With nothing solved and no random source, results depend on the catalogue alone until a
        // test installs its own.
        Puzzles::set_solved_ids_source([] { return std::set<int>{}; });
        Puzzles::set_random_source(nullptr);
    }
    // The two sources and the irregular flags are static, so destroying the singletons does not
    // reset them; left alone, they would carry over into the next test.
    void TearDown() override {
        Puzzles::set_solved_ids_source({});
        // The source is a raw pointer to an object local to a test body, already gone by now, so
        // it is cleared before the singletons are torn down.
        Puzzles::set_random_source(nullptr);
        t_singletons::destroy_all();
        Puzzle::setIrregularEnabled(true);
        Level::setIrregularEnabled(true);
        engine::SettingsStore::destroyInstance();
        kelo::config::i().clear();
    }

    static Puzzles& puzzles() { return *t_singleton<Puzzles>::i(); }
    static Levels& levels() { return *t_singleton<Levels>::i(); }
    // Keeps the list's order, so comparisons check sorting as well as membership. Every pointer
    // must be non-null.
    static std::vector<int> ids_of(const std::vector<std::shared_ptr<Puzzle>>& list) {
        std::vector<int> out;
        for (const auto& p : list) out.push_back(p->puzzle_id);
        return out;
    }

    test_support::Temp_dir temp{"catalogue"};
    fs::path dir;
};

// One table, every query, with the setting on and off.
TEST_F(CatalogueQueries, IrregularSettingOverEveryQuery) {
    // Page and count fields refer to level 0; next_of_13 crosses into level 1, because 13 is the
    // last puzzle of level 0.
    struct Expect {
        bool enabled;
        bool irregular_found;
        int pages_level0;
        std::vector<int> page0, page1;
        int count_page0, count_page1;
        std::vector<int> level_ids;
        int first;
        int next_of_11, next_of_13;
        int page_of_13;
    };
    // With the setting on, level 0 has four puzzles at three per page, so two pages; 13 has index
    // 3 and lands on page 3 / 3 = 1. With it off, 10 and 20 drop out: three puzzles fill one page,
    // 13 moves to index 2 on page 0, and the puzzle after it is 21 instead of 20.
    const std::vector<Expect> table = {
        {true, true, 2, {10, 11, 12}, {13}, 3, 1, {10, 11, 12, 13}, 10, 12, 20, 1},
        {false, false, 1, {11, 12, 13}, {}, 3, 0, {11, 12, 13}, 11, 12, 21, 0},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.enabled ? "irregular on" : "irregular off");
        // The second row runs on the same Puzzles and Levels objects as the first, so the setting
        // has to reach instances that already exist.
        t_singleton<Preferences>::i()->setIrregularEnabled(e.enabled);
        EXPECT_EQ(puzzles().get(10) != nullptr, e.irregular_found);
        EXPECT_EQ(levels().get(0)->getPagesCount(), e.pages_level0);
        EXPECT_EQ(ids_of(puzzles().get(0, 0)), e.page0);
        EXPECT_EQ(ids_of(puzzles().get(0, 1)), e.page1);
        // The ids must match the full records page by page, whether the level is given by id or as
        // an object. A page past the end is an empty list, not an error.
        EXPECT_EQ(puzzles().getIds(0, 0), e.page0);
        EXPECT_EQ(puzzles().getIds(levels().get(0), 1), e.page1);
        EXPECT_EQ(puzzles().getOnPageCount(0, 0), e.count_page0);
        EXPECT_EQ(puzzles().getOnPageCount(0, 1), e.count_page1);
        EXPECT_EQ(puzzles().getIds(0), e.level_ids);
        EXPECT_EQ(puzzles().getFirstId(), e.first);
        EXPECT_EQ(puzzles().get_next_id(puzzles().get(11)), e.next_of_11);
        EXPECT_EQ(puzzles().get_next_id(puzzles().get(13)), e.next_of_13);
        EXPECT_EQ(puzzles().getPage(13), e.page_of_13);
        // Id 99 is in no table and is left out without a null entry, so the size counts only found
        // puzzles: 10 and 11, or 11 alone.
        EXPECT_EQ(puzzles().get(std::vector<int>{10, 11, 99}).size(), e.irregular_found ? 2u : 1u);
        // Not filtered: every id of the table, and the largest.
        EXPECT_EQ(puzzles().getIds(), (std::vector<int>{10, 11, 12, 13, 20, 21, 22}));
        EXPECT_EQ(puzzles().get_max_id(), 22);
    }
}

// A record is a snapshot: number and count are worked out when it is read. Numbers start at 0, so
// 12 is number 2 after 10 and 11, and number 1 once 10 is hidden; the level's count goes from 4 to
// 3 in the same way.
TEST_F(CatalogueQueries, RecordsKeepTheNumberTheyWereReadWith) {
    auto before = puzzles().get(12);
    auto level = levels().get(0);
    t_singleton<Preferences>::i()->setIrregularEnabled(false);
    EXPECT_EQ(before->number, 2);
    EXPECT_EQ(level->count, 4);
    EXPECT_EQ(puzzles().get(12)->number, 1);
    EXPECT_EQ(levels().get(0)->count, 3);
}

TEST_F(CatalogueQueries, NextUnsolvedPuzzle) {
    struct Case {
        const char* what;
        int from;
        std::set<int> solved;
        int next;
    };
    // The search only goes forward and never wraps: from 22 the answer is -1 although 10 is still
    // unsolved. It does cross levels: with 12 and 13 solved, 11 leads to 20.
    const std::vector<Case> cases = {
        {"a middle puzzle", 11, {}, 12},
        {"solved ones are skipped", 11, {12, 13}, 20},
        {"the next level follows the last of a level", 13, {}, 20},
        {"the last puzzle of the last level", 22, {}, -1},
        {"every following puzzle solved", 12, {13, 20, 21, 22}, -1},
        {"earlier solved puzzles do not matter", 21, {10, 11}, 22},
    };
    for (const auto& c : cases) {
        // The lambda refers to the current case, so each round installs a new source, and the one
        // set after the loop replaces the last.
        Puzzles::set_solved_ids_source([&c] { return c.solved; });
        EXPECT_EQ(puzzles().get_next_id(puzzles().get(c.from)), c.next) << c.what;
    }
    // A random puzzle leads to the first unsolved catalogue puzzle.
    Puzzle_row random;
    // The id lies in the random range and the level is -1, so there is no catalogue position to go
    // on from; the search starts at the beginning, where 10 is solved and 11 is the answer.
    random.puzzle_id = 1860;
    random.level = -1;
    random.number = 9;
    Puzzles::set_solved_ids_source([] { return std::set<int>{10}; });
    EXPECT_EQ(puzzles().get_next_id(std::make_shared<Puzzle>(random)), 11);
    EXPECT_EQ(puzzles().get_next_id(nullptr), -1);
}

TEST_F(CatalogueQueries, LevelsListAndMap) {
    // The list puts the random level first, so level 1 is at index 2, while the map is keyed by
    // level id.
    const auto list = levels().get_levels();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->level_id, -1);
    // The 24 puzzles match the random ids 1851 to 1874, and at 12 per page they make two pages.
    EXPECT_EQ(list[0]->count, 24);
    EXPECT_EQ(list[0]->page_size, 12);
    EXPECT_EQ(list[0]->getPagesCount(), 2);
    EXPECT_EQ(list[2]->name, "FixtureSecond");
    const auto map = levels().get_levels_map();
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(1)->count, 3);
    EXPECT_EQ(levels().get(5), nullptr);
    EXPECT_EQ(levels().getCount(), 3);
}

TEST_F(CatalogueQueries, ColourTablesAndTheCountCache) {
    // This call has to come before the switch, as it fills the cache: afterwards getCount still
    // says 3 while the list read from the colour table has 2 levels.
    EXPECT_EQ(levels().getCount(), 3);
    // Levels and Puzzles each hold their own table choice, so both have to be told.
    levels().update_on_app_type_changed(kelo::app::COLOR);
    puzzles().update_on_app_type_changed(kelo::app::COLOR);
    EXPECT_EQ(levels().get_table(), "levels_color");
    EXPECT_EQ(levels().getCount(), 3);  // the first count is kept
    EXPECT_EQ(levels().get_levels().size(), 2u);
    EXPECT_EQ(puzzles().getIds(), (std::vector<int>{30, 31}));
    auto pair = puzzles().get(30);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->getColors().size(), 2u);
    EXPECT_EQ(pair->getTopColor().size(), 2u);
    EXPECT_TRUE(pair->is_valid());
    EXPECT_EQ(puzzles().get(10), nullptr);
    levels().update_on_app_type_changed(kelo::app::ORIGINAL);
    puzzles().update_on_app_type_changed(kelo::app::ORIGINAL);
    EXPECT_NE(puzzles().get(10), nullptr);
}

TEST_F(CatalogueQueries, RandomRequestsGoToTheRandomSource) {
    // Logs every call as text in order, which shows both where a request went and with which
    // arguments.
    struct Source : Random_puzzles_source {
        std::vector<std::string> calls;
        std::shared_ptr<Puzzle> get(int id) override {
            calls.push_back("get " + std::to_string(id));
            Puzzle_row r;
            r.puzzle_id = id;
            r.level = -1;
            return std::make_shared<Puzzle>(r);
        }
        int getPage(int id) override {
            calls.push_back("page " + std::to_string(id));
            return 1;
        }
        std::vector<std::shared_ptr<Puzzle>> getOnPage(int page) override {
            calls.push_back("on page " + std::to_string(page));
            return {get(1851)};
        }
        int getOnPageCount(int page) override {
            calls.push_back("count " + std::to_string(page));
            return 12;
        }
        std::vector<int> getIds() override {
            calls.push_back("ids");
            return {1851, 1852};
        }
        std::vector<int> getIds(int page) override {
            calls.push_back("ids " + std::to_string(page));
            return {1863};
        }
        void updateRandom(int id, int colors) override {
            calls.push_back("update " + std::to_string(id) + " " + std::to_string(colors));
        }
        void update_on_app_type_changed(kelo::app::Type type) override {
            calls.push_back("type " + std::to_string(static_cast<int>(type)));
        }
    } source;
    EXPECT_EQ(puzzles().get(1851), nullptr);  // no source: nothing
    Puzzles::set_random_source(&source);
    EXPECT_EQ(puzzles().get(1874)->puzzle_id, 1874);
    EXPECT_EQ(puzzles().getPage(1851), 1);
    // Level -1 is what sends the page queries to the source; the queries by id go there because of
    // the id's range.
    EXPECT_EQ(puzzles().get(-1, 0).size(), 1u);
    EXPECT_EQ(puzzles().getOnPageCount(-1, 1), 12);
    EXPECT_EQ(puzzles().getIds(-1), (std::vector<int>{1851, 1852}));
    EXPECT_EQ(puzzles().getIds(-1, 1), (std::vector<int>{1863}));
    EXPECT_EQ(puzzles().getIds(levels().get(-1), 1), (std::vector<int>{1863}));
    puzzles().updateRandom(1855, 3);
    puzzles().update_on_app_type_changed(kelo::app::ORIGINAL);
    EXPECT_EQ(puzzles().get(1850), nullptr);  // below the random range: the catalogue
    // The whole log is compared, so one extra call fails the test. "get 1851" comes from the
    // source's own getOnPage, and "ids 1" appears twice because the level was given once by id and
    // once as an object. Neither the request made before the source was set nor the one for 1850
    // appears.
    const std::vector<std::string> expected = {
        "get 1874", "page 1851", "on page 0", "get 1851",      "count 1",
        "ids",      "ids 1",     "ids 1",     "update 1855 3", "type 0"};
    EXPECT_EQ(source.calls, expected);
    // Both ends of the range, 1851 and 1874, are included.
    EXPECT_TRUE(Puzzles::isRandom(1851));
    EXPECT_TRUE(Puzzles::isRandom(1874));
    EXPECT_FALSE(Puzzles::isRandom(1850));
    EXPECT_FALSE(Puzzles::isRandom(1875));
}

TEST_F(CatalogueQueries, NoCatalogueGivesEmptyResults) {
    // No count has been asked for yet in this test; a cached one would outlive the connection and
    // hide the 0 expected next.
    t_singleton<kelo::Puzzles_db>::destroy();
    EXPECT_EQ(levels().getCount(), 0);
    EXPECT_EQ(puzzles().get(11), nullptr);
    EXPECT_TRUE(puzzles().get(0, 0).empty());
    EXPECT_EQ(puzzles().getFirstId(), -1);
    EXPECT_EQ(puzzles().get_max_id(), -1);
    // Page 0 is also a real page, so this result alone does not tell a caller that the puzzle is
    // missing.
    EXPECT_EQ(puzzles().getPage(11), 0);
}

// The worker counts a level's page while the main thread flips the setting and the table.
using CatalogueQueriesThreaded = CatalogueQueries;

// A page of level 0 has 3 puzzles in the original table with the setting on or off, and 2 in the
// colour table. Other sizes would mean a query had mixed two states.
TEST_F(CatalogueQueriesThreaded, QueriesWhileTheSettingChanges) {
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; i < 300 && !stop; ++i) {
            const auto ids = puzzles().getIds(0, 0);
            EXPECT_TRUE(ids.empty() || ids.size() == 2u || ids.size() == 3u);
        }
    });
    for (int i = 0; i < 100; ++i) {
        // The remainders by 2 and 3 repeat every six rounds and between them reach all four
        // pairings of setting and table.
        puzzles().setIrregularEnabled(i % 2 == 0);
        puzzles().update_on_app_type_changed(i % 3 == 0 ? kelo::app::COLOR : kelo::app::ORIGINAL);
    }
    stop = true;
    // The worker uses the local flag and the singletons, so it must end before the body returns
    // and TearDown destroys them.
    worker.join();
}

}  // namespace
