// kelo::Base_node: the root of the widget tree. Enabled and bright (normal, highlighted,
// disabled) states, an optional swallowing single-touch listener with hit testing, touch events
// passed up the chain of widget ancestors (so a scroller above a button can take over a drag),
// a touch-event callback, flips by negative scale, and a renderer-adaptation hook run at each
// visit. Depends on engine/ only. Main thread only.
#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace kelo {

// The engine draws through a single camera that shows world points unchanged. A touch keeps the
// camera it began under, so that its later hit tests use the same one.
class Camera {
public:
    // The camera drawing now (there is only one).
    static const Camera* getVisitingCamera();

private:
    Camera() = default;
};

class Base_node : public engine::Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    using TouchCallback = std::function<void(Base_node* sender, TouchEventType type)>;

    // Null when allocation or init() fails; autoreleased otherwise.
    static Base_node* create();
    bool init() override;

    Base_node();
    ~Base_node() override;

    // ---- States --------------------------------------------------------------------------
    // Stores the flag, then setBright with the same value.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // True: style reset and set to NORMAL (the normal hook always runs); false: disabled hook.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _bright_style; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // ---- Touches -------------------------------------------------------------------------
    // Enabling makes a swallowing single-touch listener at scene-graph priority; disabling
    // removes it. No change, nothing done.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touch_enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void addTouchEventListener(TouchCallback callback) { _touch_callback = std::move(callback); }

    // Whether the world point falls inside (0, 0)-(content size) in this widget's space.
    // `node_point`, when given, receives the point in node space.
    virtual bool hitTest(const engine::Vec2& point, const Camera* camera,
                         engine::Vec2* node_point = nullptr) const;
    // Always true: widgets do not clip.
    bool isClippingParentContainsPoint(const engine::Vec2& point) const;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // Passes the event to the widget parent's interceptTouchEvent, lending it this widget's
    // hitting camera for the call. The base intercept does the same, so every event climbs
    // the whole chain of widget ancestors unless an override stops it.
    void propagateTouchEvent(TouchEventType type, Base_node* sender, engine::Touch* touch);
    virtual void interceptTouchEvent(TouchEventType type, Base_node* sender, engine::Touch* touch);

    const engine::Vec2& getTouchBeganPosition() const { return _touch_began_position; }
    const engine::Vec2& getTouchMovePosition() const { return _touch_move_position; }
    // Null while no touch is in progress.
    const Camera* getHittingCamera() const { return _hitting_camera; }
    bool isHit() const { return _hit; }

    // ---- Ancestors -----------------------------------------------------------------------
    // The parent when it is a widget, else null.
    Base_node* getBase_nodeParent() const;
    // The nearest widget among the ancestors of `node` (every level is examined), else null.
    static Base_node* getAncestorBase_node(const engine::Node* node);
    // False when any widget ancestor is disabled.
    bool isAncestorsEnabled() const;
    // False when any ancestor of `node`, at any level, is invisible.
    static bool isAncestorsVisible(const engine::Node* node);

    // ---- Flips and scale -----------------------------------------------------------------
    // A flipped axis keeps a negated scale in the engine; the getters hide the sign.
    virtual void setFlippedX(bool flipped);
    virtual bool isFlippedX() const { return _flipped_x; }
    virtual void setFlippedY(bool flipped);
    virtual bool isFlippedY() const { return _flipped_y; }

    void setScale(float scale) override;
    void setScale(float scale_x, float scale_y) override;
    void setScaleX(float scale_x) override;
    void setScaleY(float scale_y) override;
    float getScale() const override { return getScaleX(); }
    float getScaleX() const override;
    float getScaleY() const override;

    // ---- Size ----------------------------------------------------------------------------
    // An unchanged size does nothing; otherwise the size is set, then set again to
    // getVirtualRendererSize(), then onSizeChanged() runs.
    void setContentSize(const engine::Size& size) override;
    virtual engine::Size getVirtualRendererSize() const { return getContentSize(); }
    // Applies the content-size setter with getVirtualRendererSize().
    void updateSizeAndPosition();
    void updateContentSizeWithTextureSize(const engine::Size& size);

    // ---- Scene and drawing ---------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    // Skips an invisible widget with its subtree; otherwise adaptRenderers(), then the
    // engine's visit.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
               uint32_t parent_flags) override;

protected:
    // Each widget child runs updateSizeAndPosition().
    virtual void onSizeChanged();
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void adaptRenderers() {}

    // The touch-event callback with BEGAN, MOVED, ENDED or CANCELED. The widget stays alive
    // during the call even when the callback removes it from its parent.
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

private:
    void callTouchCallback(TouchEventType type);
    void registerTouchListener();

    bool _enabled = true;
    bool _bright = true;
    bool _touch_enabled = false;
    bool _highlighted = false;
    BrightStyle _bright_style = BrightStyle::NONE;
    bool _hit = false;
    const Camera* _hitting_camera = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touch_listener;
    engine::Vec2 _touch_began_position;
    engine::Vec2 _touch_move_position;
    bool _flipped_x = false;
    bool _flipped_y = false;
    TouchCallback _touch_callback;
};

}  // namespace kelo
