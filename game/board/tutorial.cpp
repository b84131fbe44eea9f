/*
 * Holds what the lesson versions share: creation through an installed maker, the banner's
 * visibility, and lookups on the open puzzle. Which puzzles are lessons, and which follows, is
 * left to lesson_rules, asked with the app type.
 */
#include "game/board/tutorial.h"

#include <utility>

#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/puzzles.h"
#include "game/tutorials/logic/lessons.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/toast.h"

namespace {
int app_type() {
    return static_cast<int>(distribution::get_app_type());
}

Tutorial::Factory& factory() {
    static Tutorial::Factory maker;
    return maker;
}

}  // namespace

void Tutorial::set_factory(Factory maker) {
    factory() = std::move(maker);
}

Tutorial* Tutorial::create(GameLayout* layout) {
    // An empty maker gives null, so callers must test the result.
    return factory() ? factory()(layout) : nullptr;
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

bool Tutorial::is_next_tutorial_puzzle() {
    return isTutorialPuzzle(getNextPuzzleId());
}

int Tutorial::get_puzzle_id() const {
    return puzzle ? puzzle->puzzle_id : -1;
}

int Tutorial::next_lesson_puzzle_id(int app_type) const {
    // The lambda holds its own shared pointer, which keeps the puzzle alive during the lookup. It
    // ignores the id passed in and searches from this puzzle.
    const std::shared_ptr<Puzzle> open = puzzle;
    return lesson_rules::next_puzzle(app_type, get_puzzle_id(), [open](int) {
        return t_singleton<Puzzles>::i()->get_next_id(open);
    });
}

std::vector<int> Tutorial::first_cell_states(int count) const {
    std::vector<int> states;
    if (field == nullptr || puzzle == nullptr) return states;
    const int cells = puzzle->width * puzzle->height;
    // Stops at the board's end: a count of 30 on a 5 by 5 board gives 25 states.
    for (int i = 0; i < count && i < cells; ++i) states.push_back(field->getCellState(i));
    return states;
}
