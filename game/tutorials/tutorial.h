// The tutorial of a lesson puzzle: the lesson in the banner above the board, the board adapted
// for it, and the way on to the next lesson. The puzzle screen owns one while a lesson puzzle is
// open and unsolved: it creates it before the board, prepares it last, shows and hides it around
// its dialogs, tells it of every cell change and ends it (hide, unprepare, release). Main thread
// only.
#pragma once

#include "engine/base/ref.h"
#include "game/board/logic/game_entity.h"

class TutorialScene;

class Tutorial : public engine::Ref, public Game_entity {
public:
    // The version for the app type and the settings "controls_version" and "TutorialVersion";
    // autoreleased. Null in the colour app, whose tutorials are not part of this build.
    static Tutorial* create(GameLayout* layout);
    // A lesson puzzle of the current app type.
    static bool isTutorialPuzzle(int puzzle_id);
    // Lets the text lesson ask the board to point at a cell.
    static inline bool handEnabled = true;

    explicit Tutorial(GameLayout* layout);
    ~Tutorial() override;

    // Puts the lesson of the open puzzle into the banner and adapts the board; nothing for a
    // puzzle that is no lesson.
    virtual void prepare() = 0;
    // Undoes what prepare changed in shared state.
    virtual void unprepare() {}
    virtual void show();
    virtual void hide();
    // After every change of a cell of the board (row order, new state).
    virtual void onCellStateChanged(int index, int state) {
        (void)index;
        (void)state;
    }
    // The puzzle after this lesson, or -1.
    virtual int getNextPuzzleId() = 0;
    virtual void set_paused(bool paused) { (void)paused; }

    bool is_next_tutorial_puzzle();
    TutorialScene* get_current_scene() const { return _current_scene; }

protected:
    int get_puzzle_id() const;
    // The black-and-white rule: the catalogue's next unsolved puzzle after lessons 1 to 5.
    int next_black_white_puzzle_id() const;

    TutorialScene* _current_scene = nullptr;  // not owned: the banner holds it
};
