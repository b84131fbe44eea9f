/*
 * Animates nodes over normalised time: an action records the node's state in startWithTarget(),
 * and update(t) writes the start value plus the delta times t. Sequence, Spawn and Repeat turn t
 * back into seconds, work out how far each member has got, and start and stop the members
 * themselves; the eases only bend t before handing it to the action they wrap. RepeatForever is
 * driven by step(dt) instead and restarts its inner action when that is done. A member's callback
 * can stop the composite that is running it, so the composites' updates hold a reference to
 * themselves and recheck _target before going on. An action that has no reverse returns null from
 * reverse(), and the wrappers and composites pass that null on.
 */
#include "engine/actions/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {

// Seconds of slack when the composites ask whether a member has ended, so that float rounding does
// not hold it over to another frame. With an end at 1.0, a time of 0.999995 already counts as
// ended.
constexpr float TIME_TOLERANCE = 1.0e-5f;

template <class T, class... Args>
T* make(Args&&... args) {
    return engine::create<T>(std::forward<Args>(args)...);
}

// Runs before a member is stored or asked for its duration, so a null is refused before it can be
// dereferenced. An empty list passes, which gives a composite with a duration of 0.
bool allNonNull(const std::vector<FiniteTimeAction*>& actions) {
    return std::all_of(actions.begin(), actions.end(), [](FiniteTimeAction* a) { return a; });
}

}  // namespace

// ---- Moves -------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return make<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// Works from the recorded start rather than adding to the current position, so a position set by
// other code during the move is overwritten at the next update.
void MoveBy::update(float t) {
    if (_target != nullptr) _target->setPosition(_start + _delta * t);
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}

// The reverse starts from wherever the node stands at that time. A move by (20, 0) becomes one by
// (-20, 0) and leads back only if the node has not been moved in between.
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    // The offset is a placeholder until startWithTarget(), because it depends on where the node is
    // when the move begins.
    return MoveBy::init(duration, Vec2::ZERO);
}

void MoveTo::startWithTarget(Node* target) {
    // The base call must come first, since it records the _start that the offset is taken from.
    // From (10, 0) to (30, 0) the offset is (20, 0), and MoveBy::update(0.5) then gives (20, 0).
    MoveBy::startWithTarget(target);
    _delta = _end - _start;
}

// Copies the destination and not _delta, which belongs to one run and is worked out again when the
// copy starts.
MoveTo* MoveTo::clone() const {
    return create(_duration, _end);
}

// The way back would need the starting position, which is known only once the action has run, so
// there is no reverse.
MoveTo* MoveTo::reverse() const {
    return nullptr;
}

// ---- Scales ------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scale_x, float scale_y) {
    return make<ScaleTo>(duration, scale_x, scale_y);
}

bool ScaleTo::init(float duration, float scale_x, float scale_y) {
    _end_x = scale_x;
    _end_y = scale_y;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start_x = target->getScaleX();
    _start_y = target->getScaleY();
    _delta_x = _end_x - _start_x;
    _delta_y = _end_y - _start_y;
}

void ScaleTo::update(float t) {
    if (_target == nullptr) return;
    float x = _start_x + _delta_x * t;
    float y = _start_y + _delta_y * t;
    // The uniform setter when the scale stays uniform, so overrides of it see the change.
    if (_start_x == _start_y && _delta_x == _delta_y) {
        _target->setScale(x);
    } else {
        _target->setScale(x, y);
    }
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _end_x, _end_y);
}

ScaleTo* ScaleTo::reverse() const {
    return nullptr;
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factor_x, float factor_y) {
    // The nothrow form yields null when allocation fails, so the check below can pass that on to
    // the caller.
    auto* action = new (std::nothrow) ScaleBy();
    if (action == nullptr) return nullptr;
    action->init(duration, factor_x, factor_y);
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    // Records the starting scale. The deltas it also computes treat the factors as final scales,
    // so both are replaced below: from scale 2 with factor 3 the base leaves 3 - 2 = 1, and the
    // right delta is 2 * 3 - 2 = 4, ending at 6.
    ScaleTo::startWithTarget(target);
    // _end holds the factors.
    _delta_x = _start_x * _end_x - _start_x;
    _delta_y = _start_y * _end_y - _start_y;
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _end_x, _end_y);
}

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no reciprocal, and a scale brought to 0 cannot be multiplied back.
    // Otherwise a factor of 4 is undone by 0.25.
    if (_end_x == 0.0f || _end_y == 0.0f) return nullptr;
    return create(_duration, 1.0f / _end_x, 1.0f / _end_y);
}

