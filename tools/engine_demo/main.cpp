// Engine demonstration: builds the demo scene and writes PNG frames.
//   engine_demo [--frames N] [--out DIR] [--dt SECONDS] [--window] [--data DIR] [--script FILE]
// Headless (SDL's offscreen driver) unless --window is given; with --window and no --frames it
// runs until the window is closed. Frames are written as DIR/frame_0000.png, ... With --script,
// the input script is replayed instead (its capture steps write into DIR).
// The rendering test's reference picture is frame 29 of: engine_demo --frames 30 --out DIR
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_scene.h"
#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_view.h"
#include "engine/script/input_script.h"

namespace {

// On standard output with status 0 when asked for, else on standard error with status 2.
int usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: engine_demo [--frames N] [--out DIR] [--dt SECONDS] [--window] "
                 "[--data DIR] [--script FILE]\n");
    return asked ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = -1;
    std::string out = ".";
    std::string data = demo::kDataDir;
    std::string script_file;
    float dt = 1.0f / 60.0f;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--frames") {
            const char* v = value();
            if (!v) return usage();
            frames = std::atoi(v);
        } else if (arg == "--out") {
            const char* v = value();
            if (!v) return usage();
            out = v;
        } else if (arg == "--dt") {
            const char* v = value();
            if (!v) return usage();
            dt = static_cast<float>(std::atof(v));
        } else if (arg == "--data") {
            const char* v = value();
            if (!v) return usage();
            data = v;
            if (!data.empty() && data.back() != '/') data += '/';
        } else if (arg == "--script") {
            const char* v = value();
            if (!v) return usage();
            script_file = v;
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--help" || arg == "-h") {
            return usage(true);
        } else {
            return usage();
        }
    }
    if (!(dt > 0.0f) || dt > 1.0f) return usage();
    if (frames < 0) frames = window ? 0 : 1;

    engine::Size frame_size(demo::kWidth, demo::kHeight);
    engine::RefPtr<engine::GLView> view =
        window ? engine::GLView::createWithRect("engine demo",
                                                engine::Rect(engine::Vec2::ZERO, frame_size))
               : engine::GLView::createOffscreen("engine demo", frame_size);
    if (!view) {
        std::fprintf(stderr, "engine_demo: no window\n");
        return 1;
    }
    view->setDesignResolutionSize(demo::kWidth, demo::kHeight);
    view->setClearColor(demo::kClearColor);
    view->attach();
    engine::Director* director = engine::Director::getInstance();

    engine::Scene* scene = demo::createDemoScene(data);
    if (!scene) {
        std::fprintf(stderr, "engine_demo: cannot load the atlas in %s\n", data.c_str());
        return 1;
    }
    director->runWithScene(scene);
    engine::FileUtils::getInstance()->createDirectory(out);

    int rc = 0;
    if (!script_file.empty()) {
        std::string text;
        if (!engine::FileUtils::getInstance()->getStringFromFile(script_file, text)) {
            std::fprintf(stderr, "engine_demo: cannot read %s\n", script_file.c_str());
            rc = 1;
        } else {
            std::string error;
            auto script = engine::InputScript::parse(text, &error);
            engine::ScriptRunner runner(view.get());
            runner.setCaptureDirectory(out);
            if (!script || !runner.run(*script, &error)) {
                std::fprintf(stderr, "engine_demo: %s\n", error.c_str());
                rc = 1;
            }
        }
    } else if (window && frames == 0) {
        director->run();
    } else {
        for (int i = 0; i < frames && !director->isEnding(); ++i) {
            director->mainLoop(dt);
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%04d.png", i);
            if (!view->captureToPNG(out + name)) rc = 1;
        }
    }
    view->detach();
    engine::Director::destroyInstance();
    return rc;
}
