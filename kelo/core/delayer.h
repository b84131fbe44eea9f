// kelo::delayer: one-shot delays on the director's scheduler, in seconds or in frames. Each
// delay's timer is owned by a retained object of its own under a fresh GUID key, released when
// the delay fires. Main thread.
#pragma once

#include <functional>

namespace kelo {
namespace delayer {

// Calls `function` once, `seconds` after now (0: on the next frame).
void delay_by_time(std::function<void()> function, float seconds);

// Calls `function` once, on the n-th frame after now (n below 1 counts as 1).
void delay_by_ticks(std::function<void()> function, int n);

}  // namespace delayer
}  // namespace kelo
