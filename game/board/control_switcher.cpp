/*
 * Builds a round of touch buttons around a centre button and turns one continuous press into a
 * choice of mode. The switcher takes the whole touch itself and passes it by hand to its child
 * buttons, whose touch-up handlers all end in switchChildImage, the one place where the mode
 * changes and the callback runs. Pressing and releasing also drive the fan-out and fold
 * animations. These share the opacity state with setOpacity: _half_opacity holds the resting look,
 * and _fading tells the switcher's own fades from values set by a caller. load must run before any
 * touch arrives, since it creates the buttons.
 */
#include "game/board/control_switcher.h"

#include "engine/actions/actions.h"
#include "engine/input/touch.h"
#include "engine/render/sprite.h"
#include "game/board/logic/hud_rules.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/scale9_sprite.h"

ControlSwitcher* ControlSwitcher::create() {
    return engine::create<ControlSwitcher>();
}

bool ControlSwitcher::init() {
    if (!kelo::TouchNode::init()) return false;
    load();
    return true;
}

// The content size of the node returned here becomes the size of the switcher and of each button,
// so both looks must come back with a usable size. _ui_version has to be set before the call.
engine::Node* ControlSwitcher::make_background() const {
    if (_ui_version == 1) {
        auto* sprite = engine::Sprite::createWithSpriteFrame(textures::BUTTON_HUD_2);
        if (sprite != nullptr) sprite->setOpacity(220);
        return sprite;
    }
    auto* sprite = textures::HUD_BUTTON.get_sprite();
    if (sprite != nullptr) sprite->setContentSize(textures::HUD_BUTTON.get_original_size());
    return sprite;
}

kelo::ScalableNode* ControlSwitcher::make_button(engine::SpriteFrame* icon) {
    auto* button = kelo::ScalableNode::create();
    engine::Node* background = make_background();
    if (button == nullptr || background == nullptr) return button;
    button->setCascadeOpacityEnabled(true);
    const engine::Size size = background->getContentSize();
    button->setContentSize(size);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(size.width / 2, size.height / 2);
    button->addChild(background, 0);
    // The icon gets tag 1, which is also the number of a mode. The centre button is therefore made
    // without an icon here, and load adds its icons under their own mode tags.
    if (icon != nullptr) {
        auto* sprite = engine::Sprite::createWithSpriteFrame(icon);
        sprite->setPosition(size.width / 2, size.height / 2);
        button->addChild(sprite, 1, 1);
    }
    button->setEnabled(false);  // the switcher passes its touches on
    return button;
}

// The button sits at the origin of a holder node, and only the holder is moved by the fan-out. The
// holder starts at the switcher's centre, so the switcher's content size must already be set. At
// z-order 0 the folded button lies beneath the centre button, which is added at 1.
kelo::ScalableNode* ControlSwitcher::addChildSwitch(engine::Node*& holder,
                                                    engine::SpriteFrame* icon) {
    holder = engine::Node::create();
    holder->setCascadeOpacityEnabled(true);
    const engine::Size& size = getContentSize();
    holder->setPosition(size.width / 2, size.height / 2);
    addChild(holder, 0);
    kelo::ScalableNode* button = make_button(icon);
    button->setScale(0.8f);
    button->setPosition(engine::Vec2::ZERO);
    button->setVisible(false);
    holder->addChild(button);
    return button;
}

