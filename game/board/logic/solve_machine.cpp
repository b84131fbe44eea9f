#include "game/board/logic/solve_machine.h"

#include <algorithm>
#include <functional>

#include "game/board/logic/cell_state.h"

namespace {

using Word = std::uint64_t;

// The pattern's gap symbol between two runs of one colour: the crossed cell between them.
constexpr int GAP = cell_state::CROSSED;

bool test(const Word* set, int s) {
    return (set[s >> 6] >> (s & 63)) & 1;
}
void put(Word* set, int s) {
    set[s >> 6] |= Word{1} << (s & 63);
}

}  // namespace

void SolveMachine::init(int length, const std::vector<int>& clues, const std::vector<int>& colours,
                        const Colour_map* colour_map) {
    _length = length > 0 ? length : 0;
    auto colour_of = [&](std::size_t i) {
        return colours.empty() ? 0 : (i < colours.size() ? colours[i] : 0);
    };
    // A gap symbol goes between a run and the one before when both have the same colour (the
    // colour listed before, whatever that clue's length) and some run came before.
    auto gap_before = [&](std::size_t i, bool any_before) {
        return i > 0 && any_before && colour_of(i) == colour_of(i - 1);
    };
    std::size_t size = 0;
    int runs = 0;
    _top_symbol = -1;
    for (std::size_t i = 0; i < clues.size(); ++i) {
        if (clues[i] <= 0) continue;
        size += static_cast<std::size_t>(clues[i]) + (gap_before(i, runs > 0) ? 1 : 0);
        _top_symbol = std::max(_top_symbol, colour_of(i));
        ++runs;
    }
    _state_count = static_cast<int>(size) + 1;
    _words = (_state_count + 63) / 64;
    const int last = _state_count - 1;
    _colour = colour_map && !colour_map->empty();
    _slot_count = std::min(_top_symbol + 1, 1024);

    _cells_at = size;
    _result_at = _cells_at + _length;
    _symbols_at = _result_at + _length;
    _slots_at = _symbols_at + runs;
    _ints.assign(_slots_at + std::max(_slot_count, 0), -1);
    int* pattern = _ints.data();
    std::size_t at = 0;
    for (std::size_t i = 0, placed = 0; i < clues.size(); ++i) {
        if (clues[i] <= 0) continue;
        if (gap_before(i, placed++ > 0)) pattern[at++] = GAP;
        std::fill(pattern + at, pattern + at + clues[i], colour_of(i));
        at += clues[i];
    }
    _symbol_count = 0;
    for (std::size_t s = 0; s < size; ++s) {
        const int c = pattern[s];
        if (c != GAP && symbol_index(c) < 0) {
            if (c >= 0 && c < _slot_count) _ints[_slots_at + c] = _symbol_count;
            _ints[_symbols_at + _symbol_count++] = c;
        }
    }

    const std::size_t w = static_cast<std::size_t>(_words);
    const std::size_t cells = static_cast<std::size_t>(_length);
    _zero = 0;
    _start = w;
    _stay = 2 * w;
    _gap = 3 * w;
    _any_run = 4 * w;
    _symbol = 5 * w;
    _allowed = _symbol + _symbol_count * w;
    _fill = _allowed + (_colour ? cells * w : 0);
    _forward = _fill + (_colour ? cells * w : 0);
    _walk = _forward + cells * w;
    _buf.assign(_walk + 3 * w, 0);
    Word* buf = _buf.data();
    put(buf + _start, 0);
    // An empty cell stays in the first and the last state and between runs; inside a run there
    // is no empty cell; before a gap symbol the empty cell is the gap.
    for (int s = 0; s <= last; ++s) {
        if (s == 0 || s == last) {
            put(buf + _stay, s);
        } else {
            const int p = pattern[s - 1];
            const int n = pattern[s];
            if (n == GAP)
                put(buf + _gap, s);
            else if (p != n || p == GAP)
                put(buf + _stay, s);
        }
        if (s == last || pattern[s] == GAP) continue;
        put(buf + _any_run, s);
        put(buf + _symbol + symbol_index(pattern[s]) * w, s);
    }

    // A colour goes on cell n only when the map's entry for it has flag n; a symbol without an
    // entry (or below 0) never does. Read once here, as one set of states per cell.
    if (_colour)
        for (int k = 0; k < _symbol_count; ++k) {
            const int symbol = symbols()[k];
            auto it = colour_map->find(symbol);
            if (symbol < 0 || it == colour_map->end()) continue;
            const std::vector<bool>& bits = it->second;
            const int reach = std::min(_length, static_cast<int>(bits.size()));
            Word* allowed = buf + _allowed;
            const Word* mask = buf + _symbol + k * w;
            if (w == 1) {
                const Word m = mask[0];
                auto bit = bits.begin();
                for (int n = 0; n < reach; ++n, ++bit) allowed[n] |= *bit ? m : 0;
            } else {
                for (int n = 0; n < reach; ++n)
                    if (bits[n])
                        for (std::size_t i = 0; i < w; ++i) allowed[n * w + i] |= mask[i];
            }
        }

    _solved = false;
    _dead_from = 0;
    std::fill(_ints.begin() + _result_at, _ints.begin() + _result_at + _length, UNSET);
}

