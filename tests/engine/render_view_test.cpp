// The GL view: show-all geometry, frame hooks and capture, and the event pump that turns
// window events into touches, keys and the end of the director.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::RenderFixture;

// Geometry, drawing and lifetime tests share the fixture's view_. makeView(w, h) sets it up and
// returns the scene to draw into, or null on failure. A test whose frame and world differ in size
// builds its own view and attaches it, after which the director converts points and runs frames
// through that view.
class View : public RenderFixture {};

// Show-all takes the smaller of the two frame/design ratios for both axes and centres the result.
// A 300 x 100 frame with a 100 x 100 design has ratios 3 and 1, so the scale is 1 and (300 - 100)
// / 2 = 100 pixels are left on each side.
TEST_F(View, ShowAllFitsTheDesignAreaInTheFrame) {
    struct Case {
        const char* name;
        Size frame, design;
        float scale;
        // In frame pixels, with the origin at the bottom left; the y-down view points below are
        // therefore taken from frame.height.
        Rect viewport;
    } cases[] = {
        {"same size", {200, 100}, {200, 100}, 1.0f, {0, 0, 200, 100}},
        {"no design size means the frame", {200, 100}, {0, 0}, 1.0f, {0, 0, 200, 100}},
        {"twice as large", {400, 200}, {200, 100}, 2.0f, {0, 0, 400, 200}},
        {"wider frame: bars left and right", {300, 100}, {100, 100}, 1.0f, {100, 0, 100, 100}},
        {"taller frame: bars top and bottom", {100, 300}, {200, 200}, 0.5f, {0, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<GLView> view = GLView::createOffscreen("geometry", c.frame);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_EQ(view->getFrameSize(), c.frame);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        EXPECT_EQ(view->getViewPortRect(), c.viewport);
        EXPECT_EQ(view->getContentScaleFactor(), 1.0f);
        // A zero design size falls back to the frame, so the expected world size has to do the
        // same.
        Size design = c.design.width > 0 ? c.design : c.frame;
        EXPECT_EQ(view->getVisibleSize(), design);
        // The top-left pixel of the viewport is the top-left corner of the world.
        Vec2 top_left(c.viewport.origin.x, c.frame.height - c.viewport.getMaxY());
        // In the taller case the viewport spans y 100 to 200 of 300, so its top-left pixel is (0,
        // 300 - 200) = (0, 100), which must map to world (0, 200).
        EXPECT_TRUE(view->viewToWorld(top_left).fuzzyEquals(Vec2(0, design.height), 1e-3f));
        // The opposite corner goes the other way, world to view. In the taller case world (200, 0)
        // lands on (100, 300 - 100) = (100, 200).
        EXPECT_TRUE(
            view->worldToView(Vec2(design.width, 0))
                .fuzzyEquals(Vec2(c.viewport.getMaxX(), c.frame.height - c.viewport.origin.y),
                             1e-3f));
        // The director converts the same way once the view is attached.
        view->attach();
        // This point may fall in a bar, and the conversion has to carry on past the world's edge.
        // In the wider case it is (90, 60), which is world (90 - 100, 100 - 60) = (-10, 40).
        Vec2 p(c.frame.width * 0.3f, c.frame.height * 0.6f);
        EXPECT_TRUE(
            Director::getInstance()->convertToGL(p).fuzzyEquals(view->viewToWorld(p), 1e-3f));
        // The director's window size is the design size, not the frame size; game code lays out in
        // world units.
        EXPECT_EQ(Director::getInstance()->getWinSize(), design);
        // The director outlives the loop's view, so the view lets go of it before the next case
        // attaches another.
        view->detach();
    }
}

TEST_F(View, FramesDrawThroughTheDirectorAndCaptureToPNG) {
    Scene* scene = makeView(64, 32);
    ASSERT_NE(scene, nullptr);
    // 4 x 4 pixels of four bytes, all 255: opaque white, easy to tell from the background when
    // read back.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    RefPtr<Texture2D> t;
    t = new Texture2D();
    // The RefPtr has taken its own reference by now, so this drops the one that came with new and
    // leaves t as the owner. Released before the assignment, the texture would already be gone.
    t->release();
    ASSERT_TRUE(t->initWithRGBA8888(px.data(), px.size(), 4, 4));
    Sprite* s = Sprite::createWithTexture(t.get());
    s->setPosition(16, 16);
    scene->addChild(s);
    // One loop step draws a whole frame through the attached view; the counters below describe
    // that frame, and a lone sprite makes one quad in one draw call.
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(view_->getLastQuads(), 1u);
    EXPECT_EQ(view_->getLastDrawCalls(), 1u);

    std::string path = ::testing::TempDir() + "render_view_capture.png";
    std::string error;
    ASSERT_TRUE(view_->captureToPNG(path, &error)) << error;
    ImageRGBA back;
    ASSERT_TRUE(readImageFile(path, back));
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 32);
    // Row 16, column 16 of a picture 64 wide starts at byte (16 * 64 + 16) * 4 = 4160. The 4 x 4
    // sprite centred on (16, 16) covers it.
    const uint8_t* centre = &back.pixels[(16u * 64 + 16) * 4];
    EXPECT_EQ(centre[0], 255);
    // A folder that does not exist must come back as false with a message in error, not as an
    // exception or a silent success.
    EXPECT_FALSE(view_->captureToPNG(::testing::TempDir() + "no/such/folder/x.png", &error));
    EXPECT_FALSE(error.empty());

    view_->detach();
    Director::getInstance()->mainLoop(1.0f / 60);  // no view: nothing drawn, no crash
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
}

TEST_F(View, LetterboxedDrawingLandsInTheViewportOnly) {
    // A 100 x 100 world shown in a 300 x 200 frame: scale 2, bars of 50 pixels left and right.
    view_ = GLView::createOffscreen("letterbox", Size(300, 200));
    ASSERT_TRUE(view_);
    view_->setDesignResolutionSize(100, 100);
    // Black gives a first channel of 0 against the sprite's 255, so one byte per pixel is enough
    // to tell them apart.
    view_->setClearColor(Color4B(0, 0, 0, 255));
    view_->attach();
    Scene* scene = Scene::createWithSize(Size(100, 100));
    Director::getInstance()->runWithScene(scene);
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    RefPtr<Texture2D> t;
    t = new Texture2D();
    t->release();
    ASSERT_TRUE(t->initWithRGBA8888(px.data(), px.size(), 4, 4));
    Sprite* wide = Sprite::createWithTexture(t.get());  // reaches past both sides of the world
    // 4 x 50 = 200 world points wide, from -50 to 150. Unclipped, it would be 400 pixels across
    // and would paint over both bars.
    wide->setScale(50, 5);
    wide->setPosition(50, 50);
    scene->addChild(wide);
    ImageRGBA image;
    // No mainLoop() has run since the sprite was added, so readPixels() has to draw the scene
    // itself before it reads.
    ASSERT_TRUE(view_->readPixels(image));
    // Returns the first channel of the pixel in column x, row y. The cast makes the index
    // arithmetic run in size_t rather than int.
    auto at = [&](int x, int y) {
        return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    };
    // The viewport covers x 50 to 250, so the samples at 51 and 48 sit on either side of its left
    // edge, and 252 lies just past the right one.
    EXPECT_EQ(at(150, 100), 255);  // world (50, 50) is the frame's centre
    EXPECT_EQ(at(51, 100), 255);   // just inside the viewport
    EXPECT_EQ(at(48, 100), 0);     // the bars stay clear
    EXPECT_EQ(at(252, 100), 0);
    EXPECT_EQ(at(150, 70), 0);  // above the sprite (10 world points high = 20 pixels)
}

TEST_F(View, TheDirectorMayGoFirst) {
    Scene* scene = makeView(32, 32);
    ASSERT_NE(scene, nullptr);
    // Destroying the director has to clear the link from both ends: the view still exists in view_
    // and must know that it is no longer attached.
    Director::destroyInstance();
    EXPECT_FALSE(view_->isAttached());
    view_.reset();                                        // must not touch the old director
    // Asked through getInstanceIfExists() because getInstance() creates a director on demand and
    // would spoil the check.
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);  // nor make a new one
}

