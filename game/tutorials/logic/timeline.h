// The clock of a looping lesson: callbacks at fixed times, at most one per frame, starting again
// from 0 after the last. Engine-free; TutorialScene feeds it the frame time.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class Timeline {
public:
    using Action = std::function<void()>;

    // Appends one action. Callers add them in ascending time; the list is never sorted.
    void add(float time, Action action);

    // One frame of dt seconds. Runs the next action once the elapsed time is strictly past its
    // time; after the last one the loop starts again at 0.
    void step(float dt);

    // Paused: the loop plays to its end and then waits before its first action. Hold: waits just
    // before the last action.
    void set_paused(bool paused, bool hold) {
        _paused = paused;
        _hold = hold;
    }

    float elapsed() const { return _elapsed; }
    int next_index() const { return _next; }
    bool is_paused() const { return _paused; }
    bool is_hold() const { return _hold; }
    std::size_t size() const { return _actions.size(); }
    // The time of the last action (the loop's length), 0 without actions.
    float length() const { return _actions.empty() ? 0.0f : _actions.back().first; }

private:
    std::vector<std::pair<float, Action>> _actions;
    float _elapsed = 0.0f;
    int _next = 0;
    bool _paused = false;
    bool _hold = false;
};
