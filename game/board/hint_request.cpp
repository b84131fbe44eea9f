/*
 * Carries one hint job from the main thread to the worker and back. process() builds the job from
 * the copied states and the puzzle and keeps the resulting pairs, then ready() hands the request
 * to its callback. ready(), cancel() and clear() all end by dropping the engine reference under
 * the lock.
 */
#include "game/board/hint_request.h"

#include <exception>

#include "game/data/logic/puzzle.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"

HintRequest* HintRequest::create(const std::shared_ptr<Hints>& hints, Callback callback) {
    auto* request = new HintRequest(hints, std::move(callback));
    request->autorelease();
    return request;
}

HintRequest::HintRequest(const std::shared_ptr<Hints>& hints, Callback callback)
    : _hints(hints), _callback(std::move(callback)) {}

HintRequest::~HintRequest() = default;

void HintRequest::process() {
    std::shared_ptr<Hints> hints;
    {
        // The lock covers this copy alone, so a cancel on the main thread does not wait for a
        // running solve.
        std::lock_guard<std::mutex> lock(_lock);
        hints = _hints;
    }
    if (!hints || !_puzzle || isCancelled()) return;
    try {
        Hint_job job;
        job.states = _states;
        job.puzzle = std::make_shared<const Puzzle_data>(_puzzle->get_data());
        job.solve = _solve;
        job.cancelled = &_cancelled;
        hints->processRequest(job);
        // A job that ends after a cancel leaves the response as it was.
        if (!isCancelled()) _response = std::move(job.response);
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
        _response.clear();
    }
}

void HintRequest::ready() {
    if (_callback && !isCancelled()) {
        // The callback may drop the last outside reference to this request.
        engine::RefPtr<HintRequest> keep(this);
        // Run from a copy, because the callback may itself call cancel() or clear(), which empty
        // _callback.
        Callback callback = _callback;
        callback(this);
    }
    std::lock_guard<std::mutex> lock(_lock);
    _hints.reset();
}

void HintRequest::cancel() {
    _cancelled.store(true);
    _callback = nullptr;
    std::lock_guard<std::mutex> lock(_lock);
    _hints.reset();
}

bool HintRequest::isCancelled() const {
    return _cancelled.load();
}

bool HintRequest::hasEngine() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _hints != nullptr;
}

void HintRequest::clear() {
    _response.clear();
    _puzzle.reset();
    _states.clear();
    _callback = nullptr;
    std::lock_guard<std::mutex> lock(_lock);
    _hints.reset();
}

void Hints::addRequest(HintRequest* request) {
    if (request) t_singleton<kelo::AsyncTask>::i()->addRequest(request);
}
