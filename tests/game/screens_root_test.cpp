// The root and loading screens against the fixture catalogue: the start-up from the loading
// screen to the menu (or the line saying the menu is missing), the start-up error, the rebuild
// after a window change (menu, puzzle screen, a puzzle that is gone, a second change meanwhile),
// the background switch, the loading screen's progress text and step, and a user database that
// is damaged or cannot be opened.
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/data/textures.h"
#include "game/screens/dialogs.h"
#include "game/screens/layouts.h"
#include "game/screens/loading_layout.h"
#include "game/screens/main_layout.h"
#include "kelo/core/base/codecs/numbers_converter.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/native.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/button.h"
#include "kelo/ui/text.h"
#include "kelo/ui/toast.h"
#include "startup_fixture.h"

using kelo::Common_base_layout;
using T = kelo::Common_base_layout::Transition;

namespace {

// Stands in for the real menu with nothing but its id, which is all that current() and the
// registry need.
class StubMenu : public BaseLayout {
public:
    const std::string& get_layout_name() const override { return Layouts::MENU; }
};

class StubGame : public BaseLayout {
public:
    const std::string& get_layout_name() const override { return Layouts::GAME; }
    // The puzzle this screen was made for. -1 means none, the same value the puzzle function in
    // SetUp gives for a screen of another type.
    int puzzle = -1;
};

// Runs the real root and loading screens with stub menu and puzzle screens. The factories count or
// record every request, so a test can tell what the root built, how often and for which puzzle,
// and not only what is on screen at the end.
class Root : public startup_test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The factories are held by Layouts and outlive a test, so the previous ones are kept here
        // and put back in TearDown.
        saved_menu = Layouts::get_menu_factory();
        saved_game = Layouts::get_game_factory();
        saved_puzzle = Layouts::get_game_puzzle_function();
        director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(480, 800)));
        screen::set(480, 800);
        // The picture folders are set before the root is created, since it shows its background
        // and the loading screen at once. A test for missing images replaces them before the
        // start.
        native::imgResources = {"width_480", "bg_240", "hud_240"};
        t_singleton<Resources>::i()->setSearchPaths(native::imgResources);
        Layouts::set_menu_factory([this]() -> BaseLayout* {
            // Counts the requests since the counter was last zeroed; tests set it to 0 after the
            // start to leave out the first menu.
            ++menus;
            return t_create<StubMenu>::create();
        });
        Layouts::set_game_factory([this](int id) -> BaseLayout* {
            // The id is recorded before the check for a missing puzzle, so a request that fails
            // also shows up in games.
            games.push_back(id);
            // Null is the factory's way to say that the puzzle no longer exists; the root is then
            // expected to open the menu instead.
            if (id == gone) return nullptr;
            auto* game = t_create<StubGame>::create();
            game->puzzle = id;
            return game;
        });
        Layouts::set_game_puzzle_function([](Common_base_layout* game) {
            // dynamic_cast gives null for a null pointer as well as for another type of screen, so
            // both end in -1.
            auto* stub = dynamic_cast<StubGame*>(game);
            return stub != nullptr ? stub->puzzle : -1;
        });
    }

    void TearDown() override {
        // The scene goes first, then what it left in the update queue and the autorelease pool,
        // and after that the singletons. The base fixture, set up first, is taken down last.
        engine::Director::destroyInstance();
        kelo::Node::updateNodes();
        engine::AutoreleasePool::instance().clear();
        // The flag is static: a transition cut short by the end of a test would otherwise leave it
        // set for the next one.
        kelo::Common_base_layout::layoutChanging = false;
        t_singletons::destroy_all();
        // The lambdas from SetUp hold this fixture's this pointer, so they must not stay installed
        // once the fixture is gone.
        Layouts::set_menu_factory(saved_menu);
        Layouts::set_game_factory(saved_game);
        Layouts::set_game_puzzle_function(saved_puzzle);
        native::imgResources.clear();
        kelo::Button::set_default_sprite_9_function({});
        kelo::Button::set_default_text_color_function({});
        kelo::Toast::set_default_sprite_9_function({});
        kelo::Darken_node::set_default_sprite_9_function({});
        kelo::Notification::set_default_paper_function({});
        kelo::Notification::set_default_paper_header_function({});
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        StartupFixture::TearDown();
    }

    // Headless frames draw nothing: the update queue is drained after each, as drawing does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director->stepFrames(1, 0.01f);
            kelo::Node::updateNodes();
        }
    }

    // Runs the root scene and steps until the start-up has run (at most 30 frames).
    MainLayout* run() {
        engine::Scene* scene = MainLayout::createScene();
        director->runWithScene(scene);
        // createScene gives back only the scene, so the root is found through the registry by its
        // id.
        auto* root = dynamic_cast<MainLayout*>(Layouts::i()->get(Layouts::MAIN));
        // The Levels singleton is the sign that the start-up has got through. A broken install
        // never creates it, and the limit of 30 frames, 0.3 s, then ends the wait.
        for (int i = 0; i < 30 && !t_singleton<Levels>::exists(); ++i) frames(1);
        return root;
    }
    // The start-up, the menu's arrival and the end of its transition.
    MainLayout* start() {
        MainLayout* root = run();
        // Another 0.4 s covers the creation of the menu and the transition to it.
        frames(40);
        return root;
    }
    static std::string current(Common_base_layout* layout) {
        Common_base_layout* child = layout->get_child_layout(Common_base_layout::LAYOUT_CURRENT);
        // An empty string stands for no child, so a comparison with an expected id fails with a
        // message and does not follow a null pointer.
        return child != nullptr ? child->get_layout_name() : "";
    }

    engine::Director* director = nullptr;
    int menus = 0;
    std::vector<int> games;
    // The default matches none of the ids used here, so the factory refuses nothing unless a test
    // sets this.
    int gone = -100;  // the puzzle id the game factory does not know
    Layouts::Menu_factory saved_menu;
    Layouts::Game_factory saved_game;
    Layouts::Game_puzzle_function saved_puzzle;
};

}  // namespace

