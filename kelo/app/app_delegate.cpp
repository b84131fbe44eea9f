/*
 * Carries the application through launch, background, foreground, resize and shutdown, turning
 * each engine call into work on the shared services and on the screens of the main scene.
 * Launching loads the settings first, then makes a window if the director has none, and last
 * records the size and folders that depend on both steps. Pausing, resuming and resizing go
 * through one helper that picks the screens out of the main scene. A size change can start from
 * the window or from the engine, and a flag keeps the two from calling each other in a loop.
 */
#include "kelo/app/app_delegate.h"

#include <vector>

#include "engine/base/director.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_view.h"
#include "engine/scene/scene.h"
#include "kelo/core/analytics.h"
#include "kelo/core/async_task.h"
#include "kelo/core/audio_manager.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/native_logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/ui/common_layouts.h"
#include "kelo/ui/direct_touch.h"

namespace kelo {

namespace {

// Runs on a cold launch and again on each return to the foreground, so one launch followed by two
// returns adds 3 to the stored count.
void count_launch() {
    auto* prefs = t_singleton<common_preferences>::i();
    prefs->setLaunchCount(prefs->getLaunchCount() + 1);
}

// The screens among the scene's children, each kept alive while the caller works on them (a
// screen may change the child list).
std::vector<engine::RefPtr<Common_base_layout>> screens_of(engine::Scene* scene) {
    // Looks at direct children only and skips those that are not layouts. A null scene, as before
    // setMainScene() is called, gives an empty list, so the callers' loops need no check.
    std::vector<engine::RefPtr<Common_base_layout>> out;
    if (scene == nullptr) return out;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layout = dynamic_cast<Common_base_layout*>(child)) out.emplace_back(layout);
    }
    return out;
}

}  // namespace

const char* const Common_app_delegate::CONFIG_FILE = "config.json";
const char* const Common_app_delegate::VIEW_TITLE = "My Game";

Common_app_delegate::Common_app_delegate() = default;

Common_app_delegate::~Common_app_delegate() {
    logger::addEvent(__PRETTY_FUNCTION__);
    // The worker first: a request still running may use the singletons dropped below. Then
    // every singleton, the newest first (the game's among them).
    t_singleton<AsyncTask>::destroy();
    t_singletons::destroy_all();
    engine::AudioEngine::end();
    // The callback captures this delegate, and the view may outlive it through references held
    // elsewhere, so it is cleared here.
    if (_view) _view->setFrameSizeChangedCallback({});
}

bool Common_app_delegate::didFinishLaunching() {
    logger::addEvent(__PRETTY_FUNCTION__);
    // Before anything reads a setting of the installation (addresses, cipher key).
    auto* files = engine::FileUtils::getInstance();
    const std::string config_path = files->fullPathForFilename(CONFIG_FILE);
    // An empty path means the file was not found, and load_file() is then not tried. Either
    // failure is only logged and launching goes on.
    if (config_path.empty() || !config::i().load_file(config_path)) {
        logger::addEvent(__PRETTY_FUNCTION__, std::string("cannot read ") + CONFIG_FILE);
    }
    native_logger::init();
    count_launch();
    if (engine::Director::getInstance()->getOpenGLView() == nullptr) createView();
    initParameters();
    return true;
}

void Common_app_delegate::createView() {
    auto* director = engine::Director::getInstance();
    // The host may already have told the window size; otherwise the view's default.
    const engine::Size known = director->getViewMetrics().frame_size;
    // Both sides must be positive: a known size of 800x0 still falls back to the view's default.
    engine::GLView* view = known.width > 0 && known.height > 0
                               ? engine::GLView::createWithRect(
                                     VIEW_TITLE, engine::Rect(0, 0, known.width, known.height))
                               : engine::GLView::create(VIEW_TITLE);
    if (view == nullptr) {
        // No window (no display): the game runs without drawing.
        logger::addEvent(__PRETTY_FUNCTION__, "no view");
        return;
    }
    _view = view;
    view->attach();
    // A window resized by the user reaches the game as a size change.
    view->setFrameSizeChangedCallback([this](const engine::Size& size) {
        // Size reports that arrive while screenSizeChanged() is itself setting the frame size are
        // dropped; otherwise it would be entered again from within.
        if (!_resizing)
            screenSizeChanged(static_cast<int>(size.width), static_cast<int>(size.height));
    });
}

void Common_app_delegate::initParameters() {
    // Read after createView() has had its chance to attach a window, so a new window's size is
    // what gets recorded.
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    screen::set(size.width, size.height);
    environment::setWritablePath(engine::FileUtils::getInstance()->getWritablePath());
    auto* resources = t_singleton<Resources>::i();
    resources->readColors();
    resources->setSearchPaths(native::imgResources);
}

void Common_app_delegate::didEnterBackground() {
    logger::addEvent(__PRETTY_FUNCTION__);
    t_singleton<AudioManager>::i()->stopMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
    if (environment::isFinished()) {
        // No member may be touched after this line, hence the immediate return.
        delete this;
        return;
    }
    // The engine loop takes a stopped animation as the sign that the app is already in the
    // background, so a repeated background call ends there and the screens are not paused twice.
    engine::Director::getInstance()->stopAnimation();
    for (auto& layout : screens_of(_main_scene.get())) layout->pauseLayout();
}

void Common_app_delegate::willEnterForeground() {
    logger::addEvent(__PRETTY_FUNCTION__);
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeAllEffects();
    count_launch();
    for (auto& layout : screens_of(_main_scene.get())) layout->resumeLayout();
    auto* analytics = t_singleton<Analytics>::i();
    // Logged ahead of resume(), which uploads the stored events, so that this one can go out with
    // them.
    analytics->log_event(Analytics::LAUNCH, Analytics::NO_VALUE, nlohmann::json::object());
    analytics->resume();
}

engine::GLContextAttrs Common_app_delegate::glContextAttrs() const {
    engine::GLContextAttrs attrs;
    // 5 + 6 + 5 bits make 16 per pixel. With no depth buffer, overlap on this surface is decided
    // by drawing order alone.
    attrs.red = 5;
    attrs.green = 6;
    attrs.blue = 5;
    attrs.alpha = 0;
    attrs.depth = 0;
    attrs.stencil = 0;
    attrs.multisampling = false;
    return attrs;
}

void Common_app_delegate::screenSizeChanged(int width, int height) {
    logger::addEvent(__PRETTY_FUNCTION__, std::to_string(width) + "x" + std::to_string(height));
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
        _resizing = true;
        view->setFrameSize(w, h);
        view->setDesignResolutionSize(w, h, engine::ResolutionPolicy::SHOW_ALL);
        _resizing = false;
        // The viewport and scales are read only after both setters have run, so that touches are
        // mapped with the new values.
        t_singleton<Direct_touch>::i()->update_viewport(view->getViewPortRect(), view->getScaleX(),
                                                        view->getScaleY());
    }
    // Reached without a view too, so the recorded size and the screens follow the change even when
    // nothing is drawn.
    screen::set(w, h);
    for (auto& layout : screens_of(_main_scene.get())) layout->setForcedContentSize(w, h);
}

}  // namespace kelo
