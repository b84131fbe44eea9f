// The heads-up display's rules that need no engine: the run counter's width and place, the tool
// grid, and the fill-mode switcher's choice by direction. Engine-free; points are plain pairs in
// the display's coordinates (y up).
#pragma once

namespace hud_rules {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Width of the counter's background in units of its height: 1 up to 9, 1.25 up to 19, else 1.5.
float counter_width_factor(int n);

// Where the counter goes for a finger at `p`: to its upper left; to its upper right near the left
// edge; to its lower left near the top edge (that test first). `w` is the counter's width.
Point counter_target(Point p, float w, float hud_height);
// One catch-up step from `current` towards `target`, at most `max_step` along each axis.
Point counter_step(Point current, Point target, float max_step);

// Number of columns of the tool grid; at least one.
int tool_columns(float hud_width, float undo_width, float border, float button_width);
// Centre of the k-th visible tool.
Point tool_position(int k, int columns, float button_width, float button_height);

// The switcher's mode for a release in direction (dx, dy) from its centre: 3 fill, 2 cross,
// 1 empty. Above the centre 0 to 45 degrees gives fill, else cross; below or level -45 to 0
// gives fill, else empty.
int switcher_mode_by_direction(float dx, float dy);
// The input mode's fill mode (fill_mode::...) for a switcher mode: 1 EMPTY, 2 CROSS, 3 COLOR,
// else AUTO.
int fill_mode_of_switcher(int mode);

}  // namespace hud_rules