TEST(RootSizeCheck, RebuildsOnlyWhenTheSumOfSidesChangesByMoreThanFivePercent) {
    // Only the sum of the sides counts. 480 x 800 gives 1280: 864 high adds 64, exactly 5 %, and
    // is left alone, while 877 adds 77, about 6 %, and rebuilds. Turning the window keeps the sum.
    // A zero size on either side never rebuilds. Halving 1080 x 1920 takes the sum from 3000 to
    // 2040, far beyond the limit.
    const struct {
        engine::Size last, now;
        bool rebuild;
    } cases[] = {
        {{0, 0}, {480, 800}, false},                                         // the first check
        {{480, 800}, {800, 480}, false},                                     // turned
        {{480, 800}, {480, 864}, false},                                     // +5 %
        {{480, 800}, {480, 877}, true},                                      // +6 %
        {{480, 800}, {480, 720}, true},                                      // -6 %
        {{480, 800}, {0, 0}, false},     {{1080, 1920}, {1080, 960}, true},  // split screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainLayout::needs_rebuild(c.last, c.now), c.rebuild)
            << c.last.width << "x" << c.last.height << " -> " << c.now.width << "x" << c.now.height;
    }
}

TEST_F(Root, AStartShowsTheLoadingScreenThenTheToastTheBannerAndTheMenu) {
    install_catalogue();
    engine::Scene* scene = MainLayout::createScene();
    // The steps of run() are written out here because the states in between matter: the checks
    // that follow are made before a single frame has run.
    director->runWithScene(scene);
    auto* root = dynamic_cast<MainLayout*>(Layouts::i()->get(Layouts::MAIN));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), engine::Size(480, 800));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(current(root), "loading");
    ASSERT_NE(root->get_background(), nullptr);
    EXPECT_EQ(root->get_background()->getTexture().get_path(), textures::BG.get_path());

    frames(1);
    EXPECT_FALSE(t_singleton<Levels>::exists());  // the step waits 0.02 s after the screen appeared
    for (int i = 0; i < 30 && !t_singleton<Levels>::exists(); ++i) frames(1);
    ASSERT_TRUE(t_singleton<Levels>::exists());

    int toasts = 0;
    // Toasts are counted among the root's direct children. Their order of 5 puts them above the
    // banner at 3.
    for (engine::Node* child : root->getChildren()) {
        if (dynamic_cast<kelo::Toast*>(child) != nullptr) {
            ++toasts;
            EXPECT_EQ(child->getLocalZOrder(), 5);
        }
    }
    EXPECT_EQ(toasts, 1);
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    EXPECT_EQ(banner->getParent(), root);
    EXPECT_EQ(banner->getLocalZOrder(), 3);

    EXPECT_EQ(menus, 0);
    // The start-up has run, but the menu is not made in the same step or in the next frame; after
    // four more frames it has been made exactly once.
    frames(1);
    EXPECT_EQ(menus, 0);  // three frames later
    frames(4);
    EXPECT_EQ(menus, 1);
    frames(40);
    EXPECT_EQ(current(root), "menu");
    // The loading screen must be out of the registry too, not merely covered by the menu.
    EXPECT_EQ(Layouts::i()->get(Layouts::LOADING), nullptr);
    EXPECT_TRUE(root->is_started());
}

