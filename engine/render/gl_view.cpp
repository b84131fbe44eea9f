/*
 * Owns an SDL window and renderer, draws the director's running scene into it and turns SDL events
 * into touches and key codes. After attach(), two director frame hooks drive the work:
 * pollEvents() runs early in the frame and renderFrame() late, so a frame can show the result of
 * its own input. Sizes flow through updateMetrics(), whose scale and viewport serve both drawing
 * and the point conversions. Drawing is skipped while the window's picture is valid and no new
 * redraw was requested. Mouse, wheel and fingers share one set of pointer ids, so the gesture
 * state must be closed before another source reuses an id.
 */
#include "engine/render/gl_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Number of successful startVideo() calls not yet matched by stopVideo(). Several views can share
// the video subsystem, and the last one to close shuts it down.
int g_video_users = 0;

// The driver is picked when the subsystem starts, so the offscreen hint has an effect only on the
// first start; later views get whatever driver is running. On failure the count stays unchanged,
// so the caller must not call stopVideo().
bool startVideo(bool force_offscreen) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (force_offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            write_log(Log_level::ERROR, Log_area::VIDEO, "SDL_InitSubSystem(VIDEO): %s",
                      SDL_GetError());
            return false;
        }
    }
    ++g_video_users;
    return true;
}

// The test for a positive count comes first, so a surplus call neither goes below zero nor quits
// SDL again.
void stopVideo() {
    if (g_video_users > 0 && --g_video_users == 0)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Asks which driver is really running instead of relying on the request: SDL_VIDEODRIVER may have
// chosen offscreen without being forced, and a forced request may have come too late.
bool offscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) == "offscreen";
}

// Desktop keys for the platform's key codes.
bool keyCodeFor(SDL_Keycode key, KeyCode& out) {
    // `out` is written only for the keys listed here, so callers must check the result before
    // reading it.
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_BACKSPACE:
            out = KeyCode::BACK;
            return true;
        case SDLK_MENU:
        case SDLK_F1:
            out = KeyCode::MENU;
            return true;
        case SDLK_VOLUMEUP:
            out = KeyCode::VOLUME_UP;
            return true;
        case SDLK_VOLUMEDOWN:
            out = KeyCode::VOLUME_DOWN;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Holds a raw pointer without destroying it: end() and the GLView destructor do that, after the
// SdlRenderer built on it is gone.
struct GLView::Sdl {
    SDL_Renderer* renderer = nullptr;
};

GLView* GLView::create(const std::string& title) {
    return createWithRect(title, Rect(0, 0, DEFAULT_FRAME_WIDTH, DEFAULT_FRAME_HEIGHT));
}

// Only the size of `rect` is used; its origin does not place the window.
GLView* GLView::createWithRect(const std::string& title, const Rect& rect) {
    auto* view = new (std::nothrow) GLView();
    if (view && view->initWindow(title, rect.size, false))
        return static_cast<GLView*>(view->autorelease());
    // Deleting a half-built view is fine here: initWindow() undoes its own steps on failure and
    // leaves _window null, so the destructor does not call stopVideo() a second time.
    delete view;
    return nullptr;
}

GLView* GLView::createOffscreen(const std::string& title, const Size& frame_size) {
    auto* view = new (std::nothrow) GLView();
    if (view && view->initWindow(title, frame_size, true))
        return static_cast<GLView*>(view->autorelease());
    delete view;
    return nullptr;
}

// Takes resources in order (video, window, renderer), and each failure releases those already
// taken. _window and _sdl->renderer are stored only once both exist.
bool GLView::initWindow(const std::string& title, const Size& frame_size, bool force_offscreen) {
    int w = static_cast<int>(std::lround(frame_size.width));
    int h = static_cast<int>(std::lround(frame_size.height));
    // Checked after rounding, so a width of 0.4 becomes 0 and is refused.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        write_log(Log_level::ERROR, Log_area::VIDEO, "GLView: bad frame size %dx%d", w, h);
        return false;
    }
    if (!startVideo(force_offscreen)) return false;
    _sdl.reset(new Sdl());
    // Can be known only once video has started, and must be known before the window is made,
    // because the hint, the window flags and the renderer choice below depend on it.
    _headless = offscreenDriver();
    // Headless frames stay in plain memory: no GL driver behind the window surface.
    if (_headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = _headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, w, h, flags);
    if (window == nullptr) {
        write_log(Log_level::ERROR, Log_area::VIDEO, "SDL_CreateWindow: %s", SDL_GetError());
        stopVideo();
        return false;
    }
    SDL_Renderer* renderer = nullptr;
    // A desktop window tries an accelerated renderer first and falls back to software; a headless
    // one goes straight to software.
    if (!_headless) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        write_log(Log_level::ERROR, Log_area::VIDEO, "SDL_CreateRenderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        stopVideo();
        return false;
    }
    _window = window;
    _window_id = SDL_GetWindowID(window);
    _sdl->renderer = renderer;
    _renderer.reset(new SdlRenderer(renderer));
    // The frame is measured in renderer output pixels, which can differ from the window's own
    // units. The requested size stands in when the query fails.
    int pw = w, ph = h;
    if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) {
        pw = w;
        ph = h;
    }
    _frame_size = Size(static_cast<float>(pw), static_cast<float>(ph));
    // The view holds the one strong reference, so weak pointers to it expire when the view is
    // destroyed.
    _alive = std::make_shared<GLView*>(this);
    updateMetrics();
    return true;
}