void SolveMachine::reset(const std::atomic<bool>* cancelled) {
    _cancelled = cancelled;
    _solved = false;
}

int SolveMachine::empty_target(int s) const {
    if (s < 0 || s >= _state_count || _buf.empty()) return -1;
    if (test(&_buf[_stay], s)) return s;
    return test(&_buf[_gap], s) ? s + 1 : -1;
}

std::vector<int> SolveMachine::pattern() const {
    return std::vector<int>(_ints.begin(), _ints.begin() + (_state_count - 1));
}

std::vector<int> SolveMachine::getSolution() {
    const int* cells = solution();
    return std::vector<int>(cells, cells + _length);
}

const SolveMachine::Word* SolveMachine::reached(int n) const {
    if (n < 0) return &_buf[_start];
    if (n >= _dead_from) return nullptr;
    return &_buf[_forward + static_cast<std::size_t>(n) * _words];
}

bool SolveMachine::solve(const std::vector<int>& states) {
    if (_length == 0 || static_cast<int>(states.size()) != _length) return false;
    _solved = true;
    // The passes for one and two words are compiled with a fixed width, so their word loops
    // unroll; lines of up to 127 states (any line of a shipped board) use one of them.
    switch (_words) {
        case 1:
            return forward_one(states);
        case 2:
            return forward<2>(states);
        default:
            return forward<0>(states);
    }
}

// Lines of up to 64 states, the common case: every state set is one word, kept in a register.
bool SolveMachine::forward_one(const std::vector<int>& states) {
    Word* buf = _buf.data();
    int* cell = _ints.data() + _cells_at;
    Word* out = buf + _forward;
    const Word stay = buf[_stay];
    const Word gap = buf[_gap];
    _dead_from = _length;
    Word prev = 1;  // state 0
    for (int n = 0; n < _length; ++n) {
        const int v = states[n];
        std::size_t at = _zero;
        if (v == cell_state::EMPTY) {
            at = _any_run;
        } else if (v >= 0) {
            const int k = symbol_index(v);
            if (k >= 0) at = _symbol + k;
        }
        Word fill = buf[at];
        if (_colour && at != _zero) {
            at = _fill + n;
            fill &= buf[_allowed + n];
            buf[at] = fill;
        }
        const bool empty = v == cell_state::CROSSED || v == cell_state::EMPTY;
        cell[n] = static_cast<int>(at * 2) + (empty ? 1 : 0);
        const Word next = (empty ? (prev & stay) | ((prev & gap) << 1) : 0) | ((prev & fill) << 1);
        out[n] = next;
        if (!next) {
            _dead_from = n;
            return false;
        }
        prev = next;
    }
    return (prev >> (_state_count - 1)) & 1;
}

void SolveMachine::backward_one() {
    const Word* buf = _buf.data();
    const Word* out = buf + _forward;
    const int* cell = cells();
    const int* symbol = symbols();
    const Word stay = buf[_stay];
    const Word gap = buf[_gap];
    const std::atomic<bool>* cancelled = _cancelled;
    Word good = Word{1} << (_state_count - 1);
    for (int n = _length - 1; n >= 0; --n) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) return;
        const Word prev = n > 0 ? out[n - 1] : 1;
        const Word down = good >> 1;
        const Word e = cell[n] & 1 ? ((good & stay) | (down & gap)) & prev : 0;
        const Word r = down & buf[cell[n] >> 1] & prev;
        int value = cell_state::EMPTY;
        if (!r) {
            value = cell_state::CROSSED;
        } else if (!e && _symbol_count == 1) {
            value = symbol[0];
        } else if (!e) {
            int seen = 0;
            for (int k = 0; k < _symbol_count && seen < 2; ++k)
                if (r & buf[_symbol + k]) value = seen++ ? cell_state::EMPTY : symbol[k];
        }
        _ints[_result_at + n] = value;
        good = e | r;
    }
}

// N is the word count when fixed, 0 for any.
template <int N>
bool SolveMachine::forward(const std::vector<int>& states) {
    const std::size_t words = N ? N : _words;
    Word* buf = _buf.data();
    int* cell = _ints.data() + _cells_at;
    _dead_from = _length;
    const Word* prev = buf + _start;
    const Word* stay = buf + _stay;
    const Word* gap = buf + _gap;
    for (int n = 0; n < _length; ++n) {
        const int v = states[n];
        // The states that advance by making this cell a run cell of its value.
        std::size_t run = _zero;
        if (v == cell_state::EMPTY) {
            run = _any_run;
        } else if (v >= 0) {
            const int k = symbol_index(v);
            if (k >= 0) run = _symbol + k * words;
        }
        std::size_t fill = run;
        if (_colour && run != _zero) {
            fill = _fill + n * words;
            const std::size_t allowed = _allowed + n * words;
            for (std::size_t w = 0; w < words; ++w) buf[fill + w] = buf[run + w] & buf[allowed + w];
        }
        const bool empty = v == cell_state::CROSSED || v == cell_state::EMPTY;
        cell[n] = static_cast<int>(fill * 2) + (empty ? 1 : 0);

        // next = stay(prev) | advance(prev), the advance being a shift by one state.
        const Word* f = buf + fill;
        Word* next = buf + _forward + n * words;
        Word carry = 0;
        Word any = 0;
        for (std::size_t w = 0; w < words; ++w) {
            const Word p = prev[w];
            const Word up = (empty ? p & gap[w] : 0) | (p & f[w]);
            const Word out = (empty ? p & stay[w] : 0) | (up << 1) | carry;
            carry = up >> 63;
            next[w] = out;
            any |= out;
        }
        if (!any) {
            _dead_from = n;
            return false;
        }
        prev = next;
    }
    return test(prev, _state_count - 1);
}