TEST_F(Root, WithoutAMenuTheLoadingScreenStaysAndOneLineSaysSo) {
    install_catalogue();
    // An empty factory replaces the counting one from SetUp, so the root has no way to make a
    // menu.
    Layouts::set_menu_factory({});
    testing::internal::CaptureStdout();
    MainLayout* root = start();
    // The capture is ended before the first check, so a failed ASSERT cannot leave the output
    // captured for later tests.
    const std::string out = testing::internal::GetCapturedStdout();
    // The start-up's own report comes first; then the one line about the menu.
    const std::string line = std::string(MainLayout::MENU_NOT_BUILT) + "\n";
    // The size is checked first: with a shorter output the unsigned subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(out.size(), line.size()) << out;
    EXPECT_EQ(out.substr(out.size() - line.size()), line) << out;
    EXPECT_EQ(out.rfind("start-up: OK\n", 0), 0u) << out;
    // The first and the last occurrence are at the same place, so the line was written once only.
    EXPECT_EQ(out.find(MainLayout::MENU_NOT_BUILT), out.rfind(MainLayout::MENU_NOT_BUILT)) << out;
    EXPECT_EQ(current(root), "loading");
}

TEST_F(Root, AStartUpErrorShowsTheNoticeWhoseButtonQuits) {
    // No catalogue was copied.
    MainLayout* root = start();
    auto* dialog =
        dynamic_cast<NotificationDialogLayout*>(Layouts::i()->get(Layouts::NOTIFICATION_DIALOG));
    ASSERT_NE(dialog, nullptr);
    // rfind with position 0 tests for a prefix, so the text after the heading is free to change.
    EXPECT_EQ(dialog->get_message().rfind("Puzzles not found.\n", 0), 0u) << dialog->get_message();
    EXPECT_EQ(current(root), "notification_dialog");
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(event_names(), std::vector<std::string>{"puzzles_not_found"});
    ASSERT_NE(dialog->get_ok_button(), nullptr);
    // Checked before the tap as well, so that the quitting is known to come from the button and
    // not from the error.
    EXPECT_FALSE(environment::isFinished());
    const engine::Vec2 ok = dialog->get_ok_button()->convertToWorldSpace(
        engine::Vec2(dialog->get_ok_button()->getContentSize().width / 2,
                     dialog->get_ok_button()->getContentSize().height / 2));
    // World y grows upwards and touch y downwards, so the point is mirrored in the 800 high view:
    // a button centre at 300 is touched at 500.
    const engine::TouchPoint touch{1, {ok.x, 800 - ok.y}};
    director->getEventDispatcher()->handleTouchesBegin({touch});
    director->getEventDispatcher()->handleTouchesEnd({touch});
    EXPECT_TRUE(environment::isFinished());
}

// A broken install is said on screen: in the error dialog while its images are there, as the
// text alone in the system font otherwise. Nothing of the game starts after it.
struct BrokenInstallCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they reach what they
    // break through singletons.
    void (*break_it)();
    const char* heading;
    // True when the error dialog is expected, false when the text alone is.
    bool dialog;
};
const BrokenInstallCase BROKEN_INSTALLS[] = {
    {"NoSettings", [] { kelo::config::i().clear(); }, "Settings not found.\n", true},
    {"NoCipherKey", [] { kelo::config::i().set(kelo::config::CIPHER_KEY, "x"); },
     "Settings not found.\n", true},
    {"NoImages",
     [] {
         // These names replace the folders given in SetUp, so the start-up finds no pictures under
         // its search paths.
         t_singleton<Resources>::i()->setSearchPaths({"width_1", "bg_1", "hud_1"});
     },
     "Images not found.\n", false},
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const BrokenInstallCase& c, std::ostream* out) {
    *out << c.name;
}

