/*
 * Turns the window's pointer reports into Touch objects and hands them to registered listeners,
 * and separately runs key hooks and one process-wide raw-touch hook. A report goes through handle,
 * which updates _active and builds a batch, then dispatchTouchEvent, which sorts the listeners and
 * runs the one-by-one pass before the all-at-once pass. The passes share _swallowed and each
 * one-by-one listener's _claimed, which forgetTouch clears once a touch ends. Callbacks may call
 * back into the dispatcher, so removal during a dispatch only marks an entry and purgeRemoved
 * drops it after the outermost dispatch.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

// Ties the platform's pointer id to the Touch built for it. The touch's own id is a separate small
// number, so a pointer id of 7 can belong to touch 0.
struct EventDispatcher::ActiveTouch {
    int pointer_id = 0;
    RefPtr<Touch> touch;
};

namespace {

// The id names the registration now in force, 0 when there is none. The mutex guards the three
// other fields.
struct RawHookSlot {
    std::mutex mutex;
    int id = 0;
    int next_id = 0;
    EventDispatcher::RawTouchHook hook;
};

// A function-local static is built on first use, and C++ makes that construction thread-safe, so
// no start-up order matters.
RawHookSlot& rawHookSlot() {
    static RawHookSlot slot;
    return slot;
}

bool contains(const std::vector<Touch*>& list, const Touch* touch) {
    return std::find(list.begin(), list.end(), touch) != list.end();
}

void erase(std::vector<Touch*>& list, const Touch* touch) {
    list.erase(std::remove(list.begin(), list.end(), touch), list.end());
}

// Draw order of every node under `node`: the same walk as Node::visit, invisible nodes
// included (dispatch does not test visibility).
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    // The two loops below stop at the first child with z-order 0 or more, so both lists must be
    // sorted first. For a node with children at z -1 and 2 and next = 1, the child at -1 gets 1,
    // the node 2 and the other child 3.
    node->sortAllChildren();
    const auto& prot = node->getProtectedChildren();
    const auto& kids = node->getChildren();
    size_t p = 0, c = 0;
    for (; p < prot.size() && prot[p]->getLocalZOrder() < 0; ++p)
        numberInDrawOrder(prot[p], order, next);
    for (; c < kids.size() && kids[c]->getLocalZOrder() < 0; ++c)
        numberInDrawOrder(kids[c], order, next);
    order[node] = next++;
    // p and c carry on from where the negative runs ended, so no child is numbered twice.
    for (; p < prot.size(); ++p) numberInDrawOrder(prot[p], order, next);
    for (; c < kids.size(); ++c) numberInDrawOrder(kids[c], order, next);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Others may still hold references to these listeners. Resetting the fields lets such a
    // listener be added to another dispatcher and leaves it no stale node pointer.
    for (auto& listener : _listeners) {
        listener->_registered = false;
        listener->_node = nullptr;
    }
}

// ---- Listeners ---------------------------------------------------------------------------

void EventDispatcher::addListener(EventListener* listener, Node* node, int priority) {
    if (listener == nullptr || listener->_registered) return;
    // Here the listener is not registered, so a match is an entry marked as removed during a
    // running dispatch. A second entry for the same listener would have it called twice per event.
    bool pending = std::any_of(_listeners.begin(), _listeners.end(),
                               [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    listener->_registered = true;
    listener->_paused = false;
    listener->_node = node;
    listener->_fixed_priority = priority;
    // A new number on each registration puts a re-added listener behind its equals, whatever place
    // it had before.
    listener->_sequence = ++_sequence;
    if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(listener)) one->_claimed.clear();
    // An entry removed during this dispatch and not yet purged is reused.
    if (!pending) _listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (node == nullptr) return;
    addListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) return;
    addListener(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->_registered) return;
    // Clearing the flag is what stops delivery, since isServed tests it before each callback. The
    // entry itself stays while a dispatch runs, because the sorted lists hold raw pointers that
    // this reference keeps valid.
    listener->_registered = false;
    listener->_node = nullptr;
    if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(listener)) one->_claimed.clear();
    if (_dispatching == 0) purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (node == nullptr) return;
    // Collected first because removeEventListener may purge, which would shrink _listeners in the
    // middle of the loop.
    std::vector<EventListener*> matching;
    for (auto& listener : _listeners) {
        if (listener->_registered && listener->_node == node) matching.push_back(listener.get());
    }
    for (EventListener* listener : matching) removeEventListener(listener);
    if (!recursive) return;
    for (Node* child : node->getProtectedChildren()) removeEventListenersForTarget(child, true);
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    // A copy of the pointers, for the same reason as in removeEventListenersForTarget.
    std::vector<EventListener*> all;
    for (auto& listener : _listeners) all.push_back(listener.get());
    for (EventListener* listener : all) removeEventListener(listener);
}

// Marks only the listeners registered at this moment. One added to the node later starts unpaused,
// since addListener clears the flag.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (node == nullptr) return;
    for (auto& listener : _listeners) {
        if (listener->_registered && listener->_node == node) listener->_paused = true;
    }
    if (!recursive) return;
    for (Node* child : node->getProtectedChildren()) pauseEventListenersForTarget(child, true);
    for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (node == nullptr) return;
    for (auto& listener : _listeners) {
        if (listener->_registered && listener->_node == node) listener->_paused = false;
    }
    if (!recursive) return;
    for (Node* child : node->getProtectedChildren()) resumeEventListenersForTarget(child, true);
    for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

bool EventDispatcher::hasEventListenersForTarget(const Node* node) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const RefPtr<EventListener>& l) {
        return l->_registered && l->_node == node;
    });
}

size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(
        std::count_if(_listeners.begin(), _listeners.end(),
                      [](const RefPtr<EventListener>& l) { return l->_registered; }));
}

void EventDispatcher::purgeRemoved() {
    // Moved out first: releasing a listener may run code that touches this dispatcher.
    std::vector<RefPtr<EventListener>> dropped;
    // The partition is stable, so the kept listeners hold their relative order. The removed ones
    // are released when dropped goes out of scope, after _listeners is whole again.
    auto keep =
        std::stable_partition(_listeners.begin(), _listeners.end(),
                              [](const RefPtr<EventListener>& l) { return l->_registered; });
    for (auto it = keep; it != _listeners.end(); ++it) dropped.push_back(std::move(*it));
    _listeners.erase(keep, _listeners.end());
}

// Asked again right before each callback, so a listener removed, disabled or paused by an earlier
// callback is skipped within the same event. Fixed-priority listeners have no node and skip the
// running test.
bool EventDispatcher::isServed(const EventListener* listener) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    return listener->_node == nullptr || listener->_node->isRunning();
}

// Returns a snapshot, so a listener new to the dispatcher during the event is not in it. Priority
// 0 marks the scene-graph band, which is why addEventListenerWithFixedPriority turns 0 away.
std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) {
    std::vector<EventListener*> negative, graph, positive;
    for (auto& listener : _listeners) {
        if (!listener->_registered || listener->_type != type) continue;
        if (listener->_fixed_priority < 0) {
            negative.push_back(listener.get());
        } else if (listener->_fixed_priority > 0) {
            positive.push_back(listener.get());
        } else {
            graph.push_back(listener.get());
        }
    }
    // Lower numbers go first: -5 runs before -1. Sequence numbers are unique, so ties are settled
    // and std::sort need not be stable.
    auto by_priority = [](const EventListener* a, const EventListener* b) {
        if (a->_fixed_priority != b->_fixed_priority)
            return a->_fixed_priority < b->_fixed_priority;
        return a->_sequence < b->_sequence;
    };
    std::sort(negative.begin(), negative.end(), by_priority);
    std::sort(positive.begin(), positive.end(), by_priority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, size_t> order;
        size_t next = 1;  // 0 = not in the running scene
        Director* director = Director::getInstanceIfExists();
        if (director != nullptr && director->getRunningScene() != nullptr) {
            numberInDrawOrder(director->getRunningScene(), order, next);
        }
        // A node that the walk did not reach ranks 0 and so sorts behind all numbered nodes.
        auto rank = [&](const EventListener* l) {
            auto it = order.find(l->_node);
            return it == order.end() ? size_t{0} : it->second;
        };
        // The node drawn last (on top) first; one node's listeners in registration order.
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            size_t ra = rank(a), rb = rank(b);
            if (ra != rb) return ra > rb;
            return a->_sequence < b->_sequence;
        });
    }
    std::vector<EventListener*> all;
    all.reserve(negative.size() + graph.size() + positive.size());
    all.insert(all.end(), negative.begin(), negative.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), positive.begin(), positive.end());
    return all;
}

// ---- Dispatch ----------------------------------------------------------------------------

void EventDispatcher::dispatchOneByOne(EventTouch& event,
                                       const std::vector<EventListener*>& listeners,
                                       std::vector<Touch*>& remaining) {
    // Say A claims without swallowing, B claims and swallows, and C follows. On BEGAN the loop
    // ends at B, so C never sees the touch. On MOVED both A and B get it, and it stays out of
    // remaining.
    const auto code = event.getEventCode();
    for (Touch* touch : event.getTouches()) {
        bool swallowed = false;
        if (code == EventTouch::EventCode::BEGAN) {
            for (EventListener* l : listeners) {
                if (event.isStopped()) break;
                if (!isServed(l)) continue;
                auto* one = static_cast<EventListenerTouchOneByOne*>(l);
                if (!one->onTouchBegan) continue;
                auto began = one->onTouchBegan;  // the call may replace the member
                bool claimed = began(touch, &event);
                // A listener that removed itself inside its own callback gets no claim, even if it
                // returned true.
                if (!claimed || !one->_registered) continue;
                if (!contains(one->_claimed, touch)) one->_claimed.push_back(touch);
                if (one->_swallow) {
                    swallowed = true;
                    _swallowed.push_back(touch);
                    break;
                }
            }
        } else {
            // Later phases rely on the record made at BEGAN, so a touch stays swallowed until it
            // ends even if the listener that took it has since been removed.
            swallowed = contains(_swallowed, touch);
            for (EventListener* l : listeners) {
                if (event.isStopped()) break;
                if (!isServed(l)) continue;
                auto* one = static_cast<EventListenerTouchOneByOne*>(l);
                if (!contains(one->_claimed, touch)) continue;
                // Holds a copy of the callback, so the handler may replace or clear the listener's
                // member while it runs.
                std::function<void(Touch*, Event*)> handler;
                switch (code) {
                    case EventTouch::EventCode::MOVED:
                        handler = one->onTouchMoved;
                        break;
                    case EventTouch::EventCode::ENDED:
                        handler = one->onTouchEnded;
                        break;
                    default:
                        handler = one->onTouchCancelled;
                        break;
                }
                // The claim goes before the call, so a handler that reads getClaimedTouches no
                // longer finds the touch that is ending.
                if (code != EventTouch::EventCode::MOVED) erase(one->_claimed, touch);
                if (handler) handler(touch, &event);
            }
        }
        if (!swallowed) remaining.push_back(touch);
    }
}

void EventDispatcher::dispatchAllAtOnce(EventTouch& event,
                                        const std::vector<EventListener*>& listeners,
                                        const std::vector<Touch*>& remaining) {
    // With every touch swallowed there is nothing to report, so no callback gets an empty list.
    if (remaining.empty()) return;
    for (EventListener* l : listeners) {
        if (event.isStopped()) break;
        if (!isServed(l)) continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l);
        EventListenerTouchAllAtOnce::Callback handler;
        switch (event.getEventCode()) {
            case EventTouch::EventCode::BEGAN:
                handler = all->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                handler = all->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                handler = all->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                handler = all->onTouchesCancelled;
                break;
        }
        if (handler) handler(remaining, &event);
    }
}

// Claims can outlast the one-by-one pass when the event was stopped, dispatch was off or the
// listener was not served. They are bare addresses, and a later Touch could be allocated at the
// same one and pass for claimed.
void EventDispatcher::forgetTouch(Touch* touch) {
    erase(_swallowed, touch);
    for (auto& listener : _listeners) {
        if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(listener.get())) {
            erase(one->_claimed, touch);
        }
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch::EventCode code,
                                         const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    bool ends = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    if (_enabled) {
        // A counter and not a flag, because a handler may dispatch again. The inner call brings it
        // back to 1, not 0, so the outer call's lists stay valid.
        ++_dispatching;
        EventTouch event(code, touches);
        auto one = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
        // Both lists are built before any callback runs, so a listener added in the first pass
        // does not join the second.
        auto all = sortedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
        std::vector<Touch*> remaining;
        dispatchOneByOne(event, one, remaining);
        if (!event.isStopped()) dispatchAllAtOnce(event, all, remaining);
        --_dispatching;
    }
    // Runs with dispatch disabled too, so touches that end meanwhile leave no claims behind.
    if (ends) {
        for (Touch* touch : touches) forgetTouch(touch);
    }
    if (_dispatching == 0) purgeRemoved();
}

void EventDispatcher::handle(TouchPhase phase, const std::vector<TouchPoint>& points,
                             double timestamp) {
    if (points.empty()) return;
    RawTouchHook raw;
    {
        // The hook is copied under the lock and called after it is released. std::mutex is not
        // recursive, so a hook that sets or clears the raw hook would otherwise block on itself.
        RawHookSlot& slot = rawHookSlot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        raw = slot.hook;
    }
    if (raw) raw(phase, points);

    Director* director = Director::getInstance();
    auto find = [this](int pointer_id) -> ActiveTouch* {
        for (auto& active : _active) {
            if (active->pointer_id == pointer_id) return active.get();
        }
        return nullptr;
    };

    std::vector<Touch*> batch;
    std::vector<RefPtr<Touch>> hold;  // ended touches stay alive through their dispatch
    if (phase == TouchPhase::BEGAN) {
        for (const TouchPoint& p : points) {
            if (find(p.id) != nullptr) continue;  // already down
            int slot = -1;
            // Finds the lowest free touch id: with 0 and 2 in use, the new touch gets 1.
            for (int id = 0; id < MAX_TOUCHES && slot < 0; ++id) {
                bool used = std::any_of(_active.begin(), _active.end(),
                                        [id](const auto& a) { return a->touch->getId() == id; });
                if (!used) slot = id;
            }
            if (slot < 0) continue;  // every slot in use
            auto active = std::make_unique<ActiveTouch>();
            active->pointer_id = p.id;
            auto* touch = new Touch();
            active->touch.reset(touch);
            // Drops the reference that came with new, leaving active->touch as the owner.
            touch->release();
            touch->setTouchInfo(slot, director->convertToGL(p.point), p.point, 0.0f, timestamp);
            batch.push_back(touch);
            // A handler may cancel this touch during its own BEGAN, which removes it from _active,
            // so the batch needs its own reference.
            hold.emplace_back(touch);
            _active.push_back(std::move(active));
        }
    } else {
        for (const TouchPoint& p : points) {
            ActiveTouch* active = find(p.id);
            // Skips pointers that never got a slot. If one report lists a pointer twice, the first
            // point counts.
            if (active == nullptr || contains(batch, active->touch.get())) continue;
            Touch* touch = active->touch.get();
            touch->setTouchInfo(touch->getId(), director->convertToGL(p.point), p.point, 0.0f,
                                timestamp);
            batch.push_back(touch);
            hold.emplace_back(touch);
        }
        if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
            // Freed before dispatch so a handler that starts a new touch gets the slot back.
            _active.erase(std::remove_if(_active.begin(), _active.end(),
                                         [&](const std::unique_ptr<ActiveTouch>& a) {
                                             return contains(batch, a->touch.get());
                                         }),
                          _active.end());
        }
    }
    // Indexed by TouchPhase, so the entries must keep the order of that enum.
    static const EventTouch::EventCode codes[] = {
        EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED, EventTouch::EventCode::ENDED,
        EventTouch::EventCode::CANCELLED};
    dispatchTouchEvent(codes[static_cast<int>(phase)], batch);
}

void EventDispatcher::handleTouchesBegin(const std::vector<TouchPoint>& points, double timestamp) {
    handle(TouchPhase::BEGAN, points, timestamp);
}

void EventDispatcher::handleTouchesMove(const std::vector<TouchPoint>& points, double timestamp) {
    handle(TouchPhase::MOVED, points, timestamp);
}

void EventDispatcher::handleTouchesEnd(const std::vector<TouchPoint>& points, double timestamp) {
    handle(TouchPhase::ENDED, points, timestamp);
}

void EventDispatcher::handleTouchesCancel(const std::vector<TouchPoint>& points, double timestamp) {
    handle(TouchPhase::CANCELLED, points, timestamp);
}

void EventDispatcher::cancelAllTouches() {
    // Copied out first, because handle removes entries from _active. Each cancel reports the last
    // known position, and the raw hook sees it too.
    std::vector<TouchPoint> points;
    for (const auto& active : _active) {
        points.push_back({active->pointer_id, active->touch->getLocationInView()});
    }
    // front() on an empty vector is undefined, hence the test. With no touch down, handle returns
    // at once.
    double timestamp = _active.empty() ? 0.0 : _active.front()->touch->getTimestamp();
    handle(TouchPhase::CANCELLED, points, timestamp);
}

std::vector<Touch*> EventDispatcher::getActiveTouches() const {
    std::vector<Touch*> touches;
    for (const auto& active : _active) touches.push_back(active->touch.get());
    // _active is in order of touching down, which can differ from id order. If 0 and 1 are down, 0
    // lifts and a new finger lands, that finger gets id 0 but sits after 1.
    std::sort(touches.begin(), touches.end(),
              [](const Touch* a, const Touch* b) { return a->getId() < b->getId(); });
    return touches;
}

// ---- Keys --------------------------------------------------------------------------------

int EventDispatcher::addKeyHook(KeyHook hook) {
    // Ids start at 1 and are not reused, so an old id cannot remove a newer hook.
    int id = _next_key_id++;
    _key_hooks.push_back({id, std::move(hook)});
    return id;
}

void EventDispatcher::removeKeyHook(int id) {
    _key_hooks.erase(std::remove_if(_key_hooks.begin(), _key_hooks.end(),
                                    [id](const KeyEntry& e) { return e.id == id; }),
                     _key_hooks.end());
}

bool EventDispatcher::dispatchKey(KeyCode code) {
    bool handled = false;
    // Works on a copy because a hook may add or remove hooks. One removed by an earlier hook is
    // skipped by the check below, and one added now waits for the next key.
    auto hooks = _key_hooks;
    for (auto& entry : hooks) {
        bool still_there = std::any_of(_key_hooks.begin(), _key_hooks.end(),
                                       [&](const KeyEntry& e) { return e.id == entry.id; });
        // The loop goes on after a hook returns true, so the others see the key as well. An empty
        // std::function would throw if called, hence the middle test.
        if (still_there && entry.hook && entry.hook(code)) handled = true;
    }
    return handled;
}

// ---- Raw touches -------------------------------------------------------------------------

int EventDispatcher::setRawTouchHook(RawTouchHook hook) {
    RawHookSlot& slot = rawHookSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.hook = std::move(hook);
    // Counting up before use keeps 0 free to mean no registration.
    slot.id = ++slot.next_id;
    return slot.id;
}

void EventDispatcher::clearRawTouchHook(int registration) {
    RawHookSlot& slot = rawHookSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // Keeps a former owner from clearing its successor's hook. If the first caller got 1 and a
    // second then set its own and got 2, clearing 1 does nothing and clearing 2 empties the slot.
    if (registration == 0 || registration != slot.id) return;
    slot.hook = nullptr;
    slot.id = 0;
}

bool EventDispatcher::hasRawTouchHook() {
    RawHookSlot& slot = rawHookSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return static_cast<bool>(slot.hook);
}

}  // namespace engine
