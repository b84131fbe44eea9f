// The fill-mode switcher of the heads-up display (black-and-white app, when the setting
// "FillModeSwitcherEnabled" is on). Pressing it fans out three buttons, cross up, empty down and
// fill to the right; releasing over one of them, or in its direction, chooses that fill mode of
// the classic controls, releasing on the centre chooses automatic. Modes: 0 automatic, 1 empty,
// 2 cross, 3 fill. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/actions/action.h"
#include "engine/render/sprite_frame.h"
#include "kelo/ui/touch_node.h"

class ControlSwitcher : public kelo::TouchNode {
public:
    static constexpr float DURATION = 0.1f;
    static constexpr int FILL_ICON_TAG = 3;
    static constexpr int CROSS_ICON_TAG = 2;

    static ControlSwitcher* create();

    bool init() override;
    void load();
    void setOpacity(uint8_t opacity) override;
    void stopAllActions() override;
    void setOnModeChangedFunc(std::function<void(int mode)> callback) {
        _on_mode_changed = std::move(callback);
    }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void switcherDown();
    void switcherUp();
    void switchChildImage(int mode);
    void touchSwitcher() { switchChildImage(0); }
    void touchEmpty() { switchChildImage(1); }
    void touchCross() { switchChildImage(2); }
    void touchFill() { switchChildImage(3); }

    int getMode() const { return _mode; }
    kelo::ScalableNode* get_centre() const { return _centre; }
    kelo::ScalableNode* get_empty() const { return _empty; }
    kelo::ScalableNode* get_cross() const { return _cross; }
    kelo::ScalableNode* get_fill() const { return _fill; }

    ControlSwitcher() = default;

protected:
    // A button without its own touch handling, on the switcher's background.
    kelo::ScalableNode* make_button(engine::SpriteFrame* icon);
    kelo::ScalableNode* addChildSwitch(engine::Node*& holder, engine::SpriteFrame* icon);
    void moveChildSwitch(engine::Node* holder, const engine::Vec2& offset);
    engine::Node* make_background() const;
    // A fade of the switcher's own, which sets the opacity it reaches as it is.
    engine::FiniteTimeAction* fade_to(uint8_t opacity);

    kelo::ScalableNode* _centre = nullptr;
    kelo::ScalableNode* _empty = nullptr;
    kelo::ScalableNode* _cross = nullptr;
    kelo::ScalableNode* _fill = nullptr;
    engine::Node* _empty_holder = nullptr;
    engine::Node* _cross_holder = nullptr;
    engine::Node* _fill_holder = nullptr;
    int _mode = 0;
    uint8_t _half_opacity = 127;
    std::function<void(int)> _on_mode_changed;
    int _ui_version = 0;
    bool _fading = false;
};