// Root is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BrokenInstall : public Root, public ::testing::WithParamInterface<BrokenInstallCase> {};

TEST_P(BrokenInstall, IsSaidOnScreen) {
    const BrokenInstallCase& c = GetParam();
    install_catalogue();
    // The install is broken after the catalogue is in place and before the start, so the broken
    // part is the only thing wrong.
    c.break_it();
    MainLayout* root = start();
    auto* dialog =
        dynamic_cast<NotificationDialogLayout*>(Layouts::i()->get(Layouts::NOTIFICATION_DIALOG));
    auto* text = dynamic_cast<kelo::Text*>(root->getChildByName(MainLayout::ERROR_TEXT_NAME));
    // A missing widget gives an empty string, which fails the heading check without a null pointer
    // being followed. The two checks after it demand that one form is shown and the other is not.
    const std::string shown =
        c.dialog ? (dialog ? dialog->get_message() : "") : (text ? text->getString() : "");
    EXPECT_EQ(shown.rfind(c.heading, 0), 0u) << shown;
    EXPECT_EQ(dialog != nullptr, c.dialog);
    EXPECT_EQ(text != nullptr, !c.dialog);
    EXPECT_FALSE(t_singleton<Levels>::exists());
    EXPECT_EQ(menus, 0);
}

INSTANTIATE_TEST_SUITE_P(Root, BrokenInstall, ::testing::ValuesIn(BROKEN_INSTALLS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Root, OnIosTheStartUpErrorHasNoButton) {
    // The system is set before the start, because the notice is built with or without its button
    // during the start-up. No catalogue is installed, which is what causes the error.
    environment::setOS(environment::IOS);
    MainLayout* root = start();
    auto* dialog =
        dynamic_cast<NotificationDialogLayout*>(Layouts::i()->get(Layouts::NOTIFICATION_DIALOG));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_ok_button(), nullptr);
    // A window change after the failure rebuilds nothing.
    root->setForcedContentSize(480, 1000);
    frames(60);
    EXPECT_EQ(current(root), "notification_dialog");
    EXPECT_EQ(menus, 0);
}

TEST_F(Root, AWindowChangeDuringTheStartUpIsAppliedOnceTheMenuIsUp) {
    install_catalogue();
    engine::Scene* scene = MainLayout::createScene();
    director->runWithScene(scene);
    auto* root = dynamic_cast<MainLayout*>(Layouts::i()->get(Layouts::MAIN));
    frames(1);  // the size check has seen the first size
    root->setForcedContentSize(480, 1000);
    frames(1);
    EXPECT_EQ(current(root), "loading");
    EXPECT_EQ(menus, 0);
    // Two seconds leave room for the start-up, the menu's transition, the postponed rebuild and
    // the transition after it.
    frames(200);
    EXPECT_EQ(menus, 2);  // the start's, then the rebuild's
    EXPECT_EQ(current(root), "menu");
}

