// Helpers for the picture tests: textures made from a pixel function, a renderer that records
// the quads it is given, the texture point drawn at a world point, and a scene fixture that
// empties the texture store and the frame cache afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "node_fixture.h"

namespace pictures_test {

using Pixel = std::function<engine::Color4B(int x, int y)>;

// An autoreleased w x h texture; by default each pixel encodes its own coordinates.
inline engine::Texture2D* makeTexture(int w, int h, const Pixel& pixel = {}) {
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = pixel ? pixel(x, y) : engine::Color4B(uint8_t(x * 4), uint8_t(y * 4), 128, 255);
            uint8_t* p = &data[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    auto* texture = new engine::Texture2D();
    texture->initWithRGBA8888(data.data(), data.size(), w, h);
    texture->autorelease();
    return texture;
}

class QuadRecorder : public engine::Renderer {
public:
    void drawQuad(const engine::TexturedQuad& quad) override {
        engine::Renderer::drawQuad(quad);
        quads.push_back(quad);
    }
    std::vector<engine::TexturedQuad> quads;
};

// Draws `node` (and its subtree) with the identity as parent transform.
inline std::vector<engine::TexturedQuad> drawn(engine::Node* node) {
    QuadRecorder recorder;
    node->visit(&recorder, engine::AffineTransform::IDENTITY, engine::FLAGS_DIRTY_MASK);
    return recorder.quads;
}

// The texture point drawn at world point p (the last quad covering it wins), or nothing.
inline std::optional<engine::Vec2> texelAt(const std::vector<engine::TexturedQuad>& quads, const engine::Vec2& p) {
    std::optional<engine::Vec2> found;
    for (const auto& q : quads) {
        const engine::Vec2 e1 = q.corners[1] - q.corners[0];  // bottom-left to bottom-right
        const engine::Vec2 e2 = q.corners[2] - q.corners[0];  // bottom-left to top-left
        const float det = e1.x * e2.y - e1.y * e2.x;
        if (std::fabs(det) < 1e-6f) continue;
        const engine::Vec2 d = p - q.corners[0];
        const float s = (d.x * e2.y - d.y * e2.x) / det;
        const float t = (e1.x * d.y - e1.y * d.x) / det;
        if (s < 0 || s > 1 || t < 0 || t > 1) continue;
        found = q.tex_coords[0] + (q.tex_coords[1] - q.tex_coords[0]) * s + (q.tex_coords[2] - q.tex_coords[0]) * t;
    }
    return found;
}

// The world box around every quad.
inline engine::Rect boundsOf(const std::vector<engine::TexturedQuad>& quads) {
    engine::Rect box;
    bool first = true;
    for (const auto& q : quads) {
        for (const auto& c : q.corners) {
            engine::Rect point(c, engine::Size::ZERO);
            box = first ? point : box.unionWithRect(point);
            first = false;
        }
    }
    return box;
}

class PictureTest : public SceneTest {
protected:
    void TearDown() override {
        SceneTest::TearDown();
        engine::AutoreleasePool::instance().clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    }
};

}  // namespace pictures_test
