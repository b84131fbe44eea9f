#include "game/tutorials/black_white_lessons.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

namespace black_white {

using namespace lesson_script;

lesson_script::Board board(int n) {
    switch (n) {
        case 1:
            return {6,
                    2,
                    {{0, 0, 1, 1}, {1, 0, 5, 1}, {0, 1, 1, 1}, {1, 1, 5, 1}},
                    {{0, 5}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}},
                    {},
                    {}};
        case 2:
            return {6, 2, {{0, 0, 1, 2}, {1, 0, 5, 2}}, {{0, 5}, {6, 5}}, {}, {}};
        case 3:
        case 5:
            return {6, 1, {{0, 0, 1, 1}, {1, 0, 5, 1}}, {{0, 3}}, {}, {}};
        case 4:
            return {7, 1, {{0, 0, 2, 1}, {2, 0, 5, 1}}, {{0, 2}, {1, 2}}, {}, {}};
        case 6:
            return {7, 3, {{0, 0, 2, 3}, {2, 0, 5, 3}}, {{0, 2}, {1, 2}, {8, 5}, {15, 3}}, {}, {}};
        default:
            return {0, 0, {}, {}, {}, {}};
    }
}

namespace {

// Lesson 1: the five cells one after the other, each crossing out its column clue; the last
// also the row clue.
Changes fill_and_slash(int n) {
    if (n == 5) return {fill(5), slash(0), slash(11)};
    return {fill(n), slash(6 + n)};
}
const Changes reset_1{empty(1, 5), unslash(0), unslash(7, 11)};
const Changes reset_2{empty(1, 5), empty(7, 11), unslash(0), unslash(6)};
const Changes reset_3{empty(2, 4), unslash(0)};
const Changes reset_4{empty(2, 3), empty(5, 6), unslash(0), unslash(1)};
const Changes reset_5{empty(1), empty(5)};

void classic(Lesson& l, int n) {
    switch (n) {
        case 1:
            for (int i = 1; i <= 5; ++i) l.tap(2.0f * i - 1.0f, i, fill_and_slash(i));
            l.reset(12, reset_1);
            break;
        case 2:
            l.tap(1, 7, {fill(7)});
            l.drag(2.5f, 7, 11);
            l.at(3.5f, {fill(8)});
            l.at(4, {fill(9)});
            l.at(4.5f, {fill(10)});
            l.at(5, {fill(11), slash(6)});
            l.tap(7, 5, {fill(5)});
            l.drag(8.5f, 5, 1);
            l.at(9.5f, {fill(4)});
            l.at(10, {fill(3)});
            l.at(10.5f, {fill(2)});
            l.at(11, {fill(1), slash(0)});
            l.reset(14, reset_2);
            break;
        case 3:
            l.tap(1, 2, {fill(2)});
            l.drag(2.5f, 2, 4);
            l.at(3.5f, {fill(3)});
            l.at(4, {fill(4), slash(0)});
            l.reset(7, reset_3);
            break;
        case 4:
            l.tap(1, 2, {fill(2)});
            l.tap(3, 3, {fill(3), slash(0)});
            l.tap(5, 5, {fill(5)});
            l.tap(7, 6, {fill(6), slash(1)});
            l.reset(10, reset_4);
            break;
        case 5:
            l.tap(1, 1, {fill(1)});
            l.tap(3, 1, {dot(1)});
            l.tap(5, 5, {fill(5)});
            l.tap(7, 5, {dot(5)});
            l.reset(10, reset_5);
            break;
    }
}

void filler(Lesson& l, int n) {
    switch (n) {
        case 1:
            for (int i = 1; i <= 5; ++i) {
                const float t = 3.0f * i - 2.0f;
                l.tap(t, i, {highlight(0), filler_show(i)});
                Changes press = fill_and_slash(i);
                press.push_back(highlight(-1));
                press.push_back(filler_hide(i));
                l.fill_button_tap(t + 1.5f, press);
            }
            l.reset(16, reset_1);
            break;
        case 2:
            l.tap(1, 7, {highlight(0), filler_show(7)});
            l.fill_button_drag(2.5f, 7, 11, {fill(7), highlight(-1)});
            l.at(3.5f, {fill(8)});
            l.at(4, {fill(9)});
            l.at(4.5f, {fill(10)});
            l.at(5, {fill(11), slash(6)});
            l.tap(6.5f, 5, {highlight(0), filler_show(5)});
            l.fill_button_drag(8, 5, 1, {fill(5), highlight(-1)});
            l.at(9, {fill(4)});
            l.at(9.5f, {fill(3)});
            l.at(10, {fill(2)});
            l.at(10.5f, {fill(1), slash(0)});
            l.reset(12.5f, reset_2);
            break;
        case 3:
            l.tap(1, 2, {highlight(0), filler_show(2)});
            l.fill_button_drag(2.5f, 2, 4, {fill(2), highlight(-1)});
            l.at(3.5f, {fill(3)});
            l.at(4, {fill(4), slash(0)});
            l.reset(6, reset_3);
            break;
        case 4:
            l.tap(1, 2, {highlight(0), filler_show(2)});
            l.fill_button_drag(2.5f, 2, 3, {fill(2), highlight(-1)});
            l.at(3.5f, {fill(3), slash(0)});
            l.tap(5, 5, {highlight(0), filler_show(5)});
            l.fill_button_drag(6.5f, 5, 6, {fill(5), highlight(-1)});
            l.at(7.5f, {fill(6), slash(1)});
            l.reset(9.5f, reset_4);
            break;
        case 5:
            l.tap(1, 1, {filler_show(1)});
            l.dot_button_tap(2.5f, {dot(1), filler_hide(1)});
            l.tap(4, 5, {filler_show(5)});
            l.dot_button_tap(5.5f, {dot(5), filler_hide(5)});
            l.reset(7.5f, reset_5);
            break;
    }
}

// The picture lesson 1 of the filler: one tap on the fill button, then one drag for the rest.
void image_filler_first(Lesson& l) {
    l.tap(1, 1, {highlight(0), filler_show(1)});
    l.fill_button_tap(2.5f, {fill(1), slash(7), highlight(-1), filler_hide(1)});
    l.tap(4.5f, 2, {highlight(0), filler_show(2)});
    l.fill_button_drag(6, 2, 5, {fill(2), slash(8), highlight(-1)});
    l.at(7, {fill(3), slash(9)});
    l.at(7.5f, {fill(4), slash(10)});
    l.at(8, {fill(5), slash(0), slash(11)});
    l.reset(10, reset_1);
}

// The mode button of the switch lesson 5: the marking tool, a dot or a cross by "Dots", tinted
// with game colour 0.
kelo::Image* mode_button(TutorialField* field) {
    const bool dots = t_singleton<Preferences>::i()->isDotsEnabled();
    const engine::Color3B tint = t_singleton<Resources>::i()->get_game_color(0).muted;
    return side_button(field, dots ? textures::ICON_HUD_DOT : textures::ICON_HUD_CROSS, &tint, 225,
                       200);
}

void switch_mode(Lesson& l, int n) {
    switch (n) {
        case 1:
            for (int i = 1; i <= 5; ++i) l.tap(2.0f * i - 1.0f, i, fill_and_slash(i));
            l.reset(11, reset_1);
            break;
        case 2:
            l.press_drag(1, 7, 11, {fill(7)});
            l.at(2, {fill(8)});
            l.at(2.5f, {fill(9)});
            l.at(3, {fill(10)});
            l.at(3.5f, {fill(11), slash(6)});
            l.press_drag(5, 5, 1, {fill(5)});
            l.at(6, {fill(4)});
            l.at(6.5f, {fill(3)});
            l.at(7, {fill(2)});
            l.at(7.5f, {fill(1), slash(0)});
            l.reset(9.5f, reset_2);
            break;
        case 3:
            l.press_drag(1, 2, 4, {fill(2)});
            l.at(2, {fill(3)});
            l.at(2.5f, {fill(4), slash(0)});
            l.reset(4.5f, reset_3);
            break;
        case 4:
            l.press_drag(1, 2, 3, {fill(2)});
            l.at(2, {fill(3), slash(0)});
            l.press_drag(3.5f, 5, 6, {fill(5)});
            l.at(4.5f, {fill(6), slash(1)});
            l.reset(6.5f, reset_4);
            break;
        case 5: {
            kelo::Image* button = mode_button(l.field());
            l.button_tap(1, button);
            l.tap(2.5f, 1, {dot(1)});
            l.tap(4, 5, {dot(5)});
            l.reset(6, reset_5, Lesson::shrink(button));
            break;
        }
    }
}

}  // namespace

