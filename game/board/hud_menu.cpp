// The heads-up display's menu, dimmer, house-ad panel and one-time tips: for now only their
// places in the layout (the menu's corner is kept free for it).
#include "game/board/hud.h"
#include "game/data/textures.h"

void HudOriginal::load_menu() {}

void HudOriginal::layout_menu(bool with_tutorial, float i, float r) {
    (void)with_tutorial, (void)i, (void)r;
}

float HudOriginal::menu_width() const {
    return textures::HUD_BUTTON.get_original_size().width;
}

void HudOriginal::complete_menu(bool animated) {
    (void)animated;
}

engine::Node* HudOriginal::get_menu_node() const {
    return nullptr;
}

bool HudOriginal::isMenuOpened() {
    return false;
}

void HudOriginal::toggleMenu() {}

void HudOriginal::show_load_icon() {
    _load_icon_added = true;
}

bool HudOriginal::is_hint_showing() {
    return _tip != nullptr;
}

void HudOriginal::hide_hint() {}
