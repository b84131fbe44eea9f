/*
 * Runs the start-up sequence and reports its outcome as text: empty for success, otherwise a
 * message ready for the error screen. init() checks settings, images and catalogue in turn and
 * stops at the first failure, before the stored version is touched. Only then does it open the
 * saves, migrate old settings and record the running version, because migration compares the two
 * versions. Launch events, key handling and music come last. The version source and the catalogue
 * check can be replaced through setters, and an empty function brings the default back.
 */
#include "game/data/initialization.h"

#include <memory>

#include "game/data/cloud_sync.h"
#include "game/data/configuration.h"
#include "game/data/distribution.h"
#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/random_puzzles.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "kelo/core/analytics.h"
#include "kelo/core/audio_manager.h"
#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/puzzles_db.h"

namespace initialization {

const char* const PUZZLES_NOT_FOUND = "Puzzles not found.";
const char* const LEVELS_NOT_FOUND = "Levels not found.";
const char* const NOTIFY_US = "Please notify us about it by";
const char* const SETTINGS_NOT_FOUND = "Settings not found.";
const char* const IMAGES_NOT_FOUND = "Images not found.";
const char* const SUPPORT_EMAIL_KEY = "support_email";

const char* const VERSION_2_3_29 = "2.3.29";
const char* const VERSION_2_3_27 = "2.3.27";
const char* const VERSION_2_3_23 = "2.3.23";

namespace {

using nlohmann::json;

std::function<std::string()>& app_version_source() {
    static std::function<std::string()> source;
    return source;
}

std::function<std::string(bool)>& catalogue_check() {
    static std::function<std::string(bool)> check;
    return check;
}

std::string running_version() {
    return app_version_source() ? app_version_source()() : native::get_app_version();
}

// A replacement check receives the same copy_afresh flag and must likewise return an empty text
// for success.
std::string check_catalogue(bool copy_afresh) {
    return catalogue_check() ? catalogue_check()(copy_afresh)
                             : kelo::Puzzles_db::prepare_and_check(copy_afresh);
}

Preferences* game_prefs() {
    return t_singleton<Preferences>::i();
}
kelo::common_preferences* common_prefs() {
    return t_singleton<kelo::common_preferences>::i();
}

// A step runs once: on the first start of a version at or above its milestone after one below
// it. A fresh install (nothing stored), a second start of the same version and a downgrade
// migrate nothing.
bool crosses(const std::string& stored, const std::string& running, const char* milestone) {
    // For a stored 2.3.25 and a running 2.3.29, the steps for 2.3.27 and 2.3.29 are due. The one
    // for 2.3.23 is not, as 2.3.25 is already past it.
    return !stored.empty() && utils::is_app_version_less(stored, milestone) &&
           !utils::is_app_version_less(running, milestone);
}

// Settings written under other keys by older versions.
void migrate(const std::string& stored, const std::string& running) {
    Preferences* prefs = game_prefs();
    kelo::common_preferences* common = common_prefs();
    auto due = [&](const char* milestone) { return crosses(stored, running, milestone); };
    // The steps are independent tests rather than a chain, so an update that skips several
    // versions runs each one it crossed.
    if (due(VERSION_2_3_29)) {
        // process_initialization() looks at get_last_puzzle() to decide whether to roll
        // experiments, so the value has to be carried over to where that getter reads it.
        prefs->set_last_puzzle(prefs->getLastPuzzle());
        prefs->set_ui_version(prefs->getUIVersion());
        common->set_power_economy_version(common->isPowerEconomyEnabled() ? 1 : 0);
    }
    if (due(VERSION_2_3_27)) legacy_utils::update_sync_id();
    if (due(VERSION_2_3_23)) {
        // The old on/off setting maps to 2 or 0; 2 is also what a win for "controls_v3" writes.
        prefs->set_controls_version(prefs->isNewFillingModeEnabled() ? 2 : 0);
        if (prefs->isHintUsed()) common->set_hint_showed("hints", true);
    }
}

void install_analytics_providers() {
    auto* analytics = t_singleton<kelo::Analytics>::i();
    // These are handed over as functions, not values, so a later call sees settings as they are
    // then, including what migrate() changes afterwards.
    analytics->set_get_ab_function(get_ab_parameters);
    analytics->set_get_settings_function(get_settings_parameters);
    analytics->set_get_app_type([] { return static_cast<int>(distribution::get_app_type()); });
    analytics->set_get_store([] { return distribution::get_store(); });
}

}  // namespace

std::string get_closing_text() {
    const std::string address = kelo::config::i().get_string(SUPPORT_EMAIL_KEY);
    // Without the settings file there is no address to give.
    if (address.empty()) return "Please notify us about it.";
    return std::string(NOTIFY_US) + "\n" + address;
}

std::string get_broken_install_description(const std::string& heading, const std::string& detail) {
    return heading + "\n" + detail + "\n" + "\n" + get_closing_text();
}

namespace {

std::string check_settings() {
    if (!kelo::config::i().is_loaded()) return "config.json is missing or damaged.";
    // Without a usable key every board would be saved as an empty text.
    if (kelo::crypto::encrypt("check").empty()) return "config.json has no valid cipher key.";
    return "";
}

std::string check_images() {
    std::string missing;
    // A null frame means its image could not be found. Frames that share one image file name it
    // once, so the message can read "No a.png, b.png in the image folders."
    for (const kelo::Frame* frame :
         {&textures::PAPER, &textures::PAPER_HEADER, &textures::HOURGLASS}) {
        if (frame->get_frame() != nullptr) continue;
        const std::string file = frame->get_texture().get_path();
        if (missing.find(file) == std::string::npos)
            missing += (missing.empty() ? "" : ", ") + file;
    }
    return missing.empty() ? "" : "No " + missing + " in the image folders.";
}

}  // namespace

std::string get_no_puzzles_error_description(const std::string& detail) {
    return std::string(PUZZLES_NOT_FOUND) + "\n" + detail + "\n" + "\n" + get_closing_text();
}

// Reports the settings that process_initialization() can roll, as they stand now, whether they
// came from a roll, a migration or the player.
json get_ab_parameters() {
    Preferences* prefs = game_prefs();
    return json{
        {"tutorial", prefs->getTutorialVersion()},
        {"controls", prefs->get_controls_version()},
        {"autocomplete", prefs->is_autocomplete_enabled()},
    };
}

// The "check" entry returns the number that process_initialization() stores when a configuration
// arrives.
json get_settings_parameters() {
    Preferences* prefs = game_prefs();
    kelo::common_preferences* common = common_prefs();
    return json{
        {"music", common->isMusicEnabled()},
        {"hints", common->isHintsEnabled()},
        {"switcher", prefs->isFillModeSwitcherEnabled()},
        {"zoom_vol", prefs->isZoomByVolumeButtons()},
        {"doubling", prefs->isDoublingEnabled()},
        {"vibrate", common->isVibrateEnabled()},
        {"tutorial", prefs->getTutorialVersion()},
        {"controls", prefs->get_controls_version()},
        {"ui", prefs->get_ui_version()},
        {"power_economy", common->get_power_economy_version()},
        {"check", common->get_analytics_check_parameter()},
        {"back_button", prefs->isBackButtonEnabled()},
        {"irregulars", prefs->isIrregularEnabled()},
    };
}

void set_app_version_source(std::function<std::string()> source) {
    app_version_source() = std::move(source);
}

void set_catalogue_check(std::function<std::string(bool)> check) {
    catalogue_check() = std::move(check);
}

std::string init() {
    logger::addEvent(__PRETTY_FUNCTION__);
    t_singleton<configuration>::i();
    localization::init();
    textures::initialization();
    // The settings and the images are part of the install, like the catalogue.
    const std::string settings_error = check_settings();
    if (!settings_error.empty())
        return get_broken_install_description(SETTINGS_NOT_FOUND, settings_error);
    const std::string images_error = check_images();
    if (!images_error.empty())
        return get_broken_install_description(IMAGES_NOT_FOUND, images_error);
    // Must follow check_images(), which has made sure that PAPER has a frame to work on.
    textures::crop(textures::PAPER, 0, 6);
    screen::setPaper(textures::PAPER.get_original_size().width);

    const std::string version = running_version();
    // Read before setAppVersion() below overwrites it; both the catalogue copy and the migration
    // depend on the old value.
    const std::string stored = common_prefs()->getAppVersion();
    const bool same_version = version == stored;

    // Before the catalogue check, so that the error screen's event is recorded.
    install_analytics_providers();

    // Any difference asks for a fresh copy: an update, a downgrade or a first install, where
    // nothing is stored. If this or the levels check fails, the stored version stays as it was, so
    // the next start asks for the copy again.
    const std::string catalogue_error = check_catalogue(!same_version);
    if (!catalogue_error.empty()) return get_no_puzzles_error_description(catalogue_error);
    // A catalogue can pass its check and still give no levels, which would leave nothing to show.
    if (t_singleton<Levels>::i()->getCount() == 0) {
        return get_no_puzzles_error_description(LEVELS_NOT_FOUND);
    }
    // The saves before anything that reads or removes them.
    t_singleton<Saves>::i();

    migrate(stored, version);
    // Written after migrate(), so a start cut short in between finds the same steps due next time.
    common_prefs()->setAppVersion(version);
    // Kept in a local because the flag is cleared below.
    const bool first_launch = common_prefs()->isFirstLaunch();

    t_singleton<RandomPuzzles>::i()->set_get_generated_puzzle(
        [](int id, int colors_count) { return PuzzleGenerator::get(id, colors_count); });

    auto* analytics = t_singleton<kelo::Analytics>::i();
    if (first_launch) {
        common_prefs()->setFirstLaunch(false);
        // Done only on the first launch, so a player who later turns the dots off keeps that
        // choice.
        if (distribution::is_color()) game_prefs()->setDotsEnabled(true);
        analytics->log_event(kelo::Analytics::FIRST_LAUNCH);
    }
    analytics->log_event(kelo::Analytics::LAUNCH);
    analytics->resume();

    auto* keys = t_singleton<kelo::OnKeyDownHandler>::i();
    keys->setKeyHandlerEnabled(kelo::OnKeyDownHandler::BACK, true);
    keys->setKeyHandlerEnabled(kelo::OnKeyDownHandler::MENU, true);
    t_singleton<kelo::AudioManager>::i()->playMusic();
    return "";
}

void report(std::ostream& out, const std::string& error) {
    // Takes the text returned by init(). The level and puzzle counts are asked for only on
    // success, since after an error the catalogue may be unusable.
    if (error.empty()) {
        out << "start-up: OK\n"
            << "start-up: language " << localization::getCurrentLanguage() << ", "
            << t_singleton<Levels>::i()->getCount() << " levels, "
            << t_singleton<Puzzles>::i()->getIds().size() << " puzzles" << std::endl;
    } else {
        out << "start-up: error\n" << error << std::endl;
    }
}

}  // namespace initialization
