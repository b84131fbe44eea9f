// t_singleton<T>: the lazy process-wide instance of T, made with T's default constructor on the
// first i(). Creation is thread-safe; destroy() deletes the instance and clears it, so a later
// i() makes a new one. Standard library only.
//
// Every instance made is recorded, in the order made, so that t_singletons::destroy_all() can
// delete them all, the newest first: an instance whose constructor reached another singleton is
// deleted before that one. The app's teardown and the tests' fixtures reset through it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace t_singletons {

namespace detail {

using Destroy = void (*)();

struct Registry {
    std::mutex mutex;
    std::vector<Destroy> made;  // oldest first
};

// Never destroyed: a singleton may still be reset from another static's destructor at exit.
inline Registry& registry() {
    static Registry* instance = new Registry();
    return *instance;
}

inline void add(Destroy destroy) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.made.push_back(destroy);
}

inline void remove(Destroy destroy) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = std::find(r.made.begin(), r.made.end(), destroy);
    if (it != r.made.end()) r.made.erase(it);
}

}  // namespace detail

// Deletes every existing instance, the newest first; instances made by a destructor while this
// runs go too. The caller makes sure no other thread still uses them (stop the worker first).
inline void destroy_all() {
    detail::Registry& r = detail::registry();
    for (;;) {
        detail::Destroy destroy = nullptr;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (r.made.empty()) return;
            destroy = r.made.back();
        }
        destroy();  // removes its own entry
    }
}

// How many instances exist.
inline std::size_t count() {
    detail::Registry& r = detail::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.made.size();
}

}  // namespace t_singletons

template <class T>
class t_singleton {
public:
    static T* i() {
        T* instance = _instance.load(std::memory_order_acquire);
        if (instance != nullptr) return instance;
        std::lock_guard<std::mutex> lock(_mutex);
        instance = _instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            instance = new T();
            t_singletons::detail::add(&destroy);
            _instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // Deletes the instance, if any. The caller makes sure no one still uses it.
    static void destroy() {
        T* instance = nullptr;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            instance = _instance.exchange(nullptr, std::memory_order_acq_rel);
        }
        t_singletons::detail::remove(&destroy);
        delete instance;
    }

    static bool exists() { return _instance.load(std::memory_order_acquire) != nullptr; }

private:
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex _mutex;
};
