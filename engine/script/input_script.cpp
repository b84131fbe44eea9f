/*
 * Turns a text script into checked steps, then plays them by pushing SDL events and running
 * director frames. Parsing stops at the first bad line, so playback can index a step's numbers
 * without checking them again. Input steps push their events first and run a frame afterwards.
 * Time moves by a fixed amount per frame, except in idle, which measures real time. A run does not
 * reset frame time, coordinate mode, clock or frame count, so they carry over to the next.
 */
#include "engine/script/input_script.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/render/gl_view.h"

namespace engine {

namespace {

// Bounds the work one script can ask for.
constexpr long kMaxFrames = 1000000;
constexpr SDL_TouchID kScriptTouchDevice = 0x5C12;

struct Grammar {
    const char* name;
    ScriptStep::Kind kind;
    int numbers;           // numbers after the word (and the finger, if any)
    int optional_numbers;  // of which this many may be left out at the end
    bool finger;
    bool word;
};

// The counts decide which number indices exist in parse's switch and in run, so change them
// together. Tap has three with one optional, so it takes two or three.
const Grammar kGrammar[] = {
    {"dt", ScriptStep::Kind::DT, 1, 0, false, false},
    {"coords", ScriptStep::Kind::COORDS, 0, 0, false, true},
    {"wait", ScriptStep::Kind::WAIT, 1, 0, false, false},
    {"frames", ScriptStep::Kind::FRAMES, 1, 0, false, false},
    {"tap", ScriptStep::Kind::TAP, 3, 1, false, false},
    {"drag", ScriptStep::Kind::DRAG, 5, 0, false, false},
    {"pinch", ScriptStep::Kind::PINCH, 5, 0, false, false},
    {"down", ScriptStep::Kind::DOWN, 2, 0, true, false},
    {"move", ScriptStep::Kind::MOVE, 2, 0, true, false},
    {"up", ScriptStep::Kind::UP, 2, 0, true, false},
    {"key", ScriptStep::Kind::KEY, 0, 0, false, true},
    {"capture", ScriptStep::Kind::CAPTURE, 0, 0, false, true},
    {"wheel", ScriptStep::Kind::WHEEL, 3, 0, false, false},
    {"background", ScriptStep::Kind::BACKGROUND, 0, 0, false, false},
    {"foreground", ScriptStep::Kind::FOREGROUND, 0, 0, false, false},
    {"say", ScriptStep::Kind::SAY, 0, 0, false, true},
    {"hold", ScriptStep::Kind::HOLD, 0, 0, false, false},
    {"idle", ScriptStep::Kind::IDLE, 1, 0, false, false},
};

// Accepts a token only when strtod consumes all of it, so "3px" fails. strtod also reads "nan" and
// "inf", hence the finite test. On failure out is left alone.
bool readNumber(const std::string& token, float& out) {
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    if (token.empty() || end == nullptr || *end != '\0' || !std::isfinite(v) ||
        std::fabs(v) > 1.0e7) {
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// No component may be empty or "..": "shots/a.png" passes, while "a//b.png" and "a/../b.png" do
// not. The length test comes first because size() - 4 would wrap around for a shorter name.
bool safeCaptureName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.size() < 5) return false;
    if (name.compare(name.size() - 4, 4, ".png") != 0) return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "..") return false;
    }
    return true;
}

// SDLK_UNKNOWN doubles as the not-found answer, which parse turns into an error, so a name added
// here is accepted by the key step with no other change.
SDL_Keycode keyFor(const std::string& name) {
    if (name == "back") return SDLK_AC_BACK;
    if (name == "menu") return SDLK_MENU;
    if (name == "volume_up") return SDLK_VOLUMEUP;
    if (name == "volume_down") return SDLK_VOLUMEDOWN;
    return SDLK_UNKNOWN;
}

}  // namespace

