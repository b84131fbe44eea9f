// The string-keyed event bus, the per-frame mixin it runs on, and the hardware-key handler.
//
// Any thread may dispatch events and add or remove listeners; those calls only touch a pending
// or removed set under that set's own lock. Delivery happens on the main thread in the bus's
// per-frame update, with no bus lock held, so callbacks may dispatch, add and remove freely.
// A callback that throws (a kelo::value of the wrong kind, bad JSON from outside) is caught,
// logged as a breadcrumb, and delivery goes on.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "kelo/core/base/value.h"

namespace kelo {

// Gives an object a per-frame update(dt) from the engine's scheduler (priority 0). An object
// destroyed while scheduled unschedules itself, so no update reaches a dead object.
class a_updatable {
public:
    virtual ~a_updatable();
    virtual void update(float dt) = 0;

    // Main thread only.
    void schedule_update();
    void unschedule_update();

private:
    bool _update_scheduled = false;
};

class Event {
public:
    Event(const std::string& id, const value& data, float delay);

    const std::string& getId() const { return _id; }
    const value& getData() const { return _data; }
    bool isEnabled() const { return _enabled.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { _enabled.store(enabled, std::memory_order_release); }
    // Counts the delay down by dt; true once it has run out. Main thread only.
    bool updateDelay(float dt);

private:
    float _delay;
    const std::string _id;
    const value _data;
    std::atomic<bool> _enabled{true};
};

class Listener {
public:
    using data_callback = std::function<void(const value&)>;
    using callback = std::function<void()>;

    Listener(const std::string& id, data_callback on_data);
    Listener(const std::string& id, callback on_event);

    const std::string& getId() const { return _id; }
    // The payload callback when set, else the one without argument when set, else nothing.
    void call(const value& data) const;
    bool isEnabled() const { return _enabled.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { _enabled.store(enabled, std::memory_order_release); }

private:
    const std::string _id;
    const data_callback _on_data;
    const callback _on_event;
    std::atomic<bool> _enabled{true};
};

// Reach it through t_singleton<kelo::EventManager>::i(), made first on the main thread (its
// constructor registers the per-frame update).
class EventManager : public a_updatable {
public:
    EventManager();
    ~EventManager() override;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // A new event with a copy of the payload, delivered once `delay` seconds of frames have run
    // (0: at the next frame update). Any thread. Keep the result to cancel it with remove_event.
    std::shared_ptr<Event> dispatch_event(const std::string& id, const value& data,
                                          float delay = 0.0f);
    // The same with a null payload.
    std::shared_ptr<Event> dispatch_event(const std::string& id, float delay = 0.0f);

    // A listener of `id`, registered at the next frame update. Any thread. Keep the result to
    // remove it later.
    std::shared_ptr<Listener> add_listener(const std::string& id, Listener::data_callback on_data);
    std::shared_ptr<Listener> add_listener(const std::string& id, Listener::callback on_event);

    // Disables the listener at once (nothing more reaches it, not even later in this frame) and
    // drops it at the next frame update. Null is ignored. Any thread.
    void remove_listener(const std::shared_ptr<Listener>& listener);
    // Disables the event at once (it will not fire) and drops it at the next frame update.
    // Null is ignored. Any thread.
    void remove_event(const std::shared_ptr<Event>& event);

    // The per-frame step: apply added and removed listeners and events, then count down every
    // active event and fire those that are due. Main thread.
    void update(float dt) override;

private:
    using event_set = std::set<std::shared_ptr<Event>>;
    using listener_set = std::set<std::shared_ptr<Listener>>;

    // Delivers the event to every listener of its id that is enabled at that moment.
    void fire_event(const std::shared_ptr<Event>& event);
    std::shared_ptr<Listener> queue_listener(std::shared_ptr<Listener> listener);

    std::mutex _pending_events_mutex;
    std::mutex _removed_events_mutex;
    std::mutex _pending_listeners_mutex;
    std::mutex _removed_listeners_mutex;

    event_set _events;  // main thread only
    event_set _pending_events;
    event_set _removed_events;
    std::unordered_map<std::string, listener_set> _listeners;  // main thread only
    listener_set _pending_listeners;
    listener_set _removed_listeners;
};

// Turns the key presses that the Java part reports into the event "key_pressed" with the
// payload {"code": code}. Only the four known codes can be enabled; the table is fixed and each
// flag atomic, so key presses from the Java thread race with nothing. Through t_singleton.
class OnKeyDownHandler {
public:
    enum KeyCode : int { BACK = 0, MENU = 1, VOLUME_UP = 2, VOLUME_DOWN = 3 };
    static const std::string KEY_DOWN_ID;  // "key_pressed"

    // Dispatches "key_pressed" (delay 0) and returns true when the code is enabled; otherwise
    // returns false and dispatches nothing. Any thread.
    bool onKeyDown(int code);
    // Codes other than the four above stay disabled.
    void setKeyHandlerEnabled(int code, bool enabled);
    bool isKeyHandlerEnabled(int code) const;

private:
    static constexpr int KEY_COUNT = 4;
    std::array<std::atomic<bool>, KEY_COUNT> _enabled{};
};

}  // namespace kelo
