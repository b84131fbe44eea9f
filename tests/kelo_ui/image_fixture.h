// Helpers for the picture tests: textures made from a pixel function, a renderer that records
// the quads it is given, the texture point drawn at a world point, and a scene fixture that
// empties the texture store and the frame cache afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_library.h"
#include "engine/render/gl_view.h"
#include "engine/render/image_io.h"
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
            engine::Color4B c =
                pixel ? pixel(x, y) : engine::Color4B(uint8_t(x * 4), uint8_t(y * 4), 128, 255);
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
inline std::optional<engine::Vec2> texelAt(const std::vector<engine::TexturedQuad>& quads,
                                           const engine::Vec2& p) {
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
        found = q.tex_coords[0] + (q.tex_coords[1] - q.tex_coords[0]) * s +
                (q.tex_coords[2] - q.tex_coords[0]) * t;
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
        t_singletons::destroy_all();
    }
};

// ---- Offscreen pictures against references ---------------------------------------------------

// Draws into an offscreen window of the given size with a running scene of that size.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::destroyInstance(); }
    void TearDown() override {
        engine::Director::destroyInstance();
        view.reset();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontLibrary::destroyInstance();
        t_singletons::destroy_all();
    }
    engine::Scene* makeView(float w, float h,
                            const engine::Color4B& clear = engine::Color4B(40, 44, 52, 255)) {
        view = engine::GLView::createOffscreen("pictures", engine::Size(w, h));
        if (!view) return nullptr;
        view->setDesignResolutionSize(w, h);
        view->setClearColor(clear);
        view->attach();
        engine::Scene* scene = engine::Scene::createWithSize(engine::Size(w, h));
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // Lays out what is queued and draws the frame.
    engine::ImageRGBA capture() {
        kelo::Node::updateNodes();
        engine::ImageRGBA image;
        std::string error;
        EXPECT_TRUE(view->readPixels(image, &error)) << error;
        return image;
    }
    engine::RefPtr<engine::GLView> view;
};

// Compares a picture with tests/data/<folder>/<name>.png, each channel within a small tolerance
// for all but a few pixels. On a mismatch the drawn picture and a difference picture are written
// under the build folder. With KELO_UPDATE_REFERENCES set the reference is written instead.
inline void expectMatchesReference(const engine::ImageRGBA& drawn, const std::string& name,
                                   const std::string& folder = "kelo_ui") {
    constexpr int kTolerance = 10;
    constexpr double kOutlierShare = 0.002;
    const std::string reference_path =
        std::string(KELO_SOURCE_DIR) + "/tests/data/" + folder + "/" + name + ".png";
    if (std::getenv("KELO_UPDATE_REFERENCES") != nullptr) {
        ASSERT_TRUE(engine::writePNG(reference_path, drawn));
        return;
    }
    engine::ImageRGBA reference;
    std::string error;
    ASSERT_TRUE(engine::readImageFile(reference_path, reference, &error)) << error;
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    engine::ImageRGBA difference = drawn;
    size_t outliers = 0;
    int worst = 0;
    for (size_t i = 0; i < drawn.pixels.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(drawn.pixels[i + c] - reference.pixels[i + c]));
        worst = std::max(worst, d);
        if (d > kTolerance) ++outliers;
        const uint8_t v = static_cast<uint8_t>(std::min(255, d * 4));
        difference.pixels[i] = d > kTolerance ? 255 : v;
        difference.pixels[i + 1] = difference.pixels[i + 2] = d > kTolerance ? 0 : v;
        difference.pixels[i + 3] = 255;
    }
    const size_t pixels = drawn.pixels.size() / 4;
    if (outliers > static_cast<size_t>(static_cast<double>(pixels) * kOutlierShare)) {
        const std::string dir = std::string(KELO_BINARY_DIR) + "/render_reference/" + folder + "/";
        engine::FileUtils::getInstance()->createDirectory(dir);
        engine::writePNG(dir + name + "_drawn.png", drawn);
        engine::writePNG(dir + name + "_difference.png", difference);
        ADD_FAILURE() << name << ": " << outliers << " of " << pixels
                      << " pixels differ by more than " << kTolerance << " (worst " << worst
                      << "); see " << dir << name << "_drawn.png and _difference.png";
    }
}

// Whether the system fonts are the ones the text references were drawn with.
inline bool referenceFontsInstalled() {
    const std::pair<const char*, const char*> needs[] = {
        {"DejaVu Sans", "DejaVuSans.ttf"},
        {"Noto Sans Arabic", "NotoSansArabic-Regular"},
        {"Noto Sans CJK SC", "NotoSansCJK-Regular"}};
    for (const auto& n : needs) {
        auto faces = engine::systemFontFaces(n.first);
        if (faces.empty() || faces[0].file.find(n.second) == std::string::npos) return false;
    }
    return true;
}

}  // namespace pictures_test
