/*
 * Works out cell changes for a request: a few cells for a hint, or the state of the whole board
 * for a full solve. Both paths start in prepare, which checks the job and builds the line list
 * once; that list, with its solvers and the cells remembered for each line, lives on between
 * requests until it is cleared. Cells are read from the board line by line, skipped if unchanged
 * since the last look, run through the line solver where needed, and mapped back to board indices.
 * The full solver adds depth-first guessing and keeps its progress apart from the hints' memory.
 */
#include "game/board/logic/hints.h"

#include <algorithm>
#include <cmath>

#include "game/board/logic/cell_state.h"

namespace {

constexpr int EMPTY = cell_state::EMPTY;
constexpr int CROSSED = cell_state::CROSSED;

}  // namespace

void Hints::processRequest(Hint_job& job) {
    if (job.solve)
        solve(job);
    else
        hint(job);
}

// The remembered cells and the solvers go with the lines, so the next hint looks at every line
// afresh. It also lifts the size restriction that prepare puts on a built engine.
void Hints::clear() {
    _lines.clear();
    _solution.clear();
    _built = false;
}

// False leaves the caller's response empty. Once built, the engine refuses a puzzle of other
// dimensions, because the lines and their solvers are tied to the first size. The board size is
// tested before building, so later code can index the board by width and height.
bool Hints::prepare(const Hint_job& job) {
    if (!job.puzzle || validate_puzzle(*job.puzzle)) return false;
    const Puzzle_data& p = *job.puzzle;
    if (_built && (p.width != _width || p.height != _height)) return false;
    _width = p.width;
    _height = p.height;
    if (job.states.size() != static_cast<std::size_t>(p.cell_count())) return false;
    if (!_built) {
        fillNums(p);
        _solution = p.solution;
        _built = true;
    }
    return true;
}

void Hints::fillBlackList(const Puzzle_data& p, bool for_columns, SolveMachine::Colour_map& map) {
    // The colour map of one orientation comes from the other: bit n of colour c says that the
    // crossing line n has a clue of colour c.
    map.clear();
    if (!p.is_color()) return;
    const auto& other = for_columns ? p.left_color : p.top_color;
    const std::size_t count = other.size();
    for (std::size_t n = 0; n < count; ++n)
        for (int position : other[n]) {
            // The bits are created all false at a colour's first clue and reused for its later
            // ones. With three rows and colour 5 in rows 0 and 2, the column map holds 1, 0, 1 for
            // that colour.
            auto& bits = map.try_emplace(p.colors[position], count, false).first->second;
            bits[n] = true;
        }
}

void Hints::fillNums(const Puzzle_data& p) {
    fillBlackList(p, true, _column_colours);
    fillBlackList(p, false, _row_colours);
    _lines.clear();
    const bool colour = p.is_color();
    // Columns are built before rows, and the stable sort below keeps that order among lines of
    // equal priority.
    for (int column = 1; column >= 0; --column) {
        const auto& groups = column ? p.top : p.left;
        const auto& colour_groups = column ? p.top_color : p.left_color;
        const int length = column ? p.height : p.width;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            Num line;
            line.index = static_cast<int>(i);
            line.is_column = column == 1;
            line.clues.assign(groups[i].rbegin(), groups[i].rend());  // stored from the far end
            if (colour)
                for (auto it = colour_groups[i].rbegin(); it != colour_groups[i].rend(); ++it)
                    line.colours.push_back(p.colors[*it]);
            // The shortest stretch that holds all clues. A gap cell is counted between neighbours,
            // but in colour puzzles only when both have the same colour. Clues 3 and 2 in
            // black-and-white need 3 + 2 + 1 = 6 cells.
            int minimal = 0;
            for (std::size_t k = 0; k < line.clues.size(); ++k) {
                minimal += line.clues[k];
                line.largest = std::max(line.largest, line.clues[k]);
                if (k > 0 && (!colour || line.colours[k] == line.colours[k - 1])) ++minimal;
            }
            const int count = static_cast<int>(line.clues.size());
            // An empty stretch this long lets even the largest clue slide clear of itself. For
            // clues 3 and 2 it is 3 + 6 = 9: nine cells leave 3 spare, so the 3 has no fixed cell,
            // while eight leave 2 spare and fix one.
            line.threshold = line.largest + minimal;
            // Low values come first: little slack and few clues. On a line of 10 cells, clues 3
            // and 2 give (10 - 6) x 2 x 2 = 16, and a line without slack gives 0.
            line.priority = (length - minimal) * count * count;
            _lines.push_back(std::move(line));
        }
    }
    // Stable over the order built: columns, then rows, each by index.
    std::stable_sort(_lines.begin(), _lines.end(),
                     [](const Num& a, const Num& b) { return a.priority < b.priority; });
}

