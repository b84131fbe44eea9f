// JNI plumbing: the VM kept when the library is loaded, a JNIEnv for the calling thread
// (attached on first use, detached when that thread ends), real UTF-8 strings, and static Java
// calls that yield the caller's default when there is no VM, the class or method is missing, or
// the method throws (the pending exception is cleared).
#pragma once

#include <jni.h>

#include <initializer_list>
#include <string>

namespace native {

// Copies a Java string as UTF-8 (converted from UTF-16, so characters outside the basic plane
// survive) and releases the VM's buffer. A null string gives "".
std::string getNativeString(JNIEnv* env, jstring text);

namespace jni {

void set_vm(JavaVM* vm);
JavaVM* get_vm();
// The calling thread's JNIEnv; attaches the thread (as a daemon) when needed. Null without a VM.
JNIEnv* get_env();
// Detaches the calling thread when it was attached here; does nothing otherwise. Threads
// attached here are also detached automatically when they end.
void detach_current_thread();

// A new local reference to a Java string holding the UTF-8 text; null on failure.
jstring to_jstring(JNIEnv* env, const std::string& text);

// A global reference to the class (cached), or null with the exception cleared.
jclass find_class(JNIEnv* env, const char* name);

// An argument of a static call: a boolean or a text.
struct Arg {
    Arg(bool b) : is_text(false), flag(b) {}                   // NOLINT: implicit on purpose
    Arg(std::string t) : is_text(true), text(std::move(t)) {}  // NOLINT
    Arg(const char* t) : Arg(std::string(t ? t : "")) {}       // NOLINT
    bool is_text;
    bool flag = false;
    std::string text;
};

// Static method calls. `clazz` is a class name such as "com/brenvik/base/NativeBridge".
void call_void(const char* clazz, const char* method, const char* signature,
               std::initializer_list<Arg> args = {});
bool call_bool(const char* clazz, const char* method, const char* signature, bool fallback,
               std::initializer_list<Arg> args = {});
float call_float(const char* clazz, const char* method, const char* signature, float fallback,
                 std::initializer_list<Arg> args = {});
std::string call_string(const char* clazz, const char* method, const char* signature,
                        const std::string& fallback, std::initializer_list<Arg> args = {});

}  // namespace jni
}  // namespace native