// Order matters: the hooks capture `this` and go first, then the SdlRenderer, then the SDL
// renderer it draws with, then the window. After end() the window part is skipped, so the video
// count drops once per view.
GLView::~GLView() {
    detach();
    _renderer.reset();
    if (_sdl && _sdl->renderer) SDL_DestroyRenderer(_sdl->renderer);
    if (_window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
        stopVideo();
    }
}

// A second call returns at once because _window is null. The frame hooks stay registered;
// pollEvents() and renderFrame() test _window and do nothing from then on.
void GLView::end() {
    if (_window == nullptr) return;
    _renderer.reset();
    SDL_DestroyRenderer(_sdl->renderer);
    _sdl->renderer = nullptr;
    SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    _window = nullptr;
    stopVideo();
}

// Attaching again to the same director changes nothing; moving to another one detaches from the
// old one first, so hooks are not registered twice.
void GLView::attach() {
    Director* director = Director::getInstance();
    if (_attached_director == director) return;
    detach();
    _attached_director = director;
    // Forces the first frame under this director to be drawn even when no redraw was requested
    // since the last one.
    _picture_valid = false;
    director->setOpenGLView(this);
    director->setViewMetrics(_metrics);
    // The pump also runs while the animation is stopped: it reads the restore that resumes it.
    _pump_hook = director->addFrameHook(
        PUMP_ORDER, [this](float) { pollEvents(); }, Director::HookRuns::WHILE_STOPPED);
    _draw_hook = director->addFrameHook(DRAW_ORDER, [this](float) { renderFrame(); });
    // detach() does not remove the shutdown hook, so it may run after this view is destroyed. The
    // weak pointer detects that, and the comparison leaves a view alone that has since moved to
    // another director.
    std::weak_ptr<GLView*> alive = _alive;
    director->addShutdownHook([alive, director]() {
        if (auto view = alive.lock()) {
            if ((*view)->_attached_director == director) (*view)->_attached_director = nullptr;
        }
    });
}

void GLView::detach() {
    Director* director = _attached_director;
    if (director == nullptr) return;
    // Cleared before the early return below, so the view counts as detached even when its director
    // no longer exists.
    _attached_director = nullptr;
    // The director may already be gone (its shutdown hook clears the pointer first).
    if (Director::getInstanceIfExists() != director) return;
    director->removeFrameHook(_pump_hook);
    director->removeFrameHook(_draw_hook);
    // Another view may have taken over as the director's view; that one is left in place.
    if (director->getOpenGLView() == this) director->setOpenGLView(nullptr);
}

// Sizes that round to zero or less are ignored. The resize callback runs here even if the size did
// not change; a later window event reporting the same pixels does not run it again, since
// pollEvents() compares with _frame_size. After end() there is no renderer to ask, and the rounded
// size is used.
void GLView::setFrameSize(float width, float height) {
    int w = static_cast<int>(std::lround(width));
    int h = static_cast<int>(std::lround(height));
    if (w <= 0 || h <= 0) return;
    if (_window) SDL_SetWindowSize(static_cast<SDL_Window*>(_window), w, h);
    int pw = w, ph = h;
    if (_sdl && _sdl->renderer && SDL_GetRendererOutputSize(_sdl->renderer, &pw, &ph) != 0) {
        pw = w;
        ph = h;
    }
    _frame_size = Size(static_cast<float>(pw), static_cast<float>(ph));
    updateMetrics();
    if (_on_resize) _on_resize(_frame_size);
}

