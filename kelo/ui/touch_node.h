// Touch bases outside the widget tree.
//  - kelo::TouchNode: a light engine node with its own swallowing single-touch listener that
//    reacts to the first finger only, keeps a selected (pressed) state and calls touch-down,
//    touch-up and touch-cancel callbacks.
//  - kelo::ScalableNode: a TouchNode that shrinks to 0.9 around a pivot while pressed.
//  - kelo::TouchableNode: a kelo::Node that follows all fingers at once and hands the fingers
//    that are down to four handlers; with the highest touch response setting on Android it takes
//    raw touches from kelo::Direct_touch instead of the engine's dispatch.
// Depends on engine/, kelo/core and kelo/ui. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "kelo/ui/node.h"

namespace kelo {

class TouchNode : public engine::Node {
public:
    using Callback = std::function<void(TouchNode* node)>;

    // Null on failure; autoreleased otherwise.
    static TouchNode* create();

    TouchNode();
    ~TouchNode() override;

    // Began: accepted for the first finger (touch id 0) over the node, while the node is
    // visible, enabled and its own and displayed opacity are above 0; it presses the node and
    // calls touch-down. Moved: pressed only while over the node. Ended: released, then touch-up
    // when over the node, else touch-cancel. Cancelled: released, touch-cancel.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    virtual void setOnTouchUpFunction(Callback callback) { _on_up = std::move(callback); }
    virtual void performTouchUp();
    virtual void setOnTouchDownFunction(Callback callback) { _on_down = std::move(callback); }
    virtual void performTouchDown();
    virtual void setOnTouchCancelFunction(Callback callback) { _on_cancel = std::move(callback); }
    virtual void performTouchCancel();

    // 0: scene-graph priority; any other value a fixed priority. Applied to a listener that
    // exists at once, otherwise when the node enters the scene.
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return _touch_priority; }

    // Changes nothing while selection is locked or when the value is unchanged; otherwise
    // stores it and calls onSelected.
    virtual void select(bool selected, bool animated);
    virtual void onSelected(bool selected, bool animated);
    bool isSelected() const { return _selected; }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setSelectionLocked(bool locked) { _selection_locked = locked; }
    bool isSelectionLocked() const { return _selection_locked; }
    // Hit test against the inscribed circle of the content width instead of the rectangle.
    void setRound(bool round) { _round = round; }
    bool isRound() const { return _round; }

    bool isContainsTouch(engine::Touch* touch) const;

    // Replaces any listener with a new swallowing one.
    void addTouchListener();
    void removeTouchListener();
    bool hasTouchListener() const { return _listener.get() != nullptr; }

    void onEnter() override;
    void onExit() override;

protected:
    // Visible with both opacities above 0, and the first finger.
    bool isTouchable(engine::Touch* touch) const;

private:
    bool _selected = false;
    bool _enabled = true;
    bool _selection_locked = false;
    bool _round = false;
    Callback _on_up;
    Callback _on_down;
    Callback _on_cancel;
    int _touch_priority = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _listener;
};

class ScalableNode : public TouchNode {
public:
    static constexpr int PRESS_ACTION_TAG = 1;
    static constexpr float PRESS_DURATION = 0.2f;

    static ScalableNode* create();

    using engine::Node::setScale;
    // The engine scale; while not busy it also becomes the base scale.
    void setScale(float scale) override;
    // The engine position; while not busy the rest and pressed positions follow it.
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;
    // Then the current position is applied again, so the pressed position follows the anchor.
    void setAnchorPoint(const engine::Vec2& anchor) override;
    // Scales to base x pressed factor at the pressed position, or back to the base scale at the
    // rest position; animated over 0.2 s (action tag 1), else at once.
    void onSelected(bool selected, bool animated) override;
    // Also clears busy.
    void stopAllActions() override;

    // The point of the node, in fractions of its size, that stays put while it shrinks.
    void setPivot(const engine::Vec2& pivot);
    const engine::Vec2& getPivot() const { return _pivot; }
    void setPressedFactor(float factor);
    float getPressedFactor() const { return _pressed_factor; }
    float getBaseScale() const { return _base_scale; }
    const engine::Vec2& getRestPosition() const { return _rest_position; }
    const engine::Vec2& getPressedPosition() const { return _pressed_position; }
    bool isBusy() const { return _busy; }

private:
    void updatePositions();

    engine::Vec2 _rest_position;
    engine::Vec2 _pressed_position;
    engine::Vec2 _pivot{0.5f, 0.5f};
    bool _busy = false;
    float _pressed_factor = 0.9f;
    float _base_scale = 1.0f;
};

class TouchableNode : public Node {
public:
    using Touches = std::vector<engine::Touch*>;

    // Chooses direct touches when the touch response rate is 3 or more on Android.
    TouchableNode();
    ~TouchableNode() override;

    bool is_direct() const { return _direct; }
    // Gates the delivery of moves.
    void set_touch_enable(bool enabled) { _touch_enable = enabled; }
    bool is_touch_enabled() const { return _touch_enable; }
    // The fingers that are down, in the order they began.
    const Touches& get_active_touches() const { return _active; }

    // Replays the fingers that are down as a move (when touch enable is set).
    virtual void perform_move();

    // Each gets the fingers still down and the engine event (null for direct touches).
    virtual void on_touches_began(const Touches& touches, engine::Event* event) = 0;
    virtual void on_touches_moved(const Touches& touches, engine::Event* event) = 0;
    virtual void on_touches_ended(const Touches& touches, engine::Event* event) = 0;
    virtual void on_touches_cancelled(const Touches& touches, engine::Event* event) = 0;

    // Direct: registers this node's handlers with kelo::Direct_touch; otherwise an all-at-once
    // listener at scene-graph priority. Leaving undoes it (only this node's own handlers) and
    // forgets the fingers.
    void onEnter() override;
    void onExit() override;

    // The entry points the listener or kelo::Direct_touch call with the changed touches.
    void touches_began(const Touches& changed, engine::Event* event);
    void touches_moved(const Touches& changed, engine::Event* event);
    void touches_ended(const Touches& changed, engine::Event* event);
    void touches_cancelled(const Touches& changed, engine::Event* event);

private:
    void remove_touches(const Touches& changed);
    void rebuild();

    bool _direct = false;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _listener;
    std::vector<engine::RefPtr<engine::Touch>> _held;  // keeps the active touches alive
    Touches _active;
    bool _touch_enable = true;
};

}  // namespace kelo