// ---- Rotations ---------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float delta_degrees) {
    return make<RotateBy>(duration, delta_degrees);
}

bool RotateBy::init(float duration, float delta_degrees) {
    _delta = delta_degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target != nullptr) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}

RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    _end = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns, keeping the sign: 730 becomes 10 and -370 becomes -10. The node looks the
    // same, but the first update writes the reduced angle to it.
    _start = std::fmod(target->getRotation(), 360.0f);
    // After fmod the difference lies strictly between -360 and 360, so one correction by a full
    // turn brings it into -180..180. From 350 to 10 it is -340, which becomes 20; the node then
    // ends at 370, the same heading as 10. A difference of exactly 180 or -180 keeps its
    // direction.
    float delta = std::fmod(_end - _start, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    _delta = delta;
}

void RotateTo::update(float t) {
    if (_target != nullptr) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _end);
}

RotateTo* RotateTo::reverse() const {
    return nullptr;
}

// ---- Fades -------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target == nullptr) return;
    // The sum is done in float, so fading down works although both ends are unsigned. From 255 to
    // 0 at t = 0.5 it is 127.5, which rounds to 128.
    float value = _from + (static_cast<float>(_to) - _from) * t;
    // The clamp matters when t falls outside 0..1: from 0 to 255 at t = 1.2 the value would be
    // 306, which does not fit a uint8_t.
    _target->setOpacity(static_cast<uint8_t>(clampf(std::round(value), 0.0f, 255.0f)));
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

FadeTo* FadeTo::reverse() const {
    return nullptr;
}

// Only the end is fixed, at 255. The fade begins at the opacity the node has on starting, so a
// node that is already opaque shows no change.
FadeIn* FadeIn::create(float duration) {
    auto* action = new (std::nothrow) FadeIn();
    if (action == nullptr) return nullptr;
    action->init(duration, 255);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

// Fades to 0 whatever opacity the forward fade began at, so the pair does not restore a partly
// transparent node.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new (std::nothrow) FadeOut();
    if (action == nullptr) return nullptr;
    action->init(duration, 0);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- Time --------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// ---- Sequence ----------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions);
}

// The duration is the sum of the members' durations, read once here. A null anywhere, including
// one from a member's failed clone(), makes the whole init fail.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!allNonNull(actions)) return false;
    float total = 0.0f;
    for (FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        total += action->getDuration();
    }
    return initWithDuration(total);
}

// Only resets the bookkeeping. Each member is started by update() when its turn comes, so a
// MoveTo, for instance, measures from the position the members before it left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    _index_started = false;
    _index_start = 0.0f;
}

void Sequence::stop() {
    // At most one member is running: earlier ones were stopped as they ended and later ones have
    // not been started.
    if (_index < _actions.size() && _index_started) {
        // Cleared before the member is stopped, so a nested stop() from its callback does not stop
        // it a second time.
        _index_started = false;
        FiniteTimeAction* current = _actions[_index].get();
        if (current->getTarget() != nullptr) current->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Members run in turn; one that ends before `now` is finished (update(1), stop) and the
    // next one starts at once. A member's callback may stop this sequence: check the target
    // after every call.
    RefPtr<Sequence> hold(this);
    // At t = 1 the time becomes infinite, so the remaining members finish however the summed
    // durations were rounded. Otherwise, with members of 1 and 2 seconds, t = 0.5 gives now = 1.5:
    // the first one finishes and the second gets (1.5 - 1) / 2 = 0.25.
    float now = t >= 1.0f ? INFINITY : t * _duration;
    while (_index < _actions.size()) {
        if (_target == nullptr) return;
        // Keeps the member alive through its own callback, even if that drops the sequence's other
        // references.
        RefPtr<FiniteTimeAction> current = _actions[_index];
        if (!_index_started) {
            // Set before the call, so that a stop() made from inside the member's start also
            // reaches that member.
            _index_started = true;
            current->startWithTarget(_target);
            if (_target == nullptr) return;
        }
        float duration = current->getDuration();
        float end = _index_start + duration;
        // A member of zero duration ends where it starts, so it passes this test at once and the
        // loop goes on to the next member in the same update.
        if (now + TIME_TOLERANCE >= end) {
            current->update(1.0f);
            if (_target == nullptr) return;
            // The member may have been stopped already during its own update; the check avoids
            // stopping it twice.
            if (current->getTarget() != nullptr) current->stop();
            _index_started = false;
            // The next member starts at the planned end and not at `now`, so a late frame does not
            // push the rest of the sequence back.
            _index_start = end;
            ++_index;
            continue;
        }
        current->update(duration > 0.0f ? (now - _index_start) / duration : 1.0f);
        return;
    }
}

// A null copy is not checked here because create() refuses the list that holds it.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : _actions) copies.push_back(action->clone());
    return create(copies);
}