// Negative sizes become 0, and a 0 in either direction makes updateMetrics() use the frame size
// for both.
void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _requested_design = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    _policy = policy;
    updateMetrics();
}

// Fits the design area into the frame with one scale, the smaller of the two ratios, and centres
// it. A 540x960 frame with a 320x480 design gives min(1.6875, 2) = 1.6875, a shown area of 540x810
// and a viewport at (0, 75), leaving bars of 75 pixels above and below.
void GLView::updateMetrics() {
    ViewMetrics m;
    m.frame_size = _frame_size;
    Size design = _requested_design;
    if (design.width <= 0 || design.height <= 0) design = _frame_size;
    m.design_size = design;
    float scale = 1.0f;
    if (design.width > 0 && design.height > 0) {
        scale = std::min(_frame_size.width / design.width, _frame_size.height / design.height);
    }
    // Written as a negated test so that NaN is caught too. The scale must stay positive and finite
    // because viewToWorld() divides by it.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0f;
    m.scale_x = m.scale_y = scale;
    Size shown(design.width * scale, design.height * scale);
    m.viewport = Rect((_frame_size.width - shown.width) * 0.5f,
                      (_frame_size.height - shown.height) * 0.5f, shown.width, shown.height);
    m.visible_origin = Vec2::ZERO;
    m.visible_size = design;
    _metrics = m;
    _picture_valid = false;
    // The stored pointer is compared with the live director before use, because the director may
    // have been destroyed.
    if (_attached_director && Director::getInstanceIfExists() == _attached_director) {
        _attached_director->setViewMetrics(_metrics);
    }
}

// Flips y first, then removes the viewport offset and the scale. With a 540x960 frame and a
// 320x480 design, pixel (270, 480) gives y_up 480 and world ((270 - 0) / 1.6875, (480 - 75) /
// 1.6875) = (160, 240), the centre. Points in the bars are not clamped and land outside the design
// area.
Vec2 GLView::viewToWorld(const Vec2& p) const {
    float y_up = _metrics.frame_size.height - p.y;
    return {(p.x - _metrics.viewport.origin.x) / _metrics.scale_x + _metrics.visible_origin.x,
            (y_up - _metrics.viewport.origin.y) / _metrics.scale_y + _metrics.visible_origin.y};
}

// Exact reverse of viewToWorld(): scale and offset first, flip last. A change to one must be
// mirrored in the other.
Vec2 GLView::worldToView(const Vec2& p) const {
    float x = (p.x - _metrics.visible_origin.x) * _metrics.scale_x + _metrics.viewport.origin.x;
    float y_up = (p.y - _metrics.visible_origin.y) * _metrics.scale_y + _metrics.viewport.origin.y;
    return {x, _metrics.frame_size.height - y_up};
}

// Null after end(). The view keeps ownership, so the pointer must not be kept beyond the window's
// life.
Renderer* GLView::getRenderer() {
    return _renderer.get();
}

void GLView::setClearColor(const Color4B& color) {
    // Setting the same colour again must not cost a redraw.
    if (color == _clear_color) return;
    _clear_color = color;
    Director::requestRedraw();
}

// Draws without presenting; callers check beforehand that the window and _renderer exist, and
// present afterwards.
void GLView::drawScene() {
    // Requests made while drawing (layout run by a visit) are drawn in the next frame.
    _shown_requests = Director::getRedrawRequests();
    // Set before the visit, so that an updateMetrics() call made while drawing can clear it again
    // and get another frame.
    _picture_valid = true;
    _renderer->beginFrame(_metrics, _clear_color);
    Director* director = Director::getInstanceIfExists();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    // Without a director or a running scene the frame still begins and ends, with nothing visited.
    if (scene != nullptr) scene->visit(_renderer.get(), AffineTransform::IDENTITY, 0);
    _renderer->endFrame();
    _last_draw_calls = _renderer->getDrawCallCount();
    _last_quads = _renderer->getQuadCount();
}

