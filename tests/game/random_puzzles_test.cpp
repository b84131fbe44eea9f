// The random puzzles in rest.db, with the fixture catalogue for level -1 (page size 12): lazy
// generation of all 24, the page queries, regeneration that removes the saves, the app-type
// tables and the catalogue's forwarding.
#include <sqlite3.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/settings_store.h"
#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/resources.h"
#include "tests/game/saves_fixture.h"

namespace {

namespace fs = std::filesystem;

// Ten game colours are defined here, but the colour test accepts only nine of them in puzzles:
// pink is left out there.
const char* const COLORS = R"({"subtractor": 8, "ui_colors": [{"n": "tint", "c": "f8f4ea"}],
  "game_colors": [{"n": "black", "c": "ff000000", "i": true}, {"n": "white", "c": "ffffffff", "i": false},
    {"n": "grey", "c": "ff888888", "i": false}, {"n": "red", "c": "ffff0000", "i": true},
    {"n": "green", "c": "ff00ff00", "i": false}, {"n": "sky", "c": "ff8cc8e6", "i": false},
    {"n": "blue", "c": "ff0000ff", "i": true}, {"n": "purple", "c": "ff8a5aa8", "i": true},
    {"n": "brown", "c": "ff8a5a3c", "i": true}, {"n": "pink", "c": "ffeea3b8", "i": false}]})";

class RandomPuzzlesTest : public SavesFixture {
protected:
    // The base SetUp comes first because the paths below are built from its directory. The
    // catalogue is copied there and opened read-only, so a test cannot alter the source fixture.
    void SetUp() override {
        SavesFixture::SetUp();
        engine::SettingsStore::getInstance()->setFilePath(dir.file("settings.json"));
        const std::string catalogue = dir.file("puzzles.db");
        fs::copy_file(fs::path(KELO_SOURCE_DIR) / "tests/data/catalogue/fixture.db", catalogue);
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open_v2(catalogue.c_str(), &connection,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr),
                  SQLITE_OK);
        t_singleton<kelo::Puzzles_db>::i()->set_db(connection);
        ASSERT_TRUE(t_singleton<Resources>::i()->readColorsFromText(COLORS));
        PuzzleGenerator::set_seeds(11, 12);
        // Wrapping the generator lets tests tell a fresh puzzle from a stored row: the counter
        // moves only when the function is called. The lambda holds this, so it must not be called
        // once the fixture is gone.
        random().set_get_generated_puzzle([this](int id, int k) {
            ++generated;
            return PuzzleGenerator::get(id, k);
        });
    }
    // Undoes SetUp in reverse: the singletons go before the settings store, and the base fixture
    // they were set up on goes last.
    void TearDown() override {
        t_singletons::destroy_all();
        engine::SettingsStore::destroyInstance();
        SavesFixture::TearDown();
    }

    static RandomPuzzles& random() { return *t_singleton<RandomPuzzles>::i(); }
    static Puzzles& puzzles() { return *t_singleton<Puzzles>::i(); }
    // Keeps the order of the list, so comparing with range() checks the sorting of a page as well
    // as its contents.
    static std::vector<int> ids_of(const std::vector<std::shared_ptr<Puzzle>>& list) {
        std::vector<int> out;
        for (const auto& p : list) out.push_back(p->puzzle_id);
        return out;
    }
    // Both ends are included: range(1851, 1862) gives 12 ids, one full page.
    static std::vector<int> range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) out.push_back(i);
        return out;
    }

    int generated = 0;
};

}  // namespace

