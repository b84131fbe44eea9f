#include "game/app/app_delegate.h"

#include <cstdio>
#include <iostream>
#include <ostream>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "game/app/composition.h"
#include "game/data/cloud_sync.h"
#include "game/data/initialization.h"
#include "game/data/levels.h"
#include "game/data/puzzles.h"
#include "kelo/app/app_init.h"
#include "kelo/core/analytics.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"

namespace {

AppDelegate::Scene_factory& root_scene_factory() {
    static AppDelegate::Scene_factory factory;
    return factory;
}

std::function<void()>& board_teardown() {
    static std::function<void()> teardown;
    return teardown;
}

// The system log's debug level; this platform's log is the standard error stream.
void log_debug(const char* tag, const char* text) {
    std::fprintf(stderr, "D/%s: %s\n", tag, text);
    std::fflush(stderr);
}

}  // namespace

const char* const AppDelegate::LOADING_KEY = "loading";

void AppDelegate::set_root_scene_factory(Scene_factory factory) {
    root_scene_factory() = std::move(factory);
}

void AppDelegate::set_board_teardown(std::function<void()> teardown) {
    board_teardown() = std::move(teardown);
}

AppDelegate::AppDelegate() {
    composition::install();
}

AppDelegate::~AppDelegate() {
    // The worker first: a line check or a merge still running uses what is dropped below.
    t_singleton<kelo::AsyncTask>::destroy();
    // The hook is optional, and calling an empty std::function would throw, here inside a
    // destructor.
    if (board_teardown()) board_teardown()();
    // The framework delegate's destructor drops the game's singletons with the rest.
}

bool AppDelegate::didFinishLaunching() {
    Common_app_delegate::didFinishLaunching();
    engine::Scene* scene = root_scene_factory() ? root_scene_factory()() : create_stand_in_scene();
    if (scene == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, "no root scene");
        return false;
    }
    _scene = scene;
    setMainScene(scene);
    engine::Director::getInstance()->runWithScene(scene);
    return true;
}

engine::Scene* AppDelegate::create_stand_in_scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [](float) { run_loading_step(std::cout); }, scene, LOADING_DELAY, LOADING_KEY);
    return scene;
}

// An empty text from initialization::init means success. It is both reported and returned, so a
// caller can test the result without reading the stream.
std::string AppDelegate::run_loading_step(std::ostream& out) {
    t_singleton<Cloud_sync>::i()->update(false);
    const std::string error = initialization::init();
    initialization::report(out, error);
    if (!error.empty()) {
        t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::PUZZLES_NOT_FOUND);
    }
    return error;
}

void app_init() {
    log_debug("main", __func__);
    new AppDelegate();
}