// Reverses each member and also their order. One member without a reverse, such as a MoveTo,
// leaves the whole sequence without one.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (r == nullptr) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- Spawn -------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>(actions);
}

// Lasts as long as its longest member: members of 1 and 3 seconds give 3.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!allNonNull(actions)) return false;
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto& action : _actions) {
        // Starting a member can stop the spawn; the members after it are then left unstarted.
        if (_target == nullptr) return;
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        // _finished is empty until startWithTarget() sizes it, so the size check covers a stop()
        // that comes before any start.
        if (i < _finished.size() && !_finished[i] && _actions[i]->getTarget() != nullptr) {
            // Marked before the call, so a nested stop() skips this member.
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    RefPtr<Spawn> hold(this);
    // Infinite at t = 1, so members still running end now whatever the rounding. With members of 1
    // and 3 seconds, t = 0.5 gives now = 1.5: the first gets update(1) and is stopped, the second
    // gets 0.5.
    float now = t >= 1.0f ? INFINITY : t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_target == nullptr) return;
        // A finished member gets no more updates, so it does not keep writing its end value over
        // changes made since.
        if (_finished[i]) continue;
        RefPtr<FiniteTimeAction> action = _actions[i];
        float duration = action->getDuration();
        bool ends = now + TIME_TOLERANCE >= duration;
        action->update(ends || duration <= 0.0f ? 1.0f : now / duration);
        // If the callback stopped the spawn, stop() has already dealt with the members, so nothing
        // more may be done here.
        if (_target == nullptr) return;
        if (ends) {
            _finished[i] = true;
            if (action->getTarget() != nullptr) action->stop();
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : _actions) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : _actions) {
        FiniteTimeAction* r = action->reverse();
        if (r == nullptr) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- Repeat ------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    // Zero rounds are refused, so a Repeat that was created has at least one round to run.
    if (action == nullptr || times == 0) return false;
    _inner.reset(action);
    _times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done_count = 0;
    // Unlike a Sequence, the first round is started here; update() starts only the later ones.
    _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_inner->getTarget() != nullptr) _inner->stop();
    ActionInterval::stop();
}

// Finishes each round that has ended by now and then places the current one. With an inner action
// of 2 seconds run 3 times, t = 0.5 gives now = 3: round one is completed and restarted, and round
// two gets (3 - 2) / 2 = 0.5.
void Repeat::update(float t) {
    RefPtr<Repeat> hold(this);
    float d = _inner->getDuration();
    float now = t >= 1.0f ? INFINITY : t * _duration;
    while (_done_count < _times) {
        if (_target == nullptr) return;
        float end = d * static_cast<float>(_done_count + 1);
        // With an inner duration of 0 this never breaks, so all the rounds run within a single
        // update.
        if (now + TIME_TOLERANCE < end) break;
        _inner->update(1.0f);
        if (_target == nullptr) return;
        if (_inner->getTarget() != nullptr) _inner->stop();
        ++_done_count;
        if (_done_count < _times) {
            // Starting again makes the inner action read the node afresh, so a repeated MoveBy
            // goes on from where the last round ended. After the final round there is no restart.
            _inner->startWithTarget(_target);
            if (_target == nullptr) return;
        }
    }
    if (_done_count < _times && d > 0.0f) {
        _inner->update((now - d * static_cast<float>(_done_count)) / d);
    }
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return make<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (action == nullptr) return false;
    _inner.reset(action);
    // The duration is that of one round; isDone() is overridden, so reaching it does not end the
    // action.
    return initWithDuration(action->getDuration());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner->getTarget() != nullptr) _inner->stop();
    ActionInterval::stop();
}

