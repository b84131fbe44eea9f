#include "game/board/controls.h"

#include "game/board/controls_filler.h"
#include "game/board/controls_original.h"
#include "game/data/preferences.h"
#include "kelo/core/base/singleton.h"

Controls* Controls::create(GameLayout* owner) {
    if (t_singleton<Preferences>::i()->get_controls_version() == 2) {
        return ControlsFiller::create(owner);
    }
    return ControlsOriginal::create(owner);
}

Controls::Controls(const Game_entity* master)
    : Game_entity(master),
      _controls_version(t_singleton<Preferences>::i()->get_controls_version()) {}

Controls::~Controls() = default;
