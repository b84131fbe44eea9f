// 2D value types of the engine: points, sizes, rectangles, colours and affine transforms.
// Depends on the standard library only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float PI = 3.14159265358979323846f;
// An absolute tolerance per component, not one relative to the values. Near 1000 neighbouring
// floats are already about 6e-5 apart, so there Size::equals() and Rect::equals() accept only
// exact matches.
constexpr float EPSILON = 1.0e-5f;

inline float degreesToRadians(float degrees) {
    return degrees * PI / 180.0f;
}
inline float radiansToDegrees(float radians) {
    return radians * 180.0f / PI;
}
// The lower bound is applied first, so `hi` wins when the bounds are crossed: clampf(5, 10, 0)
// gives 0.
inline float clampf(float value, float lo, float hi) {
    return std::min(std::max(value, lo), hi);
}

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Division by zero is not checked: IEEE floats then give infinities or NaN, which isFinite()
    // detects.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison, so results of different calculations may differ in the last bit;
    // fuzzyEquals() is the tolerant form. A vector holding NaN is unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: to test for a distance of 5, compare with 25.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Each axis is tested alone, so the accepted area is a square, not a circle. With tolerance 1,
    // points (0, 0) and (1, 1) match although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }

    // Only declared here, because the type is incomplete inside its own body; the inline constexpr
    // definitions follow the struct.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    // Anchor points in fractions of a node's size.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// A free function, since a member operator cannot take the scalar on the left.
inline constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
// Fractions count from the bottom left with y up, so the top edge is y = 1.
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