TEST_F(View, ResizingUpdatesTheMetricsAndTellsTheCallback) {
    ASSERT_NE(makeView(100, 100), nullptr);
    Size told;
    // told is captured by reference and checked straight after setFrameSize() with no pump in
    // between, so the callback has to run inside that call.
    view_->setFrameSizeChangedCallback([&](const Size& s) { told = s; });
    view_->setFrameSize(200, 120);
    EXPECT_EQ(told, Size(200, 120));
    EXPECT_EQ(Director::getInstance()->getViewMetrics().frame_size, Size(200, 120));
    // On an attached view a new design size must reach the director too, without a frame or a
    // fresh attach().
    view_->setDesignResolutionSize(200, 120);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(200, 120));
}

// Window events pushed into SDL's queue and read by the view's pump.
class Pump : public RenderFixture {
protected:
    void SetUp() override {
        scene_ = makeView(200, 100);
        ASSERT_NE(scene_, nullptr);
        // Making the window can queue events of its own. They are dropped here so that the pump
        // sees just what a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // An all-at-once listener gets the touches of one phase together in a vector. The four
        // handlers differ only in the word they pass to record().
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& ts, Event*) {
            record("began", ts);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& ts, Event*) {
            record("moved", ts);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& ts, Event*) {
            record("ended", ts);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& ts, Event*) {
            record("cancelled", ts);
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
    }
    void TearDown() override {
        // The hook is set through a static call and may hold references to a test's locals, so it
        // must not outlive the test. Tests that set none pass the initial 0.
        EventDispatcher::clearRawTouchHook(raw_hook_);
        RenderFixture::TearDown();
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // Writes one line per touch as "phase id x,y" in world coordinates. The casts cut toward zero,
    // so -56.52 is logged as -56 and not -57, which matters for the wheel's expected values.
    void record(const char* what, const std::vector<Touch*>& ts) {
        for (Touch* t : ts) {
            log_.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                           std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                           std::to_string(static_cast<int>(t->getLocation().y)));
        }
    }
    void push(SDL_Event e) {
        e.common.timestamp = 0;
        // SDL_PushEvent() returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error. The assertion leaves only this helper, not the calling test.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Builds a left-button or motion event for this window. Motion and button events use different
    // members of the SDL_Event union, hence the two branches. which names the mouse;
    // SDL_TOUCH_MOUSEID there marks an event that SDL made from a finger.
    SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = view_->getWindowId();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            // Motion says the left button is held even when no press was pushed. A test that
            // expects nothing from such a motion shows that the pump goes by the presses it has
            // seen.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = view_->getWindowId();
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Finger positions are fractions of the window, measured from the top left: x 0.25 in a 200
    // wide window is pixel 50. All fingers share one device id and are told apart by fingerId.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = view_->getWindowId();
        return e;
    }
    // For button events only: it overwrites e.button after mouse() has filled it, which in a
    // motion event would hit unrelated fields of the union.
    SDL_Event button(Uint32 type, Uint8 which_button, int x, int y) {
        SDL_Event e = mouse(type, x, y);
        e.button.button = which_button;
        return e;
    }
    SDL_Event window(Uint8 event) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = view_->getWindowId();
        e.window.event = event;
        return e;
    }
    // A positive count opens the pinch and a negative one closes it. The pointer's place travels
    // in the event, so no motion has to come first.
    SDL_Event wheel(int notches, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = view_->getWindowId();
        e.wheel.y = notches;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        return e;
    }
    SDL_Event key(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e;
        // Zeroing also leaves key.repeat at 0, which makes this a real press; the auto-repeat case
        // sets that field itself.
        SDL_zero(e);
        e.type = type;
        e.key.windowID = view_->getWindowId();
        e.key.keysym.sym = sym;
        return e;
    }

    Scene* scene_ = nullptr;
    std::vector<std::string> log_;
    int raw_hook_ = 0;
};

