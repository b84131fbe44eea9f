// The natives of engine.EngineLoop: how the Java part configures, launches and steps the engine,
// sends it to the background and back, and replays input scripts.
#include <string>

#include "engine/app/application.h"
#include "engine/app/device.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_view.h"
#include "engine/script/input_script.h"
#include "kelo/app/jni/export.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/native.h"

#define ENGINE_LOOP_EXPORT(name) KELO_JNI_EXPORT(engine_EngineLoop, name)

using kelo::jni_export::guarded;

namespace {

// The frame intervals of the Java renderer's normal and slow loops (engine.Renderer).
constexpr double NORMAL_INTERVAL = 1.0 / 60.0;
constexpr double SLOW_INTERVAL = 1.0 / 10.0;

// The app leaves the screen or comes back, on every path that says so (the window, the Java
// part's activity). The director's animation tells where the app is, so a second word of the
// same kind changes nothing. A gesture in progress is cancelled before the screens pause, as
// the Java view cancels its touches when the activity pauses.
void leave_screen() {
    auto* application = engine::Application::getInstance();
    auto* director = engine::Director::getInstance();
    if (application == nullptr || !director->isAnimating()) return;
    if (engine::GLView* view = director->getOpenGLView()) view->cancelPointer();
    if (!director->getEventDispatcher()->getActiveTouches().empty())
        director->getEventDispatcher()->cancelAllTouches();
    application->didEnterBackground();
}

void come_back() {
    auto* application = engine::Application::getInstance();
    if (application == nullptr || engine::Director::getInstance()->isAnimating()) return;
    application->willEnterForeground();
}

}  // namespace

extern "C" {

// Where the assets and the writable folder are, the screen density and the window size.
JNIEXPORT void JNICALL ENGINE_LOOP_EXPORT(configure)(JNIEnv* env, jclass, jstring assets,
                                                     jstring writable, jint dpi, jint width,
                                                     jint height) {
    guarded(__PRETTY_FUNCTION__, [&] {
        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(native::getNativeString(env, assets));
        files->setWritablePath(native::getNativeString(env, writable));
        engine::Device::setDPI(static_cast<int>(dpi));
        engine::Director::getInstance()->setViewMetrics(engine::ViewMetrics::forSize(
            engine::Size(static_cast<float>(width), static_cast<float>(height))));
    });
}

// Launching has finished: the application builds its first scene. Without an application
// (the engine core alone) there is nothing to refuse.
JNIEXPORT jboolean JNICALL ENGINE_LOOP_EXPORT(launch)(JNIEnv*, jclass) {
    bool started = false;
    guarded(__PRETTY_FUNCTION__, [&] {
        auto* app = engine::Application::getInstance();
        started = app == nullptr || app->didFinishLaunching();
        // On the desktop the window's keys are the device's keys: they reach the game the way
        // the Java part's key presses do.
        static engine::EventDispatcher* forwarding = nullptr;
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        if (forwarding != dispatcher) {
            forwarding = dispatcher;
            dispatcher->addKeyHook(
                [](engine::KeyCode code) { return native::onKeyDown(static_cast<int>(code)); });
        }
        // Minimising the window is the app leaving the screen; restoring it, coming back.
        if (auto* view = engine::Director::getInstance()->getOpenGLView()) {
            view->setVisibilityCallback([](bool shown) {
                logger::addEvent(__PRETTY_FUNCTION__, shown ? "restored" : "minimised");
                if (shown)
                    come_back();
                else
                    leave_screen();
            });
        }
    });
    return started ? JNI_TRUE : JNI_FALSE;
}

// The app leaves the screen / comes back to it. Without an application nothing happens.
JNIEXPORT void JNICALL ENGINE_LOOP_EXPORT(background)(JNIEnv*, jclass) {
    guarded(__PRETTY_FUNCTION__, [] { leave_screen(); });
}

JNIEXPORT void JNICALL ENGINE_LOOP_EXPORT(foreground)(JNIEnv*, jclass) {
    guarded(__PRETTY_FUNCTION__, [] { come_back(); });
}

// One frame of the engine with the given dt; false once the engine is ending.
JNIEXPORT jboolean JNICALL ENGINE_LOOP_EXPORT(step)(JNIEnv*, jclass, jfloat dt) {
    // No entry breadcrumb: it would be one per frame.
    bool running = false;
    kelo::jni_export::guarded_body(__PRETTY_FUNCTION__, [&] {
        auto* director = engine::Director::getInstance();
        director->mainLoop(engine::Director::clampFrameTime(static_cast<float>(dt)));
        running = !director->isEnding();
    });
    return running ? JNI_TRUE : JNI_FALSE;
}

// Replays an input script on the director's view, captures going into `capture_dir`.
// Null when every step ran, otherwise the reason.
JNIEXPORT jstring JNICALL ENGINE_LOOP_EXPORT(runScript)(JNIEnv* env, jclass, jstring script,
                                                        jstring capture_dir) {
    std::string error = "the script did not run";
    guarded(__PRETTY_FUNCTION__, [&] {
        auto parsed = engine::InputScript::parse(native::getNativeString(env, script), &error);
        if (!parsed) return;
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        if (view == nullptr) {
            error = "no window";
            return;
        }
        // The script's keys go through the window, which launch() forwards to the game.
        engine::ScriptRunner runner(view);
        runner.setCaptureDirectory(native::getNativeString(env, capture_dir));
        // Idle steps keep the Java renderer's pacing: the slow loop while the limiter is slow.
        runner.setPacing([] {
            return t_singleton<kelo::FpsManager>::i()->isSlow() ? SLOW_INTERVAL : NORMAL_INTERVAL;
        });
        if (runner.run(*parsed, &error)) error.clear();
    });
    return error.empty() ? nullptr : native::jni::to_jstring(env, error);
}

}  // extern "C"
