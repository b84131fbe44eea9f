// The game's start-up step, run once by the loading screen after the device parameters have
// arrived: remote-configuration holder, strings, default skins, the catalogue check, settings
// migrations of older versions, analytics providers, the random-puzzle generator, first-launch
// defaults, the launch event, keys and music. Main thread.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace initialization {

extern const char* const PUZZLES_NOT_FOUND;  // "Puzzles not found."
extern const char* const LEVELS_NOT_FOUND;   // "Levels not found."
extern const char* const NOTIFY_US;          // "Please notify us about it by"
// Headings of a broken install: config.json missing or damaged, the image atlases missing.
extern const char* const SETTINGS_NOT_FOUND;  // "Settings not found."
extern const char* const IMAGES_NOT_FOUND;    // "Images not found."
// The setting holding the support address of the closing text.
extern const char* const SUPPORT_EMAIL_KEY;  // "support_email"

// Stored versions below these run the migrations, in this order.
extern const char* const VERSION_2_3_29;
extern const char* const VERSION_2_3_27;
extern const char* const VERSION_2_3_23;

// The whole start-up; "" on success, else the text the loading screen shows before quitting.
// Missing or damaged settings (config.json without a usable cipher key), missing images, a
// failed catalogue check or an empty levels table stop it at once: no migration, the stored
// version and the first-launch flag stay as they were.
std::string init();

// Writes the start-up's outcome for a person watching the desktop run: "start-up: OK" and what
// was loaded (language, levels, puzzles), or "start-up: error" and the error text.
void report(std::ostream& out, const std::string& error);

// "Puzzles not found." + "\n" + detail + "\n\n" + the closing text.
std::string get_no_puzzles_error_description(const std::string& detail);
// "Please notify us about it by" + "\n" + the support address; without an address (no
// settings file) "Please notify us about it."
std::string get_closing_text();
// heading + "\n" + detail + "\n\n" + the closing text.
std::string get_broken_install_description(const std::string& heading, const std::string& detail);

// What the analytics records carry: the A/B object and the settings object, built fresh.
nlohmann::json get_ab_parameters();
nlohmann::json get_settings_parameters();

// The two answers the start-up takes from the Java part, replaceable for tests: the running
// version (native::get_app_version) and the catalogue check
// (kelo::Puzzles_db::prepare_and_check). Empty functions restore the defaults.
void set_app_version_source(std::function<std::string()> source);
void set_catalogue_check(std::function<std::string(bool copy_afresh)> check);

}  // namespace initialization
