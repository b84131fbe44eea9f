// The app's initialisation, which the app defines (the game: game/app/app_delegate.cpp). The
// library's load entry (kelo/app/jni/library.cpp) runs it once, on the loading thread, after the
// VM is kept and the classes are cached.
#pragma once

void app_init();
