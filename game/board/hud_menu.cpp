// The heads-up display's menu, its dimmer, the house-ad panel shown inside the dimmer and the
// one-time tips that point at the hint button or at the menu.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/board/game_layout.h"
#include "game/board/hud.h"
#include "game/board/menu_switcher.h"
#include "game/board/tutorial.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/house_ad.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/button.h"
#include "kelo/ui/image.h"
#include "kelo/ui/text.h"

namespace {

// Above the dimmer (5) and the menu (6) that load_menu adds, so a showing tip covers both.
constexpr int TIP_Z = 20;
// Limits of the ad picture's width as shares of the screen's shorter side. With a shorter side of
// 1000, a picture 500 wide passes, while one of 390 or 710 is refused by make_ad.
constexpr float AD_MIN_WIDTH = 0.4f;
constexpr float AD_MAX_WIDTH = 0.7f;

// A null puzzle counts as not random, so callers need no check of their own.
bool is_random_puzzle(const std::shared_ptr<Puzzle>& puzzle) {
    return puzzle != nullptr && GameLayout::is_random(puzzle->puzzle_id);
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------

void HudOriginal::load_menu() {
    const bool second = _ui_version == 1;
    const bool with_tutorial = tutorial != nullptr;
    // 1. The dimmer: closes the menu when tapped.
    _dimmer = kelo::Darken_node::create();
    // Without a dimmer the menu still works: each later use checks the pointer. The tap goes
    // through toggleMenu, so the shade is not hidden here but by onMenuTouch when the menu reports
    // that it closed.
    if (_dimmer != nullptr) {
        _dimmer->setRelativeSizeByParent(1.0f, 1.0f);
        _dimmer->setRelativePositionByParent(0.5f, 0.5f);
        _dimmer->setVisible(false);
        _dimmer->set_touch_function([this] { toggleMenu(); });
        // Below the menu (6), so the entries stay above the shade and can be tapped while it
        // shows.
        addChild(_dimmer, 5);
    }
    // 2. The ad panel inside the dimmer.
    if (!with_tutorial && puzzle != nullptr && puzzle->level > 0 && _dimmer != nullptr) {
        // The panel is a child of the dimmer and so appears and disappears with it; that is why no
        // ad is made when the dimmer is missing.
        _ad = make_ad();
        if (_ad != nullptr) {
            _ad->setRelativePositionByParent(0.5f, 0.5f);
            _dimmer->addChild(_ad);
        }
    }
    // 3. The menu and its entries.
    _menu = MenuSwitcher::create();
    // Leaving here also skips the one-time tip below, so _tip stays null.
    if (_menu == nullptr) return;
    _menu->setOnTouchListener([this](bool open) { onMenuTouch(open); });
    if (!second) _menu->set_max_opacity(BUTTON_OPACITY);
    const float scale = second ? 0.8f : 1.0f;
    _menu->addButton(second ? textures::ICON_HUD_PUZZLES_2 : textures::ICON_HUD_PUZZLES, scale,
                     [this] { menu(); });
    _menu->addButton(second ? textures::ICON_HUD_TRASH_2 : textures::ICON_HUD_TRASH, scale,
                     [this] { reset(); });
    if (is_random_puzzle(puzzle)) {
        _menu->addButton(second ? textures::ICON_HUD_CROSS_2 : textures::ICON_HUD_CROSS, scale,
                         [this] { generate(); });
    }
    _menu->addButton(second ? textures::ICON_HUD_CONTROLS_2 : textures::ICON_HUD_CONTROLS, scale,
                     [this] { show_controls_dialog(); });
    // Any level but 0 gets the save entry, whereas the ad above needs a level greater than 0: a
    // puzzle with a negative level can be saved but shows no ad.
    if (!with_tutorial && puzzle != nullptr && puzzle->level != 0) {
        _menu->addButton(second ? textures::ICON_HUD_SAVE_2 : textures::ICON_HUD_SAVE, scale,
                         [this] { showSaveDialog(); });
    }
    addChild(_menu, 6);
    // 4. The one-time tip.
    const bool solved = puzzle != nullptr && t_singleton<Saves>::i()->isSolved(puzzle->puzzle_id);
    auto* common = t_singleton<kelo::common_preferences>::i();
    // At most one tip is made per load, the hints tip first. A null puzzle counts as unsolved and
    // does not prevent it. The controls tip belongs to puzzle 0 of level 0 and may show together
    // with a tutorial.
    if (!with_tutorial && !common->is_hint_showed("hints") && common->isHintsEnabled() && !solved) {
        _tip = make_hints_tutorial();
    } else if (puzzle != nullptr && puzzle->level == 0 && puzzle->number == 0 &&
               !common->is_hint_showed("controls")) {
        _tip = make_controls_tutorial();
    }
    if (_tip != nullptr) {
        // Starts fully transparent, so that the fade-in does not begin with a flash of the
        // finished tip.
        _tip->setOpacity(0);
        addChild(_tip, TIP_Z);
        _tip->runAction(kelo::ShowAndFadeIn::create(consts::ANIMATION_DURATION));
    }
}

// Falls back to the plain button's width, so that the layout has a usable number even when the
// menu could not be made.
float HudOriginal::menu_width() const {
    if (_menu != nullptr) return _menu->getContentSize().width;
    return textures::HUD_BUTTON.get_original_size().width;
}

void HudOriginal::layout_menu(bool with_tutorial, float i, float r) {
    if (_menu != nullptr) {
        const engine::Size& m = _menu->getContentSize();
        if (with_tutorial) {
            _menu->setOpenUp(false);
            // Half the menu's size in from the left inset and the bottom: with i = 10 and a menu
            // of 100 by 100 the position is (60, 50).
            _menu->setPosition(i + m.width / 2, m.height / 2);
        } else {
            _menu->setOpenUp(true);
            // Against the right and top edges, with 0.7 of r kept free on the right: for a display
            // 1000 wide, r = 20 and a menu 100 wide, x is 1000 - 14 - 50 = 936.
            _menu->setPosition(getContentSize().width - r * 0.7f - m.width / 2,
                               getContentSize().height - m.height / 2);
        }
    }
    // Must follow the placing of the menu, because layout_tip copies the menu's position for the
    // controls tip.
    if (_tip != nullptr) layout_tip(i);
}

void HudOriginal::complete_menu(bool animated) {
    if (_menu != nullptr && _menu->isOpen()) _menu->onTouchUp();
    hide(_menu, animated);
    // The shade goes at once, even when the menu itself fades.
    if (_dimmer != nullptr) _dimmer->setVisible(false);
}

// Defined here and not in the header, because turning a MenuSwitcher pointer into a Node pointer
// needs the complete class, which the header only forward-declares.
engine::Node* HudOriginal::get_menu_node() const {
    return _menu;
}

// ---- The menu ----------------------------------------------------------------------------

bool HudOriginal::isMenuOpened() {
    // Both conditions count: menu() hides the dimmer without toggling the menu, and from then on
    // this returns false whatever state the menu is in.
    return _dimmer != nullptr && _dimmer->isVisible() && _menu != nullptr && _menu->isOpen();
}

void HudOriginal::toggleMenu() {
    if (_menu != nullptr) _menu->performTouchUp();
}

void HudOriginal::onMenuTouch(bool open) {
    if (open) {
        if (_dimmer != nullptr) _dimmer->show();
        // Set again at each opening, so an entry that clears the flag affects only the closing it
        // causes itself.
        _show_tutorial_on_close = true;
        if (tutorial != nullptr) tutorial->hide();
    } else {
        if (_dimmer != nullptr) _dimmer->hide();
        // Not when an entry closed the menu to open a dialog: the dialog shows it again.
        if (tutorial != nullptr && _show_tutorial_on_close) tutorial->show();
    }
}

void HudOriginal::show_load_icon() {
    // The flag keeps repeated calls from adding a second entry. It is set only once a menu exists,
    // so a call made before load_menu changes nothing and a later one can still add the entry.
    if (_load_icon_added || _menu == nullptr) return;
    _load_icon_added = true;
    _menu->addButton(_ui_version == 1 ? textures::ICON_HUD_LOAD_2 : textures::ICON_HUD_LOAD,
                     _ui_version == 1 ? 0.8f : 1.0f, [this] { showLoadDialog(); });
}

void HudOriginal::menu() {
    // Hides the shade directly instead of calling toggleMenu, so this step does not go through
    // onMenuTouch and does not bring the tutorial back while the owner handles the menu request.
    if (_dimmer != nullptr) _dimmer->setVisible(false);
    if (owner != nullptr) owner->menu();
}

void HudOriginal::reset() {
    // Cleared before toggleMenu, because onMenuTouch reads it when the menu closes; in the other
    // order the tutorial could reappear under what the owner opens. generate and
    // show_controls_dialog keep the same order.
    _show_tutorial_on_close = false;
    toggleMenu();
    if (owner != nullptr) owner->reset();
}

void HudOriginal::generate() {
    _show_tutorial_on_close = false;
    toggleMenu();
    if (owner != nullptr) owner->generate();
}

void HudOriginal::show_controls_dialog() {
    _show_tutorial_on_close = false;
    toggleMenu();
    if (owner != nullptr) owner->show_controls_dialog();
}

// Leaves _show_tutorial_on_close alone: load_menu adds this entry only when there is no tutorial
// to bring back.
void HudOriginal::showSaveDialog() {
    if (owner != nullptr) owner->showSaveDialog();
    toggleMenu();
}

void HudOriginal::showLoadDialog() {
    if (owner != nullptr) owner->showLoadDialog();
    toggleMenu();
}

// ---- One-time tips -----------------------------------------------------------------------

bool HudOriginal::is_hint_showing() {
    // Turns false as soon as the tip is dismissed, while it is still fading out, since the touch
    // handler clears _tip first.
    return _tip != nullptr;
}

void HudOriginal::hide_hint() {
    // Takes the same path as a tap, so the tip is also recorded as shown and a waiting lesson
    // resumes.
    if (_tip != nullptr) _tip->performTouchUp();
}

// Builds the parts without placing them; layout_tip does that from the _tip_ members, which hold
// one tip at a time. The caller must store the result in _tip, because the touch handler ignores
// any other button. Null when the button itself cannot be made; a missing part is merely left out.
kelo::Button* HudOriginal::make_tip(const std::string& name, const kelo::Frame& picture,
                                    const std::string& text, const kelo::Frame& pointed) {
    kelo::Button* tip = kelo::Button::create(false);
    if (tip == nullptr) return nullptr;
    tip->setEffect(kelo::Button::EFFECT_NONE);
    tip->setRelativePositionByParent(0.5f, 0.5f);
    // The button fills its parent, so a tap anywhere dismisses the tip.
    tip->setRelativeSizeByParent(1.0f, 1.0f);
    // Lets the fades run on the tip reach its picture, text, arrow and button copy, which would
    // otherwise stay opaque until the tip is hidden.
    tip->setCascadeOpacityEnabled(true);
    if (kelo::Scale9Sprite* dark = textures::BG_DARKEN.get_sprite()) {
        if (kelo::Image* shade = kelo::Image::create(dark)) {
            shade->setRelativeSizeByParent(1.01f, 1.01f);
            shade->setRelativePositionByParent(0.5f, 0.5f);
            tip->addChild(shade);
        }
    }
    _tip_picture = kelo::Image::create(picture.get_frame());
    if (_tip_picture != nullptr) {
        // Anchored at the bottom centre, because layout_tip stacks the parts upwards and gives the
        // picture its lower edge and the column's middle.
        _tip_picture->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        tip->addChild(_tip_picture, 1);
    }
    _tip_text = kelo::Text::create(text, 26);
    if (_tip_text != nullptr) {
        _tip_text->setColor(Resources::Color(-1));
        _tip_text->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        tip->addChild(_tip_text, 1);
    }
    _tip_arrow = kelo::Image::create(textures::TUTORIAL_ARROW.get_frame());
    if (_tip_arrow != nullptr) {
        _tip_arrow->setRotation(41.0f);
        tip->addChild(_tip_arrow, 1);
    }
    // A copy of the pointed button lies over the real one.
    _tip_copy = get_hud_node(pointed.get_frame(), 1.0f);
    if (_tip_copy != nullptr) {
        _tip_copy->setOpacity(BUTTON_OPACITY);
        // The copy is only a picture: it takes no touches, so a tap on it dismisses the tip like a
        // tap elsewhere.
        _tip_copy->setEnabled(false);
        _tip_copy->setTouchEnabled(false);
        tip->addChild(_tip_copy, 1);
    }
    // Both the preference key and the choice of layout. It must match the name load_menu passes to
    // is_hint_showed, or the dismissed tip would come back at the next load.
    _tip_name = name;
    tip->setOnTouchUpFunction([this](kelo::Button* button) {
        // A second tap during the fade-out ends here, because the first has already set _tip to
        // null.
        if (button != _tip) return;
        _tip = nullptr;
        // Recorded on dismissal, not on showing: a tip the player never closed is offered again.
        t_singleton<kelo::common_preferences>::i()->set_hint_showed(_tip_name, true);
        // The lesson waited while the controls tip showed.
        if (_tip_name == "controls" && tutorial != nullptr) tutorial->set_paused(false);
        // Stops a fade-in that may still be running, which would work against the fade-out.
        button->stopAllActions();
        button->runAction(kelo::FadeOutAndHide::create(0.1f));
    });
    return tip;
}

kelo::Button* HudOriginal::make_hints_tutorial() {
    return make_tip("hints", textures::TUTORIAL_YIN_YANG, "Hints",
                    _ui_version == 1 ? textures::ICON_HUD_HINT_2 : textures::ICON_HUD_HINT);
}

kelo::Button* HudOriginal::make_controls_tutorial() {
    return make_tip("controls", textures::TUTORIAL_CONTROLS, "You can change the controls in menu",
                    _ui_version == 1 ? textures::ICON_HUD_MENU_2 : textures::ICON_HUD_MENU);
}

void HudOriginal::layout_tip(float i) {
    // The pointed button's place: the hint button above the undo button, or the menu.
    engine::Node* real = _tip_name == "hints" ? static_cast<engine::Node*>(_hint) : _menu;
    if (_tip_copy != nullptr && real != nullptr) {
        _tip_copy->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _tip_copy->setPosition(real->getPosition());
    }
    // The undo button's width serves as the measure for every button here; without that button it
    // is 0 and the column shrinks to the arrow's share.
    const float m = _undo != nullptr ? std::floor(_undo->getContentSize().width) : 0.0f;
    const float b = static_cast<float>(screen::getBorder());
    const float arrow_h = textures::TUTORIAL_ARROW.get_original_size().height;
    // A column 2m + 1.7 arrow heights wide standing on the pointed button's top at the left
    // edge; from the bottom: the arrow, the text, the picture, each centred in the column.
    const float width = 2 * m + 1.7f * arrow_h;
    const float x = 1 + i;
    // The hints tip starts above two buttons and a border, the controls tip above one button; both
    // sink by a fifth of the arrow. With m = 100, b = 20 and an arrow of 50, y is 210 for hints
    // and 90 for controls.
    float y = (_tip_name == "hints" ? 2 * m + b : m) - 0.2f * arrow_h;
    if (_tip_arrow != nullptr) {
        _tip_arrow->setPosition(x + m * 0.5f + arrow_h * 0.5f, y + arrow_h * 0.5f);
        // Each part raises y only if it exists, so a missing arrow or text leaves no hole in the
        // column.
        y += arrow_h + std::floor(b * 0.25f);
    }
    if (_tip_text != nullptr) {
        // Wrapped at the text's width now (the size rule applies later), so that the node has
        // the wrapped height and stands wholly between the arrow and the picture.
        const float text_w = std::floor(width * 0.9f);
        _tip_text->setContentSize(engine::Size(text_w, 0));
        _tip_text->onNodeChanged();
        const float h = _tip_text->getContentSize().height;
        _tip_text->setAbsoluteSize(text_w, h);
        _tip_text->setPosition(x + (width - text_w) * 0.5f, y);
        y += h + std::floor(b * 0.5f);
    }
    if (_tip_picture != nullptr) _tip_picture->setPosition(x + width * 0.5f, y);
}

// ---- The house-ad panel ------------------------------------------------------------------

kelo::Button* HudOriginal::make_ad() {
    // Returns null when no ad is active or its picture is refused, and load_menu then goes on
    // without a panel.
    auto* ads = t_singleton<kelo::House_ad>::i();
    kelo::House_ad_record_ptr ad = ads->get_active();
    if (ad == nullptr) return nullptr;
    engine::Texture2D* texture = textures::get_texture_2d(ad->get_file_path());
    const float shorter = static_cast<float>(screen::getMin());
    const float width = texture ? texture->getContentSize().width : 0.0f;
    // A picture that cannot be loaded has width 0 here and is refused in the same way as one that
    // is too narrow or too wide.
    if (texture == nullptr || width < AD_MIN_WIDTH * shorter || width > AD_MAX_WIDTH * shorter) {
        logger::addEvent(__PRETTY_FUNCTION__, "picture refused: " + ad->get_name());
        // The changed record is saved before the file is removed, so an interruption between the
        // two does not leave a record that claims a deleted file.
        ad->set_downloaded(false);
        ad->save();
        ads->remove_file(ad);
        return nullptr;
    }
    kelo::Scale9Sprite* back = textures::BG_TUTORIAL_MESSAGE.get_sprite();
    kelo::Button* panel = back ? kelo::Button::create(back) : kelo::Button::create(false);
    if (panel == nullptr) return nullptr;
    panel->setCascadeOpacityEnabled(true);
    // Only the background is made translucent; the picture and text are separate children and keep
    // their own opacity.
    if (panel->get_bg() != nullptr) panel->get_bg()->setOpacity(AD_BACKGROUND_OPACITY);
    panel->setScale(environment::is_tablet() ? 0.75f : 1.0f);
    const float b = static_cast<float>(screen::getBorder());
    kelo::Image* image = kelo::Image::create(texture);
    // Wrapped at the picture's width, so the text's height is known before the panel is sized.
    kelo::Text* text = kelo::Text::create(ad->get_text(), 14, width);
    const float image_h = image ? image->getContentSize().height : 0.0f;
    const float text_h = text ? text->getContentSize().height : 0.0f;
    // A border on each side and half a border between picture and text. For a picture of 300 by
    // 200, text 40 high and b = 20 the panel is 340 by 290: the text ends at 60 and the picture
    // begins at 70.
    const engine::Size size(width + 2 * b, image_h + b * 0.5f + text_h + 2 * b);
    panel->setAbsoluteSize(size);
    if (image != nullptr) {
        image->setColor(engine::Color3B(220, 220, 220));
        image->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        image->setPosition(size.width / 2, size.height - b);
        panel->addChild(image, 1);
    }
    if (text != nullptr) {
        text->setColor(Resources::Color(-1));
        text->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        text->setPosition(size.width / 2, b);
        panel->addChild(text, 1);
    }
    const std::string name = ad->get_name();
    // Shared by the panel and its close button. It keeps the name and looks the record up at the
    // tap, so a record gone by then gives null instead of a stale one.
    auto retire = [name] {
        auto* store = t_singleton<kelo::House_ad>::i();
        kelo::House_ad_record_ptr record = store->get(name);
        // Spelled out as an empty record pointer, because all returns of a lambda without a
        // declared return type must have the same type; a bare nullptr would not compile.
        if (record == nullptr) return kelo::House_ad_record_ptr();
        record->set_active(false);
        record->save();
        return record;
    };
    panel->setOnTouchUpFunction([retire](kelo::Button* button) {
        // The ad is retired and saved before the link opens, so it is spent even if the link is
        // refused or the player does not come back.
        kelo::House_ad_record_ptr record = retire();
        // Only links of the allowed schemes leave the app.
        if (record != nullptr && kelo::House_ad_record::is_allowed_link(record->get_url())) {
            native::openUrl(record->get_url());
        }
        button->stopAllActions();
        button->runAction(kelo::FadeOutAndHide::create(consts::ANIMATION_DURATION));
    });
    kelo::Button* close = kelo::Button::create(false);
    if (close != nullptr) {
        close->add_image(textures::ICON_CLOSE.get_frame());
        close->setAbsoluteSize(textures::ICON_CLOSE.get_original_size());
        close->setRelativePositionByParent(0.5f, 1.0f);
        close->setRelativePosition(0.0f, 0.75f);
        // Retires the ad like a tap on the panel but drops the record, so no link opens. The fade
        // runs on the whole panel, which takes this button along as its child.
        close->setOnTouchUpFunction([retire, panel](kelo::Button*) {
            panel->stopAllActions();
            panel->runAction(kelo::FadeOutAndHide::create(consts::ANIMATION_DURATION));
            retire();
        });
        // Above the picture and text, which lie at 1.
        panel->addChild(close, 2);
    }
    return panel;
}
