// Decoding of catalogue records: clue groups, colour names, solution, validation, and the
// first decode of one record from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/base/config.h"

namespace {

using catalogue::Lines;

// Builds the string value by value, so zero bytes are kept. A plain string literal would be cut
// off at the first of them.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// An unknown name gives 0, the same number as black, so a wrong name cannot be told from black in
// the results.
int lookup(const std::string& name) {
    if (name == "black") return 0;
    if (name == "red") return 3;
    if (name == "green") return 4;
    if (name == "sky") return 5;
    if (name == "blue") return 6;
    return 0;
}

// Fixture for building records from plain bytes. The configuration and the colour lookup are put
// in place before each test, so they are ready when a Puzzle first decodes its texts.
class CatalogueDecode : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load is fatal: googletest then skips the test body, which spares a list of
        // misleading decode errors.
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        // The lookup and the flag below are static and shared by the records of the whole program,
        // so each test sets them again instead of relying on the one before.
        Puzzle::set_color_lookup(&lookup);
        Puzzle::setIrregularEnabled(true);
    }

    // A record whose stored texts encode the given plain bytes.
    static Puzzle_row row(int width, int height, const std::string& nums, const std::string& colors,
                          const std::string& solution) {
        Puzzle_row r;
        r.puzzle_id = 7;
        r.width = width;
        r.height = height;
        r.nums = catalogue::encode_text(nums);
        // The colour list is stored as plain JSON text. Only the clues and the solution are
        // encoded.
        r.colors = colors;
        r.solution = catalogue::encode_text(solution);
        return r;
    }
};