TEST_F(Pump, MouseBecomesTouchZeroInWorldCoordinates) {
    std::vector<std::string> raw;
    raw_hook_ =
        EventDispatcher::setRawTouchHook([&](TouchPhase phase, const std::vector<TouchPoint>& pts) {
            for (const auto& p : pts) {
                raw.push_back(std::to_string(static_cast<int>(phase)) + " " +
                              std::to_string(static_cast<int>(p.point.x)) + "," +
                              std::to_string(static_cast<int>(p.point.y)));
            }
        });
    // The first mouse() press is world (10, 100 - 20) = (10, 80): x is kept and y is flipped in
    // the 100 high window.
    push(mouse(SDL_MOUSEMOTION, 5, 5));  // no button down: nothing
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouse(SDL_MOUSEMOTION, 30, 40));
    push(mouse(SDL_MOUSEBUTTONDOWN, 30, 40, SDL_TOUCH_MOUSEID));  // made by SDL from a finger
    push(mouse(SDL_MOUSEBUTTONUP, 50, 60));
    view_->pollEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 10,80", "moved 0 30,60", "ended 0 50,40"}));
    // The raw path gets the window's own pixels (y down), before dispatch.
    EXPECT_EQ(raw, (std::vector<std::string>{"0 10,20", "1 30,40", "2 50,60"}));
}

