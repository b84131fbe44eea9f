/*
 * Tests rectangles against the stored visible area and keeps the base quad count, which overrides
 * extend.
 */
#include "engine/render/renderer.h"

#include "engine/scene/node.h"

namespace engine {

bool Renderer::isVisible(const Rect& rect, const AffineTransform& transform) const {
    return isRectVisible(rect, transform, _visible);
}

void Renderer::drawQuad(const TexturedQuad&) {
    ++_quads;
}

}  // namespace engine
