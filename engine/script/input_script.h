// Scripted input: a small text script of timed touches, keys, waits and frame captures,
// replayed through the window's own event path (the steps become SDL events that the GL
// view's pump reads) with the frame loop stepped at a fixed dt.
//
// One step per line; '#' starts a comment; words are separated by blanks.
//   dt SECONDS                 frame time for the steps that follow (default 1/60)
//   coords world|view|share    how points are read: world = design points, y up (default);
//                              view = window pixels, y down; share = shares (0 to 1) of the
//                              visible width and height, y up, so one script fits any window
//   wait SECONDS               step frames for this long (rounded up to whole frames)
//   frames N                   step N frames
//   tap X Y [SECONDS]          finger down at (X, Y), held SECONDS (default: one frame), up
//   drag X1 Y1 X2 Y2 SECONDS   finger down at the start, moved a step every frame, up at the end
//   pinch CX CY D1 D2 SECONDS  two fingers on a horizontal line through (CX, CY), D1 apart at
//                              the start and D2 at the end
//   down F X Y | move F X Y | up F X Y    finger F (0..9) by hand; each is followed by a frame
//   key back|menu|volume_up|volume_down   a key pressed and released, then a frame
//   wheel X Y NOTCHES          mouse wheel at (X, Y), positive away from the user, then a frame
//   background | foreground    the window is minimised / restored, then a frame
//   say TEXT                   writes "script: TEXT" to standard output (one word)
//   hold                       stops stepping and waits until the process is ended from outside
//   idle SECONDS               frames in real time for this long, each after the pacing interval
//                              (default: the script's dt); for measuring, not for tests
//   capture NAME.png           draws the current state and writes it into the capture folder
//                              (a relative name without "..")
// Every touch or key step is followed by at least one frame, so the pump delivers it.
// Example:
//   dt 0.02
//   tap 100 200
//   drag 50 50 250 50 0.5
//   wait 1
//   capture after_drag.png
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

namespace engine {

class GLView;

struct ScriptStep {
    enum class Kind {
        DT,
        COORDS,
        WAIT,
        FRAMES,
        TAP,
        DRAG,
        PINCH,
        DOWN,
        MOVE,
        UP,
        KEY,
        CAPTURE,
        WHEEL,
        BACKGROUND,
        FOREGROUND,
        SAY,
        HOLD,
        IDLE
    };
    Kind kind = Kind::WAIT;
    std::vector<float> numbers;
    int finger = 0;
    std::string word;  // coords mode, key name or capture file
    int line = 0;
};

class InputScript {
public:
    static constexpr int MAX_FINGER = 9;
    // The longest wait or gesture one step may ask for.
    static constexpr float MAX_SECONDS = 3600.0f;

    // Null with "line N: reason" in *error when a line is not a valid step.
    static std::optional<InputScript> parse(const std::string& text, std::string* error = nullptr);
    const std::vector<ScriptStep>& steps() const { return _steps; }

private:
    std::vector<ScriptStep> _steps;
};

class ScriptRunner {
public:
    // The view is attached to the director if it is not yet.
    explicit ScriptRunner(GLView* view);
    ~ScriptRunner();

    // Folder that capture steps write into (default: the working folder).
    void setCaptureDirectory(const std::string& dir) { _capture_dir = dir; }

    // Replays the script. False with "line N: reason" in *error when a step fails (a capture
    // cannot be written, the director ended); steps before it have run.
    bool run(const InputScript& script, std::string* error = nullptr);

    // Script time in seconds (the touch timestamps) and frames stepped so far.
    double getTime() const { return _time; }
    long getFrames() const { return _frames; }
    const std::vector<std::string>& getCapturedFiles() const { return _captured; }
    // What a hold step does; the default sleeps until the process ends. Tests replace it.
    void setHoldFunction(std::function<void()> hold) { _hold = std::move(hold); }
    // The real-time frame interval of idle steps, in seconds (the app's frame pacing).
    void setPacing(std::function<double()> pacing) { _pacing = std::move(pacing); }

private:
    bool frame();
    bool frames(long count);
    long framesFor(float seconds) const;
    void finger(int kind, int id, const Vec2& point);
    Vec2 toView(float x, float y) const;

    GLView* _view;
    std::string _capture_dir;
    float _dt = 1.0f / 60.0f;
    enum class Coords { WORLD, VIEW, SHARE };
    Coords _coords = Coords::WORLD;
    double _time = 0.0;
    long _frames = 0;
    std::vector<std::string> _captured;
    std::function<void()> _hold;
    std::function<double()> _pacing;
};

}  // namespace engine
