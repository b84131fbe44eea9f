/*
 * Runs the colour app's animated lessons for the three input modes. Each prepare first calls
 * put_lesson, which builds the scene for the open puzzle and hands it to the banner, and then
 * adapts the board by lesson number. From then on each cell change compares the board with the
 * lesson's pattern and tells the scene whether to hold.
 */
#include "game/tutorials/tutorial_color.h"

#include <vector>

#include "game/board/cell.h"
#include "game/board/controls.h"
#include "game/board/hud.h"
#include "game/data/preferences.h"
#include "game/tutorials/logic/lessons.h"
#include "game/widgets/tutorial_scene.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/toast.h"

namespace {
// The lesson check reads no cell past these.
constexpr int CHECKED_CELLS = 20;
}  // namespace

// Any value but 0 and 1 gives the filler version here, whereas the black-and-white choice takes 2
// alone as filler and other values as classic.
Tutorial_color* Tutorial_color::create(GameLayout* layout) {
    switch (t_singleton<Preferences>::i()->get_controls_version()) {
        case 0:
            return Tutorial_color_classic::create(layout);
        case 1:
            return Tutorial_color_switch::create(layout);
        default:
            return Tutorial_color_filler::create(layout);
    }
}

bool Tutorial_color::isTutorialPuzzle(int puzzle_id) {
    return lesson_rules::is_color_lesson(puzzle_id);
}

void Tutorial_color::set_paused(bool paused) {
    // Both flags are sent together, so this also replaces a hold set by the lesson check until a
    // cell change sets it again.
    if (_current_scene != nullptr) _current_scene->set_paused(paused, false);
}

void Tutorial_color::onCellStateChanged(int index, int state) {
    (void)index;
    (void)state;
    // The arguments are not used: the pattern is judged from the first cells of the board, read
    // afresh. Without a scene there is nothing to hold.
    if (_current_scene == nullptr) return;
    const color_lessons::Colors c = color_lessons::colors();
    const lesson_rules::Check check = lesson_rules::color_check(
        get_puzzle_id(), first_cell_states(CHECKED_CELLS), c.sky, c.green);
    // Leaves the scene's pause and hold as they are in lessons without a pattern.
    if (check == lesson_rules::Check::unchecked) return;
    _current_scene->set_paused(false, check == lesson_rules::Check::done);
}

TutorialScene* Tutorial_color::get_scene(int lesson) {
    // The pointers name virtual methods, so the call reaches the builder of the actual version.
    // Lesson 1 is entry 0, and the range test keeps 0 and 8 from reading outside the table.
    TutorialScene* (Tutorial_color::*const builders[])() = {
        &Tutorial_color::get_scene_1, &Tutorial_color::get_scene_2, &Tutorial_color::get_scene_3,
        &Tutorial_color::get_scene_4, &Tutorial_color::get_scene_5, &Tutorial_color::get_scene_6,
        &Tutorial_color::get_scene_7};
    return lesson >= 1 && lesson <= 7 ? (this->*builders[lesson - 1])() : nullptr;
}

int Tutorial_color::put_lesson() {
    const int n = lesson_rules::lesson_number(1, get_puzzle_id());
    if (n == 0) return 0;
    // Kept for set_paused and the lesson check, which act on this scene while the banner shows it.
    _current_scene = get_scene(n);
    if (_current_scene != nullptr)
        t_singleton<kelo::Notification>::i()->set_node(_current_scene,
                                                       kelo::Notification::SIZE_DEFAULT);
    return n;
}

Tutorial_color_classic* Tutorial_color_classic::create(GameLayout* layout) {
    return make<Tutorial_color_classic>(layout);
}

void Tutorial_color_classic::prepare() {
    const int n = put_lesson();
    if (n == 0) return;
    // The flag is static, shared by all cells, so it outlasts this tutorial unless unprepare
    // clears it. Lessons 6 and 7 leave it alone.
    if (n <= 5) Cell::skipCrosses = true;
    if (controls != nullptr) controls->setAutoCompleteEnabled(false);
}

void Tutorial_color_classic::unprepare() {
    Cell::skipCrosses = false;
}

Tutorial_color_filler* Tutorial_color_filler::create(GameLayout* layout) {
    return make<Tutorial_color_filler>(layout);
}

void Tutorial_color_filler::prepare() {
    const int n = put_lesson();
    // The lesson is already in the banner here; without controls just the board changes are
    // skipped.
    if (n == 0 || controls == nullptr) return;
    if (n <= 5) controls->setDotsEnabled(false);
    controls->setAutoCompleteEnabled(false);
}

Tutorial_color_switch* Tutorial_color_switch::create(GameLayout* layout) {
    return make<Tutorial_color_switch>(layout);
}

void Tutorial_color_switch::prepare() {
    const int n = put_lesson();
    if (n == 0) return;
    if (hud != nullptr && n <= 5) {
        hud->set_dot_visible(false);
        // The tools appear in stages: lessons 1 to 3 hide both, 4 and 5 hide the dot alone, and 6
        // and 7 hide neither.
        if (n <= 3) hud->set_empty_visible(false);
    }
    if (controls != nullptr) controls->setAutoCompleteEnabled(false);
}
