/*
 * Pans, pinches, flings and springs back a container node inside a viewport. Touch handlers
 * recognise a gesture, set the state and feed smoothers; update() then moves or scales the
 * container once per frame according to that state. Lifting the last finger leads from INERTIA to
 * BOUNCE to IDLE, while a cancel goes straight to BOUNCE. The boundaries depend on the container's
 * scale, so they must be recomputed for a new scale before a position is clamped or damped. State
 * changes go through set_state(), which also keeps the FpsManager registration in step.
 */
#include "kelo/ui/zoom_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/actions.h"

namespace kelo {

namespace {

bool finite(float v) {
    return std::isfinite(v);
}

// NaN fails both comparisons and comes back unchanged, so callers must still check the result with
// finite().
float clampScale(float scale, float lo, float hi) {
    if (scale < lo) return lo;
    if (scale > hi) return hi;
    return scale;
}

float clampInto(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

// A higher rate lowers the distance a finger must travel before a gesture starts: a touch minimum
// of 20 becomes 8 at rate 3. Rates outside 1 to 3 keep the full distance.
float thresholdFactor(int rate) {
    switch (rate) {
        case 1:
            return 0.8f;
        case 2:
            return 0.6f;
        case 3:
            return 0.4f;
        default:
            return 1.0f;
    }
}

}  // namespace

// ---- ScaleSmoother -------------------------------------------------------------------------

void ScaleSmoother::reset() {
    *this = ScaleSmoother();
}

void ScaleSmoother::add(float factor) {
    // Written as a negated comparison so that NaN is rejected too; one bad factor would spoil the
    // whole product.
    if (!(factor > 0.0f) || !finite(factor)) return;
    // Zoom factors combine by multiplying, so moves of 1.1 and 1.2 within one frame are pending as
    // 1.32 with a count of 2.
    _pending *= factor;
    ++_count;
    _last_input = factor;
}

// Spreads uneven input over frames without losing any: output times the new carry equals pending
// times the old carry. With previous and carry at 1, one input of 1.21 has mean (1.21 + 1) / 2 =
// 1.105; the rest is about 1.095, its fourth root 1.023 goes out now, giving about 1.130, and
// about 1.070 is carried. Each call consumes input, so call it once per frame.
float ScaleSmoother::get() {
    float output = 1.0f;
    if (_count > 0) {
        float g = std::pow(_pending, 1.0f / static_cast<float>(_count));
        float mean = (g + _previous) * 0.5f;
        float rest = _pending / mean * _carry;
        float w = std::pow(rest, 0.25f);
        _carry = rest / w;
        output = mean * w;
        _last_output = _previous = output;
        _pending = 1.0f;
        _count = 0;
    } else if (_last_output != 1.0f) {
        // The first frame without input glides on from the last output and takes the difference
        // out of the carry, which bridges a gap between touch events.
        float c = _carry / _last_output;
        float w = std::pow(c, 0.25f);
        _carry = c / w;
        output = _last_output * w;
        _previous = output;
        // At 1 this branch is closed, so further frames without input return 1 until a new factor
        // arrives.
        _last_output = 1.0f;
    }
    if ((_last_input > 1.0f && output < 1.0f) || (_last_input < 1.0f && output > 1.0f) ||
        _last_input == 1.0f || !finite(output)) {
        // An output against the direction of the last input, such as 1.01 after 0.99, means the
        // old carry outweighs the fingers' reversal. It's dropped, so the content never zooms the
        // wrong way.
        _carry = 1.0f;
        _previous = 1.0f;
        output = 1.0f;
    }
    return output;
}

// ---- ZoomLayout ----------------------------------------------------------------------------

float ZoomLayout::s_inertia_speed_factor = 1.5f;

ZoomLayout* ZoomLayout::create() {
    return engine::create<ZoomLayout>();
}

ZoomLayout::ZoomLayout() = default;

ZoomLayout::~ZoomLayout() {
    // The move's final call points at this viewport.
    if (_container != nullptr && engine::Director::getInstanceIfExists() != nullptr) {
        _container->stopActionByTag(MOVE_ACTION_TAG);
    }
    // A state other than IDLE means set_state() registered this layout; the manager must not keep
    // a pointer to it.
    if (_state != IDLE && t_singleton<FpsManager>::exists())
        t_singleton<FpsManager>::i()->remove(this);
}

bool ZoomLayout::init() {
    if (!TouchableNode::init()) return false;
    setRelativeSizeByParent(1.0f, 1.0f);
    setRelativePositionByParent(0.5f, 0.5f);

    // The rate is read once here, so a changed preference has no effect on this layout's
    // thresholds until init() runs again.
    _touch_response_rate = t_singleton<common_preferences>::i()->get_touch_response_rate();
    _bounce_distance = static_cast<float>(screen::getMin() / 4);
    _touch_threshold =
        static_cast<float>(screen::getTouchMin()) * thresholdFactor(_touch_response_rate);
    if (environment::is_android()) {
        switch (_touch_response_rate) {
            case 1:
                // The factor is static, so the last layout set up on Android decides the fling
                // speed of them all.
                s_inertia_speed_factor = 1.75f;
                break;
            case 2:
                s_inertia_speed_factor = 2.0f;
                break;
            case 3:
                s_inertia_speed_factor = 2.25f;
                break;
            default:
                break;
        }
    }

    _container = Node::create();
    if (_container == nullptr) return false;
    _container->add_on_node_changed_listener(this,
                                             [this](Node*, Node*) { on_container_changed(); });
    addChild(_container);
    schedule_update();
    return true;
}

double ZoomLayout::now() {
    return engine::Director::getInstance()->getTotalTime();
}

void ZoomLayout::add_child(engine::Node* node, int z) {
    if (node != nullptr) _container->addChild(node, z);
}

void ZoomLayout::set_content_size(const engine::Size& size) {
    _container->setContentSize(size);
}

engine::Vec2 ZoomLayout::convert_to_node(const engine::Touch* touch) const {
    return touch != nullptr ? _container->convertToNodeSpace(touch->getLocation())
                            : engine::Vec2::ZERO;
}

engine::Vec2 ZoomLayout::convert_to_node(const engine::Vec2& world_point) const {
    return _container->convertToNodeSpace(world_point);
}

engine::Vec2 ZoomLayout::convert_to_world(const engine::Vec2& container_point) const {
    return _container->convertToWorldSpace(container_point);
}

// ---- Scales and boundaries -----------------------------------------------------------------

float ZoomLayout::get_min_scale() const {
    // Zero means a limit isn't set. Of two set limits the larger wins: fit 0.4 and explicit 0.6
    // give 0.6. The cap at 1 keeps small content from being forced larger: a fit of 2.5 gives 1.
    float scale = 0.0f;
    if (_fit_scale > 0.0f && _explicit_min_scale > 0.0f) {
        scale = std::max(_fit_scale, _explicit_min_scale);
    } else if (_fit_scale > 0.0f) {
        scale = _fit_scale;
    } else if (_explicit_min_scale > 0.0f) {
        scale = _explicit_min_scale;
    }
    return std::min(scale, 1.0f);
}

// The scale at which the whole content fits: a view of 800 x 600 and content of 1600 x 2400 give
// min(0.5, 0.25) = 0.25. A view without a size is replaced by a square of the shorter screen side.
// Content without a size gives 0, which get_min_scale() reads as not set.
float ZoomLayout::get_min_possible_scale() const {
    engine::Size view = getContentSize();
    if (view.width <= 0.0f || view.height <= 0.0f) {
        float side = static_cast<float>(screen::getMin());
        view = engine::Size(side, side);
    }
    const engine::Size content = _container->getContentSize();
    float fit = 0.0f;
    bool any = false;
    if (content.width > 0.0f) {
        fit = view.width / content.width;
        any = true;
    }
    if (content.height > 0.0f) {
        float f = view.height / content.height;
        fit = any ? std::min(fit, f) : f;
        any = true;
    }
    return any && finite(fit) ? fit : 0.0f;
}

void ZoomLayout::set_boundaries_offset(const engine::Rect& offset) {
    _boundaries_offset = offset;
    update_boundaries();
}

void ZoomLayout::update_boundaries() {
    // Uses the scale already applied; the overload also takes one that is about to be applied, as
    // bounce() does with its target.
    update_boundaries(_container->getScale());
}

// Finds the range of container positions that leaves no gap at the view's edges. The offset
// rectangle holds margins in content units: origin is left and bottom, size is right and top.
void ZoomLayout::update_boundaries(float s) {
    const engine::Size content = _container->getContentSize();
    const float width = content.width * s;
    const float height = content.height * s;
    const engine::Size view = getContentSize();
    const engine::Vec2 a = _container->getAnchorPoint();
    const float l = _boundaries_offset.origin.x, b = _boundaries_offset.origin.y;
    const float r = _boundaries_offset.size.width, t = _boundaries_offset.size.height;
    // The anchor terms vanish for the default anchor (0.5, 0.5).
    if (width > view.width) {
        // For view 800, content 1000, scale 2, anchor 0.5 and no margins, the maximum is 1000,
        // with the left edge at 0, and the minimum is 800 - 1000 = -200, with the right edge at
        // 800.
        _x_max = s * l + width * a.x;
        _x_min = view.width - width * (1.0f - a.x) - s * r;
    } else {
        // Content that fits can't be panned: both limits become the centred position, 400 for a
        // width of 400 in a view of 800.
        _x_max = _x_min = (l - r) * 0.5f * s + view.width * 0.5f + width * (a.x - 0.5f);
    }
    if (height > view.height) {
        _y_max = s * b + height * a.y;
        _y_min = view.height - height * (1.0f - a.y) - s * t;
    } else {
        _y_max = _y_min = (b - t) * 0.5f * s + view.height * 0.5f + height * (a.y - 0.5f);
    }
}

// Resists zooming beyond the limits. At 1.25 times the maximum, k is 0.8 and c is 0.3, so a
// requested change of 0.1 becomes 0.009; from twice the maximum on nothing moves. The current
// scale is tested, not the requested one, so a step that starts within the limits passes whole.
float ZoomLayout::bounce_zoom(float requested) const {
    const float a = _container->getScale();
    const float minimum = get_min_scale();
    float k = 0.0f;
    if (a < minimum) {
        k = a / minimum;
    } else if (a > _max_scale) {
        k = _max_scale / a;
    } else {
        return requested;
    }
    float c = std::max(k - 0.5f, 0.0f);
    return a + (requested - a) * c * c;
}

void ZoomLayout::set_to_default_position_and_scale() {
    const float s = get_min_scale();
    if (finite(s)) _container->setScale(s);
    const engine::Size view = getContentSize();
    const engine::Size content = _container->getContentSize();
    const engine::Vec2 a = _container->getAnchorPoint();
    const float l = _boundaries_offset.origin.x, b = _boundaries_offset.origin.y;
    const float r = _boundaries_offset.size.width, t = _boundaries_offset.size.height;
    set_container_position(
        engine::Vec2(view.width * 0.5f + (l - r) * 0.5f * s + content.width * s * (a.x - 0.5f),
                     view.height * 0.5f + (b - t) * 0.5f * s + content.height * s * (a.y - 0.5f)));
}

void ZoomLayout::scale_to_and_move(float scale, bool animated) {
    // The new limits outlast this move: later pinches and bounces are held by them too.
    _explicit_min_scale = scale;
    _max_scale = scale;
    if (animated) {
        bounce();
    } else {
        set_to_default_position_and_scale();
        update_boundaries();
    }
}

void ZoomLayout::recover_position_and_scale(bool animated) {
    if (animated) {
        bounce();
        return;
    }
    // Scale comes first, then its boundaries, then the position; clamping against the old scale's
    // boundaries could leave a gap.
    float s = clampScale(_container->getScale(), get_min_scale(), _max_scale);
    if (finite(s)) _container->setScale(s);
    update_boundaries(_container->getScale());
    const engine::Vec2 p = _container->getPosition();
    set_container_position(
        engine::Vec2(clampInto(p.x, _x_min, _x_max), clampInto(p.y, _y_min, _y_max)));
}

void ZoomLayout::scale_to(float scale) {
    // Only stores the start and the change; update() does the zooming and ends it with bounce(),
    // which applies the scale limits.
    set_state(AUTO_ZOOM);
    _progress = 0.0f;
    _start_scale = _container->getScale();
    _scale_change = scale - _start_scale;
}

void ZoomLayout::move_by(const engine::Vec2& offset, float duration, MoveCallback callback) {
    _container->stopActionByTag(MOVE_ACTION_TAG);
    auto* move = MoveBy::create(duration, offset);
    auto* done = engine::CallFunc::create([this] {
        set_state(IDLE);
        _move_callback = nullptr;
    });
    auto* sequence =
        move != nullptr && done != nullptr ? engine::Sequence::create(move, done) : nullptr;
    // The easing wraps the whole sequence and carries the tag, so stopping by tag also drops the
    // closing call.
    auto* eased = sequence != nullptr ? engine::EaseInOut::create(sequence, 2.0f) : nullptr;
    if (eased == nullptr) return;
    eased->setTag(MOVE_ACTION_TAG);
    _container->runAction(eased);
    _move_callback = std::move(callback);
    // The first callback then reports movement from the starting point, not from an older
    // position.
    _last_position = _container->getPosition();
    set_state(AUTO_MOVE);
}

void ZoomLayout::stop_moving() {
    set_state(IDLE);
    // The closing call of the stopped action won't run, so the callback is cleared here.
    _move_callback = nullptr;
    _container->stopActionByTag(MOVE_ACTION_TAG);
}

bool ZoomLayout::is_exceeded_touch_min(float value) const {
    return std::fabs(value) > _touch_threshold;
}

bool ZoomLayout::is_exceeded_touch_min(const engine::Vec2& value) const {
    // The axes are tested separately, not the length: with a threshold of 10, (8, 8) doesn't count
    // although it's about 11.3 long.
    return is_exceeded_touch_min(value.x) || is_exceeded_touch_min(value.y);
}

// Drops smoothing and samples of the previous gesture, so they can't leak into the new one. The
// sample clock restarts here, which makes the first sample's duration count from this moment.
void ZoomLayout::reset() {
    _smoother_x->reset();
    _smoother_y->reset();
    _scale_smoother->reset();
    _movement_samples.clear();
    _duration_samples.clear();
    _scale_samples.clear();
    _sample_time = now();
    update_boundaries();
}

void ZoomLayout::set_state(int state) {
    _state = state;
    if (state != IDLE) {
        t_singleton<FpsManager>::i()->add(this);
    } else if (t_singleton<FpsManager>::exists()) {
        t_singleton<FpsManager>::i()->remove(this);
    }
}

// ---- Position ------------------------------------------------------------------------------

void ZoomLayout::set_container_position(const engine::Vec2& position) {
    // Equal positions return before the hook, so on_position_changed() isn't called from here for
    // a step that changes nothing.
    if (!position.isFinite() || position == _container->getPosition()) return;
    _container->setPosition(position);
    on_position_changed(position);
    _last_position = position;
    const engine::Size view = getContentSize();
    // Stores view size over position, so onNodeChanged() can restore the place after a resize: 800
    // / 400 = 2, and a view of 1000 gives 1000 / 2 = 500. Zero marks an axis without a usable
    // ratio.
    _relative_position = engine::Vec2(position.x != 0.0f ? view.width / position.x : 0.0f,
                                      position.y != 0.0f ? view.height / position.y : 0.0f);
}

void ZoomLayout::on_position_changed(const engine::Vec2&) {}

// With position 400, anchor point 500, scale 1 and focus 600, the content point is 500 + 200 =
// 700. Going to 1.5 shifts by (500 - 700) * 0.5 = -100: at position 300 that point lies at 300 +
// 200 * 1.5 = 600 again.
engine::Vec2 ZoomLayout::zoom_shift(float scale, const engine::Vec2& focus) const {
    const float old = _container->getScale();
    if (old == 0.0f || !finite(old)) return engine::Vec2::ZERO;
    const engine::Vec2 position = _container->getPosition();
    const engine::Size content = _container->getContentSize();
    const engine::Vec2 a = _container->getAnchorPoint();
    const engine::Vec2 anchor(a.x * content.width, a.y * content.height);
    // The content point under the focus, then the shift that keeps it there.
    const engine::Vec2 point = anchor + (focus - position) / old;
    const float change = scale - old;
    engine::Vec2 shift((anchor.x - point.x) * change, (anchor.y - point.y) * change);
    return shift.isFinite() ? shift : engine::Vec2::ZERO;
}

void ZoomLayout::zoom_around(float scale, const engine::Vec2& focus) {
    if (!finite(scale)) return;
    // The shift must be computed before setScale(), because it reads the old scale from the
    // container.
    const engine::Vec2 shift = zoom_shift(scale, focus);
    _container->setScale(scale);
    set_container_position(_container->getPosition() + shift);
}

// New content gets a new fit scale and starts centred at the minimum scale; the user's pan and
// zoom are discarded.
void ZoomLayout::on_container_changed() {
    _fit_scale = get_min_possible_scale();
    set_to_default_position_and_scale();
    update_boundaries();
}

void ZoomLayout::onNodeChanged() {
    // A resize ends the running gesture or fling, since its boundaries and velocities belong to
    // the old view size.
    set_state(IDLE);
    _fit_scale = get_min_possible_scale();
    const engine::Size view = getContentSize();
    engine::Vec2 p = _container->getPosition();
    bool known = false;
    if (_relative_position.x != 0.0f) {
        p.x = view.width / _relative_position.x;
        known = true;
    }
    if (_relative_position.y != 0.0f) {
        p.y = view.height / _relative_position.y;
        known = true;
    }
    if (known) set_container_position(p);
    recover_position_and_scale(false);
}

// ---- Touches -------------------------------------------------------------------------------

engine::Vec2 ZoomLayout::point_of(const engine::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

engine::Vec2 ZoomLayout::start_point_of(const engine::Touch* touch) const {
    return convertToNodeSpace(touch->getStartLocation());
}

// Returns a finger's step once. Move handlers get all fingers that are down, and perform_move()
// replays them, so a finger may come back with unchanged locations; counting its step of 5 again
// would move the content by 10.
engine::Vec2 ZoomLayout::movement_of(const engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    const engine::Vec2 previous = touch->getPreviousLocation();
    auto it = _seen.find(touch);
    bool changed =
        it == _seen.end() || it->second.location != location || it->second.previous != previous;
    _seen[touch] = Seen{location, previous};
    if (!changed) return engine::Vec2::ZERO;
    return convertToNodeSpace(location) - convertToNodeSpace(previous);
}

// Entries are keyed by address, so a lifted finger's entry must go before a new touch can reuse
// it. New fingers are stored with their current locations, so a replay right after the start adds
// no movement.
void ZoomLayout::remember(const Touches& touches) {
    for (auto it = _seen.begin(); it != _seen.end();) {
        if (std::find(touches.begin(), touches.end(), it->first) == touches.end()) {
            it = _seen.erase(it);
        } else {
            ++it;
        }
    }
    for (const engine::Touch* touch : touches) {
        if (_seen.count(touch) == 0)
            _seen[touch] = Seen{touch->getLocation(), touch->getPreviousLocation()};
    }
}

void ZoomLayout::track_pair(const Touches& touches) {
    if (touches.size() < 2) {
        _pair[0] = _pair[1] = nullptr;
        return;
    }
    // The starting distance is kept while the first two fingers stay the same, so slow spreading
    // adds up until classify() sees it.
    if (touches[0] == _pair[0] && touches[1] == _pair[1]) return;
    _pair[0] = touches[0];
    _pair[1] = touches[1];
    _pair_distance = point_of(touches[0]).distance(point_of(touches[1]));
    _last_distance = _pair_distance;
}

void ZoomLayout::on_touches_began(const Touches& touches, engine::Event*) {
    remember(touches);
    track_pair(touches);
    switch (_state) {
        case IDLE:
        case INERTIA:
        case BOUNCE:
        case AUTO_ZOOM:
            // Touching down catches a fling, bounce or zoom where it is. A finger added during a
            // pinch or a two-finger pan matches no case here and lets it go on.
            set_state(IDLE);
            reset();
            break;
        case AUTO_MOVE:
            stop_moving();
            set_state(IDLE);
            reset();
            break;
        case PAN:
            // Idle without a reset, so that the second finger can start a pinch.
            if (touches.size() >= 2) set_state(IDLE);
            break;
        default:
            break;
    }
}

// One finger starts a pan once it's far enough from its start. With two, the change in spread is
// tested first, so a pinch wins over a pan: at a threshold of 10, going from 200 to 212 starts
// PINCH.
void ZoomLayout::classify(const Touches& touches) {
    if (touches.size() == 1) {
        if (is_exceeded_touch_min(point_of(touches[0]) - start_point_of(touches[0]))) {
            set_state(PAN);
            reset();
        }
        return;
    }
    const float distance = point_of(touches[0]).distance(point_of(touches[1]));
    if (std::fabs(distance - _pair_distance) > _touch_threshold) {
        set_state(PINCH);
        reset();
        // Later factors count from this spread, so the distance used up by recognition causes no
        // jump in scale.
        _last_distance = distance;
    } else if (_move_2_enabled &&
               (is_exceeded_touch_min(point_of(touches[0]) - start_point_of(touches[0])) ||
                is_exceeded_touch_min(point_of(touches[1]) - start_point_of(touches[1])))) {
        set_state(PAN_2);
        reset();
    }
}

void ZoomLayout::on_touches_moved(const Touches& touches, engine::Event*) {
    if (touches.empty()) return;
    std::vector<engine::Vec2> movements;
    movements.reserve(touches.size());
    // Taken before the state is looked at, so the stored locations stay current even while no
    // gesture is running.
    for (const engine::Touch* touch : touches) movements.push_back(movement_of(touch));
    track_pair(touches);
    if (_state == IDLE) {
        classify(touches);
        // At rates 0 and 1 the event that starts a gesture isn't applied to it; higher rates use
        // it at once.
        if (_touch_response_rate <= 1) return;
    }
    switch (_state) {
        case PAN:
            pan_input(movements[0]);
            break;
        case PAN_2:
            if (touches.size() >= 2) {
                engine::Vec2 sum;
                for (const engine::Vec2& m : movements) sum += m;
                // The content follows the average: fingers moving by 10 and 6 pan it by 8.
                pan_input(sum / static_cast<float>(movements.size()));
            }
            break;
        case PINCH:
            if (touches.size() >= 2) pinch_input(touches);
            break;
        default:
            break;
    }
}

void ZoomLayout::on_touches_ended(const Touches& touches, engine::Event*) {
    remember(touches);
    track_pair(touches);
    // A plain tap comes this way too: with no samples the velocities are zero, and
    // update_inertia() passes on to bounce().
    if (touches.empty()) inertia();
}

void ZoomLayout::on_touches_cancelled(const Touches& touches, engine::Event*) {
    remember(touches);
    track_pair(touches);
    if (touches.empty()) bounce();
}

void ZoomLayout::perform_move() {
    if (_touch_response_rate > 0) TouchableNode::perform_move();
}

// Slows only movement that leads further out of the boundaries; movement back inside keeps its
// full size.
engine::Vec2 ZoomLayout::damp(engine::Vec2 m) const {
    const engine::Vec2 p = _container->getPosition();
    if (p.x >= _x_max && m.x > 0.0f) {
        m.x *= rubber_band(p.x - _x_max, _bounce_distance);
    } else if (p.x <= _x_min && m.x < 0.0f) {
        m.x *= rubber_band(_x_min - p.x, _bounce_distance);
    }
    if (p.y >= _y_max && m.y > 0.0f) {
        m.y *= rubber_band(p.y - _y_max, _bounce_distance);
    } else if (p.y <= _y_min && m.y < 0.0f) {
        m.y *= rubber_band(_y_min - p.y, _bounce_distance);
    }
    return m;
}

void ZoomLayout::pan_input(engine::Vec2 movement) {
    if (!movement.isFinite()) return;
    movement = damp(movement);
    // Only collects input; update() moves the container, however many touch events arrive in a
    // frame.
    _smoother_x->add(movement.x);
    _smoother_y->add(movement.y);
}

void ZoomLayout::pinch_input(const Touches& touches) {
    const engine::Vec2 a = point_of(touches[0]);
    const engine::Vec2 b = point_of(touches[1]);
    const float distance = a.distance(b);
    // Fingers (nearly) at one point give no factor.
    if (_last_distance >= MIN_PINCH_DISTANCE && distance >= MIN_PINCH_DISTANCE) {
        // Each factor is relative to the previous event: a spread going from 200 to 210 adds 1.05.
        _scale_smoother->add(distance / _last_distance);
    }
    _last_distance = distance;
    const engine::Vec2 centre = (a + b) * 0.5f;
    if (centre.isFinite()) _pinch_centre = centre;
}

// ---- Inertia and bounce ---------------------------------------------------------------------

void ZoomLayout::add_sample(const engine::Vec2& movement, float scale_change) {
    // Leading zeros are skipped, but once movement has begun they count. A finger that rests
    // before lifting thus pushes its older steps out of the bounded queue and gives no fling.
    if (movement != engine::Vec2::ZERO || !_movement_samples.empty())
        _movement_samples.push_back(movement);
    if (scale_change != 0.0f || !_scale_samples.empty()) _scale_samples.push_back(scale_change);
    const double t = now();
    // The lower limit keeps the sum above zero for the division in inertia().
    _duration_samples.push_back(
        std::max(static_cast<float>(t - _sample_time), MIN_SAMPLE_DURATION));
    _sample_time = t;
    while (_movement_samples.size() > MAX_SAMPLES) _movement_samples.pop_front();
    while (_scale_samples.size() > MAX_SAMPLES) _scale_samples.pop_front();
    while (_duration_samples.size() > MAX_SAMPLES) _duration_samples.pop_front();
}

// Turns the latest samples into speeds: 60 units over 0.1 s give 600 per second. A sum of movement
// within the touch threshold, or samples spanning too long a time, give no pan speed.
void ZoomLayout::inertia() {
    set_state(INERTIA);
    _progress = 0.0f;
    float duration = 0.0f;
    for (float d : _duration_samples) duration += d;
    if (duration <= 0.0f || duration > MAX_FLING_DURATION) duration = 0.0f;
    engine::Vec2 movement;
    for (const engine::Vec2& m : _movement_samples) movement += m;
    if (!is_exceeded_touch_min(movement)) movement = engine::Vec2::ZERO;
    float scale_sum = 0.0f;
    for (float s : _scale_samples) scale_sum += s;

    update_boundaries();
    _velocity = duration > 0.0f ? movement / duration : engine::Vec2::ZERO;
    _scale_velocity = duration > 0.0f ? scale_sum / duration : 0.0f;
    const engine::Vec2 p = _container->getPosition();
    // An axis already out of bounds doesn't fling further; the bounce brings it back.
    if (p.x < _x_min || p.x > _x_max) _velocity.x = 0.0f;
    if (p.y < _y_min || p.y > _y_max) _velocity.y = 0.0f;
    if (!_velocity.isFinite()) _velocity = engine::Vec2::ZERO;
    if (!finite(_scale_velocity)) _scale_velocity = 0.0f;
}

void ZoomLayout::update_inertia(float dt) {
    // At a factor of 1.5 the progress reaches 1 after about 0.67 s; the remaining speed a is then
    // 0, which ends the fling below.
    _progress += dt * s_inertia_speed_factor;
    const float a = 1.0f - engine::tween::quarticEaseOut(std::min(_progress, 1.0f));

    engine::Vec2 m = damp(_velocity * (a * dt));
    const float least = _touch_threshold / 10.0f;
    // Steps below a tenth of the touch threshold are dropped, so the slow tail of the fling ends
    // instead of crawling.
    if (std::fabs(m.x) < least) m.x = 0.0f;
    if (std::fabs(m.y) < least) m.y = 0.0f;
    const bool moved = m != engine::Vec2::ZERO;
    if (moved) set_container_position(_container->getPosition() + m);

    const float scale = _container->getScale();
    const float z = bounce_zoom(scale + a * _scale_velocity * dt);
    bool scaled = false;
    if (finite(z) && std::fabs(z - scale) >= MIN_SCALE_STEP) {
        update_boundaries(z);
        zoom_around(z, _pinch_centre);
        scaled = true;
    }
    if (!moved && !scaled) bounce();
}

// Works out the nearest allowed scale, then the position limits at that scale, then the position.
// When nothing is out of range both changes are zero, but the state still runs its course, so the
// completion callback is called.
void ZoomLayout::bounce() {
    set_state(BOUNCE);
    _progress = 0.0f;
    _bounce_q = 0.0f;
    const float scale = _container->getScale();
    const float target_scale = clampScale(scale, get_min_scale(), _max_scale);
    update_boundaries(target_scale);
    engine::Vec2 target = _container->getPosition() + zoom_shift(target_scale, _pinch_centre);
    target = engine::Vec2(clampInto(target.x, _x_min, _x_max), clampInto(target.y, _y_min, _y_max));
    _position_change = target - _container->getPosition();
    if (!_position_change.isFinite()) _position_change = engine::Vec2::ZERO;
    _start_scale = scale;
    _scale_change = target_scale - scale;
}

void ZoomLayout::update(float dt) {
    engine::RefPtr<ZoomLayout> keep(this);
    switch (_state) {
        case PAN:
        case PAN_2: {
            // get() is called in every frame, also without new touches, so the smoothers can pay
            // out what they hold back.
            engine::Vec2 d(_smoother_x->get(), _smoother_y->get());
            add_sample(d, 0.0f);
            if (d != engine::Vec2::ZERO) set_container_position(_container->getPosition() + d);
            break;
        }
        case PINCH: {
            const float f = _scale_smoother->get();
            const float old = _container->getScale();
            const float scale = bounce_zoom(old * f);
            add_sample(engine::Vec2::ZERO, finite(scale) ? scale - old : 0.0f);
            if (f != 1.0f) zoom_around(scale, _pinch_centre);
            break;
        }
        case INERTIA:
            update_inertia(dt);
            break;
        case BOUNCE: {
            // Doubling the time makes the bounce last half a second.
            _progress += 2.0f * dt;
            const float q = engine::tween::quarticEaseOut(std::min(_progress, 1.0f));
            // Relative to the current position, so other movement adds up with the bounce.
            const engine::Vec2 position =
                _container->getPosition() + _position_change * (q - _bounce_q);
            _bounce_q = q;
            const float scale = _start_scale + _scale_change * q;
            // Set directly and not through zoom_around(), because _position_change already
            // contains the shift around the pinch centre.
            if (finite(scale)) _container->setScale(scale);
            set_container_position(position);
            if (q >= 1.0f) {
                // Idle is set before the callback, so a move or zoom the callback starts isn't
                // overwritten.
                set_state(IDLE);
                if (_on_bounce_complete) {
                    auto callback = _on_bounce_complete;
                    callback();
                }
            }
            break;
        }
        case AUTO_MOVE: {
            const engine::Vec2 position = _container->getPosition();
            if (_move_callback) {
                // Called through a copy because the callback may call stop_moving(), which clears
                // the stored one while it runs.
                auto callback = _move_callback;
                callback(position, _last_position);
            }
            _last_position = position;
            on_position_changed(position);
            break;
        }
        case AUTO_ZOOM: {
            _progress += 2.0f * dt;
            const float q = engine::tween::quarticEaseOut(std::min(_progress, 1.0f));
            const float old = _container->getScale();
            const float scale = bounce_zoom(_start_scale + q * _scale_change);
            const engine::Size view = getContentSize();
            // Also stored for the closing bounce, which then corrects the scale around the view's
            // centre.
            _pinch_centre = engine::Vec2(view.width * 0.5f, view.height * 0.5f);
            zoom_around(scale, _pinch_centre);
            // The negated comparison ends the zoom on a NaN scale as well as on a step that is too
            // small.
            if (!(std::fabs(scale - old) >= MIN_SCALE_STEP)) bounce();
            break;
        }
        default:
            break;
    }
}

// ---- Scene ---------------------------------------------------------------------------------

void ZoomLayout::onEnter() {
    TouchableNode::onEnter();
    // init() has already scheduled updates, so they're scheduled again only after an onExit() has
    // stopped them.
    if (_update_stopped) {
        _update_stopped = false;
        schedule_update();
    }
}

void ZoomLayout::onExit() {
    TouchableNode::onExit();
    set_state(IDLE);
    unschedule_update();
    _update_stopped = true;
    // These are bare touch pointers; the base class has just released the touches it held.
    _seen.clear();
    _pair[0] = _pair[1] = nullptr;
}

}  // namespace kelo
