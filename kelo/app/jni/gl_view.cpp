// The natives of engine.GLView: raw touches in view pixels, handed to the direct-touch
// dispatcher. No entry breadcrumb: one touch event is many calls.
#include <algorithm>
#include <string>
#include <vector>

#include "kelo/app/jni/export.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/direct_touch.h"

// Begin and end calls carry one finger, which is wrapped in arrays of length one; move and cancel
// calls carry parallel arrays, which read_arrays copies out of the Java heap first. Both kinds
// then reach the same Direct_touch singleton as a count and three C arrays, where one index
// describes one finger. Exceptions stop in guarded_body, so Java sees a normal return even when a
// touch was dropped.
#define GL_VIEW_EXPORT(name) KELO_JNI_EXPORT(engine_GLView, name)

namespace {

using kelo::jni_export::guarded_body;

// Copies the three arrays to the shortest of their lengths; a mismatch writes a breadcrumb.
bool read_arrays(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                 std::vector<int>& out_ids, std::vector<float>& out_xs, std::vector<float>& out_ys,
                 const char* signature) {
    if (env == nullptr) return false;
    // A null array counts as length 0, which makes n 0 and returns before a region call could
    // touch the null reference.
    jsize n_ids = ids != nullptr ? env->GetArrayLength(ids) : 0;
    jsize n_xs = xs != nullptr ? env->GetArrayLength(xs) : 0;
    jsize n_ys = ys != nullptr ? env->GetArrayLength(ys) : 0;
    // With 3 ids, 3 xs and 2 ys, n is 2: the breadcrumb reads "array lengths 3 3 2", the third
    // finger is dropped and the first two are still delivered.
    jsize n = std::min(n_ids, std::min(n_xs, n_ys));
    if (n_ids != n_xs || n_ids != n_ys) {
        logger::addEvent(signature, "array lengths " + std::to_string(n_ids) + " " +
                                        std::to_string(n_xs) + " " + std::to_string(n_ys));
    }
    if (n <= 0) return false;
    // The region calls write jint and jfloat, so the copy lands in vectors of those types first.
    // The outputs are assigned only after all three copies succeeded, so a false return leaves
    // them untouched.
    std::vector<jint> raw_ids(static_cast<size_t>(n));
    std::vector<jfloat> raw_xs(static_cast<size_t>(n)), raw_ys(static_cast<size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, raw_ids.data());
    env->GetFloatArrayRegion(xs, 0, n, raw_xs.data());
    env->GetFloatArrayRegion(ys, 0, n, raw_ys.data());
    // A pending Java exception would be thrown in Java once the native returns, so it is cleared
    // here and the whole touch event is skipped.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return false;
    }
    out_ids.assign(raw_ids.begin(), raw_ids.end());
    out_xs.assign(raw_xs.begin(), raw_xs.end());
    out_ys.assign(raw_ys.begin(), raw_ys.end());
    return true;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL GL_VIEW_EXPORT(directTouchesBegin)(JNIEnv*, jclass, jint id, jfloat x,
                                                          jfloat y) {
    guarded_body(__PRETTY_FUNCTION__, [&] {
        int ids[1] = {static_cast<int>(id)};
        float xs[1] = {static_cast<float>(x)};
        float ys[1] = {static_cast<float>(y)};
        t_singleton<kelo::Direct_touch>::i()->handle_touches_begin(1, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL GL_VIEW_EXPORT(directTouchesEnd)(JNIEnv*, jclass, jint id, jfloat x,
                                                        jfloat y) {
    guarded_body(__PRETTY_FUNCTION__, [&] {
        int ids[1] = {static_cast<int>(id)};
        float xs[1] = {static_cast<float>(x)};
        float ys[1] = {static_cast<float>(y)};
        t_singleton<kelo::Direct_touch>::i()->handle_touches_end(1, ids, xs, ys);
    });
}

JNIEXPORT void JNICALL GL_VIEW_EXPORT(directTouchesMove)(JNIEnv* env, jclass, jintArray ids,
                                                         jfloatArray xs, jfloatArray ys) {
    guarded_body(__PRETTY_FUNCTION__, [&] {
        std::vector<int> i;
        std::vector<float> x, y;
        // False also covers empty arrays, so the dispatcher gets a count of at least 1 from here.
        if (!read_arrays(env, ids, xs, ys, i, x, y, __PRETTY_FUNCTION__)) return;
        t_singleton<kelo::Direct_touch>::i()->handle_touches_move(static_cast<int>(i.size()),
                                                                  i.data(), x.data(), y.data());
    });
}

JNIEXPORT void JNICALL GL_VIEW_EXPORT(directTouchesCancel)(JNIEnv* env, jclass, jintArray ids,
                                                           jfloatArray xs, jfloatArray ys) {
    guarded_body(__PRETTY_FUNCTION__, [&] {
        std::vector<int> i;
        std::vector<float> x, y;
        if (!read_arrays(env, ids, xs, ys, i, x, y, __PRETTY_FUNCTION__)) return;
        t_singleton<kelo::Direct_touch>::i()->handle_touches_cancel(static_cast<int>(i.size()),
                                                                    i.data(), x.data(), y.data());
    });
}

}  // extern "C"
