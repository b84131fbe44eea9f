// Brute-force references for line tests: every placement of a line's runs, enumerated.
#pragma once

#include <functional>
#include <random>
#include <vector>

namespace line_reference {

// Calls fn with every full line (-1 empty, else colour) that places the runs in order, with at
// least one empty cell between runs of the same colour, and agrees with the known cells (-2 is
// unknown). Runs of length 0 are ignored. Inconsistent branches are cut early.
template <class Fn>
void for_each_placement(int length, const std::vector<int>& runs, const std::vector<int>& colours,
                        const std::vector<int>& cells, Fn fn) {
    std::vector<int> r, c;
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i] > 0) {
            r.push_back(runs[i]);
            c.push_back(i < colours.size() ? colours[i] : 0);
        }
    auto may_be = [&](int i, int v) { return cells[i] == -2 || cells[i] == v; };
    std::vector<int> line(length, -1);
    std::function<void(size_t, int)> place = [&](size_t k, int from) {
        if (k == r.size()) {
            for (int i = from; i < length; ++i)
                if (!may_be(i, -1)) return;
            fn(line);
            return;
        }
        for (int start = from; start + r[k] <= length; ++start) {
            if (start > from && !may_be(start - 1, -1)) break;  // a known fill left uncovered
            bool fits = true;
            for (int i = 0; i < r[k] && fits; ++i) fits = may_be(start + i, c[k]);
            if (!fits) continue;
            int next = start + r[k];
            if (k + 1 < r.size() && c[k + 1] == c[k]) {
                if (next >= length || !may_be(next, -1)) continue;
                ++next;
            }
            for (int i = 0; i < r[k]; ++i) line[start + i] = c[k];
            place(k + 1, next);
            for (int i = 0; i < r[k]; ++i) line[start + i] = -1;
        }
    };
    place(0, 0);
}

inline std::vector<std::vector<int>> placements(int length, const std::vector<int>& runs,
                                                const std::vector<int>& colours) {
    std::vector<std::vector<int>> out;
    for_each_placement(length, runs, colours, std::vector<int>(length, -2),
                       [&](const std::vector<int>& p) { out.push_back(p); });
    return out;
}

inline bool consistent(const std::vector<int>& placement, const std::vector<int>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == -2) continue;
        if (cells[i] != placement[i]) return false;
    }
    return true;
}

// A random line of `length` cells: a random solution's runs as clues, and cells that are partly
// revealed from it, sometimes with a wrong cell. Colours are 0 .. colours-1.
struct Random_line {
    std::vector<int> runs;     // line order
    std::vector<int> colours;  // line order
    std::vector<int> cells;
};

inline Random_line random_line(std::mt19937& rng, int length, int colour_count) {
    Random_line out;
    std::uniform_int_distribution<int> coin(0, 99);
    std::uniform_int_distribution<int> colour(0, colour_count - 1);
    const int density = 20 + coin(rng) / 2;
    std::vector<int> solution(length, -1);
    for (int i = 0; i < length; ++i)
        if (coin(rng) < density) solution[i] = colour(rng);
    for (int i = 0; i < length;) {
        if (solution[i] < 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < length && solution[j] == solution[i]) ++j;
        out.runs.push_back(j - i);
        out.colours.push_back(solution[i]);
        i = j;
    }
    if (out.runs.empty()) {
        out.runs.push_back(0);
        out.colours.push_back(0);
    }
    const int reveal = coin(rng);
    const bool noisy = coin(rng) < 25;
    out.cells.assign(length, -2);
    for (int i = 0; i < length; ++i) {
        if (coin(rng) >= reveal) continue;
        out.cells[i] = solution[i];
        if (noisy && coin(rng) < 10) out.cells[i] = coin(rng) < 50 ? -1 : colour(rng);
    }
    return out;
}

}  // namespace line_reference
