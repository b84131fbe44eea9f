#include "game/board/controls.h"

#include "game/data/preferences.h"
#include "kelo/core/base/singleton.h"

Controls::Controls(const Game_entity* master)
    : Game_entity(master),
      _controls_version(t_singleton<Preferences>::i()->get_controls_version()) {}

Controls::~Controls() = default;
