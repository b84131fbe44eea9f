#include "kelo/ui/direct_touch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "kelo/core/base/singleton.h"

namespace kelo {

Direct_touch::Direct_touch() {
    _raw_hook = engine::EventDispatcher::setRawTouchHook(
        [this](engine::TouchPhase phase, const std::vector<engine::TouchPoint>& points) {
            std::vector<int> ids;
            std::vector<float> xs, ys;
            ids.reserve(points.size());
            xs.reserve(points.size());
            ys.reserve(points.size());
            for (const auto& p : points) {
                ids.push_back(p.id);
                xs.push_back(p.point.x);
                ys.push_back(p.point.y);
            }
            int n = static_cast<int>(ids.size());
            switch (phase) {
                case engine::TouchPhase::BEGAN:
                    handle_touches_begin(n, ids.data(), xs.data(), ys.data());
                    break;
                case engine::TouchPhase::MOVED:
                    handle_touches_move(n, ids.data(), xs.data(), ys.data());
                    break;
                case engine::TouchPhase::ENDED:
                    handle_touches_end(n, ids.data(), xs.data(), ys.data());
                    break;
                case engine::TouchPhase::CANCELLED:
                    handle_touches_cancel(n, ids.data(), xs.data(), ys.data());
                    break;
            }
        });
}

Direct_touch::~Direct_touch() {
    engine::EventDispatcher::clearRawTouchHook(_raw_hook);
}

void Direct_touch::register_handler(int type, Handler handler, const void* owner) {
    if (type < BEGAN || type > CANCELLED) return;
    if (_registered && owner != _owner) unregister_all();
    _owner = owner;
    _registered = true;
    _handlers[type] = std::move(handler);
}

void Direct_touch::unregister_all() {
    _registered = false;
    _owner = nullptr;
    for (auto& handler : _handlers) handler = nullptr;
}

void Direct_touch::unregister_all(const void* owner) {
    if (owner != _owner) return;
    unregister_all();
}

void Direct_touch::update_viewport(const engine::Rect& viewport, float scale_x, float scale_y) {
    _viewport = viewport;
    _scale_x = scale_x != 0.0f && std::isfinite(scale_x) ? scale_x : 1.0f;
    _scale_y = scale_y != 0.0f && std::isfinite(scale_y) ? scale_y : 1.0f;
}

engine::Vec2 Direct_touch::convert(float x, float y) const {
    return {(x - _viewport.origin.x) / _scale_x, (y - _viewport.origin.y) / _scale_y};
}

void Direct_touch::set_point(engine::Touch* touch, int id, const engine::Vec2& point) const {
    // The design area's height turns the y-down point into a world point.
    float height = _viewport.size.height / _scale_y;
    auto* director = engine::Director::getInstance();
    if (height <= 0.0f) height = director->getWinSize().height;
    touch->setTouchInfo(id, engine::Vec2(point.x, height - point.y), point, 0.0f,
                        director->getTotalTime());
}

void Direct_touch::call(int type) {
    if (_batch.empty() || !_handlers[type]) return;
    Handler handler = _handlers[type];  // the handler may unregister itself
    std::vector<engine::Touch*> batch = _batch;
    handler(batch, nullptr);
}

void Direct_touch::handle_touches_begin(int count, const int* ids, const float* xs,
                                        const float* ys) {
    if (!_registered) return;
    _batch.clear();
    for (int i = 0; i < count; ++i) {
        if (_touches.count(ids[i]) != 0) continue;  // already down
        int slot = 0;
        while (slot < MAX_TOUCHES && (_slot_mask & (1u << slot)) != 0) ++slot;
        if (slot == MAX_TOUCHES) continue;  // every slot in use
        auto* touch = new engine::Touch();
        engine::RefPtr<engine::Touch> held(touch);
        touch->release();
        set_point(touch, slot, convert(xs[i], ys[i]));
        _slot_mask = static_cast<uint16_t>(_slot_mask | (1u << slot));
        _touches[ids[i]] = held;
        _batch.push_back(touch);
    }
    call(BEGAN);
}

void Direct_touch::update_batch(int count, const int* ids, const float* xs, const float* ys) {
    _batch.clear();
    for (int i = 0; i < count; ++i) {
        auto it = _touches.find(ids[i]);
        if (it == _touches.end()) continue;
        engine::Touch* touch = it->second.get();
        if (std::find(_batch.begin(), _batch.end(), touch) != _batch.end()) continue;
        set_point(touch, touch->getId(), convert(xs[i], ys[i]));
        _batch.push_back(touch);
    }
}

void Direct_touch::handle_touches_move(int count, const int* ids, const float* xs,
                                       const float* ys) {
    if (!_registered) return;
    update_batch(count, ids, xs, ys);
    call(MOVED);
}

void Direct_touch::finish_batch() {
    std::vector<engine::Touch*> done;
    done.swap(_batch);
    for (engine::Touch* touch : done) {
        for (auto it = _touches.begin(); it != _touches.end(); ++it) {
            if (it->second.get() != touch) continue;
            int slot = touch->getId();
            if (slot >= 0 && slot < MAX_TOUCHES)
                _slot_mask = static_cast<uint16_t>(_slot_mask & ~(1u << slot));
            _touches.erase(it);  // releases the touch (handlers may keep their own reference)
            break;
        }
    }
}

void Direct_touch::handle_touches_end(int count, const int* ids, const float* xs, const float* ys) {
    update_batch(count, ids, xs, ys);
    if (_registered) {
        // Alive until the bookkeeping below, even when a handler drops its references.
        std::vector<engine::RefPtr<engine::Touch>> hold(_batch.begin(), _batch.end());
        call(ENDED);
    }
    finish_batch();
}

void Direct_touch::handle_touches_cancel(int count, const int* ids, const float* xs,
                                         const float* ys) {
    update_batch(count, ids, xs, ys);
    if (_registered) {
        std::vector<engine::RefPtr<engine::Touch>> hold(_batch.begin(), _batch.end());
        call(CANCELLED);
    }
    finish_batch();
}

}  // namespace kelo
