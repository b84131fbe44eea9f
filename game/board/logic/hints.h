// Hints and the full solver over a copy of the board. Engine-free; runs on the worker.
//
// A hint looks at the lines (columns and rows) in priority order and answers with a few cell
// changes: cross a zero-clue line, empty the wrong cells of a line, or set the cells the line
// solver proves. When no line yields anything it sets one line to its solution.
#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "game/board/logic/solve_machine.h"
#include "game/data/logic/puzzle_data.h"

class HintRequest;

// What one request hands the engine, and its answer.
struct Hint_job {
    std::vector<int> states;                    // copy of the board, row order
    std::shared_ptr<const Puzzle_data> puzzle;  // clues, colours, solution
    bool solve = false;                         // the full solver instead of a hint
    const std::atomic<bool>* cancelled = nullptr;
    std::vector<std::pair<int, int>> response;  // (cell index, state)

    bool is_cancelled() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
};

class Hints {
public:
    struct Num {
        int largest = 0;
        int index = 0;
        bool is_column = false;
        int threshold = 0;  // largest clue + minimal length
        int priority = 0;   // (line length - minimal length) x clues^2
        bool complete = false;
        std::vector<int> clues;    // line order
        std::vector<int> colours;  // game colours, line order; empty in black-and-white
        std::vector<int> remembered;
        SolveMachine solver;  // set up at the line's first solve
        bool solver_ready = false;
    };
    using Answer = std::vector<std::pair<int, int>>;  // (position in the line, state)
    enum Find_result { FOUND = 0, CONTRADICTION = 1, TOO_COMPLEX = 2 };

    // Lines of the full solver: a guess lists at most this many placements of a line.
    static constexpr std::size_t MAX_VARIANTS = 100000;
    // The full solver gives up (empty answer) after this many line looks.
    static constexpr long MAX_SOLVE_STEPS = 2000000;

    static std::shared_ptr<Hints> create() { return std::make_shared<Hints>(); }
    // Queues a request on the background worker (made on first use). Main thread. Defined with
    // the request, outside this engine-free part.
    static void addRequest(HintRequest* request);
    Hints() = default;
    Hints(const Hints&) = delete;  // the lines' solvers point at this engine's colour maps
    Hints& operator=(const Hints&) = delete;

    // The full solver when job.solve is set, else a hint. A puzzle that fails validation, or a
    // board of the wrong size, gets an empty answer.
    void processRequest(Hint_job& job);
    void hint(Hint_job& job);
    void solve(Hint_job& job);
    // Drops the lines; the next request builds them again.
    void clear();

    // Runs the line solver on one line. FOUND fills answer with the proven cells (all of them, or
    // only those differing from states).
    int findHint(const std::atomic<bool>* cancelled, const std::vector<int>& states, Num& line,
                 Answer& answer, bool all);
    std::vector<int> getLocalStates(const std::vector<int>& board, const Num& line) const;
    std::vector<int> getLocalSolution(const Num& line) const;
    std::vector<std::pair<int, int>> getGlobalResponse(const Num& line, const Answer& answer) const;
    // Cells that are set and differ from the solution, answered as empty.
    Answer fixMistake(const std::vector<int>& local, const Num& line) const;
    // No filled cell, and an empty stretch at least `threshold` long: overlap proves nothing.
    static bool isTooEmpty(const std::vector<int>& cells, int threshold);

    const std::vector<Num>& lines() const { return _lines; }

    // The colour map of one orientation, from the clue colours of the other (empty in
    // black-and-white puzzles). The puzzle must be valid.
    static void fillBlackList(const Puzzle_data& puzzle, bool for_columns,
                              SolveMachine::Colour_map& map);

private:
    bool prepare(const Hint_job& job);
    void fillNums(const Puzzle_data& puzzle);
    SolveMachine& machine(Num& line);
    int line_length(const Num& line) const { return line.is_column ? _height : _width; }
    int cell(const Num& line, int k) const {
        return line.is_column ? line.index + k * _width : k + line.index * _width;
    }
    void fillLocalStates(const std::vector<int>& board, const Num& line,
                         std::vector<int>& out) const;

    std::vector<Num> _lines;
    std::vector<int> _solution;
    std::vector<int> _local;  // the cells of the line a hint looks at
    int _width = 0;
    int _height = 0;
    bool _built = false;
    SolveMachine::Colour_map _column_colours;
    SolveMachine::Colour_map _row_colours;
};
