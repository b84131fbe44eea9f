// The library's load entry: the VM calls it once when the Java part loads the library.
#include "kelo/app/app_init.h"
#include "kelo/app/jni/export.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/native/jni_support.h"

namespace {

// The classes the system calls into, looked up while the loading class loader is current.
void cache_classes(JNIEnv* env) {
    native::jni::find_class(env, "com/brenvik/base/NativeBridge");
    native::jni::find_class(env, "engine/Renderer");
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    utils::start_generator();
    native::jni::set_vm(vm);
    kelo::jni_export::guarded(__PRETTY_FUNCTION__, [vm] {
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
        cache_classes(env);
        app_init();
    });
    return JNI_VERSION_1_6;
}

}  // extern "C"
