/*
 * Holds the screen density in one atomic, replacing any value below 1 with the default.
 */
#include "engine/app/device.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_dpi{Device::DEFAULT_DPI};
}

int Device::getDPI() {
    return g_dpi.load();
}

void Device::setDPI(int dpi) {
    g_dpi.store(dpi >= 1 ? dpi : DEFAULT_DPI);
}

}  // namespace engine
