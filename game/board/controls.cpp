/*
 * Chooses the input mode by the saved controls version and holds the cell edits and the edge
 * scroll that the modes share. An edit made through changeCell writes the old state into the open
 * history step before the cell changes, so unTouch can take back a single cell and restoreStep a
 * whole step. Both go through restoreCell, which leaves the history as it is.
 */
#include "game/board/controls.h"

#include "game/board/cell.h"

#include "game/board/controls_filler.h"
#include "game/board/controls_original.h"
#include "game/board/field.h"
#include "game/board/logic/controls_rules.h"
#include "game/data/preferences.h"
#include "kelo/core/base/singleton.h"

Controls* Controls::create(GameLayout* owner) {
    // Each version other than 2 ends up with ControlsOriginal.
    if (t_singleton<Preferences>::i()->get_controls_version() == 2) {
        return ControlsFiller::create(owner);
    }
    return ControlsOriginal::create(owner);
}

Controls::Controls(const Game_entity* master)
    : Game_entity(master),
      _controls_version(t_singleton<Preferences>::i()->get_controls_version()) {}

Controls::~Controls() = default;

void Controls::changeCell(History& history, Cell* cell, int index, int state, bool autocomplete,
                          bool bubble) {
    const int previous = cell->getState();
    if (previous == state) return;
    history.add(index, previous);
    cell->setBubble(bubble);
    cell->setState(state, true);
    field->checkCell(index, autocomplete);
}

void Controls::unTouch(History& history, int index) {
    const int previous = history.remove(index);
    // NO_CHANGE means there is no recorded state to go back to, so the cell stays as it is.
    if (previous != History::NO_CHANGE) restoreCell(index, previous);
}

bool Controls::restoreCell(int index, int previous) {
    if (field == nullptr || index < 0 || index >= field->get_sizes().cells) return false;
    if (field->getCellState(index) == previous) return false;
    Cell* cell = field->getCell(index);
    if (cell == nullptr) return false;
    cell->setState(previous, true);
    field->checkCell(index, false);
    return true;
}

bool Controls::restoreStep(const History_step& step) {
    bool changed = false;
    // restoreCell stands left of the || so that it runs for each change; with the operands
    // swapped, the first success would skip the rest of the step.
    for (const auto& change : step) changed = restoreCell(change.index, change.previous) || changed;
    return changed;
}

void Controls::scrollToEdge(const FieldSizes& sizes, int side, float bottom_extra,
                            float time_factor) {
    if (field == nullptr) return;
    if (side == 0) {
        field->stop_moving();
        return;
    }
    engine::Node* container = field->get_container();
    controls_rules::Viewport v;
    v.scale = container->getScale();
    v.position = {container->getPosition().x, container->getPosition().y};
    v.content_width = container->getContentSize().width;
    v.content_height = container->getContentSize().height;
    v.anchor = {container->getAnchorPoint().x, container->getAnchorPoint().y};
    v.screen_width = field->getContentSize().width;
    v.screen_height = field->getContentSize().height;
    controls_rules::Point offset;
    if (!controls_rules::edge_offset(sizes, v, side, offset, bottom_extra)) return;
    // A time_factor of 1.5 makes the same distance take half as long again.
    field->move_by(engine::Vec2(offset.x, offset.y),
                   time_factor * controls_rules::edge_duration(sizes.cell, offset), nullptr);
}
