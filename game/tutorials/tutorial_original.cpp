/*
 * Presents the black-and-white lessons as text, as pictures or as captioned animations, each in a
 * classic and a filler version. Every prepare follows one path: look up the lesson number, stop at
 * 0, fill the banner, then adapt the board for the input mode. The classic versions change a
 * static flag of Cell and clear it again in unprepare, so the two calls belong together. The text
 * version for classic mode also follows cell changes, to move the pointing hand in the first
 * lesson.
 */
#include "game/tutorials/tutorial_original.h"

#include <new>
#include <string>

#include "game/board/cell.h"
#include "game/board/controls.h"
#include "game/board/field.h"
#include "game/data/logic/puzzle.h"
#include "game/tutorials/black_white_lessons.h"
#include "game/tutorials/logic/lessons.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/toast.h"

namespace {

kelo::Notification* banner() {
    return t_singleton<kelo::Notification>::i();
}

using black_white::Script;
using black_white::Style;

// The two picture styles differ in their script alone. The two animation styles also differ in
// their second and third numbers, 1.1 and 1.1 against 1.15 and 1.3, so a change to one is not a
// change to both.
const Style IMAGE_CLASSIC{Script::classic, 0.75f, 1.15f, 1.3f, 0.65f, 1.3f};
const Style IMAGE_FILLER{Script::image_filler, 0.75f, 1.15f, 1.3f, 0.65f, 1.3f};
const Style ANIMATION_CLASSIC{Script::classic, 0.6f, 1.1f, 1.1f, 0.6f, 1.3f};
const Style ANIMATION_FILLER{Script::filler, 0.6f, 1.15f, 1.3f, 0.6f, 1.3f};

// Builds the scene and wraps it with its caption. Caption keys count from 0 while lessons count
// from 1: lesson 3 with the prefix "TutorialTA" uses "TutorialTA2". Lesson 6 has no caption and
// returns the bare scene.
kelo::Node* animation(int n, const Style& style, const char* key_prefix) {
    TutorialScene* scene = black_white::scene(n, style);
    if (n == 6) return scene;
    return black_white::captioned(key_prefix + std::to_string(n - 1), scene);
}

}  // namespace

// ---- Shared ---------------------------------------------------------------------------------

bool Tutorial_black_white::isTutorialPuzzle(int puzzle_id) {
    // Looks at the black-and-white list whatever the app type is, unlike the base class's method
    // of the same name.
    return lesson_rules::is_black_white_lesson(puzzle_id);
}

int Tutorial_black_white::lesson() const {
    // The 0 is the app type; any value but 1 selects the black-and-white list.
    return lesson_rules::lesson_number(0, get_puzzle_id());
}

// Must be paired with an unprepare that clears the flag, because it is static and would carry over
// to later boards. Lessons 5 and 6 don't set it.
void Tutorial_black_white::adapt_classic() {
    const int n = lesson();
    if (n >= 1 && n <= 4) Cell::skipCrosses = true;
}

// The two limits overlap: lessons 1 and 2 lose the dots, 3 and 4 lose both dots and auto-complete,
// 5 and 6 lose auto-complete alone.
void Tutorial_black_white::adapt_filler() {
    const int n = lesson();
    if (n == 0 || controls == nullptr) return;
    if (n <= 4) controls->setDotsEnabled(false);
    if (n >= 3) controls->setAutoCompleteEnabled(false);
}

// ---- Text lessons ---------------------------------------------------------------------------

TutorialOriginal* TutorialOriginal::create(GameLayout* layout) {
    return make<TutorialOriginal>(layout);
}

void TutorialOriginal::prepare() {
    const int n = lesson();
    if (n == 0) return;
    // The key is one below the lesson number, so puzzle 450, lesson 1, shows "Tutorial0" and
    // puzzle 1879 shows "Tutorial5".
    banner()->set_string("Tutorial" + std::to_string(n - 1), kelo::Notification::SIZE_BY_PARENT);
    adapt_classic();
}

void TutorialOriginal::unprepare() {
    // Clears the flag whether or not this lesson set it, so it can be called after any lesson.
    Cell::skipCrosses = false;
}

void TutorialOriginal::onCellStateChanged(int index, int state) {
    (void)index;
    (void)state;
    // 450 is the first lesson, the one in which the hand leads along the row.
    if (get_puzzle_id() != 450 || field == nullptr || !handEnabled) return;
    // Searches the row again on each change instead of using the index, so the hand also goes back
    // to a cell that was emptied: with cells 0 to 3 filled it points at 4, and if 1 is then
    // cleared it returns to 1. Once all five are filled the result is -1 and the hand is not
    // moved.
    const int cell = lesson_rules::first_unfilled_of_row(first_cell_states(5));
    if (cell >= 0) field->setHandPosition(field->getCellPosition(cell));
}

TutorialTextFiller* TutorialTextFiller::create(GameLayout* layout) {
    return make<TutorialTextFiller>(layout);
}

void TutorialTextFiller::prepare() {
    const int n = lesson();
    if (n == 0) return;
    // Same numbering as the classic text under its own prefix, from "TutorialF0" to "TutorialF5".
    banner()->set_string("TutorialF" + std::to_string(n - 1), kelo::Notification::SIZE_BY_PARENT);
    adapt_filler();
}

// ---- Picture lessons ------------------------------------------------------------------------

TutorialImageOriginal* TutorialImageOriginal::create(GameLayout* layout) {
    return make<TutorialImageOriginal>(layout);
}

void TutorialImageOriginal::prepare() {
    const int n = lesson();
    if (n == 0) return;
    // If no scene comes back the banner keeps what it had, but the board is still adapted below.
    if (TutorialScene* scene = black_white::scene(n, IMAGE_CLASSIC))
        banner()->set_node(scene, kelo::Notification::SIZE_DEFAULT);
    adapt_classic();
}