// The press becomes two touches 60 pixels either side of it, at x 160 and 40. Moving the pointer
// to world (120, 40), an offset of (20, -10), takes touch 0 to (180, 40) and touch 1 by the
// opposite offset to (20, 60), so the midpoint stays at (100, 50).
TEST_F(Pump, RightButtonOrCtrlLeftIsAPinchMirroredAboutThePress) {
    // Window 200x100, world y up: the press (100, 50) is the world point (100, 50).
    const std::vector<std::string> pinch{"began 0 160,50", "began 1 40,50",  "moved 0 180,40",
                                         "moved 1 20,60",  "ended 0 180,40", "ended 1 20,60"};
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "ctrl + left" : "right");
        log_.clear();
        Uint8 b = ctrl ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
        // Pushed events do not change SDL's own keyboard state, so the pump has to learn about
        // Ctrl from the key events themselves.
        if (ctrl) push(key(SDLK_LCTRL));
        push(button(SDL_MOUSEBUTTONDOWN, b, 100, 50));
        push(mouse(SDL_MOUSEMOTION, 120, 60));
        // The other button neither ends nor starts anything meanwhile.
        push(button(SDL_MOUSEBUTTONUP, ctrl ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, 120, 60));
        push(button(SDL_MOUSEBUTTONUP, b, 120, 60));
        if (ctrl) push(key(SDLK_LCTRL, SDL_KEYUP));
        view_->pollEvents();
        EXPECT_EQ(log_, pinch);
    }
    // With Ctrl released the left button is one finger again.
    log_.clear();
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouse(SDL_MOUSEBUTTONUP, 10, 20));
    view_->pollEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 10,80", "ended 0 10,80"}));
}