// Returns all the steps or nothing; a failure drops those gathered so far. A text with only blank
// lines and comments gives a script without steps.
std::optional<InputScript> InputScript::parse(const std::string& text, std::string* error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) -> std::optional<InputScript> {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A # cuts the rest of the line wherever it stands, even inside a word, so "say a#b" says
        // "a".
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;

        const Grammar* g = nullptr;
        for (const auto& candidate : kGrammar) {
            if (tokens[0] == candidate.name) g = &candidate;
        }
        if (g == nullptr) return fail("unknown step \"" + tokens[0] + "\"");
        ScriptStep step;
        step.kind = g->kind;
        step.line = number;
        size_t at = 1;
        if (g->word) {
            if (tokens.size() != 2) return fail(tokens[0] + " takes one word");
            step.word = tokens[1];
            at = 2;
        }
        if (g->finger) {
            float f = 0;
            if (at >= tokens.size() || !readNumber(tokens[at], f) || f != std::floor(f) || f < 0 ||
                f > MAX_FINGER) {
                return fail("finger must be 0.." + std::to_string(MAX_FINGER));
            }
            step.finger = static_cast<int>(f);
            ++at;
        }
        // For "tap 10 20", at is 1 and given is 2, which lies between 3 - 1 and 3. Past this test
        // only tap's last number can be absent.
        size_t given = tokens.size() - at;
        if (given > static_cast<size_t>(g->numbers) ||
            given < static_cast<size_t>(g->numbers - g->optional_numbers)) {
            return fail(tokens[0] + " takes " + std::to_string(g->numbers) + " numbers");
        }
        for (size_t i = at; i < tokens.size(); ++i) {
            float v = 0;
            if (!readNumber(tokens[i], v)) return fail("not a number: \"" + tokens[i] + "\"");
            step.numbers.push_back(v);
        }
        switch (step.kind) {
            case ScriptStep::Kind::DT:
                // Zero is refused because framesFor divides by this value.
                if (!(step.numbers[0] > 0.0f) || step.numbers[0] > 1.0f)
                    return fail("dt must be in (0, 1]");
                break;
            case ScriptStep::Kind::COORDS:
                if (step.word != "world" && step.word != "view" && step.word != "share")
                    return fail("coords is world, view or share");
                break;
            case ScriptStep::Kind::WAIT:
            case ScriptStep::Kind::IDLE:
            case ScriptStep::Kind::TAP:
            case ScriptStep::Kind::DRAG:
            case ScriptStep::Kind::PINCH: {
                // The time is the last number of these steps. A tap without one has its y there,
                // so the size test keeps a coordinate from being checked as seconds.
                bool has_time = step.kind == ScriptStep::Kind::WAIT ||
                                step.kind == ScriptStep::Kind::IDLE || step.numbers.size() == 3 ||
                                step.kind == ScriptStep::Kind::DRAG ||
                                step.kind == ScriptStep::Kind::PINCH;
                float seconds = has_time ? step.numbers.back() : 0.0f;
                if (seconds < 0.0f || seconds > MAX_SECONDS) {
                    return fail("seconds must be in [0, " +
                                std::to_string(static_cast<int>(MAX_SECONDS)) + "]");
                }
                if (step.kind == ScriptStep::Kind::PINCH &&
                    (step.numbers[2] < 0 || step.numbers[3] < 0)) {
                    return fail("pinch distances must not be negative");
                }
                break;
            }
            case ScriptStep::Kind::FRAMES:
                if (step.numbers[0] < 0 || step.numbers[0] != std::floor(step.numbers[0]) ||
                    step.numbers[0] > kMaxFrames) {
                    return fail("frames must be a whole number of at most " +
                                std::to_string(kMaxFrames));
                }
                break;
            case ScriptStep::Kind::KEY:
                if (keyFor(step.word) == SDLK_UNKNOWN)
                    return fail("unknown key \"" + step.word + "\"");
                break;
            case ScriptStep::Kind::WHEEL:
                if (step.numbers[2] != std::floor(step.numbers[2]) ||
                    std::fabs(step.numbers[2]) > 10) {
                    return fail("wheel notches must be a whole number in [-10, 10]");
                }
                break;
            case ScriptStep::Kind::CAPTURE:
                if (!safeCaptureName(step.word)) {
                    return fail("capture needs a relative .png name without \"..\"");
                }
                break;
            default:
                break;
        }
        script._steps.push_back(std::move(step));
    }
    return script;
}

// The clock lambda holds this, so the runner must stay at its address while the view may call it.
// A null view is accepted here and refused by run.
ScriptRunner::ScriptRunner(GLView* view) : _view(view) {
    if (_view && !_view->isAttached()) _view->attach();
    if (_view) _view->setInputClock([this]() { return _time; });
}

// The installed lambda would otherwise refer to a destroyed runner. The view must still exist at
// this point.
ScriptRunner::~ScriptRunner() {
    if (_view) _view->setInputClock({});
}

// Rounds up, so a part of a frame costs a whole one: 0.25 s at a frame time of 0.1 gives
// ceil(2.4999) = 3. The small subtraction absorbs float error, so a quotient of 3.00001 gives 3
// frames and not 4.
long ScriptRunner::framesFor(float seconds) const {
    if (seconds <= 0) return 0;
    return static_cast<long>(std::ceil(seconds / _dt - 1.0e-4));
}

// The clock moves after the director's loop, so during a frame it still shows the time at the
// frame's start. Returns false, and runs nothing, when the director is ending or the frame limit
// is reached.
bool ScriptRunner::frame() {
    Director* director = Director::getInstance();
    if (director->isEnding() || _frames >= kMaxFrames) return false;
    director->mainLoop(_dt);
    _time += _dt;
    ++_frames;
    return true;
}