void ControlSwitcher::load() {
    _ui_version = t_singleton<Preferences>::i()->get_ui_version();
    setCascadeOpacityEnabled(true);
    engine::Node* background = make_background();
    if (background == nullptr) return;
    const engine::Size size = background->getContentSize();
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(size);
    setOnTouchDownFunction([this](kelo::TouchNode*) { switcherDown(); });
    setOnTouchUpFunction([this](kelo::TouchNode*) { switcherUp(); });
    const bool v1 = _ui_version == 1;
    engine::SpriteFrame* cross_icon = v1 ? textures::ICON_HUD_CROSS_2 : textures::ICON_HUD_CROSS;
    engine::SpriteFrame* fill_icon = v1 ? textures::ICON_HUD_FILL_2 : textures::ICON_HUD_FILL;
    _cross = addChildSwitch(_cross_holder, cross_icon);
    _empty = addChildSwitch(_empty_holder, nullptr);
    _fill = addChildSwitch(_fill_holder, fill_icon);
    _cross->setOnTouchUpFunction([this](kelo::TouchNode*) { touchCross(); });
    _empty->setOnTouchUpFunction([this](kelo::TouchNode*) { touchEmpty(); });
    _fill->setOnTouchUpFunction([this](kelo::TouchNode*) { touchFill(); });
    _centre = make_button(nullptr);
    _centre->setPosition(size.width / 2, size.height / 2);
    _centre->setOnTouchUpFunction([this](kelo::TouchNode*) { touchSwitcher(); });
    // Each icon's tag equals its mode number, which is how switchChildImage finds it. Both start
    // hidden because the initial mode 0 has no icon.
    for (auto [icon, tag] : {std::pair{fill_icon, FILL_ICON_TAG}, {cross_icon, CROSS_ICON_TAG}}) {
        auto* sprite = engine::Sprite::createWithSpriteFrame(icon);
        if (sprite == nullptr) continue;
        sprite->setPosition(size.width / 2, size.height / 2);
        sprite->setVisible(false);
        _centre->addChild(sprite, 1, tag);
    }
    addChild(_centre, 1);
}

void ControlSwitcher::setOpacity(uint8_t opacity) {
    // The switcher's own fades set the opacity they reach; a value given from outside is the
    // full look, of which the automatic mode shows half.
    if (_fading) {
        kelo::TouchNode::setOpacity(opacity);
        return;
    }
    // Integer halving drops the odd unit: 255 is stored as 127, and switcherUp doubles it back to
    // 254. The doubled value can't overflow a uint8_t.
    _half_opacity = static_cast<uint8_t>(opacity / 2);
    kelo::TouchNode::setOpacity(_half_opacity);
}

void ControlSwitcher::stopAllActions() {
    kelo::TouchNode::stopAllActions();
    // Stopping the actions also drops the CallFunc that would have cleared the flag. If it stayed
    // set, later values from a caller would be applied without halving.
    _fading = false;
}

// The flag is raised when the action is built, not when it starts, so it also covers any delay
// placed before the fade. Call stopAllActions before this, not after, or the flag is lost.
engine::FiniteTimeAction* ControlSwitcher::fade_to(uint8_t opacity) {
    _fading = true;
    return engine::Sequence::create(kelo::FadeTo::create(DURATION, opacity),
                                    engine::CallFunc::create([this] { _fading = false; }));
}

void ControlSwitcher::moveChildSwitch(engine::Node* holder, const engine::Vec2& offset) {
    const engine::Size& size = getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    // An unfinished fold could still be moving the holder. Stopping it and starting again from the
    // centre gives each fan-out the same path.
    holder->stopAllActions();
    holder->setPosition(centre);
    holder->runAction(kelo::Move_to::create(DURATION, centre + offset));
}

void ControlSwitcher::switcherDown() {
    stopAllActions();
    kelo::TouchNode::setOpacity(255);  // as it is, not halved
    const float d = 0.7f * _cross->getContentSize().height;
    // The opacity is already 255, so this fade changes nothing visible and serves as a wait of
    // DURATION before the buttons appear. A release within that time stops the sequence, and the
    // buttons stay hidden. With a button height of 100 they travel 70 units.
    runAction(engine::Sequence::create(fade_to(255), engine::CallFunc::create([this, d] {
                                           for (auto* b : {_cross, _empty, _fill}) {
                                               b->setVisible(true);
                                           }
                                           moveChildSwitch(_cross_holder, {0, d});
                                           moveChildSwitch(_empty_holder, {0, -d});
                                           moveChildSwitch(_fill_holder, {d, 0});
                                       })));
}

