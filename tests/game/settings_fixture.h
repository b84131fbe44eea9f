// Settings and sync pages on the screens fixture, under a plain "menu" screen on a plain "main"
// root, with the English and German string tables.
#pragma once

#include <string>

#include "game/screens/settings_layout.h"
#include "game/screens/sync_layout.h"
#include "kelo/core/t_create.h"
#include "screens_fixture.h"

namespace settings_test {

using screens_test::Host;
using T = kelo::Common_base_layout::Transition;

class SettingsFixture : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        environment::setOS(environment::ANDROID);
        root = new Host(Layouts::MAIN);
        root->autorelease();
        host->showLayout(root, T::IMMEDIATE);
        menu = new Host(Layouts::MENU);
        menu->autorelease();
        root->showLayout(menu, T::IMMEDIATE);
        frames(2);
    }

    void TearDown() override {
        Layouts::set_menu_factory({});
        ScreensTest::TearDown();
    }

    // A new page of that class shown on the menu; frames run until it has arrived.
    template <class P>
    P* open() {
        P* page = t_create<P>::create();
        page->showOn(menu, T::SEQUENTIAL);
        frames(60);
        return page;
    }

    // The menu's current page.
    kelo::Common_base_layout* current() const {
        return menu->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
    }
    // The page's current dialog.
    static kelo::Common_base_layout* dialog_of(kelo::Common_base_layout* page) {
        return page != nullptr ? page->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT)
                               : nullptr;
    }

    static std::string label(kelo::Button* button) {
        return button != nullptr && button->get_text() != nullptr ? button->get_text()->getString()
                                                                  : "<none>";
    }

    void press(kelo::Button* button) {
        ASSERT_NE(button, nullptr);
        button->performTouchDown();
        button->performTouchUp();
        frames(30);  // the 0.2 s fade has ended
    }

    Host* root = nullptr;
    Host* menu = nullptr;
};

}  // namespace settings_test
