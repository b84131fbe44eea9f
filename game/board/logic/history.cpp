/*
 * Records board changes grouped into undo steps and converts them to and from a compact text. New
 * changes go into the last, open step; finishing it opens another, and undoing takes out the step
 * just before it. The board width, and the cell count and colours if stored text is to be checked
 * against them, must be set before text is read. The board itself is never touched here: callers
 * get the previous states and apply them.
 */
#include "game/board/logic/history.h"

#include <algorithm>

#include "game/board/logic/cell_state.h"

History::History() : _steps(1) {}

void History::set_board(int cell_count, std::vector<int> colors) {
    _cell_count = cell_count;
    _colors = std::move(colors);
}

void History::add(int index, int previous) {
    _steps.back().push_back({index, previous});
}

bool History::isContains(int index) const {
    const auto& open = _steps.back();
    return std::any_of(open.begin(), open.end(),
                       [&](const History_change& c) { return c.index == index; });
}

// Erasing keeps the order of the other changes, and only the open step is searched, so closed
// steps stay as they were.
int History::remove(int index) {
    auto& open = _steps.back();
    auto it = std::find_if(open.begin(), open.end(),
                           [&](const History_change& c) { return c.index == index; });
    if (it == open.end()) return NO_CHANGE;
    int previous = it->previous;
    open.erase(it);
    return previous;
}

History_step History::getPrevious() const {
    return _steps.size() < 2 ? History_step{} : _steps[_steps.size() - 2];
}

// Repeated calls add nothing, since an empty open step is left in place.
void History::finish() {
    if (!_steps.back().empty()) _steps.emplace_back();
}

// The step is moved out and its slot erased, so the open step, with any changes in it, stays last.
History_step History::remove() {
    if (_steps.size() < 2) return {};
    auto it = _steps.end() - 2;
    History_step step = std::move(*it);
    _steps.erase(it);
    return step;
}

void History::clear() {
    _steps.assign(1, History_step{});
}

std::string History::getUndo() const {
    // Falls back to 1 so that the division below cannot be by zero.
    const int width = _width > 0 ? _width : 1;
    std::string text;
    for (const auto& step : _steps) {
        for (const auto& c : step) {
            // Each part is one signed byte. On a 5-wide board, cell 13 is written as column 3 and
            // row 2.
            text.push_back(static_cast<char>(static_cast<signed char>(c.index % width)));
            text.push_back(static_cast<char>(static_cast<signed char>(c.index / width)));
            text.push_back(static_cast<char>(static_cast<signed char>(c.previous)));
        }
        text.push_back('~');
    }
    return text;
}

bool History::known(const History_change& c) const {
    if (_cell_count <= 0) return true;
    if (c.index < 0 || c.index >= _cell_count) return false;
    if (c.previous == cell_state::EMPTY || c.previous == cell_state::CROSSED) return true;
    return std::find(_colors.begin(), _colors.end(), c.previous) != _colors.end();
}

bool History::setUndo(const std::string& text) {
    auto byte = [&](size_t i) { return static_cast<int>(static_cast<signed char>(text[i])); };
    std::vector<History_step> steps;
    History_step group;
    size_t i = 0;
    while (i < text.size()) {
        // The separator is looked for only where a change would start, so a row or state byte of
        // the same value is not taken for one.
        if (text[i] == '~') {
            steps.push_back(std::move(group));
            // A moved-from vector has no guaranteed content, so it is cleared before reuse.
            group.clear();
            ++i;
            continue;
        }
        if (i + 2 >= text.size()) break;  // a change cut short by the end of the text
        group.push_back({byte(i) + _width * byte(i + 1), byte(i + 2)});
        i += 3;
    }
    // Changes the board cannot take are dropped, and so is a closed step left empty by that;
    // the open step stays, empty or not.
    bool whole = true;
    std::vector<History_step> kept;
    kept.reserve(steps.size());
    for (size_t s = 0; s < steps.size(); ++s) {
        History_step& step = steps[s];
        const size_t before = step.size();
        step.erase(std::remove_if(step.begin(), step.end(),
                                  [&](const History_change& c) { return !known(c); }),
                   step.end());
        if (step.size() != before) whole = false;
        const bool emptied = before > 0 && step.empty();
        // Only a step emptied by the filter is skipped; the last one is the open step and must
        // survive.
        if (emptied && s + 1 < steps.size()) continue;
        kept.push_back(std::move(step));
    }
    // Text without a complete step still leaves one open step, which the other methods rely on
    // when they take the last element.
    if (kept.empty()) kept.emplace_back();
    _steps = std::move(kept);
    return whole;
}
