// The puzzle screen, as far as the board view, the input modes and the heads-up display call it. A
// small stand-in: the screen itself replaces it.
#pragma once

#include "game/board/logic/game_entity.h"

class GameLayout : public Game_entity {
public:
    GameLayout() { owner = this; }
    virtual ~GameLayout() = default;

    // Every clue of the board is satisfied.
    virtual void handleComplete() {}
    // The board's container moved.
    virtual void onFieldPositionChanged() {}
    // The input mode keeps the gesture (the board does not pan).
    virtual void chooseMoveMode() {}
    // The heads-up display's undo and hint buttons.
    virtual void undo() {}
    virtual void hint() {}
};
