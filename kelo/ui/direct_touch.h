// kelo::Direct_touch: raw touches straight from the platform view to one set of handlers,
// bypassing the engine's touch dispatch. The app's Java part calls four natives on the engine's
// GL view class (engine.GLView: directTouchesBegin/End with one pointer, directTouchesMove/Cancel
// with arrays; their thunks are in kelo/app/jni/); on the desktop the engine's raw-touch hook feeds
// the same entry points. Points arrive in raw view pixels (y down) and are mapped through the GL
// view's viewport and scales.
//
// Each pointer gets an engine touch with the lowest free of 15 slot ids; its view location is
// the mapped point (y down) and its location the same point in world coordinates (y up).
// Handlers belong to an owner: only that owner (or unregister_all()) removes them. A finger
// lifted while nobody listens still frees its slot.
//
// Depends on engine/ and kelo/core. Main thread only (the Java part calls on the GL thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/math/geometry.h"

namespace kelo {

class Direct_touch {
public:
    enum Touch_type { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };
    static constexpr int MAX_TOUCHES = 15;

    using Handler =
        std::function<void(const std::vector<engine::Touch*>& touches, engine::Event* event)>;

    // Installs itself as the engine's raw-touch hook; the destructor clears that registration.
    Direct_touch();
    ~Direct_touch();
    Direct_touch(const Direct_touch&) = delete;
    Direct_touch& operator=(const Direct_touch&) = delete;

    // Types 0 to 3; any other is ignored. Handlers of another owner are dropped first, so the
    // set always belongs to one owner.
    void register_handler(int type, Handler handler, const void* owner = nullptr);
    // Clears every handler.
    void unregister_all();
    // Clears the handlers only when `owner` registered them.
    void unregister_all(const void* owner);
    bool is_registered() const { return _registered; }
    const void* get_owner() const { return _owner; }

    // The GL view's viewport (pixels) and scales; a scale of 0 counts as 1.
    void update_viewport(const engine::Rect& viewport, float scale_x, float scale_y);
    engine::Vec2 convert(float x, float y) const;

    // `count` entries of each array (the caller passes the shortest length).
    void handle_touches_begin(int count, const int* ids, const float* xs, const float* ys);
    void handle_touches_move(int count, const int* ids, const float* xs, const float* ys);
    void handle_touches_end(int count, const int* ids, const float* xs, const float* ys);
    void handle_touches_cancel(int count, const int* ids, const float* xs, const float* ys);

    size_t get_touch_count() const { return _touches.size(); }
    uint16_t get_slot_mask() const { return _slot_mask; }

private:
    void update_batch(int count, const int* ids, const float* xs, const float* ys);
    void finish_batch();
    void call(int type);
    void set_point(engine::Touch* touch, int id, const engine::Vec2& point) const;

    bool _registered = false;
    Handler _handlers[4];
    const void* _owner = nullptr;
    std::vector<engine::Touch*> _batch;
    std::map<int, engine::RefPtr<engine::Touch>> _touches;  // by platform pointer id
    engine::Rect _viewport;
    float _scale_x = 1.0f;
    float _scale_y = 1.0f;
    uint16_t _slot_mask = 0;  // bit j set while slot j is used
    int _raw_hook = 0;
};

}  // namespace kelo
