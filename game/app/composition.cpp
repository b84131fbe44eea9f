#include "game/app/composition.h"

#include "engine/scene/scene.h"
#include "game/app/app_delegate.h"
#include "game/board/game_layout.h"
#include "game/board/slashes.h"
#include "game/board/tutorial.h"
#include "game/screens/base_layout.h"
#include "game/screens/complete_dialog.h"
#include "game/screens/controls_dialog.h"
#include "game/screens/layouts.h"
#include "game/screens/main_layout.h"
#include "game/screens/menu_layout.h"
#include "game/screens/rate_dialog.h"
#include "game/screens/settings_layout.h"
#include "game/screens/startup_layout.h"
#include "game/tutorials/tutorial_versions.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/t_create.h"

namespace composition {

namespace {

// The root scene, and what the delegate drops after the worker has stopped.
void install_delegate() {
    AppDelegate::set_root_scene_factory(&MainLayout::createScene);
    AppDelegate::set_board_teardown([] { t_singleton<Slashes>::destroy(); });
}

// The screens among themselves: the root's menu, the title page's settings, the settings
// page's controls dialog, and the rate dialog asked on entering a page.
void install_screens() {
    Layouts::set_menu_factory([]() -> BaseLayout* { return t_create<MenuLayout>::create(); });
    StartupLayout::set_settings_factory(
        []() -> BaseLayout* { return t_create<SettingsLayout>::create(); });
    SettingsGameLayout::set_controls_dialog_factory(
        []() -> BaseLayout* { return t_create<ControlsDialog>::create(); });
    auto rate_check = [](BaseLayout* layout, kelo::Common_base_layout::Transition transition) {
        return RateDialogLayout::checkAndShow(layout, transition);
    };
    BaseMenuLayout::set_rate_check(rate_check);
    StartupLayout::set_rate_check(rate_check);
}

// The screens reach the puzzle screen: opening a puzzle, asking an open one for its puzzle,
// and the completion dialog's way back to the list.
void install_puzzle_screen() {
    Layouts::set_game_factory([](int id) -> BaseLayout* { return GameLayout::create(id); });
    Layouts::set_game_puzzle_function([](kelo::Common_base_layout* layout) {
        auto* game = dynamic_cast<GameLayout*>(layout);
        return game ? game->get_puzzle_id() : -1;
    });
    GameCompleteDialogLayout::set_game_menu_function([](kelo::Common_base_layout* layout) {
        if (auto* game = dynamic_cast<GameLayout*>(layout)) game->menu();
    });
}

// The board reaches the lessons: the tutorial version of a lesson puzzle.
void install_lessons() {
    Tutorial::set_factory(&make_tutorial_version);
}

}  // namespace

void install() {
    install_delegate();
    install_screens();
    install_puzzle_screen();
    install_lessons();
}

}  // namespace composition
