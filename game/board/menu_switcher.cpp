/*
 * Builds the menu from a face node, which holds the background and two icons, and from entry
 * buttons kept as siblings beneath it. load() makes the face and records the UI style, which
 * make_background() reads again for each entry added later. Entries start hidden at the menu's
 * centre; onTouchUp() flips the open flag, swaps the icons and has showButtons() move the entries.
 * Each step first stops the node's running actions, so a tap during an animation reverses it.
 */
#include "game/board/menu_switcher.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/scale9_sprite.h"

namespace {

engine::Sprite* icon_sprite(const kelo::Frame& frame, float scale) {
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrame(frame.get_frame());
    if (icon) icon->setScale(scale);
    return icon;
}

}  // namespace

MenuSwitcher* MenuSwitcher::create() {
    auto* menu = new (std::nothrow) MenuSwitcher();
    if (menu == nullptr) return nullptr;
    if (!menu->load()) {
        // Deleted directly because autorelease() has not run yet; a pool still holding the menu
        // would release it a second time.
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// Makes the picture for the menu (scale 1) and its entries (0.9), or null when the sprite can't be
// made. load() must have set _second_ui before. One style keeps its content size and carries a
// node scale, so a caller measuring it has to multiply the two, as load() does.
engine::Node* MenuSwitcher::make_background(float scale) {
    engine::Node* background = nullptr;
    if (_second_ui) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(textures::BUTTON_HUD_2);
        if (sprite) sprite->setOpacity(220);
        background = sprite;
    } else {
        background = textures::HUD_BUTTON.get_sprite();
    }
    if (background == nullptr) return nullptr;
    if (_second_ui) {
        background->setScale(scale);
    } else {
        // A nine-slice scaled as a whole shows seams: it is cut smaller instead.
        const engine::Size size = background->getContentSize() * scale;
        background->setContentSize(engine::Size(std::round(size.width), std::round(size.height)));
    }
    return background;
}

bool MenuSwitcher::load() {
    _second_ui = t_singleton<Preferences>::i()->get_ui_version() == 1;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Node* background = make_background(1.0f);
    if (background == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, "no menu background");
        return false;
    }
    const engine::Size size = background->getContentSize() * background->getScale();
    setContentSize(size);
    // The face scales and fades on its own; the node's own press effect is off.
    setPressedFactor(1.0f);
    _face = engine::Node::create();
    _face->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _face->setContentSize(size);
    _face->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    // Lets a fade of the face carry over to the background and both icons.
    _face->setCascadeOpacityEnabled(true);
    addChild(_face, 1);
    background->setAnchorPoint(engine::Vec2::ZERO);
    background->setPosition(engine::Vec2::ZERO);
    _face->addChild(background);
    setOnTouchUpFunction([this](kelo::TouchNode*) { onTouchUp(); });

    // Either icon may be null without failing the load, so onTouchUp() tests each before animating
    // it. Only a missing background is fatal, since the menu takes its size from it.
    _menu_icon = icon_sprite(_second_ui ? textures::ICON_HUD_MENU_2 : textures::ICON_HUD_MENU,
                             _second_ui ? 0.8f : 1.0f);
    _arrow_icon = icon_sprite(_second_ui ? textures::ICON_HUD_ARROW_2 : textures::ICON_HUD_ARROW,
                              _second_ui ? 0.9f : 1.0f);
    if (_menu_icon) {
        _menu_icon->setTag(MENU_ICON_TAG);
        _menu_icon->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        _face->addChild(_menu_icon, 1);
    }
    if (_arrow_icon) {
        _arrow_icon->setTag(ARROW_ICON_TAG);
        _arrow_icon->setPosition(engine::Vec2(size.width * 0.52f, size.height * 0.5f));
        _arrow_icon->setVisible(false);
        _face->addChild(_arrow_icon, 1);
    }
    return true;
}

