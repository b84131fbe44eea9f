// Line solver: proves the cells of one line from its clues and its current cells. Engine-free.
//
// The clues become a pattern of symbols, one per cell of a tightest placement: run colours, with
// a gap symbol -1 between two runs of the same colour. States 0 .. pattern length count the
// symbols consumed. A forward pass records, per cell and state, how the cell can arrive there
// (staying in the state or advancing from the one before) and with which value; a walk back from
// the final state collects, per cell, the value every placement agrees on, or -2.
//
// Example, clues 3 1 on 5 cells: pattern F F F - F; the only path is F F F X F, so every cell is
// proven. With clue 3 on 4 cells the two paths (F F F X and X F F F) agree on the middle two.
//
// In colour puzzles a cell may take a colour only when its crossing line has a clue of that
// colour (the colour map: game colour -> one flag per position of this line).
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <map>
#include <vector>

class SolveMachine {
public:
    using Colour_map = std::map<int, std::vector<bool>>;
    static constexpr int UNSET = INT_MIN;
    // The backward walk gives up when its queue holds more pairs than this.
    static constexpr std::size_t QUEUE_CAP = 300000;

    struct Entry {
        int stay = UNSET;
        int advance = UNSET;
        bool set() const { return stay != UNSET || advance != UNSET; }
    };

    // clues and colours in line order; colours empty in black-and-white (every run colour 0).
    // The colour map is borrowed and must outlive the solver; null or empty means black-and-white.
    void init(int length, const std::vector<int>& clues, const std::vector<int>& colours,
              const Colour_map* colour_map);
    // Clears the table; the flag, when given, is polled at each step of the backward walk.
    void reset(const std::atomic<bool>* cancelled);
    // Forward pass; false when no placement of the runs fits the cells (or the sizes differ).
    bool solve(const std::vector<int>& states);
    // Per cell the proven value (-1 empty, a colour) or -2. The one-element list {UNSET} means
    // too complex; after a cancel, what was gathered so far.
    std::vector<int> getSolution();
    // Every full line the table allows, at most `limit` of them; *complete tells whether all were
    // listed.
    std::vector<std::vector<int>> getVariants(std::size_t limit, bool* complete = nullptr) const;

    int length() const { return _length; }
    int state_count() const { return _state_count; }
    const std::vector<int>& pattern() const { return _pattern; }
    // The table after solve(), for checks: cell n, state s.
    const Entry& entry(int n, int s) const {
        return _table[static_cast<std::size_t>(n) * _state_count + s];
    }

    // Target of the empty transition from state s, or -1 when there is none.
    int empty_target(int s) const;

private:
    bool colour_allowed(int colour, int n) const;
    Entry& at(int n, int s) { return _table[static_cast<std::size_t>(n) * _state_count + s]; }

    int _length = 0;
    int _state_count = 1;
    std::vector<int> _pattern;
    std::vector<Entry> _table;
    const std::atomic<bool>* _cancelled = nullptr;
    const Colour_map* _colour_map = nullptr;
    std::vector<const std::vector<bool>*> _symbol_bits;  // per pattern symbol, its colour's flags
    std::vector<int> _empty_target;                      // per state
};