SolveMachine& Hints::machine(Num& line) {
    // Made at a line's first solve: most lines of a first hint are skipped or answered without it.
    if (!line.solver_ready) {
        // The solver gets the colour map of its own orientation, in which bit n stands for the
        // crossing line at position n. The maps are therefore filled before any line is solved.
        line.solver.init(line_length(line), line.clues, line.colours,
                         line.is_column ? &_column_colours : &_row_colours);
        line.solver_ready = true;
    }
    return line.solver;
}

std::vector<int> Hints::getLocalStates(const std::vector<int>& board, const Num& line) const {
    std::vector<int> out;
    fillLocalStates(board, line, out);
    return out;
}

void Hints::fillLocalStates(const std::vector<int>& board, const Num& line,
                            std::vector<int>& out) const {
    const int length = line_length(line);
    out.resize(length);
    for (int k = 0; k < length; ++k) out[k] = board[cell(line, k)];
}

// An empty result means the stored solution does not fit the board; the fallback in hint then sees
// a size mismatch and gives no answer.
std::vector<int> Hints::getLocalSolution(const Num& line) const {
    if (_solution.size() != static_cast<std::size_t>(_width) * _height) return {};
    return getLocalStates(_solution, line);
}

// Turns positions in the line into board indices. On a board 5 wide, position 3 of column 2
// becomes 2 + 3 x 5 = 17, and position 3 of row 2 becomes 3 + 2 x 5 = 13.
std::vector<std::pair<int, int>> Hints::getGlobalResponse(const Num& line,
                                                          const Answer& answer) const {
    std::vector<std::pair<int, int>> out;
    out.reserve(answer.size());
    for (const auto& [position, state] : answer)
        out.emplace_back(
            line.is_column ? line.index + position * _width : position + line.index * _width,
            state);
    return out;
}

Hints::Answer Hints::fixMistake(const std::vector<int>& local, const Num& line) const {
    Answer answer;
    if (_solution.size() != static_cast<std::size_t>(_width) * _height ||
        local.size() != static_cast<std::size_t>(line_length(line)))
        return answer;
    for (std::size_t k = 0; k < local.size(); ++k)
        if (local[k] != EMPTY && local[k] != _solution[cell(line, static_cast<int>(k))])
            answer.emplace_back(static_cast<int>(k), EMPTY);
    return answer;
}