// Adds an entry in the folded state: centred, invisible and disabled. The order of calls fixes its
// place in the fan, as showButtons() counts from 1 through _buttons. A missing background or icon
// leaves that part out but still yields a working button.
kelo::ScalableNode* MenuSwitcher::addButton(const kelo::Frame& frame, float icon_scale,
                                            std::function<void()> on_touch_up) {
    kelo::ScalableNode* button = kelo::ScalableNode::create();
    if (button == nullptr) return nullptr;
    const engine::Size size = getContentSize();
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setContentSize(engine::Size(size.width, size.height * 1.05f));
    button->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    button->setVisible(false);
    button->setEnabled(false);
    button->setCascadeOpacityEnabled(true);
    button->setOnTouchUpFunction([on_touch_up](kelo::TouchNode*) {
        if (on_touch_up) on_touch_up();
    });
    // Half of the button's height, which is 1.05 times the menu's: for a menu 100 high the button
    // is 105 and its centre 52.5.
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.525f);
    if (engine::Node* background = make_background(0.9f)) {
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        background->setPosition(centre);
        button->addChild(background);
    }
    if (engine::Sprite* icon = icon_sprite(frame, icon_scale)) {
        icon->setPosition(centre);
        button->addChild(icon, 1);
    }
    // Below the menu, so the folded entries hide behind it.
    addChild(button, -1);
    _buttons.push_back(button);
    // An entry added to an open menu has to travel to its place at once; the ones already out are
    // sent to the positions they hold.
    if (_open) showButtons(true);
    return button;
}

engine::Vec2 MenuSwitcher::getOpenPosition(int k) const {
    const engine::Size size = getContentSize();
    // Whole points, so the entries' pictures land on pixels.
    const float step = std::round(static_cast<float>(k) * size.height * 1.05f);
    return engine::Vec2(size.width * 0.5f, size.height * 0.5f + (_open_up ? -step : step));
}

void MenuSwitcher::showButtons(bool show) {
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    int k = 0;
    for (kelo::ScalableNode* button : _buttons) {
        ++k;
        // Drops what the previous direction left pending; otherwise a late Hide could hide an
        // entry that is opening, or a late callback enable one that is folding.
        button->stopAllActions();
        if (show) {
            button->setVisible(true);
            // Touches are accepted only once the entry has arrived.
            button->runAction(engine::Sequence::create(
                kelo::Move_to::create(DURATION, getOpenPosition(k)),
                engine::CallFunc::create([button] { button->setEnabled(true); })));
        } else {
            // Disabled before the move starts, so an entry sliding back can't be tapped, though it
            // stays visible until it reaches the centre.
            button->setEnabled(false);
            button->runAction(engine::Sequence::create(kelo::Move_to::create(DURATION, centre),
                                                       engine::Hide::create()));
        }
    }
}

void MenuSwitcher::onTouchUp() {
    _open = !_open;
    if (_open) {
        if (_menu_icon) {
            _menu_icon->stopAllActions();
            _menu_icon->runAction(kelo::FadeOutAndHide::create(DURATION));
        }
        if (_arrow_icon) {
            _arrow_icon->stopAllActions();
            _arrow_icon->runAction(kelo::ShowAndFadeTo::create(DURATION, 255, false));
        }
        // Also cancels the delayed fade and growth of a fold still in progress. The open face is
        // fully opaque whatever _max_opacity says.
        _face->stopAllActions();
        _face->setOpacity(255);
        _face->runAction(kelo::Scale_to::create(DURATION, 0.9f));
        showButtons(true);
    } else {
        if (_arrow_icon) {
            _arrow_icon->stopAllActions();
            _arrow_icon->runAction(kelo::FadeOutAndHide::create(DURATION));
        }
        if (_menu_icon) {
            _menu_icon->stopAllActions();
            _menu_icon->runAction(kelo::ShowAndFadeTo::create(DURATION, _max_opacity, false));
        }
        showButtons(false);
        _face->stopAllActions();
        // Waits for the entries to slide in, then fades and grows back together: 0.1 s plus 0.1 s.
        _face->runAction(engine::Sequence::create(
            engine::DelayTime::create(DURATION),
            engine::Spawn::create(kelo::FadeTo::create(DURATION, _max_opacity),
                                  kelo::Scale_to::create(DURATION, 1.0f))));
    }
    // Called when the animations have been started, not when they end; _open already has its new
    // value.
    if (_listener) _listener(_open);
}

void MenuSwitcher::set_max_opacity(uint8_t opacity) {
    _max_opacity = opacity;
    // While open the value is only stored, and the next fold fades to it.
    if (!_open && _face) _face->setOpacity(opacity);
}
