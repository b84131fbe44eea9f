// The random puzzle generator's pure rules: the id tables, the clue scan, and a property sweep
// over many seeds in both app types that decodes what was stored and re-derives the clues.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/logic/puzzle.h"
#include "game/data/logic/puzzle_data.h"
#include "game/data/logic/puzzle_generator.h"
#include "kelo/core/base/config.h"

namespace gen = puzzle_generator;
using catalogue::Lines;

namespace {

// The indexes run from 3 to 11 while the positions run from 0 to 8, so code that mixes up the two
// gives wrong colours here.
const std::vector<gen::Palette_color> NINE = {{3, "green"}, {4, "sky"},    {5, "blue"},
                                              {6, "red"},   {7, "purple"}, {8, "black"},
                                              {9, "white"}, {10, "grey"},  {11, "brown"}};

// The configuration is a shared instance, so it is loaded before each test using this fixture and
// cleared afterwards to keep it from leaking into other tests. A failed load is fatal in SetUp,
// and the test body is then skipped.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
    }
    void TearDown() override { kelo::config::i().clear(); }
};

}  // namespace

TEST(GeneratorRules, IdTables) {
    // The rows are the ends of two runs of twelve ids. The size factor climbs from 0 to 1 in each
    // run and starts again at 1863, while the threshold keeps falling from 80 to 40. The cycles
    // text is the progress through the 23 steps as a truncated percentage: id 1862 is 11 / 23, or
    // 47, and id 1863 is 12 / 23, or 52.
    const struct {
        int id;
        float s;
        int low, high, threshold;
        const char* cycles;
    } rows[] = {
        {1851, 0.0f, 5, 8, 80, "0"},
        {1862, 1.0f, 25, 33, 60, "47"},
        {1863, 0.0f, 5, 8, 59, "52"},
        {1874, 1.0f, 25, 33, 40, "100"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_FLOAT_EQ(gen::size_factor(r.id), r.s);
        EXPECT_EQ(gen::min_side(r.id), r.low);
        EXPECT_EQ(gen::max_side(r.id), r.high);
        EXPECT_EQ(gen::threshold(r.id), r.threshold);
        // Fresh generators for each row keep a row's board independent of the rows before it.
        gen::Random a(1), b(1);
        const Puzzle_row row =
            gen::encode(r.id, gen::draw_board(r.id, 0, false, NINE, a, b), false, NINE);
        EXPECT_EQ(row.cycles, r.cycles);
        EXPECT_EQ(row.number, r.id - 1851);
        EXPECT_EQ(row.wi_number, r.id - 1851);
    }
}

TEST(GeneratorRules, SeedFromSeconds) {
    // The expected seeds fit a remainder by 2147483647 with 0 replaced by 1: 2147483647 leaves 0
    // and becomes 1, and 2147483649 leaves 2.
    const struct {
        int64_t seconds;
        uint32_t seed;
    } rows[] = {{0, 1},
                {5, 5},
                {2147483647, 1},
                {2147483648LL, 1},
                {2147483649LL, 2},
                {1767000000, 1767000000}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.seconds);
        EXPECT_EQ(gen::seed_from_seconds(r.seconds), r.seed);
    }
}

TEST(GeneratorRules, ColorsCountStaysInRange) {
    gen::Random random(7);
    for (int id = gen::FIRST_ID; id <= gen::LAST_ID; ++id) {
        // A size factor of 0 allows 2 colours at most, and a factor of 1 allows 2 + 4 = 6.
        const int most = std::min(9, static_cast<int>(2 + 4 * gen::size_factor(id)));
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int k = gen::colors_count(id, 9, random);
            ASSERT_GE(k, 2) << id;
            ASSERT_LE(k, most) << id;
            seen.insert(k);
        }
        // Counts from 2 to most are most - 1 different values, so a limit of 6 must show five. The
        // fixed seed makes the 200 draws the same on each run.
        EXPECT_EQ(static_cast<int>(seen.size()), most - 1) << id;  // every count turns up
    }
}