// The inner action keeps its own time through step(), so this class needs no update(t) of its own.
void RepeatForever::step(float dt) {
    RefPtr<RepeatForever> hold(this);
    _stepped = true;
    _elapsed += dt;
    _inner->step(dt);
    // Leaves if the inner step stopped this action, or if the round is still running.
    if (_target == nullptr || !_inner->isDone()) return;
    // Carry the time past the end into the next round.
    float over = std::max(0.0f, _inner->getElapsed() - _inner->getDuration());
    if (_inner->getTarget() != nullptr) _inner->stop();
    if (_target == nullptr) return;
    _inner->startWithTarget(_target);
    if (over > 0.0f && _inner->getDuration() > 0.0f) {
        // Only the part of a round is carried over. With a 1-second inner action and 2.5 seconds
        // left over it steps by 0.5, and the two whole rounds are skipped, not played. A zero
        // duration is excluded above because fmod would give NaN; such an action runs one round
        // per step.
        _inner->step(std::fmod(over, _inner->getDuration()));
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

// ---- Eases -------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (action == nullptr) return false;
    _inner.reset(action);
    // Takes on the inner duration, because easing changes the pace within the action and not its
    // length.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_inner->getTarget() != nullptr) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Drives the inner action by update() alone; its step() is not called, so its own elapsed time
    // plays no part.
    _inner->update(ease(t));
}

// The rate must not be 0: easeOut() and the reverses of EaseIn and EaseOut divide by it.
bool EaseRateAction::init(ActionInterval* action, float rate) {
    _rate = rate;
    return initWithAction(action);
}

namespace tween {

// A rate above 1 starts slowly: at rate 2, t = 0.5 gives 0.25. A rate of 1 leaves t as it is.
float easeIn(float t, float rate) {
    return std::pow(t, rate);
}

// The inverse of easeIn() at the same rate: at rate 2, t = 0.25 gives 0.5.
float easeOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}

// Doubling t lets each half run over its own range of 0..1. At rate 2, t = 0.25 gives 0.125 and t
// = 0.75 gives 0.875; the halves meet at 0.5.
float easeInOut(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

// Fast first, then settling: t = 0.5 already gives 0.9375.
float quarticEaseOut(float t) {
    float u = 1.0f - t;
    return 1.0f - u * u * u * u;
}

float quarticEaseInOut(float t) {
    // The factor 8 makes both halves reach 0.5 at t = 0.5, so there is no jump. At t = 0.25 the
    // result is 0.03125, and at t = 0.75 it is 0.96875.
    if (t < 0.5f) return 8.0f * t * t * t * t;
    float u = 1.0f - t;
    return 1.0f - 8.0f * u * u * u * u;
}

}  // namespace tween

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return make<EaseIn>(action, rate);
}
float EaseIn::ease(float t) const {
    return tween::easeIn(t, _rate);
}
EaseIn* EaseIn::clone() const {
    return create(_inner->clone(), _rate);
}
// Keeps the class and inverts the rate, so rate 2 becomes 0.5 and the reversed action starts fast
// and ends slowly.
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, 1.0f / _rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return make<EaseOut>(action, rate);
}
float EaseOut::ease(float t) const {
    return tween::easeOut(t, _rate);
}
EaseOut* EaseOut::clone() const {
    return create(_inner->clone(), _rate);
}
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, 1.0f / _rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return make<EaseInOut>(action, rate);
}
float EaseInOut::ease(float t) const {
    return tween::easeInOut(t, _rate);
}
EaseInOut* EaseInOut::clone() const {
    return create(_inner->clone(), _rate);
}
// The rate stays the same because the curve is symmetric: ease(1 - t) equals 1 - ease(t).
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, _rate) : nullptr;
}

// ---- Instant actions ---------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    return make<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}

// Ignores t and calls the function on each update, so running it once relies on the caller
// updating it once, as Sequence does. An empty function is accepted and does nothing.
void CallFunc::update(float) {
    if (_function) {
        // A copy: the call may destroy this action.
        auto function = _function;
        function();
    }
}

CallFunc* CallFunc::clone() const {
    return create(_function);
}

CallFunc* CallFunc::reverse() const {
    return create(_function);
}

Show* Show::create() {
    return make<Show>();
}
void Show::update(float) {
    if (_target != nullptr) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return make<Hide>();
}
void Hide::update(float) {
    if (_target != nullptr) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return make<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    // Must stay the last step: removing the target can destroy it, and a destroyed node drops its
    // actions, possibly including this one. This is one of the cases for which the composites
    // recheck _target after an update.
    if (_target != nullptr) _target->removeFromParentAndCleanup(_cleanup);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

// A removed node cannot be put back from here, so a sequence that contains this action has no
// reverse either.
RemoveSelf* RemoveSelf::reverse() const {
    return nullptr;
}

}  // namespace engine
