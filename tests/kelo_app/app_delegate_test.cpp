// The framework delegate against temporary folders: what launching sets up, what going to the
// background and coming back do to the screens, the audio and the counters, the end after the
// user quit, and window size changes.
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/render/gl_view.h"
#include "engine/scene/scene.h"
#include "engine/script/input_script.h"
#include "kelo/app/app_delegate.h"
#include "kelo/core/analytics.h"
#include "kelo/core/async_task.h"
#include "kelo/core/audio_manager.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/native_logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/core/rest_db.h"
#include "kelo/ui/common_layouts.h"
#include "kelo/ui/direct_touch.h"

extern "C" {
// The tests call these as plain functions with null for the environment and the class, so they
// rely on the natives using neither argument.
jboolean Java_engine_EngineLoop_launch(JNIEnv*, jclass);
void Java_engine_EngineLoop_background(JNIEnv*, jclass);
void Java_engine_EngineLoop_foreground(JNIEnv*, jclass);
jboolean Java_engine_EngineLoop_step(JNIEnv*, jclass, jfloat);
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A screen that counts what the lifecycle asks of it.
class Screen : public kelo::Common_base_layout {
public:
    // The caller gets a pointer it does not own: an autoreleased screen lives on only if something
    // retains it, such as the scene it is added to or an engine::RefPtr.
    static Screen* make() {
        auto* s = new Screen();
        s->autorelease();
        return s;
    }
    const std::string& get_layout_name() const override { return _name; }
    void pauseLayout() override {
        ++pauses;
        Common_base_layout::pauseLayout();
    }
    void resumeLayout() override {
        ++resumes;
        Common_base_layout::resumeLayout();
    }
    // Appends instead of overwriting, so the length of forced tells how many size changes reached
    // this screen and the entries keep their order.
    void setForcedContentSize(const engine::Size& size) override {
        forced.push_back(size);
        Common_base_layout::setForcedContentSize(size);
    }
    int pauses = 0;
    int resumes = 0;
    std::vector<engine::Size> forced;

private:
    // A member because get_layout_name() returns a reference, which has to stay valid after the
    // call.
    std::string _name = "screen";
};

// Makes setMainScene callable from the fixture, which hands the delegate a scene of its own
// making.
class Delegate : public kelo::Common_app_delegate {
public:
    using kelo::Common_app_delegate::setMainScene;
};

// Mono 16-bit silence, long enough to still play when the test looks.
void write_wav(const fs::path& path, double seconds) {
    const uint32_t rate = 22050;
    // The cast drops any fraction of a sample before the doubling, so the data holds whole
    // two-byte samples: 5.0 seconds give 110250 samples and 220500 bytes.
    const uint32_t bytes = static_cast<uint32_t>(rate * seconds) * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows its own field: 4 bytes for "WAVE", 24 for the format
    // chunk, 8 for the data chunk's header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, 44100 here; it has to agree with the two bytes per frame and the 16 bits
    // per sample written next.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string zeros(bytes, '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class AppDelegateLifecycle : public ::testing::Test {
protected:
    // The files and paths have to be in place before a test launches the delegate, because
    // launching reads the configuration and the colours through them. The zero passed to setenv
    // leaves alone an audio driver already chosen in the environment.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Director::destroyInstance();
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // string; root takes the path only once the folder exists.
        std::string tmpl = (fs::temp_directory_path() / "app_delegate_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        assets = root / "assets";
        data = root / "data";
        fs::create_directories(assets);
        fs::create_directories(data);
        fs::copy_file(fs::path(KELO_SOURCE_DIR) / "assets/colors.json", assets / "colors.json");
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written out before anything reads it. The analytics address is the local machine, so an
        // upload started by a test stays there.
        std::ofstream(assets / "config.json")
            << R"({"support_email": "help@example.invalid", "analytics_base_url": "https://127.0.0.1:9"})";
        write_wav(assets / "music.wav", 5.0);
        write_wav(assets / "effect.wav", 5.0);

        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(assets.string());
        files->setWritablePath(data.string());
        engine::SettingsStore::getInstance()->setFilePath((data / "settings.json").string());
        // More folders than a launch should pick: for the 720 by 1280 view set below, the launch
        // test expects width_720, bg_240 and hud_320, but neither width_480 nor bg_320.
        native::imgResources = {"width_480", "width_720", "bg_240", "bg_320", "hud_320"};
        // What the host's configure() tells before launching.
        engine::Director::getInstance()->setViewMetrics(
            engine::ViewMetrics::forSize(engine::Size(720, 1280)));
        // With no configuration left from before, is_loaded() tells what the launch itself did.
        kelo::config::i().clear();
    }

    // Works from the top down: the delegate, then the app's singletons, then the engine's
    // instances, so an app destructor that reaches for the engine still finds it. This state is
    // process-wide, and the next test would otherwise inherit it.
    void TearDown() override {
        delete delegate;  // null when it ended itself
        ASSERT_EQ(engine::Application::getInstance(), nullptr);
        t_singletons::destroy_all();
        kelo::AnalyticsEvent::terminate();
        engine::HttpClient::destroyInstance();
        engine::Director::destroyInstance();
        engine::AudioEngine::end();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        native::imgResources.clear();
        kelo::config::i().clear();
        environment::reset();
        screen::reset();
        // The error_code form reports a failed removal in ec instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A launched delegate whose main scene holds two screens and a plain node; launched as the
    // Java part does (through the engine loop's natives) or by a direct call.
    void launch_with_screens(bool through_the_java_part = false) {
        // The launch native takes no delegate as an argument, so the object has to exist before
        // either kind of launch.
        delegate = new Delegate();
        if (through_the_java_part)
            ASSERT_EQ(Java_engine_EngineLoop_launch(nullptr, nullptr), JNI_TRUE);
        else
            ASSERT_TRUE(delegate->didFinishLaunching());
        engine::Scene* scene = engine::Scene::create();
        a = Screen::make();
        b = Screen::make();
        scene->addChild(a);
        // The plain node sits between the screens, so a walk over the children has to pass
        // something that is not a layout and still reach b.
        scene->addChild(engine::Node::create());
        scene->addChild(b);
        engine::Director::getInstance()->runWithScene(scene);
        // The delegate is told of the scene as well as the director, because its lifecycle calls
        // are expected to reach the screens inside it.
        delegate->setMainScene(scene);
    }

    // Fetches the singleton on each call, since a kept pointer would dangle once the singletons
    // are destroyed. The call also creates missing preferences, which is why the quit test asks
    // exists() instead.
    static kelo::common_preferences* prefs() { return t_singleton<kelo::common_preferences>::i(); }
    // Parsing lets the tests compare single fields without depending on key order or spacing;
    // malformed text throws and so fails the test.
    static std::vector<json> stored_events() {
        std::vector<json> out;
        for (const auto& e : kelo::AnalyticsEvent::get(0)) out.push_back(json::parse(e->getData()));
        return out;
    }

    fs::path root, assets, data;
    // The fixture deletes this in TearDown, so a test in which the delegate deletes itself must
    // set it to null or it would be deleted twice.
    Delegate* delegate = nullptr;
    // Borrowed pointers: a and b are usable only while the scene, or a RefPtr, keeps the screens
    // alive.
    Screen* a = nullptr;
    Screen* b = nullptr;
};

TEST_F(AppDelegateLifecycle, LaunchReadsTheConfigurationCountsAndSetsUpThePaths) {
    // Starting from 4 shows that the launch adds to the stored count; writing a plain 1 would pass
    // with fresh settings but not here.
    prefs()->setLaunchCount(4);
    delegate = new Delegate();
    EXPECT_TRUE(delegate->didFinishLaunching());

    EXPECT_TRUE(kelo::config::i().is_loaded());
    EXPECT_EQ(kelo::config::i().get_string("support_email"), "help@example.invalid");
    EXPECT_EQ(prefs()->getLaunchCount(), 5);
    EXPECT_FALSE(native_logger::is_present());  // no crash-report library beside the tests

    // A window of the size the host told, installed as the engine's view.
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize().width, 720);
    EXPECT_EQ(view->getFrameSize().height, 1280);
    EXPECT_EQ(screen::get_width(), 720);
    EXPECT_EQ(screen::get_height(), 1280);

    // SetUp gave the folder without a slash at its end; both getters are expected to return it
    // with one.
    const std::string writable = data.string() + "/";
    EXPECT_EQ(environment::get_writable_path(), writable);
    EXPECT_EQ(utils::get_writable_path(), writable);
    EXPECT_NE(t_singleton<Resources>::i()->get_game_color_index("red"), 0);  // colours read

    // The image folders for a 720-pixel screen at the default density, then the asset root.
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    // The whole list is compared, so a missing, additional or reordered folder fails.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"imgs/width_720/", "imgs/bg_240/", "imgs/hud_320/"}));
    // The asset root is not in that list, yet a file lying directly in it still has to resolve.
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("colors.json"),
              (assets / "colors.json").string());
}

