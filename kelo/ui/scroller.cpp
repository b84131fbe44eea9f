/*
 * Moves one content node inside a view from touch events and a per-frame update, then settles it
 * within its bounds or on a page. A drag is damped past the edges and fed to two smoothers;
 * update() drains those, records the steps the container really made, then advances inertia,
 * bounce and slide in that order. On release the recorded steps become a velocity, used for
 * coasting or for picking a page. Bounds come from updateMeasures() and must be current before a
 * position is clamped. Inertia and bounce share one progress value, so starting either scroll
 * clears the other's flag.
 */
#include "kelo/ui/scroller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "kelo/core/native/screen.h"

namespace kelo {

namespace {

// NaN fails both tests and comes back unchanged; set_container_position() is the place that
// refuses it.
float clampInto(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

// Strict despite the name: a zero on either side gives false, so Smoother::get() tests for zero
// separately before relying on it.
bool sameSignOrZero(float a, float b) {
    return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f);
}

}  // namespace

// ---- Smoother ------------------------------------------------------------------------------

void Smoother::reset() {
    *this = Smoother();
}

void Smoother::add(float value) {
    _pending += value;
    ++_count;
    _last_input = value;
}

float Smoother::get() {
    float output = 0.0f;
    if (_count > 0) {
        // Half the average input of this frame, half the previous output. For 10, 10, 10 after a
        // reset: mean 5, rest 30 - 5 = 25, output 5 + 6.25 = 11.25, and 18.75 is carried to the
        // next frame.
        float mean = (_pending / static_cast<float>(_count) + _previous) * 0.5f;
        float rest = _pending - mean + _carry;
        output = mean + 0.25f * rest;
        _last_output = _previous = output;
        _carry = 0.75f * rest;
        _pending = 0.0f;
        _count = 0;
    } else if (_last_output != 0.0f) {
        // The first frame without input pays out part of the carry: 18.75 - 11.25 = 7.5, so the
        // output is 11.25 + 1.875 = 13.125. Clearing _last_output below makes this happen for one
        // frame only; the 5.625 still carried then waits for the next add().
        float rest = _carry - _last_output;
        output = _last_output + 0.25f * rest;
        _previous = output;
        _carry = 0.75f * rest;
        _last_output = 0.0f;
    }
    // A reversal (or nothing ever moving) stops at once.
    if (_last_input == 0.0f || (output != 0.0f && !sameSignOrZero(output, _last_input))) {
        // The carry and the previous output go too, otherwise movement from before the reversal
        // would leak into the following frames.
        _carry = 0.0f;
        _previous = 0.0f;
        output = 0.0f;
    }
    return output;
}

// Only the size of `beyond` matters, not its sign. With a range of 100, lying 50 beyond gives a
// ratio of 0.5 and k = 0.25, so 0.0625 of the movement is kept.
float rubber_band(float beyond, float range) {
    float ratio = 0.0f;
    if (range > 0.0f) {
        ratio = std::fabs(beyond / range);
    } else if (beyond != 0.0f) {
        ratio = 1.0f;
    }
    if (!(ratio < 1.0f)) ratio = 1.0f;  // NaN included
    float k = (1.0f - ratio) * 0.5f;
    return k * k;
}

// ---- Scroller ------------------------------------------------------------------------------

Scroller* Scroller::create(Direction direction) {
    return engine::create<Scroller>(direction);
}

Scroller::Scroller() = default;
Scroller::~Scroller() = default;

bool Scroller::init(Direction direction) {
    if (!Node::init()) return false;
    _direction = direction;
    _rubber_range = static_cast<float>(screen::getMin() / 4);
    setTouchEnabled(true);
    schedule_update();
    return true;
}

int64_t Scroller::nowMs() {
    return static_cast<int64_t>(engine::Director::getInstance()->getTotalTime() * 1000.0);
}

void Scroller::setContent(Node* node) {
    if (node == nullptr || node == _container) return;
    // The listener is keyed by this scroller, so it is taken off the old container before the new
    // one is registered. The old node is not removed from the child list here.
    if (_container != nullptr) _container->remove_on_node_changed_listener(this);
    addChild(node);
    _container = node;
    node->add_on_node_changed_listener(this, [this](Node*, Node*) { onContainerChanged(); });
}

void Scroller::onContainerChanged() {
    // The order matters: a running bounce or slide aims at a target worked out from the old sizes,
    // and the new position is clamped with the bounds that updateMeasures() refreshes. Tracking
    // and smoothing are left alone, so a drag in progress carries on.
    stopMotion();
    updateMeasures();
    updateContainerPosition();
}

void Scroller::onNodeChanged() {
    stopMotion();
    updateMeasures();
    updateContainerPosition();
}

void Scroller::stopMotion() {
    _inertia = false;
    _bounce = false;
    _sliding = false;
}

// Refreshes the bounds for the new scale but does not itself move the container, which may lie
// outside them until a later placement or bounce.
void Scroller::setContainerScale(float scale) {
    if (_container == nullptr) return;
    _container->setScale(scale);
    updateMeasures();
}

void Scroller::updateMeasures() {
    if (_container == nullptr) return;
    const engine::Size view = getContentSize();
    const engine::Size size = _container->getContentSize();
    const engine::Vec2 anchor = _container->getAnchorPoint();
    const float s = _container->getScale();
    const kelo::rect& margin = _container->getMargin();

    // The bounds limit the container's anchor point, not its corner. Content 400 wide with anchor
    // 0.5 in a view 300 wide gives a maximum of 200 (left edges meet) and a minimum of 100 (right
    // edges meet). Margins of 10 left and 20 right widen that to 210 and 80.
    _max_x = size.width * anchor.x * s;
    _min_x = view.width - _max_x;
    if (size.width > view.width) {
        _max_x += margin.left;
        _min_x -= margin.right;
    }
    // Content narrower than the view is centred by closing the range to one point. For width 100,
    // anchor 0.5 and view 300 the values start at 50 and 250; e = 100 brings both to 150.
    float e = std::max(view.width - size.width * s, 0.0f) * 0.5f;
    _max_x += e;
    _min_x -= e;

    _max_y = size.height * anchor.y * s;
    _min_y = view.height - _max_y;
    if (size.height > view.height) {
        // The y axis points up, so the top margin extends the minimum (content at its top) and the
        // bottom margin the maximum.
        _min_y -= margin.top;
        _max_y += margin.bottom;
    }
    e = std::max(view.height - size.height * s, 0.0f) * 0.5f;
    _min_y -= e;
    _max_y += e;
}

engine::Vec2 Scroller::clampedPosition(const engine::Vec2& position) const {
    return {clampInto(position.x, _min_x, _max_x), clampInto(position.y, _min_y, _max_y)};
}

bool Scroller::isInsideBoundary(const engine::Vec2& position) const {
    return position.x >= _min_x && position.x <= _max_x && position.y >= _min_y &&
           position.y <= _max_y;
}

engine::Vec2 Scroller::getContainerPosition() const {
    if (_container == nullptr) return engine::Vec2::ZERO;
    const engine::Size size = _container->getContentSize();
    const engine::Vec2 anchor = _container->getAnchorPoint();
    const engine::Vec2 p = _container->getPosition();
    return {size.width * anchor.x - p.x, p.y + size.height * anchor.y - getContentSize().height};
}

void Scroller::setContainerPosition(const engine::Vec2& offset) {
    // Kept unclamped on purpose of reuse: if the content is too short now and grows later,
    // updateContainerPosition() applies the full request again.
    _requested_offset = offset;
    if (_container == nullptr) return;
    const engine::Size size = _container->getContentSize();
    const engine::Vec2 anchor = _container->getAnchorPoint();
    // Turns a top-left offset into an anchor position. For content 400 x 400 with anchor 0.5 in a
    // view 300 x 300, offset (0, 0) gives (200, 100), which is the maximum x and the minimum y, so
    // the content's top-left corner shows.
    engine::Vec2 p(size.width * anchor.x - offset.x,
                   offset.y + getContentSize().height - size.height * (1.0f - anchor.y));
    set_container_position(clampedPosition(p));
}

// Does not clamp, since drags, slides and bounces may pass through positions outside the bounds. A
// position that is not finite is dropped without a callback.
void Scroller::set_container_position(const engine::Vec2& position) {
    if (_container == nullptr || !position.isFinite()) return;
    _container->setPosition(position);
    if (_on_scroll) {
        // Called through a copy, because the callback may replace _on_scroll while it is still
        // running.
        auto callback = _on_scroll;
        callback();
    }
}

void Scroller::updateContainerPosition() {
    if (_container == nullptr) return;
    // _pressed is set when a touch is accepted and cleared only by reset(), so this branch still
    // applies after the finger lifts.
    if (_pressed) {
        const engine::Vec2 anchor = _container->getAnchorPoint();
        const engine::Vec2 p = _container->getPosition();
        // The position was set under the old sizes, so the offset must be read with them. If the
        // height grows from 400 to 600 (anchor 0.5, view 300) at y = 150, the offset is 150 + 200
        // - 300 = 50, the new y is 50, and the content's top stays at 350.
        engine::Vec2 offset(_last_container_size.width * anchor.x - p.x,
                            p.y + _last_container_size.height * anchor.y - _last_view_size.height);
        setContainerPosition(offset);
    } else {
        setContainerPosition(_requested_offset);
    }
    _last_view_size = getContentSize();
    _last_container_size = _container->getContentSize();
}

void Scroller::reset() {
    _pressed = false;
    _sliding = false;
}

// The target is not clamped: a point of (0, 0) means the top-left of the content, and other points
// count from there.
void Scroller::slide_to(const engine::Vec2& point) {
    if (_container == nullptr) return;
    // Must be read before _sliding is set below. A replaced slide is already moving, and easing in
    // again would bring it to a standstill first.
    _slide_ease_in_out = !_sliding;
    _slide_start = _container->getPosition();
    _slide_delta = engine::Vec2(_max_x + point.x, _min_y + point.y) - _slide_start;
    _slide_progress = 0.0f;
    _sliding = true;
}

// ---- Touches -------------------------------------------------------------------------------

bool Scroller::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (_scrolling_disabled) return false;
    // Holds a reference for the whole call, since handlers and callbacks reached from here may
    // release the scroller. The other touch handlers and update() do the same.
    engine::RefPtr<Scroller> keep(this);
    if (!Node::onTouchBegan(touch, event)) return false;
    // Comes after the node has accepted the touch, so a refused touch does not halt a running
    // scroll.
    stopMotion();
    _tracking = true;
    _last_tracked = _container != nullptr ? _container->getPosition() : engine::Vec2::ZERO;
    if (_use_smoothing) {
        _smoothing = true;
        // Drops what the last drag left in the carry; otherwise it would be added to the first
        // movement of this one.
        _smoother_x->reset();
        _smoother_y->reset();
    }
    _movements.clear();
    _durations.clear();
    _last_record_ms = nowMs();
    _pressed = true;
    return true;
}

