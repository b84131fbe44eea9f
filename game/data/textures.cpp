/*
 * Builds the game's picture descriptors as namespace-scope constants during static initialization:
 * textures first, then the frames cut from them, then the nine-slice sprites. The frame lists in
 * the header are expanded here to define the frames and again to fill frame_table, so both stay in
 * step with one list. Each frame's key in its atlas comes from frame_name, applied to the spelling
 * of the constant. initialization then hands the sprites and papers to the widget classes as
 * functions they can call for their defaults.
 */
#include "game/data/textures.h"

#include <cctype>
#include <cstdio>

#include "kelo/ui/button.h"
#include "kelo/ui/toast.h"

namespace textures {

namespace {

// compare clamps the length to what the text holds, so a text shorter than the prefix compares
// unequal instead of throwing.
bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Works on its own copy. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool is_single_digit(const std::string& text) {
    return text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]));
}

}  // namespace

// The first matching rule wins, and only the part after a prefix is lowered: ICON_HUD_ARROW gives
// "ic_hud_arrow" and BUTTON_HUD_2 gives "btn_hud_2". This runs while the constants are being
// built, so it must not rely on any of them.
std::string frame_name(const std::string& constant) {
    if (starts_with(constant, "ICON_")) return "ic_" + lower(constant.substr(5));
    if (starts_with(constant, "BUTTON_")) return "btn_" + lower(constant.substr(7));
    const std::string slashed = "GAME_NUM_SLASHED_", num = "GAME_NUM_", waterfall = "WATERFALL_";
    // GAME_NUM_SLASHED_3 also begins with the shorter prefix, but there the rest is "SLASHED_3",
    // which the digit check refuses, so the two rules cannot be confused.
    if (starts_with(constant, slashed) && is_single_digit(constant.substr(slashed.size()))) {
        return "field_char_slashed_" + constant.substr(slashed.size());
    }
    // GAME_NUM_3 becomes "field_char_3", whereas GAME_CHAR_3 matches no prefix and falls through
    // to "game_char_3".
    if (starts_with(constant, num) && is_single_digit(constant.substr(num.size()))) {
        return "field_char_" + constant.substr(num.size());
    }
    // Plain lowering would give "field_base_dots"; the frame's name is singular.
    if (constant == "FIELD_BASE_DOTS") return "field_base_dot";
    if (starts_with(constant, waterfall)) {
        const std::string number = constant.substr(waterfall.size());
        // With at most two characters, checking the first and the last covers them all, so stoi
        // cannot throw and the result fits the buffer. WATERFALL_7 gives "bg_07" and WATERFALL_12
        // gives "bg_12".
        if (!number.empty() && number.size() <= 2 &&
            std::isdigit(static_cast<unsigned char>(number[0])) &&
            std::isdigit(static_cast<unsigned char>(number.back()))) {
            char text[8];
            std::snprintf(text, sizeof text, "bg_%02d", std::stoi(number));
            return text;
        }
    }
    return lower(constant);
}

// In this order: a frame copies its texture when it is made.
const kelo::Texture BG("bg_base.jpg", kelo::Texture::RGB565);
const kelo::Texture BG_COLOR("bg_color_base.jpg", kelo::Texture::RGB565);
const kelo::Texture BG_SHADOW_TEX("bg_shadow.png", kelo::Texture::RGBA8888);
const kelo::Texture MENU("menu.png", kelo::Texture::RGBA8888);
const kelo::Texture GAME("game.png", true);
const kelo::Texture HUD("hud.png", kelo::Texture::RGBA8888);
const kelo::Texture HOURGLASS_TEX("hourglass.png", kelo::Texture::RGBA8888);
const kelo::Texture TUTORIAL("tutorial.png", kelo::Texture::RGBA8888);
const kelo::Texture WATERFALL("bg.jpg", kelo::Texture::RGBA8888);

// The constant's own spelling is turned into the lookup key, so renaming a constant in the
// header's lists also changes the frame it asks for. The wrappers below fix the atlas because the
// lists pass a single argument.
#define TEXTURES_FRAME_OF(atlas, name) const kelo::Frame name(atlas, frame_name(#name));
#define TEXTURES_MENU_FRAME(name) TEXTURES_FRAME_OF(MENU, name)
#define TEXTURES_HUD_FRAME(name) TEXTURES_FRAME_OF(HUD, name)
#define TEXTURES_GAME_FRAME(name) TEXTURES_FRAME_OF(GAME, name)
#define TEXTURES_TUTORIAL_FRAME(name) TEXTURES_FRAME_OF(TUTORIAL, name)
#define TEXTURES_HOURGLASS_FRAME(name) TEXTURES_FRAME_OF(HOURGLASS_TEX, name)
#define TEXTURES_WATERFALL_FRAME(name) TEXTURES_FRAME_OF(WATERFALL, name)
TEXTURES_MENU_FRAMES(TEXTURES_MENU_FRAME)
TEXTURES_HUD_FRAMES(TEXTURES_HUD_FRAME)
TEXTURES_GAME_FRAMES(TEXTURES_GAME_FRAME)
TEXTURES_TUTORIAL_FRAMES(TEXTURES_TUTORIAL_FRAME)
TEXTURES_HOURGLASS_FRAMES(TEXTURES_HOURGLASS_FRAME)
TEXTURES_WATERFALL_FRAMES(TEXTURES_WATERFALL_FRAME)

