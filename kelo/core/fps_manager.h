// kelo::FpsManager: the power-economy frame limiter. While nothing registered with it animates,
// it puts the engine's Java renderer into its slow loop (native::slowFps); anything that starts
// to move registers itself and the normal loop is back at once. The last one to stop schedules
// the event "fps_manager_stop_id" 0.1 s later, which goes slow if nothing started meanwhile.
//
// Main thread only, except resume(), which the configuration-change export may call from a Java
// thread: the slow flag is switched under a lock, so each change of state makes exactly one
// renderer call, in order. Reach it through t_singleton<kelo::FpsManager>::i().
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace kelo {

class Listener;

class FpsManager {
public:
    static const std::string FPS_MANAGER_STOP_ID;  // "fps_manager_stop_id"
    static constexpr float STOP_DELAY = 0.1f;

    FpsManager();
    virtual ~FpsManager();
    FpsManager(const FpsManager&) = delete;
    FpsManager& operator=(const FpsManager&) = delete;

    // Registers an animating object (once); leaves the slow loop first when nothing ran.
    void add(const void* object);
    // Unregisters it; when it was the last one and the limiter is enabled, the stop event is
    // dispatched. An object that is not registered changes nothing.
    void remove(const void* object);
    bool contains(const void* object) const { return _active.count(object) != 0; }
    size_t getActiveCount() const { return _active.size(); }

    // Goes slow when enabled, nothing is registered and not slow already.
    void pause();
    // Leaves the slow loop when in it. Any thread.
    void resume();
    // Enabling goes slow at once when nothing is registered; disabling resumes.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSlow() const { return _slow.load(std::memory_order_acquire); }

    // The call that switches the renderer's loop; native::slowFps unless replaced (tests
    // record the calls here).
    using SlowLoop = std::function<void(bool slow)>;
    void set_slow_loop(SlowLoop slow_loop);

private:
    void switchSlow(bool slow);

    bool _enabled = false;
    std::atomic<bool> _slow{false};
    std::set<const void*> _active;
    std::shared_ptr<Listener> _stop_listener;
    std::mutex _switch_mutex;  // guards the flag change with its renderer call, and _slow_loop
    SlowLoop _slow_loop;
};

}  // namespace kelo
