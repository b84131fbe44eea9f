// The game's picture vocabulary: the image files, the named sprite frames inside the atlases and
// the nine-slice sprites, as descriptor constants that load nothing until used, and the default
// widget skins installed at start. A frame's name in its atlas is derived from the constant's
// name (see frame_name). Depends on kelo/ui descriptors and widgets. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kelo/ui/descriptors.h"

// clang-format off
// Frames per atlas: X(constant name).
#define TEXTURES_MENU_FRAMES(X)                                                                    \
    X(PAPER) X(PAPER_HEADER) X(LOGO) X(LOGO_COLOR_PART) X(BG_PUZZLE_STATUS) X(PUZZLE_STATUS_SOLVED) \
    X(PUZZLE_STATUS_IRREGULAR) X(PUZZLE_STATUS_SAVE) X(PUZZLE_STATUS_LOAD) X(DOT) X(FLASK)          \
    X(LOADING) X(BUTTON_PLAY) X(BUTTON_MUSIC) X(BUTTON_SETTINGS) X(BUTTON_NEXT) X(DIVIDER)          \
    X(ICON_PLAY) X(ICON_BACK) X(ICON_FACEBOOK) X(ICON_PUZZLES) X(ICON_TRASH) X(ICON_TWITTER)        \
    X(ICON_NEXT) X(ICON_CLOSE) X(ICON_DOT) X(ICON_CONFIRM) X(ICON_COUNTER) X(TUTORIAL_ARROW)        \
    X(TUTORIAL_YIN_YANG) X(TUTORIAL_CONTROLS)

#define TEXTURES_HUD_FRAMES(X)                                                                      \
    X(ICON_HUD_ARROW) X(ICON_HUD_MENU) X(ICON_HUD_PUZZLES) X(ICON_HUD_TRASH) X(ICON_HUD_UNDO)       \
    X(ICON_HUD_FILL) X(ICON_HUD_CROSS) X(ICON_HUD_HINT) X(ICON_HUD_CONFIRM) X(HUD_LOADING)          \
    X(HUD_LOADING_LIGHT) X(FILLER_FILL) X(FILLER_FILL_BG) X(FILLER_DOT) X(FILLER_CROSS)             \
    X(FILLER_DOT_BG) X(BUTTON_HUD) X(BUTTON_HUD_2) X(ICON_HUD_ARROW_2) X(ICON_HUD_MENU_2)           \
    X(ICON_HUD_PUZZLES_2) X(ICON_HUD_TRASH_2) X(ICON_HUD_UNDO_2) X(ICON_HUD_HINT_2)                 \
    X(ICON_HUD_FILL_2) X(ICON_HUD_CROSS_2) X(ICON_HUD_CONFIRM_2) X(ICON_HUD_COLOR)                  \
    X(ICON_HUD_COLOR_MARKED) X(ICON_HUD_DOT) X(ICON_HUD_SAVE) X(ICON_HUD_SAVE_2) X(ICON_HUD_LOAD)   \
    X(ICON_HUD_LOAD_2) X(ICON_HUD_CONTROLS) X(ICON_HUD_CONTROLS_2)

#define TEXTURES_GAME_FRAMES(X)                                                                     \
    X(FIELD_FRAME_CORNER) X(FIELD_FRAME) X(FIELD_BASE_CROSS) X(FIELD_BASE_DOTS) X(FIELD_BASE_EMPTY) \
    X(FIELD_BASE_FILL) X(FIELD_BASE_FILL_MARKED) X(FIELD_CELL_COLOR) X(FIELD_CELL_FILL)             \
    X(FIELD_CELL_CROSS) X(FIELD_CELL_DOT) X(ICON_BATTERY_EMPTY) X(ICON_BATTERY_FULL)                \
    X(GAME_NUM_0) X(GAME_NUM_1) X(GAME_NUM_2) X(GAME_NUM_3) X(GAME_NUM_4) X(GAME_NUM_5)              \
    X(GAME_NUM_6) X(GAME_NUM_7) X(GAME_NUM_8) X(GAME_NUM_9)                                          \
    X(GAME_NUM_SLASHED_0) X(GAME_NUM_SLASHED_1) X(GAME_NUM_SLASHED_2) X(GAME_NUM_SLASHED_3)          \
    X(GAME_NUM_SLASHED_4) X(GAME_NUM_SLASHED_5) X(GAME_NUM_SLASHED_6) X(GAME_NUM_SLASHED_7)          \
    X(GAME_NUM_SLASHED_8) X(GAME_NUM_SLASHED_9)                                                      \
    X(GAME_CHAR_0) X(GAME_CHAR_1) X(GAME_CHAR_2) X(GAME_CHAR_3) X(GAME_CHAR_4) X(GAME_CHAR_5)        \
    X(GAME_CHAR_6) X(GAME_CHAR_7) X(GAME_CHAR_8) X(GAME_CHAR_9) X(GAME_CHAR_COLON) X(GAME_CHAR_DOT)  \
    X(GAME_CHAR_NUMBER) X(GAME_CHAR_X) X(GAME_LABEL_NONOGRAMS) X(CELL_HIGHLIGHT)