// The random ids run from 1851 to 1874 with both ends included, which makes 24. The rows test each
// end and its outer neighbour, and both classes must agree.
TEST(RandomPuzzlesIds, Boundaries) {
    const struct {
        int id;
        bool random;
    } rows[] = {{1850, false}, {1851, true}, {1874, true}, {1875, false}, {-1, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(RandomPuzzles::isRandom(r.id), r.random) << r.id;
        EXPECT_EQ(Puzzles::isRandom(r.id), r.random) << r.id;
    }
    EXPECT_EQ(RandomPuzzles::getLevel(), -1);
}

TEST_F(RandomPuzzlesTest, FirstPageGeneratesAllOnce) {
    // Asking for a count does not generate anything, so it is 0 here and becomes 12 further down,
    // after a page has been requested.
    EXPECT_EQ(random().getOnPageCount(0), 0);
    EXPECT_EQ(ids_of(random().getOnPage(0)), range(1851, 1862));
    // One page was requested, yet all 24 puzzles are made, not just its 12.
    EXPECT_EQ(generated, 24);
    EXPECT_EQ(count("puzzles"), 24);
    const auto nums = column("SELECT nums FROM puzzles ORDER BY puzzle_id");

    EXPECT_EQ(ids_of(random().getOnPage(1)), range(1863, 1874));
    EXPECT_TRUE(random().getOnPage(2).empty());  // beyond the last page
    EXPECT_EQ(generated, 24);
    // Equal to the numbers taken before the second page was read, so that read used the stored
    // rows and replaced none.
    EXPECT_EQ(column("SELECT nums FROM puzzles ORDER BY puzzle_id"), nums);

    EXPECT_EQ(random().getOnPageCount(1), 12);
    EXPECT_EQ(random().getIds(), range(1851, 1874));
    EXPECT_EQ(random().getIds(1), range(1863, 1874));
    // The page is the offset from 1851 divided by 12, rounded down: 1862 gives 11 / 12 = 0 and
    // 1863 gives 12 / 12 = 1.
    EXPECT_EQ(random().getPage(1862), 0);
    EXPECT_EQ(random().getPage(1863), 1);

    const auto p = random().get(1874);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, -1);
    // The number is the offset from the first random id: 1874 - 1851 = 23.
    EXPECT_EQ(p->number, 23);
    EXPECT_EQ(one("SELECT wi_number FROM puzzles WHERE puzzle_id=1874"), "23");
    EXPECT_EQ(p->name, "Random");
    EXPECT_EQ(p->cycles, "100");
    EXPECT_FALSE(p->irregular);
    EXPECT_EQ(p->colors, "");  // black-and-white app
    EXPECT_GE(p->width, 25);
    EXPECT_TRUE(p->is_valid());
    EXPECT_FALSE(random().get(1875));
}

TEST_F(RandomPuzzlesTest, RegenerationRemovesTheSavesFirst) {
    random().generate();
    // Kept to show later that regeneration reuses the row: the same key and still 24 rows mean
    // that nothing was added beside it.
    const std::string row_id = one("SELECT id FROM puzzles WHERE puzzle_id=1860");
    // The flag passed to get() below matches the fourth argument here. Puzzle 1860 thus has one
    // save of one kind and two of the other, and both kinds must go, while the save of 1861 must
    // survive.
    Save::create(1860, "0/0", false, true, "", true);
    Save::create(1860, "0..", false, false, "", false);
    Save::create(1860, "..0", false, false, "", false);
    Save::create(1861, "0..", true, true, "", true);

    puzzles().updateRandom(1860, 0);  // through the catalogue
    EXPECT_TRUE(saves().get(1860, true).empty());
    EXPECT_TRUE(saves().get(1860, false).empty());
    EXPECT_EQ(saves().get(1861, true).size(), 1u);
    // The 24 from generate() plus the single puzzle made anew.
    EXPECT_EQ(generated, 25);
    EXPECT_EQ(count("puzzles"), 24);
    EXPECT_EQ(one("SELECT id FROM puzzles WHERE puzzle_id=1860"), row_id);
    const auto p = random().get(1860);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, -1);
    EXPECT_EQ(p->number, 9);

    // Without a generator, or for an id that is not random, the saves stay.
    Save::create(1860, "0/0", false, true, "", true);
    Save::create(5, "0/0", false, true, "", false);
    // The generator is still set at this point, so only the id can be the reason that nothing
    // happens. The next call turns this round: a random id, but no generator.
    random().updateRandom(5, 0);
    random().set_get_generated_puzzle(nullptr);
    random().updateRandom(1860, 0);
    EXPECT_EQ(saves().get(1860, true).size(), 1u);
    EXPECT_EQ(saves().get(5, true).size(), 1u);
    EXPECT_FALSE(random().get(5));
}

