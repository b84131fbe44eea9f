// The seven lessons of the colour app (tapping a row, a drag, choosing a second colour, a run of
// three, two runs of two, marking empty cells, zooming) as lesson scenes: the classic, filler and
// switch scripts on the same mini boards, painted with the game colours "sky" and "green".
#pragma once

#include "game/widgets/lesson.h"

namespace color_lessons {

enum class Script { classic, filler, switch_mode };

// The game colour indices the lessons paint with (0 for a name the colour table lacks).
struct Colors {
    int sky;
    int green;
};
Colors colors();

// The mini board of a lesson (1 to 7).
lesson_script::Board board(int lesson, const Colors& colors);
// The looping scene of a lesson; null for another number or when a picture is missing.
TutorialScene* scene(int lesson, Script script);

}  // namespace color_lessons
