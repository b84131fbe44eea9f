// One moment of a lesson drawn in the banner above an empty screen, for lesson_snapshot and the
// lesson picture tests: the lesson's clock runs from the moment it enters the banner.
#pragma once

#include <string>

#include "engine/render/image_io.h"
#include "game/data/textures.h"
#include "game/screens/base_layout.h"
#include "game/screens/controls_dialog.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_scene.h"
#include "game/tutorials/tutorial_switch.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/toast.h"
#include "tools/board_snapshot/board_stage.h"

namespace lesson_stage {

// A plain screen to show a dialog on.
class Host : public BaseLayout {
public:
    const std::string& get_layout_name() const override {
        static const std::string name = "host";
        return name;
    }
};

// The controls dialog on a plain screen, its demonstrations run to `time`.
inline bool draw_dialog(board_stage::Stage& stage, float width, float height, float time,
                        engine::ImageRGBA& image, std::string* error) {
    auto* host = t_create<Host>::create();
    host->init();
    host->setForcedContentSize(width, height);
    host->setVisible(true);
    stage.scene()->addChild(host);
    auto* dialog = t_create<ControlsDialog>::create();
    dialog->showOn(host, kelo::Common_base_layout::IMMEDIATE);
    stage.frames(static_cast<int>(time * 100.0f + 0.5f), 0.01f);
    stage.frames(1, 0.0f);
    return stage.capture(image, error);
}

template <class T, class S>
inline kelo::Node* scene_of(int n, S* (T::*const (&get)[6])()) {
    T* tutorial = T::create(nullptr);
    return tutorial && n >= 1 && n <= 6 ? (tutorial->*get[n - 1])() : nullptr;
}

// The lesson node of a version; sets the banner's size mode.
inline kelo::Node* lesson_node(const std::string& version, int n, kelo::Notification::Size* size) {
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
    if (version == "controls") {
        auto* dialog = t_create<ControlsDialog>::create();
        if (dialog == nullptr) return nullptr;
        if (n == 1) return dialog->make_classic();
        if (n == 2) return dialog->make_switch();
        if (n == 3) return dialog->make_filler();
    }
    return nullptr;
}

// Prepares the stage for lessons: the language, the "Dots" setting, skins and the banner.
inline void prepare(board_stage::Stage& stage, float width, float height, const std::string& lang,
                    bool dots) {
    t_singleton<kelo::common_preferences>::i()->setLanguage(lang);
    localization::reset();
    t_singleton<Preferences>::i()->setDotsEnabled(dots);
    textures::initialization();
    screen::setPaper(textures::PAPER.get_original_size().width);
    kelo::Node* host = kelo::Node::create();
    host->setForcedContentSize(width, height);
    host->setPosition(width / 2, height / 2);
    stage.scene()->addChild(host);
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    banner->init();
    host->addChild(banner, 3);
    banner->show();
}

// Puts a lesson of a version into the banner and runs its clock to `time`; false with a message
// for an unknown lesson or a failed capture.
inline bool draw(board_stage::Stage& stage, const std::string& version, int lesson, float time,
                 engine::ImageRGBA& image, std::string* error) {
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    kelo::Notification::Size size = kelo::Notification::SIZE_DEFAULT;
    if (version == "text" || version == "text_filler") {
        // As the text tutorials put it there.
        banner->set_string(
            (version == "text" ? "Tutorial" : "TutorialF") + std::to_string(lesson - 1),
            kelo::Notification::SIZE_BY_PARENT);
    } else if (kelo::Node* node = lesson_node(version, lesson, &size)) {
        banner->set_node(node, size);
    } else {
        if (error) *error = "no lesson " + std::to_string(lesson) + " of " + version;
        return false;
    }
    stage.frames(static_cast<int>(time * 100.0f + 0.5f), 0.01f);
    stage.frames(1, 0.0f);
    return stage.capture(image, error);
}

}  // namespace lesson_stage