bool ScriptRunner::frames(long count) {
    for (long i = 0; i < count; ++i) {
        if (!frame()) return false;
    }
    return true;
}

// Share values are fractions of the visible area: with an origin of 100 and a width of 800, x =
// 0.5 becomes world x 500, which is then converted like a world point.
Vec2 ScriptRunner::toView(float x, float y) const {
    switch (_coords) {
        case Coords::VIEW:
            return Vec2(x, y);
        case Coords::SHARE: {
            const Vec2 origin = _view->getVisibleOrigin();
            const Size size = _view->getVisibleSize();
            return _view->worldToView(Vec2(origin.x + x * size.width, origin.y + y * size.height));
        }
        case Coords::WORLD:
            break;
    }
    return _view->worldToView(Vec2(x, y));
}

// kind: 0 down, 1 move, 2 up. `point` in view pixels.
void ScriptRunner::finger(int kind, int id, const Vec2& point) {
    // SDL finger positions are fractions of the window, not pixels: x 200 in a frame 800 wide is
    // sent as 0.25. A frame without extent sends 0 in place of dividing by zero.
    const Size& frame = _view->getFrameSize();
    SDL_Event e;
    SDL_zero(e);
    e.type = kind == 0 ? SDL_FINGERDOWN : kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = kScriptTouchDevice;
    e.tfinger.fingerId = id;
    e.tfinger.x = frame.width > 0 ? point.x / frame.width : 0.0f;
    e.tfinger.y = frame.height > 0 ? point.y / frame.height : 0.0f;
    e.tfinger.pressure = kind == 2 ? 0.0f : 1.0f;
    e.tfinger.windowID = _view->getWindowId();
    if (SDL_PushEvent(&e) < 0)
        write_log(Log_level::WARNING, Log_area::INPUT, "SDL_PushEvent: %s", SDL_GetError());
}

