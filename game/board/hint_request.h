// A hint asked of the background worker: the board's states copied when it is made, the puzzle,
// and the engine of the puzzle screen. The worker answers in the response; the main thread gets
// the request back through the answer callback.
//
// Threads: made, cancelled and answered on the main thread; process() runs on the worker. The
// worker works on its own copy of the engine reference, taken under the request's lock, so a
// cancel that drops the reference never frees the engine under it; the cancelled flag is atomic
// and read by the engine at every line.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "game/board/logic/hints.h"
#include "kelo/core/async_task.h"

class Puzzle;

class HintRequest : public kelo::AsyncTaskRequest {
public:
    using Callback = std::function<void(HintRequest*)>;

    // A new request (handed to the deferred release) for the engine and the answer callback.
    static HintRequest* create(const std::shared_ptr<Hints>& hints, Callback callback);
    ~HintRequest() override;

    void process() override;
    void ready() override;
    // Drops the engine and the callback; the worker stops at its next line. Main thread.
    void cancel() override;
    bool isCancelled() const override;

    void setStates(std::vector<int> states) { _states = std::move(states); }
    void setPuzzle(std::shared_ptr<Puzzle> puzzle) { _puzzle = std::move(puzzle); }
    // The full solver instead of a hint.
    void setSolve(bool solve) { _solve = solve; }

    const std::vector<int>& getStates() const { return _states; }
    // (cell index, state) pairs; valid once the request is back on the main thread.
    const std::vector<std::pair<int, int>>& getResponse() const { return _response; }
    bool hasEngine() const;

    // Empties the answer and drops the puzzle, the states, the engine and the callback.
    void clear();

protected:
    HintRequest(const std::shared_ptr<Hints>& hints, Callback callback);

private:
    std::vector<int> _states;
    std::shared_ptr<Puzzle> _puzzle;
    std::vector<std::pair<int, int>> _response;
    std::shared_ptr<Hints> _hints;  // under _lock
    Callback _callback;             // main thread only
    std::atomic<bool> _cancelled{false};
    bool _solve = false;
    mutable std::mutex _lock;
};
