// What the thumbnail grids share: a loaded thumbnail fitted into its button. Main thread only.
#pragma once

#include <string>

#include "kelo/ui/puzzle_preview.h"

// Scales the loaded sprite's image to fit its tag (the longest side), sizes the owning button's
// `back` frame to it, and fades in the frame, the `status` badge and the sprite.
void show_loaded_thumbnail(kelo::AsyncSprite* sprite, const std::string& back,
                           const std::string& status);
