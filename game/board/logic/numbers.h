// One placement of a line's clues, with a cursor over its cells. Engine-free.
//
// Items alternate gaps and clues: gap 0, clue 0, gap 1, ..., clue n-1, gap n. A gap's value is -1,
// a clue's value its game colour; lengths are in cells. Gaps between two clues of the same colour
// are at least 1 long. Built packed to the start; set_size() pads the last gap to the line.
#pragma once

#include <vector>

class Numbers {
public:
    // numbers: clue lengths in stored order; colors: their game colours (missing ones are 0).
    // reverse walks the stored order backwards (the line's order from its start).
    Numbers(const std::vector<int>& numbers, const std::vector<int>& colors, bool reverse);

    void set_size(int n);
    int size() const { return _size; }

    int get() const;
    int get_id() const;
    int get_line_length() const;
    int get_numbers_count() const { return _numbers_count; }
    int get_position() const;

    bool set_prev_line();
    int add(int k);

    void next();
    void prev();
    void next_id();
    void prev_id();
    void begin();
    void end();

private:
    struct Item {
        int value;
        int length;
    };
    bool valid() const { return _top >= 0 && _top < static_cast<int>(_items.size()); }

    std::vector<Item> _items;
    std::vector<int> _minimums;
    int _top = 1;
    int _id = 0;
    int _offset = 0;
    int _size = 0;
    int _numbers_count = 0;
};