TutorialScene* scene(int n, const Style& style) {
    if (n < 1 || n > 6) return nullptr;
    if (n == 6)
        return zoom_scene(board(6), style.zoom_scale, style.zoom_factor,
                          style.script == Script::switch_mode ? 10.0f : 5.0f);
    const bool with_filler = style.script == Script::filler || style.script == Script::image_filler;
    Lesson l(board(n), style.scale, n <= 2 ? style.factor_rows : style.factor_row, with_filler);
    if (!l.valid()) return nullptr;
    if (n == 5) l.start({fill(2), fill(3), fill(4), slash(0)});
    if (l.filler() != nullptr) l.filler()->setDotVisible(n == 5);
    switch (style.script) {
        case Script::classic:
            classic(l, n);
            break;
        case Script::filler:
            filler(l, n);
            break;
        case Script::image_filler:
            if (n == 1)
                image_filler_first(l);
            else
                filler(l, n);
            break;
        case Script::switch_mode:
            switch_mode(l, n);
            break;
    }
    return l.scene();
}

kelo::Node* captioned(const std::string& caption_key, TutorialScene* scene) {
    if (scene == nullptr) return nullptr;
    kelo::LinearLayout* column = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    kelo::Text* caption = kelo::Text::create(caption_key, 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE);
    if (column == nullptr || caption == nullptr) return nullptr;
    column->setRelativeSizeByParent(1.0f, 0.0f);
    caption->setRelativeSizeByParent(1.0f, 0.0f);
    caption->setRelativePositionByParent(0.5f, 0.0f);
    caption->setScale(0.95f);
    caption->setMargin(0, 0, 0, std::floor(screen::getBorder() / 2.0f));
    column->addChild(caption);
    scene->setRelativePositionByParent(0.5f, 0.0f);
    column->addChild(scene);
    return column;
}

}  // namespace black_white
