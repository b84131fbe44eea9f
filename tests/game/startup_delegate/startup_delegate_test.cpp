// The game's delegate over the fixture catalogue: the stand-in root scene runs the loading step
// 0.02 s after launch and writes its result; a failed start writes the error and records the
// error screen's event; the teardown waits for the worker before it drops the game settings.
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "engine/app/application.h"
#include "engine/scene/scene.h"
#include "game/app/app_delegate.h"
#include "kelo/core/native/native.h"
#include "tests/game/startup_fixture.h"
#include "tests/support/gate.h"

namespace {

using namespace startup_test;

class StartupDelegate : public StartupFixture {
protected:
    void TearDown() override {
        delete delegate;
        StartupFixture::TearDown();
    }
    AppDelegate* delegate = nullptr;
};

TEST_F(StartupDelegate, StandInRootRunsTheLoadingStepAndReportsIt) {
    install_catalogue();
    native::imgResources = {"width_720", "bg_320", "hud_320"};  // as the device parameters give
    delegate = new AppDelegate();
    AppDelegate::set_root_scene_factory({});  // the stand-in root: no screens
    ASSERT_TRUE(delegate->didFinishLaunching());
    native::imgResources.clear();
    kelo::config::i().set("analytics_base_url", "");  // the launch read the shipped file
    auto* director = engine::Director::getInstance();
    ASSERT_NE(delegate->getScene(), nullptr);
    EXPECT_EQ(director->getRunningScene(), delegate->getScene());
    EXPECT_EQ(delegate->getMainScene(), delegate->getScene());

    testing::internal::CaptureStdout();
    director->stepFrames(1, 0.01f);
    EXPECT_FALSE(t_singleton<Levels>::exists());  // not before 0.02 s
    director->stepFrames(2, 0.01f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "start-up: OK\nstart-up: language en, 3 levels, 7 puzzles\n");
    EXPECT_EQ(event_names(), (std::vector<std::string>{"first_launch", "launch"}));
    director->stepFrames(5, 0.01f);
    EXPECT_EQ(event_names().size(), 2u);  // once
}

TEST_F(StartupDelegate, AFailedStartIsWrittenAndItsEventRecorded) {
    std::ostringstream out;
    const std::string error = AppDelegate::run_loading_step(out);
    EXPECT_EQ(error.rfind("Puzzles not found.\n", 0), 0u) << error;
    EXPECT_EQ(out.str(), "start-up: error\n" + error + "\n");
    EXPECT_EQ(event_names(), std::vector<std::string>{"puzzles_not_found"});
}

// Waits at a gate on the worker, then reads the game settings, as a line check or a merge does.
class SlowSettingsRequest : public kelo::AsyncTaskRequest {
public:
    void process() override {
        gate.pass();
        t_singleton<Preferences>::i()->get_controls_version();
    }
    void ready() override {}
    test_support::Gate gate;
};

class StartupDelegateThreaded : public StartupDelegate {};

TEST_F(StartupDelegateThreaded, TeardownWaitsForTheWorkerBeforeDroppingTheSettings) {
    delegate = new AppDelegate();
    t_singleton<Preferences>::i();
    auto* request = new SlowSettingsRequest();
    request->autorelease();
    t_singleton<kelo::AsyncTask>::i()->addRequest(request);
    ASSERT_TRUE(test_support::wait_until([&] { return request->gate.entered(); }));
    // The request goes on once the teardown has begun to destroy the worker.
    std::thread opener([request] {
        test_support::wait_until([] { return !t_singleton<kelo::AsyncTask>::exists(); });
        request->gate.open();
    });

    delete delegate;
    opener.join();
    delegate = nullptr;
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_FALSE(t_singleton<kelo::AsyncTask>::exists());
    // Dropped after the request had read it, not made again by the worker afterwards.
    EXPECT_FALSE(t_singleton<Preferences>::exists());
    EXPECT_EQ(t_singletons::count(), 0u);
}

}  // namespace
