// The colour app's tutorials: an animated lesson per lesson puzzle in the banner, the board
// adapted for the lessons, and a lesson check that holds the demonstration on its finished
// picture while the board shows the lesson's pattern. One version per input mode, chosen by
// "controls_version": the classic tap mode, the switch mode with its HUD tools, the filler.
#pragma once

#include "game/board/tutorial.h"
#include "game/tutorials/color_lessons.h"

class Tutorial_color : public Tutorial {
public:
    // 0 the classic version, 1 the switch version, any other value the filler version.
    static Tutorial_color* create(GameLayout* layout);
    static bool isTutorialPuzzle(int puzzle_id);
    using Tutorial::Tutorial;

    int getNextPuzzleId() override { return next_lesson_puzzle_id(1); }
    void set_paused(bool paused) override;
    // The lesson check of the three versions.
    void onCellStateChanged(int index, int state) override;

    // The lesson scenes, one per lesson in lesson order; autoreleased.
    virtual TutorialScene* get_scene_1() = 0;
    virtual TutorialScene* get_scene_2() = 0;
    virtual TutorialScene* get_scene_3() = 0;
    virtual TutorialScene* get_scene_4() = 0;
    virtual TutorialScene* get_scene_5() = 0;
    virtual TutorialScene* get_scene_6() = 0;
    virtual TutorialScene* get_scene_7() = 0;
    // The builder of a lesson (1 to 7); null for another number.
    TutorialScene* get_scene(int lesson);

protected:
    // The first steps of every prepare: the open puzzle's lesson built and put into the banner.
    // The lesson number, 0 (and nothing built) for a puzzle that is no lesson.
    int put_lesson();
};

// The versions differ in their scripts (one builder per lesson) and their board adaptations.
template <color_lessons::Script S>
class Tutorial_color_scripts : public Tutorial_color {
public:
    using Tutorial_color::Tutorial_color;

    TutorialScene* get_scene_1() override { return color_lessons::scene(1, S); }
    TutorialScene* get_scene_2() override { return color_lessons::scene(2, S); }
    TutorialScene* get_scene_3() override { return color_lessons::scene(3, S); }
    TutorialScene* get_scene_4() override { return color_lessons::scene(4, S); }
    TutorialScene* get_scene_5() override { return color_lessons::scene(5, S); }
    TutorialScene* get_scene_6() override { return color_lessons::scene(6, S); }
    TutorialScene* get_scene_7() override { return color_lessons::scene(7, S); }
};

// Tap mode: a tap on a cell filled with the current colour empties it in lessons 1 to 5.
class Tutorial_color_classic : public Tutorial_color_scripts<color_lessons::Script::classic> {
public:
    static Tutorial_color_classic* create(GameLayout* layout);
    using Tutorial_color_scripts::Tutorial_color_scripts;

    void prepare() override;
    void unprepare() override;
};

// Filler mode: no cross pen in lessons 1 to 5.
class Tutorial_color_filler : public Tutorial_color_scripts<color_lessons::Script::filler> {
public:
    static Tutorial_color_filler* create(GameLayout* layout);
    using Tutorial_color_scripts::Tutorial_color_scripts;

    void prepare() override;
};

// Switch mode: the HUD's marking tools hidden until the marking lesson.
class Tutorial_color_switch : public Tutorial_color_scripts<color_lessons::Script::switch_mode> {
public:
    static Tutorial_color_switch* create(GameLayout* layout);
    using Tutorial_color_scripts::Tutorial_color_scripts;

    void prepare() override;
};