void Scroller::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<Scroller> keep(this);
    Node::onTouchMoved(touch, event);
    if (_scrolling_disabled) return;
    engine::Vec2 movement = touch->getLocation() - touch->getPreviousLocation();
    if (_direction == Direction::VERTICAL) movement.x = 0.0f;
    if (_direction == Direction::HORIZONTAL) movement.y = 0.0f;
    moveContainer(movement);
}

void Scroller::moveContainer(engine::Vec2 movement) {
    if (_container == nullptr) return;
    const engine::Vec2 p = _container->getPosition();
    // Damping applies only when the container is already at or past an edge and is pushed further
    // out; pulling back keeps the full movement. With a range of 100 and 50 beyond, a movement of
    // 16 becomes 1.
    if (p.x >= _max_x && movement.x > 0.0f) {
        movement.x *= rubber_band(p.x - _max_x, _rubber_range);
    } else if (p.x <= _min_x && movement.x < 0.0f) {
        movement.x *= rubber_band(_min_x - p.x, _rubber_range);
    }
    if (p.y <= _min_y && movement.y < 0.0f) {
        movement.y *= rubber_band(_min_y - p.y, _rubber_range);
    } else if (p.y >= _max_y && movement.y > 0.0f) {
        movement.y *= rubber_band(p.y - _max_y, _rubber_range);
    }
    if (_use_smoothing) {
        // Only queued here. Several moves in one frame add up, and update() applies the smoothed
        // result.
        _smoother_x->add(movement.x);
        _smoother_y->add(movement.y);
    } else {
        set_container_position(p + movement);
    }
}

