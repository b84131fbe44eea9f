/*
 * Each result is computed from the arguments alone, without shared state. Results can feed one
 * another: a target into a step, a column count into a tool position, a direction's mode into a
 * fill mode.
 */
#include "game/board/logic/hud_rules.h"

#include <algorithm>
#include <cmath>

#include "game/board/logic/cell_state.h"

namespace hud_rules {

float counter_width_factor(int n) {
    if (n <= 9) return 1.0f;
    if (n <= 19) return 1.25f;
    return 1.5f;
}

Point counter_target(Point p, float w, float hud_height) {
    if (p.y + 1.5f * w > hud_height) return {p.x - w, p.y - w};
    if (p.x - 1.5f * w < 0) return {p.x + w, p.y + w};
    return {p.x - w, p.y + w};
}

Point counter_step(Point current, Point target, float max_step) {
    auto towards = [max_step](float from, float to) {
        const float d = to - from;
        // Landing exactly on a target within reach keeps the step from swinging around it.
        if (std::fabs(d) <= max_step) return to;
        return from + (d > 0 ? max_step : -max_step);
    };
    return {towards(current.x, target.x), towards(current.y, target.y)};
}

int tool_columns(float hud_width, float undo_width, float border, float button_width) {
    if (!(button_width > 0)) return 1;
    const float n = std::floor((hud_width - (undo_width + border)) / (0.9f * button_width));
    // The cast of an infinite or NaN quotient to int would be undefined, hence the check before
    // it.
    return std::max(1, static_cast<int>(std::isfinite(n) ? n : 1));
}

Point tool_position(int k, int columns, float button_width, float button_height) {
    columns = std::max(1, columns);
    const int column = k % columns;
    const int row = k / columns;
    // Tool 5 in 3 columns of width 100 is in column 2, row 1, so x = 180 + 50 = 230.
    return {column * 0.9f * button_width + button_width / 2,
            row * 0.9f * button_height + button_height / 2};
}

int switcher_mode_by_direction(float dx, float dy) {
    float a;
    if (dx == 0) {
        a = dy > 0 ? 90.0f : -90.0f;
    } else {
        a = std::atan(dy / dx) * 180.0f / 3.14159265f;
    }
    // atan gives opposite directions one angle, so the sign of dy separates them: (2, 1) and (-2,
    // -1) both give about 27 degrees, but modes 3 and 1.
    if (dy > 0) return a >= 0 && a <= 45 ? 3 : 2;
    return a >= -45 && a <= 0 ? 3 : 1;
}

int fill_mode_of_switcher(int mode) {
    switch (mode) {
        case 1:
            return fill_mode::EMPTY;
        case 2:
            return fill_mode::CROSS;
        case 3:
            return fill_mode::COLOR;
        default:
            return fill_mode::AUTO;
    }
}

}  // namespace hud_rules
