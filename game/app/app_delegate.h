// The game's application delegate: the framework's lifecycle plus the root scene, and the app's
// initialisation function that the library's load entry runs. Making the delegate wires the
// game (composition::install). Main thread.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "engine/base/ref.h"
#include "kelo/app/app_delegate.h"

namespace engine {
class Scene;
}

class AppDelegate : public kelo::Common_app_delegate {
public:
    // Makes the root scene (MainLayout::createScene). Without a factory the delegate runs an
    // empty scene that performs the loading step itself, LOADING_DELAY after launch, and writes
    // its result to standard output.
    using Scene_factory = std::function<engine::Scene*()>;
    static void set_root_scene_factory(Scene_factory factory);
    // Drops the singletons of the board (the line checks' Slashes) at teardown, after the
    // worker has stopped; installed by the composition.
    static void set_board_teardown(std::function<void()> teardown);

    static constexpr float LOADING_DELAY = 0.02f;
    static const char* const LOADING_KEY;  // "loading", the key of the stand-in's step

    // Installs the game's hooks (composition::install).
    AppDelegate();
    // Stops the worker, drops the board's singletons and the game settings, then the
    // framework's singletons.
    ~AppDelegate() override;

    // The framework's start, then the root scene is made, kept and run. False when no scene
    // could be made.
    bool didFinishLaunching() override;

    engine::Scene* getScene() const { return _scene.get(); }

    // The stand-in's loading step: refreshes the device cloud sync, runs the start-up and
    // writes "start-up: OK" with what was loaded, or "start-up: error" and the text; an error
    // also logs the analytics event the error screen logs. Returns the start-up's text.
    static std::string run_loading_step(std::ostream& out);

private:
    static engine::Scene* create_stand_in_scene();

    engine::RefPtr<engine::Scene> _scene;
};

// The app's initialisation function: one debug line with the tag "main", then a new delegate
// (which the engine drives from then on).
void app_init();
