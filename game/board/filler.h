// The floating pens of the filler mode. A pen is pressed and dragged like a pen on paper: it
// paints under its tip (Controls::fill at touch-down and every move, Controls::done at the
// release). filler_fill_pencil is the fill pen the heads-up display makes (through
// filler_fill::create), FillerCross the cross pen, filler_fill_original an older look of the fill
// pen. Main thread only.
#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/math/geometry.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "game/board/logic/cell_state.h"

class Controls;

class Filler : public engine::Node {
public:
    using Callback = std::function<void(Filler* pen)>;
    static constexpr float FADE = 0.1f;

    // Puts the tip at `p` (a screen point) and fades in.
    virtual void show(const engine::Vec2& p);
    void hide();
    // The tip takes the board colour of the game colour, which becomes the pen's mode.
    void setColor(int color);
    using engine::Node::setColor;
    void setControls(Controls* controls) { _controls = controls; }
    bool isContainsTouch(engine::Touch* touch) const;

    void setOnPressFunction(Callback callback) { _on_press = std::move(callback); }
    void setOnReleaseFunction(Callback callback) { _on_release = std::move(callback); }

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;

    // The painting tip in the pen's parent's coordinates.
    engine::Vec2 getTip() const { return getPosition() + _tip_offset; }
    const engine::Vec2& getTipOffset() const { return _tip_offset; }
    int getMode() const { return _mode; }
    engine::Sprite* getTipSprite() const { return _tip; }
    bool isMoving() const { return _moving; }
    bool isShown() const;

    ~Filler() override;

protected:
    Filler() = default;
    // Background and tip sprite at the centre; the pen's size is the background's.
    bool build(engine::SpriteFrame* background, float scale, engine::SpriteFrame* tip,
               float tip_scale);
    void release_fps();

    engine::Sprite* _tip = nullptr;
    engine::Sprite* _background = nullptr;
    engine::Vec2 _tip_offset;
    int _mode = cell_state::EMPTY;
    bool _moving = false;
    bool _cancelled = false;
    Controls* _controls = nullptr;  // not owned
    engine::RefPtr<engine::EventListenerTouchOneByOne> _listener;
    Callback _on_press;
    Callback _on_release;
    bool _fps = false;
};

class filler_fill : public Filler {
public:
    // Makes the fill pen (a filler_fill_pencil); autoreleased.
    static filler_fill* create();

protected:
    filler_fill() = default;
};

class filler_fill_pencil : public filler_fill {
public:
    static filler_fill_pencil* create();
    bool init() override;

    filler_fill_pencil() = default;
};

class filler_fill_original : public filler_fill {
public:
    static filler_fill_original* create();
    bool init() override;

    filler_fill_original() = default;
};

class FillerCross : public Filler {
public:
    static FillerCross* create();
    bool init() override;

    FillerCross() = default;
};
