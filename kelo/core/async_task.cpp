/*
 * Runs requests one after another on a worker thread and hands them back on the main thread. A
 * request moves from _pending through process() to _finished, from where the scheduled ready()
 * takes it. Each queue has its own mutex, and the two are never held together. The reference taken
 * in addRequest is given back once, by ready(), removeRequest or the destructor.
 */
#include "kelo/core/async_task.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/native/jni_support.h"

namespace kelo {

namespace {
// Together with the target pointer this names the scheduled callback, so schedule and unschedule
// must use the same key.
const char* const HAND_BACK_KEY = "kelo::AsyncTask::ready";
}

AsyncTaskRequest::~AsyncTaskRequest() = default;

// --- Thread ---

Thread::Thread(std::function<void()> fn) : _thread(&Thread::process, std::move(fn)) {}

Thread::~Thread() {
    if (!_thread.joinable()) return;
    if (_thread.get_id() == std::this_thread::get_id()) {
        _thread.detach();  // destroyed from its own thread: it cannot wait for itself
    } else {
        _thread.join();
    }
}

void Thread::process(std::function<void()> fn) {
    fn();
    // Attachment to the VM belongs to a thread, so the worker itself must detach, after its last
    // request and before it exits.
    native::jni::detach_current_thread();
}

// --- AsyncTask ---

AsyncTask::AsyncTask() : _scheduler(engine::Director::getInstance()->getScheduler()) {
    // Scheduled paused: it costs nothing per frame until the worker queues a resume.
    _scheduler->schedule([this](float dt) { ready(dt); }, this, 0.0f,
                         engine::Scheduler::REPEAT_FOREVER, 0.0f, true, HAND_BACK_KEY);
    // Started last, because process() uses the queues, the scheduler and _alive straight away.
    _thread = std::make_unique<Thread>([this] { process(); });
}

AsyncTask::~AsyncTask() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // wait condition and going to sleep.
        std::lock_guard<std::mutex> lock(_pending_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _scheduler->unschedule(HAND_BACK_KEY, this);
    _scheduler->resumeTarget(this);  // forget the paused state of this address
    _thread.reset();                 // waits for the request in hand
    // Reset only after the join, since the worker copies _alive. Resume calls still queued then
    // find it expired and leave this object alone.
    _alive.reset();

    std::deque<AsyncTaskRequest*> left;
    {
        std::lock_guard<std::mutex> lock(_pending_mutex);
        left.swap(_pending);
    }
    {
        std::lock_guard<std::mutex> lock(_finished_mutex);
        left.insert(left.end(), _finished.begin(), _finished.end());
        _finished.clear();
    }
    // These requests never get their ready() call; only their references are returned.
    for (AsyncTaskRequest* request : left) request->release();
}

void AsyncTask::addRequest(AsyncTaskRequest* request) {
    if (request == nullptr) return;
    // Must come before the push: the worker may take the request as soon as the lock is free.
    request->retain();
    {
        std::lock_guard<std::mutex> lock(_pending_mutex);
        _pending.push_back(request);
    }
    _wake.notify_one();
}

// Drops every queued entry of the request, each with its own reference, so one added twice is
// released twice. A request the worker is running is in neither queue and is not affected.
void AsyncTask::removeRequest(AsyncTaskRequest* request) {
    if (request == nullptr) return;
    std::deque<AsyncTaskRequest*> dropped;
    auto take = [&](std::deque<AsyncTaskRequest*>& queue) {
        for (auto it = queue.begin(); it != queue.end();) {
            if (*it == request) {
                dropped.push_back(*it);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    };
    {
        std::lock_guard<std::mutex> lock(_pending_mutex);
        take(_pending);
    }
    {
        std::lock_guard<std::mutex> lock(_finished_mutex);
        take(_finished);
    }
    for (AsyncTaskRequest* r : dropped) r->release();
}

void AsyncTask::process() {
    for (;;) {
        AsyncTaskRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_pending_mutex);
            _wake.wait(lock, [this] { return _stop || !_pending.empty(); });
            // Stopping wins over waiting work; the destructor releases what is left.
            if (_stop) return;
            request = _pending.front();
            _pending.pop_front();
        }
        // A cancelled request skips the work but still passes through _finished, so its reference
        // is released in ready().
        if (!request->isCancelled()) {
            try {
                request->process();
            } catch (...) {
                // Nothing may escape the worker thread; the result is simply what was made.
                logger::addEvent("void kelo::AsyncTask::process()", "request failed");
            }
        }
        {
            std::lock_guard<std::mutex> lock(_finished_mutex);
            _finished.push_back(request);
        }
        std::weak_ptr<char> alive = _alive;
        _scheduler->performFunctionInMainThread([this, alive] {
            if (alive.lock()) _scheduler->resumeTarget(this);
        });
    }
}

void AsyncTask::ready(float) {
    for (;;) {
        AsyncTaskRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(_finished_mutex);
            if (_finished.empty()) {
                // A result finishing after this test queues a resume, which runs after this.
                _scheduler->pauseTarget(this);
                return;
            }
            // The lock covers only the removal, so a ready() handler may add or remove requests
            // without deadlock.
            request = _finished.front();
            _finished.pop_front();
        }
        if (!request->isCancelled()) request->ready();
        request->release();
    }
}

// --- Pair_async_task_request ---

Pair_async_task_request::Pair_async_task_request(work_function work, ready_function on_ready)
    : _work(std::move(work)), _ready(std::move(on_ready)) {}

Pair_async_task_request* Pair_async_task_request::create(work_function work,
                                                         ready_function on_ready) {
    auto* request =
        new (std::nothrow) Pair_async_task_request(std::move(work), std::move(on_ready));
    // The caller does not own the result; addRequest's retain keeps it alive beyond the
    // autorelease pool.
    if (request != nullptr) request->autorelease();
    return request;
}

void Pair_async_task_request::process() {
    // Written on the worker and read in ready() on the main thread; passing through the _finished
    // mutex orders the two.
    if (_work) _result = _work();
}

void Pair_async_task_request::ready() {
    if (_ready) _ready(_result);
}

}  // namespace kelo
