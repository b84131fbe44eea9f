// The black-and-white app's tutorials for the classic and the filler controls: the text lessons
// (TutorialOriginal, TutorialTextFiller), the picture lessons (TutorialImageOriginal,
// TutorialImageFiller) and the captioned animations (TutorialTextAnimation,
// TutorialTextAnimationFiller). The classic ones let a tap empty a filled cell in lessons 1 to 4;
// the filler ones take the cross pen away in lessons 1 to 4 and autocompletion from lesson 3 on.
#pragma once

#include "game/board/tutorial.h"

namespace kelo {
class Node;
}

// Shared by the six: the lesson puzzles and the way on.
class Tutorial_black_white : public Tutorial {
public:
    using Tutorial::Tutorial;
    static bool isTutorialPuzzle(int puzzle_id);
    int getNextPuzzleId() override { return next_lesson_puzzle_id(0); }

protected:
    // 1 to 6 for the open puzzle, 0 when it is no lesson.
    int lesson() const;
    // Cell::skipCrosses on for lessons 1 to 4.
    void adapt_classic();
    // The cross pen off for lessons 1 to 4, autocompletion off for 3 to 6.
    void adapt_filler();
};

class TutorialOriginal : public Tutorial_black_white {
public:
    static TutorialOriginal* create(GameLayout* layout);
    using Tutorial_black_white::Tutorial_black_white;
    void prepare() override;
    void unprepare() override;
    // Lesson 1: the board points at the first cell of the row that is not filled.
    void onCellStateChanged(int index, int state) override;
};

class TutorialTextFiller : public Tutorial_black_white {
public:
    static TutorialTextFiller* create(GameLayout* layout);
    using Tutorial_black_white::Tutorial_black_white;
    void prepare() override;
};

class TutorialImageOriginal : public Tutorial_black_white {
public:
    static TutorialImageOriginal* create(GameLayout* layout);
    using Tutorial_black_white::Tutorial_black_white;
    void prepare() override;
    void unprepare() override;
    kelo::Node* getScene1();
    kelo::Node* getScene2();
    kelo::Node* getScene3();
    kelo::Node* getScene4();
    kelo::Node* getScene5();
    kelo::Node* getScene6();
};

class TutorialImageFiller : public Tutorial_black_white {
public:
    static TutorialImageFiller* create(GameLayout* layout);
    using Tutorial_black_white::Tutorial_black_white;
    void prepare() override;
    kelo::Node* getScene1();
    kelo::Node* getScene2();
    kelo::Node* getScene3();
    kelo::Node* getScene4();
    kelo::Node* getScene5();
    kelo::Node* getScene6();
};

class TutorialTextAnimation : public Tutorial_black_white {
public:
    static TutorialTextAnimation* create(GameLayout* layout);
    using Tutorial_black_white::Tutorial_black_white;
    void prepare() override;
    void unprepare() override;
    // Lessons 1 to 5 under their caption; lesson 6 the bare scene.
    kelo::Node* getScene1();
    kelo::Node* getScene2();
    kelo::Node* getScene3();
    kelo::Node* getScene4();
    kelo::Node* getScene5();
    kelo::Node* getScene6();
};

class TutorialTextAnimationFiller : public Tutorial_black_white {
public:
    static TutorialTextAnimationFiller* create(GameLayout* layout);
    using Tutorial_black_white::Tutorial_black_white;
    void prepare() override;
    kelo::Node* getScene1();
    kelo::Node* getScene2();
    kelo::Node* getScene3();
    kelo::Node* getScene4();
    kelo::Node* getScene5();
    kelo::Node* getScene6();
};