void Scroller::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<Scroller> keep(this);
    Node::onTouchEnded(touch, event);
    if (_scrolling_disabled) return;
    // Smoothing ends first, so that leftover carry is not added on top of the inertia.
    stopSmoothing();
    startInertiaScroll();
}

void Scroller::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<Scroller> keep(this);
    Node::onTouchCancelled(touch, event);
    // Unlike a normal end, this runs even when scrolling is disabled and gives no inertia: the
    // content just returns to its resting place.
    stopSmoothing();
    startBounceScroll();
}

void Scroller::interceptTouchEvent(TouchEventType type, Base_node* sender, engine::Touch* touch) {
    engine::RefPtr<Scroller> keep(this);
    switch (type) {
        case TouchEventType::BEGAN:
            // The scroller's own began passes the event on up; a refusal passes it on as is.
            if (!onTouchBegan(touch, nullptr)) Node::interceptTouchEvent(type, sender, touch);
            break;
        case TouchEventType::MOVED:
            if (_intercepting) {
                onTouchMoved(touch, nullptr);
                if (sender != nullptr && sender != this) sender->setHighlighted(false);
            } else {
                engine::Vec2 d = touch->getLocation() - touch->getStartLocation();
                if (!_scrolling_disabled &&
                    (screen::isExceededTouchMin(d.x) || screen::isExceededTouchMin(d.y))) {
                    // Either axis counts, whatever the scroll direction. This event still goes up
                    // the tree; the container starts to follow with the next move.
                    _intercepting = true;
                }
                Node::interceptTouchEvent(type, sender, touch);
            }
            break;
        case TouchEventType::ENDED:
            onTouchEnded(touch, nullptr);
            _intercepting = false;
            break;
        case TouchEventType::CANCELED:
            onTouchCancelled(touch, nullptr);
            _intercepting = false;
            break;
    }
}

