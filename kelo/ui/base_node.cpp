/*
 * Drives a widget through state changes, touches, resizes and drawing, and calls virtual hooks
 * where subclasses supply the visuals. A touch passes the visibility, enabled and hit checks once,
 * at its beginning; each later step updates the highlight, tells the widget parent and then runs
 * the callback. At release, the highlight decides between ENDED and CANCELED. The touch listener
 * exists only while touch is enabled, and its handlers hold a plain pointer to the widget, so it
 * must be removed before the widget dies. Scale calls go through the per-axis setters, which keep
 * the flip signs.
 */
#include "kelo/ui/base_node.h"

#include <vector>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"

namespace kelo {

const Camera* Camera::getVisitingCamera() {
    // One shared object gives a stable, non-null address, so a null hitting camera can mean that
    // no touch is held.
    static const Camera camera;
    return &camera;
}

Base_node* Base_node::create() {
    return engine::create<Base_node>();
}

Base_node::Base_node() = default;

Base_node::~Base_node() {
    // The listener's handlers capture this widget without owning it, so the dispatcher must drop
    // the listener first. The director is looked up without being created, because a widget may
    // outlive it at shutdown.
    if (_touch_listener) {
        if (engine::Director* director = engine::Director::getInstanceIfExists()) {
            director->getEventDispatcher()->removeEventListener(_touch_listener.get());
        }
        _touch_listener.reset();
    }
    _touch_callback = nullptr;
}

bool Base_node::init() {
    if (!engine::Node::init()) return false;
    // Runs the normal hook during init, so an override of that hook must cope with a subclass that
    // is not fully set up yet.
    setBright(true);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Changes nothing with the base getVirtualRendererSize(), which returns the current size; an
    // override that reports another size has it adopted here.
    setContentSize(getVirtualRendererSize());
    return true;
}

// ---- States ------------------------------------------------------------------------------

void Base_node::setEnabled(bool enabled) {
    // The flag is tested only when a touch begins, so a touch already under way still gets its
    // later events.
    _enabled = enabled;
    setBright(enabled);
}

void Base_node::setBright(bool bright) {
    _bright = bright;
    if (bright) {
        // Clearing the style first defeats the early return in setBrightStyle, so the look is
        // restored even if the style was already NORMAL before the widget was disabled.
        _bright_style = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Base_node::setBrightStyle(BrightStyle style) {
    if (_bright_style == style) return;
    _bright_style = style;
    switch (style) {
        case BrightStyle::NORMAL:
            onPressStateChangedToNormal();
            break;
        case BrightStyle::HIGHLIGHT:
            onPressStateChangedToPressed();
            break;
        default:
            break;
    }
}

void Base_node::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    // A widget that is not bright records the flag but keeps its disabled look; the bright style
    // is left alone.
    if (_bright) {
        setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

// ---- Touches -----------------------------------------------------------------------------

void Base_node::setTouchEnabled(bool enabled) {
    if (enabled == _touch_enabled) return;
    _touch_enabled = enabled;
    if (enabled) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        if (listener == nullptr) {
            // Taking the flag back lets a later call try again instead of returning early as
            // unchanged.
            _touch_enabled = false;
            return;
        }
        _touch_listener.reset(listener);
        // Each enabling makes a new listener that swallows, so an earlier setSwallowTouches(false)
        // does not survive turning touch off and on.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
            return onTouchBegan(t, e);
        };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
            onTouchCancelled(t, e);
        };
        registerTouchListener();
    } else if (_touch_listener) {
        getEventDispatcher()->removeEventListener(_touch_listener.get());
        _touch_listener.reset();
    }
}

// Called on enabling and on entering the scene; the isRegistered test keeps the same listener from
// being added twice.
void Base_node::registerTouchListener() {
    if (_touch_listener && !_touch_listener->isRegistered()) {
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touch_listener.get(), this);
    }
}

void Base_node::setSwallowTouches(bool swallow) {
    // Without a listener the request is lost, so call this after enabling touch.
    if (_touch_listener) _touch_listener->setSwallowTouches(swallow);
}

