/*
 * Checks that the engine's single application pointer follows whichever delegate object is alive,
 * and that the hooks reach the overrides when called through the base. Constructing a delegate
 * registers it and destroying it clears the pointer, so the test has to get rid of the first
 * delegate before it builds the second. The DPI test works on static state with no fixture to
 * reset it, so it reads the default before it sets anything.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/device.h"

namespace {

// A delegate that records its hooks and, like a game that was told to quit, may delete itself
// when it goes to the background.
struct Delegate : engine::Application {
    std::vector<std::string>* log;
    bool quit = false;
    explicit Delegate(std::vector<std::string>* l) : log(l) {}
    bool didFinishLaunching() override {
        log->push_back("launch");
        return true;
    }
    void didEnterBackground() override {
        log->push_back("background");
        // Nothing may touch a member after this, which is why the log entry is written first and
        // the log itself lives outside the object.
        if (quit) delete this;
    }
    void screenSizeChanged(int w, int h) override {
        log->push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    }
    engine::GLContextAttrs glContextAttrs() const override { return {5, 6, 5, 0, 0, 0, false}; }
};

struct Bare : engine::Application {
    bool didFinishLaunching() override { return false; }
};

TEST(Application, InstanceFollowsTheLiveDelegateAndHooksDispatchVirtually) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    std::vector<std::string> log;
    auto* d = new Delegate(&log);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_EQ(app, d);
    EXPECT_TRUE(app->didFinishLaunching());
    app->screenSizeChanged(1080, 1920);
    app->willEnterForeground();  // default: nothing
    engine::GLContextAttrs attrs = app->glContextAttrs();
    // The override's 5 + 6 + 5 bits give 16; Bare, which overrides nothing here, shows the base's
    // values instead.
    EXPECT_EQ(attrs.red + attrs.green + attrs.blue, 16);
    EXPECT_EQ(attrs.alpha + attrs.depth + attrs.stencil, 0);

    d->quit = true;
    // Both d and app dangle after this call, so only the static getter and the outer log are used
    // from here on.
    app->didEnterBackground();  // deletes itself
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"launch", "size 1080x1920", "background"}));

    Bare bare;
    EXPECT_EQ(engine::Application::getInstance(), &bare);
    EXPECT_EQ(bare.glContextAttrs().depth, 24);  // the base's defaults
    EXPECT_FALSE(bare.didFinishLaunching());
}

TEST(Device, DpiDefaultsTo160AndIgnoresNonsense) {
    EXPECT_EQ(engine::Device::getDPI(), 160);
    engine::Device::setDPI(480);
    EXPECT_EQ(engine::Device::getDPI(), 480);
    engine::Device::setDPI(0);
    EXPECT_EQ(engine::Device::getDPI(), 160);
    engine::Device::setDPI(-20);
    EXPECT_EQ(engine::Device::getDPI(), 160);
}

}  // namespace