// ---- Inertia and bounce ---------------------------------------------------------------------

void Scroller::recordMovement() {
    // Runs once per update() while tracking, after smoothing, so it measures the container and not
    // the finger. Frames without movement count too: holding still for five of them pushes the
    // drag out of the samples, and the release gives no fling.
    if (_container == nullptr) return;
    const engine::Vec2 p = _container->getPosition();
    const int64_t now = nowMs();
    _movements.push_back(p - _last_tracked);
    _durations.push_back(static_cast<float>(now - _last_record_ms) / 1000.0f);
    while (_movements.size() > RECENT_SAMPLES) _movements.pop_front();
    while (_durations.size() > RECENT_SAMPLES) _durations.pop_front();
    _last_record_ms = now;
    _last_tracked = p;
}

engine::Vec2 Scroller::averageVelocity() const {
    float duration = 0.0f;
    for (float d : _durations) duration += d;
    // Zero marks the samples as unusable, which also avoids dividing by zero. Five samples of 10
    // units and 20 ms each give 50 / 0.1 = 500 units per second, provided 50 passes the touch
    // threshold.
    if (duration <= 0.0f || duration > MAX_FLING_DURATION) duration = 0.0f;
    engine::Vec2 movement;
    for (const engine::Vec2& m : _movements) movement += m;
    if (_direction == Direction::VERTICAL) movement.x = 0.0f;
    if (_direction == Direction::HORIZONTAL) movement.y = 0.0f;
    if (!screen::isExceededTouchMin(movement.x) && !screen::isExceededTouchMin(movement.y)) {
        movement = engine::Vec2::ZERO;
    }
    if (duration == 0.0f) return engine::Vec2::ZERO;
    return movement / duration;
}

void Scroller::startInertiaScroll() {
    _tracking = false;
    _bounce = false;
    // A release outside the bounds skips inertia and goes straight back. Inside them even a zero
    // velocity starts inertia; the first update() then ends it and hands over to the bounce.
    if (_container != nullptr && isInsideBoundary(_container->getPosition())) {
        _progress = 0.0f;
        _inertia_velocity = averageVelocity();
        _inertia = true;
    } else {
        startBounceScroll();
    }
}

void Scroller::startBounceScroll() {
    _tracking = false;
    _inertia = false;
    if (_container == nullptr) return;
    startBounceTo(clampedPosition(_container->getPosition()));
}

void Scroller::startBounceTo(const engine::Vec2& target) {
    if (_container == nullptr) return;
    _progress = 0.0f;
    _bounce_start = _container->getPosition();
    _bounce_delta = target - _bounce_start;
    _bounce = true;
}

