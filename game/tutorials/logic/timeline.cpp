#include "game/tutorials/logic/timeline.h"

void Timeline::add(float time, Action action) {
    _actions.emplace_back(time, std::move(action));
}

void Timeline::step(float dt) {
    if (_actions.empty()) return;
    if (_paused && _elapsed == 0.0f) return;
    if (_hold && _elapsed + dt > _actions.back().first) return;
    _elapsed += dt;
    if (_elapsed > _actions[static_cast<std::size_t>(_next)].first) {
        // A copy, so that an action may add to or clear the list it came from.
        Action action = _actions[static_cast<std::size_t>(_next)].second;
        ++_next;
        if (static_cast<std::size_t>(_next) >= _actions.size()) {
            _next = 0;
            _elapsed = 0.0f;
        }
        if (action) action();
    }
}
