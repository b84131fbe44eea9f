// Process-wide window and screen metrics. Thread-safe plain values.
#pragma once

#include "kelo/core/base/rect.h"

namespace screen {

// The window size (truncated); min, max and border = int(min * 0.03) follow it.
void set(float width, float height);
int get_width();
int get_height();
int getMax();
int getMin();
int getBorder();  // the common margin of screens and widgets

// The whole screen: the smaller side is the full width, the larger the full height.
void setFullSizes(int a, int b);
int getFullWidth();
int getFullHeight();
// True when the full sizes are not set, else whether the window covers the whole screen.
bool isFullscreen();

void setPaper(float paper);
int getPaper();

void setTouchMin(int distance);
int getTouchMin();
// Whether a finger that moved d is dragging rather than tapping (|d| above the touch minimum).
bool isExceededTouchMin(float d);

kelo::rect get_edge_insets();
void set_edge_insets(const kelo::rect& insets);

// Back to the state at start (tests).
void reset();

}  // namespace screen
