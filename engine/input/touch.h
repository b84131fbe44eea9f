// One finger on the screen, in world (GL) coordinates with y up. Depends on engine/math.
#pragma once

#include <cstdint>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return _id; }
    // Current, previous and start locations in world coordinates (y up).
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _previous_point; }
    Vec2 getStartLocation() const { return _start_point; }
    Vec2 getDelta() const { return _point - _previous_point; }
    // The same in view coordinates (pixels, y down), as delivered by the window.
    Vec2 getLocationInView() const { return _view_point; }
    Vec2 getPreviousLocationInView() const { return _previous_view_point; }
    Vec2 getStartLocationInView() const { return _start_view_point; }
    float getForce() const { return _force; }
    // Seconds on a monotonic clock when the touch last changed (given by whoever updates it).
    double getTimestamp() const { return _timestamp; }
    bool isStartCaptured() const { return _start_captured; }

    // Updates the touch: the first call after creation captures the start (start, previous
    // and current become the point); later calls move current to previous.
    void setTouchInfo(int id, const Vec2& world_point, const Vec2& view_point, float force = 0.0f,
                      double timestamp = 0.0);
    // Shorthand when world and view coordinates are the same numbers.
    void setTouchInfo(int id, float x, float y, float force = 0.0f) {
        setTouchInfo(id, Vec2(x, y), Vec2(x, y), force, _timestamp);
    }

private:
    int _id = 0;
    bool _start_captured = false;
    Vec2 _point, _previous_point, _start_point;
    Vec2 _view_point, _previous_view_point, _start_view_point;
    float _force = 0.0f;
    double _timestamp = 0.0;
};

}  // namespace engine
