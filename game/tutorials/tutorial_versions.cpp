/*
 * Reads the app type and, where they are needed, two settings, lets lesson_rules::choose turn the
 * three numbers into a kind, and creates the tutorial of that kind. A setting that is not read
 * goes in as 0.
 */
#include "game/tutorials/tutorial_versions.h"

#include "game/data/distribution.h"
#include "game/data/preferences.h"
#include "game/tutorials/logic/lessons.h"
#include "game/tutorials/tutorial_color.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_switch.h"
#include "kelo/core/base/singleton.h"

namespace {
int app_type() {
    return static_cast<int>(distribution::get_app_type());
}
}  // namespace

Tutorial* make_tutorial_version(GameLayout* layout) {
    Preferences* prefs = t_singleton<Preferences>::i();
    const int controls = app_type() == 1 ? 0 : prefs->get_controls_version();
    // With an app type other than 1, controls 2 reads the stored tutorial version, while controls
    // 1 passes 0 without asking the preferences.
    const bool reads_version = app_type() != 1 && controls != 1;
    const int version = reads_version ? prefs->getTutorialVersion() : 0;
    switch (lesson_rules::choose(app_type(), controls, version)) {
        case lesson_rules::Kind::color:
            return Tutorial_color::create(layout);
        case lesson_rules::Kind::switch_mode:
            return Tutorial_switch::create(layout);
        case lesson_rules::Kind::image_original:
            return TutorialImageOriginal::create(layout);
        case lesson_rules::Kind::text_animation:
            return TutorialTextAnimation::create(layout);
        case lesson_rules::Kind::text_filler:
            return TutorialTextFiller::create(layout);
        case lesson_rules::Kind::image_filler:
            return TutorialImageFiller::create(layout);
        case lesson_rules::Kind::text_animation_filler:
            return TutorialTextAnimationFiller::create(layout);
        case lesson_rules::Kind::original:
            // Leaves the switch for the return below, which also takes a value that matches no
            // case, so every path gives a result.
            break;
    }
    return TutorialOriginal::create(layout);
}
