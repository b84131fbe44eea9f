/*
 * Tests the line solver on single lines: hand-worked tables, colour rules, very long lines,
 * cancellation, malformed input and random lines. In the solver's cells a value from 0 up is a
 * fill of that colour, -1 a cross and -2 an open or unproven cell. Two independent checks back the
 * random test: a vote over enumerated placements, and a plain backward walk over the table that
 * solve() leaves in the machine. A machine is used in the order init, reset, solve, and only then
 * are its solution, variants or entries read.
 */
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>

#include "game/board/logic/solve_machine.h"
#include "line_reference.h"

namespace {

// Marks a cell or table entry with no value yet; the walk below needs it to differ from -2, which
// records a disagreement.
constexpr int UNSET = SolveMachine::UNSET;

// Per cell the value every consistent placement agrees on, or -2; empty when none is consistent.
// allowed(colour, n) is the crossing-line rule of colour puzzles.
template <class Allowed>
std::vector<int> reference(int length, const std::vector<int>& runs,
                           const std::vector<int>& colours, const std::vector<int>& cells,
                           Allowed allowed) {
    std::vector<int> result;
    line_reference::for_each_placement(length, runs, colours, cells,
                                       [&](const std::vector<int>& p) {
                                           for (int n = 0; n < length; ++n)
                                               if (p[n] >= 0 && !allowed(p[n], n)) return;
                                           // The first accepted placement is copied whole, so an
                                           // empty result also means "none yet". This needs a
                                           // length of at least 1.
                                           if (result.empty()) {
                                               result = p;
                                               return;
                                           }
                                           // Placements hold no -2, so a cell that has become -2
                                           // never matches again: {0, 0, -1} followed by {-1, 0,
                                           // 0} leaves {-2, 0, -2}.
                                           for (int n = 0; n < length; ++n)
                                               if (result[n] != p[n]) result[n] = -2;
                                       });
    return result;
}

// The walk as first written: no record of pairs already queued, capped at 300,000 queued pairs.
// Returns nothing when it hits the cap.
std::optional<std::vector<int>> literal_walk(const SolveMachine& m) {
    std::vector<int> result(m.length(), UNSET);
    // Values 5, 5, -1 take a cell from UNSET to 5, keep it at 5, then turn it into -2, where it
    // stays.
    auto merge = [](int& r, int v) { r = (r == UNSET || r == v) ? v : -2; };
    // Starts at the last cell in the last state and works towards cell 0.
    std::deque<std::pair<int, int>> queue{{m.length() - 1, m.state_count() - 1}};
    while (!queue.empty()) {
        // Compares the pairs waiting at this moment, not the total handled so far.
        if (queue.size() > SolveMachine::QUEUE_CAP) return std::nullopt;
        auto [n, s] = queue.front();
        queue.pop_front();
        if (n < 0 || s < 0) continue;
        const auto& e = m.entry(n, s);
        // An entry with both values set queues two pairs, so the queue can double with each cell.
        // Both go one cell back, which guarantees that the loop ends.
        if (e.stay != UNSET) merge(result[n], e.stay), queue.emplace_back(n - 1, s);
        if (e.advance != UNSET) merge(result[n], e.advance), queue.emplace_back(n - 1, s - 1);
    }
    return result;
}

// Solves on a fresh machine. An empty result stands for a contradiction; empty colours mean a
// black-and-white line.
std::vector<int> solve_line(int length, const std::vector<int>& clues,
                            const std::vector<int>& colours, const std::vector<int>& cells,
                            const SolveMachine::Colour_map* map = nullptr) {
    SolveMachine m;
    m.init(length, clues, colours, map);
    m.reset(nullptr);
    if (!m.solve(cells)) return {};
    return m.getSolution();
}

TEST(SolveMachine, Table) {
    const int F = 0, X = -1, E = -2;
    struct Case {
        const char* name;
        std::vector<int> clues;
        std::vector<int> cells;
        std::vector<int> proven;  // empty: contradiction
    };
    // In "3 on 4 overlap" the run covers cells 0-2 or 1-3, so only 1 and 2 are proven. In "2 2 on
    // 6 with a cross" the three cells after the cross cannot hold both runs, so the first takes
    // 0-1 and the second 3-4 or 4-5, sharing cell 4.
    const Case cases[] = {
        {"3 1 on 5", {3, 1}, {E, E, E, E, E}, {F, F, F, X, F}},
        {"5 of 5", {5}, {E, E, E, E, E}, {F, F, F, F, F}},
        {"zero clue", {0}, {E, E, E}, {X, X, X}},
        {"zero clue with a fill", {0}, {E, F, E}, {}},
        {"3 on 4 overlap", {3}, {E, E, E, E}, {E, F, F, E}},
        {"2 2 on 6 with a cross", {2, 2}, {E, E, X, E, E, E}, {F, F, X, E, F, E}},
        {"too long", {4}, {E, X, E, E, E}, {}},
        {"wrong cells", {1}, {F, E, F}, {}},
        {"line of 255 cells", {1, 1, 1}, std::vector<int>(255, E), std::vector<int>(255, E)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(solve_line(static_cast<int>(c.cells.size()), c.clues, {}, c.cells), c.proven);
    }
}

TEST(SolveMachine, ColourRunsAndCrossingLines) {
    // Clues red 2, green 1 on 4 cells, with no gap needed between them.
    EXPECT_EQ(solve_line(4, {2, 1}, {5, 9}, {-2, -2, -2, -2}), (std::vector<int>{-2, 5, -2, -2}));
    // Without a gap the runs need exactly 2 + 1 = 3 cells, so the whole line is forced.
    EXPECT_EQ(solve_line(3, {2, 1}, {5, 9}, {-2, -2, -2}), (std::vector<int>{5, 5, 9}));
    // Two reds need a gap.
    EXPECT_EQ(solve_line(4, {2, 1}, {5, 5}, {-2, -2, -2, -2}), (std::vector<int>{5, 5, -1, 5}));
    // Colour map: red only where the crossing line has a red clue (positions 1 and 2).
    SolveMachine::Colour_map map = {{5, {false, true, true, false}}, {9, {true, true, true, true}}};
    EXPECT_EQ(solve_line(4, {2}, {5}, {-2, -2, -2, -2}, &map), (std::vector<int>{-1, 5, 5, -1}));
    // A colour without an entry is never allowed.
    EXPECT_EQ(solve_line(4, {1}, {7}, {-2, -2, -2, -2}, &map), std::vector<int>{});
}

TEST(SolveMachine, NeverTooComplexUpTo255Cells) {
    // A long, open line with many short runs has an enormous number of placements.
    std::vector<int> clues(40, 1);
    // The runs need 40 + 39 = 79 cells, leaving 176 spare, so no cell is forced.
    std::vector<int> cells(255, -2);
    auto got = solve_line(255, clues, {}, cells);
    ASSERT_EQ(got.size(), 255u);
    EXPECT_EQ(got, std::vector<int>(255, -2));
    // The walk as first written gives up on it.
    SolveMachine m;
    m.init(255, clues, {}, nullptr);
    m.reset(nullptr);
    // literal_walk() reads the table, so this machine has to solve the line first.
    ASSERT_TRUE(m.solve(cells));
    EXPECT_FALSE(literal_walk(m).has_value());
}

TEST(SolveMachine, CancelledWalkStops) {
    // Set before the solve, yet solve() must still accept the line; it is the gathering of the
    // solution that stops. Uncancelled, this loose line would give -2 everywhere, not UNSET.
    std::atomic<bool> cancelled{true};
    SolveMachine m;
    m.init(30, {3, 3, 3}, {}, nullptr);
    m.reset(&cancelled);
    ASSERT_TRUE(m.solve(std::vector<int>(30, -2)));
    auto got = m.getSolution();
    EXPECT_EQ(got, std::vector<int>(30, UNSET));  // nothing gathered
}

TEST(SolveMachine, GarbageStaysInBounds) {
    std::mt19937 rng(2);
    SolveMachine::Colour_map map = {{3, {true, false, true}}};
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from -1 to 10 while cells number 0 to 12, so the two often disagree.
        const int length = static_cast<int>(rng() % 12) - 1;
        std::vector<int> clues(rng() % 5), colours(rng() % 2 ? clues.size() : 0), cells(rng() % 13);
        for (int& c : clues) c = static_cast<int>(rng() % 8) - 2;
        for (int& c : colours) c = static_cast<int>(rng() % 5);
        for (int& c : cells) c = static_cast<int>(rng() % 10) - 4;
        SolveMachine m;
        m.init(length, clues, colours, rng() % 2 ? &map : nullptr);
        m.reset(nullptr);
        // Refusing such input is a valid outcome; only accepted lines must meet the size limits
        // below.
        if (!m.solve(cells)) continue;
        EXPECT_EQ(m.getSolution().size(), cells.size());
        EXPECT_LE(m.getVariants(50).size(), 50u);
    }
}

TEST(SolveMachine, Variants) {
    SolveMachine m;
    m.init(5, {2, 1}, {}, nullptr);
    m.reset(nullptr);
    ASSERT_TRUE(m.solve({-2, -2, -2, -2, -2}));
    bool complete = false;
    // One spare cell gives three placements, with the runs starting at 0 and 3, 0 and 4, or 1 and
    // 4.
    auto all = m.getVariants(100, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.size(), line_reference::placements(5, {2, 1}, {}).size());
    for (const auto& v : all) EXPECT_TRUE(line_reference::consistent(v, v));
    // A limit below the three placements must cut the list and clear the flag.
    auto two = m.getVariants(2, &complete);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_FALSE(complete);
}

// Random lines up to 20 cells, black-and-white and colour, some with crossing-line colour rules:
// the proven cells and the contradiction verdict equal the enumeration, and the literal walk, when
// it finishes, gives the same cells.
TEST(SolveMachine, AgreesWithEnumeration) {
    std::mt19937 rng(7);
    int literal_finished = 0;
    for (int colours : {1, 2, 3}) {
        for (int round = 0; round < 1500; ++round) {
            const int length = 1 + static_cast<int>(rng() % 20);
            auto line = line_reference::random_line(rng, length, colours);
            SolveMachine::Colour_map map;
            if (colours > 1) {
                for (int c = 0; c < colours; ++c) {
                    auto& bits = map[c];
                    // Each colour is allowed at a position with a chance of four in five.
                    for (int n = 0; n < length; ++n) bits.push_back(rng() % 5 != 0);
                }
            }
            // With one colour the map stays empty and every position is allowed.
            auto allowed = [&](int c, int n) { return map.empty() || map[c][n]; };
            const std::vector<int> colour_list = colours > 1 ? line.colours : std::vector<int>{};
            auto want = reference(length, line.runs, line.colours, line.cells, allowed);

            SolveMachine m;
            m.init(length, line.runs, colour_list, &map);
            m.reset(nullptr);
            const bool fits = m.solve(line.cells);
            // Length is at least 1 here, so an empty reference can only mean that no placement
            // fits.
            ASSERT_EQ(fits, !want.empty())
                << "length " << length << " runs " << ::testing::PrintToString(line.runs);
            if (!fits) continue;
            auto got = m.getSolution();
            ASSERT_EQ(got, want) << "runs " << ::testing::PrintToString(line.runs) << " cells "
                                 << ::testing::PrintToString(line.cells);
            if (auto literal = literal_walk(m)) {
                ++literal_finished;
                ASSERT_EQ(*literal, got);
            }
        }
    }
    // Contradictions and capped walks are not counted, so this floor keeps the comparison from
    // passing on too few lines.
    EXPECT_GT(literal_finished, 3000) << "of 4500";
}

}  // namespace