#define TEXTURES_TUTORIAL_FRAMES(X) X(HAND)

#define TEXTURES_HOURGLASS_FRAMES(X) X(HOURGLASS) X(HOURGLASS2)

#define TEXTURES_WATERFALL_FRAMES(X)                                                                \
    X(WATERFALL_1) X(WATERFALL_2) X(WATERFALL_3) X(WATERFALL_4) X(WATERFALL_5) X(WATERFALL_6)       \
    X(WATERFALL_7) X(WATERFALL_8) X(WATERFALL_9) X(WATERFALL_10) X(WATERFALL_11) X(WATERFALL_12)    \
    X(WATERFALL_13) X(WATERFALL_14) X(WATERFALL_15) X(WATERFALL_16) X(WATERFALL_17)                 \
    X(WATERFALL_18) X(WATERFALL_19) X(WATERFALL_20) X(WATERFALL_21) X(WATERFALL_22)                 \
    X(WATERFALL_23) X(WATERFALL_24) X(WATERFALL_25)
// clang-format on

namespace textures {

// Image files.
extern const kelo::Texture BG;             // "bg_base.jpg", RGB565
extern const kelo::Texture BG_COLOR;       // "bg_color_base.jpg", RGB565
extern const kelo::Texture BG_SHADOW_TEX;  // "bg_shadow.png"
extern const kelo::Texture MENU;           // "menu.png"
extern const kelo::Texture GAME;           // "game.png", mipmapped
extern const kelo::Texture HUD;            // "hud.png"
extern const kelo::Texture HOURGLASS_TEX;  // "hourglass.png"
extern const kelo::Texture TUTORIAL;       // "tutorial.png"
extern const kelo::Texture WATERFALL;      // "bg.jpg"

#define TEXTURES_DECLARE_FRAME(name) extern const kelo::Frame name;
TEXTURES_MENU_FRAMES(TEXTURES_DECLARE_FRAME)
TEXTURES_HUD_FRAMES(TEXTURES_DECLARE_FRAME)
TEXTURES_GAME_FRAMES(TEXTURES_DECLARE_FRAME)
TEXTURES_TUTORIAL_FRAMES(TEXTURES_DECLARE_FRAME)
TEXTURES_HOURGLASS_FRAMES(TEXTURES_DECLARE_FRAME)
TEXTURES_WATERFALL_FRAMES(TEXTURES_DECLARE_FRAME)
#undef TEXTURES_DECLARE_FRAME

// The digit frames by digit: clue numbers, clue numbers satisfied, and the puzzle's caption.
extern const kelo::Frame* const GAME_NUMS[10];
extern const kelo::Frame* const GAME_NUMS_SLASHED[10];
extern const kelo::Frame* const GAME_CHARS[10];

// Nine-slice sprites.
extern const kelo::Sprite_9 BG_SHADOW;
extern const kelo::Sprite_9 BG_DARKEN;
extern const kelo::Sprite_9 BG_TUTORIAL_MESSAGE;
extern const kelo::Sprite_9 BUTTON;
extern const kelo::Sprite_9 BUTTON_PREVIEW;
extern const kelo::Sprite_9 BUTTON_CONTROLS;
extern const kelo::Sprite_9 HUD_BUTTON;
extern const kelo::Sprite_9 COUNTER_BG;

// The frame name of a constant: ICON_x -> "ic_x", BUTTON_x -> "btn_x", GAME_NUM_SLASHED_d ->
// "field_char_slashed_d", GAME_NUM_d -> "field_char_d", FIELD_BASE_DOTS -> "field_base_dot",
// WATERFALL_n -> "bg_nn"; anything else in lower case.
std::string frame_name(const std::string& constant);

// Every frame constant with its constant's name.
std::vector<std::pair<std::string, const kelo::Frame*>> frame_table();

// Installs the default skins of buttons, the overlay, the toast and the banner. Once, at start,
// before any such widget is made.
void initialization();

// The texture store's image of the file; null on failure.
engine::Texture2D* get_texture_2d(const std::string& file_name);
// Crops the shared frame (see kelo::common_textures::crop).
void crop(const kelo::Frame& frame, int dx, int dy);

}  // namespace textures