bool Base_node::isSwallowTouches() const {
    return _touch_listener && _touch_listener->isSwallowTouches();
}

bool Base_node::hitTest(const engine::Vec2& point, const Camera*, engine::Vec2* node_point) const {
    engine::AffineTransform to_world = getNodeToWorldTransform();
    // A collapsed widget (a zero scale) covers no point.
    if (to_world.a * to_world.d - to_world.b * to_world.c == 0.0f) return false;
    // Undoing the world transform lets the test use the unscaled size. With scale 2 and the lower
    // left corner at (50, 50), the world point (150, 90) becomes (50, 20), which is inside a 100 x
    // 40 widget.
    engine::Vec2 local = to_world.invert().apply(point);
    if (node_point != nullptr) *node_point = local;
    return engine::Rect(engine::Vec2::ZERO, getContentSize()).containsPoint(local);
}

bool Base_node::isClippingParentContainsPoint(const engine::Vec2&) const {
    return true;
}

bool Base_node::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Handlers further down may remove this widget from its parent; the reference keeps it alive
    // until the method returns. The other touch handlers do the same.
    engine::RefPtr<Base_node> keep(this);
    _hit = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        _touch_began_position = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touch_began_position, camera) &&
            isClippingParentContainsPoint(_touch_began_position)) {
            _hitting_camera = camera;
            _hit = true;
        }
    }
    // Returning false declines the touch, so no move, end or cancel follows for it here.
    if (!_hit) return false;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Base_node::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::RefPtr<Base_node> keep(this);
    _touch_move_position = touch->getLocation();
    // The highlight follows the finger: it goes off when the finger leaves the widget and returns
    // when it comes back.
    setHighlighted(hitTest(_touch_move_position, _hitting_camera));
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Base_node::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::RefPtr<Base_node> keep(this);
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the parents have heard ENDED, so an intercepting parent can clear the highlight
    // and turn the release into a cancel, and before the next line clears it. A finger last seen
    // outside the widget also gives CANCELED, although the parents were told ENDED.
    bool highlighted = _highlighted;
    setHighlighted(false);
    _hitting_camera = nullptr;
    if (highlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Base_node::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    engine::RefPtr<Base_node> keep(this);
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    _hitting_camera = nullptr;
    cancelUpEvent();
}

// Only the immediate parent is considered, so a plain node between two widgets ends the climb,
// whereas isAncestorsEnabled looks past such nodes.
void Base_node::propagateTouchEvent(TouchEventType type, Base_node* sender, engine::Touch* touch) {
    Base_node* parent = getBase_nodeParent();
    if (parent == nullptr) return;
    engine::RefPtr<Base_node> keep(parent);
    // Lent before the call because the parent's own intercept passes it on to the next widget up.
    parent->_hitting_camera = _hitting_camera;
    parent->interceptTouchEvent(type, sender, touch);
    parent->_hitting_camera = nullptr;
}

void Base_node::interceptTouchEvent(TouchEventType type, Base_node* sender, engine::Touch* touch) {
    propagateTouchEvent(type, sender, touch);
}

void Base_node::pushDownEvent() {
    callTouchCallback(TouchEventType::BEGAN);
}
void Base_node::moveEvent() {
    callTouchCallback(TouchEventType::MOVED);
}
void Base_node::releaseUpEvent() {
    callTouchCallback(TouchEventType::ENDED);
}
void Base_node::cancelUpEvent() {
    callTouchCallback(TouchEventType::CANCELED);
}

void Base_node::callTouchCallback(TouchEventType type) {
    if (!_touch_callback) return;
    engine::RefPtr<Base_node> keep(this);
    TouchCallback callback = _touch_callback;  // the callback may replace itself
    callback(this, type);
}

// ---- Ancestors ---------------------------------------------------------------------------

Base_node* Base_node::getBase_nodeParent() const {
    return dynamic_cast<Base_node*>(getParent());
}

