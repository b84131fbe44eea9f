/*
 * Builds the fade, scale, move and visibility actions that run on nodes, on top of the engine's
 * own, and keeps FpsManager told of them. Each create() goes through make(), which yields an
 * autoreleased action or null. Most types register with the manager in startWithTarget() and leave
 * it in stop(); Scale_to and Move_to register as soon as they are created, and VisibleAction does
 * not register. The destructors of the registering types unregister too, which covers an action
 * destroyed without being stopped. Clones are built from stored parameters, not from the progress
 * of a running action.
 */
#include "kelo/ui/actions.h"

#include <new>

#include "kelo/core/base/singleton.h"
#include "kelo/core/fps_manager.h"
#include "kelo/ui/node.h"

namespace kelo {

namespace {

void fps_add(const void* action) {
    t_singleton<FpsManager>::i()->add(action);
}

// Must cope with an action that is not registered: one created but never started gets here from
// its destructor, and a stopped one gets here twice. The exists() check keeps a late destructor
// from asking for a manager that is not there.
void fps_remove(const void* action) {
    if (t_singleton<FpsManager>::exists()) t_singleton<FpsManager>::i()->remove(action);
}

// Allocates without throwing, runs `init` on the new action and autoreleases it; null when
// either fails.
template <class T, class Init>
T* make(Init&& init) {
    T* action = new (std::nothrow) T();
    if (action == nullptr) return nullptr;
    if (!init(action)) {
        // Deleting directly is right only here, before autorelease() has handed the action to the
        // engine's deferred release.
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace

// ---- FadeOut -----------------------------------------------------------------------------

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>([&](FadeOut* a) { return a->init(duration, 0); });
}

FadeOut::~FadeOut() {
    fps_remove(this);
}

void FadeOut::startWithTarget(engine::Node* target) {
    engine::FadeTo::startWithTarget(target);
    fps_add(this);
}

void FadeOut::stop() {
    fps_remove(this);
    engine::FadeTo::stop();
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

// ---- FadeOutAndHide ----------------------------------------------------------------------

FadeOutAndHide* FadeOutAndHide::create(float duration) {
    return make<FadeOutAndHide>([&](FadeOutAndHide* a) { return a->init(duration, 0); });
}

FadeOutAndHide::~FadeOutAndHide() {
    fps_remove(this);
}

void FadeOutAndHide::startWithTarget(engine::Node* target) {
    engine::FadeTo::startWithTarget(target);
    fps_add(this);
}

void FadeOutAndHide::stop() {
    // Hiding is tied to stop(), not to the fade reaching 0, so a fade halted halfway hides its
    // node as well. It comes before the base stop(), while _target is still at hand.
    if (_target != nullptr) _target->setVisible(false);
    fps_remove(this);
    engine::FadeTo::stop();
}

FadeOutAndHide* FadeOutAndHide::clone() const {
    return create(_duration);
}

// ---- FadeTo ------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>([&](FadeTo* a) { return a->init(duration, opacity); });
}

FadeTo::~FadeTo() {
    fps_remove(this);
}

void FadeTo::startWithTarget(engine::Node* target) {
    engine::FadeTo::startWithTarget(target);
    fps_add(this);
}

void FadeTo::stop() {
    fps_remove(this);
    engine::FadeTo::stop();
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

// ---- ShowAndFadeIn -----------------------------------------------------------------------

ShowAndFadeIn* ShowAndFadeIn::create(float duration) {
    return make<ShowAndFadeIn>([&](ShowAndFadeIn* a) { return a->init(duration, 255); });
}

ShowAndFadeIn::~ShowAndFadeIn() {
    fps_remove(this);
}

// Keeps the unshortened duration, read back through getDuration() so that it matches what the base
// class stored. startWithTarget() and clone() work from this value.
void ShowAndFadeIn::setDuration(float duration) {
    engine::FadeIn::setDuration(duration);
    _full_duration = getDuration();
}

void ShowAndFadeIn::startWithTarget(engine::Node* target) {
    if (target != nullptr) {
        if (_from_0) {
            target->setOpacity(0);
            // Restores the full length, which an earlier start from a partly opaque node may have
            // shortened. The qualified call bypasses the override above, so _full_duration stays
            // as it was.
            engine::FadeIn::setDuration(_full_duration);
        } else {
            // Shortened from the full duration each time, so a restarted action does not shrink
            // again.
            double share = (255.0 - target->getOpacity()) / 255.0;
            // The fade keeps its speed whatever the opacity it starts from: with a full duration
            // of 2 and an opacity of 204, share is 51 / 255 = 0.2 and the fade lasts 0.4. A node
            // already at 255 gives a duration of 0.
            engine::FadeIn::setDuration(static_cast<float>(_full_duration * share));
        }
        target->setVisible(true);
    }
    engine::FadeIn::startWithTarget(target);
    fps_add(this);
}

void ShowAndFadeIn::stop() {
    fps_remove(this);
    engine::FadeIn::stop();
}

ShowAndFadeIn* ShowAndFadeIn::clone() const {
    // Uses the full duration because _duration may hold the shortened one of the last start.
    ShowAndFadeIn* copy = create(_full_duration);
    if (copy != nullptr) copy->set_from_0(_from_0);
    return copy;
}

// ---- ShowAndFadeTo -----------------------------------------------------------------------

ShowAndFadeTo* ShowAndFadeTo::create(float duration, uint8_t opacity, bool change_start_opacity) {
    return make<ShowAndFadeTo>([&](ShowAndFadeTo* a) {
        a->setChangeStartOpacity(change_start_opacity);
        return a->init(duration, opacity);
    });
}

ShowAndFadeTo::~ShowAndFadeTo() {
    fps_remove(this);
}

void ShowAndFadeTo::startWithTarget(engine::Node* target) {
    if (target != nullptr) {
        // Zeroed before the node is shown, so it does not appear at its old opacity. Without the
        // flag the opacity is left alone, and the duration is not scaled in either case.
        if (_change_start_opacity) target->setOpacity(0);
        target->setVisible(true);
    }
    engine::FadeTo::startWithTarget(target);
    fps_add(this);
}

void ShowAndFadeTo::stop() {
    fps_remove(this);
    engine::FadeTo::stop();
}

ShowAndFadeTo* ShowAndFadeTo::clone() const {
    return create(_duration, _to, _change_start_opacity);
}

// ---- Scale_by ----------------------------------------------------------------------------

Scale_by* Scale_by::create(float duration, float factor) {
    return make<Scale_by>([&](Scale_by* a) { return a->init(duration, factor, factor); });
}

Scale_by::~Scale_by() {
    fps_remove(this);
}

void Scale_by::startWithTarget(engine::Node* target) {
    engine::ScaleBy::startWithTarget(target);
    fps_add(this);
}

void Scale_by::stop() {
    fps_remove(this);
    engine::ScaleBy::stop();
}

Scale_by* Scale_by::clone() const {
    // Calls init() directly because create() takes a single factor, while the two axes are stored
    // separately.
    return make<Scale_by>([&](Scale_by* a) { return a->init(_duration, _end_x, _end_y); });
}

Scale_by* Scale_by::reverse() const {
    // A factor of 0 has no inverse, so the result is null and callers must check for it. Otherwise
    // each axis gets its reciprocal: a factor of 4 is reversed by 0.25.
    if (_end_x == 0.0f || _end_y == 0.0f) return nullptr;
    return make<Scale_by>(
        [&](Scale_by* a) { return a->init(_duration, 1.0f / _end_x, 1.0f / _end_y); });
}

// ---- Scale_to ----------------------------------------------------------------------------

Scale_to* Scale_to::create(float duration, float scale) {
    Scale_to* action = make<Scale_to>([&](Scale_to* a) { return a->init(duration, scale, scale); });
    if (action != nullptr) fps_add(action);
    return action;
}

Scale_to::~Scale_to() {
    fps_remove(this);
}

Scale_to* Scale_to::clone() const {
    Scale_to* action =
        make<Scale_to>([&](Scale_to* a) { return a->init(_duration, _end_x, _end_y); });
    // This path does not go through create(), so the clone has to be registered here.
    if (action != nullptr) fps_add(action);
    return action;
}

// ---- Move_to -----------------------------------------------------------------------------

Move_to* Move_to::create(float duration, const engine::Vec2& position) {
    Move_to* action = make<Move_to>([&](Move_to* a) {
        // Keeps the destination for clone(), which passes it to create() and so gets the copy
        // registered as well.
        a->_end_position = position;
        return a->init(duration, position);
    });
    if (action != nullptr) fps_add(action);
    return action;
}

Move_to::~Move_to() {
    fps_remove(this);
}

Move_to* Move_to::clone() const {
    return create(_duration, _end_position);
}

// ---- MoveBy ------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const engine::Vec2& offset) {
    return make<MoveBy>([&](MoveBy* a) { return a->init(duration, offset); });
}

MoveBy::~MoveBy() {
    fps_remove(this);
}

void MoveBy::startWithTarget(engine::Node* target) {
    engine::MoveBy::startWithTarget(target);
    fps_add(this);
}

void MoveBy::stop() {
    fps_remove(this);
    engine::MoveBy::stop();
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

// ---- AbsoluteMoveTo ----------------------------------------------------------------------

AbsoluteMoveTo* AbsoluteMoveTo::create(float duration, const engine::Vec2& target) {
    return make<AbsoluteMoveTo>([&](AbsoluteMoveTo* a) { return a->init(duration, target); });
}

bool AbsoluteMoveTo::init(float duration, const engine::Vec2& target) {
    _end = target;
    return initWithDuration(duration);
}

AbsoluteMoveTo::~AbsoluteMoveTo() {
    fps_remove(this);
}

void AbsoluteMoveTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (auto* node = dynamic_cast<kelo::Node*>(target)) {
        // _last_set begins equal to _start, so the first update() sees no outside movement. A
        // target that is not a kelo::Node has no absolute position to read; the action then runs
        // its time without moving it.
        _start = _last_set = node->getAbsolutePosition();
        _delta = _end - _start;
    }
    fps_add(this);
}

// Moves by adding progress to a start that drifts with outside changes. With x going from 0 to
// 100, t = 0.25 sets 25; if something else then shifts the node to 35, t = 0.5 raises _start to 10
// and sets 60. The move then ends at 110, keeping the outside shift.
void AbsoluteMoveTo::update(float t) {
    auto* node = dynamic_cast<kelo::Node*>(_target);
    if (node == nullptr) return;
    // Take over whatever others moved since the last step.
    _start += node->getAbsolutePosition() - _last_set;
    engine::Vec2 position = _start + _delta * t;
    node->setAbsolutePosition(position);
    _last_set = position;
}

void AbsoluteMoveTo::stop() {
    fps_remove(this);
    engine::ActionInterval::stop();
}

AbsoluteMoveTo* AbsoluteMoveTo::clone() const {
    return create(_duration, _end);
}

// Answers null, so a caller must check before using the result.
AbsoluteMoveTo* AbsoluteMoveTo::reverse() const {
    return nullptr;
}

// ---- VisibleAction -----------------------------------------------------------------------

VisibleAction* VisibleAction::create(bool visible) {
    return make<VisibleAction>([&](VisibleAction* a) { return a->init(visible); });
}

bool VisibleAction::init(bool visible) {
    _visible = visible;
    return initWithDuration(0.0f);
}

// Ignores the progress value: any step applies the flag, so the zero duration set in init() is
// enough.
void VisibleAction::update(float) {
    if (_target != nullptr) _target->setVisible(_visible);
}

VisibleAction* VisibleAction::clone() const {
    VisibleAction* copy = create(_visible);
    // create() gives a duration of 0, so one changed through setDuration() has to be carried over.
    if (copy != nullptr) copy->setDuration(_duration);
    return copy;
}

VisibleAction* VisibleAction::reverse() const {
    return create(!_visible);
}

}  // namespace kelo
