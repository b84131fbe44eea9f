/*
 * Maps each game setting to a string key and a default, and hands both to the typed get and set
 * calls inherited from kelo::base_preferences. Settings that differ between app types build their
 * key with typed_key, so one name holds a separate value per type; the others use a plain key
 * shared by the types. Nothing is kept in this class itself. Most setters only store, but the one
 * for irregular puzzles also pushes its value into the live Puzzles and Levels objects.
 */
#include "game/data/preferences.h"

#include "game/data/distribution.h"
#include "game/data/levels.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/singleton.h"

namespace {
const bool FLUSH = true;

// The app type is asked for on every call, so after a type switch the same getter reads the other
// type's key without any reload here.
std::string current(const char* name) {
    return Preferences::typed_key(name, distribution::get_app_type());
}
}  // namespace

// The digit is the enum's numeric value: "sync_data" with type 1 gives "sync_data1". Renumbering
// kelo::app::Type would therefore detach the values already stored.
std::string Preferences::typed_key(const char* name, kelo::app::Type type) {
    return std::string(name) + std::to_string(static_cast<int>(type));
}

int Preferences::get_last_puzzle() {
    return get_int(current("last_puzzle"), -2);
}
void Preferences::set_last_puzzle(int id) {
    set_int(current("last_puzzle"), id, FLUSH);
}

int Preferences::get_levels_layout_current_id() {
    return get_int(current("levels_layout_current_id"), 0);
}
void Preferences::set_levels_layout_current_id(int level_id) {
    set_int(current("levels_layout_current_id"), level_id, FLUSH);
}

int Preferences::get_ui_version() {
    return get_int(current("ui_version"), 0);
}
void Preferences::set_ui_version(int version) {
    set_int(current("ui_version"), version, FLUSH);
}

// Takes the type from the caller, so the data of either app type can be read while the other one
// is current.
std::string Preferences::get_sync_data(kelo::app::Type type) {
    return get_string(typed_key("sync_data", type), "");
}
void Preferences::set_sync_data(kelo::app::Type type, const std::string& text) {
    set_string(typed_key("sync_data", type), text, FLUSH);
}

bool Preferences::is_auto_updated(kelo::app::Type type) {
    return get_bool(typed_key("auto_updated", type), false);
}
void Preferences::set_auto_updated(kelo::app::Type type, bool value) {
    set_bool(typed_key("auto_updated", type), value, FLUSH);
}

long Preferences::get_startup_layout_current_page() {
    return get_long("startup_layout_current_page", -1);
}
void Preferences::set_startup_layout_current_page(long page) {
    set_long("startup_layout_current_page", page, FLUSH);
}

float Preferences::getPuzzlesLayerPosition() {
    return get_float("PuzzlesLayerPosition", 0.0f);
}
void Preferences::setPuzzlesLayerPosition(float position) {
    set_float("PuzzlesLayerPosition", position, FLUSH);
}

bool Preferences::isZoomByVolumeButtons() {
    return get_bool("ZoomByVolumeButtons", false);
}
void Preferences::setZoomByVolumeButtons(bool value) {
    set_bool("ZoomByVolumeButtons", value, FLUSH);
}

bool Preferences::is_cell_counter_enabled() {
    return get_bool("cell_counter_enabled", true);
}
void Preferences::set_cell_counter_enabled(bool value) {
    set_bool("cell_counter_enabled", value, FLUSH);
}

bool Preferences::isFillModeSwitcherEnabled() {
    return get_bool("FillModeSwitcherEnabled", false);
}
void Preferences::setFillModeSwitcherEnabled(bool value) {
    set_bool("FillModeSwitcherEnabled", value, FLUSH);
}

bool Preferences::isDoublingEnabled() {
    return get_bool("DoublingEnabled", true);
}
void Preferences::setDoublingEnabled(bool value) {
    set_bool("DoublingEnabled", value, FLUSH);
}

bool Preferences::isIrregularDialogShowed() {
    return get_bool("IrregularDialogShowed", false);
}
void Preferences::setIrregularDialogShowed(bool value) {
    set_bool("IrregularDialogShowed", value, FLUSH);
}

bool Preferences::isIrregularEnabled() {
    return get_bool("IrregularEnabled", true);
}
// The value is stored before it is pushed. If i() has to make Puzzles here, its constructor reads
// this same preference and so already finds the new value.
void Preferences::setIrregularEnabled(bool value) {
    set_bool("IrregularEnabled", value, FLUSH);
    t_singleton<Puzzles>::i()->setIrregularEnabled(value);
    t_singleton<Levels>::i()->setIrregularEnabled(value);
}

int Preferences::getTutorialVersion() {
    return get_int("TutorialVersion", 0);
}
void Preferences::setTutorialVersion(int version) {
    set_int("TutorialVersion", version, FLUSH);
}

int Preferences::get_controls_version() {
    return get_int("controls_version", 0);
}
void Preferences::set_controls_version(int version) {
    set_int("controls_version", version, FLUSH);
}

// The key text differs from the method name. Changing the text to match would make a stored choice
// fall back to false.
bool Preferences::is_autocomplete_enabled() {
    return get_bool("AutoCrossingEnabled", false);
}
void Preferences::set_autocomplete_enabled(bool value) {
    set_bool("AutoCrossingEnabled", value, FLUSH);
}

bool Preferences::isDotsEnabled() {
    return get_bool("Dots", false);
}
void Preferences::setDotsEnabled(bool value) {
    set_bool("Dots", value, FLUSH);
}

bool Preferences::isBackButtonEnabled() {
    return get_bool("BackButton", true);
}
void Preferences::setBackButtonEnabled(bool value) {
    set_bool("BackButton", value, FLUSH);
}

// Reads the key without a type digit. set_last_puzzle writes a different key, so the two can hold
// different ids.
int Preferences::getLastPuzzle() {
    return get_int("LastPuzzle", -2);
}
int Preferences::getUIVersion() {
    return get_int("UIVersion", 0);
}
// Writes the plain "UIVersion" key; the per-type value behind get_ui_version is not touched.
void Preferences::setUIVersion(int version) {
    set_int("UIVersion", version, FLUSH);
}
bool Preferences::isNewFillingModeEnabled() {
    return get_bool("NewFillingModeEnabled", false);
}
bool Preferences::isHintUsed() {
    return get_bool("HintUsed", false);
}
