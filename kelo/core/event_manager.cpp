#include "kelo/core/event_manager.h"

#include <exception>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/director.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"

namespace kelo {

namespace {
const char* const FIRE_SIGNATURE =
    "void kelo::EventManager::fire_event(std::shared_ptr<kelo::Event>)";
}

// --- a_updatable ---

a_updatable::~a_updatable() {
    if (_update_scheduled) unschedule_update();
}

void a_updatable::schedule_update() {
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        this, 0, false, [this](float dt) { update(dt); });
    _update_scheduled = true;
}

void a_updatable::unschedule_update() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    _update_scheduled = false;
}

// --- Event and Listener ---

Event::Event(const std::string& id, const value& data, float delay)
    : _delay(delay), _id(id), _data(data) {}

bool Event::updateDelay(float dt) {
    _delay -= dt;
    return _delay <= 0.0f;
}

Listener::Listener(const std::string& id, data_callback on_data)
    : _id(id), _on_data(std::move(on_data)) {}

Listener::Listener(const std::string& id, callback on_event)
    : _id(id), _on_event(std::move(on_event)) {}

void Listener::call(const value& data) const {
    if (_on_data) {
        _on_data(data);
    } else if (_on_event) {
        _on_event();
    }
}

// --- EventManager ---

EventManager::EventManager() {
    schedule_update();
}

EventManager::~EventManager() {
    unschedule_update();
}

std::shared_ptr<Event> EventManager::dispatch_event(const std::string& id, const value& data,
                                                    float delay) {
    auto event = std::make_shared<Event>(id, data, delay);
    std::lock_guard<std::mutex> lock(_pending_events_mutex);
    _pending_events.insert(event);
    return event;
}

std::shared_ptr<Event> EventManager::dispatch_event(const std::string& id, float delay) {
    return dispatch_event(id, value(), delay);
}

std::shared_ptr<Listener> EventManager::queue_listener(std::shared_ptr<Listener> listener) {
    std::lock_guard<std::mutex> lock(_pending_listeners_mutex);
    _pending_listeners.insert(listener);
    return listener;
}

std::shared_ptr<Listener> EventManager::add_listener(const std::string& id,
                                                     Listener::data_callback on_data) {
    return queue_listener(std::make_shared<Listener>(id, std::move(on_data)));
}

std::shared_ptr<Listener> EventManager::add_listener(const std::string& id,
                                                     Listener::callback on_event) {
    return queue_listener(std::make_shared<Listener>(id, std::move(on_event)));
}

void EventManager::remove_listener(const std::shared_ptr<Listener>& listener) {
    if (!listener) return;
    listener->setEnabled(false);
    std::lock_guard<std::mutex> lock(_removed_listeners_mutex);
    _removed_listeners.insert(listener);
}

void EventManager::remove_event(const std::shared_ptr<Event>& event) {
    if (!event) return;
    event->setEnabled(false);
    std::lock_guard<std::mutex> lock(_removed_events_mutex);
    _removed_events.insert(event);
}

void EventManager::update(float dt) {
    // Each set is swapped out under its own lock; the emptiness test happens on the copy.
    listener_set added;
    {
        std::lock_guard<std::mutex> lock(_pending_listeners_mutex);
        added.swap(_pending_listeners);
    }
    for (const auto& listener : added) {
        // One removed before it was ever registered would otherwise linger disabled.
        if (listener->isEnabled()) _listeners[listener->getId()].insert(listener);
    }

    listener_set removed;
    {
        std::lock_guard<std::mutex> lock(_removed_listeners_mutex);
        removed.swap(_removed_listeners);
    }
    for (const auto& listener : removed) {
        auto it = _listeners.find(listener->getId());
        if (it == _listeners.end()) continue;
        it->second.erase(listener);
        if (it->second.empty()) _listeners.erase(it);
    }

    event_set dispatched;
    {
        std::lock_guard<std::mutex> lock(_pending_events_mutex);
        dispatched.swap(_pending_events);
    }
    for (const auto& event : dispatched) {
        if (event->isEnabled()) _events.insert(event);
    }

    event_set cancelled;
    {
        std::lock_guard<std::mutex> lock(_removed_events_mutex);
        cancelled.swap(_removed_events);
    }
    for (const auto& event : cancelled) _events.erase(event);

    // Callbacks cannot touch _events (only the pending and removed sets), so the walk is safe.
    bool any_disabled = false;
    for (const auto& event : _events) {
        if (!event->isEnabled()) {
            any_disabled = true;
            continue;
        }
        if (event->updateDelay(dt)) {
            fire_event(event);
            remove_event(event);
            any_disabled = true;
        }
    }
    // Fired and cancelled events leave at once rather than waiting for the next frame.
    if (any_disabled) {
        for (auto it = _events.begin(); it != _events.end();) {
            if ((*it)->isEnabled()) {
                ++it;
            } else {
                it = _events.erase(it);
            }
        }
    }
}

void EventManager::fire_event(const std::shared_ptr<Event>& event) {
    logger::addEvent(FIRE_SIGNATURE, event->getId());
    auto found = _listeners.find(event->getId());
    if (found == _listeners.end()) return;
    // Extra references: a callback may remove its own listener or drop the last pointer to it.
    const std::vector<std::shared_ptr<Listener>> listeners(found->second.begin(),
                                                           found->second.end());
    for (const auto& listener : listeners) {
        if (!listener->isEnabled()) continue;
        try {
            listener->call(event->getData());
        } catch (const nlohmann::json::exception& e) {
            // The JSON library's text may quote the input, so only its error number is kept.
            logger::addEvent(FIRE_SIGNATURE, event->getId() + " listener failed: json error " +
                                                 std::to_string(e.id));
        } catch (const std::exception& e) {
            logger::addEvent(FIRE_SIGNATURE, event->getId() + " listener failed: " + e.what());
        } catch (...) {
            logger::addEvent(FIRE_SIGNATURE, event->getId() + " listener failed");
        }
    }
}

// --- OnKeyDownHandler ---

const std::string OnKeyDownHandler::KEY_DOWN_ID = "key_pressed";

bool OnKeyDownHandler::onKeyDown(int code) {
    if (!isKeyHandlerEnabled(code)) return false;
    t_singleton<EventManager>::i()->dispatch_event(KEY_DOWN_ID, value{{"code", code}}, 0.0f);
    return true;
}

void OnKeyDownHandler::setKeyHandlerEnabled(int code, bool enabled) {
    if (code < 0 || code >= KEY_COUNT) return;
    _enabled[static_cast<size_t>(code)].store(enabled, std::memory_order_release);
}

bool OnKeyDownHandler::isKeyHandlerEnabled(int code) const {
    if (code < 0 || code >= KEY_COUNT) return false;
    return _enabled[static_cast<size_t>(code)].load(std::memory_order_acquire);
}

}  // namespace kelo