Base_node* Base_node::getAncestorBase_node(const engine::Node* node) {
    if (node == nullptr) return nullptr;
    for (engine::Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        if (auto* widget = dynamic_cast<Base_node*>(p)) return widget;
    }
    return nullptr;
}

// Leaves out the widget's own flag, which onTouchBegan tests separately.
bool Base_node::isAncestorsEnabled() const {
    for (Base_node* w = getAncestorBase_node(this); w != nullptr; w = getAncestorBase_node(w)) {
        if (!w->isEnabled()) return false;
    }
    return true;
}

bool Base_node::isAncestorsVisible(const engine::Node* node) {
    if (node == nullptr) return true;
    for (engine::Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

// ---- Flips and scale ---------------------------------------------------------------------

void Base_node::setFlippedX(bool flipped) {
    // Read before the flag changes, since the getter's sign depends on it. A scale of 2 is read as
    // 2, then stored in the engine as -2, and still reads as 2. With the flag set first, the
    // getter would give -2 and the setter would store 2 again, losing the flip.
    float scale = getScaleX();
    _flipped_x = flipped;
    setScaleX(scale);
}

void Base_node::setFlippedY(bool flipped) {
    float scale = getScaleY();
    _flipped_y = flipped;
    setScaleY(scale);
}

void Base_node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Base_node::setScale(float scale_x, float scale_y) {
    setScaleX(scale_x);
    setScaleY(scale_y);
}

void Base_node::setScaleX(float scale_x) {
    engine::Node::setScaleX(_flipped_x ? -scale_x : scale_x);
}

void Base_node::setScaleY(float scale_y) {
    engine::Node::setScaleY(_flipped_y ? -scale_y : scale_y);
}

float Base_node::getScaleX() const {
    float scale = engine::Node::getScaleX();
    return _flipped_x ? -scale : scale;
}

float Base_node::getScaleY() const {
    float scale = engine::Node::getScaleY();
    return _flipped_y ? -scale : scale;
}

// ---- Size --------------------------------------------------------------------------------

void Base_node::setContentSize(const engine::Size& size) {
    // Also ends the work when updateSizeAndPosition asks for the size already held.
    if (size == getContentSize()) return;
    engine::Node::setContentSize(size);
    // The first call lets the default getVirtualRendererSize() return the new size; an override
    // has the last word. If it reports 50 x 50, a request for 80 x 30 ends at 50 x 50, and
    // onSizeChanged still runs.
    engine::Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

void Base_node::onSizeChanged() {
    // Works on a copy that holds references, because a child's update may change the child list;
    // children that have since left this parent are skipped.
    std::vector<engine::RefPtr<engine::Node>> children(getChildren().begin(), getChildren().end());
    for (auto& child : children) {
        if (child->getParent() != this) continue;
        if (auto* widget = dynamic_cast<Base_node*>(child.get())) widget->updateSizeAndPosition();
    }
}

void Base_node::updateSizeAndPosition() {
    setContentSize(getVirtualRendererSize());
}

void Base_node::updateContentSizeWithTextureSize(const engine::Size& size) {
    setContentSize(size);
}

// ---- Scene and drawing -------------------------------------------------------------------

void Base_node::onEnter() {
    updateSizeAndPosition();
    // Removal with cleanup drops the listener from the dispatcher; a widget that comes back
    // with touch enabled takes it up again.
    if (_touch_enabled) registerTouchListener();
    engine::Node::onEnter();
}

void Base_node::onExit() {
    // onEnter does not schedule the update again, so a widget that needs it must do so on its
    // return.
    unscheduleUpdate();
    engine::Node::onExit();
}

void Base_node::visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
                      uint32_t parent_flags) {
    if (!isVisible()) return;
    // Runs before the engine's visit so that adapted renderers are used in the same pass; for a
    // hidden widget it waits until the next visible visit.
    adaptRenderers();
    engine::Node::visit(renderer, parent_transform, parent_flags);
}

}  // namespace kelo
