/*
 * Both factories leave construction to the shared engine::create template and differ only in the
 * type built.
 */
#include "engine/input/event_listener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return engine::create<EventListenerTouchOneByOne>();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return engine::create<EventListenerTouchAllAtOnce>();
}

}  // namespace engine