TEST_F(Root, AWindowChangeRebuildsWhatWasOpen) {
    // The 480 x 900 window has a sum of 1380 against 1280, about 8 % more, and rebuilds; the
    // turned one has the same sum and does not. For the missing puzzle the root asks the factory
    // for 7, gets null and falls back to the menu, so both a game request and a menu are expected.
    const struct {
        const char* name;
        int game;  // the puzzle of an open puzzle screen; 0: none
        int gone;  // a puzzle the catalogue no longer has
        engine::Size size;
        int menus_made;               // after the start's own menu
        std::vector<int> games_made;  // after the puzzle screen's own
        const char* shown;
    } cases[] = {
        {"menu", 0, -100, {480, 900}, 1, {}, "menu"},
        {"menu, turned", 0, -100, {800, 480}, 0, {}, "menu"},
        {"puzzle screen", 7, -100, {480, 900}, 0, {7}, "game"},
        {"puzzle gone", 7, 7, {480, 900}, 1, {7}, "menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install_catalogue();
        MainLayout* root = start();
        ASSERT_EQ(current(root), "menu");
        if (c.game != 0) {
            // The open puzzle screen is made directly and not by the factory, so the factory can
            // refuse this puzzle later although it is open now.
            auto* game = t_create<StubGame>::create();
            game->puzzle = c.game;
            game->showOn(Layouts::MAIN, T::SIMULTANEOUS);
            frames(40);
            ASSERT_EQ(current(root), "game");
        }
        // Set only now, after the screen was opened: the puzzle disappears while it is being
        // played.
        gone = c.gone;
        menus = 0;
        games.clear();
        kelo::Notification* old_banner = t_singleton<kelo::Notification>::i();
        // The name marks this very banner. A new object could be placed at the same address, so
        // comparing pointers would not prove that it was replaced.
        old_banner->setName("before");

        root->setForcedContentSize(c.size);
        frames(80);
        EXPECT_EQ(menus, c.menus_made);
        EXPECT_EQ(games, c.games_made);
        EXPECT_EQ(current(root), c.shown);
        // shown is a C string; making one side a std::string compares the text and not the
        // addresses.
        if (c.shown == std::string("game")) {
            EXPECT_EQ(dynamic_cast<StubGame*>(Layouts::i()->get(Layouts::GAME))->puzzle, c.game);
        }
        kelo::Notification* banner = t_singleton<kelo::Notification>::i();
        EXPECT_EQ(banner->getParent(), root);
        EXPECT_EQ(banner->getLocalZOrder(), 3);
        // The banner keeps its mark exactly when nothing was rebuilt, which is the turned window
        // with 0 + 0 requests. The other rows ask for at least one screen and must have a new
        // banner.
        EXPECT_EQ(banner->getName() == "before",
                  c.menus_made + static_cast<int>(c.games_made.size()) == 0);
        EXPECT_FALSE(root->is_rebuilding());

        // The next case starts afresh.
        t_singleton<kelo::Notification>::destroy();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::instance().clear();
        kelo::Common_base_layout::layoutChanging = false;
        restart();
        // The old director was destroyed above, so the fixture's pointer has to be fetched again
        // before frames() uses it, and the new one needs its view size.
        director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(480, 800)));
    }
}

TEST_F(Root, ASecondWindowChangeDuringARebuildIsAppliedAfterIt) {
    install_catalogue();
    MainLayout* root = start();
    menus = 0;
    root->setForcedContentSize(480, 900);
    // Two frames are enough for the size check to begin the rebuild but not to finish it, which
    // the next line makes sure of.
    frames(2);
    ASSERT_TRUE(root->is_rebuilding());
    // Against 480 x 900 the sum goes from 1380 to 1580, about 14 % more, so this change calls for
    // a rebuild of its own.
    root->setForcedContentSize(480, 1100);
    frames(200);
    // The counter was zeroed after the start, so these are one menu for each of the two changes:
    // the second was neither lost nor merged with the first.
    EXPECT_EQ(menus, 2);
    EXPECT_FALSE(root->is_rebuilding());
    EXPECT_EQ(current(root), "menu");
}

TEST_F(Root, TheBackgroundChangesOnlyForAnotherPictureAndFadesOverTheOld) {
    install_catalogue();
    MainLayout* root = start();
    kelo::MosaicBackgroundImage* first = root->get_background();
    ASSERT_NE(first, nullptr);
    // The first background is removed from the root further down; the reference keeps it valid for
    // the checks made after that.
    engine::RefPtr<kelo::MosaicBackgroundImage> keep(first);
    root->setBackgroundVersion(0);
    EXPECT_EQ(root->get_background(), first);  // the same picture

    root->setBackgroundVersion(1);  // the waterfall in the black-and-white app
    kelo::MosaicBackgroundImage* second = root->get_background();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getTexture().get_path(), textures::WATERFALL.get_path());
    // The new picture takes the order -1 and pushes the old one down to -2, so the fade runs over
    // the old picture and not over an empty scene.
    EXPECT_EQ(second->getLocalZOrder(), -1);
    EXPECT_EQ(first->getLocalZOrder(), -2);
    EXPECT_EQ(second->getOpacity(), 0);
    // Ten frames are 0.1 s, about half of the fade; the twelve that follow bring it to 0.22 s,
    // just past its end.
    frames(10);
    EXPECT_GT(second->getOpacity(), 0);
    EXPECT_LT(second->getOpacity(), 255);
    EXPECT_EQ(first->getParent(), root);
    frames(12);
    EXPECT_EQ(second->getOpacity(), 255);
    EXPECT_EQ(first->getParent(), nullptr);  // removed 0.2 s later
    // Asking again for the version already shown must neither start another fade nor replace the
    // picture.
    root->setBackgroundVersion(1);
    EXPECT_EQ(root->get_background(), second);
}

