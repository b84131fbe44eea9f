// Line solver: proves the cells of one line from its clues and its current cells. Engine-free.
//
// The clues become a pattern of symbols, one per cell of a tightest placement: run colours, with
// a gap symbol -1 between two runs of the same colour. States 0 .. pattern length count the
// symbols consumed. A forward pass records, per cell, the set of states a placement can be in
// after that cell; a pass back from the final state keeps the states that also lead to the end
// and collects, per cell, the value every placement agrees on, or -2.
//
// Example, clues 3 1 on 5 cells: pattern F F F - F; the only path is F F F X F, so every cell is
// proven. With clue 3 on 4 cells the two paths (F F F X and X F F F) agree on the middle two.
//
// Why it is fast: a state set is a bit set (one 64-bit word holds 64 states), and every
// transition of the automaton is the same for all states of a kind, so one cell costs a few word
// operations per 64 states instead of a visit of every state. The transition masks are built
// once by init(); solve() and solution() write only into buffers sized by init(), so a line
// solve allocates nothing.
//
// In colour puzzles a cell may take a colour only when its crossing line has a clue of that
// colour (the colour map: game colour -> one flag per position of this line).
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class SolveMachine {
public:
    using Colour_map = std::map<int, std::vector<bool>>;
    static constexpr int UNSET = INT_MIN;
    // The cap of the first walk back, which queued the same pair again each time it was reached:
    // it gave up ("too complex", the list {UNSET}) when its queue held more pairs than this. With
    // each pair looked at once that queue never held more than two cells' states, which is over
    // the cap only for lines of more than 150,000 states and cells, so solution() never gives up.
    static constexpr std::size_t QUEUE_CAP = 300000;

    // How a cell can arrive in a state: by staying in it (an empty cell) or by advancing from the
    // state before, with the value the cell then takes.
    struct Entry {
        int stay = UNSET;
        int advance = UNSET;
        bool set() const { return stay != UNSET || advance != UNSET; }
    };

    // clues and colours in line order; colours empty in black-and-white (every run colour 0).
    // The colour map is read here; null or empty means black-and-white.
    void init(int length, const std::vector<int>& clues, const std::vector<int>& colours,
              const Colour_map* colour_map);
    // Forgets the last pass; the flag, when given, is polled at each cell of the walk back.
    void reset(const std::atomic<bool>* cancelled);
    // Forward pass; false when no placement of the runs fits the cells (or the sizes differ, which
    // leaves the last pass as it was).
    bool solve(const std::vector<int>& states);
    // Per cell (length() of them) the proven value (-1 empty, a colour) or -2; every cell UNSET
    // when the last pass did not fit; after a cancel, the cells gathered so far. Valid until the
    // next call.
    const int* solution();
    // The same, as a list.
    std::vector<int> getSolution();
    // Every full line the table allows, at most `limit` of them; *complete tells whether all were
    // listed.
    std::vector<std::vector<int>> getVariants(std::size_t limit, bool* complete = nullptr) const;

    int length() const { return _length; }
    int state_count() const { return _state_count; }
    std::vector<int> pattern() const;
    // The table after solve(), for checks: cell n, state s.
    Entry entry(int n, int s) const;

    // Target of the empty transition from state s, or -1 when there is none.
    int empty_target(int s) const;

private:
    using Word = std::uint64_t;
    bool forward_one(const std::vector<int>& states);
    void backward_one();
    template <int N>
    bool forward(const std::vector<int>& states);
    template <int N>
    void backward();
    // The forward state set after cell n (n = -1: the start state alone), null when empty.
    const Word* reached(int n) const;
    // The states from which cell n may advance by taking its own value as a run cell.
    const Word* fill_mask(int n) const { return &_buf[cells()[n] >> 1]; }
    bool cell_may_be_empty(int n) const { return cells()[n] & 1; }

    int _length = 0;
    int _state_count = 1;
    int _words = 1;  // words per state set
    const std::atomic<bool>* _cancelled = nullptr;
    bool _colour = false;  // a colour map was given
    bool _solved = false;  // solve() ran on these cells since the last reset()
    int _dead_from = 0;    // cells from here on reach no state

    // Every state set of the machine in one buffer, laid out by init(), at these offsets (in
    // words); each set is _words long.
    std::vector<Word> _buf;
    std::size_t _zero = 0;     // no state
    std::size_t _start = 0;    // state 0
    std::size_t _stay = 0;     // an empty cell stays in the state
    std::size_t _gap = 0;      // an empty cell advances (the required gap)
    std::size_t _any_run = 0;  // a run cell of any colour advances (an unknown cell)
    std::size_t _symbol = 0;   // per run symbol, the states whose next symbol it is
    std::size_t _allowed = 0;  // colour puzzles: per cell, the states whose colour may go there
    std::size_t _fill = 0;     // colour puzzles: per cell of the last pass, its fill_mask()
    std::size_t _forward = 0;  // per cell of the last pass, the states reached after it
    std::size_t _walk = 0;     // three sets for the walk back

    // The integer tables in one buffer: the pattern; per cell of the last pass the offset of its
    // fill mask times 2, plus 1 when it may be empty; per cell the proven value; the distinct run
    // symbols; per colour value 0.. the index of its symbol or -1.
    std::vector<int> _ints;
    std::size_t _cells_at = 0;
    std::size_t _result_at = 0;
    std::size_t _symbols_at = 0;
    std::size_t _slots_at = 0;
    int _symbol_count = 0;
    int _slot_count = 0;
    int _top_symbol = -1;
    // The index of the run symbol v, or -1.
    int symbol_index(int v) const {
        if (v > _top_symbol) return -1;
        if (v >= 0 && v < _slot_count) return slots()[v];
        for (int k = 0; k < _symbol_count; ++k)
            if (symbols()[k] == v) return k;
        return -1;
    }
    const int* cells() const { return _ints.data() + _cells_at; }
    const int* symbols() const { return _ints.data() + _symbols_at; }
    const int* slots() const { return _ints.data() + _slots_at; }
};
