// A lesson scene and its script: the common assembly of the lesson widgets and the steps every
// lesson table is written in (tap, drag, fill, slash, reset, the filler's buttons, pinch...).
// A script reads as a list of calls, for example
//     lesson.tap(1, 1, {fill(1), slash(7)});
//     lesson.reset(12, {empty(1, 5), unslash(0), unslash(7, 11)});
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/math/geometry.h"
#include "game/widgets/tutorial_scene.h"

namespace kelo {
class Frame;
}

namespace lesson_script {

// One change of the mini board or the filler, run by a step (in braces in the lesson tables).
struct Change {
    enum Kind { FILL, SLASH, UNSLASH, EMPTY, DOT, FILLER_SHOW, FILLER_HIDE, HIGHLIGHT, PEN_COLOUR };
    Kind kind;
    int first;
    int last;       // the last cell of a range (first when one)
    int color = 0;  // FILL
};
using Changes = std::vector<Change>;

inline Change fill(int cell, int color = 0) {
    return {Change::FILL, cell, cell, color};
}
inline Change slash(int cell) {
    return {Change::SLASH, cell, cell};
}
inline Change unslash(int first, int last) {
    return {Change::UNSLASH, first, last};
}
inline Change unslash(int cell) {
    return unslash(cell, cell);
}
inline Change empty(int first, int last) {
    return {Change::EMPTY, first, last};
}
inline Change empty(int cell) {
    return empty(cell, cell);
}
inline Change dot(int cell) {
    return {Change::DOT, cell, cell};
}
inline Change filler_show(int cell) {
    return {Change::FILLER_SHOW, cell, cell};
}
inline Change filler_hide(int cell) {
    return {Change::FILLER_HIDE, cell, cell};
}
inline Change highlight(int color) {
    return {Change::HIGHLIGHT, color, color};
}
inline Change pen_colour(int color) {
    return {Change::PEN_COLOUR, color, color};
}

// The mini board of a lesson.
struct Board {
    int width;
    int height;
    std::vector<TutorialField::Area> areas;
    std::map<int, int> clues;
    std::vector<int> colors;  // one game colour per area, or empty
    std::map<int, bool> marks;
};

// A heads-up-display button beside the board's right edge (scale 0.8, shifted right by three
// quarters of its width, vertically centred) with an icon centred on it, untinted when `tint` is
// null. Null when a picture is missing.
kelo::Image* side_button(TutorialField* field, const kelo::Frame& icon, const engine::Color3B* tint,
                         uint8_t button_opacity = 255, uint8_t icon_opacity = 255);

class Lesson {
public:
    // The common assembly: the board scaled and centred in the scene, the filler when asked for
    // (opacity 0, under the hand), the hand (skin 0, opacity 0), the scene as wide as the board
    // and `height_factor` times as high. Invalid (see valid()) when a picture is missing.
    Lesson(const Board& board, float scale, float height_factor, bool filler);
    // The zoom lessons: two hands on the scene instead of one on the board.
    static Lesson zoom(const Board& board, float scale, float height_factor);

    bool valid() const { return _scene != nullptr && _field != nullptr; }
    TutorialScene* scene() const { return _scene; }
    TutorialField* field() const { return _field; }
    TutorialHand* hand() const { return _hand; }
    TutorialFiller* filler() const { return _filler; }
    TutorialHand* second_hand() const { return _hand_b; }

    // Applies changes at once (the starting picture).
    void start(const Changes& changes);

    // ---- Steps, in ascending time ---------------------------------------------------------
    void tap(float t, int cell, Changes at_press = {});
    // A drag without effects; the cells it paints are separate steps.
    void drag(float t, int from, int to);
    void press_drag(float t, int from, int to, Changes at_press);
    // Plain changes at a time (Fill, Slash, Empty... as steps of their own).
    void at(float t, Changes changes);
    // The last step of a loop: back to the starting picture.
    void reset(float t, Changes changes, std::function<void()> also = {});
    // The hand taps a side button (its place read when the step runs); the button grows to 1.0.
    void button_tap(float t, kelo::Image* button);
    // Shrinks a side button back to 0.8: the part of a reset that undoes button_tap.
    static std::function<void()> shrink(kelo::Image* button);
    void fill_button_tap(float t, Changes at_press);
    void dot_button_tap(float t, Changes at_press);
    void fill_button_drag(float t, int from, int to, Changes at_press);
    void pinch_out(float t);
    void pinch_in(float t);
    void idle(float t);
    // Any other action.
    void action(float t, std::function<void()> callback);

    // Runs a change now.
    void apply(const Change& change) const;

private:
    Lesson() = default;
    std::function<void()> run(Changes changes) const;
    void pinch(float t, float sign, float board_scale);

    TutorialScene* _scene = nullptr;
    TutorialField* _field = nullptr;
    TutorialHand* _hand = nullptr;
    TutorialHand* _hand_b = nullptr;
    TutorialFiller* _filler = nullptr;
    float _scale = 1.0f;
};

// The zoom lesson: the two hands pinch out at 1 s and back in at 2.2 s; the loop lasts `loop`
// seconds. Null when a picture is missing.
TutorialScene* zoom_scene(const Board& board, float scale, float height_factor, float loop);

}  // namespace lesson_script
