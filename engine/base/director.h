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
#include "engine/math/geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;  // defined by the window module
class Scene;

// What the GL view reports about the window: frame size in pixels, the design size (the
// world's size in points), the viewport inside the frame (origin at the bottom-left, pixels)
// and its scale, and the visible part of the world.
struct ViewMetrics {
    Size frame_size;
    Size design_size;
    Rect viewport;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    Vec2 visible_origin;
    Size visible_size;

    // A window of `size` pixels showing a world of the same size at scale 1.
    static ViewMetrics forSize(const Size& size) {
        ViewMetrics m;
        m.frame_size = m.design_size = m.visible_size = size;
        m.viewport = Rect(Vec2::ZERO, size);
        return m;
    }
};

class Director {
public:
    // The longest frame the real-time loop steps at once; a longer pause is cut to it.
    static constexpr float MAX_FRAME_TIME = 0.25f;
    // A frame time from outside made safe: NaN, infinite or negative gives 0, above
    // MAX_FRAME_TIME gives MAX_FRAME_TIME.
    static float clampFrameTime(float dt);

    static Director* getInstance();
    // Ends the current instance (its frame hooks, scheduler and pending releases) and makes a
    // fresh one on the next getInstance(). For tests and for the end of the process.
    static void destroyInstance();
    // The current instance, or null when there is none (never makes one).
    static Director* getInstanceIfExists();

    Scheduler* getScheduler() { return _scheduler.get(); }

    // One frame with the given dt: the scheduler (main-thread queue, updates, timers), then the
    // frame hooks in order (layout, drawing), then the deferred-release pool. A NaN, infinite
    // or negative dt counts as 0 (it would stall every timer for good); a long one is stepped
    // as given, so tests may jump ahead.
    // While the animation is stopped, a frame only drains the main-thread queue and runs the
    // hooks added with WHILE_STOPPED (the window's event pump, which reads the event that brings
    // the app back).
    void mainLoop(float dt);
    void stepFrames(int frames, float dt);

    // Real-time loop at the animation interval until end() is called or `keep_running`
    // answers false. Each frame's dt is measured (and clamped to MAX_FRAME_TIME).
    void run(const std::function<bool()>& keep_running = {});

    // Something on screen changed (a node's look, the scene, the view): the next frame is drawn.
    // Node setters, labels, textures and the view call it; frames without a request since the
    // last drawn one are not drawn. Any thread.
    static void requestRedraw();
    // How many requests there have been so far (the view compares it with the last drawn frame).
    static uint64_t getRedrawRequests();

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

    // Frame hooks, run every animated frame after the scheduler, in ascending order; those added
    // WHILE_STOPPED also run while the animation is stopped. Returns an id for removeFrameHook.
    // Drawing modules register here.
    enum class HookRuns { WHILE_ANIMATING, WHILE_STOPPED };
    int addFrameHook(int order, std::function<void(float dt)> hook,
                     HookRuns runs = HookRuns::WHILE_ANIMATING);
    void removeFrameHook(int id);

    // Called once by destroyInstance(), before the hooks are dropped.
    int addShutdownHook(std::function<void()> hook);

    // Optional attachment points for the modules above the core (scene graph, view, drawing).
    // They store opaque pointers so this header stays free of those modules.
    void* getAttachment(const std::string& name) const;
    void setAttachment(const std::string& name, void* value);

    // ---- Scenes -------------------------------------------------------------------------
    // The first scene; it enters at once (onEnter, then onEnterTransitionDidFinish).
    void runWithScene(Scene* scene);
    // The old scene gets onExitTransitionDidStart, onExit and cleanup, and is released; then
    // the new one enters. Replacing a scene with itself does nothing.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _running_scene; }
    // Ends the running scene (exit hooks, cleanup, release). destroyInstance() calls it.
    void endRunningScene();

    EventDispatcher* getEventDispatcher() const { return _event_dispatcher.get(); }
    ActionManager* getActionManager() const { return _action_manager.get(); }

    // ---- View ---------------------------------------------------------------------------
    void setOpenGLView(GLView* view) { _gl_view = view; }
    GLView* getOpenGLView() const { return _gl_view; }
    // The GL view calls this whenever its frame or design size changes.
    void setViewMetrics(const ViewMetrics& metrics) { _view_metrics = metrics; }
    const ViewMetrics& getViewMetrics() const { return _view_metrics; }
    // The world size in points (the design size).
    Size getWinSize() const { return _view_metrics.design_size; }
    Size getVisibleSize() const { return _view_metrics.visible_size; }
    Vec2 getVisibleOrigin() const { return _view_metrics.visible_origin; }
    // The visible part of the world as a rectangle.
    Rect getVisibleRect() const {
        return {_view_metrics.visible_origin, _view_metrics.visible_size};
    }
    // View pixels (y down) to world points (y up) and back.
    Vec2 convertToGL(const Vec2& view_point) const;
    Vec2 convertToUI(const Vec2& world_point) const;

private:
    void runHooks(float dt, bool stopped);
    Director();
    ~Director();
    struct Hook {
        int id;
        int order;
        std::function<void(float)> fn;
        HookRuns runs;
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

    std::unique_ptr<ActionManager> _action_manager;
    std::unique_ptr<EventDispatcher> _event_dispatcher;
    Scene* _running_scene = nullptr;  // retained
    GLView* _gl_view = nullptr;
    ViewMetrics _view_metrics;
};

}  // namespace engine
