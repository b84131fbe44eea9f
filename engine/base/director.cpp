/*
 * Drives the engine frame by frame: run() measures real time and calls mainLoop(), which passes
 * the frame time to the scheduler, then to the ordered hooks, and last drains the autorelease
 * pool. Stopping the animation leaves only the main-thread queue, the hooks marked for it and the
 * pool drain. The running scene is held by one retained pointer, and a scene change ends the old
 * scene before the new one enters. Apart from instance creation and the redraw counter, the state
 * here has no lock, so other threads go through the scheduler's queue.
 */
#include "engine/base/director.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/actions/action_manager.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
// Other threads reach the director to queue functions for the main thread, so the pointer is
// atomic and made once under a lock.
std::atomic<Director*> g_director{nullptr};
std::mutex g_director_mutex;
// Counts across director instances, so a view never mistakes a fresh director's requests for
// ones it has drawn.
std::atomic<uint64_t> g_redraw_requests{0};
}  // namespace

Director* Director::getInstanceIfExists() {
    return g_director.load(std::memory_order_acquire);
}

Director* Director::getInstance() {
    Director* d = g_director.load(std::memory_order_acquire);
    if (d != nullptr) return d;
    std::lock_guard<std::mutex> lock(g_director_mutex);
    // Two threads can both have seen null above; the one that gets the lock second finds the
    // pointer here and makes no second director. The mutex already orders this read, so relaxed is
    // enough.
    d = g_director.load(std::memory_order_relaxed);
    if (d == nullptr) {
        d = new Director();
        g_director.store(d, std::memory_order_release);
    }
    return d;
}

void Director::destroyInstance() {
    Director* d = g_director.load(std::memory_order_acquire);
    if (d == nullptr) return;
    auto hooks = d->_shutdown_hooks;
    for (auto& hook : hooks) hook();
    d->endRunningScene();
    d->_event_dispatcher->removeAllEventListeners();
    d->_action_manager->removeAllActions();
    d->_scheduler->unscheduleAll();
    // Drained while getInstance() still answers with this director, so destructors run by these
    // releases reach it instead of making a new one.
    AutoreleasePool::instance().clear();
    g_director.store(nullptr, std::memory_order_release);
    delete d;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _action_manager(std::make_unique<ActionManager>()),
      _event_dispatcher(std::make_unique<EventDispatcher>()) {
    // Actions step before every other per-frame update.
    ActionManager* actions = _action_manager.get();
    _scheduler->scheduleUpdate(actions, std::numeric_limits<int>::min(), false,
                               [actions](float dt) { actions->update(dt); });
}

Director::~Director() = default;

float Director::clampFrameTime(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) return 0.0f;
    return std::min(dt, MAX_FRAME_TIME);
}

void Director::mainLoop(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    _delta_time = dt;
    if (!_animating) {
        // Functions queued from other threads still run, so nothing waits forever, and the
        // event pump still reads the event that brings the app back.
        _scheduler->drainMainThreadQueue();
        runHooks(dt, true);
        AutoreleasePool::instance().clear();
        return;
    }
    _scheduler->update(dt);
    runHooks(dt, false);
    // Stopped frames return before this, so the totals cover animated frames only. The time is
    // unscaled: the scheduler applies its time scale to its own copy of dt.
    ++_total_frames;
    _total_time += dt;
    AutoreleasePool::instance().clear();
}

void Director::runHooks(float dt, bool stopped) {
    // The copy keeps the walk valid when a hook adds or removes hooks; one added meanwhile first
    // runs in a later frame.
    auto hooks = _hooks;
    for (auto& hook : hooks) {
        if (stopped && hook.runs != HookRuns::WHILE_STOPPED) continue;
        // A hook may remove a later one, or the animation may stop or start under it.
        bool still_there = std::any_of(_hooks.begin(), _hooks.end(),
                                       [&](const Hook& h) { return h.id == hook.id; });
        if (still_there) hook.fn(dt);
    }
}

void Director::stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) mainLoop(dt);
}