using Point = Vec2;

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, like the conversion back to Vec2, so that a point is not taken for a size
    // unnoticed.
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const {
        return width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr explicit operator Vec2() const { return {width, height}; }

    bool equals(const Size& o) const {
        return std::fabs(width - o.width) <= EPSILON && std::fabs(height - o.height) <= EPSILON;
    }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

// Axis-aligned rectangle: origin is the corner with the smallest coordinates.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
    bool equals(const Rect& o) const {
        return origin.fuzzyEquals(o.origin, EPSILON) && size.equals(o.size);
    }

    // Edges are inside.
    bool containsPoint(const Vec2& p) const {
        // Because both edges count, neighbours share their border: (10, 5) lies in Rect(0, 0, 10,
        // 10) and in Rect(10, 0, 10, 10). A rectangle with a negative width or height contains no
        // point, as its minimum exceeds its maximum.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch at an edge or a corner intersect.
    bool intersectsRect(const Rect& o) const {
        // Negates the four ways two rectangles can lie apart. The strict < makes touching count:
        // for x ranges 0..10 and 10..20, 10 < 10 is false, so they are not apart.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    // The smallest box covering both. An empty rectangle still counts with its origin: ZERO joined
    // with (5, 5, 10, 10) gives (0, 0, 15, 15), so start accumulating from the first real
    // rectangle rather than from ZERO.
    Rect unionWithRect(const Rect& o) const {
        float min_x = std::min(getMinX(), o.getMinX());
        float min_y = std::min(getMinY(), o.getMinY());
        float max_x = std::max(getMaxX(), o.getMaxX());
        float max_y = std::max(getMaxY(), o.getMaxY());
        return {min_x, min_y, max_x - min_x, max_y - min_y};
    }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

// Default construction gives white, and in Color4B and Color4F opaque white, not zeroed channels.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B GRAY;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Takes the three colour channels over unchanged and adds the alpha; rgb() is the way back and
    // drops it.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    constexpr Color3B rgb() const { return {r, g, b}; }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B TRANSPARENT_BLACK;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::TRANSPARENT_BLACK{0, 0, 0, 0};

struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps bytes 0..255 to 0..1, so 166 becomes about 0.651. toColor4B() rounds, so a byte colour
    // survives the trip to floats and back.
    explicit constexpr Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr Color4F(const Color3B& c, float a_)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(a_) {}
    constexpr bool operator==(const Color4F& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }
    // Channels clamped to 0..1 and rounded.
    Color4B toColor4B() const {
        auto byte = [](float v) {
            // The clamp must come before the cast: 1.2 would scale to 306, which wraps to 50 in a
            // byte. lround takes halves away from zero, so 0.5 scales to 127.5 and becomes 128,
            // where plain truncation would give 127.
            return static_cast<uint8_t>(std::lround(clampf(v, 0.0f, 1.0f) * 255.0f));
        };
        return {byte(r), byte(g), byte(b), byte(a)};
    }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

inline constexpr Color4F Color4F::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color4F Color4F::BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// 2D affine transform. A point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // (a, b) is where the unit vector along x lands and (c, d) where the one along y lands; (tx,
    // ty) is where the origin lands.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn clockwise on screen (y up).
    // Right angles turn exactly: a picture turned by 180 degrees covers the same pixels as
    // upright (std::sin of pi is not 0, and a corner half a pixel in would round the other way).
    static AffineTransform rotation(float degrees) {
        float cs = 0.0f, sn = 0.0f;
        const float quarters = degrees / 90.0f;
        // Whole quarter turns take the table. The magnitude limit keeps the cast to int in range
        // and also sends infinity to the other branch, since infinity equals its own floor.
        if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e6f) {
            // The % operator keeps the sign of the left side, so 4 is added to get an index of
            // 0..3. For -90 degrees: quarters is -1, -1 % 4 is -1, plus 4 is 3, which selects
            // cosine 0 and sine -1.
            const int q = ((static_cast<int>(quarters) % 4) + 4) % 4;
            static constexpr float COS[4] = {1.0f, 0.0f, -1.0f, 0.0f};
            static constexpr float SIN[4] = {0.0f, 1.0f, 0.0f, -1.0f};
            cs = COS[q];
            sn = SIN[q];
        } else {
            const float r = degreesToRadians(degrees);
            cs = std::cos(r);
            sn = std::sin(r);
        }
        // The minus sits on b, not on c, and that makes positive angles clockwise with y up: at 90
        // degrees the matrix is (0, -1, 1, 0), so (1, 0) goes to (0, -1), from right to down.
        return {cs, -sn, sn, cs, 0, 0};
    }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const {
        // All four corners are needed, because after a rotation any of them can be the extreme
        // one. Rect(0, 0, 2, 1) turned by 90 degrees has corners (0, 0), (0, -2), (1, 0) and (1,
        // -2), which gives the box (0, -2, 1, 2). At slanted angles the box is larger than the
        // shape, so applying the inverse to it does not restore the original rectangle.
        Vec2 p1 = apply(Vec2(r.getMinX(), r.getMinY()));
        Vec2 p2 = apply(Vec2(r.getMaxX(), r.getMinY()));
        Vec2 p3 = apply(Vec2(r.getMinX(), r.getMaxY()));
        Vec2 p4 = apply(Vec2(r.getMaxX(), r.getMaxY()));
        float min_x = std::min({p1.x, p2.x, p3.x, p4.x});
        float max_x = std::max({p1.x, p2.x, p3.x, p4.x});
        float min_y = std::min({p1.y, p2.y, p3.y, p4.y});
        float max_y = std::max({p1.y, p2.y, p3.y, p4.y});
        return {min_x, min_y, max_x - min_x, max_y - min_y};
    }
    // Direction only: the translation is left out.
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // `this` first, then `then`: concat(t).apply(p) == t.apply(this->apply(p)).
    AffineTransform concat(const AffineTransform& then) const {
        // Order matters: scaling(2, 2).concat(translation(10, 0)) sends (1, 0) to (12, 0), while
        // translation(10, 0).concat(scaling(2, 2)) sends it to (22, 0). The translation of this
        // transform passes through the matrix of `then` as a point would.
        return {a * then.a + b * then.c,
                a * then.b + b * then.d,
                c * then.a + d * then.c,
                c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx,
                tx * then.b + ty * then.d + then.ty};
    }
    // The signed factor by which areas grow: negative when the transform mirrors, zero when it
    // flattens the plane to a line or a point.
    float determinant() const { return a * d - b * c; }
    // The inverse; a singular transform (a zero scale) inverts to the identity.
    AffineTransform invert() const {
        float det = determinant();
        // The identity returned here looks like a real result, so a caller that must tell the
        // cases apart has to check determinant() itself. The test is for exact zero; a tiny
        // determinant is still inverted and gives very large entries.
        if (det == 0.0f || !std::isfinite(det)) return {};
        float k = 1.0f / det;
        // The last two entries are the negated translation sent through the inverted matrix. With
        // scale 2 and tx = 10, det is 4, k is 0.25 and the new tx is 0.25 * (0 - 2 * 10) = -5, so
        // x = 10 maps back to 0.5 * 10 - 5 = 0.
        return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
    }
    // Exact comparison, yet rotation(360) passes: it takes the table branch, and its -0 entry
    // compares equal to 0.
    bool isIdentity() const { return *this == AffineTransform(); }
    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    constexpr bool operator!=(const AffineTransform& o) const { return !(*this == o); }

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace engine
