/*
 * Plays the colour lessons on mini boards whose clue areas are tinted with the colour that solves
 * them. scene() looks up the two colour indices once and passes them to the board and to the
 * chosen script, so tints and painted cells agree. The scripts queue timed taps, drags and changes
 * on a Lesson and end with a reset that must undo what they painted, since the scene loops.
 * Timings and cells shared with the black-and-white lessons come from common_lessons; the
 * second-colour lesson is written out here for all three scripts.
 */
#include "game/tutorials/color_lessons.h"

#include <map>
#include <utility>
#include <vector>

#include "game/board/logic/cell_state.h"
#include "game/data/textures.h"
#include "game/tutorials/common_lessons.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/resources.h"
#include "kelo/ui/image.h"

namespace color_lessons {

using namespace lesson_script;
using namespace common_lessons;

namespace {
constexpr int NONE = cell_state::EMPTY;  // an untinted area, drawn as empty cells
constexpr float SCALE = 0.75f;
constexpr float ZOOM_SCALE = 0.65f;
constexpr float FACTOR_ROWS = 1.15f;  // boards two cells high
constexpr float FACTOR_ROW = 1.3f;    // boards one cell high and the zoom board
constexpr float ZOOM_LOOP = 10.0f;

// A shared board with one game colour an area (NONE untinted) and its marked areas.
Board painted(Board board, std::vector<int> area_colors, std::map<int, bool> marks = {}) {
    board.colors = std::move(area_colors);
    board.marks = std::move(marks);
    return board;
}
}  // namespace

// The values must stay in the order in which Colors declares its fields, sky before green, because
// the braces fill them by position.
Colors colors() {
    const Resources* resources = t_singleton<Resources>::i();
    return {resources->get_game_color_index("sky"), resources->get_game_color_index("green")};
}

Board board(int n, const Colors& c) {
    switch (n) {
        case 1:
            // Tints go by area order. Area 0 holds the clue 5 and area 3 the five clues of 1, so
            // both are sky; area 1 is the row to fill and area 2 the blank corner.
            return painted(row_board(), {c.sky, NONE, NONE, c.sky});
        case 2:
            return painted(two_rows_board(), {c.sky, NONE});
        case 3:
            // Split into areas like row_board(), because the clue area of two_rows_board() spans
            // both rows and could take only one tint. Here clue 0 is green and clue 6 is sky, as
            // the scripts paint their rows.
            return {6,
                    2,
                    {{0, 0, 1, 1}, {1, 0, 5, 1}, {0, 1, 1, 1}, {1, 1, 5, 1}},
                    {{0, 5}, {6, 5}},
                    {c.green, NONE, c.sky, NONE},
                    {{0, true}}};
        case 4:
            return painted(run_board(), {c.sky, NONE});
        case 5:
            return painted(two_runs_board(), {c.green, NONE}, {{0, true}, {1, true}});
        case 6:
            return painted(run_board(), {c.green, NONE}, {{0, true}});
        case 7:
            // Stays unpainted: its colour and mark lists are empty.
            return zoom_board();
        default:
            return {0, 0, {}, {}, {}, {}};
    }
}

namespace {

// The colour button of lesson 3: the colour tool in the muted "green".
kelo::Image* color_button(TutorialField* field, const Colors& c) {
    const engine::Color3B tint = t_singleton<Resources>::i()->get_game_color(c.green).muted;
    return side_button(field, textures::ICON_HUD_COLOR, &tint);
}

void classic(Lesson& l, int n, const Colors& c) {
    switch (n) {
        case 1:
            classic_row(l, c.sky, 11);
            break;
        case 2:
            classic_two_rows(l, c.sky, 13);
            break;
        case 3: {
            kelo::Image* button = color_button(l.field(), c);
            l.tap(1, 7, {fill(7, c.sky)});
            // Sky fills the lower row first: cell 7 by the tap, then 8 to 11 between 3.5 and 5.
            // The button is tapped at 6.5, before the first green cell at 8, so the viewer sees
            // the colour chosen before it is used.
            l.drag(2.5f, 7, 11);
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.button_tap(6.5f, button);
            l.tap(8, 5, {fill(5, c.green)});
            l.drag(9.5f, 5, 1);
            run(l, 10.5f, 4, 1, c.green, 0);
            // The tapped button is reset together with the cells, so that the next loop can show
            // the tap again.
            l.reset(14, reset_two_rows(), Lesson::shrink(button));
            break;
        }
        case 4:
            classic_run(l, c.sky, 6);
            break;
        case 5:
            // Steps come every 1.5, and the second cell of each run strikes its clue: cell 3 for
            // clue 0, cell 6 for clue 1.
            l.tap(1, 2, {fill(2, c.green)});
            l.tap(2.5f, 3, {fill(3, c.green), slash(0)});
            l.tap(4, 5, {fill(5, c.green)});
            l.tap(5.5f, 6, {fill(6, c.green), slash(1)});
            l.reset(7.5f, reset_two_runs());
            break;
        case 6:
            l.tap(1, 1, {fill(1, c.green)});
            // The second tap on a cell replaces its fill with a dot.
            l.tap(2.5f, 1, {dot(1)});
            l.tap(4, 5, {fill(5, c.green)});
            l.tap(5.5f, 5, {dot(5)});
            l.reset(7.5f, reset_marks());
            break;
    }
}

void filler(Lesson& l, int n, const Colors& c) {
    switch (n) {
        case 1:
            l.tap(1, 1, {filler_show(1)});
            l.fill_button_tap(2.5f, {fill(1, c.sky), slash(7), filler_hide(1)});
            l.tap(4.5f, 2, {filler_show(2)});
            l.fill_button_drag(6, 2, 5, fill_and_slash(2, c.sky));
            // Cells 3, 4 and 5 appear at 7, 7.5 and 8 behind the drag that began at 6.
            // fill_and_slash() strikes the clue under each one, and with cell 5 the row's own clue
            // as well.
            for (int i = 3; i <= 5; ++i) l.at(7.0f + 0.5f * (i - 3), fill_and_slash(i, c.sky));
            l.reset(10, reset_row());
            break;
        case 2:
            l.tap(1, 7, {filler_show(7)});
            l.fill_button_drag(2.5f, 7, 11, {fill(7, c.sky)});
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.tap(6.5f, 5, {filler_show(5)});
            l.fill_button_drag(8, 5, 1, {fill(5, c.sky)});
            run(l, 9, 4, 1, c.sky, 0);
            l.reset(12.5f, reset_two_rows());
            break;
        case 3: {
            kelo::Image* button = color_button(l.field(), c);
            // The pen colour is set with each of the two taps. The loop ends in green, so without
            // pen_colour() here the second round would start with the wrong colour.
            l.tap(1, 7, {highlight(0), pen_colour(c.sky), filler_show(7)});
            l.fill_button_drag(2.5f, 7, 11, {fill(7, c.sky)});
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.button_tap(6.5f, button);
            l.tap(8, 5, {highlight(0), pen_colour(c.green), filler_show(5)});
            l.fill_button_drag(9.5f, 5, 1, {fill(5, c.green), highlight(-1)});
            run(l, 10.5f, 4, 1, c.green, 0);
            l.reset(14, reset_two_rows(), Lesson::shrink(button));
            break;
        }
        case 4:
            l.tap(1, 2, {filler_show(2)});
            l.fill_button_drag(2.5f, 2, 4, {fill(2, c.sky)});
            run(l, 3.5f, 3, 4, c.sky, 0);
            l.reset(6, reset_run());
            break;
        case 5:
            filler_two_runs(l, c.green);
            break;
        case 6:
            filler_marks(l);
            break;
    }
}

void switch_mode(Lesson& l, int n, const Colors& c) {
    switch (n) {
        case 1:
            // Tapping single cells needs no button, so this is the classic script unchanged: taps
            // at 1, 3, 5, 7 and 9, reset at 11.
            classic(l, 1, c);
            break;
        case 2:
            switch_two_rows(l, c.sky);
            break;
        case 3: {
            kelo::Image* button = color_button(l.field(), c);
            // One press both fills the start cell and begins the drag, so this version resets at
            // 11 where the other two scripts need 14.
            l.press_drag(1, 7, 11, {fill(7, c.sky)});
            run(l, 2, 8, 11, c.sky, 6);
            l.button_tap(5, button);
            l.press_drag(6.5f, 5, 1, {fill(5, c.green)});
            run(l, 7.5f, 4, 1, c.green, 0);
            l.reset(11, reset_two_rows(), Lesson::shrink(button));
            break;
        }
        case 4:
            switch_run(l, c.sky);
            break;
        case 5:
            switch_two_runs(l, c.green);
            break;
        case 6:
            // With false the cross icon is left without the tint; the dot icon gets it either way.
            switch_marks(l, mode_button(l.field(), false));
            break;
    }
}

}  // namespace

TutorialScene* scene(int n, Script script) {
    if (n < 1 || n > 7) return nullptr;
    const Colors c = colors();
    if (n == 7) return zoom_scene(board(7, c), ZOOM_SCALE, FACTOR_ROW, ZOOM_LOOP);
    // Boards 1 to 3 are two cells high and the others one, which decides the height factor. Only
    // the filler script asks for a filler, so filler() is tested for null below.
    Lesson l(board(n, c), SCALE, n <= 3 ? FACTOR_ROWS : FACTOR_ROW, script == Script::filler);
    if (!l.valid()) return nullptr;
    // Cells 2 to 4 are the solved run, and only 1 and 5 are left to mark. The reset of this lesson
    // clears just those two and leaves the run in place.
    if (n == 6) l.start({fill(2, c.green), fill(3, c.green), fill(4, c.green), slash(0)});
    if (TutorialFiller* f = l.filler()) {
        // Matches the colour each script paints with: sky up to lesson 4, green in 5 and 6. Lesson
        // 3 uses both and changes the pen during its script.
        f->set_color(n <= 4 ? c.sky : c.green);
        f->setDotVisible(n == 6);
    }
    switch (script) {
        case Script::classic:
            classic(l, n, c);
            break;
        case Script::filler:
            filler(l, n, c);
            break;
        case Script::switch_mode:
            switch_mode(l, n, c);
            break;
    }
    return l.scene();
}

}  // namespace color_lessons
