/*
 * Turns a lesson number and a style into a looping scene on a mini board. scene() picks the board,
 * wraps it in a Lesson and hands that to one script function, which queues taps, drags and cell
 * changes at rising times and closes with a reset of the cells and clues it changed. Steps shared
 * with the colour lessons come from common_lessons. The zoom lesson has no script and goes
 * straight to zoom_scene().
 */
#include "game/tutorials/black_white_lessons.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "game/tutorials/common_lessons.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

namespace black_white {

using namespace lesson_script;
using namespace common_lessons;

lesson_script::Board board(int n) {
    switch (n) {
        case 1:
            return row_board();
        case 2:
            return two_rows_board();
        case 3:
        // Marking reuses the board of the run of three, because scene() opens that lesson with the
        // run already filled.
        case 5:
            return run_board();
        case 4:
            return two_runs_board();
        case 6:
            return zoom_board();
        default:
            return {0, 0, {}, {}, {}, {}};
    }
}

namespace {

// The lessons paint with game colour 0.
constexpr int BLACK = 0;

void classic(Lesson& l, int n) {
    switch (n) {
        case 1:
            classic_row(l, BLACK, 12);
            break;
        case 2:
            classic_two_rows(l, BLACK, 14);
            break;
        case 3:
            classic_run(l, BLACK, 7);
            break;
        case 4:
            // Each run strikes its clue with its second cell: 2 and 3 complete clue 0, 5 and 6
            // complete clue 1. Cell 4 stays blank as the gap between them.
            l.tap(1, 2, {fill(2)});
            l.tap(3, 3, {fill(3), slash(0)});
            l.tap(5, 5, {fill(5)});
            l.tap(7, 6, {fill(6), slash(1)});
            l.reset(10, reset_two_runs());
            break;
        case 5:
            // The first tap fills the cell and the second turns the fill into a dot, so marking
            // one empty cell takes two taps in this script.
            l.tap(1, 1, {fill(1)});
            l.tap(3, 1, {dot(1)});
            l.tap(5, 5, {fill(5)});
            l.tap(7, 5, {dot(5)});
            l.reset(10, reset_marks());
            break;
    }
}

void filler(Lesson& l, int n) {
    switch (n) {
        case 1:
            for (int i = 1; i <= 5; ++i) {
                // Taps fall at 1, 4, 7, 10 and 13, and each button press follows 1.5 later. The
                // last press is at 14.5, so the reset at 16 comes after the whole row is done.
                const float t = 3.0f * i - 2.0f;
                l.tap(t, i, {highlight(0), filler_show(i)});
                Changes press = fill_and_slash(i, BLACK);
                // Joined to the changes of the same press, so the highlight and the filler go at
                // the moment the cell is painted.
                press.push_back(highlight(-1));
                press.push_back(filler_hide(i));
                l.fill_button_tap(t + 1.5f, press);
            }
            l.reset(16, reset_row());
            break;
        case 2:
            l.tap(1, 7, {highlight(0), filler_show(7)});
            // The drag carries the fill of its start cell only. run() adds the rest, from cell 8
            // at 3.5 to cell 11 at 5, where clue 6 is struck.
            l.fill_button_drag(2.5f, 7, 11, {fill(7), highlight(-1)});
            run(l, 3.5f, 8, 11, BLACK, 6);
            l.tap(6.5f, 5, {highlight(0), filler_show(5)});
            l.fill_button_drag(8, 5, 1, {fill(5), highlight(-1)});
            run(l, 9, 4, 1, BLACK, 0);
            l.reset(12.5f, reset_two_rows());
            break;
        case 3:
            l.tap(1, 2, {highlight(0), filler_show(2)});
            l.fill_button_drag(2.5f, 2, 4, {fill(2), highlight(-1)});
            run(l, 3.5f, 3, 4, BLACK, 0);
            l.reset(6, reset_run());
            break;
        case 4:
            filler_two_runs(l, BLACK);
            break;
        case 5:
            filler_marks(l);
            break;
    }
}

// The picture lesson 1 of the filler: one tap on the fill button, then one drag for the rest.
void image_filler_first(Lesson& l) {
    l.tap(1, 1, {highlight(0), filler_show(1)});
    l.fill_button_tap(2.5f, {fill(1), slash(7), highlight(-1), filler_hide(1)});
    l.tap(4.5f, 2, {highlight(0), filler_show(2)});
    l.fill_button_drag(6, 2, 5, {fill(2), slash(8), highlight(-1)});
    // The remaining cells of the drag follow 0.5 apart, each striking the clue below it, six cells
    // on. Cell 5 also completes the row and so strikes clue 0.
    l.at(7, {fill(3), slash(9)});
    l.at(7.5f, {fill(4), slash(10)});
    l.at(8, {fill(5), slash(0), slash(11)});
    l.reset(10, reset_row());
}

void switch_mode(Lesson& l, int n) {
    switch (n) {
        case 1:
            classic_row(l, BLACK, 11);
            break;
        case 2:
            switch_two_rows(l, BLACK);
            break;
        case 3:
            switch_run(l, BLACK);
            break;
        case 4:
            switch_two_runs(l, BLACK);
            break;
        case 5:
            // With true the icon gets the tint whether it shows the dot or the cross.
            switch_marks(l, mode_button(l.field(), true));
            break;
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
    // Must stay ahead of the code below, which uses the lesson's filler and field.
    if (!l.valid()) return nullptr;
    // The lesson opens with cells 2 to 4 filled and clue 0 struck, which leaves 1 and 5 to be
    // marked. reset_marks() empties just those two, so this start holds from one loop to the next.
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
    // Passing null through lets a caller hand over the result of scene() directly.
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
