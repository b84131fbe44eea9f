/*
 * Holds the mini boards and the timed steps that the black-and-white and the colour lessons share.
 * Cells are numbered row by row from 0 at the top left, and a clue is struck by the number of the
 * cell it stands in. The scripts, the resets and the boards therefore depend on each other's cell
 * numbers: a board that changes its width or clue cells needs its scripts and its reset changed
 * too. Callers choose the colour, and for some scripts the loop time, which must lie after the
 * last step.
 */
#include "game/tutorials/common_lessons.h"

#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/resources.h"
#include "kelo/ui/image.h"

namespace common_lessons {

using namespace lesson_script;

namespace {
// The marking tool's button and icon, as opaque as the heads-up display's tools.
constexpr uint8_t MODE_BUTTON_OPACITY = 225;
constexpr uint8_t MODE_ICON_OPACITY = 200;
}  // namespace

// Six cells wide, so the upper row is 0 to 5 and the lower 6 to 11. Cell 0 holds the clue 5, cells
// 1 to 5 are to be filled, and cells 7 to 11 hold a clue 1 for the cell above each.
Board row_board() {
    return {6,
            2,
            {{0, 0, 1, 1}, {1, 0, 5, 1}, {0, 1, 1, 1}, {1, 1, 5, 1}},
            {{0, 5}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}},
            {},
            {}};
}

Board two_rows_board() {
    return {6, 2, {{0, 0, 1, 2}, {1, 0, 5, 2}}, {{0, 5}, {6, 5}}, {}, {}};
}

Board run_board() {
    return {6, 1, {{0, 0, 1, 1}, {1, 0, 5, 1}}, {{0, 3}}, {}, {}};
}

// Cells 0 and 1 hold the clues and 2 to 6 are the field. Two runs of two and one gap take up
// exactly these five cells.
Board two_runs_board() {
    return {7, 1, {{0, 0, 2, 1}, {2, 0, 5, 1}}, {{0, 2}, {1, 2}}, {}, {}};
}

Board zoom_board() {
    return {7, 3, {{0, 0, 2, 3}, {2, 0, 5, 3}}, {{0, 2}, {1, 2}, {8, 5}, {15, 3}}, {}, {}};
}

// Cell 2 strikes the clue in cell 8. Cell 5 also strikes clue 0, so it has to be the last one
// filled.
Changes fill_and_slash(int cell, int color) {
    if (cell == 5) return {fill(5, color), slash(0), slash(11)};
    return {fill(cell, color), slash(6 + cell)};
}

// Fills from first to last in either direction, 0.5 apart, and strikes the clue with the last
// cell. From 8 to 11 at 3.5, the fills come at 3.5, 4, 4.5 and 5. Equal ends give a single fill
// with the strike.
void run(Lesson& l, float t, int first, int last, int color, int clue) {
    const int step = last > first ? 1 : -1;
    for (int cell = first; cell != last; cell += step, t += 0.5f) l.at(t, {fill(cell, color)});
    l.at(t, {fill(last, color), slash(clue)});
}

Changes reset_row() {
    return {empty(1, 5), unslash(0), unslash(7, 11)};
}

Changes reset_two_rows() {
    return {empty(1, 5), empty(7, 11), unslash(0), unslash(6)};
}

Changes reset_run() {
    return {empty(2, 4), unslash(0)};
}

Changes reset_two_runs() {
    return {empty(2, 3), empty(5, 6), unslash(0), unslash(1)};
}

// Clears the two marks and nothing else, so the run between them and its struck clue stay.
Changes reset_marks() {
    return {empty(1), empty(5)};
}

void classic_row(Lesson& l, int color, float loop) {
    for (int i = 1; i <= 5; ++i) l.tap(2.0f * i - 1.0f, i, fill_and_slash(i, color));
    l.reset(loop, reset_row());
}

// The lower row runs left to right and ends at 5, the upper one right to left and ends at 11, so
// loop must be later than 11.
void classic_two_rows(Lesson& l, int color, float loop) {
    l.tap(1, 7, {fill(7, color)});
    l.drag(2.5f, 7, 11);
    run(l, 3.5f, 8, 11, color, 6);
    l.tap(7, 5, {fill(5, color)});
    l.drag(8.5f, 5, 1);
    run(l, 9.5f, 4, 1, color, 0);
    l.reset(loop, reset_two_rows());
}

void classic_run(Lesson& l, int color, float loop) {
    l.tap(1, 2, {fill(2, color)});
    l.drag(2.5f, 2, 4);
    run(l, 3.5f, 3, 4, color, 0);
    l.reset(loop, reset_run());
}

void filler_two_runs(Lesson& l, int color) {
    l.tap(1, 2, {highlight(0), filler_show(2)});
    // The tap only opens the filler; the cell is painted when the drag on the fill button starts.
    l.fill_button_drag(2.5f, 2, 3, {fill(2, color), highlight(-1)});
    l.at(3.5f, {fill(3, color), slash(0)});
    l.tap(5, 5, {highlight(0), filler_show(5)});
    l.fill_button_drag(6.5f, 5, 6, {fill(5, color), highlight(-1)});
    l.at(7.5f, {fill(6, color), slash(1)});
    l.reset(9.5f, reset_two_runs());
}

void filler_marks(Lesson& l) {
    l.tap(1, 1, {filler_show(1)});
    l.dot_button_tap(2.5f, {dot(1), filler_hide(1)});
    l.tap(4, 5, {filler_show(5)});
    l.dot_button_tap(5.5f, {dot(5), filler_hide(5)});
    l.reset(7.5f, reset_marks());
}

void switch_two_rows(Lesson& l, int color) {
    l.press_drag(1, 7, 11, {fill(7, color)});
    run(l, 2, 8, 11, color, 6);
    l.press_drag(5, 5, 1, {fill(5, color)});
    run(l, 6, 4, 1, color, 0);
    l.reset(9.5f, reset_two_rows());
}

void switch_run(Lesson& l, int color) {
    l.press_drag(1, 2, 4, {fill(2, color)});
    run(l, 2, 3, 4, color, 0);
    l.reset(4.5f, reset_run());
}

void switch_two_runs(Lesson& l, int color) {
    l.press_drag(1, 2, 3, {fill(2, color)});
    l.at(2, {fill(3, color), slash(0)});
    l.press_drag(3.5f, 5, 6, {fill(5, color)});
    l.at(4.5f, {fill(6, color), slash(1)});
    l.reset(6.5f, reset_two_runs());
}

// The mode is switched once, so a single tap then marks each cell. The button is shrunk again at
// the reset, ready for the next loop.
void switch_marks(Lesson& l, kelo::Image* mode_button) {
    l.button_tap(1, mode_button);
    l.tap(2.5f, 1, {dot(1)});
    l.tap(4, 5, {dot(5)});
    l.reset(6, reset_marks(), Lesson::shrink(mode_button));
}

kelo::Image* mode_button(TutorialField* field, bool tint_cross) {
    const bool dots = t_singleton<Preferences>::i()->isDotsEnabled();
    const engine::Color3B tint = t_singleton<Resources>::i()->get_game_color(0).muted;
    // The dot icon is always tinted, the cross only when tint_cross is set; otherwise null is
    // passed for the tint.
    return side_button(field, dots ? textures::ICON_HUD_DOT : textures::ICON_HUD_CROSS,
                       dots || tint_cross ? &tint : nullptr, MODE_BUTTON_OPACITY,
                       MODE_ICON_OPACITY);
}

}  // namespace common_lessons
