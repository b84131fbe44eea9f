// The window the engine draws into: a real desktop window, or a window of SDL's offscreen
// driver (headless: tests, CI, frame capture). It maps the design resolution into the frame
// with the show-all policy (content scale 1), draws the running scene once a frame through a
// director frame hook, pumps window events into the director's event dispatcher (mouse and
// fingers become touches, keys reach the key hooks, closing the window ends the director), and
// captures frames to PNG. Depends on engine/base, engine/input and engine/render; the SDL types
// stay in the .cpp.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"

namespace engine {

class SdlRenderer;

// How the design resolution fits the frame. Show-all: the whole design area is visible, scaled
// uniformly and centred, with bars where the aspect ratios differ.
enum class ResolutionPolicy { SHOW_ALL };

class GLView : public Ref {
public:
    static constexpr float DEFAULT_FRAME_WIDTH = 540.0f;
    static constexpr float DEFAULT_FRAME_HEIGHT = 960.0f;

    // A window of the default size. Which video driver SDL uses follows SDL_VIDEODRIVER (the
    // tests set "offscreen"). Null (logged) when SDL cannot make the window.
    static GLView* create(const std::string& title);
    static GLView* createWithRect(const std::string& title, const Rect& rect);
    // A window of SDL's offscreen driver with the software renderer, whatever the environment
    // says (unless another driver is already running).
    static GLView* createOffscreen(const std::string& title, const Size& frame_size);
    ~GLView() override;

    // Makes this the director's GL view: publishes the view metrics and registers the frame
    // hooks (event pump at order PUMP_ORDER, drawing at DRAW_ORDER). detach() undoes it; the
    // destructor detaches too.
    static constexpr int PUMP_ORDER = -1000;
    static constexpr int DRAW_ORDER = 1000;
    void attach();
    void detach();
    bool isAttached() const { return _attached_director != nullptr; }

