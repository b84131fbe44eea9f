/*
 * Loads a crash-report library at run time and forwards text to it through function pointers. init
 * resolves the entry points and starts the library, log uses the resulting context, and close
 * undoes both. The shared bridge is guarded by one mutex, and its non-null context is the sole
 * sign that it can be used. It is replaced as a whole, so log never meets a half-filled one.
 */
#include "kelo/core/base/native_logger.h"

#include <dlfcn.h>

#include <mutex>

namespace native_logger {

const char* const LIBRARY_NAME = "libcrashlytics.so";

namespace {

using initialize_fn = void* (*)();
using set_fn = void (*)(void*, const char*, const char*);
using text_fn = void (*)(void*, const char*);
using dispose_fn = void (*)(void*);

struct Bridge {
    void* library = nullptr;
    void* context = nullptr;
    initialize_fn initialize = nullptr;
    set_fn set = nullptr;
    text_fn log = nullptr;
    dispose_fn dispose = nullptr;
    text_fn set_user_identifier = nullptr;
    text_fn set_user_name = nullptr;
    text_fn set_user_email = nullptr;
};

std::mutex g_mutex;
Bridge g_bridge;  // present when context != nullptr

template <class F>
F symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

bool init(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bridge.context != nullptr) return true;
    // A relative folder would make dlopen resolve the path against the current working directory.
    if (folder.empty() || folder[0] != '/') return false;

    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += LIBRARY_NAME;

    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return false;

    Bridge b;
    b.library = library;
    b.initialize = symbol<initialize_fn>(library, "external_api_initialize");
    b.set = symbol<set_fn>(library, "external_api_set");
    b.log = symbol<text_fn>(library, "external_api_log");
    b.dispose = symbol<dispose_fn>(library, "external_api_dispose");
    b.set_user_identifier = symbol<text_fn>(library, "external_api_set_user_identifier");
    b.set_user_name = symbol<text_fn>(library, "external_api_set_user_name");
    b.set_user_email = symbol<text_fn>(library, "external_api_set_user_email");

    const bool complete = b.initialize && b.set && b.log && b.dispose && b.set_user_identifier &&
                          b.set_user_name && b.set_user_email;
    // The library is started only once all seven symbols are found; otherwise context stays null
    // and the failure branch below unloads it.
    if (complete) b.context = b.initialize();
    if (b.context == nullptr) {
        dlclose(library);
        return false;
    }
    g_bridge = b;
    return true;
}

// An unknown folder arrives as "" and is refused by the absolute-path check.
bool init() {
    return init(own_library_folder());
}

void log(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bridge.context == nullptr) return;
    // The text is passed as a C string, so it ends at its first NUL.
    g_bridge.log(g_bridge.context, text.c_str());
}

bool is_present() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_bridge.context != nullptr;
}

void close() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bridge.context == nullptr) return;
    // dispose is code inside the library, so it must run before dlclose unmaps it.
    g_bridge.dispose(g_bridge.context);
    dlclose(g_bridge.library);
    // Clears the pointers into the unloaded library and lets a later init load it again.
    g_bridge = Bridge();
}

std::string own_library_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&own_library_folder), &info) == 0 ||
        info.dli_fname == nullptr)
        return "";
    std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    if (slash == std::string::npos) return "";
    // No trailing slash: "/data/app/lib/libx.so" gives "/data/app/lib", and init adds the
    // separator.
    return file.substr(0, slash);
}

}  // namespace native_logger
