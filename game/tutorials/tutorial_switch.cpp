/*
 * Shows the animated demonstration of a lesson puzzle in the toast and follows the player's cells
 * against the lesson's pattern. prepare has to come first: it finds the lesson number and stores
 * the scene that onCellStateChanged works on. After that, a reported cell change re-reads the
 * first cells of the board and may change how the stored scene is paused. The numbered scene
 * getters ask for a scene in the same style and leave the stored one alone.
 */
#include "game/tutorials/tutorial_switch.h"

#include <new>
#include <vector>

#include "game/board/controls.h"
#include "game/board/field.h"
#include "game/board/hud.h"
#include "game/data/logic/puzzle.h"
#include "game/tutorials/black_white_lessons.h"
#include "game/tutorials/logic/lessons.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/toast.h"

namespace {
const black_white::Style STYLE{black_white::Script::switch_mode, 0.75f, 1.15f, 1.3f, 0.65f, 1.3f};
}  // namespace

Tutorial_switch* Tutorial_switch::create(GameLayout* layout) {
    return make<Tutorial_switch>(layout);
}

bool Tutorial_switch::isTutorialPuzzle(int puzzle_id) {
    return lesson_rules::is_black_white_lesson(puzzle_id);
}

void Tutorial_switch::prepare() {
    const int n = lesson_rules::lesson_number(0, get_puzzle_id());
    if (n == 0) return;
    _current_scene = black_white::scene(n, STYLE);
    if (_current_scene != nullptr)
        t_singleton<kelo::Notification>::i()->set_node(_current_scene,
                                                       kelo::Notification::SIZE_DEFAULT);
    // Lessons 1 and 2 lose both the dot and the empty tool, lessons 3 and 4 the dot tool alone,
    // later ones neither.
    if (hud != nullptr && n <= 4) {
        hud->set_dot_visible(false);
        if (n <= 2) hud->set_empty_visible(false);
    }
    if (controls != nullptr) controls->setAutoCompleteEnabled(false);
}

void Tutorial_switch::onCellStateChanged(int index, int state) {
    (void)index;
    (void)state;
    // Without a stored scene there is nothing to hold or resume.
    if (_current_scene == nullptr) return;
    const std::vector<int> states = first_cell_states(20);
    const lesson_rules::Check check = lesson_rules::switch_check(get_puzzle_id(), states);
    // An unchecked result leaves the scene as it is; other results go on to set_paused.
    if (check == lesson_rules::Check::unchecked) return;
    _current_scene->set_paused(false, check == lesson_rules::Check::done);
}

TutorialScene* Tutorial_switch::get_scene_1() {
    return black_white::scene(1, STYLE);
}
TutorialScene* Tutorial_switch::get_scene_2() {
    return black_white::scene(2, STYLE);
}
TutorialScene* Tutorial_switch::get_scene_3() {
    return black_white::scene(3, STYLE);
}
TutorialScene* Tutorial_switch::getScene4() {
    return black_white::scene(4, STYLE);
}
TutorialScene* Tutorial_switch::getScene5() {
    return black_white::scene(5, STYLE);
}
TutorialScene* Tutorial_switch::getScene6() {
    return black_white::scene(6, STYLE);
}
