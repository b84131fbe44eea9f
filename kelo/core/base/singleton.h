// t_singleton<T>: the lazy process-wide instance of T, made with T's default constructor on the
// first i(). Creation is thread-safe; destroy() deletes the instance and clears it, so a later
// i() makes a new one. Standard library only.
#pragma once

#include <atomic>
#include <mutex>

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
        delete instance;
    }

    static bool exists() { return _instance.load(std::memory_order_acquire) != nullptr; }

private:
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex _mutex;
};
