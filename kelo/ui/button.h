// Buttons. kelo::Button is a layout node holding a content node that fills it and receives every
// child added to the button, so that the press effect (the content shrinks to 0.9 while pressed)
// scales the background, text and icon together; it calls touch-down, touch-up and touch-cancel
// callbacks. kelo::Darken_node is the full-screen dimming overlay behind dialogs, which reacts to
// a touch only while it shows; kelo::RoundButton is a button whose touch area is a circle.
//
// Skins come from process-wide providers that the game installs at start: the text colour
// (required before the first button), the default background (optional) and the overlay's
// picture (required before the first overlay). A missing required provider makes create()
// return null, with a breadcrumb and a debug assertion. Depends on engine/ and kelo/ui. Main
// thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/math/geometry.h"
#include "engine/render/sprite_frame.h"
#include "kelo/core/resources.h"
#include "kelo/ui/descriptors.h"
#include "kelo/ui/image.h"
#include "kelo/ui/node.h"
#include "kelo/ui/scale9_sprite.h"
#include "kelo/ui/text.h"

namespace kelo {

class Button : public Node {
public:
    enum Effect : int { EFFECT_NONE = 0, EFFECT_SCALE = 1 };
    using Callback = std::function<void(Button*)>;

    // Process-wide providers; empty until installed.
    static inline std::function<Sprite_9()> get_default_sprite_9_function;
    static inline std::function<Resources::Color()> get_default_text_color_function;
    static void set_default_sprite_9_function(const std::function<Sprite_9()>& provider) {
        get_default_sprite_9_function = provider;
    }
    static void set_default_text_color_function(const std::function<Resources::Color()>& provider) {
        get_default_text_color_function = provider;
    }

    // With the default background when asked for and installed. Null on failure.
    static Button* create(bool with_background = true);
    // The frame as background; the button takes its size.
    static Button* create(engine::SpriteFrame* frame);
    // The nine-slice sprite as background, stretched to the button.
    static Button* create(Scale9Sprite* sprite);

    using Node::init;
    virtual bool init(bool with_background);
    virtual bool init(engine::SpriteFrame* frame);
    virtual bool init(Scale9Sprite* sprite);

    Button();

    // ---- Callbacks -----------------------------------------------------------------------
    virtual void setOnTouchDownFunction(const Callback& callback) { _on_touch_down = callback; }
    virtual void setOnTouchUpFunction(const Callback& callback) { _on_touch_up = callback; }
    virtual void setOnTouchCancelFunction(const Callback& callback) { _on_touch_cancel = callback; }
    virtual void performTouchDown();
    virtual void performTouchUp();
    virtual void performTouchCancel();

    // ---- Text, icon, background ----------------------------------------------------------
    // Text size 18, font chosen by language, scale 1.
    virtual void setText(const std::string& text, const engine::Size& size);
    // A second call only replaces the string. With a non-zero `size` the button follows the
    // text's size times `size`; with zero the text wraps at the button's width and takes 0.9 of
    // it.
    virtual void setText(const std::string& text, Text::Size text_size, Text::FontType font_type,
                         float scale, const engine::Size& size);
    Text* get_text() const { return _text; }
    // Factors of the element's own size.
    void set_text_relative_position(const engine::Vec2& factors);
    void set_image_relative_position(const engine::Vec2& factors);
    // Used by a later setText; an existing text keeps its colour. -1 means no colour: the text
    // keeps its own default.
    void set_text_color(Resources::Color color) { _text_color = color; }
    Resources::Color get_text_color() const { return _text_color; }
    // Replace the icon; null when the picture is missing.
    Image* add_image(engine::SpriteFrame* frame);
    Image* add_image(Scale9Sprite* sprite);
    Image* get_image() const { return _icon; }
    // Shows or hides the top slices of a nine-slice background.
    void set_top_enabled(bool enabled);
    // Accepted; no effect.
    void set_bottom_enabled(bool enabled) { (void)enabled; }
    Image* get_bg() const { return _background; }
    Node* get_content() const { return _content; }
    void setEffect(Effect effect) { _effect = effect; }
    Effect getEffect() const { return _effect; }

    // ---- Children go to the content node -------------------------------------------------
    // Every engine form of adding a child ends in this one.
    using Node::addChild;
    void addChild(engine::Node* child, int local_z_order) override;
    Node* get_child(const std::string& name) const override;
    Node* get_child(int tag) const override;
    void remove_child(const std::string& name) override;

    // The widget touch callback: down, up (lifted on the button) and cancel, each with the
    // press effect.
    virtual void onTouchEvent(Base_node* sender, TouchEventType type);

protected:
    void pressEffect(bool pressed);
    // Puts the background into the content node, centred, and takes its size as the default.
    void setBackground(Image* background, bool stretch);

    Node* _content = nullptr;  // child
    Text* _text = nullptr;     // in the content node
    Image* _background = nullptr;
    Image* _icon = nullptr;
    Effect _effect = EFFECT_SCALE;
    Resources::Color _text_color = -1;
    Callback _on_touch_down;
    Callback _on_touch_up;
    Callback _on_touch_cancel;
};

// The dimming overlay behind dialogs: starts transparent and calls its touch function at
// touch-down while it shows (opacity above 0).
class Darken_node : public Button {
public:
    static inline std::function<Sprite_9()> get_default_sprite_9_function;
    static void set_default_sprite_9_function(const std::function<Sprite_9()>& provider) {
        get_default_sprite_9_function = provider;
    }

    // From the overlay provider's picture; null on failure.
    static Darken_node* create();
    using Button::init;
    bool init(Scale9Sprite* sprite) override;

    // Fades in (0.2 s) / fades out and hides (0.2 s), stopping what runs.
    void show();
    void hide();
    bool is_showing() const { return getOpacity() > 0; }
    void set_touch_function(const std::function<void()>& function) { _touch_function = function; }

private:
    std::function<void()> _touch_function;
};

// A button without background whose touch area is the circle of the button's width.
class RoundButton : public Button {
public:
    static RoundButton* create();
    bool hitTest(const engine::Vec2& point, const Camera* camera,
                 engine::Vec2* node_point = nullptr) const override;
};

}  // namespace kelo
