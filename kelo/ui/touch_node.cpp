/*
 * Turns engine touches into presses, a shrinking press effect and lists of the fingers that are
 * down. TouchNode holds a one-touch listener between onEnter() and onExit(); its handlers go
 * through select(), which reports a change to onSelected(), and then run the stored callbacks.
 * ScalableNode answers onSelected() by moving between a rest and a pressed state, and _busy marks
 * changes made by that effect itself. TouchableNode is fed by an engine listener or by
 * Direct_touch, both through the same four entry points, and hands its subclass a copy of the
 * finger list.
 */
#include "kelo/ui/touch_node.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/direct_touch.h"

namespace kelo {

// ---- TouchNode -----------------------------------------------------------------------------

TouchNode* TouchNode::create() {
    return engine::create<TouchNode>();
}

TouchNode::TouchNode() = default;

TouchNode::~TouchNode() {
    if (_listener) {
        // The director may already be gone at shutdown, and asking for it must not create it
        // again.
        if (engine::Director* director = engine::Director::getInstanceIfExists()) {
            director->getEventDispatcher()->removeEventListener(_listener.get());
        }
    }
}

void TouchNode::onEnter() {
    engine::Node::onEnter();
    addTouchListener();
}

void TouchNode::onExit() {
    engine::Node::onExit();
    removeTouchListener();
}

// The handlers capture a bare this, so the listener must not outlive the node; onExit() and the
// destructor both remove it. Removing the old one first keeps a repeated call from registering
// two.
void TouchNode::addTouchListener() {
    removeTouchListener();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (listener == nullptr) return;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    _listener.reset(listener);
    if (_touch_priority != 0) {
        getEventDispatcher()->addEventListenerWithFixedPriority(listener, _touch_priority);
    } else {
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }
}

void TouchNode::removeTouchListener() {
    if (!_listener) return;
    getEventDispatcher()->removeEventListener(_listener.get());
    _listener.reset();
}

void TouchNode::setTouchPriority(int priority) {
    _touch_priority = priority;
    // The priority is passed to the dispatcher at registration, so a new value needs a new
    // listener.
    if (_listener) addTouchListener();
}

void TouchNode::select(bool selected, bool animated) {
    if (_selection_locked || selected == _selected) return;
    _selected = selected;
    onSelected(selected, animated);
}

void TouchNode::onSelected(bool, bool) {}

// The point is taken into node space, so the test uses the unscaled content size. In round mode
// width 100 gives radius 50 and centre (50, 50): the point (10, 10) is 40 off on both axes, 3200 >
// 2500, so it misses although the rectangle would accept it.
bool TouchNode::isContainsTouch(engine::Touch* touch) const {
    if (touch == nullptr) return false;
    engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    if (_round) {
        float r = size.width * 0.5f;
        float dx = p.x - r, dy = p.y - r;
        return dx * dx + dy * dy <= r * r;
    }
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.width && p.y <= size.height;
}

bool TouchNode::isTouchable(engine::Touch* touch) const {
    return isVisible() && getOpacity() > 0 && getDisplayedOpacity() > 0 && touch != nullptr &&
           touch->getId() == 0;
}

bool TouchNode::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isTouchable(touch) || !_enabled || !isContainsTouch(touch)) return false;
    // The selection hook or the callback may release this node; the reference keeps it alive until
    // the handler returns.
    engine::RefPtr<TouchNode> keep(this);
    select(true, true);
    performTouchDown();
    return true;
}

void TouchNode::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Sliding off releases the node and sliding back presses it again; select() ignores moves that
    // change nothing, so the animation isn't restarted by each one.
    select(isContainsTouch(touch), true);
}

void TouchNode::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!isTouchable(touch)) return;
    engine::RefPtr<TouchNode> keep(this);
    select(false, true);
    if (isContainsTouch(touch)) {
        performTouchUp();
    } else {
        performTouchCancel();
    }
}

void TouchNode::onTouchCancelled(engine::Touch*, engine::Event*) {
    engine::RefPtr<TouchNode> keep(this);
    select(false, true);
    performTouchCancel();
}

void TouchNode::performTouchUp() {
    if (!_on_up) return;
    Callback callback = _on_up;  // the callback may replace itself
    callback(this);
}

