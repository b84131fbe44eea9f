// The natives of com.brenvik.base.facebook.FacebookActivity: the e-mail address of the login.
#include "kelo/app/jni/export.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/native.h"

#define FACEBOOK_EXPORT(name) KELO_JNI_EXPORT(com_brenvik_base_facebook_FacebookActivity, name)

extern "C" {

JNIEXPORT void JNICALL FACEBOOK_EXPORT(setUserEmail)(JNIEnv* env, jclass, jstring email) {
    kelo::jni_export::guarded(__PRETTY_FUNCTION__,
                              [&] { native::setUserEmail(native::getNativeString(env, email)); });
}

}  // extern "C"