void Scroller::update(float dt) {
    if (_container == nullptr) return;
    engine::RefPtr<Scroller> keep(this);
    if (_smoothing) {
        float dx = _smoother_x->get();
        float dy = _smoother_y->get();
        if (dx != 0.0f || dy != 0.0f)
            set_container_position(_container->getPosition() + engine::Vec2(dx, dy));
    }
    if (_tracking) recordMovement();
    if (_inertia) {
        _progress += dt * _inertia_rate;
        // The share of the velocity still left, falling from 1 to 0 over one second. With a
        // quartic curve it is 0.0625 at half a second, so 500 units per second is down to 31.25.
        float k = 1.0f - engine::tween::quarticEaseOut(std::min(_progress, 1.0f));
        engine::Vec2 move = _inertia_velocity * (k * dt);
        engine::Vec2 p = _container->getPosition() + move;
        if (move != engine::Vec2::ZERO) set_container_position(p);
        if ((p.x > _max_x && move.x > 0.0f) || (p.x < _min_x && move.x < 0.0f) ||
            (p.y < _min_y && move.y < 0.0f) || (p.y > _max_y && move.y > 0.0f)) {
            // Past an edge the decay runs 21 times as fast: at 60 frames per second progress gains
            // 0.35 a frame, so the overshoot ends after about three frames.
            _progress += dt * _outside_decay;
        }
        if (move == engine::Vec2::ZERO) {
            _inertia = false;
            // This call is virtual, so a PageScroller returns to its page. The bounce takes its
            // first step in this same update; with no distance to cover it ends there.
            startBounceScroll();
        }
    }
    if (_bounce) {
        _progress += dt * _bounce_rate;
        engine::Vec2 target = _bounce_start + _bounce_delta * engine::tween::quarticEaseOut(
                                                                  std::min(_progress, 1.0f));
        // The exact comparison works because progress is capped at 1: one frame places the
        // container at the end, and the next computes the same target and stops.
        if (target == _container->getPosition()) {
            _bounce = false;
        } else {
            set_container_position(target);
        }
    }
    if (_sliding) {
        _slide_progress += dt;
        float t = std::min(_slide_progress / SLIDE_DURATION, 1.0f);
        float f = _slide_ease_in_out ? engine::tween::quarticEaseInOut(t)
                                     : engine::tween::quarticEaseOut(t);
        set_container_position(_slide_start + _slide_delta * f);
        if (f >= 1.0f) _sliding = false;
    }
}

void Scroller::onEnter() {
    Node::onEnter();
    // init() has already scheduled the update, so the first entry must not do so again; only an
    // earlier onExit() sets the flag.
    if (_update_stopped) {
        _update_stopped = false;
        schedule_update();
    }
}

void Scroller::onExit() {
    Node::onExit();
    unschedule_update();
    _update_stopped = true;
}

// ---- PageScroller --------------------------------------------------------------------------

PageScroller* PageScroller::create(Direction direction) {
    return engine::create<PageScroller>(direction);
}

int PageScroller::getPageCount() const {
    return _container != nullptr ? static_cast<int>(_container->getChildren().size()) : 0;
}

Node* PageScroller::getPage(int page) const {
    if (_container == nullptr || page < 0 || page >= getPageCount()) return nullptr;
    // Null as well for a child that is not a kelo Node, although getPageCount() counts it; callers
    // must check.
    return dynamic_cast<Node*>(_container->getChildren()[static_cast<size_t>(page)]);
}

engine::Vec2 PageScroller::getPagePosition(int page) const {
    if (_container == nullptr) return engine::Vec2::ZERO;
    engine::Vec2 position = _container->getPosition();
    const Node* p = getPage(page);
    if (p == nullptr) return position;
    const engine::Size size = _container->getContentSize();
    const engine::Vec2 anchor = _container->getAnchorPoint();
    const engine::Vec2 at = p->getPosition();
    const engine::Size page_size = p->getContentSize();
    const engine::Vec2 page_anchor = p->getAnchorPoint();
    const kelo::rect& margin = p->getMargin();
    if (_direction == Direction::HORIZONTAL) {
        // Puts the page's left edge, margin included, at the view's left. In a container 900 wide
        // with anchor 0.5, a page 300 wide centred at 450 starts at 300, so x = 450 - 300 = 150
        // without margins.
        position.x = size.width * anchor.x - (at.x - page_size.width * page_anchor.x - margin.left);
    } else if (_direction == Direction::VERTICAL) {
        position.y = size.height * anchor.y + getContentSize().height -
                     (at.y - page_size.height * page_anchor.y - margin.top + page_size.height);
    }
    return position;
}

