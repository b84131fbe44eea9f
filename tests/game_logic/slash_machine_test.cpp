/*
 * Checks which clues of a line count as satisfied, through check_line, Slash_machine and
 * Line_check. Cases are written from the line's start, while check_line takes clues in stored
 * order, from the line's end, and answers with stored positions, so the tests reverse clues and
 * colours on the way in. Hand-written tables cover the rules and malformed data, and random
 * garbage covers the bounds. The last test compares check_line with reference_slashes, which
 * derives the answer from all placements that fit the cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "game/board/logic/slash_machine.h"
#include "line_reference.h"

namespace {

// Cells from the line's start: F filled (colour 0), R red (5), G green (9), X crossed, _ empty.
std::vector<int> cells_of(const std::string& s) {
    // Cells hold game colours, not palette positions: R is 5, which a clue of colour position 1
    // reaches through the palette {0, 5, 9}.
    std::vector<int> out;
    for (char c : s) {
        switch (c) {
            case 'F':
                out.push_back(0);
                break;
            case 'R':
                out.push_back(5);
                break;
            case 'G':
                out.push_back(9);
                break;
            case 'X':
                out.push_back(-1);
                break;
            // Any other character counts as unknown too, so a mistyped letter does not fail by
            // itself.
            default:
                out.push_back(-2);
                break;
        }
    }
    return out;
}

// Works on its own copy, so the case's vectors keep their line order. With n clues, line index k
// becomes stored position n - 1 - k.
template <class T>
std::vector<T> reversed(std::vector<T> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

TEST(LineCheck, Table) {
    const std::vector<int> palette = {0, 5, 9};  // positions: 0 black, 1 red, 2 green
    struct Case {
        const char* name;
        std::vector<int> clues;    // line order
        std::vector<int> colours;  // positions, line order; empty for black-and-white
        const char* cells;
        std::vector<int> response;  // stored positions
    };
    // In the "2 2 first only" case, FFX___ pins the first run to cells 0 and 1, while the second
    // may start at 3 or 4. Only line index 0 is satisfied, which is stored position 2 - 1 - 0 = 1.
    const Case cases[] = {
        {"3 1 complete", {3, 1}, {}, "FFFXF", {0, 1}},
        {"1 1 forced by the ends", {1, 1}, {}, "F_F___", {0, 1}},
        {"2 2 first only", {2, 2}, {}, "FFX___", {1}},
        {"2 in the middle", {2}, {}, "_FF__", {0}},
        {"3 not yet", {3}, {}, "_FF__", {}},
        {"1 3 does not fit", {1, 3}, {}, "FFF_F", {}},
        {"0 with crosses", {0}, {}, "XX_", {0}},
        {"0 with a fill", {0}, {}, "XF_", {}},
        {"all empty", {2, 1}, {}, "_____", {}},
        {"5 of 5", {5}, {}, "FFFFF", {0}},
        {"run too long", {2}, {}, "_FFF_", {}},
        {"colour 2 red 1 green", {2, 1}, {1, 2}, "RRG_", {0, 1}},
        {"colour two reds touching", {2, 1}, {1, 1}, "RRR_", {}},
        {"colour wrong colour", {2}, {1}, "_GG_", {}},
        {"clues longer than the line", {3, 3}, {}, "FFFXF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        auto got =
            check_line(cells_of(c.cells), reversed(c.clues), reversed(c.colours), palette, &ok);
        // The flag speaks of the data, not of the fit: 1 3 on FFF_F has no placement, yet it must
        // report true with an empty answer.
        EXPECT_TRUE(ok);
        EXPECT_EQ(got, c.response);
    }
}

TEST(LineCheck, BadDataAnswersEmpty) {
    struct Case {
        const char* name;
        std::vector<int> clues, colour_positions, palette;
    };
    const Case cases[] = {
        {"colour position outside the list", {2}, {3}, {0, 5}},
        {"negative colour position", {2}, {-1}, {0, 5}},
        {"colours not aligned", {2, 1}, {0}, {0, 5}},
        {"no clue at all", {}, {}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true so that check_line has to clear it. An empty answer alone would look like
        // a valid line with nothing satisfied.
        bool ok = true;
        EXPECT_TRUE(
            check_line(cells_of("FF__"), c.clues, c.colour_positions, c.palette, &ok).empty());
        EXPECT_FALSE(ok);
    }
    // Odd but well-formed data must not crash either: a zero among clues, negative lengths.
    EXPECT_NO_THROW(check_line(cells_of("F_F_"), {1, 0, 1}, {}, {0}));
    EXPECT_NO_THROW(check_line(cells_of("F_F_"), {-3, 2}, {}, {0}));
    EXPECT_NO_THROW(check_line({}, {2}, {}, {0}));
    // Garbage of every kind stays in bounds (run under the sanitizers).
    std::mt19937 rng(1);
    for (int round = 0; round < 3000; ++round) {
        std::vector<int> cells(rng() % 12), clues(1 + rng() % 5), positions, palette = {0, 5, 9};
        // Gives -6 to 9, so cells also hold values below the unknown mark and colours that are not
        // in the palette.
        for (int& c : cells) c = static_cast<int>(rng() % 16) - 6;
        for (int& c : clues) c = static_cast<int>(rng() % 9) - 2;
        if (rng() % 2)
            for (size_t i = 0; i < clues.size(); ++i)
                positions.push_back(static_cast<int>(rng() % 4) - 1);
        auto got = check_line(cells, clues, positions, palette);
        // The cast turns a negative position into a huge one, so this single comparison checks
        // both bounds.
        for (int k : got) ASSERT_LT(static_cast<size_t>(k), clues.size());
    }
}

TEST(LineCheck, MachineChecksOneLineAfterAnother) {
    const Slash_machine machine({1, 3}, {});  // 3 1 from the line's start
    EXPECT_EQ(machine.get_slashes(cells_of("FFFXF")), (std::vector<bool>{true, true}));
    // get_slashes answers in line order, unlike check_line. The 3 is done and comes first; the 1
    // fits only in cell 4, but that cell is not filled yet. The repeated first line below shows
    // that this call left nothing behind in the machine.
    EXPECT_EQ(machine.get_slashes(cells_of("FFF__")), (std::vector<bool>{true, false}));
    EXPECT_EQ(machine.get_slashes(cells_of("FFFXF")), (std::vector<bool>{true, true}));
}

TEST(LineCheck, RunsCarryGenerationAndResponse) {
    Line_check check;
    check.y = 3;
    check.cells = cells_of("FFFXF");
    check.numbers = {1, 3};
    check.colors = {0};
    check.generation = next_board_generation();
    EXPECT_TRUE(check.run());
    EXPECT_EQ(check.response, (std::vector<int>{0, 1}));
    // A later call must give another number, so that a finished check can be told from a newer
    // board state.
    EXPECT_NE(next_board_generation(), check.generation);
}

// Satisfied clues by enumeration: a clue is satisfied when every placement consistent with the
// cells puts it on the same cells, and all of them are filled.
std::vector<int> reference_slashes(const std::vector<int>& runs, const std::vector<int>& colours,
                                   const std::vector<int>& cells) {
    const int n = static_cast<int>(runs.size());
    // With no filled cell no run can be satisfied, so the enumeration is skipped. A lone 0 needs
    // no fill and goes on.
    if (std::all_of(cells.begin(), cells.end(), [](int c) { return c == -2; }) &&
        !(n == 1 && runs[0] == 0))
        return {};
    std::vector<std::vector<int>> starts;  // per consistent placement, the start of each run
    line_reference::for_each_placement(
        static_cast<int>(cells.size()), runs, colours, cells, [&](const std::vector<int>& p) {
            std::vector<int> s;
            for (size_t i = 0; i < p.size(); ++i) {
                // A change of colour also begins a run, because runs of different colours may
                // touch: RRG_ gives starts 0 and 2.
                bool begins = p[i] >= 0 && (i == 0 || p[i - 1] != p[i]);
                if (begins) s.push_back(static_cast<int>(i));
            }
            starts.push_back(s);
        });
    // Contradictory cells satisfy nothing, and the code below needs starts[0] to exist.
    if (starts.empty()) return {};
    // A lone 0 has no start recorded, so it must return before the loop reads s[0].
    if (n == 1 && runs[0] == 0) return {0};
    std::vector<int> response;
    for (int k = 0; k < n; ++k) {
        // Both conditions are needed. For 3 on _FF__ the starts are 0 and 1, so it is not fixed;
        // for 1 on a single unknown cell the start is fixed but the cell is not filled.
        bool fixed = std::all_of(starts.begin(), starts.end(),
                                 [&](const auto& s) { return s[k] == starts[0][k]; });
        bool filled = true;
        for (int i = 0; i < runs[k]; ++i) filled = filled && cells[starts[0][k] + i] >= 0;
        if (fixed && filled) response.push_back(n - 1 - k);  // stored position
    }
    // Stored positions were pushed in falling order, while the comparison with check_line expects
    // them rising.
    std::sort(response.begin(), response.end());
    return response;
}

TEST(LineCheck, AgreesWithEnumeration) {
    std::mt19937 rng(20240611);
    int checked = 0;
    for (int colours : {1, 2, 3}) {
        for (int round = 0; round < 2000; ++round) {
            const int length = 1 + static_cast<int>(rng() % 20);
            auto line = line_reference::random_line(rng, length, colours);
            std::vector<int> palette;
            // Position c maps to colour c, so the same numbers serve as cell colours and as clue
            // colours on both sides.
            for (int c = 0; c < colours; ++c) palette.push_back(c);
            auto want = reference_slashes(line.runs, line.colours, line.cells);
            // One colour is passed as black-and-white, with no colour list; the reference gets the
            // same line with colour 0 for its clues.
            auto got =
                check_line(line.cells, reversed(line.runs),
                           colours == 1 ? std::vector<int>{} : reversed(line.colours), palette);
            std::string shown;
            for (int c : line.cells) shown += c == -2 ? '_' : c == -1 ? 'X' : char('a' + c);
            ASSERT_EQ(got, want) << "cells " << shown << " clues "
                                 << ::testing::PrintToString(line.runs) << " colours "
                                 << ::testing::PrintToString(line.colours);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 6000);
}

}  // namespace
