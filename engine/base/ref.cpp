/*
 * Implements the count that each shared object carries and the list of releases still owed; an
 * object added to the pool twice is released twice.
 */
#include "engine/base/ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_reference_count > 0);
    ++_reference_count;
}

void Ref::release() {
    assert(_reference_count > 0);
    if (--_reference_count == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> objects;
    // A release may run a destructor that autoreleases something else; after the swap that lands
    // in the emptied member, not in the vector being walked.
    objects.swap(_objects);
    for (Ref* object : objects) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
