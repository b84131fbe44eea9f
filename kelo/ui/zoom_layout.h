// kelo::ZoomLayout: a viewport over one large content node, the container. One finger pans it
// (two when enabled), two fingers pinch-zoom it around their midpoint, a throw glides on and it
// bounces back into its limits with rubber-band resistance beyond them. Code can zoom or move it
// with easing. kelo::ScaleSmoother spreads pinch factors over frames the way kelo::Smoother
// spreads drag distances.
//
// States: 0 idle, 1 one-finger pan, 2 two-finger pan, 3 pinch, 4 inertia, 5 bounce,
// 6 automatic move, 7 automatic zoom. Any state but 0 keeps the frame limiter at full rate;
// leaving the scene returns to 0. Touch movements and pinch factors are only collected by the
// touch handlers; the per-frame update applies them, so the container moves once a frame.
// No non-finite scale or position is ever given to the container.
//
// Depends on engine/, kelo/core and kelo/ui. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "engine/math/geometry.h"
#include "kelo/core/event_manager.h"
#include "kelo/ui/scroller.h"
#include "kelo/ui/touch_node.h"

namespace kelo {

// Multiplicative twin of kelo::Smoother: factors added during a frame come out spread over that
// frame and the next ones; an output on the other side of 1 than the last input is cut to 1.
class ScaleSmoother {
public:
    static std::shared_ptr<ScaleSmoother> create() { return std::make_shared<ScaleSmoother>(); }

    void reset();
    // A positive factor.
    void add(float factor);
    // Once per frame; 1 when nothing moves.
    float get();

private:
    float _pending = 1.0f;
    float _last_output = 1.0f;
    float _previous = 1.0f;
    float _last_input = 1.0f;
    int _count = 0;
    float _carry = 1.0f;
};

class ZoomLayout : public TouchableNode, public a_updatable {
public:
    enum State {
        IDLE = 0,
        PAN = 1,
        PAN_2 = 2,
        PINCH = 3,
        INERTIA = 4,
        BOUNCE = 5,
        AUTO_MOVE = 6,
        AUTO_ZOOM = 7,
    };
    using MoveCallback =
        std::function<void(const engine::Vec2& position, const engine::Vec2& previous)>;

    static constexpr int MOVE_ACTION_TAG = 0;
    static constexpr int MAX_SAMPLES = 6;
    static constexpr float MIN_SAMPLE_DURATION = 0.015f;
    static constexpr float MAX_FLING_DURATION = 0.25f;
    static constexpr float MIN_SCALE_STEP = 0.005f;
    // A pinch sample is skipped while the fingers are closer than this (pixels).
    static constexpr float MIN_PINCH_DISTANCE = 1.0f;

    // Null on failure; autoreleased otherwise.
    static ZoomLayout* create();

    ZoomLayout();
    ~ZoomLayout() override;

    // Relative size 1 x 1 and position 0.5 x 0.5 of the parent, the settings read, the
    // container made and added, the per-frame update started.
    bool init() override;

    Node* get_container() const { return _container; }
    void add_child(engine::Node* node, int z);
    void set_content_size(const engine::Size& size);

    // A touch's location or a world point in container coordinates, and back.
    engine::Vec2 convert_to_node(const engine::Touch* touch) const;
    engine::Vec2 convert_to_node(const engine::Vec2& world_point) const;
    engine::Vec2 convert_to_world(const engine::Vec2& container_point) const;

    // The explicit minimum (0 = none).
    void set_min_scale(float scale) { _explicit_min_scale = scale; }
    // The effective minimum: the larger of the fit scale and the explicit minimum (either may
    // be missing, 0 without both), never above 1.
    float get_min_scale() const;
    float get_max_scale() const { return _max_scale; }
    // The fit scale: the smaller of viewport ÷ container on each side (unscaled container; the
    // screen's shorter side stands for a viewport that has no size yet). A container side of 0
    // does not count; 0 when both are 0.
    float get_min_possible_scale() const;
    float get_fit_scale() const { return _fit_scale; }

    // Insets of the content in container units: x = left, y = bottom, width = right,
    // height = top.
    void set_boundaries_offset(const engine::Rect& offset);
    const engine::Rect& get_boundaries_offset() const { return _boundaries_offset; }
    void set_move_2_enabled(bool enabled) { _move_2_enabled = enabled; }
    void set_on_bounce_complete(std::function<void()> callback) {
        _on_bounce_complete = std::move(callback);
    }

    // Animated zoom to `scale` around the viewport's centre (state 7), then a bounce.
    void scale_to(float scale);
    // Explicit minimum and maximum become `scale`; then a bounce when animated, else the
    // default position and scale at once.
    void scale_to_and_move(float scale, bool animated);
    // Animated: a bounce. Otherwise the scale is clamped into its limits and the position into
    // the boundaries at once.
    void recover_position_and_scale(bool animated);
    // Scale = the effective minimum, the content centred (shifted by half the inset
    // differences).
    void set_to_default_position_and_scale();
    // An eased pan by `offset` over `duration` (state 6); `callback` gets every frame's
    // position and the previous one.
    void move_by(const engine::Vec2& offset, float duration, MoveCallback callback);
    void stop_moving();

