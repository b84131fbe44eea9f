// The puzzle screen, as far as the board view calls it. A small stand-in: the screen itself
// replaces it.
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
};
