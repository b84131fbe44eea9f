// One request of a hint engine (the shipped one or its earlier version), answered at once.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "game/board/logic/hints.h"

namespace hint_jobs {

using Response = std::vector<std::pair<int, int>>;

// A hint on the board states, or the full solver when solve is set.
template <class Engine>
Response ask(Engine& engine, const std::shared_ptr<const Puzzle_data>& p,
             const std::vector<int>& states, bool solve = false) {
    Hint_job job;
    job.states = states;
    job.puzzle = p;
    job.solve = solve;
    engine.processRequest(job);
    return std::move(job.response);
}

}  // namespace hint_jobs
