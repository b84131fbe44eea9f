// Which puzzles are lessons, which tutorial teaches them and when a lesson is done. Engine-free:
// the tutorials and the puzzle screen ask these rules, the tests check them as tables.
#pragma once

#include <functional>
#include <vector>

namespace lesson_rules {

// The tutorial versions.
enum class Kind {
    color,                  // the colour app's, chosen by its own factory
    switch_mode,            // paint with a tool of the heads-up display
    original,               // classic, text
    image_original,         // classic, pictures
    text_animation,         // classic, captioned animation
    text_filler,            // filler, text
    image_filler,           // filler, pictures
    text_animation_filler,  // filler, captioned animation
};

// App type 1 is the colour app. In the black-and-white app "controls_version" 1 is the switch
// mode, 2 the filler mode, every other value the classic mode; "TutorialVersion" 1 gives the
// pictures, 2 the captioned animation, any other value the text.
Kind choose(int app_type, int controls_version, int tutorial_version);

// The lesson puzzles in lesson order.
const std::vector<int>& black_white_puzzles();  // 450, 451, 452, 453, 454, 1879
const std::vector<int>& color_puzzles();        // 258, 259, 260, 261, 262, 263, 2

bool is_black_white_lesson(int puzzle_id);
bool is_color_lesson(int puzzle_id);
bool is_lesson(int app_type, int puzzle_id);
// 1 for the first lesson, 0 for a puzzle that is none of the app type's lessons.
int lesson_number(int app_type, int puzzle_id);

// The puzzle after a lesson: the catalogue's next unsolved puzzle (next_id) for every lesson but
// the last, -1 after the last lesson and for any other puzzle.
int next_puzzle(int app_type, int puzzle_id, const std::function<int(int)>& next_id);

// The switch tutorial's lesson check over the real board's states (row order, -2 empty,
// -1 crossed, 0 filled). Unchecked lessons leave the demonstration alone; a cell index past the
// board counts as a mismatch.
enum class Check { unchecked, done, not_done };
Check switch_check(int puzzle_id, const std::vector<int>& states);

// The colour tutorials' lesson check: 261 a run of three "sky", 262 two runs of two "green", 263
// a run of three "green" between two crosses (dots count as crosses). `sky` and `green` are the
// game colour indices of those names.
Check color_check(int puzzle_id, const std::vector<int>& states, int sky, int green);

// The first of cells 0 to 4 that is not filled (state below 0), or -1 when all are filled or the
// board is narrower. The text tutorial of the first lesson points the board's hand at it.
int first_unfilled_of_row(const std::vector<int>& states);

}  // namespace lesson_rules
