/*
 * Answers the lesson questions as plain functions of their arguments: which tutorial version fits
 * the settings, what number a puzzle has among the lessons, and whether a board shows the picture
 * a lesson asks for. Lesson numbers come from a puzzle's place in one of two fixed id lists, so
 * the order of those lists is the order of the lessons. The board checks pick a table of expected
 * cells by puzzle id and compare it with the states passed in. No state is kept between calls
 * apart from the lists, which are built on first use and then only read.
 */
#include "game/tutorials/logic/lessons.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "game/board/logic/cell_state.h"

namespace lesson_rules {

// The order of the tests sets the priority: app type 1 ignores both settings, and switch mode
// ignores the tutorial version. For example (0, 2, 1) gives image_filler, while (0, 0, 7) falls to
// the default and gives original.
Kind choose(int app_type, int controls_version, int tutorial_version) {
    if (app_type == 1) return Kind::color;
    if (controls_version == 1) return Kind::switch_mode;
    const bool filler = controls_version == 2;
    switch (tutorial_version) {
        case 1:
            return filler ? Kind::image_filler : Kind::image_original;
        case 2:
            return filler ? Kind::text_animation_filler : Kind::text_animation;
        default:
            return filler ? Kind::text_filler : Kind::original;
    }
}

const std::vector<int>& black_white_puzzles() {
    static const std::vector<int> ids{450, 451, 452, 453, 454, 1879};
    return ids;
}

const std::vector<int>& color_puzzles() {
    static const std::vector<int> ids{258, 259, 260, 261, 262, 263, 2};
    return ids;
}

namespace {
// Numbers from 1 so that 0 can mean "not in the list": 452 is at offset 2 of the black-and-white
// ids and gives 3.
int position(const std::vector<int>& ids, int id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? 0 : static_cast<int>(it - ids.begin()) + 1;
}
}  // namespace

bool is_black_white_lesson(int puzzle_id) {
    return position(black_white_puzzles(), puzzle_id) > 0;
}
bool is_color_lesson(int puzzle_id) {
    return position(color_puzzles(), puzzle_id) > 0;
}

bool is_lesson(int app_type, int puzzle_id) {
    return lesson_number(app_type, puzzle_id) > 0;
}

int lesson_number(int app_type, int puzzle_id) {
    return position(app_type == 1 ? color_puzzles() : black_white_puzzles(), puzzle_id);
}

int next_puzzle(int app_type, int puzzle_id, const std::function<int(int)>& next_id) {
    const std::vector<int>& ids = app_type == 1 ? color_puzzles() : black_white_puzzles();
    const int n = position(ids, puzzle_id);
    // The last lesson has the number ids.size(), 6 or 7 by app type. An empty next_id is caught
    // here because calling an empty std::function throws.
    if (n == 0 || n == static_cast<int>(ids.size()) || !next_id) return -1;
    return next_id(puzzle_id);
}

namespace {
// Done when every listed cell has its state; a cell past the board is a mismatch.
Check pattern(const std::vector<int>& states, std::initializer_list<std::pair<int, int>> cells) {
    // Cells that are not listed are not looked at, so extra fills elsewhere don't spoil a lesson.
    // The range test must stay ahead of the read, and an empty state list gives not_done.
    for (const auto& [index, state] : cells)
        if (index < 0 || static_cast<std::size_t>(index) >= states.size() ||
            states[static_cast<std::size_t>(index)] != state)
            return Check::not_done;
    return Check::done;
}
}  // namespace

Check switch_check(int puzzle_id, const std::vector<int>& states) {
    switch (puzzle_id) {
        case 452:
            return pattern(states, {{1, 0}, {2, 0}, {3, 0}});
        case 453:
            // Cell 17, the gap between the two runs, is left out, so it may be empty, crossed or
            // filled.
            return pattern(states, {{15, 0}, {16, 0}, {18, 0}, {19, 0}});
        case 454:
            return pattern(
                states,
                {{0, cell_state::CROSSED}, {1, 0}, {2, 0}, {3, 0}, {4, cell_state::CROSSED}});
        default:
            return Check::unchecked;
    }
}

// Colours are compared by exact index: with sky = 3, cells 1 to 3 holding 3, 3, 2 are not done,
// although all three are filled.
Check color_check(int puzzle_id, const std::vector<int>& states, int sky, int green) {
    switch (puzzle_id) {
        case 261:
            return pattern(states, {{1, sky}, {2, sky}, {3, sky}});
        case 262:
            return pattern(states, {{15, green}, {16, green}, {18, green}, {19, green}});
        case 263:
            return pattern(states, {{0, cell_state::CROSSED},
                                    {1, green},
                                    {2, green},
                                    {3, green},
                                    {4, cell_state::CROSSED}});
        default:
            return Check::unchecked;
    }
}

// A crossed cell counts as unfilled, since -1 is below 0: the states 0, -1, 0, 0, 0 give 1.
int first_unfilled_of_row(const std::vector<int>& states) {
    for (int i = 0; i < 5 && static_cast<std::size_t>(i) < states.size(); ++i)
        if (states[static_cast<std::size_t>(i)] < 0) return i;
    return -1;
}

}  // namespace lesson_rules