TEST_F(AppDelegateLifecycle, LaunchKeepsAViewTheEngineAlreadyHas) {
    // The size differs from the 720 by 1280 metrics of SetUp, so the screen size checked at the
    // end shows which of the two the launch used.
    engine::RefPtr<engine::GLView> view =
        engine::GLView::createOffscreen("host view", engine::Size(300, 200));
    ASSERT_TRUE(view);
    view->attach();
    delegate = new Delegate();
    EXPECT_TRUE(delegate->didFinishLaunching());
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), view.get());
    EXPECT_EQ(screen::get_width(), 300);
    EXPECT_EQ(screen::get_height(), 200);
}

TEST_F(AppDelegateLifecycle, LaunchWithoutAConfigurationFileStillStarts) {
    fs::remove(assets / "config.json");
    delegate = new Delegate();
    EXPECT_TRUE(delegate->didFinishLaunching());
    EXPECT_FALSE(kelo::config::i().is_loaded());
    EXPECT_EQ(prefs()->getLaunchCount(), 1);
}

TEST_F(AppDelegateLifecycle, BackgroundAndForeground) {
    launch_with_screens();
    auto* analytics = t_singleton<kelo::Analytics>::i();
    // Both suppliers are in place before the return to the foreground records the launch event and
    // starts the upload.
    analytics->set_get_store([] { return std::string("play"); });
    analytics->set_get_app_type([] { return 0; });
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_TRUE(audio->isAvailable());
    ASSERT_TRUE(audio->playMusic("music.wav", true));
    ASSERT_GE(audio->playEffect("effect.wav"), 0);
    // Taken after the launch, which has already counted once, so the increases checked below come
    // from the returns.
    const int launches = prefs()->getLaunchCount();

    delegate->didEnterBackground();
    // Music and effects differ: the effects are paused and go on after the return, while the music
    // stays silent.
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_TRUE(audio->areEffectsPaused());
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(a->pauses, 1);
    EXPECT_EQ(b->pauses, 1);
    EXPECT_EQ(a->resumes, 0);
    EXPECT_TRUE(stored_events().empty());

    delegate->willEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(audio->areEffectsPaused());
    EXPECT_FALSE(audio->isMusicPlaying());  // not restarted
    EXPECT_EQ(prefs()->getLaunchCount(), launches + 1);
    EXPECT_EQ(a->resumes, 1);
    EXPECT_EQ(b->resumes, 1);
    // Leaving stored nothing, so this one event comes from the return. It is still in the store
    // although its upload has started.
    const auto events = stored_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "launch");
    EXPECT_EQ(events[0]["parameters"], json::object());
    EXPECT_TRUE(analytics->is_sending());  // the upload went out at once

    // Every return counts, not only the first.
    delegate->didEnterBackground();
    delegate->willEnterForeground();
    EXPECT_EQ(prefs()->getLaunchCount(), launches + 2);
    EXPECT_EQ(a->pauses, 2);
    EXPECT_EQ(a->resumes, 2);
}

