// The shipped catalogues of both app types: every puzzle decodes, passes validation and carries
// the clues of its own solution; the levels agree with their puzzles; the lesson puzzles sit at
// their fixed ids, in lesson order, with the shapes the lessons expect.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/data/logic/catalogue_text.h"
#include "game/data/logic/level.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/db/query.h"

namespace {

// Checks the two puzzle databases under assets against the rules the game relies on. Suite setup
// fills one shared colour table from the colour file and hands Puzzle a lookup function over it,
// so it must run before a database is read. Each test then loads the database named by its
// parameter into a Catalogue and compares stored values with values worked out again from the
// solutions. The irregular switches on Puzzle and Level are static state shared by the tests, so a
// test that changes one has to put it back.
std::map<std::string, int>& colour_table() {
    static std::map<std::string, int> table;
    return table;
}

// An unknown name gives 0, which is also the index of the first colour. A misspelt colour
// therefore can't be noticed through this function, and the tests ask the table itself.
int lookup(const std::string& name) {
    auto it = colour_table().find(name);
    return it == colour_table().end() ? 0 : it->second;
}

struct Catalogue {
    std::vector<std::shared_ptr<Level>> levels;
    std::vector<std::shared_ptr<Puzzle>> puzzles;  // by level, then number
    std::map<int, std::shared_ptr<Puzzle>> by_id;
};

class CatalogueShipped : public ::testing::TestWithParam<const char*> {
protected:
    // Runs before the first test of the suite. The configuration is loaded with an ASSERT, so a
    // failure there leaves the colour table and the switches untouched.
    static void SetUpTestSuite() {
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        std::ifstream in(std::string(KELO_SOURCE_DIR) + "/assets/colors.json");
        const auto json = nlohmann::json::parse(in);
        int index = 0;
        // A colour's index is its position in the array, so the third entry gets 2. Reordering the
        // colour file changes these numbers.
        for (const auto& c : json.at("game_colors"))
            colour_table()[c.at("n").get<std::string>()] = index++;
        Puzzle::set_color_lookup(&lookup);
        Puzzle::setIrregularEnabled(true);
        Level::setIrregularEnabled(true);
    }

    // Returns a value, so it has to use EXPECT: the ASSERT macros return from the function with
    // nothing. A file that fails to open is reported, but the reading goes on.
    static Catalogue read(const std::string& file) {
        Catalogue out;
        sqlite3* db = nullptr;
        const std::string path = std::string(KELO_SOURCE_DIR) + "/assets/" + file;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto access = std::make_shared<kelo::db::Database>(db);
        access->setTable("levels");
        kelo::db::Query<Level> levels(access);
        levels.fields = Level::ALL;
        levels.order_by = {"level_id"};
        out.levels = levels.select();
        access->setTable("puzzles");
        kelo::db::Query<Puzzle> puzzles(access);
        puzzles.fields = Puzzle::ALL;
        // The tests depend on this order: puzzles of one level arrive together with their numbers
        // ascending, so gaps and repeats show up by position.
        puzzles.order_by = {"level", "number"};
        out.puzzles = puzzles.select();
        // The map shares the puzzle objects with the list. If an id occurred twice the later
        // puzzle would replace the earlier one here, so duplicates are looked for in the list.
        for (const auto& p : out.puzzles) out.by_id[p->puzzle_id] = p;
        access.reset();
        sqlite3_close(db);
        return out;
    }