TEST_F(Pump, WheelIsAPinchAboutThePointerEndedAtTheNextPump) {
    // A wheel has no release, so the two touches stay down after this pump and the next one ends
    // them, even with an empty queue.
    push(wheel(2, 100, 50));
    view_->pollEvents();
    // Two notches: 60 px either side, opened to 180 (the move that makes it a pinch), then
    // 180 x 1.15^2 = 238.05.
    EXPECT_EQ(log_,
              (std::vector<std::string>{"began 0 40,50", "began 1 160,50", "moved 0 -80,50",
                                        "moved 1 280,50", "moved 0 -138,50", "moved 1 338,50"}));
    log_.clear();
    view_->pollEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"ended 0 -138,50", "ended 1 338,50"}));
    log_.clear();
    // One notch back divides instead of multiplying: 180 / 1.15 = 156.52, giving x 100 - 156.52 =
    // -56.52 and 256.52. Ids 0 and 1 are free again because the earlier pinch has ended.
    push(wheel(-1, 100, 50));
    view_->pollEvents();
    view_->pollEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 40,50", "began 1 160,50", "moved 0 -80,50",
                                              "moved 1 280,50", "moved 0 -56,50", "moved 1 256,50",
                                              "ended 0 -56,50", "ended 1 256,50"}));
}

TEST_F(Pump, MinimiseAndRestoreTellTheVisibilityCallbackOnce) {
    std::vector<bool> told;
    view_->setVisibilityCallback([&](bool shown) { told.push_back(shown); });
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(window(SDL_WINDOWEVENT_MINIMIZED));
    // A repeated state must not reach the callback again; the same goes for the second restore
    // below.
    push(window(SDL_WINDOWEVENT_MINIMIZED));
    view_->pollEvents();
    EXPECT_TRUE(view_->isMinimized());
    push(window(SDL_WINDOWEVENT_RESTORED));
    push(window(SDL_WINDOWEVENT_RESTORED));
    view_->pollEvents();
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    // The finger held when the window went away was cancelled.
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 10,80", "cancelled 0 10,80"}));
}

TEST_F(Pump, FingersBecomeSeparateTouchesAndFocusLossCancelsThem) {
    // SDL's ids 101 and 202 come out as touches 0 and 1 in order of arrival. (0.25, 0.5) is world
    // (50, 50), and the later move to (0.5, 0.25) is (100, 100 - 25) = (100, 75). A move reports
    // just the finger that moved.
    push(finger(SDL_FINGERDOWN, 101, 0.25f, 0.5f));
    push(finger(SDL_FINGERDOWN, 202, 0.75f, 0.5f));
    push(finger(SDL_FINGERMOTION, 202, 0.5f, 0.25f));
    push(finger(SDL_FINGERUP, 101, 0.25f, 0.5f));
    view_->pollEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 50,50", "began 1 150,50", "moved 1 100,75",
                                              "ended 0 50,50"}));
    log_.clear();
    SDL_Event focus;
    SDL_zero(focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = view_->getWindowId();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Touch 0 has already ended, so only touch 1 is left to cancel, at its last known place.
    push(focus);
    push(finger(SDL_FINGERUP, 202, 0.5f, 0.25f));  // forgotten after the cancel
    view_->pollEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"cancelled 1 100,75"}));
}

TEST_F(Pump, KeysReachTheKeyHooksAndClosingEndsTheDirector) {
    std::vector<KeyCode> keys;
    dispatcher()->addKeyHook([&](KeyCode k) {
        keys.push_back(k);
        return true;
    });
    // The first three all mean BACK and the next two MENU. The letter has no key code of its own
    // here and yields nothing, so six presses give five entries.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE, SDLK_MENU, SDLK_F1, SDLK_a})
        push(key(k));
    // Auto-repeat of a held key must not count as another press, or holding Escape would go back
    // several times.
    SDL_Event repeated = key(SDLK_ESCAPE);
    repeated.key.repeat = 1;
    push(repeated);
    view_->pollEvents();
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::BACK, KeyCode::BACK, KeyCode::BACK,
                                          KeyCode::MENU, KeyCode::MENU}));
    EXPECT_FALSE(Director::getInstance()->isEnding());
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    push(quit);
    // pollEvents() is not called here: with the view attached, one loop step has to read the queue
    // and act on the quit event.
    Director::getInstance()->mainLoop(1.0f / 60);  // the pump runs as a frame hook
    EXPECT_TRUE(Director::getInstance()->isEnding());
}

}  // namespace