// The window (a script's minimise and restore go through its event pump) and the Java part's
// natives both send the app away and bring it back; a second word of the same kind changes
// nothing, and a touch held when the app leaves is cancelled.
TEST_F(AppDelegateLifecycle, ComesBackOnEveryPathThatSendsItAway) {
    launch_with_screens(true);
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    const int launches = prefs()->getLaunchCount();

    // Frames run both while the app is away and after it is back, and still just one pause and one
    // resume may reach each screen.
    auto script = engine::InputScript::parse("background\nframes 3\nforeground\nframes 1\n");
    ASSERT_TRUE(script.has_value());
    std::string error;
    {
        // The inner scope ends the runner before the natives take over the same view.
        engine::ScriptRunner runner(view);
        ASSERT_TRUE(runner.run(*script, &error)) << error;
    }
    EXPECT_EQ(a->pauses, 1);
    EXPECT_EQ(a->resumes, 1);
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(prefs()->getLaunchCount(), launches + 1);

    std::vector<std::string> touches;
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<engine::Touch*>&, engine::Event*) {
        touches.push_back("began");
    };
    listener->onTouchesCancelled = [&](const std::vector<engine::Touch*>&, engine::Event*) {
        touches.push_back("cancelled");
    };
    auto* dispatcher = director->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // Touch 7 begins and is never lifted, so it is still held when the app leaves.
    dispatcher->handleTouchesBegin({{7, engine::Vec2(10, 10)}}, 0.0);
    Java_engine_EngineLoop_background(nullptr, nullptr);
    // The repeated call must add neither a second "cancelled" nor a pause: the script made the
    // first pause, this pair the second.
    Java_engine_EngineLoop_background(nullptr, nullptr);
    EXPECT_EQ(touches, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_TRUE(dispatcher->getActiveTouches().empty());
    EXPECT_EQ(a->pauses, 2);
    EXPECT_FALSE(director->isAnimating());
    // Stepping while away must not bring the app back; a resume from here would push the count
    // checked below past 2.
    for (int i = 0; i < 3; ++i) Java_engine_EngineLoop_step(nullptr, nullptr, 0.02f);
    Java_engine_EngineLoop_foreground(nullptr, nullptr);
    Java_engine_EngineLoop_foreground(nullptr, nullptr);
    EXPECT_EQ(a->resumes, 2);
    EXPECT_EQ(b->resumes, 2);
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(prefs()->getLaunchCount(), launches + 2);
    // The callbacks hold a reference to the local touches, so the listener has to go before the
    // test body ends.
    dispatcher->removeEventListener(listener);
}

