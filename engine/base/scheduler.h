// Per-frame updates, keyed timers, paused targets and the main-thread function queue.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerCallback = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = std::numeric_limits<unsigned int>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A keyed timer on a target. interval 0 fires every frame. repeat n fires n + 1 times;
    // REPEAT_FOREVER never stops. The first firing comes after `delay` seconds, the next ones
    // every `interval` seconds (at most one firing per frame). Scheduling a key that the target
    // already has replaces the old timer. The callback gets the time since its last firing.
    void schedule(SchedulerCallback callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void scheduleOnce(SchedulerCallback callback, void* target, float delay,
                      const std::string& key) {
        schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);  // timers and the per-frame update
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // A per-frame update of a target; lower priority runs first, equal priorities in the order
    // they were added. A target has at most one update; a second call replaces it.
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback update);
    void unscheduleUpdate(void* target);

    // A paused target keeps its timers and update but they do not run or count time.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: queue a function for the main thread; it runs at the start of the next update.
    void performFunctionInMainThread(std::function<void()> function);
    size_t pendingMainThreadFunctions() const;
    // Runs the queued functions now (update() does this first).
    void drainMainThreadQueue();

    // Time scale applied to dt (1 by default).
    void setTimeScale(float scale) { _time_scale = scale; }
    float getTimeScale() const { return _time_scale; }

    // One frame: the queued functions, then the updates by priority, then the timers.
    // Callbacks may schedule and unschedule anything, themselves included.
    void update(float dt);

private:
    struct Timer;
    struct Update;

    std::vector<std::shared_ptr<Timer>> _timers;  // in the order they were scheduled
    std::vector<std::shared_ptr<Update>> _updates;
    std::unordered_map<const void*, bool> _paused;
    uint64_t _sequence = 0;
    float _time_scale = 1.0f;

    mutable std::mutex _queue_mutex;
    std::vector<std::function<void()>> _queue;
};

}  // namespace engine