TEST_F(CatalogueDecode, ClueGroupsTable) {
    struct Case {
        const char* what;
        std::string plain;
        Lines top, left, top_color, left_color;
    };
    // L ends a line and G ends a group. Groups come in the order top, left, top colours, left
    // colours, so 2 L 1 1 L G 3 L G reads as the columns {2} and {1, 1} and the row {3}. A clue
    // can therefore not have the value 127 or 126.
    const int L = 0x7F, G = 0x7E;
    const std::vector<Case> cases = {
        {"two columns, one row, empty colour groups, trailing group",
         bytes({2, L, 1, 1, L, G, 3, L, G, G, G}),
         {{2}, {1, 1}},
         {{3}},
         {},
         {}},
        {"a line without runs is the single value 0",
         bytes({0, L, G, 0, L, G, G, G}),
         {{0}},
         {{0}},
         {},
         {}},
        {"values are signed bytes",
         bytes({0x80, L, 0xFF, 5, L, G, G, G, G}),
         {{-128}, {-1, 5}},
         {},
         {},
         {}},
        {"bytes after the last line end of a group are dropped",
         bytes({1, L, 9, 9, G, 2, L, G, G, G}),
         {{1}},
         {{2}},
         {},
         {}},
        {"colour groups aligned with the clues",
         bytes({1, 2, L, G, 3, L, G, 0, 1, L, G, 1, L, G}),
         {{1, 2}},
         {{3}},
         {{0, 1}},
         {{1}}},
        {"groups past the fourth are ignored",
         bytes({1, L, G, 1, L, G, G, G, 9, L, G}),
         {{1}},
         {{1}},
         {},
         {}},
        {"nothing decodes to empty groups", "", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Decoding does not compare the number of lines with the width and height given here. Some
        // cases have fewer lines than the record has columns, and validate is the place where that
        // matters.
        Puzzle p(row(2, 1, c.plain, "", ""));
        EXPECT_EQ(p.getTop(), c.top) << c.what;
        EXPECT_EQ(p.getLeft(), c.left) << c.what;
        EXPECT_EQ(p.getTopColor(), c.top_color) << c.what;
        EXPECT_EQ(p.getLeftColor(), c.left_color) << c.what;
    }
}

TEST_F(CatalogueDecode, JoinGroupsIsTheInverseOfSplit) {
    const Lines top = {{2}, {1, 1}, {0}}, left = {{3}, {1}}, tc = {{1}, {0, 1}, {0}},
                lc = {{0}, {1}};
    const auto groups = catalogue::split_groups(catalogue::join_groups(top, left, tc, lc), 3);
    // More than four groups are allowed, as text after the last group end may add one. The check
    // must stop the test before the indexing below.
    ASSERT_GE(groups.size(), 4u);
    EXPECT_EQ(groups[0], top);
    EXPECT_EQ(groups[1], left);
    EXPECT_EQ(groups[2], tc);
    EXPECT_EQ(groups[3], lc);
}

TEST_F(CatalogueDecode, ColourNamesTable) {
    struct Case {
        const char* text;
        std::vector<int> colors;
        std::map<int, bool> marks;
    };
    // A dot at the end of a name is cut off before the lookup and sets the mark, so "red." becomes
    // colour 3 with mark true. Text that is not a JSON array gives the single unmarked colour 0.
    // An entry that is not a string also becomes 0 but keeps its place, so the names after it do
    // not move. The marks are keyed by colour number, not by position.
    const std::vector<Case> cases = {
        {"", {0}, {{0, false}}},
        {R"(["red.", "blue"])", {3, 6}, {{3, true}, {6, false}}},
        {R"(["sky", "no_such_colour"])", {5, 0}, {{5, false}, {0, false}}},
        {R"(["green."])", {4}, {{4, true}}},
        {"not json", {0}, {{0, false}}},
        {R"({"a": "red"})", {0}, {{0, false}}},
        {R"(["red", 5, "blue"])", {3, 0, 6}, {{3, false}, {0, false}, {6, false}}},
    };
    for (const auto& c : cases) {
        Puzzle p(row(1, 1, "", c.text, ""));
        EXPECT_EQ(p.getColors(), c.colors) << c.text;
        EXPECT_EQ(p.get_colors(), c.colors) << c.text;
        EXPECT_EQ(p.get_color_marks(), c.marks) << c.text;
    }
}

TEST_F(CatalogueDecode, SolutionMapsThroughTheColours) {
    // A solution byte counts from 1 into the colour list and 0 is a blank: 0, 1, 2 become -1, 3
    // (red) and 5 (sky). The solved data instead writes '/' for a blank and the position from 0
    // for a colour, hence "/01".
    Puzzle p(row(3, 1, "", R"(["red", "sky"])", bytes({0, 1, 2})));
    EXPECT_EQ(p.getSolution(), (std::vector<int>{-1, 3, 5}));
    EXPECT_EQ(p.get_solved_data(), "/01");
    EXPECT_EQ(p.getRawSolution(true), bytes({0, 1, 2}));
    // With false the stored, still encoded text comes back unchanged.
    EXPECT_EQ(p.getRawSolution(false), p.solution);

    // A byte past the colour list, or a negative one, is a blank cell.
    Puzzle bad(row(3, 1, "", R"(["red"])", bytes({2, 0xFF, 1})));
    EXPECT_EQ(bad.getSolution(), (std::vector<int>{-1, -1, 3}));

    // Black-and-white: no colour names, every filled cell 1, colour 0.
    Puzzle bw(row(2, 1, "", "", bytes({1, 0})));
    // An empty colour list acts as the one colour 0, so byte 1 is a filled cell with value 0 and
    // not a blank.
    EXPECT_EQ(bw.getSolution(), (std::vector<int>{0, -1}));
    EXPECT_EQ(bw.get_solved_data(), "0/");
}

TEST_F(CatalogueDecode, DamagedStoredTextDecodesToNothing) {
    // The record starts out well formed, and only the two stored texts are then replaced. Each
    // fails at a different stage of decoding, and both must end in an empty result.
    Puzzle_row r = row(2, 1, bytes({1, 0x7F}), "", bytes({1, 0}));
    r.nums = "not base64!";
    r.solution = "QUJD";  // base64, but not a whole cipher block
    Puzzle p(r);
    EXPECT_TRUE(p.getTop().empty());
    EXPECT_TRUE(p.getSolution().empty());
    // validate returns a text only when something is wrong, so a value here means that the record
    // was rejected.
    EXPECT_TRUE(p.validate().has_value());
}

TEST_F(CatalogueDecode, ValidationTable) {
    const int L = 0x7F, G = 0x7E;
    struct Case {
        const char* what;
        int width, height;
        std::string nums, colors, solution;
        bool valid;
    };
    // 2 x 1 board "#." in black-and-white: columns 1 and 0, row 1.
    const std::string good = bytes({1, L, 0, L, G, 1, L, G, G, G});
    // The colour cases show the rules one at a time. A colour line needs one entry per clue, so
    // {0, 0} beside the single clue {1} fails. Positions count from 0, so 2 is too high for two
    // names. Colour groups must be present on both sides or on neither. Without names there is one
    // colour, so a solution byte of 2 points past the list.
    const std::vector<Case> cases = {
        {"sound black-and-white", 2, 1, good, "", bytes({1, 0}), true},
        {"sound colour", 2, 1, bytes({1, L, 0, L, G, 1, L, G, 1, L, 0, L, G, 1, L, G}),
         R"(["red", "sky"])", bytes({2, 0}), true},
        {"one column line missing", 2, 1, bytes({1, L, G, 1, L, G, G, G}), "", bytes({1, 0}),
         false},
        {"negative clue", 2, 1, bytes({0xFF, L, 0, L, G, 1, L, G, G, G}), "", bytes({1, 0}), false},
        {"colour line not aligned", 2, 1,
         bytes({1, L, 0, L, G, 1, L, G, 0, 0, L, 0, L, G, 0, L, G}), R"(["red"])", bytes({1, 0}),
         false},
        {"colour position past the colour list", 2, 1,
         bytes({1, L, 0, L, G, 1, L, G, 2, L, 0, L, G, 0, L, G}), R"(["red", "sky"])",
         bytes({1, 0}), false},
        {"colour groups on one side only", 2, 1, bytes({1, L, 0, L, G, 1, L, G, 0, L, 0, L, G, G}),
         R"(["red"])", bytes({1, 0}), false},
        {"solution too short", 2, 1, good, "", bytes({1}), false},
        {"solution colour past the list", 2, 1, good, "", bytes({2, 0}), false},
        {"too many columns", 127, 1, good, "", bytes({1, 0}), false},
        {"too many rows", 1, 129, good, "", bytes({1, 0}), false},
    };
    for (const auto& c : cases) {
        Puzzle p(row(c.width, c.height, c.nums, c.colors, c.solution));
        EXPECT_EQ(p.is_valid(), c.valid) << c.what << ": " << p.validate().value_or("valid");
    }
}

TEST_F(CatalogueDecode, NumberFollowsTheIrregularFlag) {
    Puzzle_row r;
    r.number = 5;
    r.wi_number = -1;
    // number is a plain member filled when the record is built, so the flag has to be set before
    // the constructor runs. With the flag on it takes the row's number, 5.
    Puzzle on(r);
    EXPECT_EQ(on.number, 5);
    EXPECT_TRUE(on.irregular);
    Puzzle::setIrregularEnabled(false);
    r.wi_number = 3;
    Puzzle off(r);
    EXPECT_EQ(off.number, 3);
    EXPECT_FALSE(off.irregular);
    // to_row writes the chosen number back, so the row's original 5 is replaced by 3 when the flag
    // is off.
    EXPECT_EQ(off.to_row().number, 3);
    EXPECT_EQ(off.to_row().wi_number, 3);
    // The flag is static, so it is switched on again for whatever runs afterwards.
    Puzzle::setIrregularEnabled(true);
}

TEST_F(CatalogueDecode, OtherVariantEncodings) {
    // nums: cell (1, 0) -> 4, cell (0, 1) -> 2; solution: one line over (0, 0) and (1, 1).
    const int L = 0x7F;
    // Each nums line holds column, row and value, all one too high: 2, 1, 5 is column 1, row 0,
    // value 4, stored under cell 0 * 2 + 1 = 1. The solution line holds column and row pairs, so
    // 1, 1 and 2, 2 are the cells 0 and 3.
    Puzzle p(row(2, 2, bytes({2, 1, 5, L, 1, 2, 3, L}), "", bytes({1, 1, 2, 2, L})));
    EXPECT_EQ(p.getNums(), (std::map<int, int>{{1, 4}, {2, 2}}));
    EXPECT_EQ(p.get_lines_solution(), (std::vector<std::vector<int>>{{0, 3}}));
    EXPECT_EQ(p.get_lines_solved_data(), "0..0");
}

// Many threads ask one fresh record for its members at the same moment; each member is decoded
// once and every thread sees the same values.
using CatalogueDecodeThreaded = CatalogueDecode;

TEST_F(CatalogueDecodeThreaded, ConcurrentFirstDecodes) {
    const int L = 0x7F, G = 0x7E;
    const std::string nums = bytes({1, L, 1, 1, L, G, 2, L, G, 0, L, 0, 1, L, G, 1, L, G});
    // Only the first request of a record decodes anything, so each round needs a new one to give
    // the threads another chance to collide.
    for (int round = 0; round < 20; ++round) {
        auto p = std::make_shared<Puzzle>(row(2, 1, nums, R"(["red", "sky."])", bytes({1, 2})));
        // The threads wait for this flag after they start. Without it the first could finish
        // decoding before the last one exists, and nothing would run at the same time.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        // Both result lists get their full size before any thread starts, and each thread writes
        // only its own slot, so they need no lock.
        std::vector<std::vector<int>> solutions(8);
        std::vector<Lines> tops(8);
        for (int t = 0; t < 8; ++t) {
            // t is captured by value because the loop changes it while the threads run. The rest
            // is captured by reference and stays alive until the joins.
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                // Even and odd threads ask for the two members in opposite order, so that
                // different members are also being decoded at the same moment.
                if (t % 2 == 0) {
                    solutions[t] = p->getSolution();
                    tops[t] = p->getTop();
                } else {
                    tops[t] = p->getTop();
                    solutions[t] = p->getSolution();
                }
                p->validate();
            });
        }
        go.store(true);
        // The results may be read only after every thread has been joined.
        for (auto& th : threads) th.join();
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(solutions[t], (std::vector<int>{3, 5}));
            EXPECT_EQ(tops[t], (Lines{{1}, {1, 1}}));
        }
        EXPECT_TRUE(p->is_valid()) << p->validate().value_or("");
        // "sky." maps to colour 5 and carries the dot, so its mark must be true. at throws if the
        // key is missing, which fails the test too.
        EXPECT_TRUE(p->get_color_marks().at(5));
    }
}

}  // namespace
