// The director: owns the scheduler and the frame loop. The loop runs in real time or is stepped
// by hand with a fixed dt (tests step it). Scene, view and drawing are attached by the modules
// that provide them, through the hooks below, so this core runs without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"

namespace engine {

class Director {
public:
    static Director* getInstance();
    // Ends the current instance (its frame hooks, scheduler and pending releases) and makes a
    // fresh one on the next getInstance(). For tests and for the end of the process.
    static void destroyInstance();

    Scheduler* getScheduler() { return _scheduler.get(); }

    // One frame with the given dt: the scheduler (main-thread queue, updates, timers), then the
    // frame hooks in order (layout, drawing), then the deferred-release pool.
    // While the animation is stopped, a frame only drains the main-thread queue.
    void mainLoop(float dt);
    void stepFrames(int frames, float dt);

    // Real-time loop at the animation interval until end() is called or `keep_running`
    // answers false. Each frame's dt is measured (and clamped to 0.25 s).
    void run(const std::function<bool()>& keep_running = {});

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(double seconds) { _animation_interval = seconds; }
    double getAnimationInterval() const { return _animation_interval; }

    // Ends the engine: the real-time loop stops after the current frame.
    void end();
    bool isEnding() const { return _ending; }

    float getDeltaTime() const { return _delta_time; }
    uint64_t getTotalFrames() const { return _total_frames; }
    double getTotalTime() const { return _total_time; }

    // Frame hooks, run every animated frame after the scheduler, in ascending order.
    // Returns an id for removeFrameHook. Drawing modules register here.
    int addFrameHook(int order, std::function<void(float dt)> hook);
    void removeFrameHook(int id);

    // Called once by destroyInstance(), before the hooks are dropped.
    int addShutdownHook(std::function<void()> hook);

    // Optional attachment points for the modules above the core (scene graph, view, drawing).
    // They store opaque pointers so this header stays free of those modules.
    void* getAttachment(const std::string& name) const;
    void setAttachment(const std::string& name, void* value);

private:
    Director();
    ~Director();
    struct Hook {
        int id;
        int order;
        std::function<void(float)> fn;
    };

    std::unique_ptr<Scheduler> _scheduler;
    std::vector<Hook> _hooks;
    std::vector<std::function<void()>> _shutdown_hooks;
    std::vector<std::pair<std::string, void*>> _attachments;
    int _next_hook_id = 1;
    bool _animating = true;
    bool _ending = false;
    float _delta_time = 0.0f;
    uint64_t _total_frames = 0;
    double _total_time = 0.0;
    double _animation_interval = 1.0 / 60.0;
};

}  // namespace engine