const kelo::Frame* const GAME_NUMS[10] = {&GAME_NUM_0, &GAME_NUM_1, &GAME_NUM_2, &GAME_NUM_3,
                                          &GAME_NUM_4, &GAME_NUM_5, &GAME_NUM_6, &GAME_NUM_7,
                                          &GAME_NUM_8, &GAME_NUM_9};
// The index is the digit. The tables hold addresses, so they do not depend on the frames having
// been constructed.
const kelo::Frame* const GAME_NUMS_SLASHED[10] = {
    &GAME_NUM_SLASHED_0, &GAME_NUM_SLASHED_1, &GAME_NUM_SLASHED_2, &GAME_NUM_SLASHED_3,
    &GAME_NUM_SLASHED_4, &GAME_NUM_SLASHED_5, &GAME_NUM_SLASHED_6, &GAME_NUM_SLASHED_7,
    &GAME_NUM_SLASHED_8, &GAME_NUM_SLASHED_9};
const kelo::Frame* const GAME_CHARS[10] = {&GAME_CHAR_0, &GAME_CHAR_1, &GAME_CHAR_2, &GAME_CHAR_3,
                                           &GAME_CHAR_4, &GAME_CHAR_5, &GAME_CHAR_6, &GAME_CHAR_7,
                                           &GAME_CHAR_8, &GAME_CHAR_9};

// Made from a whole texture, while the sprites below name a frame in an atlas. Those names are
// literal and do not pass through frame_name.
const kelo::Sprite_9 BG_SHADOW(BG_SHADOW_TEX, 0.375f, false, false, 1.0f);
const kelo::Sprite_9 BG_DARKEN(MENU, "bg_darken", 0.375f, false, true, 1.0f);
const kelo::Sprite_9 BG_TUTORIAL_MESSAGE(MENU, "bg_tutorial_message", 0.45f, false, true, 1.0f);
const kelo::Sprite_9 BUTTON(MENU, "btn", 0.49f, false, true, 1.0f);
// Shares the "btn" picture with BUTTON and differs only in the first number, so a change to that
// picture shows in both.
const kelo::Sprite_9 BUTTON_PREVIEW(MENU, "btn", 0.25f, false, true, 1.0f);
const kelo::Sprite_9 BUTTON_CONTROLS(MENU, "btn_controls", 0.15f, true, true, 0.5f);
const kelo::Sprite_9 HUD_BUTTON(HUD, "btn_hud", 0.44f, false, true, 1.0f);
const kelo::Sprite_9 COUNTER_BG(GAME, "counter_bg", 0.25f, false, true, 1.0f);

// Rows follow the order of the lists, menu first and waterfall last. The pointers refer to the
// constants themselves, so they stay valid after the table is gone.
std::vector<std::pair<std::string, const kelo::Frame*>> frame_table() {
    std::vector<std::pair<std::string, const kelo::Frame*>> table;
#define TEXTURES_LIST_FRAME(name) table.emplace_back(#name, &name);
    TEXTURES_MENU_FRAMES(TEXTURES_LIST_FRAME)
    TEXTURES_HUD_FRAMES(TEXTURES_LIST_FRAME)
    TEXTURES_GAME_FRAMES(TEXTURES_LIST_FRAME)
    TEXTURES_TUTORIAL_FRAMES(TEXTURES_LIST_FRAME)
    TEXTURES_HOURGLASS_FRAMES(TEXTURES_LIST_FRAME)
    TEXTURES_WATERFALL_FRAMES(TEXTURES_LIST_FRAME)
#undef TEXTURES_LIST_FRAME
    return table;
}

// The lambdas capture nothing and read the constants when called, each returning a copy.
void initialization() {
    kelo::Button::set_default_sprite_9_function([] { return BUTTON; });
    kelo::Button::set_default_text_color_function([] { return Resources::Color(-1); });
    kelo::Toast::set_default_sprite_9_function([] { return BG_TUTORIAL_MESSAGE; });
    kelo::Darken_node::set_default_sprite_9_function([] { return BG_DARKEN; });
    kelo::Notification::set_default_paper_function([] { return PAPER; });
    kelo::Notification::set_default_paper_header_function([] { return PAPER_HEADER; });
}

engine::Texture2D* get_texture_2d(const std::string& file_name) {
    return kelo::common_textures::get_texture_2d(file_name);
}

void crop(const kelo::Frame& frame, int dx, int dy) {
    kelo::common_textures::crop(frame, dx, dy);
}

}  // namespace textures
