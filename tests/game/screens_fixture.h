// Screens on a running (headless, so undrawn) 480 x 800 scene with the shipped pictures and default
// skins, a settings file in a temporary folder, and a plain host layout filling the scene. Touches
// are given in world points.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/app/composition.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/screens/base_layout.h"
#include "game/screens/layouts.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/button.h"
#include "kelo/ui/toast.h"

namespace screens_test {

namespace fs = std::filesystem;

constexpr float kWidth = 480.0f;
constexpr float kHeight = 800.0f;

// A plain screen registered under its name.
class Host : public BaseLayout {
public:
    explicit Host(std::string name = "host") : _name(std::move(name)) {}
    const std::string& get_layout_name() const override { return _name; }

private:
    std::string _name;
};

// The world point at the middle of a node.
inline engine::Vec2 centre_of(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        composition::install();
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Director::destroyInstance();
        std::string tmpl = (fs::temp_directory_path() / "screens_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(kWidth, kHeight)));
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        auto* files = engine::FileUtils::getInstance();
        // The app's data folder (rest.db among others) is the test's own.
        files->setWritablePath(dir.string() + "/");
        environment::setWritablePath(dir.string());
        files->setAssetRoot(std::string(KELO_SOURCE_DIR) + "/assets");
        for (const char* folder : {"width_480", "hud_240", "bg_240"}) {
            files->addSearchPath(std::string(KELO_SOURCE_DIR) + "/assets/imgs/" + folder, false);
        }
        screen::set(kWidth, kHeight);
        textures::initialization();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        host = new Host();
        host->autorelease();
        host->init();
        host->setForcedContentSize(kWidth, kHeight);
        host->setVisible(true);
        scene->addChild(host);
        frames(1);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        kelo::Common_base_layout::layoutChanging = false;
        t_singletons::destroy_all();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        kelo::Button::set_default_sprite_9_function({});
        kelo::Button::set_default_text_color_function({});
        kelo::Toast::set_default_sprite_9_function({});
        kelo::Darken_node::set_default_sprite_9_function({});
        kelo::Notification::set_default_paper_function({});
        kelo::Notification::set_default_paper_header_function({});
        localization::clear();
        environment::reset();
        screen::reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Frames with the node update queue drained after each, as the root's drawing does.
    void frames(int n, float dt = 0.01f) {
        for (int i = 0; i < n; ++i) {
            director->stepFrames(1, dt);
            kelo::Node::updateNodes();
        }
    }

    // A tap at a world point (the view is the world upside down).
    void tap(const engine::Vec2& p) {
        auto* dispatcher = director->getEventDispatcher();
        const engine::TouchPoint touch{1, {p.x, kHeight - p.y}};
        dispatcher->handleTouchesBegin({touch});
        dispatcher->handleTouchesEnd({touch});
    }
    void tap(const engine::Node* node) { tap(centre_of(node)); }

    // A press of the back key through the key handler and the bus.
    void back_key() {
        auto* keys = t_singleton<kelo::OnKeyDownHandler>::i();
        keys->setKeyHandlerEnabled(kelo::OnKeyDownHandler::BACK, true);
        keys->onKeyDown(kelo::OnKeyDownHandler::BACK);
        frames(1);
    }

    fs::path dir;
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    Host* host = nullptr;
};

}  // namespace screens_test
