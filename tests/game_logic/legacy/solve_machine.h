// The line solver as it was before the bitset rewrite, kept for the benchmark and the differential
// tests only: a table of (stay, advance) entries per cell and state, filled for every state of
// every cell, and a breadth-first walk back over it.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace legacy {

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

inline void SolveMachine::init(int length, const std::vector<int>& clues,
                               const std::vector<int>& colours, const Colour_map* colour_map) {
    _length = length > 0 ? length : 0;
    _pattern.clear();
    for (size_t i = 0; i < clues.size(); ++i) {
        const int colour = colours.empty() ? 0 : (i < colours.size() ? colours[i] : 0);
        const int previous =
            colours.empty() ? 0 : (i > 0 && i - 1 < colours.size() ? colours[i - 1] : 0);
        if (i > 0 && colour == previous && clues[i] > 0 && !_pattern.empty())
            _pattern.push_back(-1);
        for (int k = 0; k < clues[i]; ++k) _pattern.push_back(colour);
    }
    _state_count = static_cast<int>(_pattern.size()) + 1;
    _colour_map = (colour_map && !colour_map->empty()) ? colour_map : nullptr;
    _symbol_bits.assign(_pattern.size(), nullptr);
    if (_colour_map)
        for (size_t k = 0; k < _pattern.size(); ++k) {
            auto it = _colour_map->find(_pattern[k]);
            if (_pattern[k] >= 0 && it != _colour_map->end()) _symbol_bits[k] = &it->second;
        }
    const int last = _state_count - 1;
    _empty_target.assign(_state_count, -1);
    for (int s = 0; s <= last; ++s) {
        if (s == 0 || s == last) {
            _empty_target[s] = s;
            continue;
        }
        const int p = _pattern[s - 1];
        const int n = _pattern[s];
        if (p == n && p != -1)
            _empty_target[s] = -1;  // inside a run
        else if (n == -1)
            _empty_target[s] = s + 1;  // the required gap
        else
            _empty_target[s] = s;
    }
    _table.assign(static_cast<size_t>(_length) * _state_count, Entry{});
}

inline void SolveMachine::reset(const std::atomic<bool>* cancelled) {
    _cancelled = cancelled;
    std::fill(_table.begin(), _table.end(), Entry{});
}

inline int SolveMachine::empty_target(int s) const {
    return s >= 0 && s < _state_count ? _empty_target[s] : -1;
}

inline bool SolveMachine::colour_allowed(int k, int n) const {
    if (!_colour_map) return true;
    const std::vector<bool>* bits = _symbol_bits[k];
    return bits && n < static_cast<int>(bits->size()) && (*bits)[n];
}

inline bool SolveMachine::solve(const std::vector<int>& states) {
    if (_length == 0 || static_cast<int>(states.size()) != _length) return false;
    std::fill(_table.begin(), _table.end(), Entry{});
    const int last = _state_count - 1;
    for (int n = 0; n < _length; ++n) {
        const int v = states[n];
        for (int s = 0; s <= last; ++s) {
            if (n == 0 ? s != 0 : !entry(n - 1, s).set()) continue;
            if (v == -2 || v == -1) {
                const int t = _empty_target[s];
                if (t >= 0) (t == s ? at(n, t).stay : at(n, t).advance) = -1;
                if (v == -1) continue;
            }
            if (v < -2) continue;
            if (s == last || _pattern[s] == -1) continue;
            const int c = _pattern[s];
            if (v >= 0 && c != v) continue;
            if (!colour_allowed(s, n)) continue;
            at(n, s + 1).advance = c;
        }
    }
    return entry(_length - 1, last).set();
}

inline std::vector<int> SolveMachine::getSolution() {
    if (_length == 0) return {};
    std::vector<int> result(_length, UNSET);
    auto merge = [](int& r, int v) { r = (r == UNSET || r == v) ? v : -2; };
    // Each pair is queued once: merging a pair's values again changes nothing, so the answer is the
    // one of a walk that queues a pair every time it is reached.
    std::vector<bool> queued(_table.size(), false);
    std::deque<std::pair<int, int>> queue;
    auto push = [&](int n, int s) {
        if (n < 0 || s < 0) return;
        size_t i = static_cast<size_t>(n) * _state_count + s;
        if (queued[i]) return;
        queued[i] = true;
        queue.emplace_back(n, s);
    };
    push(_length - 1, _state_count - 1);
    while (!queue.empty()) {
        if (queue.size() > QUEUE_CAP) return {UNSET};
        if (_cancelled && _cancelled->load(std::memory_order_relaxed)) return result;
        auto [n, s] = queue.front();
        queue.pop_front();
        const Entry& e = entry(n, s);
        if (e.stay != UNSET) {
            merge(result[n], e.stay);
            push(n - 1, s);
        }
        if (e.advance != UNSET) {
            merge(result[n], e.advance);
            push(n - 1, s - 1);
        }
    }
    return result;
}

inline std::vector<std::vector<int>> SolveMachine::getVariants(size_t limit, bool* complete) const {
    std::vector<std::vector<int>> out;
    if (complete) *complete = true;
    if (_length == 0 || !entry(_length - 1, _state_count - 1).set()) return out;
    std::vector<int> line(_length, -2);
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
        const Entry& e = entry(n, s);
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

}  // namespace legacy
