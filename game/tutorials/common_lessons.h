// The parts of the lesson scripts both apps share: the same steps on the same mini boards, painted
// in the colour given (game colour 0 in the black-and-white app, "sky" or "green" in the colour
// app). The cells and clues are those of the boards both apps draw for these lessons: the row of
// five and the two rows of five (6 x 2), the run of three and the marking lesson (6 x 1), the two
// runs of two (7 x 1). Each script ends its loop with a reset to its starting picture. Main thread
// only.
#pragma once

#include <cstdint>

#include "game/widgets/lesson.h"

namespace common_lessons {

using lesson_script::Changes;
using lesson_script::Lesson;

// The mini boards, untinted: the row of five with a clue over each of its cells (6 x 2), the two
// rows of five (6 x 2), the run of three and the marking lesson (6 x 1), the two runs of two
// (7 x 1), the zoom lesson (7 x 3).
lesson_script::Board row_board();
lesson_script::Board two_rows_board();
lesson_script::Board run_board();
lesson_script::Board two_runs_board();
lesson_script::Board zoom_board();

// The row of five: cell `cell` (1 to 5) filled, crossing out its column clue; the last also the
// row clue.
Changes fill_and_slash(int cell, int color);
// The rest of a run after its first cell: a fill every half second from `t`, the row clue `clue`
// crossed out with the last.
void run(Lesson& l, float t, int first, int last, int color, int clue);

// The starting pictures the loops return to.
Changes reset_row();       // the row of five
Changes reset_two_rows();  // the two rows of five
Changes reset_run();       // the run of three
Changes reset_two_runs();  // the two runs of two
Changes reset_marks();     // the marking lesson

// The classic scripts: the row of five tapped one cell every two seconds; a run along each row
// of five, tapped and dragged; the run of three, tapped and dragged. The loop lasts `loop`.
void classic_row(Lesson& l, int color, float loop);
void classic_two_rows(Lesson& l, int color, float loop);
void classic_run(Lesson& l, int color, float loop);

// The filler scripts: the two runs of two with the fill button; the two marks with the dot
// button.
void filler_two_runs(Lesson& l, int color);
void filler_marks(Lesson& l);

// The switch scripts: each run painted by one press-and-drag; the two marks after a tap on the
// marking tool `mode_button`.
void switch_two_rows(Lesson& l, int color);
void switch_run(Lesson& l, int color);
void switch_two_runs(Lesson& l, int color);
void switch_marks(Lesson& l, kelo::Image* mode_button);

// The marking tool beside the board, drawn as the heads-up display draws it: a dot in the muted
// game colour 0 when "Dots" is on, else a cross, muted game colour 0 too when `tint_cross`.
kelo::Image* mode_button(TutorialField* field, bool tint_cross);

}  // namespace common_lessons
