// lesson_snapshot: replays a lesson against a stepped clock and draws one moment of it, in the
// banner above an empty screen, into a PNG.
//   lesson_snapshot --version animation|animation_filler|picture|picture_filler|switch|text|
//                   text_filler|controls --lesson N [--time SECONDS] [--size WxH] [--lang CODE]
//                   [--dots] [--assets DIR] --out FILE.png
// "controls" draws the controls dialog's demonstrations, lesson 1 to 3 being the three modes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/data/textures.h"
#include "game/screens/controls_dialog.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_scene.h"
#include "game/tutorials/tutorial_switch.h"
#include "kelo/core/localization.h"
#include "kelo/core/preferences.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/text.h"
#include "kelo/ui/toast.h"
#include "tools/board_snapshot/board_stage.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: lesson_snapshot --version NAME --lesson N [--time S] [--size WxH] "
                 "[--lang CODE] [--dots] [--assets DIR] --out FILE.png\n");
    return 2;
}

template <class T, class S>
kelo::Node* scene_of(int n, S* (T::*const (&get)[6])()) {
    T* tutorial = T::create(nullptr);
    return tutorial && n >= 1 && n <= 6 ? (tutorial->*get[n - 1])() : nullptr;
}

// The lesson node of a version; sets the banner's size mode.
kelo::Node* lesson_node(const std::string& version, int n, kelo::Notification::Size* size) {
    using TA = TutorialTextAnimation;
    using TAF = TutorialTextAnimationFiller;
    using IO = TutorialImageOriginal;
    using IF = TutorialImageFiller;
    using S = Tutorial_switch;
    static kelo::Node* (TA::*const ta[6])() = {&TA::getScene1, &TA::getScene2, &TA::getScene3,
                                               &TA::getScene4, &TA::getScene5, &TA::getScene6};
    static kelo::Node* (TAF::*const taf[6])() = {&TAF::getScene1, &TAF::getScene2, &TAF::getScene3,
                                                 &TAF::getScene4, &TAF::getScene5, &TAF::getScene6};
    static kelo::Node* (IO::*const io[6])() = {&IO::getScene1, &IO::getScene2, &IO::getScene3,
                                               &IO::getScene4, &IO::getScene5, &IO::getScene6};
    static kelo::Node* (IF::*const imf[6])() = {&IF::getScene1, &IF::getScene2, &IF::getScene3,
                                                &IF::getScene4, &IF::getScene5, &IF::getScene6};
    static TutorialScene* (S::*const sw[6])() = {&S::get_scene_1, &S::get_scene_2, &S::get_scene_3,
                                                 &S::getScene4,   &S::getScene5,   &S::getScene6};
    *size = kelo::Notification::SIZE_DEFAULT;
    if (version == "animation" || version == "animation_filler") {
        *size = kelo::Notification::SIZE_BY_PARENT;
        return version == "animation" ? scene_of(n, ta) : scene_of(n, taf);
    }
    if (version == "picture") return scene_of(n, io);
    if (version == "picture_filler") return scene_of(n, imf);
    if (version == "switch") return scene_of(n, sw);
    if (version == "text" || version == "text_filler") {
        *size = kelo::Notification::SIZE_BY_PARENT;
        const std::string key =
            (version == "text" ? "Tutorial" : "TutorialF") + std::to_string(n - 1);
        return kelo::Text::create(key, 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE);
    }
    if (version == "controls") {
        auto* dialog = t_create<ControlsDialog>::create();
        if (dialog == nullptr) return nullptr;
        if (n == 1) return dialog->make_classic();
        if (n == 2) return dialog->make_switch();
        if (n == 3) return dialog->make_filler();
    }
    return nullptr;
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

    board_stage::Stage stage;
    std::string error;
    if (!stage.start(options, &error)) {
        std::fprintf(stderr, "lesson_snapshot: %s\n", error.c_str());
        return 1;
    }
    t_singleton<kelo::common_preferences>::i()->setLanguage(lang);
    localization::reset();
    t_singleton<Preferences>::i()->setDotsEnabled(dots);
    textures::initialization();

    kelo::Node* host = kelo::Node::create();
    host->setForcedContentSize(options.width, options.height);
    host->setPosition(options.width / 2, options.height / 2);
    stage.scene()->addChild(host);
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    banner->init();
    host->addChild(banner, 3);
    kelo::Notification::Size size = kelo::Notification::SIZE_DEFAULT;
    kelo::Node* node = lesson_node(version, lesson, &size);
    if (node == nullptr) {
        std::fprintf(stderr, "lesson_snapshot: no lesson %d of %s\n", lesson, version.c_str());
        return 1;
    }
    banner->set_node(node, size);
    banner->show();
    // The lesson's clock starts with the banner's slide-in (0.3 s).
    const int steps = static_cast<int>(time * 100.0f + 0.5f);
    stage.frames(steps, 0.01f);
    stage.frames(1, 0.0f);

    engine::ImageRGBA image;
    if (!stage.capture(image, &error) || !engine::writePNG(out, image, &error)) {
        std::fprintf(stderr, "lesson_snapshot: %s\n", error.c_str());
        return 1;
    }
    t_singleton<kelo::Notification>::destroy();
    return 0;
}
