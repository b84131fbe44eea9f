/*
 * Builds the plain button, the dimming overlay and the round button on one shared base. The frame
 * and sprite forms of init run init(false) first, so the content node, text colour and touch
 * listener exist before a background goes in. Touches arrive at onTouchEvent, which runs the
 * matching callback and then the press effect. Background, text and icon are children of the
 * content node, so a successful init has to come before the calls that add them or look them up.
 */
#include "kelo/ui/button.h"

#include <cassert>

#include "kelo/core/base/logger.h"
#include "kelo/ui/actions.h"

namespace kelo {

namespace {

// Marks the scale action, so pressEffect stops its own earlier action and leaves others on the
// content node running.
constexpr int PRESS_ACTION_TAG = 1;

}  // namespace

// ---- Button ---------------------------------------------------------------------------------

Button::Button() = default;

Button* Button::create(bool with_background) {
    return engine::create<Button>(with_background);
}

Button* Button::create(engine::SpriteFrame* frame) {
    return engine::create<Button>(frame);
}

Button* Button::create(Scale9Sprite* sprite) {
    return engine::create<Button>(sprite);
}

// Fails without a text colour provider even when no background is wanted, so the other init forms
// and Darken_node need that provider too. A missing background provider or picture is no failure:
// the button then simply has no background.
bool Button::init(bool with_background) {
    if (!get_default_text_color_function) {
        logger::addEvent(__PRETTY_FUNCTION__, "no default text colour");
        assert(!"the default button text colour is installed before the first button");
        return false;
    }
    if (!Node::init()) return false;
    _content = Node::create();
    if (_content == nullptr) return false;
    _content->setRelativePositionByParent(0.5f, 0.5f);
    _content->setRelativeSizeByParent(1.0f, 1.0f);
    // Uses the engine's addChild directly, because Button::addChild forwards to _content and would
    // add the content node to itself.
    engine::Node::addChild(_content, _content->getLocalZOrder());
    _text_color = get_default_text_color_function();
    if (with_background && get_default_sprite_9_function) {
        const Sprite_9 skin = get_default_sprite_9_function();
        if (Image* background = Image::create(skin.get_sprite())) setBackground(background, true);
    }
    setTouchEnabled(true);
    addTouchEventListener(
        [this](Base_node* sender, TouchEventType type) { onTouchEvent(sender, type); });
    return true;
}

bool Button::init(engine::SpriteFrame* frame) {
    if (!init(false)) return false;
    if (Image* background = Image::create(frame)) setBackground(background, false);
    return true;
}

bool Button::init(Scale9Sprite* sprite) {
    if (!init(false)) return false;
    if (Image* background = Image::create(sprite)) setBackground(background, true);
    return true;
}

void Button::setBackground(Image* background, bool stretch) {
    _background = background;
    if (stretch) background->setRelativeSizeByParent(1.0f, 1.0f);
    background->setRelativePositionByParent(0.5f, 0.5f);
    _content->addChild(background);
    setDefaultSize(background->getContentSize());
}

void Button::performTouchDown() {
    if (!_on_touch_down) return;
    // Runs a copy, because the callback may install another touch-down function, which would
    // destroy the one being executed. The other two callbacks are copied for the same reason.
    Callback callback = _on_touch_down;
    callback(this);
}

void Button::performTouchUp() {
    if (!_on_touch_up) return;
    Callback callback = _on_touch_up;
    callback(this);
}

void Button::performTouchCancel() {
    if (!_on_touch_cancel) return;
    Callback callback = _on_touch_cancel;
    callback(this);
}

void Button::setText(const std::string& text, const engine::Size& size) {
    setText(text, 18, Text::FONT_BY_LANGUAGE, 1.0f, size);
}

void Button::setText(const std::string& text, Text::Size text_size, Text::FontType font_type,
                     float scale, const engine::Size& size) {
    if (_text != nullptr) {
        _text->setString(text);
        return;
    }
    // One non-zero side is enough to make the button follow the text. With size (1.2, 1.5) a 100
    // by 20 text gives a 120 by 30 button. With (0, 0) a button 200 wide wraps the text at 200 and
    // then gives it 0.9 of the width, 180.
    const bool follow_text = size.width != 0.0f || size.height != 0.0f;
    // A button that follows its text has no width to offer yet, hence 0. Otherwise the width is
    // read at this moment, so the button should have its size before the first setText.
    _text = Text::create(text, text_size, follow_text ? 0.0f : getContentSize().width, font_type);
    if (_text == nullptr) return;
    if (follow_text) {
        setRelativeSizeByNode(_text, size);
    } else {
        _text->setRelativeSizeByParent(0.9f, 0.0f);
        _text->setFitToParent(true);
    }
    _text->setScale(scale);
    if (_text_color != -1) _text->setColor(_text_color);
    _text->setRelativePositionByParent(0.5f, 0.5f);
    _content->addChild(_text);
}

void Button::set_text_relative_position(const engine::Vec2& factors) {
    // No text exists before the first setText, and a position given earlier is not remembered.
    if (_text != nullptr) _text->setRelativePosition(factors);
}

void Button::set_image_relative_position(const engine::Vec2& factors) {
    if (_icon != nullptr) _icon->setRelativePosition(factors);
}

Image* Button::add_image(engine::SpriteFrame* frame) {
    if (_icon != nullptr) {
        // The old icon goes and its pointer is cleared before the new one is made, so a picture
        // that cannot be made leaves no icon instead of a pointer to a removed node.
        _content->removeChild(_icon, true);
        _icon = nullptr;
    }
    _icon = Image::create(frame);
    if (_icon == nullptr) return nullptr;
    _icon->setRelativePositionByParent(0.5f, 0.5f);
    _content->addChild(_icon);
    return _icon;
}

Image* Button::add_image(Scale9Sprite* sprite) {
    if (_icon != nullptr) {
        _content->removeChild(_icon, true);
        _icon = nullptr;
    }
    _icon = Image::create(sprite);
    if (_icon == nullptr) return nullptr;
    _icon->setRelativePositionByParent(0.5f, 0.5f);
    _content->addChild(_icon);
    return _icon;
}

void Button::set_top_enabled(bool enabled) {
    if (_background == nullptr) return;
    Scale9Sprite* sprite = _background->get_scale_9();
    if (sprite == nullptr) return;
    sprite->setTopLeftVisible(enabled);
    sprite->setTopVisible(enabled);
    sprite->setTopRightVisible(enabled);
}

// Has no effect until init has made the content node.
void Button::addChild(engine::Node* child, int local_z_order) {
    if (_content == nullptr) return;
    _content->addChild(child, local_z_order);
}

// Needs the content node, unlike addChild. The button's own background, text and icon are children
// there as well.
Node* Button::get_child(const std::string& name) const {
    return _content->get_child(name);
}

Node* Button::get_child(int tag) const {
    return _content->get_child(tag);
}

void Button::remove_child(const std::string& name) {
    _content->remove_child(name);
}

// The callback runs before the press effect, which still reads the button's members, so the button
// has to outlive its callbacks.
void Button::onTouchEvent(Base_node*, TouchEventType type) {
    switch (type) {
        case TouchEventType::BEGAN:
            performTouchDown();
            pressEffect(true);
            break;
        case TouchEventType::ENDED:
            performTouchUp();
            pressEffect(false);
            break;
        case TouchEventType::CANCELED:
            performTouchCancel();
            pressEffect(false);
            break;
        case TouchEventType::MOVED:
            break;
    }
}

void Button::pressEffect(bool pressed) {
    if (_effect != EFFECT_SCALE || _content == nullptr) return;
    // A quick tap can be released before the shrink has finished; without this stop both scale
    // actions would run on the content at once.
    _content->stopActionByTag(PRESS_ACTION_TAG);
    auto* action = Scale_to::create(consts::ANIMATION_DURATION, pressed ? 0.9f : 1.0f);
    action->setTag(PRESS_ACTION_TAG);
    _content->runAction(action);
}

// ---- Darken_node ------------------------------------------------------------------------------

Darken_node* Darken_node::create() {
    // This class has its own provider, which hides the one of the same name in Button, so
    // installing a default button background does not serve the overlay.
    if (!get_default_sprite_9_function) {
        logger::addEvent(__PRETTY_FUNCTION__, "no overlay picture");
        assert(!"the overlay picture is installed before the first overlay");
        return nullptr;
    }
    Scale9Sprite* sprite = get_default_sprite_9_function().get_sprite();
    if (sprite == nullptr) return nullptr;
    return engine::create<Darken_node>(sprite);
}

bool Darken_node::init(Scale9Sprite* sprite) {
    if (!Button::init(sprite)) return false;
    // Slightly larger than the overlay, so no edge shows.
    if (_background != nullptr) _background->setRelativeSizeByParent(1.02f, 1.02f);
    // Shrinking to 0.9 on a touch would uncover the edges of what the overlay dims.
    setEffect(EFFECT_NONE);
    setOpacity(0);
    // Occupies the button's touch-down slot, so a later setOnTouchDownFunction on an overlay
    // replaces this handler. A touch during either fade still counts, as long as the opacity is
    // above 0.
    setOnTouchDownFunction([this](Button*) {
        if (getOpacity() > 0 && _touch_function) {
            std::function<void()> function = _touch_function;
            function();
        }
    });
    return true;
}

void Darken_node::show() {
    // A fade-out still under way would otherwise hide the overlay after it has been shown again.
    stopAllActions();
    runAction(ShowAndFadeIn::create(consts::ANIMATION_DURATION));
}

void Darken_node::hide() {
    stopAllActions();
    runAction(FadeOutAndHide::create());
}

// ---- RoundButton ------------------------------------------------------------------------------

RoundButton* RoundButton::create() {
    // Without a background nothing here gives the button a size, so the caller sets one; until the
    // width is above 0, hitTest returns false.
    return engine::create<RoundButton>(false);
}

bool RoundButton::hitTest(const engine::Vec2& point, const Camera* camera,
                          engine::Vec2* node_point) const {
    if (getContentSize().width <= 0.0f) return false;
    engine::Vec2 local;
    // Called for the local point it writes; its own verdict is ignored, because the circle
    // decides.
    Button::hitTest(point, camera, &local);
    // Filled in for a miss too, but left untouched when the width is not above 0.
    if (node_point != nullptr) *node_point = local;
    const float r = getContentSize().width * 0.5f;
    const float dx = local.x - r, dy = local.y - r;
    // Squared lengths avoid a root. For a width of 100 the radius is 50 and the centre (50, 50):
    // the point (85, 85) gives 2450, within 2500, and hits, while (90, 90) gives 3200 and misses.
    return dx * dx + dy * dy <= r * r;
}

}  // namespace kelo
