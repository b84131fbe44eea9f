// The framework's timed actions. Each wraps the engine action of its kind and keeps the frame
// limiter (kelo::FpsManager) at the normal frame rate while it runs: registered on start and
// unregistered on stop and on destruction, except Scale_to and Move_to, which are registered from
// creation until destruction. A few add behaviour of their own: show before fading in, hide
// after fading out, a visibility switch, and a move of a kelo::Node's absolute position that
// adds up with other movement. Clones copy every setting. Main thread only.
#pragma once

#include <cstdint>

#include "engine/actions/action.h"
#include "engine/actions/actions.h"
#include "engine/math/geometry.h"

namespace consts {
constexpr float ANIMATION_DURATION = 0.2f;  // the duration of every create() that takes none
constexpr float DELAY_DURATION = 0.02f;
}  // namespace consts

namespace kelo {

// Fades to opacity 0.
class FadeOut : public engine::FadeTo {
public:
    static FadeOut* create(float duration);
    static FadeOut* create() { return create(consts::ANIMATION_DURATION); }
    ~FadeOut() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    FadeOut* clone() const override;
};

// Fades to opacity 0; when it stops, done or not, its target is made invisible.
class FadeOutAndHide : public engine::FadeTo {
public:
    static FadeOutAndHide* create(float duration);
    static FadeOutAndHide* create() { return create(consts::ANIMATION_DURATION); }
    ~FadeOutAndHide() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    FadeOutAndHide* clone() const override;
};

class FadeTo : public engine::FadeTo {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    static FadeTo* create(uint8_t opacity) { return create(consts::ANIMATION_DURATION, opacity); }
    ~FadeTo() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    FadeTo* clone() const override;
};

// Shows its target and fades it in to 255. From 0 (the default), the target starts at opacity
// 0; otherwise it starts where it is and the duration shrinks to the share of opacity still to
// gain: duration x (255 - opacity) / 255.
class ShowAndFadeIn : public engine::FadeIn {
public:
    static ShowAndFadeIn* create(float duration);
    static ShowAndFadeIn* create() { return create(consts::ANIMATION_DURATION); }
    ~ShowAndFadeIn() override;
    void set_from_0(bool from_0) { _from_0 = from_0; }
    bool is_from_0() const { return _from_0; }
    // The duration before any shortening.
    float getFullDuration() const { return _full_duration; }
    void setDuration(float duration) override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    ShowAndFadeIn* clone() const override;

private:
    bool _from_0 = true;
    float _full_duration = 0.0f;
};

// Shows its target and fades it to an opacity; with "change start opacity" the target starts
// at opacity 0.
class ShowAndFadeTo : public engine::FadeTo {
public:
    static ShowAndFadeTo* create(float duration, uint8_t opacity, bool change_start_opacity);
    static ShowAndFadeTo* create(uint8_t opacity, bool change_start_opacity) {
        return create(consts::ANIMATION_DURATION, opacity, change_start_opacity);
    }
    ~ShowAndFadeTo() override;
    void setChangeStartOpacity(bool change) { _change_start_opacity = change; }
    bool isChangeStartOpacity() const { return _change_start_opacity; }
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    ShowAndFadeTo* clone() const override;

private:
    bool _change_start_opacity = false;
};

class Scale_by : public engine::ScaleBy {
public:
    static Scale_by* create(float duration, float factor);
    ~Scale_by() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    Scale_by* clone() const override;
    Scale_by* reverse() const override;  // null for a zero factor
};

// Registered from creation until destruction.
class Scale_to : public engine::ScaleTo {
public:
    static Scale_to* create(float duration, float scale);
    static Scale_to* create(float scale) { return create(consts::ANIMATION_DURATION, scale); }
    ~Scale_to() override;
    Scale_to* clone() const override;
};

// Registered from creation until destruction.
class Move_to : public engine::MoveTo {
public:
    static Move_to* create(float duration, const engine::Vec2& position);
    static Move_to* create(const engine::Vec2& position) {
        return create(consts::ANIMATION_DURATION, position);
    }
    ~Move_to() override;
    Move_to* clone() const override;

private:
    engine::Vec2 _end_position;  // the engine keeps its own copy private
};

// Null when the engine's initialisation fails.
class MoveBy : public engine::MoveBy {
public:
    static MoveBy* create(float duration, const engine::Vec2& offset);
    ~MoveBy() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
};

// Moves a kelo::Node's absolute position to `target`. Movement of that position by others while
// it runs is added on: a node pushed 10 points aside ends 10 points beyond the target. Targets
// of other kinds are not moved.
class AbsoluteMoveTo : public engine::ActionInterval {
public:
    static AbsoluteMoveTo* create(float duration, const engine::Vec2& target);
    static AbsoluteMoveTo* create(const engine::Vec2& target) {
        return create(consts::ANIMATION_DURATION, target);
    }
    bool init(float duration, const engine::Vec2& target);
    ~AbsoluteMoveTo() override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    AbsoluteMoveTo* clone() const override;
    // Not reversible: null.
    AbsoluteMoveTo* reverse() const override;

private:
    engine::Vec2 _end;
    engine::Vec2 _delta;
    engine::Vec2 _start;
    engine::Vec2 _last_set;
};

// Sets its target's visibility on its only step (duration 0). Not registered.
class VisibleAction : public engine::ActionInterval {
public:
    static VisibleAction* create(bool visible);
    bool init(bool visible);
    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    void update(float t) override;
    VisibleAction* clone() const override;
    // The opposite switch.
    VisibleAction* reverse() const override;

private:
    bool _visible = false;
};

}  // namespace kelo