// Stops at the first step that fails. The effects of earlier steps remain, including a finger that
// is still down.
bool ScriptRunner::run(const InputScript& script, std::string* error) {
    auto fail = [&](const ScriptStep& step, const std::string& why) {
        if (error) *error = "line " + std::to_string(step.line) + ": " + why;
        return false;
    };
    if (_view == nullptr || !_view->isOpen()) {
        if (error) *error = "no window";
        return false;
    }
    const char* ended = "the director ended or the frame limit was reached";
    for (const ScriptStep& step : script.steps()) {
        const auto& n = step.numbers;
        switch (step.kind) {
            case ScriptStep::Kind::DT:
                _dt = n[0];
                break;
            case ScriptStep::Kind::COORDS:
                _coords = step.word == "view"    ? Coords::VIEW
                          : step.word == "share" ? Coords::SHARE
                                                 : Coords::WORLD;
                break;
            case ScriptStep::Kind::WAIT:
                if (!frames(framesFor(n[0]))) return fail(step, ended);
                break;
            case ScriptStep::Kind::FRAMES:
                if (!frames(static_cast<long>(n[0]))) return fail(step, ended);
                break;
            case ScriptStep::Kind::TAP: {
                Vec2 p = toView(n[0], n[1]);
                finger(0, 0, p);
                // Without a time, or with a time of 0, the finger stays down for one frame, so
                // down and up are pushed in different frames.
                long hold = n.size() > 2 ? std::max(1L, framesFor(n[2])) : 1;
                if (!frames(hold)) return fail(step, ended);
                finger(2, 0, p);
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::DRAG: {
                Vec2 a = toView(n[0], n[1]), b = toView(n[2], n[3]);
                long steps = std::max(1L, framesFor(n[4]));
                finger(0, 0, a);
                if (!frame()) return fail(step, ended);
                for (long i = 1; i <= steps; ++i) {
                    // i starts at 1 because the down event already sat at a. With 0.4 s at a frame
                    // time of 0.1, t is 0.25, 0.5, 0.75 and 1, so the last move lands on b; the
                    // down and up frames make 6 in total.
                    float t = static_cast<float>(i) / static_cast<float>(steps);
                    finger(1, 0, a + (b - a) * t);
                    if (!frame()) return fail(step, ended);
                }
                finger(2, 0, b);
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::PINCH: {
                // Along the x axis of the chosen coordinates.
                auto at = [&](float distance, float side) {
                    // Side is -1 or 1, so each finger stands half the distance from the centre:
                    // centre x 300 and distance 100 give 250 and 350.
                    return toView(n[0] + side * distance * 0.5f, n[1]);
                };
                long steps = std::max(1L, framesFor(n[4]));
                finger(0, 0, at(n[2], -1));
                finger(0, 1, at(n[2], 1));
                if (!frame()) return fail(step, ended);
                for (long i = 1; i <= steps; ++i) {
                    float d =
                        n[2] + (n[3] - n[2]) * static_cast<float>(i) / static_cast<float>(steps);
                    finger(1, 0, at(d, -1));
                    finger(1, 1, at(d, 1));
                    if (!frame()) return fail(step, ended);
                }
                finger(2, 0, at(n[3], -1));
                finger(2, 1, at(n[3], 1));
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::DOWN:
            case ScriptStep::Kind::MOVE:
            case ScriptStep::Kind::UP: {
                int kind = step.kind == ScriptStep::Kind::DOWN   ? 0
                           : step.kind == ScriptStep::Kind::MOVE ? 1
                                                                 : 2;
                finger(kind, step.finger, toView(n[0], n[1]));
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::KEY: {
                SDL_Event e;
                SDL_zero(e);
                e.type = SDL_KEYDOWN;
                e.key.windowID = _view->getWindowId();
                e.key.state = SDL_PRESSED;
                e.key.keysym.sym = keyFor(step.word);
                // SDL copies the event into its queue, so the same struct can be changed and
                // pushed again as the key release. Both are queued before the one frame runs.
                SDL_PushEvent(&e);
                e.type = SDL_KEYUP;
                e.key.state = SDL_RELEASED;
                SDL_PushEvent(&e);
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::WHEEL: {
                Vec2 p = toView(n[0], n[1]);
                SDL_Event e;
                SDL_zero(e);
                e.type = SDL_MOUSEWHEEL;
                e.wheel.windowID = _view->getWindowId();
                e.wheel.y = static_cast<Sint32>(n[2]);
                e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                e.wheel.mouseX = static_cast<Sint32>(std::lround(p.x));
                e.wheel.mouseY = static_cast<Sint32>(std::lround(p.y));
                SDL_PushEvent(&e);
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::BACKGROUND:
            case ScriptStep::Kind::FOREGROUND: {
                SDL_Event e;
                SDL_zero(e);
                e.type = SDL_WINDOWEVENT;
                e.window.windowID = _view->getWindowId();
                // Only the event is pushed; this step does not minimize or restore the window
                // itself.
                e.window.event = step.kind == ScriptStep::Kind::BACKGROUND
                                     ? SDL_WINDOWEVENT_MINIMIZED
                                     : SDL_WINDOWEVENT_RESTORED;
                SDL_PushEvent(&e);
                if (!frame()) return fail(step, ended);
                break;
            }
            case ScriptStep::Kind::SAY:
                std::printf("script: %s\n", step.word.c_str());
                std::fflush(stdout);
                break;
            case ScriptStep::Kind::HOLD:
                // A hold callback lets the script go on by returning. Without one this step sleeps
                // forever and run does not return.
                if (_hold) {
                    _hold();
                } else {
                    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
                }
                break;
            // Runs frames in real time at the interval _pacing returns, or else _dt. The limit is
            // tested only before each sleep, so the last frame may end after it: 0.25 s at 0.1
            // gives about three frames.
            case ScriptStep::Kind::IDLE: {
                using clock = std::chrono::steady_clock;
                const auto end = clock::now() + std::chrono::duration<double>(n[0]);
                auto last = clock::now();
                while (clock::now() < end) {
                    const double interval = _pacing ? _pacing() : _dt;
                    std::this_thread::sleep_until(last + std::chrono::duration<double>(interval));
                    const auto now = clock::now();
                    // The measured time is passed on, not the planned interval, so a late wake-up
                    // makes a longer frame. These frames add to the count that frame() compares
                    // with its limit.
                    const float dt = std::chrono::duration<float>(now - last).count();
                    last = now;
                    Director* director = Director::getInstance();
                    if (director->isEnding()) return fail(step, ended);
                    director->mainLoop(dt);
                    _time += dt;
                    ++_frames;
                }
                break;
            }
            case ScriptStep::Kind::CAPTURE: {
                // An empty capture directory leaves the name relative to the working directory;
                // otherwise a missing slash is added, so "out" and "a.png" give "out/a.png".
                std::string dir = _capture_dir.empty() ? std::string() : _capture_dir;
                if (!dir.empty() && dir.back() != '/') dir += '/';
                std::string path = dir + step.word;
                std::string why;
                // Runs no frame of its own, so the steps before it must have run those the picture
                // should show. A path is recorded only after its capture succeeded.
                if (!_view->captureToPNG(path, &why))
                    return fail(step, "capture " + path + ": " + why);
                _captured.push_back(path);
                break;
            }
        }
    }
    return true;
}

}  // namespace engine
