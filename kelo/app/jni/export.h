// What every JNI export of the library shares: the name macro of each Java class it belongs to,
// and the guard that keeps exceptions from crossing the seam. The exports themselves are thin
// thunks, one file per Java class in this folder: convert the arguments (strings to real UTF-8,
// arrays to the shortest length), call the plain C++ function, write a breadcrumb on failure.
//
// Depends on the JNI headers and the logger; main thread unless an export says otherwise.
#pragma once

#include <jni.h>

#include <exception>
#include <string>

#include "kelo/core/base/logger.h"

#define KELO_JNI_EXPORT(package_and_class, method) Java_##package_and_class##_##method

namespace kelo::jni_export {

// Runs `body`, catching everything: a failure becomes a breadcrumb under `signature`.
template <class F>
void guarded_body(const char* signature, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        logger::addEvent(signature, e.what());
    } catch (...) {
        logger::addEvent(signature, "unknown exception");
    }
}

// Writes the entry breadcrumb (never with the texts that cross: they may be an e-mail address
// or a sync code), then runs the body, catching everything.
template <class F>
void guarded(const char* signature, F&& body, const std::string& detail = "") {
    logger::addEvent(signature, detail);
    guarded_body(signature, std::forward<F>(body));
}

}  // namespace kelo::jni_export
