// Action bases: an action changes its target node over time. Interval actions map elapsed
// time to update(t) with t in 0..1; instant actions do their work on their first step.
// Depends on engine/base and engine/scene (forward only).
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A new, not started copy (autoreleased).
    virtual Action* clone() const = 0;
    // A new action doing the opposite (autoreleased), or null when the kind has no reverse.
    virtual Action* reverse() const = 0;

    // Binds the action to `target` and resets its progress. Overrides call the base first.
    virtual void startWithTarget(Node* target);
    // Ends the action early or after it is done; the target is cleared. Overrides call the
    // base last.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds (called once a frame by the action manager).
    virtual void step(float dt) = 0;
    // Applies progress t (0 start, 1 end).
    virtual void update(float t);

    // Null before start and after stop.
    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _original_target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _original_target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    // May be changed before the action starts (or in startWithTarget).
    virtual void setDuration(float duration) { _duration = duration < 0.0f ? 0.0f : duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;
    float _duration = 0.0f;
};

// The base to subclass for timed actions: override update(t) (and startWithTarget to read the
// target's starting state), clone and reverse. Each step adds dt to the elapsed time and
// calls update with elapsed / duration, clamped to 0..1; a zero duration gives update(1) on
// the first step. Done once elapsed reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _stepped = false;
};

// An action of no duration: the first step calls update(1) and the action is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    ActionInstant() = default;
    bool _done = false;
};

}  // namespace engine
