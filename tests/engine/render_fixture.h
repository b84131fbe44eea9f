// Shared set-up for the drawing tests: an offscreen view attached to a fresh director, the
// test atlas folder, and clean caches afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_library.h"
#include "engine/render/gl_view.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"

namespace render_test {

inline std::string dataPath(const std::string& name = "") {
    return std::string(KELO_SOURCE_DIR) + "/tests/data/engine/" + name;
}

class RenderFixture : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Director::destroyInstance();
        view_.reset();
        // Objects made without a director wait in the pool until someone drains it.
        engine::AutoreleasePool::instance().clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    }

    // An offscreen view of `w` x `h` pixels showing a design area of the same size, attached,
    // with a running scene of that size.
    engine::Scene* makeView(float w, float h) {
        view_ = engine::GLView::createOffscreen("render test", engine::Size(w, h));
        if (!view_) return nullptr;
        view_->attach();
        engine::Scene* scene = engine::Scene::createWithSize(engine::Size(w, h));
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }

    engine::RefPtr<engine::GLView> view_;
};

}  // namespace render_test