void TouchNode::performTouchDown() {
    if (!_on_down) return;
    Callback callback = _on_down;
    callback(this);
}

void TouchNode::performTouchCancel() {
    if (!_on_cancel) return;
    Callback callback = _on_cancel;
    callback(this);
}

// ---- ScalableNode --------------------------------------------------------------------------

ScalableNode* ScalableNode::create() {
    return engine::create<ScalableNode>();
}

void ScalableNode::setScale(float scale) {
    TouchNode::setScale(scale);
    if (!_busy) _base_scale = scale;
}

void ScalableNode::setPosition(const engine::Vec2& position) {
    TouchNode::setPosition(position);
    updatePositions();
}

void ScalableNode::setPosition(float x, float y) {
    setPosition(engine::Vec2(x, y));
}

void ScalableNode::setAnchorPoint(const engine::Vec2& anchor) {
    TouchNode::setAnchorPoint(anchor);
    setPosition(getPosition());
}

void ScalableNode::setPivot(const engine::Vec2& pivot) {
    _pivot = pivot;
    updatePositions();
}

void ScalableNode::setPressedFactor(float factor) {
    _pressed_factor = factor;
    updatePositions();
}

// Finds where the anchor must go so that the pivot stays put while the node shrinks. Width 100,
// base scale 1, factor 0.9, anchor 0 and pivot 0.5 give 100 * 0.1 * 0.5 = 5: the left edge moves
// in by 5, the right edge too, and the middle stays. While busy the current position belongs to
// the press effect and must not become the rest position.
void ScalableNode::updatePositions() {
    if (_busy) return;
    _rest_position = getPosition();
    const engine::Size& size = getContentSize();
    const engine::Vec2& anchor = getAnchorPoint();
    const float shrink = _base_scale * (1.0f - _pressed_factor);
    _pressed_position = _rest_position + engine::Vec2(size.width * shrink * (_pivot.x - anchor.x),
                                                      size.height * shrink * (_pivot.y - anchor.y));
}

void ScalableNode::onSelected(bool selected, bool animated) {
    // Stopping a half-run sequence skips its closing call, so _busy can still be true here; the
    // run started below clears it when it ends.
    stopActionByTag(PRESS_ACTION_TAG);
    const float scale = selected ? _base_scale * _pressed_factor : _base_scale;
    const engine::Vec2 position = selected ? _pressed_position : _rest_position;
    if (animated) {
        auto* spawn = engine::Spawn::create(Scale_to::create(PRESS_DURATION, scale),
                                            Move_to::create(PRESS_DURATION, position));
        auto* sequence =
            engine::Sequence::create(engine::CallFunc::create([this] { _busy = true; }), spawn,
                                     engine::CallFunc::create([this] { _busy = false; }));
        if (sequence == nullptr) return;
        sequence->setTag(PRESS_ACTION_TAG);
        runAction(sequence);
    } else {
        // With _busy set, the two setters leave the base scale and rest position alone. Otherwise
        // a press to 0.9 would make 0.9 the new base, and the next press would shrink to 0.81.
        _busy = true;
        setScale(scale);
        setPosition(position);
        _busy = false;
    }
}

void ScalableNode::stopAllActions() {
    TouchNode::stopAllActions();
    // The closing call that clears the flag is dropped along with the sequence; a flag left on
    // would make later scale and position changes miss the base values.
    _busy = false;
}

// ---- TouchableNode -------------------------------------------------------------------------

TouchableNode::TouchableNode()
    : _direct(t_singleton<common_preferences>::i()->get_touch_response_rate() >= 3 &&
              environment::is_android()) {}

TouchableNode::~TouchableNode() {
    if (_listener) {
        if (engine::Director* director = engine::Director::getInstanceIfExists()) {
            director->getEventDispatcher()->removeEventListener(_listener.get());
        }
    }
    if (_direct && t_singleton<Direct_touch>::exists())
        t_singleton<Direct_touch>::i()->unregister_all(this);
}

