#include "game/tutorials/color_lessons.h"

#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/resources.h"
#include "kelo/ui/image.h"

namespace color_lessons {

using namespace lesson_script;

namespace {
constexpr int NONE = -2;  // an untinted area
constexpr float SCALE = 0.75f;
constexpr float ZOOM_SCALE = 0.65f;
constexpr float FACTOR_ROWS = 1.15f;  // boards two cells high
constexpr float FACTOR_ROW = 1.3f;    // boards one cell high and the zoom board
constexpr float ZOOM_LOOP = 10.0f;
}  // namespace

Colors colors() {
    const Resources* resources = t_singleton<Resources>::i();
    return {resources->get_game_color_index("sky"), resources->get_game_color_index("green")};
}

Board board(int n, const Colors& c) {
    switch (n) {
        case 1:
            return {6,
                    2,
                    {{0, 0, 1, 1}, {1, 0, 5, 1}, {0, 1, 1, 1}, {1, 1, 5, 1}},
                    {{0, 5}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}},
                    {c.sky, NONE, NONE, c.sky},
                    {}};
        case 2:
            return {6, 2, {{0, 0, 1, 2}, {1, 0, 5, 2}}, {{0, 5}, {6, 5}}, {c.sky, NONE}, {}};
        case 3:
            return {6,
                    2,
                    {{0, 0, 1, 1}, {1, 0, 5, 1}, {0, 1, 1, 1}, {1, 1, 5, 1}},
                    {{0, 5}, {6, 5}},
                    {c.green, NONE, c.sky, NONE},
                    {{0, true}}};
        case 4:
            return {6, 1, {{0, 0, 1, 1}, {1, 0, 5, 1}}, {{0, 3}}, {c.sky, NONE}, {}};
        case 5:
            return {7,
                    1,
                    {{0, 0, 2, 1}, {2, 0, 5, 1}},
                    {{0, 2}, {1, 2}},
                    {c.green, NONE},
                    {{0, true}, {1, true}}};
        case 6:
            return {6, 1, {{0, 0, 1, 1}, {1, 0, 5, 1}}, {{0, 3}}, {c.green, NONE}, {{0, true}}};
        case 7:
            return {7, 3, {{0, 0, 2, 3}, {2, 0, 5, 3}}, {{0, 2}, {1, 2}, {8, 5}, {15, 3}}, {}, {}};
        default:
            return {0, 0, {}, {}, {}, {}};
    }
}