void TutorialImageOriginal::unprepare() {
    // Undoes adapt_classic, which prepare calls for every lesson puzzle.
    Cell::skipCrosses = false;
}

// This getter and the five after it build the scenes that prepare picks by lesson number, without
// touching the banner or the board.
kelo::Node* TutorialImageOriginal::getScene1() {
    return black_white::scene(1, IMAGE_CLASSIC);
}
kelo::Node* TutorialImageOriginal::getScene2() {
    return black_white::scene(2, IMAGE_CLASSIC);
}
kelo::Node* TutorialImageOriginal::getScene3() {
    return black_white::scene(3, IMAGE_CLASSIC);
}
kelo::Node* TutorialImageOriginal::getScene4() {
    return black_white::scene(4, IMAGE_CLASSIC);
}
kelo::Node* TutorialImageOriginal::getScene5() {
    return black_white::scene(5, IMAGE_CLASSIC);
}
kelo::Node* TutorialImageOriginal::getScene6() {
    return black_white::scene(6, IMAGE_CLASSIC);
}

TutorialImageFiller* TutorialImageFiller::create(GameLayout* layout) {
    return make<TutorialImageFiller>(layout);
}

void TutorialImageFiller::prepare() {
    const int n = lesson();
    if (n == 0) return;
    // Takes the same path as the classic pictures, with the filler script and the filler board
    // changes.
    if (TutorialScene* scene = black_white::scene(n, IMAGE_FILLER))
        banner()->set_node(scene, kelo::Notification::SIZE_DEFAULT);
    adapt_filler();
}

// As in the classic version, each getter repeats its lesson number and the style used in prepare,
// so a new style has to be changed in both places.
kelo::Node* TutorialImageFiller::getScene1() {
    return black_white::scene(1, IMAGE_FILLER);
}
kelo::Node* TutorialImageFiller::getScene2() {
    return black_white::scene(2, IMAGE_FILLER);
}
kelo::Node* TutorialImageFiller::getScene3() {
    return black_white::scene(3, IMAGE_FILLER);
}
kelo::Node* TutorialImageFiller::getScene4() {
    return black_white::scene(4, IMAGE_FILLER);
}
kelo::Node* TutorialImageFiller::getScene5() {
    return black_white::scene(5, IMAGE_FILLER);
}
kelo::Node* TutorialImageFiller::getScene6() {
    return black_white::scene(6, IMAGE_FILLER);
}

// ---- Captioned animations -------------------------------------------------------------------

TutorialTextAnimation* TutorialTextAnimation::create(GameLayout* layout) {
    return make<TutorialTextAnimation>(layout);
}

void TutorialTextAnimation::prepare() {
    const int n = lesson();
    if (n == 0) return;
    // Sized by the parent like the text lessons, where the picture lessons use the default size.
    if (kelo::Node* node = animation(n, ANIMATION_CLASSIC, "TutorialTA"))
        banner()->set_node(node, kelo::Notification::SIZE_BY_PARENT);
    adapt_classic();
}

void TutorialTextAnimation::unprepare() {
    // The flag belongs to Cell and not to this object, so releasing the tutorial would not reset
    // it.
    Cell::skipCrosses = false;
}

kelo::Node* TutorialTextAnimation::getScene1() {
    return animation(1, ANIMATION_CLASSIC, "TutorialTA");
}
kelo::Node* TutorialTextAnimation::getScene2() {
    return animation(2, ANIMATION_CLASSIC, "TutorialTA");
}
kelo::Node* TutorialTextAnimation::getScene3() {
    return animation(3, ANIMATION_CLASSIC, "TutorialTA");
}
kelo::Node* TutorialTextAnimation::getScene4() {
    return animation(4, ANIMATION_CLASSIC, "TutorialTA");
}
kelo::Node* TutorialTextAnimation::getScene5() {
    return animation(5, ANIMATION_CLASSIC, "TutorialTA");
}
// The prefix has no effect here, as lesson 6 goes without a caption.
kelo::Node* TutorialTextAnimation::getScene6() {
    return animation(6, ANIMATION_CLASSIC, "TutorialTA");
}

TutorialTextAnimationFiller* TutorialTextAnimationFiller::create(GameLayout* layout) {
    return make<TutorialTextAnimationFiller>(layout);
}

void TutorialTextAnimationFiller::prepare() {
    const int n = lesson();
    if (n == 0) return;
    // The filler captions have their own keys, "TutorialTAF0" to "TutorialTAF4" for lessons 1 to
    // 5.
    if (kelo::Node* node = animation(n, ANIMATION_FILLER, "TutorialTAF"))
        banner()->set_node(node, kelo::Notification::SIZE_BY_PARENT);
    adapt_filler();
}

// The prefix and style must match those in prepare, or a scene fetched here would differ from the
// one in the banner.
kelo::Node* TutorialTextAnimationFiller::getScene1() {
    return animation(1, ANIMATION_FILLER, "TutorialTAF");
}
kelo::Node* TutorialTextAnimationFiller::getScene2() {
    return animation(2, ANIMATION_FILLER, "TutorialTAF");
}
kelo::Node* TutorialTextAnimationFiller::getScene3() {
    return animation(3, ANIMATION_FILLER, "TutorialTAF");
}
kelo::Node* TutorialTextAnimationFiller::getScene4() {
    return animation(4, ANIMATION_FILLER, "TutorialTAF");
}
kelo::Node* TutorialTextAnimationFiller::getScene5() {
    return animation(5, ANIMATION_FILLER, "TutorialTAF");
}
kelo::Node* TutorialTextAnimationFiller::getScene6() {
    return animation(6, ANIMATION_FILLER, "TutorialTAF");
}
