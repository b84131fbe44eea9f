/*
 * Holds the id strings and three replaceable functions: one makes the menu, one makes a puzzle
 * screen, one reads the puzzle id of an open puzzle screen. Callers reach them through make_menu,
 * make_game and get_game_puzzle. These test for an empty function first, so they may run before
 * anything is installed and then give null or -1.
 */
#include "game/screens/layouts.h"

// Built during static initialization, whose order across files is not fixed, so static
// initializers elsewhere must not rely on them.
const std::string Layouts::MAIN = "main";
const std::string Layouts::LOADING = "loading";
const std::string Layouts::MENU = "menu";
const std::string Layouts::STARTUP = "startup";
const std::string Layouts::SETTINGS = "settings";
const std::string Layouts::SETTINGS_GAME = "settings_game";
const std::string Layouts::SETTINGS_EXP = "settings_exp";
const std::string Layouts::SETTINGS_LANGUAGE = "settings_language";
const std::string Layouts::SYNC = "sync";
const std::string Layouts::LEVELS = "levels";
const std::string Layouts::PUZZLES = "puzzles";
const std::string Layouts::GAME = "game";
const std::string Layouts::NOTIFICATION_DIALOG = "notification_dialog";
const std::string Layouts::CONFIRMATION_DIALOG = "confirmation_dialog";
const std::string Layouts::LOADING_DIALOG = "loading_dialog";
const std::string Layouts::GENERATE_NEW_PUZZLE_DIALOG = "generate_new_puzzle_dialog";
const std::string Layouts::GAME_COMPLETE_DIALOG = "game_complete_dialog";
const std::string Layouts::RATE_DIALOG = "rate_dialog";
const std::string Layouts::SAVE_LOAD_DIALOG = "save_load_dialog";

// Created on the first call, so a maker can be installed even from a static initializer. The other
// two accessors work the same way.
Layouts::Menu_factory& Layouts::menu_factory() {
    static Menu_factory factory;
    return factory;
}

Layouts::Game_factory& Layouts::game_factory() {
    static Game_factory factory;
    return factory;
}

Layouts::Game_puzzle_function& Layouts::game_puzzle_function() {
    static Game_puzzle_function function;
    return function;
}

BaseLayout* Layouts::make_menu() {
    return menu_factory() ? menu_factory()() : nullptr;
}

BaseLayout* Layouts::make_game(int puzzle_id) {
    return game_factory() ? game_factory()(puzzle_id) : nullptr;
}

int Layouts::get_game_puzzle(kelo::Common_base_layout* game) {
    if (game == nullptr || !game_puzzle_function()) return -1;
    return game_puzzle_function()(game);
}
