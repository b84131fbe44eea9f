// The black-and-white app's tutorial for the switch controls: an animated lesson per lesson
// puzzle, HUD tools hidden in the first lessons, autocompletion off, and a lesson check that
// holds the demonstration on its finished picture while the board shows the lesson's pattern.
#pragma once

#include "game/board/tutorial.h"

class Tutorial_switch : public Tutorial {
public:
    static Tutorial_switch* create(GameLayout* layout);
    static bool isTutorialPuzzle(int puzzle_id);
    using Tutorial::Tutorial;

    void prepare() override;
    void unprepare() override {}
    void onCellStateChanged(int index, int state) override;
    int getNextPuzzleId() override { return next_lesson_puzzle_id(0); }

    TutorialScene* get_scene_1();
    TutorialScene* get_scene_2();
    TutorialScene* get_scene_3();
    TutorialScene* getScene4();
    TutorialScene* getScene5();
    TutorialScene* getScene6();
};