const int* SolveMachine::solution() {
    int* result = _ints.data() + _result_at;
    std::fill(result, result + _length, UNSET);
    if (_length == 0 || !_solved || _dead_from < _length ||
        !test(reached(_length - 1), _state_count - 1))
        return result;
    switch (_words) {
        case 1:
            backward_one();
            break;
        case 2:
            backward<2>();
            break;
        default:
            backward<0>();
    }
    return result;
}

template <int N>
void SolveMachine::backward() {
    const std::size_t words = N ? N : _words;
    const Word* buf = _buf.data();
    const Word* stay = buf + _stay;
    const Word* gap = buf + _gap;
    const int* symbol = symbols();
    // good: the states after cell n that lead to the end; before: those after cell n - 1;
    // runs: the states before cell n that lead on through a run cell.
    Word* good = _buf.data() + _walk;
    Word* before = good + words;
    Word* runs = before + words;
    std::fill(good, good + words, 0);
    put(good, _state_count - 1);
    for (int n = _length - 1; n >= 0; --n) {
        if (_cancelled && _cancelled->load(std::memory_order_relaxed)) return;
        const Word* prev = reached(n - 1);
        const Word* fill = fill_mask(n);
        const bool empty = cell_may_be_empty(n);
        // Among the states reached before this cell, those from which a good state follows:
        // staying (value -1), crossing the gap (-1), or taking a run cell (its symbol).
        Word any_empty = 0;
        Word any_run = 0;
        for (std::size_t w = 0; w < words; ++w) {
            const Word high = w + 1 < words ? good[w + 1] << 63 : 0;
            const Word down = (good[w] >> 1) | high;  // good state s + 1 seen from s
            const Word e = empty ? ((good[w] & stay[w]) | (down & gap[w])) & prev[w] : 0;
            const Word r = down & fill[w] & prev[w];
            any_empty |= e;
            any_run |= r;
            runs[w] = r;
            before[w] = e | r;
        }
        int value = cell_state::EMPTY;
        if (!any_run) {
            value = cell_state::CROSSED;
        } else if (!any_empty && _symbol_count == 1) {
            value = symbol[0];  // black-and-white
        } else if (!any_empty) {
            // One run symbol in every placement, or -2.
            int seen = 0;
            for (int k = 0; k < _symbol_count && seen < 2; ++k) {
                const Word* mask = buf + _symbol + k * words;
                Word hit = 0;
                for (std::size_t w = 0; w < words; ++w) hit |= runs[w] & mask[w];
                if (hit) value = seen++ ? cell_state::EMPTY : symbol[k];
            }
        }
        _ints[_result_at + n] = value;
        std::swap(good, before);
    }
}

SolveMachine::Entry SolveMachine::entry(int n, int s) const {
    Entry e;
    if (!_solved || n < 0 || n >= _length || s < 0 || s >= _state_count) return e;
    const Word* prev = reached(n - 1);
    if (!prev) return e;
    const bool empty = cell_may_be_empty(n);
    if (empty && test(prev, s) && test(&_buf[_stay], s)) e.stay = cell_state::CROSSED;
    if (s > 0 && test(prev, s - 1) &&
        ((empty && test(&_buf[_gap], s - 1)) || test(fill_mask(n), s - 1)))
        e.advance = _ints[s - 1];
    return e;
}

std::vector<std::vector<int>> SolveMachine::getVariants(size_t limit, bool* complete) const {
    std::vector<std::vector<int>> out;
    if (complete) *complete = true;
    if (_length == 0 || !entry(_length - 1, _state_count - 1).set()) return out;
    std::vector<int> line(_length, cell_state::EMPTY);
    bool stopped = false;
    // Walks back from the final state; every branch continues on its own copy of the partial line.
    std::function<void(int, int)> walk = [&](int n, int s) {
        if (stopped) return;
        if (n < 0) {
            if (s != 0) return;
            if (out.size() >= limit) {
                stopped = true;
                return;
            }
            out.push_back(line);
            return;
        }
        if (s < 0) return;
        const Entry e = entry(n, s);
        if (e.stay != UNSET) {
            line[n] = e.stay;
            walk(n - 1, s);
        }
        if (e.advance != UNSET) {
            line[n] = e.advance;
            walk(n - 1, s - 1);
        }
    };
    walk(_length - 1, _state_count - 1);
    if (complete) *complete = !stopped;
    return out;
}
