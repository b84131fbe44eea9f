// kelo::Scroller: a view over one content node (the container) that the finger drags in one or
// both directions, with a rubber band beyond the edges, inertia after a fling, an eased bounce
// back into range, sliding on request, and drag movements smoothed over frames. It takes a drag
// over from any widget inside it once the finger passes the drag threshold, so that widget gets
// a cancel rather than a touch-up. kelo::PageScroller settles on whole pages (the container's
// children). kelo::Smoother is the per-frame filter of drag movements, shared with the zoomable
// viewport.
//
// Durations come from the director's frame clock, so stepped frames give repeatable inertia.
// Depends on engine/, kelo/core and kelo/ui/node.h. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/math/geometry.h"
#include "kelo/core/base/rect.h"
#include "kelo/core/event_manager.h"
#include "kelo/ui/node.h"

namespace kelo {

// Spreads values added during a frame over that frame and the next ones. Worked example: 10, 10
// and 10 added in one frame come out as 11.25, then 13.125, then 0. An output whose sign is
// opposite to the last input is cut to 0 (a reversal stops at once).
class Smoother {
public:
    static std::shared_ptr<Smoother> create() { return std::make_shared<Smoother>(); }

    void reset();
    void add(float value);
    // Once per frame.
    float get();

private:
    float _pending = 0.0f;
    float _last_output = 0.0f;
    float _previous = 0.0f;
    float _last_input = 0.0f;
    int _count = 0;
    float _carry = 0.0f;
};

// The share of a movement kept when the content already lies `beyond` units past its edge:
// ((1 - min(|beyond / range|, 1)) x 0.5)^2, a quarter at the edge and nothing a whole range
// beyond. A range of 0 keeps a quarter at the edge and nothing past it.
float rubber_band(float beyond, float range);

class Scroller : public Node, public a_updatable {
public:
    enum class Direction { VERTICAL = 0, HORIZONTAL = 1, BOTH = 2 };

    static constexpr float SLIDE_DURATION = 1.0f;
    static constexpr int RECENT_SAMPLES = 5;
    // Older movement than this gives no inertia.
    static constexpr float MAX_FLING_DURATION = 0.25f;

    // Null on failure; autoreleased otherwise.
    static Scroller* create(Direction direction);

    Scroller();
    ~Scroller() override;

    // Node initialisation, the direction, the rubber-band range (a whole quarter of the screen's
    // shorter side), touch on and the per-frame update started.
    virtual bool init(Direction direction);
    // The node's own init() stays reachable (init(direction) runs it); a scroller is made with a
    // direction, so create(direction) is the way in.
    using Node::init;

    // Adds `node` as a child and makes it the container; its size changes re-measure the view.
    virtual void setContent(Node* node);
    virtual Node* getContainer() const { return _container; }
    Direction getDirection() const { return _direction; }

    // The scroll offset: (w x ax - x, y + h x ay - H) for a container of w x h (unscaled) at
    // (x, y) with anchor (ax, ay) in a view H high.
    virtual engine::Vec2 getContainerPosition() const;
    // Stores the offset as the requested one and places the container there, clamped into the
    // boundary.
    virtual void setContainerPosition(const engine::Vec2& offset);
    // Keeps the content under the view's top-left when sizes change while pressed; otherwise
    // applies the requested offset again.
    virtual void updateContainerPosition();
    // Sets the container's position and calls the on-scroll callback: every movement goes here.
    void set_container_position(const engine::Vec2& position);
    virtual void setContainerScale(float scale);

    // Clears pressed and sliding.
    virtual void reset();
    // A slide of 1 s to (maximum x + point.x, minimum y + point.y): eased in and out, or eased
    // out only when it replaces a running slide.
    void slide_to(const engine::Vec2& point);

    // left = maximum x, top = minimum y, right = minimum x, bottom = maximum y of the container's
    // position.
    kelo::rect get_boundary() const { return kelo::rect(_max_x, _min_y, _min_x, _max_y); }
    float get_rubber_band_range() const { return _rubber_range; }
    void set_disable_scrolling(bool disabled) { _scrolling_disabled = disabled; }
    bool is_scrolling_disabled() const { return _scrolling_disabled; }
    void set_on_scroll_function(std::function<void()> callback) {
        _on_scroll = std::move(callback);
    }