TEST_F(RandomPuzzlesTest, CatalogueForwardsRandomRequests) {
    EXPECT_EQ(ids_of(puzzles().get(-1, 1)), range(1863, 1874));
    // The count relies on the page request above, which filled the table; a count alone would
    // still find it empty.
    EXPECT_EQ(puzzles().getOnPageCount(-1, 0), 12);
    EXPECT_EQ(puzzles().getIds(-1), range(1851, 1874));
    EXPECT_EQ(puzzles().getIds(-1, 0), range(1851, 1862));
    EXPECT_EQ(puzzles().getPage(1870), 1);
    ASSERT_TRUE(puzzles().get(1851));
    EXPECT_EQ(puzzles().get(1851)->number, 0);
    // The next puzzle after a random one is the first unsolved of level 0, by the saves.
    Save::create(10, "", true, true, "", false);
    Save::create(11, "", true, false, "", false);
    // Puzzles 10 and 11 are both passed over, which leaves 12. The solved counts below give 1 for
    // the same two saves, so a save can be enough to skip a puzzle without adding to the count.
    EXPECT_EQ(puzzles().get_next_id(puzzles().get(1851)), 12);
    // The solved counts of a page go through the catalogue's ids.
    EXPECT_EQ(saves().getOnPageSolvedCount(0, 0), 1);
    EXPECT_EQ(saves().getOnLevelSolvedCount(0), 1);
    EXPECT_EQ(saves().getOnPageSolvedCount(-1, 0), 0);
}

TEST_F(RandomPuzzlesTest, ColourAppTablesAndColours) {
    random().generate();
    distribution::set_app_type(kelo::app::COLOR);
    puzzles().update_on_app_type_changed(kelo::app::COLOR);
    EXPECT_EQ(random().get_table(), "puzzles_color");
    // Changing the app type switches to another table, which starts empty. Reading ids does not
    // fill it; the page request that follows does.
    EXPECT_TRUE(random().getIds().empty());
    const auto page = random().getOnPage(1);
    ASSERT_EQ(page.size(), 12u);
    EXPECT_EQ(count("puzzles_color"), 24);
    EXPECT_EQ(count("puzzles"), 24);
    const std::set<std::string> allowed = {"green", "sky",   "blue", "red",  "purple",
                                           "black", "white", "grey", "brown"};
    for (const auto& p : page) {
        SCOPED_TRACE(p->puzzle_id);
        const auto names = nlohmann::json::parse(p->colors);
        std::set<std::string> distinct;
        for (const auto& n : names) distinct.insert(n.get<std::string>());
        // The set drops repeated names, so equal sizes prove that no colour occurs twice in a
        // puzzle.
        EXPECT_EQ(distinct.size(), names.size());
        EXPECT_GE(names.size(), 2u);
        for (const auto& n : distinct) EXPECT_TRUE(allowed.count(n)) << n;
        EXPECT_TRUE(p->is_valid());
        EXPECT_EQ(p->getColors().size(), names.size());
    }
    // The second argument sets the number of colours. Nine is above the 6 that getColorsCount
    // reaches in the seed test, and uses up every allowed name.
    random().updateRandom(1874, 9);
    EXPECT_EQ(nlohmann::json::parse(random().get(1874)->colors).size(), 9u);
    puzzles().update_on_app_type_changed(kelo::app::ORIGINAL);
    // Back on the first table, the same id has its colourless row again: the update above changed
    // only the colour table.
    EXPECT_EQ(random().get(1874)->colors, "");
}

TEST_F(RandomPuzzlesTest, SeedsFixThePuzzles) {
    PuzzleGenerator::set_seeds(5, 6);
    const auto a = PuzzleGenerator::get(1857, 0);
    // Setting the same seeds again restarts the sequence, so the second puzzle equals the first.
    // The third call below does not reseed, and the sequence moves on to a different solution.
    PuzzleGenerator::set_seeds(5, 6);
    const auto b = PuzzleGenerator::get(1857, 0);
    EXPECT_EQ(a->nums, b->nums);
    EXPECT_EQ(a->solution, b->solution);
    EXPECT_NE(PuzzleGenerator::get(1857, 0)->solution, a->solution);
    // 1857 is at offset 6 in its page of 12. Dividing by 11, the last offset, gives 6 / 11.
    EXPECT_FLOAT_EQ(PuzzleGenerator::getSize(1857), 6.0f / 11.0f);
    // The count can differ from call to call, so the limits, 2 and 6 included, are checked over
    // many draws.
    for (int i = 0; i < 50; ++i) {
        const int k = PuzzleGenerator::getColorsCount(1874);
        EXPECT_GE(k, 2);
        EXPECT_LE(k, 6);
    }
}
