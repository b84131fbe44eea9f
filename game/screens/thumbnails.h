// What the thumbnail grids share: a loaded thumbnail fitted into its button. Main thread only.
#pragma once

#include <string>

#include "kelo/ui/puzzle_preview.h"

class Puzzle;

// The thumbnail of a saved-board text, read as the board reads it: a text the board refuses
// (wrong length, bytes outside printable ASCII) shows no cell filled, and a printable character
// the alphabet lacks shows the first colour.
kelo::PuzzlePreview make_thumbnail(Puzzle& puzzle, const std::string& board_text, int size);

// Scales the loaded sprite's image to fit its tag (the longest side), sizes the owning button's
// `back` frame to it, and fades in the frame, the `status` badge and the sprite.
void show_loaded_thumbnail(kelo::AsyncSprite* sprite, const std::string& back,
                           const std::string& status);