    // ---- Geometry ------------------------------------------------------------------------
    // The frame (window) size in pixels. Setting it resizes the window.
    const Size& getFrameSize() const { return _frame_size; }
    virtual void setFrameSize(float width, float height);
    // The world size in points. Zero (the default) means the frame size.
    virtual void setDesignResolutionSize(float width, float height,
                                         ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL);
    const Size& getDesignResolutionSize() const { return _metrics.design_size; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Where the design area lies in the frame (pixels, origin bottom-left).
    const Rect& getViewPortRect() const { return _metrics.viewport; }
    float getScaleX() const { return _metrics.scale_x; }
    float getScaleY() const { return _metrics.scale_y; }
    Size getVisibleSize() const { return _metrics.visible_size; }
    Vec2 getVisibleOrigin() const { return _metrics.visible_origin; }
    float getContentScaleFactor() const { return 1.0f; }
    const ViewMetrics& getMetrics() const { return _metrics; }
    // Frame pixels (y down) to world points (y up), and back.
    Vec2 viewToWorld(const Vec2& view_point) const;
    Vec2 worldToView(const Vec2& world_point) const;

    // Called after the window was resized (or setFrameSize), with the new frame size.
    void setFrameSizeChangedCallback(std::function<void(const Size&)> callback) {
        _on_resize = std::move(callback);
    }

    // ---- Drawing -------------------------------------------------------------------------
    void setClearColor(const Color4B& color);
    const Color4B& getClearColor() const { return _clear_color; }
    // Clears, draws the director's running scene and shows the result, when something on
    // screen changed since the last frame shown (Director::requestRedraw), on the first frame
    // and after the window was exposed or resized; otherwise the window keeps its picture.
    void renderFrame();
    // Draws the running scene now and returns its pixels / writes them as a PNG.
    // False (with the reason) on failure.
    bool readPixels(ImageRGBA& out, std::string* error = nullptr);
    bool captureToPNG(const std::string& path, std::string* error = nullptr);
    Renderer* getRenderer();
    // Draw calls and quads of the last frame drawn.
    size_t getLastDrawCalls() const { return _last_draw_calls; }
    size_t getLastQuads() const { return _last_quads; }
    // Frames drawn and shown (captures included), and frames that had nothing new to show.
    uint64_t getPresentedFrames() const { return _presented_frames; }
    uint64_t getUnchangedFrames() const { return _unchanged_frames; }

    // ---- Input ---------------------------------------------------------------------------
    // Reads pending window events and hands them on (the frame hook calls this).
    void pollEvents();
    // Stamps touch events with this clock (seconds) instead of the window's event time, so
    // scripted input is repeatable.
    void setInputClock(std::function<double()> clock) { _input_clock = std::move(clock); }
    // Desktop pointer: the left button is one finger (MOUSE_POINTER_ID). The right button, or the
    // left one with Ctrl held, is a two-finger pinch: the fingers start PINCH_SPREAD pixels either
    // side of the press and move mirrored about it as the pointer moves, so the pinch centres on
    // the press. A wheel notch is a short pinch about the pointer: the fingers start PINCH_SPREAD
    // either side of it and move WHEEL_OPENING times as far apart (which tells the viewport it is a
    // pinch), then WHEEL_FACTOR further apart per notch; the pinch ends at the next pump without
    // wheel events. Fingers get ids from 1.
    static constexpr int MOUSE_POINTER_ID = 0;
    static constexpr int MIRROR_POINTER_ID = 64;
    static constexpr float PINCH_SPREAD = 60.0f;
    static constexpr float WHEEL_FACTOR = 1.15f;
    static constexpr float WHEEL_OPENING = 3.0f;
    // Called with false when the window is minimised and with true when it is restored, as the
    // app leaving the screen and coming back.
    void setVisibilityCallback(std::function<void(bool)> callback) {
        _on_visibility = std::move(callback);
    }
    bool isMinimized() const { return _minimized; }
    // Cancels every touch the window holds (a pressed button, a wheel pinch, fingers), as when
    // the window loses focus.
    void cancelPointer();

    bool isHeadless() const { return _headless; }
    // Closes the window; frames draw nothing afterwards.
    void end();
    bool isOpen() const { return _window != nullptr; }
    uint32_t getWindowId() const { return _window_id; }

protected:
    GLView() = default;
    bool initWindow(const std::string& title, const Size& frame_size, bool force_offscreen);
    void updateMetrics();
    void drawScene();

private:
    struct Sdl;
    std::unique_ptr<Sdl> _sdl;
    void* _window = nullptr;  // SDL_Window*
    uint32_t _window_id = 0;
    std::unique_ptr<SdlRenderer> _renderer;
    bool _headless = false;
    Size _frame_size;
    Size _requested_design;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    ViewMetrics _metrics;
    Color4B _clear_color = Color4B::BLACK;
    std::function<void(const Size&)> _on_resize;
    std::function<double()> _input_clock;
    size_t _last_draw_calls = 0;
    size_t _last_quads = 0;
    // The redraw requests the window's picture shows; false until a frame was shown or after
    // the window lost its picture.
    uint64_t _shown_requests = 0;
    bool _picture_valid = false;
    uint64_t _presented_frames = 0;
    uint64_t _unchanged_frames = 0;

    Director* _attached_director = nullptr;
    int _pump_hook = 0;
    int _draw_hook = 0;
    std::shared_ptr<GLView*> _alive;  // lets the director's shutdown hook find this view

    void endWheel(double stamp);

    std::function<void(bool)> _on_visibility;
    bool _minimized = false;
    bool _mouse_down = false;
    int _mouse_button = 0;
    bool _pinching = false;      // the mouse drives two mirrored fingers
    bool _ctrl_held = false;     // from key events (scripted input has no modifier state)
    Vec2 _press;                 // pixels, where the pinch began
    bool _wheel_active = false;  // a wheel pinch waits to be ended
    Vec2 _wheel_centre;
    float _wheel_spread = 0.0f;
    std::map<int64_t, int> _fingers;  // SDL finger -> pointer id
};

}  // namespace engine
