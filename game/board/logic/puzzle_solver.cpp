/*
 * Decides how many solutions a puzzle has by alternating deduction and guessing. Every row and
 * column gets its own line solver, and a queue re-solves the lines whose cells changed until
 * nothing new follows. If cells stay unknown, a stack of partial boards is explored, each guess
 * being propagated before it is stored. The boards belong to solve_puzzle(), while the solvers,
 * the queue and the step count belong to one Search and are reused for every board.
 */
#include "game/board/logic/puzzle_solver.h"

#include <algorithm>

#include "game/board/logic/cell_state.h"
#include "game/board/logic/hints.h"
#include "game/board/logic/solve_machine.h"

namespace {

// A row or column seen as a strided walk over the board. Its solver is set up once with the clues
// and then serves every board of the search.
struct Line {
    bool is_column = false;
    int index = 0;
    int length = 0;
    int first = 0;   // board index of the line's first cell
    int stride = 1;  // and the step to the next
    SolveMachine solver;
};

// After contradiction or stopped the board may be partly updated, so the caller must not go on
// with it.
enum class Outcome { ok, contradiction, stopped };

// Numbers the lines with columns first: column x is line x, row y is line width + y.
class Search {
public:
    Search(const Puzzle_data& p, const Puzzle_solve_limits& limits) : _p(p), _limits(limits) {
        Hints::fillBlackList(p, true, _column_colours);
        Hints::fillBlackList(p, false, _row_colours);
        const bool colour = p.is_color();
        _lines.resize(static_cast<std::size_t>(p.width) + p.height);
        std::vector<int> clues, colours;
        for (int i = 0; i < p.width + p.height; ++i) {
            Line& line = _lines[i];
            line.is_column = i < p.width;
            line.index = line.is_column ? i : i - p.width;
            line.length = line.is_column ? p.height : p.width;
            line.first = cell(line, 0);
            line.stride = line.is_column ? p.width : 1;
            const auto& stored = line.is_column ? p.top[line.index] : p.left[line.index];
            // Clues are stored from the line's end, so they are reversed to match cells that run
            // from its start; the colours below must be reversed in the same way to stay aligned.
            clues.assign(stored.rbegin(), stored.rend());
            colours.clear();
            if (colour) {
                const auto& positions =
                    line.is_column ? p.top_color[line.index] : p.left_color[line.index];
                for (auto it = positions.rbegin(); it != positions.rend(); ++it)
                    colours.push_back(p.colors[*it]);
            }
            line.solver.init(line.length, clues, colours,
                             line.is_column ? &_column_colours : &_row_colours);
            // The solver gets the same cancel flag, so a long walk back can end early.
            line.solver.reset(limits.cancelled);
        }
        _queued.assign(_lines.size(), 0);
        _dirty.resize(_lines.size());
        // Room for the longest line, so the resize for each line never reallocates.
        _local.reserve(std::max(p.width, p.height));
        // Values a cell may take: crossed, or a colour both its lines have a clue of.
        for (int c : p.colors)
            if (std::find(_values.begin(), _values.end(), c) == _values.end()) _values.push_back(c);
    }

    long steps() const { return _steps; }

    // Solves dirty lines until none is left. `first` holds line numbers (columns first). The
    // dirty lines wait in a ring of one slot per line (a line is queued at most once), and every
    // buffer is the search's own, so a propagation allocates nothing.
    Outcome propagate(std::vector<int>& board, const std::vector<int>& first) {
        const std::size_t size = _lines.size();
        std::size_t head = 0, count = 0;
        // Because _queued admits a line only once, count never exceeds size and no waiting entry
        // is overwritten. With 3 lines, head 2 and count 2, the next slot is (2 + 2) % 3 = 1.
        auto push = [&](int i) {
            _queued[i] = 1;
            _dirty[(head + count++) % size] = i;
        };
        // The flags outlive this call. One left set by an early return would keep its line from
        // ever being queued in a later propagation.
        auto clear = [&] {
            for (; count > 0; --count, head = (head + 1) % size) _queued[_dirty[head]] = 0;
        };
        for (int i : first)
            if (!_queued[i]) push(i);
        while (count > 0) {
            if (stop()) return clear(), Outcome::stopped;
            const int i = _dirty[head];
            head = (head + 1) % size;
            --count;
            // Cleared before solving, so that a later change in a crossing line can queue this one
            // again.
            _queued[i] = 0;
            Line& line = _lines[i];
            _local.resize(line.length);
            for (int k = 0, c = line.first; k < line.length; ++k, c += line.stride)
                _local[k] = board[c];
            if (!line.solver.solve(_local)) return clear(), Outcome::contradiction;
            // A line without an unknown cell that fits proves nothing new: no walk back.
            const bool open =
                std::find(_local.begin(), _local.end(), cell_state::EMPTY) != _local.end();
            const int* proven = open ? line.solver.solution() : _local.data();
            // Must come before the copy: a cancelled walk back leaves cells that are neither
            // proven nor unknown, and they would end up on the board. It also charges a second
            // step for the line.
            if (stop()) return clear(), Outcome::stopped;
            for (int k = 0; k < line.length; ++k) {
                if (_local[k] != cell_state::EMPTY || proven[k] == cell_state::EMPTY) continue;
                board[line.first + k * line.stride] = proven[k];
                // Cell k of a column lies in row k, which is line width + k; cell k of a row lies
                // in column k. Only the crossing line learns something new, since this line has
                // just been solved.
                const int crossing = line.is_column ? _p.width + k : k;
                if (!_queued[crossing]) push(crossing);
            }
        }
        return Outcome::ok;
    }

