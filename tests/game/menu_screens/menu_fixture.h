// The menu on the fixture catalogue, on a started game (test_support::Started_screens): menus
// shown on the stand-in root, their pages and the game settings.
#pragma once

#include <string>

#include "game/data/preferences.h"
#include "game/screens/layouts.h"
#include "game/screens/levels_layout.h"
#include "game/screens/menu_layout.h"
#include "game/screens/puzzles_layout.h"
#include "game/screens/startup_layout.h"
#include "kelo/core/base/value.h"
#include "kelo/core/t_create.h"
#include "tests/support/started_screens.h"

namespace menu_test {

using screen_test::Named_layout;

class MenuFixture : public test_support::Started_screens {
protected:
    static kelo::value launch_levels() {
        kelo::value v = kelo::value::object();
        v["layout"] = "levels";
        return v;
    }

    // A menu with these launch parameters, shown on the root at once.
    MenuLayout* show_menu(const kelo::value& parameters = kelo::value()) {
        auto* menu = t_create<MenuLayout>::create();
        menu->set_launch_parameters(parameters);
        root->showLayout(menu, kelo::Common_base_layout::IMMEDIATE);
        kelo::Node::updateNodes();
        return menu;
    }

    // The name of the menu's current page.
    static std::string current_page(MenuLayout* menu) {
        auto* page = menu->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
        return page != nullptr ? page->get_layout_name() : "";
    }

    static Preferences* prefs() { return t_singleton<Preferences>::i(); }
    template <class T>
    static T* registered(const std::string& name) {
        return dynamic_cast<T*>(Layouts::i()->get(name));
    }
};

}  // namespace menu_test
