// The natives of com.brenvik.base.NativeBridge: device parameters, the back key, the text of the
// entry dialog and configuration changes.
#include <string>

#include "kelo/app/jni/export.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/native.h"

// A native with an argument converts it inside the guarded body, so an exception from the
// conversion is caught as well, then passes it to one function of native. Only onKeyDown has a
// result, carried out of the lambda through a captured local.
#define BRIDGE_EXPORT(name) KELO_JNI_EXPORT(com_brenvik_base_NativeBridge, name)

using kelo::jni_export::guarded;

extern "C" {

JNIEXPORT void JNICALL BRIDGE_EXPORT(setParameters)(JNIEnv* env, jclass, jstring json) {
    guarded(__PRETTY_FUNCTION__,
            [&] { native::set_parameters(native::getNativeString(env, json)); });
}

JNIEXPORT jboolean JNICALL BRIDGE_EXPORT(onKeyDown)(JNIEnv*, jclass, jint code) {
    // Starts as false, so when native::onKeyDown throws and guarded swallows it, Java is told the
    // key was not handled.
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

}  // extern "C"