// A crossed cell ends a stretch, while one filled cell makes the answer false at once, since it
// may anchor a clue and let the solver prove something.
bool Hints::isTooEmpty(const std::vector<int>& cells, int threshold) {
    int longest = 0;
    int run = 0;
    for (int c : cells) {
        if (c >= 0) return false;
        run = c == EMPTY ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest >= threshold;
}

// Appends to answer without clearing it, so callers pass an empty one. The answer is filled only
// when the result is FOUND.
int Hints::findHint(const std::atomic<bool>* flag, const std::vector<int>& states, Num& line,
                    Answer& answer, bool all) {
    SolveMachine& solver = machine(line);
    solver.reset(flag);
    if (!solver.solve(states)) return CONTRADICTION;
    const int* proven = solver.solution();
    const std::size_t size = static_cast<std::size_t>(solver.length());
    if (size == 0) return CONTRADICTION;
    // A lone unset cell is how the solver reports that it gave up, as opposed to finding no
    // placement.
    if (size == 1 && proven[0] == SolveMachine::UNSET) return TOO_COMPLEX;
    for (std::size_t k = 0; k < size && k < states.size(); ++k) {
        if (proven[k] == EMPTY || proven[k] == SolveMachine::UNSET) continue;
        // The full solver asks for all proven cells because it compares their number with the line
        // length; a hint wants only real changes.
        if (all || proven[k] != states[k]) answer.emplace_back(static_cast<int>(k), proven[k]);
    }
    return FOUND;
}

// Stops at the first line that yields a change, so one call answers for one line. The remembered
// cells carry over from earlier hints and let unchanged lines be skipped without solving.
void Hints::hint(Hint_job& job) {
    job.response.clear();
    if (!prepare(job)) return;
    std::vector<int>& local = _local;  // reused: a hint allocates little
    for (Num& line : _lines) {
        if (job.is_cancelled()) return;
        fillLocalStates(job.states, line, local);
        if (local == line.remembered) continue;
        line.remembered = local;
        const bool zero = !line.clues.empty() && line.clues[0] == 0;
        if (!zero && isTooEmpty(local, line.threshold)) continue;

        Answer answer;
        // Each cell of the line is answered as crossed, including those already crossed and any
        // filled by mistake.
        if (zero && !std::all_of(local.begin(), local.end(), [](int c) { return c == CROSSED; }))
            for (int k = 0; k < static_cast<int>(local.size()); ++k)
                answer.emplace_back(k, CROSSED);
        // Mistakes are taken out before solving, because the solver builds on the cells already
        // set and would draw conclusions from wrong ones.
        if (answer.empty()) answer = fixMistake(local, line);
        if (answer.empty()) {
            const int result = findHint(job.cancelled, local, line, answer, false);
            if (job.is_cancelled()) return;
            if (result != FOUND) break;  // contradiction or too complex: the fallback answers
        }
        if (answer.empty()) continue;
        // The engine remembers the line as it will be once the answer is applied, corrected cells
        // included, so an unchanged line is not looked at again.
        for (const auto& [position, state] : answer) line.remembered[position] = state;
        job.response = getGlobalResponse(line, answer);
        return;
    }
    // Fallback: the last line in priority order that still has an empty cell gets its solution.
    const Num* chosen = nullptr;
    // A line not looked at yet has no remembered cells and so cannot be chosen here.
    for (const Num& line : _lines)
        if (std::find(line.remembered.begin(), line.remembered.end(), EMPTY) !=
            line.remembered.end())
            chosen = &line;
    if (!chosen) return;
    const std::vector<int> solution = getLocalSolution(*chosen);
    if (solution.size() != chosen->remembered.size()) return;
    Answer answer;
    for (std::size_t k = 0; k < solution.size(); ++k)
        if (solution[k] != chosen->remembered[k])
            answer.emplace_back(static_cast<int>(k), solution[k]);
    job.response = getGlobalResponse(*chosen, answer);
}

namespace {

// Progress of the full solver on one line. It is kept outside the line itself so that snapshots
// can copy it and the hints' memory stays untouched.
struct Line_look {
    std::vector<int> remembered;
    bool complete = false;
};

// One branch point of the full solver: the lines and board before the guess, shared by every
// placement listed for the guessed line.
struct Snapshot {
    std::vector<Line_look> lines;
    std::vector<int> states;
};

struct Guess {
    std::shared_ptr<const Snapshot> base;
    std::size_t line = 0;
    std::vector<int> variant;
};

}  // namespace

// Repeats passes over the lines until one changes nothing, then guesses. Cancelling, running out
// of steps or having too many placements returns with the response still empty.
void Hints::solve(Hint_job& job) {
    job.response.clear();
    if (!prepare(job)) return;
    // Every line gets a first look of its own, whatever the hints saw before.
    std::vector<Line_look> looks(_lines.size());
    std::vector<int> states = job.states;
    std::vector<Guess> stack;
    long steps = 0;

    auto write = [&](const Num& line, std::size_t position, int state) {
        const int index = line.is_column ? line.index + static_cast<int>(position) * _width
                                         : static_cast<int>(position) + line.index * _width;
        states[index] = state;
    };
    // Takes the newest guess, which makes the search depth-first. Restoring the board and the
    // looks from the snapshot undoes everything the abandoned branch wrote.
    auto take_guess = [&]() -> bool {
        if (stack.empty()) return false;
        Guess g = std::move(stack.back());
        stack.pop_back();
        looks = g.base->lines;
        states = g.base->states;
        for (std::size_t k = 0; k < g.variant.size(); ++k) write(_lines[g.line], k, g.variant[k]);
        looks[g.line].remembered = g.variant;
        looks[g.line].complete = true;
        return true;
    };

    while (true) {
        bool changed = false;
        bool failed = false;
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            // Lines already complete count as steps too, so the limit bounds the whole scan and
            // not just the solver calls.
            if (job.is_cancelled() || ++steps > MAX_SOLVE_STEPS) return;
            Num& line = _lines[i];
            if (looks[i].complete) continue;
            std::vector<int> local = getLocalStates(states, line);
            if (local == looks[i].remembered) continue;
            looks[i].remembered = local;
            Answer answer;
            if (!line.clues.empty() && line.clues[0] == 0) {
                // A filled cell on a zero-clue line can only come from a wrong guess or a wrong
                // starting board, so the branch fails.
                if (std::any_of(local.begin(), local.end(), [](int c) { return c >= 0; })) {
                    failed = true;
                    break;
                }
                for (int k = 0; k < static_cast<int>(local.size()); ++k)
                    answer.emplace_back(k, CROSSED);
            } else {
                const int result = findHint(job.cancelled, local, line, answer, true);
                if (job.is_cancelled()) return;
                if (result == CONTRADICTION) {
                    failed = true;
                    break;
                }
                // The line stays incomplete but remembered, so it is not tried again until a
                // crossing line changes its cells.
                if (result == TOO_COMPLEX) continue;
            }
            bool line_changed = false;
            for (const auto& [position, state] : answer) {
                if (local[position] != state) line_changed = true;
                local[position] = state;
                write(line, position, state);
            }
            looks[i].remembered = local;
            // All proven cells were requested, so an answer as long as the line means no cell is
            // left open.
            looks[i].complete = answer.size() == local.size();
            if (line_changed) {
                changed = true;
                break;  // restart the scan from the first line
            }
        }
        if (failed) {
            if (!take_guess()) break;
            continue;
        }
        if (changed) continue;
        if (std::all_of(looks.begin(), looks.end(), [](const Line_look& l) { return l.complete; }))
            break;

        // Stalled: guess on the incomplete line farthest from the middle.
        std::size_t pick = _lines.size();
        double distance = -1;
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            if (looks[i].complete) continue;
            const double half = (_lines[i].is_column ? _height : _width) / 2.0;
            const double d = std::fabs(_lines[i].index - half);
            // The strict comparison keeps the earlier line in priority order on a tie, and the
            // start at -1 lets the first incomplete line qualify.
            if (d > distance) {
                distance = d;
                pick = i;
            }
        }
        if (pick == _lines.size()) break;
        SolveMachine& solver = machine(_lines[pick]);
        solver.reset(job.cancelled);
        std::vector<std::vector<int>> variants;
        bool listed_all = true;
        // If the line cannot be solved, no placements are added and the next guess comes from an
        // older branch point.
        if (solver.solve(getLocalStates(states, _lines[pick])))
            variants = solver.getVariants(MAX_VARIANTS, &listed_all);
        if (!listed_all) return;  // too many placements to branch on
        // One snapshot serves all placements of the line, so the board is not copied for each of
        // them.
        auto base = std::make_shared<const Snapshot>(Snapshot{looks, states});
        for (auto& v : variants) stack.push_back({base, pick, std::move(v)});
        if (!take_guess()) break;
    }
    // Lists every cell in board order, changed or not. This is also reached when no guess is left,
    // so cells may still be empty.
    job.response.reserve(states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        job.response.emplace_back(static_cast<int>(i), states[i]);
}