    virtual void startInertiaScroll();
    virtual void startBounceScroll();
    virtual void onContainerChanged();

    bool is_inertia() const { return _inertia; }
    bool is_bounce() const { return _bounce; }
    bool is_sliding() const { return _sliding; }
    bool is_pressed() const { return _pressed; }
    bool is_intercepting() const { return _intercepting; }

    // ---- Overrides -----------------------------------------------------------------------
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void interceptTouchEvent(TouchEventType type, Base_node* sender, engine::Touch* touch) override;
    void onNodeChanged() override;
    void onEnter() override;
    void onExit() override;

protected:
    void updateMeasures();
    // The container clamped into the boundary.
    engine::Vec2 clampedPosition(const engine::Vec2& position) const;
    bool isInsideBoundary(const engine::Vec2& position) const;
    // The average velocity of the recent movements, in units per second.
    engine::Vec2 averageVelocity() const;
    void startBounceTo(const engine::Vec2& target);
    void stopMotion();
    void stopSmoothing() { _smoothing = false; }
    void moveContainer(engine::Vec2 movement);
    static int64_t nowMs();

    Node* _container = nullptr;  // a child, held by the child list
    Direction _direction = Direction::VERTICAL;
    bool _inertia = false;
    bool _bounce = false;
    bool _tracking = false;
    engine::Vec2 _inertia_velocity;

private:
    void recordMovement();

    float _inertia_rate = 1.0f;
    float _outside_decay = 20.0f;
    float _bounce_rate = 2.0f;
    float _progress = 0.0f;
    engine::Vec2 _bounce_delta;
    engine::Vec2 _bounce_start;
    bool _smoothing = false;
    bool _pressed = false;
    bool _sliding = false;
    bool _use_smoothing = true;
    bool _scrolling_disabled = false;
    bool _update_stopped = false;  // by leaving the scene; entering again restarts it
    std::shared_ptr<Smoother> _smoother_x = Smoother::create();
    std::shared_ptr<Smoother> _smoother_y = Smoother::create();
    bool _intercepting = false;
    std::deque<engine::Vec2> _movements;
    std::deque<float> _durations;
    int64_t _last_record_ms = 0;
    engine::Vec2 _last_tracked;
    float _max_x = 0.0f, _min_y = 0.0f, _min_x = 0.0f, _max_y = 0.0f;
    float _rubber_range = 0.0f;
    engine::Vec2 _requested_offset;
    engine::Size _last_view_size;
    engine::Size _last_container_size;
    std::function<void()> _on_scroll;
    bool _slide_ease_in_out = true;
    float _slide_progress = 0.0f;
    engine::Vec2 _slide_start;
    engine::Vec2 _slide_delta;
};

// A scroller whose container holds pages (its kelo::Node children, in child order) side by side
// or one above the other. A drag always ends on a whole page: a fling moves one page at most.
class PageScroller : public Scroller {
public:
    using PageChanged = std::function<void(int page)>;

    static PageScroller* create(Direction direction);

    int getCurrentPage() const { return _current_page; }
    int getPageCount() const;
    // An index that is not a page is ignored. Both call the callback only when the page changes.
    // Jumps at once.
    virtual void setCurrentPage(int page);
    // Moves there with a bounce (0.5 s).
    virtual void scrollToPage(int page);
    void recover_position() { startBounceScroll(); }
    void perform_page_changed();
    void set_on_current_page_changed(PageChanged callback) {
        _on_page_changed = std::move(callback);
    }

    // The container position that shows page `page` (the other coordinate keeps its value).
    engine::Vec2 getPagePosition(int page) const;

    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void startBounceScroll() override;
    void updateContainerPosition() override;

private:
    Node* getPage(int page) const;
    int choosePage();
    int nearestPage() const;

    PageChanged _on_page_changed;
    int _current_page = 0;
};

}  // namespace kelo
