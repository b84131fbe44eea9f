/*
 * Turns the app type and the player's settings into one concrete tutorial, and holds what the
 * versions have in common. Showing and hiding act on the shared banner, while the protected
 * helpers read the open puzzle and the board for the subclasses. A missing puzzle becomes id -1,
 * which is in neither lesson list, so the rules treat it as no lesson.
 */
#include "game/tutorials/tutorial.h"

#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/tutorials/logic/lessons.h"
#include "game/tutorials/tutorial_color.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_switch.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/toast.h"

namespace {
int app_type() {
    return static_cast<int>(distribution::get_app_type());
}
}  // namespace

Tutorial* Tutorial::create(GameLayout* layout) {
    Preferences* prefs = t_singleton<Preferences>::i();
    const int controls = app_type() == 1 ? 0 : prefs->get_controls_version();
    // The tutorial version matters only outside the colour app and switch mode, so in those two
    // cases 0 is passed and choose ignores it.
    const bool reads_version = app_type() != 1 && controls != 1;
    const int version = reads_version ? prefs->getTutorialVersion() : 0;
    switch (lesson_rules::choose(app_type(), controls, version)) {
        case lesson_rules::Kind::color:
            return Tutorial_color::create(layout);
        case lesson_rules::Kind::switch_mode:
            return Tutorial_switch::create(layout);
        case lesson_rules::Kind::image_original:
            return TutorialImageOriginal::create(layout);
        case lesson_rules::Kind::text_animation:
            return TutorialTextAnimation::create(layout);
        case lesson_rules::Kind::text_filler:
            return TutorialTextFiller::create(layout);
        case lesson_rules::Kind::image_filler:
            return TutorialImageFiller::create(layout);
        case lesson_rules::Kind::text_animation_filler:
            return TutorialTextAnimationFiller::create(layout);
        // Leaves the switch for the return below it, which also gives the function a result for a
        // value outside the enum.
        case lesson_rules::Kind::original:
            break;
    }
    return TutorialOriginal::create(layout);
}

bool Tutorial::isTutorialPuzzle(int puzzle_id) {
    return lesson_rules::is_lesson(app_type(), puzzle_id);
}

Tutorial::Tutorial(GameLayout* layout) : Game_entity(layout) {}

Tutorial::~Tutorial() = default;

void Tutorial::show() {
    t_singleton<kelo::Notification>::i()->show();
}

void Tutorial::hide() {
    t_singleton<kelo::Notification>::i()->hide();
}

// After the last lesson the next id is -1, which no list holds, so the answer is false.
bool Tutorial::is_next_tutorial_puzzle() {
    return isTutorialPuzzle(getNextPuzzleId());
}

int Tutorial::get_puzzle_id() const {
    return puzzle ? puzzle->puzzle_id : -1;
}

int Tutorial::next_lesson_puzzle_id(int app_type) const {
    // The callback holds its own shared pointer, which keeps the puzzle alive during the call. It
    // ignores the id it is given because the catalogue is asked with the puzzle itself. Without an
    // open puzzle the id is -1 and the callback is not run.
    const std::shared_ptr<Puzzle> open = puzzle;
    return lesson_rules::next_puzzle(app_type, get_puzzle_id(), [open](int) {
        return t_singleton<Puzzles>::i()->get_next_id(open);
    });
}

std::vector<int> Tutorial::first_cell_states(int count) const {
    std::vector<int> states;
    if (field == nullptr || puzzle == nullptr) return states;
    // Caps the count at the board's size: 20 cells asked of a 5 x 1 board give 5 states.
    const int cells = puzzle->width * puzzle->height;
    for (int i = 0; i < count && i < cells; ++i) states.push_back(field->getCellState(i));
    return states;
}