int PageScroller::nearestPage() const {
    if (_container == nullptr) return _current_page;
    const engine::Vec2 position = _container->getPosition();
    // Stays the answer when no child is a usable page.
    int best = _current_page;
    float best_distance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < getPageCount(); ++i) {
        if (getPage(i) == nullptr) continue;
        engine::Vec2 shown = getPagePosition(i);
        float d = _direction == Direction::HORIZONTAL ? std::fabs(shown.x - position.x)
                                                      : std::fabs(shown.y - position.y);
        if (d < best_distance) {  // the first on ties
            best_distance = d;
            best = i;
        }
    }
    return best;
}

int PageScroller::choosePage() {
    const engine::Vec2 velocity = averageVelocity();
    _inertia_velocity = velocity;
    const float threshold = static_cast<float>(screen::getTouchMin());
    const int last = getPageCount() - 1;
    switch (_direction) {
        case Direction::HORIZONTAL:
            // Content dragged right reveals the page before, while content dragged up, below,
            // reveals the page after. A fling past the first or last page, or a slow release,
            // falls back to the nearest page, which may be several pages from the current one.
            if (velocity.x > threshold && _current_page > 0) return _current_page - 1;
            if (velocity.x < -threshold && _current_page < last) return _current_page + 1;
            return nearestPage();
        case Direction::VERTICAL:
            if (velocity.y > threshold && _current_page < last) return _current_page + 1;
            if (velocity.y < -threshold && _current_page > 0) return _current_page - 1;
            return nearestPage();
        case Direction::BOTH:
            break;
    }
    return _current_page;
}

void PageScroller::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<PageScroller> keep(this);
    // Calls the Node handler and not Scroller's, which would start inertia.
    Node::onTouchEnded(touch, event);
    if (is_scrolling_disabled()) return;
    stopSmoothing();
    int page = choosePage();
    if (page != _current_page) {
        // Set before the callback, so the callback sees the new page; if it picks another one, the
        // bounce below follows that choice.
        _current_page = page;
        perform_page_changed();
    }
    startBounceScroll();
}

void PageScroller::startBounceScroll() {
    _tracking = false;
    _inertia = false;
    if (_container == nullptr) return;
    // Replaces the clamped target of the base class, so cancelled touches and finished inertia
    // also settle on the current page. With BOTH the target is where the container already is, and
    // the bounce ends at once.
    startBounceTo(_direction == Direction::BOTH ? _container->getPosition()
                                                : getPagePosition(_current_page));
}

// Unlike the base version this ignores _pressed and the requested offset: a size change during a
// drag puts the current page back in place. Without a page, or with BOTH, the offset stays (0, 0),
// the top-left.
void PageScroller::updateContainerPosition() {
    if (_container == nullptr) return;
    engine::Vec2 offset;
    if (const Node* p = getPage(_current_page)) {
        const engine::Vec2 at = p->getPosition();
        const engine::Size page_size = p->getContentSize();
        const engine::Vec2 page_anchor = p->getAnchorPoint();
        const kelo::rect& margin = p->getMargin();
        if (_direction == Direction::HORIZONTAL) {
            offset = engine::Vec2(at.x - page_size.width * page_anchor.x - margin.left, 0.0f);
        } else if (_direction == Direction::VERTICAL) {
            offset = engine::Vec2(0.0f, _container->getContentSize().height -
                                            (at.y + page_size.height * page_anchor.y + margin.top));
        }
    }
    setContainerPosition(offset);
}

void PageScroller::setCurrentPage(int page) {
    if (page < 0 || page >= getPageCount()) return;
    if (page != _current_page) {
        _current_page = page;
        perform_page_changed();
    }
    // Runs even when the page is unchanged, so the call also realigns a container that has
    // drifted.
    updateContainerPosition();
}

void PageScroller::scrollToPage(int page) {
    if (page < 0 || page >= getPageCount()) return;
    if (page != _current_page) {
        _current_page = page;
        perform_page_changed();
    }
    startBounceScroll();
}

// Reports the current page without checking that it changed; the callers do that. The copy lets
// the callback replace itself safely.
void PageScroller::perform_page_changed() {
    if (!_on_page_changed) return;
    auto callback = _on_page_changed;
    callback(_current_page);
}

}  // namespace kelo
