// The lesson widgets: a miniature board, a pointing hand, an imitation of the filler pens and the
// looping timeline that drives them. None takes input. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/actions/action.h"
#include "engine/math/geometry.h"
#include "game/tutorials/logic/timeline.h"
#include "kelo/ui/image.h"
#include "kelo/ui/node.h"

class Num;

// A miniature board of areas (rectangles in cells), clue digits in cells of their own, and cell
// contents that fade in and out. Cell index = x + width * y, row 0 at the bottom.
class TutorialField : public kelo::Node {
public:
    struct Area {
        int x, y, w, h;
    };

    // Null when a picture is missing; autoreleased otherwise. `colors` holds one game colour per
    // area (-2: none) or is empty.
    static TutorialField* create(int width, int height, const std::vector<Area>& areas,
                                 const std::map<int, int>& clues, const std::vector<int>& colors,
                                 const std::map<int, bool>& marks);

    int getCellSize() const { return _cell; }
    int getGap() const { return _gap; }
    int getWidthInCells() const { return _width; }
    int getHeightInCells() const { return _height; }
    // The centre of a cell in the board's own coordinates; the origin for an unknown cell.
    engine::Vec2 getCellPosition(int index) const;

    void fill(int index, int color);
    // A dot when "Dots" was on at creation, else a cross.
    void dot(int index);
    void empty(int index);
    // Crosses out (or restores) the clue digits drawn in the cell.
    void slash(int index, bool on);
    // Tints the clue digits of the cell with interface colour -1 (flag set) or 0.
    void invert(int index, bool flag);

    // ---- For the tests ---------------------------------------------------------------------
    // The sprite showing the cell's state, or null.
    engine::Sprite* getContent(int index) const;
    const std::vector<Num*>& getDigits(int index) const;
    bool isDots() const { return _dots; }

protected:
    bool initField(int width, int height, const std::vector<Area>& areas,
                   const std::map<int, int>& clues, const std::vector<int>& colors,
                   const std::map<int, bool>& marks);

private:
    void replace(int index, engine::Sprite* sprite);
    void fade_out(engine::Sprite* sprite);

    int _width = 0;
    int _height = 0;
    int _cell = 0;
    int _gap = 0;
    std::map<int, engine::Vec2> _centres;
    std::map<int, engine::Sprite*> _contents;  // children
    std::map<int, std::vector<Num*>> _digits;  // children, units first
    bool _dots = false;
};

// The pointing hand. Its gestures run as one action sequence (tag 1); a new gesture replaces the
// running one.
class TutorialHand : public kelo::Image {
public:
    enum Skin { SKIN_0 = 0, SKIN_1 = 1 };
    static constexpr int GESTURE_TAG = 1;

    static TutorialHand* create(int cell_size, Skin skin);

    // Presses at the point (the callback runs at the press, 0.5 s in) and lets go; 1 s in all.
    void touch(const engine::Vec2& point, std::function<void()> callback);
    // Presses at `from`, runs the callback, moves to `to` at two cells a second and, with `hide`,
    // lets go there.
    void touchAndMove(const engine::Vec2& from, const engine::Vec2& to,
                      std::function<void()> callback, bool hide);
    void touchAndMove(const engine::Vec2& from, const engine::Vec2& to) {
        touchAndMove(from, to, {}, true);
    }
    // Stops the gesture and moves to the point; with `hide` then fades away.
    void move_and_hide(const engine::Vec2& point, bool hide);

    float getBaseScale() const { return _base_scale; }
    uint8_t getMaxOpacity() const { return _max_opacity; }

protected:
    bool initHand(int cell_size, Skin skin);

private:
    void start_at(const engine::Vec2& point);
    engine::FiniteTimeAction* press() const;
    engine::FiniteTimeAction* release() const;
    float travel_time(const engine::Vec2& from, const engine::Vec2& to) const;
    // Runs the steps as the hand's gesture, pausing and letting go at the end when `hide`.
    void run_gesture(std::vector<engine::FiniteTimeAction*> steps, bool hide);

    int _cell = 1;
    float _base_scale = 1.0f;
    uint8_t _max_opacity = 255;
};

// The filler pens as the filler mode shows them: a highlighted cell with a fill button below it
// and, when the skin has one, a dot button below that.
class TutorialFiller : public kelo::Node {
public:
    static constexpr int TRAVEL_TAG = 1;
    static constexpr int FADE_TAG = 2;

    static TutorialFiller* create(int cell_size);

    void show(const engine::Vec2& point);
    void hide(const engine::Vec2& point);
    // Travels along with a hand drag started at the same moment; fades away at the end with
    // `hide`.
    void moveAndHide(const engine::Vec2& from, const engine::Vec2& to, bool hide);
    // The buttons' points in the filler's parent's coordinates.
    engine::Vec2 getFillPosition() const;
    engine::Vec2 getDotPosition() const;
    // Tint with the base colour of a game colour; black for an index that names none.
    void set_highlight_color(int color);
    void set_color(int color);
    void setDotVisible(bool visible);

    kelo::Image* getHighlight() const { return _highlight; }
    kelo::Image* getFillButton() const { return _fill_button; }
    kelo::Image* getDotButton() const { return _dot_button; }
    kelo::Image* getFillIcon() const { return _fill_icon; }

protected:
    bool initFiller(int cell_size);

private:
    void jump_and_fade(const engine::Vec2& point, uint8_t opacity);

    int _cell = 1;
    kelo::Image* _fill_button = nullptr;  // child
    kelo::Image* _dot_button = nullptr;   // child, or none
    kelo::Image* _highlight = nullptr;    // child
    kelo::Image* _fill_icon = nullptr;    // child of the fill button
};

// The timeline of a lesson, stepped every frame while the scene is in the running scene.
class TutorialScene : public kelo::Node {
public:
    static TutorialScene* create();

    void addAction(float time, std::function<void()> callback) {
        _timeline.add(time, std::move(callback));
    }
    // Paused: waits before the first action once the loop has ended. Hold: waits just before the
    // last action.
    void set_paused(bool paused, bool hold) { _timeline.set_paused(paused, hold); }
    const Timeline& getTimeline() const { return _timeline; }

    bool init() override;
    void update(float dt) override;

private:
    Timeline _timeline;
};
