/*
 * Keeps a line's clues and gaps as a list of lengths and moves a cursor, item plus offset, through
 * it cell by cell. A scan calls set_size() first, steps with next(), and on a conflict goes back
 * with set_prev_line() and moves a clue with add(). Afterwards begin() with next_id(), or end()
 * with prev_id(), walks the finished placement and numbers its clues.
 */
#include "game/board/logic/numbers.h"

#include <algorithm>

Numbers::Numbers(const std::vector<int>& numbers, const std::vector<int>& colors, bool reverse) {
    const int n = static_cast<int>(numbers.size());
    _numbers_count = n;
    int previous_colour = 0;
    for (int k = 0; k < n; ++k) {
        const int i = reverse ? n - 1 - k : k;
        const int colour = i < static_cast<int>(colors.size()) ? colors[i] : 0;
        // Clues 3 and 2 of one colour give the lengths 0, 3, 1, 2, 0 and size 6; in two colours
        // the middle gap is 0 and the size 5.
        const int gap_min = (k > 0 && colour == previous_colour) ? 1 : 0;
        const int length = std::max(numbers[i], 0);
        _items.push_back({-1, gap_min});
        _minimums.push_back(gap_min);
        _items.push_back({colour, length});
        _minimums.push_back(length);
        _size += gap_min + length;
        previous_colour = colour;
    }
    _items.push_back({-1, 0});
    _minimums.push_back(0);
    _top = std::min(1, static_cast<int>(_items.size()) - 1);
    _id = _top == 1 ? 0 : -1;
}

void Numbers::set_size(int n) {
    // The last gap takes the whole difference, so an n below the current size would make it
    // negative.
    _items.back().length += n - _size;
    _size = n;
}

int Numbers::get() const {
    return valid() ? _items[_top].value : -1;
}

int Numbers::get_id() const {
    return get() == -1 ? -1 : _id;
}

int Numbers::get_line_length() const {
    return valid() ? _items[_top].length : 0;
}

int Numbers::get_position() const {
    int position = 0;
    for (int i = 0; i < _top && i < static_cast<int>(_items.size()); ++i)
        position += _items[i].length;
    // This is the cell after the cursor. Following set_prev_line() it is the first cell of the
    // clue behind that gap, also for an empty gap, whose offset is -1.
    return position + _offset + 1;
}

bool Numbers::set_prev_line() {
    if (_top <= 0) return false;
    _top = (_top % 2 == 1) ? _top - 1 : _top - 2;  // gaps have even indices
    _offset = _items[_top].length - 1;
    return true;
}

// Expects the cursor on a gap. Widens that gap and takes the same amount from the first later gap
// with slack, so the clues between move right together and the total stays the same. The cursor
// ends on the moved clue's first cell; 0 means no slack was left.
int Numbers::add(int k) {
    const int count = static_cast<int>(_items.size());
    if (_top < 0 || _top + 1 >= count) return 0;
    const int b = _items[_top + 1].length;
    int found = -1;
    for (int g = _top + 2; g < count; g += 2)
        if (_items[g].length > _minimums[g]) {
            found = g;
            break;
        }
    if (found < 0) return 0;
    // With k 5, b 3 and slack 1, the wish is 2 and the shift 1.
    const int shift =
        std::max(1, std::min(std::max(k - b, 1), _items[found].length - _minimums[found]));
    _items[_top].length += shift;
    _items[found].length -= shift;
    _top += 1;
    _offset = 0;
    return shift;
}

void Numbers::next() {
    const int count = static_cast<int>(_items.size());
    if (!valid()) return;
    if (_offset + 1 >= _items[_top].length) {
        if (_top + 1 >= count) {
            ++_offset;  // past the last cell; nothing follows
            return;
        }
        ++_top;
        // An empty inner gap has no cell to stand on; the last gap is kept even when empty, as
        // nothing follows it.
        if (_items[_top].length == 0 && _top + 1 < count) ++_top;
        _offset = 0;
    } else {
        ++_offset;
    }
}

void Numbers::prev() {
    if (!valid()) return;
    if (_offset <= 0) {
        if (_top == 0) {
            --_offset;  // before the first cell; nothing precedes
            return;
        }
        --_top;
        if (_items[_top].length == 0 && _top > 0) --_top;
        _offset = _items[_top].length - 1;
    } else {
        --_offset;
    }
}

void Numbers::next_id() {
    const int before = get();
    next();
    const int after = get();
    if (after != before && after != -1) ++_id;
}

void Numbers::prev_id() {
    const int before = get();
    prev();
    const int after = get();
    // Counts up although the walk goes backwards, so after end() the ids number the clues from the
    // far end.
    if (after != before && after != -1) ++_id;
}

void Numbers::begin() {
    _offset = 0;
    if (!_items.empty() && _items[0].length > 0) {
        _top = 0;
        _id = -1;
    } else {
        _top = std::min(1, static_cast<int>(_items.size()) - 1);
        _id = 0;
    }
}

void Numbers::end() {
    const int last = static_cast<int>(_items.size()) - 1;
    if (last < 0) return;
    if (_items[last].length > 0 || last == 0) {
        _top = last;
        _id = -1;
    } else {
        _top = last - 1;
        _id = 0;
    }
    _offset = _items[_top].length - 1;
}
