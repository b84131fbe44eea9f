// Touch dispatch to listeners, the key hook and the raw-touch hook. The window's event pump
// calls the handle* entry points with points in view pixels (y down). Depends on engine/base,
// engine/math and engine/input; no SDL.
//
// Order of a touch event:
//  1. the raw-touch hook, if one is set, gets the raw points;
//  2. one-by-one listeners, each touch alone: fixed priorities below 0 (ascending), then
//     scene-graph listeners with the node drawn on top first, then fixed priorities above 0;
//  3. all-at-once listeners, in the same order, with the touches nobody swallowed.
// Skipped: disabled or paused listeners, scene-graph listeners whose node is not running.
// Visibility is not tested. Listeners may be added and removed during dispatch: a removed
// listener gets nothing more, an added one takes part from the next event.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/math/geometry.h"

namespace engine {

class Node;

// Key codes as the platform sends them.
enum class KeyCode : int { BACK = 0, MENU = 1, VOLUME_UP = 2, VOLUME_DOWN = 3 };

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

// One finger as the window reports it: the platform's pointer id and a point in view pixels.
struct TouchPoint {
    int id = 0;
    Vec2 point;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // ---- Listeners -----------------------------------------------------------------------
    // The dispatcher retains a listener while it is registered. A listener is registered
    // once; adding it again is refused (remove it first).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (0 is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    bool hasEventListenersForTarget(const Node* node) const;
    size_t getListenerCount() const;
    // Switches all dispatch off or on (the raw-touch and key hooks still run).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // ---- Touch input ---------------------------------------------------------------------
    // Entry points for the window: pointer ids and view-pixel points. Each new pointer gets the
    // lowest free touch id (0 = first finger; at most MAX_TOUCHES at once, the rest ignored).
    // Points become world coordinates through the director's view metrics. `timestamp` is in
    // seconds on a monotonic clock.
    static constexpr int MAX_TOUCHES = 15;
    void handleTouchesBegin(const std::vector<TouchPoint>& points, double timestamp = 0.0);
    void handleTouchesMove(const std::vector<TouchPoint>& points, double timestamp = 0.0);
    void handleTouchesEnd(const std::vector<TouchPoint>& points, double timestamp = 0.0);
    void handleTouchesCancel(const std::vector<TouchPoint>& points, double timestamp = 0.0);
    // Ends every touch that is down with a cancel (the window lost focus).
    void cancelAllTouches();
    // Touches currently down, by touch id.
    std::vector<Touch*> getActiveTouches() const;

    // Dispatches already built touches (for code that makes its own Touch objects). The
    // caller keeps them alive during the call.
    void dispatchTouchEvent(EventTouch::EventCode code, const std::vector<Touch*>& touches);

    // ---- Keys ----------------------------------------------------------------------------
    // Hooks get every key; dispatchKey answers whether any hook handled it. Returns an id.
    using KeyHook = std::function<bool(KeyCode)>;
    int addKeyHook(KeyHook hook);
    void removeKeyHook(int id);
    bool dispatchKey(KeyCode code);

    // ---- Raw touches (process-wide) ------------------------------------------------------
    // One function that receives the window's raw touch points before any dispatch.
    // Setting it replaces the previous one and returns a registration id; clearing with an id
    // clears only that registration.
    using RawTouchHook = std::function<void(TouchPhase, const std::vector<TouchPoint>&)>;
    static int setRawTouchHook(RawTouchHook hook);
    static void clearRawTouchHook(int registration);
    static bool hasRawTouchHook();

private:
    struct ActiveTouch;
    struct KeyEntry {
        int id;
        KeyHook hook;
    };

    void addListener(EventListener* listener, Node* node, int priority);
    void handle(TouchPhase phase, const std::vector<TouchPoint>& points, double timestamp);
    std::vector<EventListener*> sortedListeners(EventListener::Type type);
    void dispatchOneByOne(EventTouch& event, const std::vector<EventListener*>& listeners,
                          std::vector<Touch*>& remaining);
    void dispatchAllAtOnce(EventTouch& event, const std::vector<EventListener*>& listeners,
                           const std::vector<Touch*>& remaining);
    bool isServed(const EventListener* listener) const;
    void purgeRemoved();
    void forgetTouch(Touch* touch);

    std::vector<RefPtr<EventListener>> _listeners;
    std::vector<std::unique_ptr<ActiveTouch>> _active;
    std::vector<KeyEntry> _key_hooks;
    std::vector<Touch*> _swallowed;  // touches a swallowing listener claimed, until they end
    uint64_t _sequence = 0;
    int _next_key_id = 1;
    int _dispatching = 0;
    bool _enabled = true;
};

}  // namespace engine