TEST_F(Root, TheLoadingScreenShowsProgressAndRunsItsStepAfterAppearing) {
    install_catalogue();
    MainLayout* root = start();
    auto* loading = t_create<LoadingLayout>::create();
    engine::RefPtr<LoadingLayout> keep(loading);
    int ran = 0;
    // The step is set before the screen is shown, since the wait for it begins with the showing.
    loading->set_loading_function([&] { ++ran; });
    loading->showOn(root, T::IMMEDIATE);
    ASSERT_NE(loading->get_percent_text(), nullptr);
    EXPECT_EQ(loading->get_percent_text()->getString(), "");
    int waited = 0;
    // Counts the frames until the step has run; the limit of 10 turns a step that never comes into
    // a failed check and not an endless loop.
    for (; waited < 10 && ran == 0; ++waited) frames(1);
    EXPECT_EQ(waited, 2);  // 0.02 s of 0.01 s frames
    frames(5);
    // Five frames later the count is still one: the step does not repeat.
    EXPECT_EQ(ran, 1);

    // setProgress is static and names no screen: the shown one hears of it through its listener,
    // and the text is read after a frame.
    LoadingLayout::setProgress(42);
    frames(1);
    EXPECT_EQ(loading->get_percent_text()->getString(), "42%");
    loading->hide();
    frames(40);
    // The hidden screen is still alive through the reference, so the text staying at 42% shows
    // that it no longer listens.
    LoadingLayout::setProgress(7);  // its listener went with it
    frames(1);
    EXPECT_EQ(loading->get_percent_text()->getString(), "42%");
}

// The damaged user database is found by the loading step's first use, after which its event
// arrives: every puzzle of the device's solved list comes back solved in the same start.
TEST_F(Root, AfterADamagedUserDatabaseEveryListedPuzzleComesBackSolved) {
    install_catalogue();
    // The file holds one byte value repeated 4096 times, so nothing of a database is in it. The
    // temporary stream is closed at the end of the statement, so the file is complete before the
    // start.
    std::ofstream(dir / "rest.db", std::ios::binary) << std::string(4096, '\x5a');
    const std::vector<int> listed = {10, 12, 20, 21};
    // The solved list is written to the settings before the start, because it is the only place
    // the progress can come back from.
    store()->setString("sync_data0", kelo::Numbers_converter::convert(listed));
    store()->setBool("auto_updated0", true);
    std::vector<std::string> toasts;
    // The listener writes into a local vector by reference, so it is removed again before the
    // checks and before the vector goes away.
    auto listener = t_singleton<kelo::EventManager>::i()->add_listener(
        kelo::Toast::SHOW_TOAST_ID,
        [&](const kelo::value& text) { toasts.push_back(static_cast<const std::string&>(text)); });
    start();
    t_singleton<kelo::EventManager>::i()->remove_listener(listener);
    // The whole list is compared, so a second message would fail as well.
    EXPECT_EQ(toasts, std::vector<std::string>{"Database corrupt!"});
    for (int id : listed) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(t_singleton<Saves>::i()->isSolved(id));
    }
    // The damaged file is moved aside under a new name and not deleted.
    EXPECT_TRUE(std::filesystem::exists(dir / "rest.db.corrupt.1"));
}

// A user database that cannot be opened is said once, on the way to the menu; the folder in
// its place is left for the next start.
TEST_F(Root, AUserDatabaseThatCannotBeOpenedIsSaidOnce) {
    install_catalogue();
    // A folder with the database's name exists but cannot be opened as a file, which sets this
    // case apart from damaged content.
    std::filesystem::create_directory(dir / "rest.db");
    std::vector<std::string> toasts;
    auto listener = t_singleton<kelo::EventManager>::i()->add_listener(
        kelo::Toast::SHOW_TOAST_ID,
        [&](const kelo::value& text) { toasts.push_back(static_cast<const std::string&>(text)); });
    MainLayout* root = start();
    // These extra frames give a repeated message the time to appear before the listener is
    // removed.
    frames(60);
    t_singleton<kelo::EventManager>::i()->remove_listener(listener);
    EXPECT_EQ(current(root), "menu");
    EXPECT_EQ(toasts, std::vector<std::string>{"Progress cannot be saved!"});
    // Unlike the damaged file above, the folder is not renamed or replaced.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "rest.db"));
}