namespace {

// Lesson 1: the five cells one after the other, each crossing out its column clue; the last
// also the row clue.
Changes fill_and_slash(int n, int color) {
    if (n == 5) return {fill(5, color), slash(0), slash(11)};
    return {fill(n, color), slash(6 + n)};
}
const Changes reset_1{empty(1, 5), unslash(0), unslash(7, 11)};
const Changes reset_2{empty(1, 5), empty(7, 11), unslash(0), unslash(6)};
const Changes reset_4{empty(2, 4), unslash(0)};
const Changes reset_5{empty(2, 3), empty(5, 6), unslash(0), unslash(1)};
const Changes reset_6{empty(1), empty(5)};

// The rest of a run after its first cell: a fill every half second from `t`, the row clue
// crossed out with the last.
void run(Lesson& l, float t, int first, int last, int color, int clue) {
    const int step = last > first ? 1 : -1;
    for (int cell = first; cell != last; cell += step, t += 0.5f) l.at(t, {fill(cell, color)});
    l.at(t, {fill(last, color), slash(clue)});
}

// The colour button of lesson 3: the colour tool in the muted "green".
kelo::Image* color_button(TutorialField* field, const Colors& c) {
    const engine::Color3B tint = t_singleton<Resources>::i()->get_game_color(c.green).muted;
    return side_button(field, textures::ICON_HUD_COLOR, &tint);
}

// The mode button of the switch lesson 6: the marking tool, a dot in the muted game colour 0
// when "Dots" is on, else an untinted cross.
kelo::Image* mode_button(TutorialField* field) {
    if (t_singleton<Preferences>::i()->isDotsEnabled()) {
        const engine::Color3B tint = t_singleton<Resources>::i()->get_game_color(0).muted;
        return side_button(field, textures::ICON_HUD_DOT, &tint, 225, 200);
    }
    return side_button(field, textures::ICON_HUD_CROSS, nullptr, 225, 200);
}

void classic(Lesson& l, int n, const Colors& c) {
    switch (n) {
        case 1:
            for (int i = 1; i <= 5; ++i) l.tap(2.0f * i - 1.0f, i, fill_and_slash(i, c.sky));
            l.reset(11, reset_1);
            break;
        case 2:
            l.tap(1, 7, {fill(7, c.sky)});
            l.drag(2.5f, 7, 11);
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.tap(7, 5, {fill(5, c.sky)});
            l.drag(8.5f, 5, 1);
            run(l, 9.5f, 4, 1, c.sky, 0);
            l.reset(13, reset_2);
            break;
        case 3: {
            kelo::Image* button = color_button(l.field(), c);
            l.tap(1, 7, {fill(7, c.sky)});
            l.drag(2.5f, 7, 11);
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.button_tap(6.5f, button);
            l.tap(8, 5, {fill(5, c.green)});
            l.drag(9.5f, 5, 1);
            run(l, 10.5f, 4, 1, c.green, 0);
            l.reset(14, reset_2, Lesson::shrink(button));
            break;
        }
        case 4:
            l.tap(1, 2, {fill(2, c.sky)});
            l.drag(2.5f, 2, 4);
            run(l, 3.5f, 3, 4, c.sky, 0);
            l.reset(6, reset_4);
            break;
        case 5:
            l.tap(1, 2, {fill(2, c.green)});
            l.tap(2.5f, 3, {fill(3, c.green), slash(0)});
            l.tap(4, 5, {fill(5, c.green)});
            l.tap(5.5f, 6, {fill(6, c.green), slash(1)});
            l.reset(7.5f, reset_5);
            break;
        case 6:
            l.tap(1, 1, {fill(1, c.green)});
            l.tap(2.5f, 1, {dot(1)});
            l.tap(4, 5, {fill(5, c.green)});
            l.tap(5.5f, 5, {dot(5)});
            l.reset(7.5f, reset_6);
            break;
    }
}

void filler(Lesson& l, int n, const Colors& c) {
    switch (n) {
        case 1:
            l.tap(1, 1, {filler_show(1)});
            l.fill_button_tap(2.5f, {fill(1, c.sky), slash(7), filler_hide(1)});
            l.tap(4.5f, 2, {filler_show(2)});
            l.fill_button_drag(6, 2, 5, fill_and_slash(2, c.sky));
            for (int i = 3; i <= 5; ++i) l.at(7.0f + 0.5f * (i - 3), fill_and_slash(i, c.sky));
            l.reset(10, reset_1);
            break;
        case 2:
            l.tap(1, 7, {filler_show(7)});
            l.fill_button_drag(2.5f, 7, 11, {fill(7, c.sky)});
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.tap(6.5f, 5, {filler_show(5)});
            l.fill_button_drag(8, 5, 1, {fill(5, c.sky)});
            run(l, 9, 4, 1, c.sky, 0);
            l.reset(12.5f, reset_2);
            break;
        case 3: {
            kelo::Image* button = color_button(l.field(), c);
            l.tap(1, 7, {highlight(0), pen_colour(c.sky), filler_show(7)});
            l.fill_button_drag(2.5f, 7, 11, {fill(7, c.sky)});
            run(l, 3.5f, 8, 11, c.sky, 6);
            l.button_tap(6.5f, button);
            l.tap(8, 5, {highlight(0), pen_colour(c.green), filler_show(5)});
            l.fill_button_drag(9.5f, 5, 1, {fill(5, c.green), highlight(-1)});
            run(l, 10.5f, 4, 1, c.green, 0);
            l.reset(14, reset_2, Lesson::shrink(button));
            break;
        }
        case 4:
            l.tap(1, 2, {filler_show(2)});
            l.fill_button_drag(2.5f, 2, 4, {fill(2, c.sky)});
            run(l, 3.5f, 3, 4, c.sky, 0);
            l.reset(6, reset_4);
            break;
        case 5:
            l.tap(1, 2, {highlight(0), filler_show(2)});
            l.fill_button_drag(2.5f, 2, 3, {fill(2, c.green), highlight(-1)});
            l.at(3.5f, {fill(3, c.green), slash(0)});
            l.tap(5, 5, {highlight(0), filler_show(5)});
            l.fill_button_drag(6.5f, 5, 6, {fill(5, c.green), highlight(-1)});
            l.at(7.5f, {fill(6, c.green), slash(1)});
            l.reset(9.5f, reset_5);
            break;
        case 6:
            l.tap(1, 1, {filler_show(1)});
            l.dot_button_tap(2.5f, {dot(1), filler_hide(1)});
            l.tap(4, 5, {filler_show(5)});
            l.dot_button_tap(5.5f, {dot(5), filler_hide(5)});
            l.reset(7.5f, reset_6);
            break;
    }
}

void switch_mode(Lesson& l, int n, const Colors& c) {
    switch (n) {
        case 1:
            classic(l, 1, c);
            break;
        case 2:
            l.press_drag(1, 7, 11, {fill(7, c.sky)});
            run(l, 2, 8, 11, c.sky, 6);
            l.press_drag(5, 5, 1, {fill(5, c.sky)});
            run(l, 6, 4, 1, c.sky, 0);
            l.reset(9.5f, reset_2);
            break;
        case 3: {
            kelo::Image* button = color_button(l.field(), c);
            l.press_drag(1, 7, 11, {fill(7, c.sky)});
            run(l, 2, 8, 11, c.sky, 6);
            l.button_tap(5, button);
            l.press_drag(6.5f, 5, 1, {fill(5, c.green)});
            run(l, 7.5f, 4, 1, c.green, 0);
            l.reset(11, reset_2, Lesson::shrink(button));
            break;
        }
        case 4:
            l.press_drag(1, 2, 4, {fill(2, c.sky)});
            run(l, 2, 3, 4, c.sky, 0);
            l.reset(4.5f, reset_4);
            break;
        case 5:
            l.press_drag(1, 2, 3, {fill(2, c.green)});
            l.at(2, {fill(3, c.green), slash(0)});
            l.press_drag(3.5f, 5, 6, {fill(5, c.green)});
            l.at(4.5f, {fill(6, c.green), slash(1)});
            l.reset(6.5f, reset_5);
            break;
        case 6: {
            kelo::Image* button = mode_button(l.field());
            l.button_tap(1, button);
            l.tap(2.5f, 1, {dot(1)});
            l.tap(4, 5, {dot(5)});
            l.reset(6, reset_6, Lesson::shrink(button));
            break;
        }
    }
}

}  // namespace

TutorialScene* scene(int n, Script script) {
    if (n < 1 || n > 7) return nullptr;
    const Colors c = colors();
    if (n == 7) return zoom_scene(board(7, c), ZOOM_SCALE, FACTOR_ROW, ZOOM_LOOP);
    Lesson l(board(n, c), SCALE, n <= 3 ? FACTOR_ROWS : FACTOR_ROW, script == Script::filler);
    if (!l.valid()) return nullptr;
    if (n == 6) l.start({fill(2, c.green), fill(3, c.green), fill(4, c.green), slash(0)});
    if (TutorialFiller* f = l.filler()) {
        f->set_color(n <= 4 ? c.sky : c.green);
        f->setDotVisible(n == 6);
    }
    switch (script) {
        case Script::classic:
            classic(l, n, c);
            break;
        case Script::filler:
            filler(l, n, c);
            break;
        case Script::switch_mode:
            switch_mode(l, n, c);
            break;
    }
    return l.scene();
}

}  // namespace color_lessons