    static bool colour_file() { return std::string(GetParam()) == "puzzles_color.db"; }
};

TEST_P(CatalogueShipped, EveryPuzzleDecodesValidatesAndMatchesItsSolution) {
    const Catalogue cat = read(GetParam());
    ASSERT_GE(cat.puzzles.size(), 300u);
    std::set<int> ids;
    int largest = 0, irregular = 0;
    for (const auto& p : cat.puzzles) {
        SCOPED_TRACE("puzzle " + std::to_string(p->puzzle_id));
        EXPECT_TRUE(ids.insert(p->puzzle_id).second) << "id used twice";
        // The range is 1851 to 1874, which is 24 ids, the same number as the count expected of
        // level -1.
        EXPECT_FALSE(p->puzzle_id > 1850 && p->puzzle_id <= 1874) << "a random puzzle's id";
        // An ASSERT, because the checks below index and measure data that has to be well formed.
        // The first invalid puzzle ends the test.
        ASSERT_TRUE(p->is_valid()) << p->validate().value_or("");
        EXPECT_EQ(p->size, p->width * p->height);
        EXPECT_EQ(p->colors.empty(), !colour_file());
        const std::string bytes = p->getRawSolution(true);
        std::vector<int> positions;
        // A solution byte is the colour position plus one: byte 0 becomes -1, an empty cell, byte
        // 1 becomes position 0 and byte 2 position 1. The cast to signed char gives the same
        // result whether or not plain char is signed.
        for (char c : bytes) positions.push_back(static_cast<signed char>(c) - 1);
        const auto clues =
            catalogue::clues_of_picture(p->width, p->height, positions, colour_file());
        EXPECT_EQ(p->getTop(), clues.top);
        EXPECT_EQ(p->getLeft(), clues.left);
        EXPECT_EQ(p->getTopColor(), clues.top_color);
        EXPECT_EQ(p->getLeftColor(), clues.left_color);
        // The stored clue margins must equal the longest clue list on each side. Rows of "5", "5",
        // "2 2", "2 2" over columns of one clue each need a width of 2 and a height of 1.
        size_t row_clues = 0, column_clues = 0;
        for (const auto& l : p->getLeft()) row_clues = std::max(row_clues, l.size());
        for (const auto& l : p->getTop()) column_clues = std::max(column_clues, l.size());
        EXPECT_EQ(p->nums_width, static_cast<int>(row_clues));
        EXPECT_EQ(p->nums_height, static_cast<int>(column_clues));
        if (colour_file()) {
            for (const auto& name : nlohmann::json::parse(p->colors)) {
                std::string n = name.get<std::string>();
                // A name with a dot anywhere in it loses its last character before the check, so
                // "sky." is looked up as "sky".
                if (n.find('.') != std::string::npos) n.pop_back();
                EXPECT_TRUE(colour_table().count(n)) << n;
            }
        }
        EXPECT_FALSE(p->name.empty());
        EXPECT_FALSE(p->source.empty());
        EXPECT_EQ(p->source.find("nonograms"), std::string::npos);
        // Takes the shorter side, so a board of 20 by 40 counts as 20. The check after the loop
        // therefore needs a board with at least 30 cells on both sides.
        largest = std::max(largest, std::min(p->width, p->height));
        irregular += p->irregular;
    }
    EXPECT_GE(largest, 30);
    EXPECT_GE(irregular, 5);
}

TEST_P(CatalogueShipped, LevelsAgreeWithTheirPuzzles) {
    const Catalogue cat = read(GetParam());
    ASSERT_FALSE(cat.levels.empty());
    // Level -1 comes first because the levels are sorted by id. Its count of 24 has no stored
    // puzzles behind it, which the loop below confirms.
    EXPECT_EQ(cat.levels.front()->level_id, -1);
    EXPECT_EQ(cat.levels.front()->count, 24);
    std::map<int, int> count, regular;
    std::map<int, std::vector<int>> numbers;
    for (const auto& p : cat.puzzles) {
        EXPECT_NE(p->level, -1);
        numbers[p->level].push_back(p->number);
        ++count[p->level];
        regular[p->level] += !p->irregular;
    }
    // The switch is off just for this second read, which should leave irregular puzzles out of the
    // counts. It is turned on again at once because later tests read the same static flag.
    Level::setIrregularEnabled(false);
    const Catalogue without = read(GetParam());
    Level::setIrregularEnabled(true);
    // One index serves both lists, which relies on both reads returning the same levels in the
    // same order.
    for (size_t i = 0; i < cat.levels.size(); ++i) {
        const auto& l = cat.levels[i];
        SCOPED_TRACE("level " + std::to_string(l->level_id));
        EXPECT_GT(l->page_size, 0);
        if (l->level_id < 0) continue;
        // A level without puzzles gets 0 from the map, so its stored count has to be 0 as well.
        EXPECT_EQ(l->count, count[l->level_id]);
        EXPECT_EQ(without.levels[i]->count, regular[l->level_id]);
        // Level 0 shows two pages, the others at most ten.
        EXPECT_LE(l->getPagesCount(), l->level_id == 0 ? 2 : 10);
        // The numbers must run 0, 1, 2 and so on. With 0, 1, 3 the check fails at n = 2.
        for (size_t n = 0; n < numbers[l->level_id].size(); ++n)
            EXPECT_EQ(numbers[l->level_id][n], static_cast<int>(n));
    }
}

// The lesson puzzles: the first puzzles of level 0, each followed by the next lesson, and what the
// dumper prints of their clues (column lines, then row lines, in reading order).
TEST_P(CatalogueShipped, LessonPuzzlesFitTheLessons) {
    const Catalogue cat = read(GetParam());
    struct Lesson {
        int id;
        std::vector<std::string> columns, rows;
    };
    // Each string is one line's clues, so "2 2" means two runs of two cells. An entry with empty
    // lists has no fixed shape, and just its place and board size are checked.
    const std::vector<Lesson> bw = {
        {450, {"1", "1", "1", "1", "1"}, {"5"}},
        {451, {"2", "2", "2", "2", "2"}, {"5", "5"}},
        {452, {"1", "2", "4", "2", "1"}, {"3", "5", "1", "1"}},
        {453, {"4", "4", "2", "4", "4"}, {"5", "5", "2 2", "2 2"}},
        {454, {"1", "3", "5", "3", "1"}, {"3", "5", "3", "1", "1"}},
        {1879, {}, {}},
    };
    // A clue reads length, colon, position in the puzzle's own colour list. "2:0 2:1" is two cells
    // of its first colour followed by two of its second.
    const std::vector<Lesson> colour = {
        {258, {"1:0", "1:0", "1:0", "1:0", "1:0"}, {"5:0"}},
        {259, {"2:0", "2:0", "2:0", "2:0", "2:0"}, {"5:0", "5:0"}},
        {260, {"1:0 1:1", "1:0 1:1", "1:0 1:1", "1:0 1:1", "1:0 1:1"}, {"5:0", "5:1"}},
        {261, {"1:0", "2:0", "2:0 2:1", "2:0", "1:0"}, {"3:0", "5:0", "1:1", "1:1"}},
        {262, {"4:0", "4:0", "2:0", "4:0", "4:0"}, {"5:0", "5:0", "2:0 2:0", "2:0 2:0"}},
        {263, {"1:0", "3:0", "3:0 2:1", "3:0", "1:0"}, {"3:0", "5:0", "3:0", "1:1", "1:1"}},
        {2, {}, {}},
    };
    const auto& lessons = colour_file() ? colour : bw;
    for (size_t n = 0; n < lessons.size(); ++n) {
        const Lesson& lesson = lessons[n];
        SCOPED_TRACE("lesson puzzle " + std::to_string(lesson.id));
        ASSERT_TRUE(cat.by_id.count(lesson.id));
        Puzzle& p = *cat.by_id.at(lesson.id);
        EXPECT_EQ(p.level, 0);
        // The place in the list above is also the expected number within level 0, so inserting a
        // lesson shifts the numbers of those after it.
        EXPECT_EQ(p.number, static_cast<int>(n));
        EXPECT_FALSE(p.irregular);
        if (lesson.columns.empty()) {
            EXPECT_GE(p.width * p.height, 100);  // the zoom lesson needs a larger board
            continue;
        }
        std::vector<std::string> columns, rows;
        for (size_t x = 0; x < p.getTop().size(); ++x)
            columns.push_back(catalogue::line_text(
                p.getTop()[x], colour_file() ? p.getTopColor()[x] : std::vector<int>{}));
        for (size_t y = 0; y < p.getLeft().size(); ++y)
            rows.push_back(catalogue::line_text(
                p.getLeft()[y], colour_file() ? p.getLeftColor()[y] : std::vector<int>{}));
        EXPECT_EQ(columns, lesson.columns);
        EXPECT_EQ(rows, lesson.rows);
        EXPECT_NE(catalogue::describe(p).find("puzzle " + std::to_string(lesson.id)),
                  std::string::npos);
    }
}

// The cells the lesson checks read on the real board.
TEST_P(CatalogueShipped, LessonChecksCanBeMet) {
    // Cells are counted row by row from the top left. On a board five wide, cells 15 to 19 are the
    // fourth row, and 17 is the gap in its "2 2".
    const Catalogue cat = read(GetParam());
    // In the colour catalogue this value goes unused, since those checks name sky or green
    // directly.
    const int fill = colour_file() ? -100 : 0;  // black-and-white fills with colour 0
    const int sky = colour_table().at("sky"), green = colour_table().at("green");
    struct Check {
        int id;
        std::vector<int> cells;
        int colour;
        std::vector<int> empty;
    };
    const std::vector<Check> checks = colour_file()
                                          ? std::vector<Check>{{258, {0, 1, 2, 3, 4}, sky, {}},
                                                               {261, {1, 2, 3}, sky, {}},
                                                               {262, {15, 16, 18, 19}, green, {17}},
                                                               {263, {1, 2, 3}, green, {0, 4}}}
                                          : std::vector<Check>{{450, {0, 1, 2, 3, 4}, fill, {}},
                                                               {452, {1, 2, 3}, fill, {}},
                                                               {453, {15, 16, 18, 19}, fill, {17}},
                                                               {454, {1, 2, 3}, fill, {0, 4}}};
    for (const auto& c : checks) {
        SCOPED_TRACE("lesson puzzle " + std::to_string(c.id));
        Puzzle& p = *cat.by_id.at(c.id);
        const auto& solution = p.getSolution();
        for (int cell : c.cells) {
            // Stops the test before an index past the end of the solution is read.
            ASSERT_LT(static_cast<size_t>(cell), solution.size());
            // The solution holds indexes into the shared colour table, unlike the clues, which
            // hold positions in the puzzle's own list.
            EXPECT_EQ(solution[cell], c.colour) << "cell " << cell;
        }
        for (int cell : c.empty) EXPECT_EQ(solution[cell], -1) << "cell " << cell;
    }
    if (colour_file()) {
        // The colour lesson: sky first, green second (chosen with the colour button).
        EXPECT_EQ(cat.by_id.at(260)->getColors(), (std::vector<int>{sky, green}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothAppTypes, CatalogueShipped,
                         ::testing::Values("puzzles.db", "puzzles_color.db"));

}  // namespace
