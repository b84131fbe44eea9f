/*
 * Checks the layout and direction arithmetic of the board's on-screen controls with numbers worked
 * out by hand. The functions take plain values and return a number or a Point, so the tests need
 * no setup and no order; y grows upwards.
 */
#include <gtest/gtest.h>

#include "game/board/logic/hud_rules.h"

namespace {

using namespace hud_rules;

TEST(HudRules, CounterWidthByDigits) {
    // The factor rises at 10 and again at 20, not at 100: 19 still gives 1.25, while 20 and 125
    // both give 1.5.
    const std::pair<int, float> cases[] = {{1, 1},      {9, 1},     {10, 1.25f}, {12, 1.25f},
                                           {19, 1.25f}, {20, 1.5f}, {25, 1.5f},  {125, 1.5f}};
    for (const auto& [n, factor] : cases) EXPECT_FLOAT_EQ(counter_width_factor(n), factor) << n;
}

TEST(HudRules, CounterBesideTheFinger) {
    struct Case {
        const char* name;
        Point finger;
        Point target;
    };
    // Counter 40 wide on a display 800 high.
    const Case cases[] = {
        {"upper left of the finger", {200, 300}, {160, 340}},
        {"near the left edge: upper right", {50, 300}, {90, 340}},
        {"near the top: lower left", {200, 760}, {160, 720}},
        {"top-left corner: the top wins", {50, 760}, {10, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point t = counter_target(c.finger, 40, 800);
        EXPECT_FLOAT_EQ(t.x, c.target.x);
        EXPECT_FLOAT_EQ(t.y, c.target.y);
    }
    // Each axis is limited by itself: 30 is cut to 12, while -5 is within the limit and is kept
    // whole.
    const Point step = counter_step({0, 0}, {30, -5}, 12);
    EXPECT_FLOAT_EQ(step.x, 12);
    EXPECT_FLOAT_EQ(step.y, -5);
}

TEST(HudRules, ToolGrid) {
    // The width left is 480 - 60 - 10 = 410 and tools stand 0.9 of their size apart, 54, which
    // gives 7.59, rounded down.
    EXPECT_EQ(tool_columns(480, 60, 10, 60), 7);  // 410 / 54
    EXPECT_EQ(tool_columns(100, 90, 10, 60), 1);  // no room still gives one column
    EXPECT_EQ(tool_columns(480, 60, 10, 0), 1);
    // Tool 9 in 7 columns is column 2, row 1. The point is the tool's centre: steps of 54 and 45
    // plus half of 60 and 50.
    const Point p = tool_position(9, 7, 60, 50);
    EXPECT_FLOAT_EQ(p.x, 2 * 54 + 30);
    EXPECT_FLOAT_EQ(p.y, 45 + 25);
}

TEST(HudRules, SwitcherDirection) {
    struct Case {
        const char* name;
        float dx, dy;
        int mode;
    };
    // On the right, 30 degrees up or down still counts as right and 60 no longer does. On the left
    // the sign of dy decides between 2 and 1.
    const Case cases[] = {
        {"right", 10, 0.5f, 3},
        {"right, level", 10, 0, 3},
        {"up right 30", 10, 5.77f, 3},
        {"up right 60", 10, 17.3f, 2},
        {"straight up", 0, 10, 2},
        {"upper left", -10, 10, 2},
        {"left, a little down", -10, -0.5f, 1},
        {"down right 30", 10, -5.77f, 3},
        {"down right 60", 10, -17.3f, 1},
        {"straight down", 0, -10, 1},
        {"lower left", -10, -10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(switcher_mode_by_direction(c.dx, c.dy), c.mode);
    }
    // Modes 0 to 3 map to mode - 3; an unknown mode such as 7 gives the same -3 as mode 0.
    const std::pair<int, int> modes[] = {{0, -3}, {1, -2}, {2, -1}, {3, 0}, {7, -3}};
    for (const auto& [mode, fill] : modes) EXPECT_EQ(fill_mode_of_switcher(mode), fill) << mode;
}

}  // namespace
