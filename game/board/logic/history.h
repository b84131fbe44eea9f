// Undo history of the board and its saved text. Engine-free.
//
// The history is a list of steps; a step is a list of changes (cell index, previous state). The
// last step is the open one that new changes go into; it is never undone. The list is never empty.
//
// Undo text: for every step, the open one included, three signed bytes per change (column =
// index mod width, row = index div width, previous state), then '~'. Example on a 5-column board:
// one closed step that filled cell 7 (previous state -2) and an empty open step give the bytes
// 02 01 FE 7E 7E. A fresh history is "~". Bytes after the last '~' are ignored.
#pragma once

#include <string>
#include <vector>

struct History_change {
    int index = 0;
    int previous = 0;
    bool operator==(const History_change& o) const {
        return index == o.index && previous == o.previous;
    }
};
using History_step = std::vector<History_change>;

class History {
public:
    static constexpr int NO_CHANGE = -5;

    History();

    // Board width, used to turn indices into columns and rows in the undo text.
    void set_h_box_count(int width) { _width = width; }
    // What a stored undo text may name: cells 0 .. cell_count-1, states -2, -1 and these colours.
    // Without it (cell_count 0) a text is checked for its form only.
    void set_board(int cell_count, std::vector<int> colors);

    void add(int index, int previous);
    bool isContains(int index) const;
    // Takes the first change of the cell out of the open step; its previous state, or NO_CHANGE.
    int remove(int index);
    History_step get() const { return _steps.back(); }
    // The last closed step, or an empty step when there is none.
    History_step getPrevious() const;
    // Closes the open step when it holds a change.
    void finish();
    // Takes the last closed step out of the list; empty (and no change) with fewer than two steps.
    History_step remove();
    void clear();

    std::string getUndo() const;
    // Reads an undo text. A change naming a cell outside the board or an unknown state is
    // dropped (with a closed step it leaves empty); the other steps are kept. False when
    // something was dropped.
    bool setUndo(const std::string& text);

    const std::vector<History_step>& steps() const { return _steps; }

private:
    bool known(const History_change& c) const;

    int _width = 0;
    int _cell_count = 0;
    std::vector<int> _colors;
    std::vector<History_step> _steps;
};
