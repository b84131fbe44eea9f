// The application delegate runs the scene of MainLayout. Kept apart from the screen itself, so
// that programs using the screen without the delegate do not pull the delegate in.
#include "engine/scene/scene.h"
#include "game/data/app_delegate.h"
#include "game/screens/main_layout.h"

namespace {

[[maybe_unused]] const bool g_root_installed =
    (AppDelegate::set_root_scene_factory(&MainLayout::createScene), true);

}  // namespace
