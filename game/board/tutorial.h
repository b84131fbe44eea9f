// The tutorial of a lesson puzzle: the lesson in the banner above the board, the board adapted
// for it, and the way on to the next lesson. The puzzle screen owns one while a lesson puzzle is
// open and unsolved: it creates it before the board, prepares it last, shows and hides it around
// its dialogs, tells it of every cell change and ends it (hide, unprepare, release). Main thread
// only. The versions live in game/tutorials; the puzzle screen makes one through the maker that
// the composition (game/app/composition.cpp) installs.
#pragma once

#include <functional>
#include <new>
#include <vector>

#include "engine/base/ref.h"
#include "game/board/logic/game_entity.h"

class TutorialScene;

class Tutorial : public engine::Ref, public Game_entity {
public:
    // The version for the app type and the settings "controls_version" and "TutorialVersion";
    // autoreleased. Null when no maker is installed or it fails.
    static Tutorial* create(GameLayout* layout);
    using Factory = std::function<Tutorial*(GameLayout* layout)>;
    static void set_factory(Factory factory);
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
    // Plain allocation and the deferred release: how every version is made.
    template <class T>
    static T* make(GameLayout* layout) {
        T* tutorial = new (std::nothrow) T(layout);
        if (tutorial != nullptr) tutorial->autorelease();
        return tutorial;
    }
    int get_puzzle_id() const;
    // The catalogue's next unsolved puzzle after every lesson of the app type but its last; -1
    // after the last lesson and for any other puzzle.
    int next_lesson_puzzle_id(int app_type) const;
    // The states of the board's first `count` cells (fewer on a smaller board), for the lesson
    // checks.
    std::vector<int> first_cell_states(int count) const;

    TutorialScene* _current_scene = nullptr;  // not owned: the banner holds it
};
