/*
 * Moves a touch's position history on by one step per call, in world and view coordinates
 * together.
 */
#include "engine/input/touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& world_point, const Vec2& view_point, float force,
                         double timestamp) {
    _id = id;
    _force = force;
    _timestamp = timestamp;
    if (!_start_captured) {
        _start_captured = true;
        _start_point = _previous_point = _point = world_point;
        _start_view_point = _previous_view_point = _view_point = view_point;
        return;
    }
    // The current point is saved before it is overwritten; in the other order getDelta() would be
    // zero.
    _previous_point = _point;
    _point = world_point;
    _previous_view_point = _view_point;
    _view_point = view_point;
}

}  // namespace engine
