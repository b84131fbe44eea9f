// The tutorial of a tutorial puzzle, as far as the board calls it. A small stand-in: the
// tutorials replace it.
#pragma once

#include "game/board/logic/game_entity.h"

class Tutorial : public Game_entity {
public:
    virtual ~Tutorial() = default;
    // Every cell change of the board.
    virtual void onCellStateChanged(int index, int state) = 0;
};
