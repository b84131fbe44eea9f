// An offscreen window showing one board through the real board code, for the snapshot tool and
// the frame benchmark: pictures and colours from the assets folder, the atlas folders chosen for
// the window's width and density, settings in a temporary folder, and a plain puzzle screen.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/gl_view.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/board/field.h"
#include "game/board/game_layout.h"
#include "game/board/slashes.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/node.h"

namespace board_stage {

// Width and height serve as window size, design resolution and scene size alike, so one board
// point is one unit of the window.
struct Options {
    float width = 720;
    float height = 1280;
    int dpi = 320;
    kelo::app::Type app_type = kelo::app::ORIGINAL;
    std::string assets;  // the assets folder
};

// Call start() first, then open(), frames() and capture(). The services are process-wide
// singletons that stop() destroys, so only one stage should be alive at a time.
class Stage {
public:
    Stage() = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage() { stop(); }

    // The window and the services the board needs; false with a message on failure.
    bool start(const Options& options, std::string* error) {
        namespace fs = std::filesystem;
        // mkdtemp replaces the X characters in place, so it needs a writable string of our own.
        std::string tmpl = (fs::temp_directory_path() / "board_stage_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) return fail(error, "no temporary folder");
        _dir = tmpl;
        engine::Director* director = engine::Director::getInstance();
        // Settings and written files are pointed at the temporary folder before the services below
        // are set up.
        engine::SettingsStore::getInstance()->setFilePath(_dir + "/settings.json");
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(_dir + "/");
        environment::setWritablePath(_dir);
        environment::setDpi(options.dpi);
        files->setAssetRoot(options.assets);
        // The chosen numbers become folder names: a width of 720 searches imgs/width_720. The
        // background folder is the same for every window.
        const int width = Resources::chooseWidth({480, 720, 1080}, static_cast<int>(options.width));
        const int hud = Resources::getDpi({240, 320, 480}, options.dpi);
        for (const std::string& folder : {"width_" + std::to_string(width),
                                          "hud_" + std::to_string(hud), std::string("bg_240")})
            files->addSearchPath(options.assets + "/imgs/" + folder, false);
        screen::set(options.width, options.height);
        distribution::set_app_type(options.app_type);
        if (!kelo::config::i().load_file(options.assets + "/config.json"))
            return fail(error, "cannot read " + options.assets + "/config.json");
        if (!t_singleton<Resources>::i()->readColors()) return fail(error, "cannot read colours");
        Puzzles::install_color_lookup();
        _view =
            engine::GLView::createOffscreen("board", engine::Size(options.width, options.height));
        if (!_view) return fail(error, "no offscreen window");
        _view->setDesignResolutionSize(options.width, options.height);
        _view->setClearColor(engine::Color4B(40, 44, 52, 255));
        _view->attach();
        _scene = engine::Scene::createWithSize(engine::Size(options.width, options.height));
        director->runWithScene(_scene);
        _host = kelo::Node::create();
        _host->setForcedContentSize(options.width, options.height);
        _host->setPosition(options.width / 2, options.height / 2);
        _scene->addChild(_host);
        t_singleton<kelo::EventManager>::i();
        t_singleton<kelo::AsyncTask>::i();
        _started = true;
        return true;
    }

    // The board of the puzzle, filling the window; null when it cannot be built.
    FieldOriginal* open(std::shared_ptr<Puzzle> puzzle) {
        // Set before create(), which receives nothing but the layout and has to find the puzzle
        // there.
        _layout.puzzle = std::move(puzzle);
        FieldOriginal* field = FieldOriginal::create(&_layout);
        if (field == nullptr) return nullptr;
        _layout.set_entity(static_cast<Field*>(field));
        _host->addChild(field);
        frames(1, 0);
        return field;
    }

    // Updates the nodes after each step, so that layout changes made by one frame are applied
    // before the next. A dt of 0 runs frames without moving time on, as open() does.
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            engine::Director::getInstance()->stepFrames(1, dt);
            kelo::Node::updateNodes();
        }
    }

    // Needs a started stage, and steps no frame itself: main.cpp runs frames(2, 0) after its last
    // change to the board.
    bool capture(engine::ImageRGBA& image, std::string* error) {
        kelo::Node::updateNodes();
        return _view->readPixels(image, error);
    }

    // The stage keeps both objects; use the pointers only between start() and stop().
    engine::Scene* scene() const { return _scene; }
    engine::GLView* view() const { return _view.get(); }

    // Returns once the worker has run everything queued so far (their answers wait for a frame).
    void wait_for_worker() {
        // Shared with the request because set_value() may still be running on the worker when
        // wait() returns here; a promise owned by this function alone could be destroyed under it.
        auto gate = std::make_shared<std::promise<void>>();
        std::future<void> done = gate->get_future();
        t_singleton<kelo::AsyncTask>::i()->addRequest(new Gate(gate));
        done.wait();
    }

    // Does nothing unless start() succeeded, and nothing on a second call, so the destructor may
    // follow an explicit stop().
    void stop() {
        if (!_started) return;
        _started = false;
        // The worker goes first, so that no request runs while the objects below are taken down.
        t_singleton<kelo::AsyncTask>::destroy();
        SlashRequest::setReadyFunction({});
        engine::Director::destroyInstance();
        _view.reset();
        // With the scene gone, pending node updates and autoreleased objects are flushed while the
        // singletons below still exist.
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        t_singleton<Slashes>::destroy();
        t_singleton<kelo::FpsManager>::destroy();
        t_singleton<kelo::EventManager>::destroy();
        t_singleton<Preferences>::destroy();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        // Removed after the settings store whose file lies in it. The error_code form reports
        // failure without throwing, which matters because the destructor comes through here.
        std::filesystem::remove_all(_dir, ec);
    }

private:
    // A worker request that opens a gate when the worker reaches it.
    class Gate : public kelo::AsyncTaskRequest {
    public:
        // Hands the reference from `new` to the autorelease pool, so wait_for_worker() does not
        // delete the request.
        explicit Gate(std::shared_ptr<std::promise<void>> gate) : _gate(std::move(gate)) {
            autorelease();
        }
        // Runs on the worker. A promise can be set only once, so each wait makes a new gate.
        void process() override { _gate->set_value(); }
        // Empty because the waiting thread is woken through the future and needs no answer in a
        // frame.
        void ready() override {}

    private:
        std::shared_ptr<std::promise<void>> _gate;
    };

    // The result is always false, so that callers can report and leave in one statement; a null
    // `error` drops the message.
    static bool fail(std::string* error, const std::string& message) {
        if (error) *error = message;
        return false;
    }

    std::string _dir;
    engine::RefPtr<engine::GLView> _view;
    // Plain pointers: the scene is run by the Director and the host is its child.
    engine::Scene* _scene = nullptr;
    kelo::Node* _host = nullptr;
    // The field keeps working with this object's address, so it must outlive the nodes; ~Stage()
    // calls stop() before the members are destroyed.
    GameLayout _layout;
    bool _started = false;
};

}  // namespace board_stage
