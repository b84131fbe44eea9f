// The application base class: the hooks a game's delegate overrides, called by the host that
// runs the engine (the Java part on a device, the desktop runner elsewhere). No SDL here.
#pragma once

namespace engine {

// Colour, depth and stencil bits asked of the drawing surface.
struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    bool multisampling = false;
};

// One application per process. Constructing one makes it the instance; destroying it clears
// the instance, so a delegate may delete itself.
class Application {
public:
    // The live application, or null when there is none.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The engine has started: build the first scene. False aborts the start.
    virtual bool didFinishLaunching() = 0;
    // The app leaves the screen / comes back to it.
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    // Asked before the drawing surface is made.
    virtual GLContextAttrs glContextAttrs() const { return GLContextAttrs{}; }
    // The window (or screen) size changed, in pixels.
    virtual void screenSizeChanged(int width, int height) {
        (void)width;
        (void)height;
    }
};

}  // namespace engine
