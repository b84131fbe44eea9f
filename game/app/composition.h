// The game's wiring: the one place where the hooks that let a lower layer of game/ reach a
// higher one are set (the screens reach the menu, the settings, the rate dialog, the controls
// dialog and the puzzle screen; the board reaches the lessons; the delegate reaches the root
// scene and the board's teardown). The application delegate calls it when it is made; test
// fixtures call it in their set-up. The data services keep their own registrations, which
// follow their lifetimes: Saves and RandomPuzzles give Puzzles their sources when made, and the
// textures give the toolkit its default pictures when loaded. Main thread.
#pragma once

namespace composition {

// Sets every hook to the game's own maker or function; calling it again sets them again.
void install();

}  // namespace composition
