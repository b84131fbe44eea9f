#include "engine/base/director.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/ref.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (g_director == nullptr) g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    if (g_director == nullptr) return;
    Director* d = g_director;
    auto hooks = d->_shutdown_hooks;
    for (auto& hook : hooks) hook();
    d->_scheduler->unscheduleAll();
    AutoreleasePool::instance().clear();
    g_director = nullptr;
    delete d;
}

Director::Director() : _scheduler(std::make_unique<Scheduler>()) {}

Director::~Director() = default;

void Director::mainLoop(float dt) {
    _delta_time = dt;
    if (!_animating) {
        // Functions queued from other threads still run, so nothing waits forever.
        _scheduler->drainMainThreadQueue();
        AutoreleasePool::instance().clear();
        return;
    }
    _scheduler->update(dt);
    auto hooks = _hooks;
    for (auto& hook : hooks) {
        bool still_there = std::any_of(_hooks.begin(), _hooks.end(),
                                       [&](const Hook& h) { return h.id == hook.id; });
        if (still_there) hook.fn(dt);
    }
    ++_total_frames;
    _total_time += dt;
    AutoreleasePool::instance().clear();
}

void Director::stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) mainLoop(dt);
}

void Director::run(const std::function<bool()>& keep_running) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!_ending && (!keep_running || keep_running())) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        mainLoop(std::min(dt, 0.25f));
        auto spent = clock::now() - now;
        auto budget = std::chrono::duration<double>(_animation_interval);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
}

void Director::startAnimation() { _animating = true; }

void Director::stopAnimation() { _animating = false; }

void Director::end() { _ending = true; }

int Director::addFrameHook(int order, std::function<void(float)> hook) {
    int id = _next_hook_id++;
    Hook h{id, order, std::move(hook)};
    auto at = std::upper_bound(_hooks.begin(), _hooks.end(), h,
                               [](const Hook& a, const Hook& b) { return a.order < b.order; });
    _hooks.insert(at, std::move(h));
    return id;
}

void Director::removeFrameHook(int id) {
    _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(),
                                [id](const Hook& h) { return h.id == id; }),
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

}  // namespace engine
