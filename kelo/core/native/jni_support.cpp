/*
 * Carries static Java calls from any native thread and turns each failure into a value the caller
 * chose. The typed call_* functions share one routine, which obtains the thread's JNIEnv, opens a
 * local reference frame, finds the class and method, converts the arguments, makes the call and
 * checks for an exception. The VM must have been stored with set_vm first, otherwise every call
 * yields its fallback. Shared state is the VM pointer and a mutex-guarded class cache; whether a
 * thread was attached here is remembered per thread.
 */
#include "kelo/core/native/jni_support.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "kelo/core/base/logger.h"
#include "kelo/core/native/utf.h"

namespace native {

std::string getNativeString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return "";
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    // A null buffer means the VM failed to provide the characters. The pending exception is
    // cleared, since most JNI functions must not be called while one is waiting.
    if (chars == nullptr) {
        env->ExceptionClear();
        return "";
    }
    // The length is passed along because the VM's buffer need not end in a zero, and the text may
    // itself contain zero characters.
    std::string out =
        utf16_to_utf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

namespace jni {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_classes_mutex;
// Holds global references, which stay valid across threads and calls. Entries are not removed, so
// a jclass handed out can be kept.
std::map<std::string, jclass> g_classes;

// Detaches a thread that was attached here when it ends.
struct Attachment {
    // Stays null on threads that Java created or that others attached; those must not be detached
    // from here.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// Frees the local references made during one call, also on attached native threads.
class LocalFrame {
public:
    // The 16 is the capacity asked for. A failed push leaves an exception pending and no frame to
    // pop, hence the flag that the destructor checks.
    explicit LocalFrame(JNIEnv* env) : _env(env), _ok(env->PushLocalFrame(16) == 0) {
        if (!_ok) env->ExceptionClear();
    }
    ~LocalFrame() {
        // Passing null carries no reference out of the frame, so results must be copied into C++
        // values before the frame ends.
        if (_ok) _env->PopLocalFrame(nullptr);
    }
    bool ok() const { return _ok; }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* _env;
    bool _ok;
};

enum class Kind { Void, Bool, Float, String };

struct Outcome {
    bool ok = false;
    bool z = false;
    float f = 0.0f;
    std::string s;
};

// The outcome starts as not ok, and every early return leaves it so, which is what makes the
// call_* wrappers use their fallback. The arguments are not compared with the signature: their
// number, order and kinds must match it.
Outcome call(const char* clazz, const char* method, const char* signature, Kind kind,
             std::initializer_list<Arg> args) {
    Outcome out;
    JNIEnv* env = get_env();
    if (env == nullptr) return out;
    LocalFrame frame(env);
    if (!frame.ok()) return out;
    jclass cls = find_class(env, clazz);
    if (cls == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, std::string("no class ") + clazz);
        return out;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (id == nullptr) {
        env->ExceptionClear();
        logger::addEvent(__PRETTY_FUNCTION__, std::string("no method ") + method);
        return out;
    }
    std::vector<jvalue> values;
    for (const Arg& a : args) {
        jvalue v{};
        if (!a.is_text) {
            v.z = a.flag ? JNI_TRUE : JNI_FALSE;
        } else {
            // The new string is a local reference belonging to the frame, so it needs no release
            // of its own, even when a later argument fails.
            v.l = to_jstring(env, a.text);
            if (v.l == nullptr) return out;
        }
        values.push_back(v);
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();
    switch (kind) {
        case Kind::Void:
            env->CallStaticVoidMethodA(cls, id, argv);
            break;
        case Kind::Bool:
            out.z = env->CallStaticBooleanMethodA(cls, id, argv) == JNI_TRUE;
            break;
        case Kind::Float:
            out.f = env->CallStaticFloatMethodA(cls, id, argv);
            break;
        case Kind::String: {
            auto result = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, argv));
            // The exception check comes first because reading the string is not allowed while an
            // exception is pending. A null result without an exception becomes "" and still counts
            // as success.
            if (!env->ExceptionCheck()) out.s = getNativeString(env, result);
            break;
        }
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        logger::addEvent(__PRETTY_FUNCTION__, std::string("exception in ") + method);
        // A fresh outcome discards whatever the throwing call returned, so the caller gets its
        // fallback and not a meaningless number or flag.
        return Outcome{};
    }
    out.ok = true;
    return out;
}

}  // namespace

void set_vm(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* get_vm() {
    return g_vm.load();
}

JNIEnv* get_env() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; another code, such as an unsupported JNI
    // version, ends in null.
    if (rc != JNI_EDETACHED) return nullptr;
    // A daemon thread does not hold up the VM's shutdown, which a thread attached the ordinary way
    // would.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    t_attachment.vm = vm;
    return env;
}

void detach_current_thread() {
    if (t_attachment.vm != nullptr) {
        t_attachment.vm->DetachCurrentThread();
        // Cleared so that the thread's Attachment does not detach a second time when the thread
        // ends.
        t_attachment.vm = nullptr;
    }
}

jstring to_jstring(JNIEnv* env, const std::string& text) {
    if (env == nullptr) return nullptr;
    // Goes through UTF-16 because NewStringUTF expects the VM's modified UTF-8, which encodes
    // characters outside the basic plane differently.
    std::u16string utf16 = utf8_to_utf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                               static_cast<jsize>(utf16.size()));
    if (s == nullptr) env->ExceptionClear();
    return s;
}

// The lock is not held during the lookup itself. A failed lookup is not cached, so a later call
// tries again. On a thread attached from native code FindClass uses the system class loader, which
// does not see the app's classes; those have to be cached earlier from a thread with the right
// loader, as JNI_OnLoad does.
jclass find_class(JNIEnv* env, const char* name) {
    {
        std::lock_guard<std::mutex> lock(g_classes_mutex);
        auto it = g_classes.find(name);
        if (it != g_classes.end()) return it->second;
    }
    jclass local = env->FindClass(name);
    if (local == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(g_classes_mutex);
    auto [it, inserted] = g_classes.emplace(name, global);
    // Two threads may both miss the cache and look up the same class. The second to arrive drops
    // its own global reference and returns the stored one.
    if (!inserted) env->DeleteGlobalRef(global);
    return it->second;
}

void call_void(const char* clazz, const char* method, const char* signature,
               std::initializer_list<Arg> args) {
    call(clazz, method, signature, Kind::Void, args);
}

bool call_bool(const char* clazz, const char* method, const char* signature, bool fallback,
               std::initializer_list<Arg> args) {
    Outcome o = call(clazz, method, signature, Kind::Bool, args);
    // Lets a caller tell failure apart: with fallback true, a Java false still comes back as
    // false, and only a failed call gives true.
    return o.ok ? o.z : fallback;
}

float call_float(const char* clazz, const char* method, const char* signature, float fallback,
                 std::initializer_list<Arg> args) {
    Outcome o = call(clazz, method, signature, Kind::Float, args);
    return o.ok ? o.f : fallback;
}

std::string call_string(const char* clazz, const char* method, const char* signature,
                        const std::string& fallback, std::initializer_list<Arg> args) {
    Outcome o = call(clazz, method, signature, Kind::String, args);
    return o.ok ? o.s : fallback;
}

}  // namespace jni
}  // namespace native
