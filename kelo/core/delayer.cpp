#include "kelo/core/delayer.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "kelo/core/base/utils.h"

namespace kelo {
namespace delayer {

namespace {

// The bare object that owns one delay's timer.
class Owner : public engine::Ref {
public:
    Owner() = default;
};

struct Pending {
    engine::RefPtr<Owner> owner;
    std::function<void()> function;
    std::string key;
    int ticks_left = 0;
};

// Takes a new owner, retained by the pending delay until it fires or its timer goes away.
std::shared_ptr<Pending> make_pending(std::function<void()> function) {
    auto pending = std::make_shared<Pending>();
    Owner* owner = new Owner();
    pending->owner = owner;
    owner->release();  // the RefPtr keeps the only count
    pending->function = std::move(function);
    pending->key = utils::generateGUID();
    return pending;
}

void fire(Pending& pending) {
    std::function<void()> function = std::move(pending.function);
    pending.function = nullptr;
    pending.owner.reset();
    if (function) function();
}

}  // namespace

void delay_by_time(std::function<void()> function, float seconds) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    auto pending = make_pending(std::move(function));
    Owner* target = pending->owner.get();
    const std::string key = pending->key;
    scheduler->schedule([pending](float) { fire(*pending); }, target, 0.0f, 0, seconds, false, key);
}

void delay_by_ticks(std::function<void()> function, int n) {
    if (n < 1) n = 1;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    auto pending = make_pending(std::move(function));
    pending->ticks_left = n;
    Owner* target = pending->owner.get();
    const std::string key = pending->key;
    scheduler->schedule(
        [pending, scheduler](float) {
            if (pending->owner.get() == nullptr || --pending->ticks_left > 0) return;
            scheduler->unschedule(pending->key, pending->owner.get());
            fire(*pending);
        },
        target, 0.0f, static_cast<unsigned int>(n), 0.0f, false, key);
}

}  // namespace delayer
}  // namespace kelo
