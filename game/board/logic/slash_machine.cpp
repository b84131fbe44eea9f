/*
 * Finds satisfied clues by placing them twice, packed from either end of the line, and comparing
 * the two results cell by cell. check_line() turns colour positions into colours, runs the machine
 * and maps its flags back to stored positions. The fitting is done by fill(), which drives the
 * cursor of a Numbers object and repairs conflicts by moving clues right.
 */
#include "game/board/logic/slash_machine.h"

#include <algorithm>
#include <atomic>

#include "game/board/logic/cell_state.h"

Slash_machine::Slash_machine(const std::vector<int>& numbers, const std::vector<int>& colors)
    : _first(numbers, colors, true),
      _second(numbers, colors, false),
      _count(static_cast<int>(numbers.size())) {}

// Expects a freshly built or copied placement with its cursor on the first cell. Example: clues 2
// 1 of one colour on F F ? ? F first put the 1 on cell 3. Cell 4 is filled but falls in the last
// gap, so the scan goes back to cell 3, add(1) shifts the clue by 1, and it resumes at cell 4.
bool Slash_machine::fill(const std::vector<int>& line, Numbers& numbers) {
    const int length = static_cast<int>(line.size());
    if (length < numbers.size()) return false;  // the clues do not fit at all
    numbers.set_size(length);
    int p = 0;
    while (p < length) {
        const int cell = line[p];
        // A crossed cell equals a gap's value, -1, and an unknown cell accepts anything.
        if (cell == numbers.get() || cell == cell_state::EMPTY) {
            numbers.next();
            ++p;
            continue;
        }
        // Conflict: move back to a clue that can be pushed right without uncovering a filled cell.
        do {
            if (!numbers.set_prev_line()) return false;
            p = numbers.get_position();
        } while (p >= 0 && p < length && line[p] >= 0);
        if (p < 0 || p >= length) return false;
        int k = 0;
        while (p + k < length && line[p + k] == cell_state::EMPTY) ++k;
        const int s = numbers.add(k);
        if (s < 1) return false;
        // add() left the cursor on the moved clue's first cell, so p must move by the same shift
        // to stay in step with it.
        p += s;
    }
    return true;
}

std::vector<bool> Slash_machine::get_slashes(const std::vector<int>& cells) const {
    if (_count == 0) return {};
    // Zero-length clues only: the line is satisfied as long as nothing is filled. This comes
    // before the test for an untouched line, which would otherwise answer false.
    if (_first.size() == 0) {
        const bool filled = std::any_of(cells.begin(), cells.end(), [](int c) { return c >= 0; });
        return filled ? std::vector<bool>(_count, false) : std::vector<bool>{true};
    }
    if (std::all_of(cells.begin(), cells.end(), [](int c) { return c == cell_state::EMPTY; }))
        return std::vector<bool>(_count, false);
    // Placements are made on copies, so the machine can check further lines.
    Numbers first = _first;
    Numbers second = _second;
    if (!fill(cells, first)) return {};
    std::vector<int> reversed(cells.rbegin(), cells.rend());
    if (!fill(reversed, second)) return {};

    std::vector<bool> flags(_count, false);
    first.begin();
    // The second placement was made on the reversed line, so its end is this line's first cell,
    // and walking it backwards keeps both cursors on the same cell.
    second.end();
    int run = 0;
    int previous = -2;
    for (int cell : cells) {
        const int id1 = first.get_id();
        const int id2 = second.get_id();
        if (id1 != previous) run = 0;
        if (id1 != -1 && cell >= 0 && id1 == id2) {
            ++run;
            // The run reaches the clue's full length only if every one of its cells is filled and
            // has the same id in both placements.
            if (run == first.get_line_length() && id1 < _count) flags[id1] = true;
        }
        first.next_id();
        second.prev_id();
        previous = id1;
    }
    return flags;
}

std::vector<int> check_line(const std::vector<int>& cells, const std::vector<int>& numbers,
                            const std::vector<int>& numbers_color, const std::vector<int>& colors,
                            bool* ok) {
    if (ok) *ok = false;
    if (numbers.empty()) return {};
    if (!numbers_color.empty() && numbers_color.size() != numbers.size()) return {};
    std::vector<int> colours;
    colours.reserve(numbers_color.size());
    for (int position : numbers_color) {
        if (position < 0 || static_cast<size_t>(position) >= colors.size()) return {};
        colours.push_back(colors[position]);
    }
    // Set before the placement, so a line that no placement fits gives an empty answer with true,
    // unlike bad data.
    if (ok) *ok = true;
    Slash_machine machine(numbers, colours);
    std::vector<bool> flags = machine.get_slashes(cells);
    std::reverse(flags.begin(), flags.end());  // flag k now belongs to stored position k
    std::vector<int> response;
    for (size_t k = 0; k < flags.size(); ++k)
        if (flags[k]) response.push_back(static_cast<int>(k));
    return response;
}

std::uint64_t next_board_generation() {
    static std::atomic<std::uint64_t> counter{0};
    // The atomic increment gives concurrent callers different values, starting at 1, so the
    // default 0 of a Line_check matches no board.
    return ++counter;
}