void Director::run(const std::function<bool()>& keep_running) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!_ending && (!keep_running || keep_running())) {
        auto now = clock::now();
        // Measured from the start of one frame to the start of the next, so the sleep below is
        // included.
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        mainLoop(clampFrameTime(dt));
        auto spent = clock::now() - now;
        auto budget = std::chrono::duration<double>(_animation_interval);
        // At the default interval of 1/60 s, a frame that took 5 ms sleeps about 11.7 ms. A frame
        // that overran the budget does not sleep.
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
}

void Director::requestRedraw() {
    g_redraw_requests.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Director::getRedrawRequests() {
    return g_redraw_requests.load(std::memory_order_relaxed);
}

void Director::startAnimation() {
    // Coming back shows the scene as it is now.
    if (!_animating) requestRedraw();
    _animating = true;
}

void Director::stopAnimation() {
    _animating = false;
}

void Director::end() {
    _ending = true;
}

int Director::addFrameHook(int order, std::function<void(float)> hook, HookRuns runs) {
    int id = _next_hook_id++;
    Hook h{id, order, std::move(hook), runs};
    // upper_bound finds the first larger order, so equal orders run in the order they were added:
    // with 0, 10, 20 present, a new 10 goes just before 20.
    auto at = std::upper_bound(_hooks.begin(), _hooks.end(), h,
                               [](const Hook& a, const Hook& b) { return a.order < b.order; });
    _hooks.insert(at, std::move(h));
    return id;
}

void Director::removeFrameHook(int id) {
    _hooks.erase(
        std::remove_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; }),
        _hooks.end());
}

int Director::addShutdownHook(std::function<void()> hook) {
    _shutdown_hooks.push_back(std::move(hook));
    return static_cast<int>(_shutdown_hooks.size());
}

void* Director::getAttachment(const std::string& name) const {
    for (const auto& a : _attachments) {
        if (a.first == name) return a.second;
    }
    return nullptr;
}

void Director::setAttachment(const std::string& name, void* value) {
    for (auto& a : _attachments) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    _attachments.emplace_back(name, value);
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) return;
    if (_running_scene != nullptr) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _running_scene = scene;
    requestRedraw();
    scene->onEnter();
    if (_running_scene == scene) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr || scene == _running_scene) return;
    // Retained before the old scene ends, since its exit hooks or cleanup may drop the last other
    // reference to the new one.
    scene->retain();
    endRunningScene();
    _running_scene = scene;
    requestRedraw();
    scene->onEnter();
    // onEnter may itself have changed the running scene. This one may then be deleted already, so
    // only the pointer is compared.
    if (_running_scene == scene) scene->onEnterTransitionDidFinish();
}

void Director::endRunningScene() {
    Scene* old = _running_scene;
    if (old == nullptr) return;
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    // Cleared after the hooks, so they still see their scene as the running one.
    if (_running_scene == old) _running_scene = nullptr;
    requestRedraw();
    old->release();
}

Vec2 Director::convertToGL(const Vec2& view_point) const {
    const ViewMetrics& m = _view_metrics;
    float sx = m.scale_x != 0.0f ? m.scale_x : 1.0f;
    float sy = m.scale_y != 0.0f ? m.scale_y : 1.0f;
    float y_up = m.frame_size.height - view_point.y;
    // Example: frame height 720, viewport origin (0, 60), scale 2. View point (100, 200) gives
    // y_up = 520 and world point (50, 230). The origin is in pixels, so it is subtracted before
    // the division.
    return {(view_point.x - m.viewport.origin.x) / sx, (y_up - m.viewport.origin.y) / sy};
}

Vec2 Director::convertToUI(const Vec2& world_point) const {
    const ViewMetrics& m = _view_metrics;
    // Scales first, then offsets, undoing convertToGL(): (50, 230) in its example gives back (100,
    // 200).
    float x = world_point.x * m.scale_x + m.viewport.origin.x;
    float y_up = world_point.y * m.scale_y + m.viewport.origin.y;
    return {x, m.frame_size.height - y_up};
}

}  // namespace engine