void GLView::renderFrame() {
    if (_window == nullptr || !_renderer) return;
    // Both conditions are needed: the counter tells of changes in content, the flag of a lost or
    // resized picture. If 7 requests were shown and the counter is still 7, the frame is skipped;
    // at 8 it is drawn.
    if (_picture_valid && _shown_requests == Director::getRedrawRequests()) {
        ++_unchanged_frames;
        return;
    }
    drawScene();
    SDL_RenderPresent(_sdl->renderer);
    ++_presented_frames;
}

// Draws afresh even when the picture is valid, so the pixels match the scene at the time of the
// call.
bool GLView::readPixels(ImageRGBA& out, std::string* error) {
    if (_window == nullptr || !_renderer) {
        if (error) *error = "no window";
        return false;
    }
    drawScene();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_sdl->renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("SDL_GetRendererOutputSize: ") + SDL_GetError();
        return false;
    }
    out.width = w;
    out.height = h;
    // Four bytes per pixel in rows of w * 4 bytes with no padding: 540x960 takes 2,073,600 bytes.
    // The cast comes first so the product is computed in size_t.
    out.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    if (SDL_RenderReadPixels(_sdl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                             w * 4) != 0) {
        if (error) *error = std::string("SDL_RenderReadPixels: ") + SDL_GetError();
        // A failed read leaves an empty image, not a zero-filled one of the right size.
        out = ImageRGBA();
        return false;
    }
    // Presented after reading, because the back buffer's contents are not guaranteed once shown.
    // The capture then counts as the current picture, and renderFrame() skips until something
    // changes.
    SDL_RenderPresent(_sdl->renderer);
    ++_presented_frames;
    return true;
}

// The PNG is written only if the read succeeded. The reason is collected locally, so it reaches
// the log even when the caller passes no `error`.
bool GLView::captureToPNG(const std::string& path, std::string* error) {
    ImageRGBA image;
    std::string why;
    bool ok = readPixels(image, &why) && writePNG(path, image, &why);
    if (!ok) {
        write_log(Log_level::ERROR, Log_area::RENDER, "capture %s: %s", path.c_str(), why.c_str());
        if (error) *error = why;
    }
    return ok;
}

