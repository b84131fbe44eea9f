/*
 * Keeps the window and screen metrics in process-wide variables that setters overwrite and getters
 * read. Each number is its own atomic, so a reader running alongside set() can see the new width
 * with the old height. The insets go through a mutex instead, so that they are read and replaced
 * whole.
 */
#include "kelo/core/native/screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace screen {

namespace {

std::atomic<int> g_width{0}, g_height{0}, g_full_width{0}, g_full_height{0}, g_paper{0},
    g_touch_min{0};
std::mutex g_insets_mutex;
kelo::rect g_insets;

}  // namespace

void set(float width, float height) {
    g_width = static_cast<int>(width);
    g_height = static_cast<int>(height);
}

int get_width() {
    return g_width.load();
}
int get_height() {
    return g_height.load();
}
int getMax() {
    return std::max(g_width.load(), g_height.load());
}
int getMin() {
    return std::min(g_width.load(), g_height.load());
}
int getBorder() {
    return static_cast<int>(getMin() * 0.03);
}

void setFullSizes(int a, int b) {
    g_full_width = std::min(a, b);
    g_full_height = std::max(a, b);
}

int getFullWidth() {
    return g_full_width.load();
}
int getFullHeight() {
    return g_full_height.load();
}

// Compares the sorted sides, so rotation does not matter: a window of 1920 x 1080 matches full
// sizes 1080 and 1920.
bool isFullscreen() {
    const int fw = g_full_width.load(), fh = g_full_height.load();
    if (fw == 0 || fh == 0) return true;
    return fw == getMin() && fh == getMax();
}

void setPaper(float paper) {
    g_paper = static_cast<int>(paper);
}
int getPaper() {
    return g_paper.load();
}

void setTouchMin(int distance) {
    g_touch_min = distance;
}
int getTouchMin() {
    return g_touch_min.load();
}
// The comparison is strict: with a minimum of 16, a move of 16 is still a tap.
bool isExceededTouchMin(float d) {
    return std::fabs(d) > static_cast<float>(g_touch_min.load());
}

kelo::rect get_edge_insets() {
    std::lock_guard<std::mutex> lock(g_insets_mutex);
    return g_insets;
}

void set_edge_insets(const kelo::rect& insets) {
    std::lock_guard<std::mutex> lock(g_insets_mutex);
    g_insets = insets;
}

void reset() {
    g_width = g_height = g_full_width = g_full_height = g_paper = g_touch_min = 0;
    set_edge_insets(kelo::rect());
}

}  // namespace screen
