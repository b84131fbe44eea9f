// The layout ids of every screen and dialog, and the registry in which screens are found by id.
// Screens that live in other folders (the menu, the puzzle screen) plug their makers in here, so
// the root and the screen bases reach them without including them. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "kelo/core/base/singleton.h"
#include "kelo/ui/common_layouts.h"

class BaseLayout;

class Layouts : public kelo::Common_layouts, public t_singleton<Layouts> {
public:
    static const std::string MAIN;                        // "main"
    static const std::string LOADING;                     // "loading"
    static const std::string MENU;                        // "menu"
    static const std::string STARTUP;                     // "startup"
    static const std::string SETTINGS;                    // "settings"
    static const std::string SETTINGS_GAME;               // "settings_game"
    static const std::string SETTINGS_EXP;                // "settings_exp"
    static const std::string SETTINGS_LANGUAGE;           // "settings_language"
    static const std::string SYNC;                        // "sync"
    static const std::string LEVELS;                      // "levels"
    static const std::string PUZZLES;                     // "puzzles"
    static const std::string GAME;                        // "game"
    static const std::string NOTIFICATION_DIALOG;         // "notification_dialog"
    static const std::string CONFIRMATION_DIALOG;         // "confirmation_dialog"
    static const std::string LOADING_DIALOG;              // "loading_dialog"
    static const std::string GENERATE_NEW_PUZZLE_DIALOG;  // "generate_new_puzzle_dialog"
    static const std::string GAME_COMPLETE_DIALOG;        // "game_complete_dialog"
    static const std::string RATE_DIALOG;                 // "rate_dialog"
    static const std::string SAVE_LOAD_DIALOG;            // "save_load_dialog"

    // A new autoreleased menu without launch parameters (it opens on the title page), or null.
    using Menu_factory = std::function<BaseLayout*()>;
    // A new autoreleased puzzle screen for the puzzle id, or null when the puzzle is unknown.
    using Game_factory = std::function<BaseLayout*(int puzzle_id)>;
    // The puzzle id of an open puzzle screen; negative when it has none.
    using Game_puzzle_function = std::function<int(kelo::Common_base_layout* game)>;

    static void set_menu_factory(Menu_factory factory) { menu_factory() = std::move(factory); }
    static void set_game_factory(Game_factory factory) { game_factory() = std::move(factory); }
    static void set_game_puzzle_function(Game_puzzle_function function) {
        game_puzzle_function() = std::move(function);
    }

    // Null when no maker is installed or it fails.
    static BaseLayout* make_menu();
    static BaseLayout* make_game(int puzzle_id);
    // -1 when no function is installed or `game` is null.
    static int get_game_puzzle(kelo::Common_base_layout* game);
    static const Menu_factory& get_menu_factory() { return menu_factory(); }
    static const Game_factory& get_game_factory() { return game_factory(); }
    static const Game_puzzle_function& get_game_puzzle_function() { return game_puzzle_function(); }

private:
    static Menu_factory& menu_factory();
    static Game_factory& game_factory();
    static Game_puzzle_function& game_puzzle_function();
};
