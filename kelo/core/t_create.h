// t_create<T>::create(): allocates a T without throwing, runs only its constructor and hands it
// to the engine's deferred release; null when the allocation fails. The screen stack runs the
// second-phase init() when the screen is first shown.
// t_create_and_init<T>::create(): the same, running init() at once; null when it fails.
#pragma once

#include <new>

#include "engine/base/ref.h"

template <class T>
struct t_create {
    static T* create() {
        T* object = new (std::nothrow) T();
        if (object == nullptr) return nullptr;
        object->autorelease();
        return object;
    }
};

template <class T>
struct t_create_and_init {
    static T* create() {
        T* object = new (std::nothrow) T();
        if (object == nullptr) return nullptr;
        if (!object->init()) {
            delete object;
            return nullptr;
        }
        object->autorelease();
        return object;
    }
};
