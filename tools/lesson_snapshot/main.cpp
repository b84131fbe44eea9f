// lesson_snapshot: replays a lesson against a stepped clock and draws one moment of it, in the
// banner above an empty screen, into a PNG.
//   lesson_snapshot --version animation|animation_filler|picture|picture_filler|switch|text|
//                   text_filler|color|color_filler|color_switch|controls|dialog --lesson N
//                   [--time SECONDS] [--size WxH] [--lang CODE] [--dots] [--assets DIR]
//                   --out FILE.png
// "controls" draws the controls dialog's demonstrations, lesson 1 to 3 being the three modes;
// "dialog" the controls dialog itself (any lesson number). The color versions are the colour
// app's (lessons 1 to 7), drawn as that app.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lesson_snapshot/lesson_stage.h"

namespace {

const char* const USAGE =
    "usage: lesson_snapshot --version NAME --lesson N [--time S] [--size WxH] [--lang CODE] "
    "[--dots] [--assets DIR] --out FILE.png\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string version, out, lang = "en", assets = BOARD_ASSETS_DIR;
    int lesson = 0;
    float time = 0.0f;
    bool dots = false;
    board_stage::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--version" && more) {
            version = argv[++i];
        } else if (arg == "--lesson" && more) {
            lesson = std::atoi(argv[++i]);
        } else if (arg == "--time" && more) {
            time = static_cast<float>(std::atof(argv[++i]));
        } else if (arg == "--size" && more) {
            if (std::sscanf(argv[++i], "%fx%f", &options.width, &options.height) != 2)
                return usage();
        } else if (arg == "--lang" && more) {
            lang = argv[++i];
        } else if (arg == "--dots") {
            dots = true;
        } else if (arg == "--assets" && more) {
            assets = argv[++i];
        } else if (arg == "--out" && more) {
            out = argv[++i];
        } else {
            return usage();
        }
    }
    if (version.empty() || lesson <= 0 || out.empty()) return usage();
    options.assets = assets;
    if (version.rfind("color", 0) == 0) options.app_type = kelo::app::COLOR;

    board_stage::Stage stage;
    std::string error;
    if (!stage.start(options, &error)) {
        std::fprintf(stderr, "lesson_snapshot: %s\n", error.c_str());
        return 1;
    }
    lesson_stage::prepare(stage, options.width, options.height, lang, dots);
    engine::ImageRGBA image;
    const bool drawn =
        version == "dialog"
            ? lesson_stage::draw_dialog(stage, options.width, options.height, time, image, &error)
            : lesson_stage::draw(stage, version, lesson, time, image, &error);
    if (!drawn || !engine::writePNG(out, image, &error)) {
        std::fprintf(stderr, "lesson_snapshot: %s\n", error.c_str());
        return 1;
    }
    t_singleton<kelo::Notification>::destroy();
    return 0;
}
