// Every native function the Java part calls, as thin thunks: convert the arguments (strings to
// real UTF-8), call the plain function inside try/catch, write a breadcrumb on failure. Nothing
// is thrown across the seam.
#include <jni.h>

#include <exception>
#include <string>

#include "engine/app/application.h"
#include "engine/app/device.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_view.h"
#include "engine/script/input_script.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/native.h"

#define BRIDGE_EXPORT(name) Java_com_brenvik_base_NativeBridge_##name
#define FACEBOOK_EXPORT(name) Java_com_brenvik_base_facebook_FacebookActivity_##name
#define ENGINE_LOOP_EXPORT(name) Java_engine_EngineLoop_##name

namespace {

// Writes the entry breadcrumb (never with the texts that cross: they may be an e-mail address
// or a sync code), then runs the body, catching everything.
template <class F>
void guarded(const char* signature, F&& body, const std::string& detail = "") {
    logger::addEvent(signature, detail);
    try {
        body();
    } catch (const std::exception& e) {
        logger::addEvent(signature, e.what());
    } catch (...) {
        logger::addEvent(signature, "unknown exception");
    }
}

// The classes the system calls into, looked up while the loading class loader is current.
void cache_classes(JNIEnv* env) {
    native::jni::find_class(env, "com/brenvik/base/NativeBridge");
    native::jni::find_class(env, "engine/Renderer");
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    native::jni::set_vm(vm);
    guarded(__PRETTY_FUNCTION__, [vm] {
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
        cache_classes(env);
        native::jni::run_load_hooks(env);
    });
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL BRIDGE_EXPORT(setParameters)(JNIEnv* env, jclass, jstring json) {
    guarded(__PRETTY_FUNCTION__,
            [&] { native::set_parameters(native::getNativeString(env, json)); });
}

JNIEXPORT jboolean JNICALL BRIDGE_EXPORT(onKeyDown)(JNIEnv*, jclass, jint code) {
    bool handled = false;
    guarded(
        __PRETTY_FUNCTION__, [&] { handled = native::onKeyDown(static_cast<int>(code)); },
        std::to_string(code));
    return handled ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL BRIDGE_EXPORT(setTextFromDialog)(JNIEnv* env, jclass, jstring text) {
    guarded(__PRETTY_FUNCTION__,
            [&] { native::post_text_from_dialog(native::getNativeString(env, text)); });
}

JNIEXPORT void JNICALL BRIDGE_EXPORT(onConfigurationChanged)(JNIEnv*, jclass) {
    guarded(__PRETTY_FUNCTION__, [] { native::onConfigurationChanged(); });
}

JNIEXPORT void JNICALL FACEBOOK_EXPORT(setUserEmail)(JNIEnv* env, jclass, jstring email) {
    guarded(__PRETTY_FUNCTION__,
            [&] { native::setUserEmail(native::getNativeString(env, email)); });
}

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
                auto* application = engine::Application::getInstance();
                if (application == nullptr) return;
                if (shown)
                    application->willEnterForeground();
                else
                    application->didEnterBackground();
            });
        }
    });
    return started ? JNI_TRUE : JNI_FALSE;
}

// The app leaves the screen / comes back to it. Without an application nothing happens.
JNIEXPORT void JNICALL ENGINE_LOOP_EXPORT(background)(JNIEnv*, jclass) {
    guarded(__PRETTY_FUNCTION__, [] {
        if (auto* app = engine::Application::getInstance()) app->didEnterBackground();
    });
}

JNIEXPORT void JNICALL ENGINE_LOOP_EXPORT(foreground)(JNIEnv*, jclass) {
    guarded(__PRETTY_FUNCTION__, [] {
        if (auto* app = engine::Application::getInstance()) app->willEnterForeground();
    });
}

// One frame of the engine with the given dt; false once the engine is ending.
JNIEXPORT jboolean JNICALL ENGINE_LOOP_EXPORT(step)(JNIEnv*, jclass, jfloat dt) {
    // No entry breadcrumb: it would be one per frame.
    bool running = false;
    try {
        auto* director = engine::Director::getInstance();
        director->mainLoop(static_cast<float>(dt));
        running = !director->isEnding();
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
    } catch (...) {
        logger::addEvent(__PRETTY_FUNCTION__, "unknown exception");
    }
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
        if (runner.run(*parsed, &error)) error.clear();
    });
    return error.empty() ? nullptr : native::jni::to_jstring(env, error);
}

}  // extern "C"
