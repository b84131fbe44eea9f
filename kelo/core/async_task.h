// The background worker: one thread that runs queued requests one at a time, first in, first
// out, and hands each result back on the main thread in the frame loop.
//
// Threads: the main thread adds, removes and receives results; the worker thread only runs
// process(). Reference counts are touched on the main thread only. The queues are locked; no
// request code runs under a lock.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/base/ref.h"

namespace engine {
class Scheduler;
}

namespace kelo {

// A unit of background work. process() runs on the worker, ready() on the main thread after
// process() has returned. A request that is cancelled (isCancelled() true) is not processed if
// it has not started yet and is never handed back. process() must not throw; one that does is
// treated as finished.
class AsyncTaskRequest : public engine::Ref {
public:
    ~AsyncTaskRequest() override;
    virtual void process() = 0;
    virtual void ready() = 0;
    // The base cannot be cancelled; subclasses that can override both (the flag is read on the
    // worker, so keep it atomic).
    virtual void cancel() {}
    virtual bool isCancelled() const { return false; }

protected:
    AsyncTaskRequest() = default;
};

// Owns one standard thread running fn; when fn returns, the thread leaves the Java VM if it
// had joined it. The destructor waits for the thread to end.
class Thread {
public:
    explicit Thread(std::function<void()> fn);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    static void process(std::function<void()> fn);
    std::thread _thread;
};

// Reach it through t_singleton<kelo::AsyncTask>::i(), made on the main thread after the engine's
// director exists, and destroyed (t_singleton<kelo::AsyncTask>::destroy()) before the director.
class AsyncTask : public engine::Ref {
public:
    AsyncTask();
    // Stops the worker after the request in hand, waits for its thread, and releases every
    // request still queued without calling its ready().
    ~AsyncTask() override;

    // Takes a reference and queues the request. Main thread.
    void addRequest(AsyncTaskRequest* request);
    // Drops the request from the pending and the finished queue, releasing the queue's
    // reference; one being processed right now is still handed back. Main thread.
    void removeRequest(AsyncTaskRequest* request);

    // The hand-back step, run by the scheduler each frame while results wait (paused
    // otherwise): calls ready() on every finished request in order and releases it.
    void ready(float dt);

private:
    void process();  // the worker loop

    std::deque<AsyncTaskRequest*> _pending;   // each holds one reference
    std::deque<AsyncTaskRequest*> _finished;  // each holds one reference
    std::mutex _pending_mutex;                // also the condition variable's mutex
    std::mutex _finished_mutex;
    std::condition_variable _wake;
    bool _stop = false;  // under _pending_mutex

    engine::Scheduler* _scheduler = nullptr;
    // Lets a hand-back resume queued by the worker tell whether this object still exists.
    std::shared_ptr<char> _alive = std::make_shared<char>(0);
    std::unique_ptr<Thread> _thread;  // last: starts after everything above is ready
};

// A request whose work gives a pair of ints and whose ready function receives it. Used to
// count a level's solved puzzles on the worker. Empty functions are skipped.
class Pair_async_task_request : public AsyncTaskRequest {
public:
    using work_function = std::function<std::pair<int, int>()>;
    using ready_function = std::function<void(const std::pair<int, int>&)>;

    // A new request, handed to the deferred release.
    static Pair_async_task_request* create(work_function work, ready_function on_ready);

    void process() override;
    void ready() override;

private:
    Pair_async_task_request(work_function work, ready_function on_ready);

    std::pair<int, int> _result{0, 0};
    work_function _work;
    ready_function _ready;
};

}  // namespace kelo
