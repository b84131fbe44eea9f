/*
 * Keeps per-frame updates, timers and a queue of functions, and runs all three from update():
 * queue, then updates, then timers. Entries are shared pointers with an alive flag; unscheduling
 * clears the flag and erases the entry, so a pass running over a copied list skips it without
 * touching freed memory. Pausing is stored per target, apart from the entries, and covers both its
 * timers and its update. Only the queue is locked; the rest belongs to the main thread.
 */
#include "engine/base/scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::Timer {
    SchedulerCallback callback;
    void* target = nullptr;
    std::string key;
    float interval = 0.0f;
    unsigned int repeat = 0;  // firings left after the first, or REPEAT_FOREVER
    float delay = 0.0f;
    bool waiting_delay = false;
    bool first = true;
    float elapsed = 0.0f;
    bool alive = true;
};

struct Scheduler::Update {
    SchedulerCallback callback;
    void* target = nullptr;
    int priority = 0;
    uint64_t sequence = 0;
    bool alive = true;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    unschedule(key, target);
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    // Decides what the first firing waits for. With interval 1 and delay 0.5 the timer is due at
    // 0.5, 1.5 and 2.5 seconds; with delay 0 it is due at 1, 2 and 3.
    timer->waiting_delay = delay > 0.0f;
    _timers.push_back(std::move(timer));
    // The pause covers the whole target, its other timers and its update included. Passing false
    // does not lift a pause that is already set.
    if (paused) _paused[target] = true;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& timer : _timers) {
        if (timer->alive && timer->target == target && timer->key == key) timer->alive = false;
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const std::shared_ptr<Timer>& t) { return !t->alive; }),
                  _timers.end());
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& timer : _timers) {
        if (timer->target == target) timer->alive = false;
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const std::shared_ptr<Timer>& t) { return !t->alive; }),
                  _timers.end());
    unscheduleUpdate(target);
    _paused.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& timer : _timers) timer->alive = false;
    for (auto& update : _updates) update->alive = false;
    _timers.clear();
    _updates.clear();
    _paused.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(_timers.begin(), _timers.end(), [&](const std::shared_ptr<Timer>& t) {
        return t->alive && t->target == target && t->key == key;
    });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback update) {
    unscheduleUpdate(target);
    auto entry = std::make_shared<Update>();
    entry->callback = std::move(update);
    entry->target = target;
    entry->priority = priority;
    entry->sequence = ++_sequence;
    // The new entry lands after those of equal priority: among -1, 0 and 5, a new 0 goes between 0
    // and 5.
    auto at =
        std::upper_bound(_updates.begin(), _updates.end(), entry,
                         [](const std::shared_ptr<Update>& a, const std::shared_ptr<Update>& b) {
                             return a->priority < b->priority;
                         });
    _updates.insert(at, std::move(entry));
    if (paused) _paused[target] = true;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& update : _updates) {
        if (update->target == target) update->alive = false;
    }
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const std::shared_ptr<Update>& u) { return !u->alive; }),
                   _updates.end());
}

void Scheduler::pauseTarget(void* target) {
    _paused[target] = true;
}

void Scheduler::resumeTarget(void* target) {
    _paused.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _paused.find(target);
    return it != _paused.end() && it->second;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_queue_mutex);
    _queue.push_back(std::move(function));
}

size_t Scheduler::pendingMainThreadFunctions() const {
    std::lock_guard<std::mutex> lock(_queue_mutex);
    return _queue.size();
}

void Scheduler::drainMainThreadQueue() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_queue_mutex);
        // The lock is held only for the swap, so a running function can queue another without
        // deadlock; that one waits for the next drain.
        functions.swap(_queue);
    }
    for (auto& function : functions) function();
}

void Scheduler::update(float dt) {
    dt *= _time_scale;
    drainMainThreadQueue();

    // Snapshots: callbacks may change the lists while they run.
    auto updates = _updates;
    for (auto& update : updates) {
        if (update->alive && !isTargetPaused(update->target)) update->callback(dt);
    }

    // Copied after the updates ran, so a timer scheduled by one of them already counts this
    // frame's dt.
    auto timers = _timers;
    for (auto& timer : timers) {
        if (!timer->alive || isTargetPaused(timer->target)) continue;
        timer->elapsed += dt;
        bool fire = false;
        if (timer->waiting_delay) {
            if (timer->elapsed >= timer->delay) {
                fire = true;
                timer->waiting_delay = false;
                timer->elapsed -= timer->delay;
            }
        } else if (timer->interval <= 0.0f) {
            fire = true;
        } else if (timer->elapsed >= timer->interval) {
            fire = true;
            // Subtracting keeps the remainder, so the rate does not drift. With interval 0.1 and
            // dt 0.25 the timer fires once and keeps 0.15, which makes it due again next frame.
            timer->elapsed -= timer->interval;
        }
        if (!fire) continue;

        float since = timer->interval <= 0.0f ? dt : timer->interval;
        bool last = false;
        // The first firing leaves repeat untouched; decrementing a repeat of 0 would wrap the
        // unsigned count. With repeat 2, the first firing leaves 2, the second 1, and the third
        // reaches 0 and is the last.
        if (timer->first) {
            timer->first = false;
            last = timer->repeat == 0;
        } else if (timer->repeat != REPEAT_FOREVER) {
            --timer->repeat;
            last = timer->repeat == 0;
        }
        if (timer->interval <= 0.0f) timer->elapsed = 0.0f;
        // Keep a local copy: the callback may unschedule this timer and free its captures.
        auto keep = timer;
        // Cleared before the callback, so isScheduled() already answers false there and the
        // callback may schedule the same key again. The erase below matches this exact entry and
        // leaves such a new timer in place.
        if (last) timer->alive = false;
        SchedulerCallback callback = keep->callback;
        callback(since);
        if (last) {
            _timers.erase(std::remove(_timers.begin(), _timers.end(), keep), _timers.end());
        }
    }
}

}  // namespace engine