void ControlSwitcher::switcherUp() {
    const engine::Size& size = getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    for (auto* holder : {_cross_holder, _empty_holder, _fill_holder}) {
        holder->stopAllActions();
        holder->runAction(kelo::Move_to::create(DURATION, centre));
    }
    stopAllActions();
    // Automatic mode rests at half the caller's opacity, the others at the full value: given 200,
    // mode 0 fades to 100 and mode 3 to 200.
    const uint8_t target = _mode != 0 ? static_cast<uint8_t>(_half_opacity * 2) : _half_opacity;
    // The delay equals the holders' travel time, so the buttons are hidden only once they are back
    // at the centre. The moves run on the holders and are untouched by the switcher's
    // stopAllActions.
    runAction(engine::Sequence::create(engine::DelayTime::create(DURATION),
                                       engine::CallFunc::create([this] {
                                           for (auto* b : {_cross, _empty, _fill}) {
                                               b->setVisible(false);
                                           }
                                       }),
                                       fade_to(target)));
}

void ControlSwitcher::switchChildImage(int mode) {
    // Dragging can request the same mode on every move. Returning here keeps the icon fade from
    // restarting and the callback from repeating.
    if (mode == _mode) return;
    if (engine::Node* old_icon = _centre->getChildByTag(_mode)) {
        old_icon->stopAllActions();
        old_icon->runAction(kelo::FadeOutAndHide::create(DURATION));
    }
    if (engine::Node* icon = _centre->getChildByTag(mode)) {
        icon->stopAllActions();
        icon->setOpacity(0);
        icon->runAction(kelo::ShowAndFadeTo::create(DURATION, 255, true));
    }
    // Stored before the callback, so getMode already gives the new mode inside it.
    _mode = mode;
    if (_on_mode_changed) _on_mode_changed(mode);
}

// The child buttons are disabled and get no touches of their own, so the centre is told of the
// press here.
bool ControlSwitcher::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!kelo::TouchNode::onTouchBegan(touch, event)) return false;
    _centre->onTouchMoved(touch, event);
    return true;
}

void ControlSwitcher::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    kelo::TouchNode::onTouchMoved(touch, event);
    bool over = false;
    for (auto* b : {_centre, _empty, _cross, _fill}) {
        // Hidden buttons don't count, so until the fan-out only the centre can hold the finger.
        over = over || (b->isVisible() && b->isContainsTouch(touch));
    }
    // Outside every button a mode is chosen during the drag, without waiting for the release. A
    // button that is still selected wins; otherwise the direction from the switcher's centre
    // decides, with any result other than 1 or 2 meaning fill.
    if (!over) {
        if (_empty->isSelected()) {
            _empty->performTouchUp();
        } else if (_fill->isSelected()) {
            _fill->performTouchUp();
        } else if (_cross->isSelected()) {
            _cross->performTouchUp();
        } else {
            const engine::Size& size = getContentSize();
            const engine::Vec2 d = convertToNodeSpace(touch->getLocation()) -
                                   engine::Vec2(size.width / 2, size.height / 2);
            switch (hud_rules::switcher_mode_by_direction(d.x, d.y)) {
                case 1:
                    _empty->performTouchUp();
                    break;
                case 2:
                    _cross->performTouchUp();
                    break;
                default:
                    _fill->performTouchUp();
                    break;
            }
        }
    }
    // Forwarded last, so the isSelected checks above see the selection from before this move.
    for (auto* b : {_empty, _cross, _fill}) b->onTouchMoved(touch, event);
}

void ControlSwitcher::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The buttons' handlers run the mode callback, which may release the switcher. This reference
    // keeps it alive until the fold has been started.
    engine::RefPtr<ControlSwitcher> keep(this);
    kelo::TouchNode::onTouchEnded(touch, event);
    const bool over_centre = _centre->isContainsTouch(touch);
    _centre->onTouchEnded(touch, event);
    for (auto* b : {_empty, _cross, _fill}) {
        // The centre wins where buttons overlap. At height 100 the cross button is centred 70 up
        // and scaled to 80, so it covers 30 to 110, while the centre reaches 50. Cancelling the
        // others keeps them from replacing the automatic mode just chosen.
        if (over_centre) {
            b->onTouchCancelled(touch, event);
        } else {
            b->onTouchEnded(touch, event);
        }
    }
    // Folded after the button under the finger chose its mode, so the look is that mode's.
    performTouchUp();
}

// An interrupted touch is handled as a release: it can still choose a mode, and it folds the
// buttons.
void ControlSwitcher::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}
