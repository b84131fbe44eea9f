#include "kelo/core/fps_manager.h"

#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/native.h"

namespace kelo {

const std::string FpsManager::FPS_MANAGER_STOP_ID = "fps_manager_stop_id";

namespace {

// The configuration-change export, on a Java thread.
void resume_after_configuration_change() {
    if (t_singleton<FpsManager>::exists()) t_singleton<FpsManager>::i()->resume();
}

}  // namespace

FpsManager::FpsManager() : _slow_loop([](bool slow) { native::slowFps(slow); }) {
    _stop_listener =
        t_singleton<EventManager>::i()->add_listener(FPS_MANAGER_STOP_ID, [this] { pause(); });
    native::set_configuration_changed_handler(&resume_after_configuration_change);
}

FpsManager::~FpsManager() {
    if (t_singleton<EventManager>::exists())
        t_singleton<EventManager>::i()->remove_listener(_stop_listener);
}

void FpsManager::add(const void* object) {
    if (_active.empty()) resume();
    _active.insert(object);
}

void FpsManager::remove(const void* object) {
    if (_active.erase(object) == 0) return;
    if (_active.empty() && _enabled) {
        t_singleton<EventManager>::i()->dispatch_event(FPS_MANAGER_STOP_ID, STOP_DELAY);
    }
}

void FpsManager::pause() {
    if (!_active.empty() || !_enabled) return;
    switchSlow(true);
}

void FpsManager::resume() {
    switchSlow(false);
}

void FpsManager::setEnabled(bool enabled) {
    _enabled = enabled;
    if (enabled) {
        pause();
    } else {
        resume();
    }
}

void FpsManager::set_slow_loop(SlowLoop slow_loop) {
    std::lock_guard<std::mutex> lock(_switch_mutex);
    _slow_loop = std::move(slow_loop);
}

void FpsManager::switchSlow(bool slow) {
    std::lock_guard<std::mutex> lock(_switch_mutex);
    if (_slow.load(std::memory_order_relaxed) == slow) return;
    _slow.store(slow, std::memory_order_release);
    if (_slow_loop) _slow_loop(slow);
}

}  // namespace kelo
