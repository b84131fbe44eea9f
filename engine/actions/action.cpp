/*
 * Keeps the progress of timed and instant actions: starting resets it, and each step advances it
 * before passing t to update.
 */
#include "engine/actions/action.h"

#include <algorithm>

namespace engine {

namespace {
// Accumulated frame times fall a little short of round durations (10 x 0.1 < 1).
constexpr float TIME_TOLERANCE = 1.0e-5f;
}  // namespace

void Action::startWithTarget(Node* target) {
    _target = target;
    _original_target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    _elapsed = 0.0f;
    _stepped = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0f;
    _stepped = false;
}

// Without _stepped, an action of zero duration would count as done before its first step had
// applied update(1).
bool ActionInterval::isDone() const {
    return _stepped && _elapsed + TIME_TOLERANCE >= _duration;
}

void ActionInterval::step(float dt) {
    _stepped = true;
    _elapsed += std::max(0.0f, dt);
    float t = 1.0f;
    // Within the tolerance of the end, t stays exactly 1, so the final state is applied in the
    // same step that makes isDone true.
    if (_duration > 0.0f && _elapsed + TIME_TOLERANCE < _duration) {
        t = std::min(1.0f, std::max(0.0f, _elapsed / _duration));
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

}  // namespace engine
