// One moment of a lesson drawn in the banner above an empty screen, for lesson_snapshot and the
// lesson picture tests: the lesson's clock runs from the moment it enters the banner.
#pragma once

#include <string>

#include "engine/render/image_io.h"
#include "game/data/textures.h"
#include "game/screens/base_layout.h"
#include "game/screens/controls_dialog.h"
#include "game/tutorials/tutorial_color.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_switch.h"
#include "game/widgets/tutorial_scene.h"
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

// Lesson n (1 to 6) of a version's builders.
template <class T>
inline kelo::Node* scene_of(int n) {
    T* t = T::create(nullptr);
    if (t == nullptr) return nullptr;
    switch (n) {
        case 1:
            return t->getScene1();
        case 2:
            return t->getScene2();
        case 3:
            return t->getScene3();
        case 4:
            return t->getScene4();
        case 5:
            return t->getScene5();
        case 6:
            return t->getScene6();
        default:
            return nullptr;
    }
}

inline kelo::Node* switch_scene_of(int n) {
    Tutorial_switch* t = Tutorial_switch::create(nullptr);
    if (t == nullptr) return nullptr;
    switch (n) {
        case 1:
            return t->get_scene_1();
        case 2:
            return t->get_scene_2();
        case 3:
            return t->get_scene_3();
        case 4:
            return t->getScene4();
        case 5:
            return t->getScene5();
        case 6:
            return t->getScene6();
        default:
            return nullptr;
    }
}

// Lesson n (1 to 7) of a colour version's builders.
inline kelo::Node* color_scene_of(Tutorial_color* t, int n) {
    return t == nullptr ? nullptr : t->get_scene(n);
}

// The lesson node of a version; sets the banner's size mode.
inline kelo::Node* lesson_node(const std::string& version, int n, kelo::Notification::Size* size) {
    *size = kelo::Notification::SIZE_DEFAULT;
    if (version == "animation" || version == "animation_filler") {
        *size = kelo::Notification::SIZE_BY_PARENT;
        return version == "animation" ? scene_of<TutorialTextAnimation>(n)
                                      : scene_of<TutorialTextAnimationFiller>(n);
    }
    if (version == "picture") return scene_of<TutorialImageOriginal>(n);
    if (version == "picture_filler") return scene_of<TutorialImageFiller>(n);
    if (version == "switch") return switch_scene_of(n);
    if (version == "color") return color_scene_of(Tutorial_color_classic::create(nullptr), n);
    if (version == "color_filler") return color_scene_of(Tutorial_color_filler::create(nullptr), n);
    if (version == "color_switch") return color_scene_of(Tutorial_color_switch::create(nullptr), n);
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
