// The framework's application delegate: what the engine calls when launching has finished, when
// the app goes to the background and comes back, when the window size changes, and before the
// drawing surface is made. The game's delegate derives from it and runs the root scene.
//
// Depends on the engine, the framework services of kelo/core and, for the screens of the main
// scene and the raw-touch dispatcher, on kelo/ui: it sits above both. Main thread.
#pragma once

#include "engine/app/application.h"
#include "engine/base/ref.h"

namespace engine {
class GLView;
class Scene;
}  // namespace engine

namespace kelo {

class Common_app_delegate : public engine::Application {
public:
    // The configuration file read at launch, through the engine's file utilities.
    static const char* const CONFIG_FILE;  // "config.json"
    // The title of the window made when the engine has none.
    static const char* const VIEW_TITLE;  // "My Game"

    Common_app_delegate();
    // Stops the worker, then drops every singleton (the framework preferences and the event bus
    // among them), the newest first, and shuts the audio down.
    ~Common_app_delegate() override;

    // Loads the configuration file, starts the crash-report bridge, counts the launch, makes the
    // window when there is none and records the window size, the writable folder, the colours
    // and the image folders. Always true.
    bool didFinishLaunching() override;
    // Stops the music and pauses the effects; after environment::finish() the delegate deletes
    // itself and nothing else happens; otherwise the frame loop stops and every screen of the
    // main scene is paused.
    void didEnterBackground() override;
    // Restarts the frame loop and the effects, counts a launch, resumes every screen of the
    // main scene, logs "launch" and uploads the stored events. The music stays off.
    void willEnterForeground() override;
    // RGB565, no alpha, depth or stencil, no multisampling.
    engine::GLContextAttrs glContextAttrs() const override;
    // Resizes the view (design size = frame size, show-all), hands its viewport to the raw-touch
    // dispatcher, records the window size and forces it on every screen of the main scene.
    void screenSizeChanged(int width, int height) override;

    engine::Scene* getMainScene() const { return _main_scene.get(); }

protected:
    // Window size, writable folder, colour table and image folders.
    void initParameters();
    // The scene whose screens follow the lifecycle; the game's delegate sets it.
    void setMainScene(engine::Scene* scene) { _main_scene = scene; }

private:
    void createView();

    engine::RefPtr<engine::Scene> _main_scene;
    engine::RefPtr<engine::GLView> _view;  // the view made here, if any
    bool _resizing = false;                // the view reports its own resize back while we set it
};

}  // namespace kelo