// Drains SDL's queue even without a dispatcher; window events still take effect then, while
// touches and keys are dropped.
void GLView::pollEvents() {
    if (_window == nullptr) return;
    Director* director = Director::getInstanceIfExists();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    SDL_Window* window = static_cast<SDL_Window*>(_window);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // Mouse positions arrive in window units and touches are sent in frame pixels. A window 540
    // wide with a frame 1080 wide has ratio 2, so x = 100 becomes 200.
    float ratio_x = ww > 0 ? _frame_size.width / static_cast<float>(ww) : 1.0f;
    float ratio_y = wh > 0 ? _frame_size.height / static_cast<float>(wh) : 1.0f;

    // A wheel pinch lasts until a pump without wheel events.
    bool wheel_this_pump = false;
    SDL_Event e;
    // _window is tested on every pass because a handler called from the loop may close the window
    // through end().
    while (_window != nullptr && SDL_PollEvent(&e)) {
        // SDL stamps are milliseconds and the dispatcher gets seconds: 1500 becomes 1.5.
        double stamp = _input_clock ? _input_clock() : e.common.timestamp / 1000.0;
        switch (e.type) {
            case SDL_QUIT:
                if (director) director->end();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != _window_id) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (director) director->end();
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // A size change invalidates the picture even when the pixel size turns out
                    // equal and updateMetrics() is not called.
                    _picture_valid = false;
                    int pw = e.window.data1, ph = e.window.data2;
                    SDL_GetRendererOutputSize(_sdl->renderer, &pw, &ph);
                    if (pw > 0 && ph > 0 && (pw != _frame_size.width || ph != _frame_size.height)) {
                        _frame_size = Size(static_cast<float>(pw), static_cast<float>(ph));
                        updateMetrics();
                        if (_on_resize) _on_resize(_frame_size);
                    }
                    // Mouse events later in this same pump must already be scaled with the new
                    // size.
                    SDL_GetWindowSize(window, &ww, &wh);
                    ratio_x = ww > 0 ? _frame_size.width / static_cast<float>(ww) : 1.0f;
                    ratio_y = wh > 0 ? _frame_size.height / static_cast<float>(wh) : 1.0f;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    // The window system lost the picture (uncovered, restored).
                    _picture_valid = false;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // A button released outside the window never comes back.
                    cancelPointer();
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    cancelPointer();
                    // The flag makes the callback run once per change: SDL may report both
                    // restored and shown, and a window shown for the first time was never
                    // minimised.
                    if (!_minimized) {
                        _minimized = true;
                        if (_on_visibility) _on_visibility(false);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    _picture_valid = false;
                    if (_minimized) {
                        _minimized = false;
                        if (_on_visibility) _on_visibility(true);
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // Mouse events that SDL made from fingers are handled as fingers.
                if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID
                                              : e.button.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                if (dispatcher == nullptr) break;
                int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                Vec2 at(x * ratio_x, y * ratio_y);
                // Mirrors two fingers about the press, so their midpoint stays there. Press at
                // (200, 300): the fingers start at (260, 300) and (140, 300), 120 apart. With the
                // pointer at (230, 300) the offset is 90, giving (290, 300) and (110, 300), 180
                // apart, a spread of 1.5 times.
                auto pinch_points = [this](const Vec2& pointer) {
                    Vec2 offset = pointer - _press + Vec2(PINCH_SPREAD, 0);
                    return std::vector<TouchPoint>{{MOUSE_POINTER_ID, _press + offset},
                                                   {MIRROR_POINTER_ID, _press - offset}};
                };
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    bool left = e.button.button == SDL_BUTTON_LEFT;
                    // One button gesture at a time: a second button pressed meanwhile is ignored,
                    // as are buttons other than left and right.
                    if (_mouse_down || (!left && e.button.button != SDL_BUTTON_RIGHT)) break;
                    // A wheel pinch uses the same pointer ids, so it must end before they begin
                    // again.
                    endWheel(stamp);
                    _mouse_down = true;
                    _mouse_button = e.button.button;
                    // Decided at the press and kept until release, so pressing or releasing Ctrl
                    // during a drag does not change the number of fingers.
                    _pinching = !left || _ctrl_held || (SDL_GetModState() & KMOD_CTRL) != 0;
                    _press = at;
                    if (_pinching)
                        dispatcher->handleTouchesBegin(pinch_points(at), stamp);
                    else
                        dispatcher->handleTouchesBegin({{MOUSE_POINTER_ID, at}}, stamp);
                } else if (e.type == SDL_MOUSEMOTION) {
                    if (!_mouse_down) break;
                    if (_pinching)
                        dispatcher->handleTouchesMove(pinch_points(at), stamp);
                    else
                        dispatcher->handleTouchesMove({{MOUSE_POINTER_ID, at}}, stamp);
                } else {
                    // The button that began the gesture ends it.
                    if (!_mouse_down || e.button.button != _mouse_button) break;
                    _mouse_down = false;
                    if (_pinching)
                        dispatcher->handleTouchesEnd(pinch_points(at), stamp);
                    else
                        dispatcher->handleTouchesEnd({{MOUSE_POINTER_ID, at}}, stamp);
                    _pinching = false;
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                // A held button already owns the pointer ids the wheel would use. Purely
                // horizontal scrolling has y = 0 and is ignored.
                if (dispatcher == nullptr || _mouse_down || e.wheel.y == 0) break;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) e.wheel.y = -e.wheel.y;
                Vec2 centre(e.wheel.mouseX * ratio_x, e.wheel.mouseY * ratio_y);
                // Once the pointer has moved more than half a pixel, the old pinch ends and a new
                // one begins about the new centre.
                if (_wheel_active && centre.distance(_wheel_centre) > 0.5f) endWheel(stamp);
                auto points = [this]() {
                    Vec2 half(_wheel_spread, 0);
                    return std::vector<TouchPoint>{{MOUSE_POINTER_ID, _wheel_centre - half},
                                                   {MIRROR_POINTER_ID, _wheel_centre + half}};
                };
                if (!_wheel_active) {
                    _wheel_active = true;
                    _wheel_centre = centre;
                    _wheel_spread = PINCH_SPREAD;
                    dispatcher->handleTouchesBegin(points(), stamp);
                    // A first move far apart makes the gesture a pinch: a viewport takes the
                    // move that tells a pinch from a pan as no zoom, so the notch below zooms
                    // even when it is the only one.
                    _wheel_spread = PINCH_SPREAD * WHEEL_OPENING;
                    dispatcher->handleTouchesMove(points(), stamp);
                }
                // Caps a single event at ten notches either way. One notch up after the opening
                // takes the spread from 180 to 180 * 1.15 = 207; one notch down takes it to about
                // 156.5.
                int notches = std::max(-10, std::min(10, static_cast<int>(e.wheel.y)));
                _wheel_spread *= std::pow(WHEEL_FACTOR, static_cast<float>(notches));
                // Keeps the two fingers apart and the spread bounded however long the wheel turns.
                _wheel_spread = std::max(4.0f, std::min(_wheel_spread, 4096.0f));
                dispatcher->handleTouchesMove(points(), stamp);
                wheel_this_pump = true;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touches SDL makes from the mouse are skipped, since the mouse cases handle those
                // already. Together with the check there, one physical action is not reported
                // twice.
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || dispatcher == nullptr) break;
                if (e.tfinger.windowID != 0 && e.tfinger.windowID != _window_id) break;
                int64_t key = static_cast<int64_t>(e.tfinger.fingerId);
                // Finger positions come as fractions of the window, so 0.5 on a frame 540 wide is
                // pixel 270.
                Vec2 point(e.tfinger.x * _frame_size.width, e.tfinger.y * _frame_size.height);
                auto known = _fingers.find(key);
                if (e.type == SDL_FINGERDOWN) {
                    // A repeated down for a finger already held is ignored, so its touch does not
                    // begin twice.
                    if (known != _fingers.end()) break;
                    // Ids are reused: with 1 and 2 held, lifting the first frees 1 and the next
                    // finger takes it.
                    int id = 1;  // the lowest pointer id no finger holds
                    while (std::any_of(_fingers.begin(), _fingers.end(),
                                       [id](const auto& f) { return f.second == id; })) {
                        ++id;
                    }
                    _fingers[key] = id;
                    dispatcher->handleTouchesBegin({{id, point}}, stamp);
                } else if (known != _fingers.end()) {
                    std::vector<TouchPoint> points{{known->second, point}};
                    if (e.type == SDL_FINGERMOTION) {
                        dispatcher->handleTouchesMove(points, stamp);
                    } else {
                        // Erased before the handlers run: a handler that calls cancelPointer()
                        // clears the map and would make `known` invalid. The id and point were
                        // copied into `points` above.
                        _fingers.erase(known);
                        dispatcher->handleTouchesEnd(points, stamp);
                    }
                }
                break;
            }
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL)
                    _ctrl_held = false;
                break;
            case SDL_KEYDOWN: {
                if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL)
                    _ctrl_held = true;
                KeyCode code;
                // Auto-repeat is filtered out, so holding a key dispatches it once.
                if (e.key.repeat == 0 && dispatcher && keyCodeFor(e.key.keysym.sym, code)) {
                    dispatcher->dispatchKey(code);
                }
                break;
            }
            default:
                break;
        }
    }
    // Runs after the queue is empty, so notches arriving in one pump or in consecutive pumps join
    // into one pinch. SDL_GetTicks() counts on the same millisecond clock as the event stamps.
    if (_wheel_active && !wheel_this_pump)
        endWheel(_input_clock ? _input_clock() : SDL_GetTicks() / 1000.0);
}

// Lifts both fingers where the last move left them, so ending adds no further zoom. The flag is
// cleared first, so the pinch is over even when there is no dispatcher to tell.
void GLView::endWheel(double stamp) {
    if (!_wheel_active) return;
    _wheel_active = false;
    Director* director = Director::getInstanceIfExists();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (dispatcher == nullptr) return;
    Vec2 half(_wheel_spread, 0);
    dispatcher->handleTouchesEnd(
        {{MOUSE_POINTER_ID, _wheel_centre - half}, {MIRROR_POINTER_ID, _wheel_centre + half}},
        stamp);
}

// The dispatcher is told only if something is held, but the local state is reset regardless. Later
// release events for those buttons or fingers are then ignored, because _mouse_down is false and
// the finger map is empty. _ctrl_held is left as it was.
void GLView::cancelPointer() {
    Director* director = Director::getInstanceIfExists();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (dispatcher && (_mouse_down || _wheel_active || !_fingers.empty()))
        dispatcher->cancelAllTouches();
    _mouse_down = false;
    _pinching = false;
    _wheel_active = false;
    _fingers.clear();
}

}  // namespace engine