TEST_F(AppDelegateLifecycle, AfterTheUserQuitTheBackgroundEndsTheDelegate) {
    launch_with_screens();
    // Created on purpose, so that the exists() checks below prove destruction and do not pass
    // merely because nothing had made them.
    t_singleton<kelo::AsyncTask>::i();
    t_singleton<kelo::EventManager>::i();
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_TRUE(audio->playMusic("music.wav", true));
    // This mark is what turns the next didEnterBackground() from a pause into the end of the
    // delegate.
    environment::finish();

    // Retained so that the pause count can still be read after the delegate, and whatever it
    // releases, is gone.
    engine::RefPtr<Screen> keep_a(a);
    delegate->didEnterBackground();
    delegate = nullptr;  // it deleted itself

    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(keep_a->pauses, 0);  // the screens are not paused
    EXPECT_FALSE(t_singleton<kelo::AsyncTask>::exists());
    EXPECT_FALSE(t_singleton<kelo::common_preferences>::exists());
    EXPECT_FALSE(t_singleton<kelo::EventManager>::exists());
    EXPECT_EQ(t_singletons::count(), 0u);  // and every other singleton the launch made
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isMusicPlaying());
}

TEST_F(AppDelegateLifecycle, WindowSizeChanges) {
    launch_with_screens();
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);

    // Landscape after the portrait launch, so the smaller side is now the height and getMin() has
    // to give 600.
    delegate->screenSizeChanged(800, 600);
    EXPECT_EQ(view->getFrameSize().width, 800);
    EXPECT_EQ(view->getFrameSize().height, 600);
    EXPECT_EQ(view->getDesignResolutionSize().width, 800);
    EXPECT_EQ(view->getDesignResolutionSize().height, 600);
    EXPECT_EQ(screen::get_width(), 800);
    EXPECT_EQ(screen::getMin(), 600);
    // One entry means the change reached the screen once, although the delegate also resized the
    // view, which reports size changes itself.
    ASSERT_EQ(a->forced.size(), 1u);
    EXPECT_EQ(a->forced[0].width, 800);
    EXPECT_EQ(a->forced[0].height, 600);
    EXPECT_EQ(b->forced.size(), 1u);
    EXPECT_TRUE(t_singleton<kelo::Direct_touch>::exists());

    // The user resizes the window: the view reports it once, without looping back.
    view->setFrameSize(640, 480);
    EXPECT_EQ(screen::get_width(), 640);
    EXPECT_EQ(screen::get_height(), 480);
    // One entry from each change makes two; a view and delegate answering each other would add
    // more.
    ASSERT_EQ(a->forced.size(), 2u);
    EXPECT_EQ(a->forced[1].width, 640);
    EXPECT_EQ(view->getDesignResolutionSize().width, 640);
}

}  // namespace