    // |value| above the touch threshold (either axis for a point).
    bool is_exceeded_touch_min(float value) const;
    bool is_exceeded_touch_min(const engine::Vec2& value) const;
    float get_touch_threshold() const { return _touch_threshold; }
    float get_bounce_distance() const { return _bounce_distance; }
    static float get_inertia_speed_factor() { return s_inertia_speed_factor; }

    // Resets the smoothers and the inertia samples and recomputes the boundaries.
    void reset();
    void set_state(int state);
    int get_state() const { return _state; }

    // Boundaries of the container's position for the scale they were last computed for.
    void update_boundaries();
    void update_boundaries(float scale);
    float get_x_max() const { return _x_max; }
    float get_x_min() const { return _x_min; }
    float get_y_max() const { return _y_max; }
    float get_y_min() const { return _y_min; }

    // A requested scale damped past the limits: stiffer and stiffer, stopping at half the
    // minimum or double the maximum.
    float bounce_zoom(float scale) const;
    // Inertia from the samples of the gesture (state 4).
    void inertia();
    // Eases back to the clamped scale and position in 0.5 s (state 5).
    void bounce();

    // Moves the container (when `position` differs and is finite), calls on_position_changed
    // and remembers the position relative to the viewport's size.
    void set_container_position(const engine::Vec2& position);
    virtual void on_position_changed(const engine::Vec2& position);

    const engine::Vec2& get_pinch_centre() const { return _pinch_centre; }

    // ---- Overrides -----------------------------------------------------------------------
    void update(float dt) override;
    void onNodeChanged() override;
    void perform_move() override;
    void on_touches_began(const Touches& touches, engine::Event* event) override;
    void on_touches_moved(const Touches& touches, engine::Event* event) override;
    void on_touches_ended(const Touches& touches, engine::Event* event) override;
    void on_touches_cancelled(const Touches& touches, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

protected:
    void update_inertia(float dt);
    // Sets the scale and shifts the container so that the viewport point `focus` keeps showing
    // the same content point.
    void zoom_around(float scale, const engine::Vec2& focus);
    // The shift that keeps `focus` (viewport point) fixed when the scale goes from the current
    // one to `scale`.
    engine::Vec2 zoom_shift(float scale, const engine::Vec2& focus) const;
    void on_container_changed();

private:
    struct Seen {
        engine::Vec2 location;
        engine::Vec2 previous;
    };

    // A touch in viewport coordinates. Direct touches carry their view point turned into a
    // world point, so both paths give the same point and a view movement's y is negated.
    engine::Vec2 point_of(const engine::Touch* touch) const;
    engine::Vec2 start_point_of(const engine::Touch* touch) const;
    // The touch's movement in this event: zero for a finger that did not change since it was
    // last seen.
    engine::Vec2 movement_of(const engine::Touch* touch);
    void remember(const Touches& touches);
    void track_pair(const Touches& touches);
    void classify(const Touches& touches);
    void pan_input(engine::Vec2 movement);
    void pinch_input(const Touches& touches);
    engine::Vec2 damp(engine::Vec2 movement) const;
    void add_sample(const engine::Vec2& movement, float scale_change);
    static double now();

    Node* _container = nullptr;  // the only child
    engine::Vec2 _last_position;
    float _bounce_distance = 0.0f;
    float _touch_threshold = 0.0f;
    int _state = IDLE;
    std::shared_ptr<Smoother> _smoother_x = Smoother::create();
    std::shared_ptr<Smoother> _smoother_y = Smoother::create();
    std::shared_ptr<ScaleSmoother> _scale_smoother = ScaleSmoother::create();
    engine::Vec2 _pinch_centre;
    float _x_max = 0.0f, _y_max = 0.0f, _x_min = 0.0f, _y_min = 0.0f;
    engine::Rect _boundaries_offset;
    float _progress = 0.0f;
    engine::Vec2 _velocity;
    float _scale_velocity = 0.0f;
    engine::Vec2 _position_change;
    float _bounce_q = 0.0f;  // the eased progress already applied to the position
    float _start_scale = 0.0f;
    float _scale_change = 0.0f;
    std::deque<engine::Vec2> _movement_samples;
    std::deque<float> _duration_samples;
    std::deque<float> _scale_samples;
    double _sample_time = 0.0;
    float _explicit_min_scale = 0.0f;
    float _max_scale = 1.5f;
    float _fit_scale = 0.0f;
    MoveCallback _move_callback;
    engine::Vec2 _relative_position;
    std::function<void()> _on_bounce_complete;
    bool _move_2_enabled = false;
    int _touch_response_rate = 1;
    bool _update_stopped = false;

    std::map<const engine::Touch*, Seen> _seen;
    const engine::Touch* _pair[2] = {nullptr, nullptr};
    float _pair_distance = 0.0f;  // of the first two fingers when they became the pair
    float _last_distance = 0.0f;  // of the pinching fingers at the last event

    static float s_inertia_speed_factor;
};

}  // namespace kelo