void TouchableNode::onEnter() {
    Node::onEnter();
    if (_direct) {
        Direct_touch* direct = t_singleton<Direct_touch>::i();
        direct->register_handler(
            Direct_touch::BEGAN,
            [this](const Touches& t, engine::Event* e) { touches_began(t, e); }, this);
        direct->register_handler(
            Direct_touch::MOVED,
            [this](const Touches& t, engine::Event* e) { touches_moved(t, e); }, this);
        direct->register_handler(
            Direct_touch::ENDED,
            [this](const Touches& t, engine::Event* e) { touches_ended(t, e); }, this);
        direct->register_handler(
            Direct_touch::CANCELLED,
            [this](const Touches& t, engine::Event* e) { touches_cancelled(t, e); }, this);
        return;
    }
    // Entering again replaces the old listener, so touches aren't delivered twice.
    if (_listener) getEventDispatcher()->removeEventListener(_listener.get());
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    if (listener == nullptr) return;
    listener->onTouchesBegan = [this](const Touches& t, engine::Event* e) { touches_began(t, e); };
    listener->onTouchesMoved = [this](const Touches& t, engine::Event* e) { touches_moved(t, e); };
    listener->onTouchesEnded = [this](const Touches& t, engine::Event* e) { touches_ended(t, e); };
    listener->onTouchesCancelled = [this](const Touches& t, engine::Event* e) {
        touches_cancelled(t, e);
    };
    _listener.reset(listener);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void TouchableNode::onExit() {
    Node::onExit();
    if (_direct) {
        if (t_singleton<Direct_touch>::exists())
            t_singleton<Direct_touch>::i()->unregister_all(this);
    } else if (_listener) {
        getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
    // The ends of these fingers no longer reach the node, so keeping them would leave them listed
    // as down after it enters again.
    _held.clear();
    _active.clear();
}

// _active is the raw-pointer view of _held, in the same order; the two must change together, or
// _active could point at freed touches.
void TouchableNode::rebuild() {
    _active.clear();
    for (auto& touch : _held) _active.push_back(touch.get());
}

void TouchableNode::remove_touches(const Touches& changed) {
    for (engine::Touch* touch : changed) {
        auto it = std::find_if(_held.begin(), _held.end(),
                               [touch](const auto& held) { return held.get() == touch; });
        if (it != _held.end()) _held.erase(it);
    }
    rebuild();
}

// Adds the new fingers to those already down and skips null or repeated ones. The handler gets the
// whole list: with A down, the start of B delivers A and B.
void TouchableNode::touches_began(const Touches& changed, engine::Event* event) {
    engine::RefPtr<TouchableNode> keep(this);
    for (engine::Touch* touch : changed) {
        if (touch == nullptr || std::find(_active.begin(), _active.end(), touch) != _active.end())
            continue;
        _held.emplace_back(touch);
        _active.push_back(touch);
    }
    Touches active = _active;  // handlers may change the list
    on_touches_began(active, event);
}

void TouchableNode::touches_moved(const Touches&, engine::Event* event) {
    // The gate is on moves alone: starts and ends still update the list, so it's right when moves
    // are enabled again.
    if (!_touch_enable) return;
    engine::RefPtr<TouchableNode> keep(this);
    Touches active = _active;
    on_touches_moved(active, event);
}

void TouchableNode::touches_ended(const Touches& changed, engine::Event* event) {
    engine::RefPtr<TouchableNode> keep(this);
    // remove_touches() drops the references in _held; these keep the lifted touches alive until
    // the handler is done, as a subclass may still have their pointers stored.
    std::vector<engine::RefPtr<engine::Touch>> hold(changed.begin(), changed.end());
    // Removal comes before the handler, so lifting the last finger delivers an empty list, which
    // subclasses can take as the end of the gesture.
    remove_touches(changed);
    Touches active = _active;
    on_touches_ended(active, event);
}

void TouchableNode::touches_cancelled(const Touches& changed, engine::Event* event) {
    engine::RefPtr<TouchableNode> keep(this);
    std::vector<engine::RefPtr<engine::Touch>> hold(changed.begin(), changed.end());
    remove_touches(changed);
    Touches active = _active;
    on_touches_cancelled(active, event);
}

void TouchableNode::perform_move() {
    if (!_touch_enable) return;
    engine::RefPtr<TouchableNode> keep(this);
    Touches active = _active;
    // No engine event stands behind a replay, so move handlers must accept a null event.
    on_touches_moved(active, nullptr);
}

}  // namespace kelo
