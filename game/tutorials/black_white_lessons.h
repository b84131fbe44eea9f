// The six lessons of the black-and-white app (a row of five, a drag, a run of three, two runs of
// two, marking empty cells, zooming) as lesson scenes: the classic, filler and switch scripts on
// the same mini boards.
#pragma once

#include <string>

#include "game/widgets/lesson.h"

namespace kelo {
class Node;
}

namespace black_white {

enum class Script { classic, filler, image_filler, switch_mode };

struct Style {
    Script script;
    float scale;        // lessons 1 to 5
    float factor_rows;  // scene height factor of lessons 1 and 2
    float factor_row;   // lessons 3 to 5
    float zoom_scale;   // lesson 6
    float zoom_factor;
};

// The mini board of a lesson (1 to 6).
lesson_script::Board board(int lesson);
// The looping scene of a lesson; null for another number or when a picture is missing.
TutorialScene* scene(int lesson, const Style& style);
// The scene under a one-line caption of the key (as wide as the banner).
kelo::Node* captioned(const std::string& caption_key, TutorialScene* scene);

}  // namespace black_white
