// The drawing seam. Nodes hand textured quads in world coordinates (points, origin at the
// bottom-left, y up) to a Renderer during a visit. This base class only counts what it gets
// and holds the visible rectangle used for culling, so tests can subclass it to record draws;
// SdlRenderer (sdl_renderer.h) draws for real. Depends on engine/math and texture2d.h; no SDL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/geometry.h"
#include "engine/render/texture2d.h"

namespace engine {

enum class BlendFactor {
    ZERO,
    ONE,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SRC_ALPHA;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;                  // ONE, ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
};

inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE,
                                                          BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA,
                                                              BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};

// One quad. Corners in the order bottom-left, bottom-right, top-left, top-right (of the
// picture as it should appear), each with its point in world coordinates and its texture
// point in texture pixels (top-left origin). A null texture draws a solid colour.
struct TexturedQuad {
    Texture2D* texture = nullptr;
    Vec2 corners[4];
    Vec2 tex_coords[4];
    Color4B color = Color4B::WHITE;  // tint and opacity, straight alpha
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool greyscale = false;
};

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The part of the world on screen; nodes outside it are culled.
    void setVisibleRect(const Rect& rect) { _visible = rect; }
    const Rect& getVisibleRect() const { return _visible; }
    // Whether `rect` (node space) under `transform` can be seen: false only when its world
    // box lies wholly outside the visible rectangle; edges touching count as visible and a
    // zero-size rectangle is never culled.
    bool isVisible(const Rect& rect, const AffineTransform& transform) const;
    // Counts a quad left out by culling.
    void noteCulled() { ++_culled; }

    virtual void drawQuad(const TexturedQuad& quad);
    // Draws whatever is batched.
    virtual void flush() {}

    size_t getQuadCount() const { return _quads; }
    size_t getCulledCount() const { return _culled; }
    void resetCounters() { _quads = _culled = 0; }

private:
    Rect _visible{0.0f, 0.0f, 1.0e9f, 1.0e9f};
    size_t _quads = 0;
    size_t _culled = 0;
};

}  // namespace engine
