// kelo::rect: four insets (left, top, right, bottom), e.g. the screen's edge insets.
// Standard library only; converts to any rectangle type with `origin` and `size` members
// (the engine's Rect) as origin x = left, origin y = top, width = right, height = bottom.
#pragma once

#include <utility>

namespace kelo {

struct rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr rect() = default;
    constexpr rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    template <class R, class = decltype(std::declval<R&>().origin.x, std::declval<R&>().size.width)>
    operator R() const {  // NOLINT: implicit on purpose
        return R(left, top, right, bottom);
    }

    constexpr rect operator*(float factor) const {
        return rect(left * factor, top * factor, right * factor, bottom * factor);
    }
    rect& operator*=(float factor) {
        left *= factor;
        top *= factor;
        right *= factor;
        bottom *= factor;
        return *this;
    }
    constexpr bool operator==(const rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const rect& o) const { return !(*this == o); }
};

}  // namespace kelo