    std::vector<int> all_lines() const {
        std::vector<int> out(_lines.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
        return out;
    }
    std::vector<int> lines_of(int index) const {
        return {index % _p.width, _p.width + index / _p.width};
    }

    bool allowed(int value, int index) const {
        if (value < 0 || !_p.is_color()) return true;
        auto has = [&](const SolveMachine::Colour_map& map, int n) {
            auto it = map.find(value);
            return it != map.end() && n < static_cast<int>(it->second.size()) && it->second[n];
        };
        // Each map is indexed by the position along its line, so the column map takes the row
        // number and the row map the column number.
        return has(_column_colours, index / _p.width) && has(_row_colours, index % _p.width);
    }
    std::vector<int> values_for(int index) const {
        std::vector<int> out;
        for (int v : _values)
            if (allowed(v, index)) out.push_back(v);
        out.push_back(cell_state::CROSSED);
        return out;
    }

private:
    int cell(const Line& line, int k) const {
        return line.is_column ? line.index + k * _p.width : k + line.index * _p.width;
    }
    bool stop() {
        // Every call costs a step, including the one that finds the budget exceeded.
        ++_steps;
        return _steps > _limits.max_steps ||
               (_limits.cancelled && _limits.cancelled->load(std::memory_order_relaxed));
    }

    // Puzzle and limits are held by reference and must outlive the search.
    const Puzzle_data& _p;
    const Puzzle_solve_limits& _limits;
    SolveMachine::Colour_map _column_colours;
    SolveMachine::Colour_map _row_colours;
    std::vector<Line> _lines;
    // Without duplicates: a repeated colour would be tried twice on the same cell and count one
    // solution as two.
    std::vector<int> _values;
    long _steps = 0;
    std::vector<char> _queued;  // per line: waiting in _dirty
    std::vector<int> _dirty;
    std::vector<int> _local;
};

}  // namespace

Puzzle_solve_result solve_puzzle(const Puzzle_data& p, const Puzzle_solve_limits& limits) {
    Puzzle_solve_result result;
    // Assigns and tests in one go: a filled error means the data is invalid, and nothing below may
    // index into it.
    if ((result.error = validate_puzzle(p))) {
        result.count = Solution_count::none;
        return result;
    }
    Search search(p, limits);
    std::vector<int> board(p.cell_count(), cell_state::EMPTY);
    Outcome first = search.propagate(board, search.all_lines());
    result.steps = search.steps();
    // The count keeps its default, unknown, because nothing was decided.
    if (first == Outcome::stopped) return result;
    if (first == Outcome::contradiction) {
        result.count = Solution_count::none;
        return result;
    }
    // Must be read before any guess, as it describes what propagation alone achieved.
    result.line_solvable = std::find(board.begin(), board.end(), cell_state::EMPTY) == board.end();

    int found = 0;
    std::vector<std::vector<int>> stack{board};
    while (!stack.empty()) {
        std::vector<int> b = std::move(stack.back());
        stack.pop_back();
        auto open = std::find(b.begin(), b.end(), cell_state::EMPTY);
        // Only boards accepted by propagate() are stacked, so one without unknown cells is a
        // solution.
        if (open == b.end()) {
            if (++found == 1) result.solution = b;
            if (found == 2) break;
            continue;
        }
        const int index = static_cast<int>(open - b.begin());
        const std::vector<int> values = search.values_for(index);
        // Pushed in reverse so that the first value is popped first, crossed being tried last. The
        // branches differ in this cell, so no solution can be reached twice.
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            std::vector<int> next = b;
            next[index] = *it;
            Outcome o = search.propagate(next, search.lines_of(index));
            if (o == Outcome::stopped) {
                result.steps = search.steps();
                return result;  // unknown, with the first solution when one was found
            }
            if (o == Outcome::ok) stack.push_back(std::move(next));
        }
    }
    result.steps = search.steps();
    result.count = found == 0   ? Solution_count::none
                   : found == 1 ? Solution_count::unique
                                : Solution_count::multiple;
    return result;
}