TEST(GeneratorRules, ClueScan) {
    const int _ = -1;
    // Clues are listed from the far end of the line: the cells 0, 0, 1 give counts 1, 2 with
    // colours 1, 0, the right-hand run first. In colour, an empty line stores colour 0 beside its
    // clue 0, so the clue and not the colour tells that it is empty. Without colours both colour
    // tables stay empty.
    const struct {
        const char* name;
        int width, height;
        std::vector<int> cells;
        bool colors;
        Lines top, left, top_color, left_color;
    } rows[] = {
        {"empty lines give the single 0",
         2,
         2,
         {_, _, _, _},
         false,
         {{0}, {0}},
         {{0}, {0}},
         {},
         {}},
        {"columns from the bottom, rows from the right",
         3,
         3,
         {0, 0, _, _, _, _, 0, _, 0},
         false,
         {{1, 1}, {1}, {1}},
         {{2}, {0}, {1, 1}},
         {},
         {}},
        {"touching colours split in colour",
         3,
         1,
         {0, 0, 1},
         true,
         {{1}, {1}, {1}},
         {{1, 2}},
         {{0}, {0}, {1}},
         {{1, 0}}},
        {"and merge without colour", 3, 1, {0, 0, 0}, false, {{1}, {1}, {1}}, {{3}}, {}, {}},
        {"a run closed by the line end",
         1,
         3,
         {_, 2, 2},
         true,
         {{2}},
         {{0}, {1}, {1}},
         {{2}},
         {{0}, {2}, {2}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const gen::Clues c = gen::scan_clues(r.width, r.height, r.cells, r.colors);
        EXPECT_EQ(c.top, r.top);
        EXPECT_EQ(c.left, r.left);
        EXPECT_EQ(c.top_color, r.top_color);
        EXPECT_EQ(c.left_color, r.left_color);
    }
}

TEST(GeneratorRules, PaletteWithRepeatsDoesNotStall) {
    // Unknown names map to colour 0, so a table with gaps repeats it.
    const std::vector<gen::Palette_color> gaps = {
        {0, "green"}, {0, "sky"}, {5, "blue"}, {0, "red"}};
    gen::Random a(3), b(3);
    // Nine colours are asked for, but the table holds just the two indexes 0 and 5. The draw has
    // to settle for two, since a search for a third distinct one would never end.
    const gen::Board board = gen::draw_board(1874, 9, true, gaps, a, b);
    ASSERT_EQ(board.colors.size(), 2u);
    std::set<int> indexes;
    // A board stores positions in the palette table, so they are turned into indexes before
    // checking that the colours differ.
    for (int p : board.colors) indexes.insert(gaps[static_cast<size_t>(p)].index);
    EXPECT_EQ(indexes.size(), 2u);
}

TEST_F(GeneratorTest, SameSeedsSamePuzzle) {
    // Generation takes two random streams, and both need the same seed in each run for the puzzles
    // to match.
    gen::Random a1(42), b1(43), a2(42), b2(43);
    const Puzzle_row x = gen::generate(1860, 0, true, NINE, a1, b1);
    const Puzzle_row y = gen::generate(1860, 0, true, NINE, a2, b2);
    EXPECT_EQ(x.width, y.width);
    EXPECT_EQ(x.height, y.height);
    EXPECT_EQ(x.colors, y.colors);
    // The clue and solution texts are compared by their decoded content, not as stored text.
    EXPECT_EQ(catalogue::decode_text(x.nums), catalogue::decode_text(y.nums));
    EXPECT_EQ(catalogue::decode_text(x.solution), catalogue::decode_text(y.solution));
}

// Decodes every stored column the way the catalogue reads it and checks it against the board it
// came from, re-deriving the clues with the board rules' own run scan.
TEST_F(GeneratorTest, PropertySweepOverSeeds) {
    // Counts the puzzles that passed through the whole loop body, so that a sweep that skipped
    // some cannot pass unnoticed.
    int checked = 0;
    for (bool colors : {false, true}) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            // The streams are made once per seed and carry on through all ids, so a puzzle depends
            // on those drawn before it. To reproduce a failing id, start again from the first id
            // with the same seed.
            gen::Random colors_random(seed * 7919u), random(seed);
            for (int id = gen::FIRST_ID; id <= gen::LAST_ID; ++id) {
                // Seeds 3, 6, 9 and 12 ask for 5, 8, 3 and 6 colours; the other seeds pass 0.
                const int asked =
                    (seed % 3 == 0) ? 2 + static_cast<int>(seed % 8) : 0;  // 0 draws the count
                SCOPED_TRACE(::testing::Message() << "colors " << colors << " seed " << seed
                                                  << " id " << id << " k " << asked);
                const Puzzle_row row =
                    gen::generate(id, asked, colors, NINE, colors_random, random);
                Puzzle puzzle(row);

                EXPECT_EQ(row.puzzle_id, id);
                EXPECT_EQ(row.level, -1);
                EXPECT_EQ(row.name, "Random");
                EXPECT_EQ(row.source, "");
                ASSERT_GE(row.width, gen::min_side(id));
                ASSERT_LE(row.width, gen::max_side(id));
                ASSERT_GE(row.height, gen::min_side(id));
                ASSERT_LE(row.height, gen::max_side(id));
                EXPECT_EQ(row.size, row.width * row.height);

                // Colours: k distinct names of the palette, or none without colours.
                std::vector<int> palette_of;  // colour position -> stand-in game colour
                int k = 1;
                if (colors) {
                    const auto names = nlohmann::json::parse(row.colors);
                    ASSERT_TRUE(names.is_array());
                    std::set<std::string> distinct;
                    for (const auto& n : names) {
                        distinct.insert(n.get<std::string>());
                        // Game colours start at 100, so they cannot be confused with positions,
                        // which start at 0.
                        palette_of.push_back(static_cast<int>(palette_of.size()) + 100);
                    }
                    k = static_cast<int>(names.size());
                    EXPECT_EQ(static_cast<int>(distinct.size()), k);
                    for (const auto& n : distinct) {
                        EXPECT_TRUE(std::any_of(NINE.begin(), NINE.end(),
                                                [&](const auto& c) { return c.name == n; }));
                    }
                    // A requested count is not cut to the limit for the size: seed 6 gets 8
                    // colours even at id 1851, where a drawn count could be no more than 2.
                    if (asked > 0) {
                        EXPECT_EQ(k, asked);
                    } else {
                        EXPECT_GE(k, 2);
                        EXPECT_LE(k, std::min(9, static_cast<int>(2 + 4 * gen::size_factor(id))));
                    }
                } else {
                    EXPECT_EQ(row.colors, "");
                    palette_of = {0};
                }

                const std::string bytes = puzzle.getRawSolution(true);
                // There must be one byte per cell before the bytes can be read as a board.
                ASSERT_EQ(bytes.size(), static_cast<size_t>(row.size));
                std::vector<int> positions;
                for (char b : bytes) {
                    // Plain char may be signed, and a byte above 127 would then turn negative and
                    // slip past the upper limit.
                    const int v = static_cast<unsigned char>(b);
                    ASSERT_LE(v, k);
                    // Byte 0 is an empty cell and becomes -1; byte 1 becomes position 0.
                    positions.push_back(v - 1);
                }

                // The clues are worked out again from the decoded solution, so an error in either
                // stored column shows up as a mismatch.
                const Puzzle_data expected =
                    puzzle_from_solution(row.width, row.height, positions, palette_of);
                EXPECT_EQ(puzzle.getTop(), expected.top);
                EXPECT_EQ(puzzle.getLeft(), expected.left);
                EXPECT_EQ(puzzle.getTopColor(), expected.top_color);
                EXPECT_EQ(puzzle.getLeftColor(), expected.left_color);

                // The stored clue panel sizes must equal the longest clue line on each side. An
                // empty line still counts as one entry, because it holds a 0.
                size_t widest = 0, tallest = 0;
                for (const auto& line : expected.left) widest = std::max(widest, line.size());
                for (const auto& line : expected.top) tallest = std::max(tallest, line.size());
                EXPECT_EQ(row.nums_width, static_cast<int>(widest));
                EXPECT_EQ(row.nums_height, static_cast<int>(tallest));
                ++checked;
                // EXPECT failures do not leave the test by themselves, so this stops at the first
                // bad puzzle and avoids hundreds of follow-on messages.
                if (HasFailure()) return;
            }
        }
    }
    // Two colour modes, 12 seeds and 24 ids make 576 puzzles.
    EXPECT_EQ(checked, 2 * 12 * 24);
}

TEST_F(GeneratorTest, BlackAndWhiteBytesEndWithThreeGroupEnds) {
    gen::Random a(5), b(5);
    const Puzzle_row row = gen::generate(1851, 0, false, NINE, a, b);
    const std::string bytes = catalogue::decode_text(row.nums);
    // The length is checked first because size() - 4 is unsigned: on shorter data it would wrap to
    // a huge position and substr would throw.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x7F\x7E\x7E\x7E"));
}
