// The game's own settings: one getter and one setter per key over the typed caches of
// kelo::base_preferences. Every setter writes through to the settings store and flushes.
//
// Keys marked "+ type" end with the decimal digit of an app type: the current one
// (distribution::get_app_type) for the last puzzle, the levels-list level and the interface
// variant; the one passed in for the two device-sync keys.
#pragma once

#include <string>

#include "kelo/core/native/common_distribution.h"
#include "kelo/core/preferences.h"

class Preferences : public kelo::base_preferences {
public:
    using kelo::base_preferences::base_preferences;

    // "last_puzzle" + type, -2: -2 nothing played yet, -1 no puzzle open, else a puzzle id.
    int get_last_puzzle();
    void set_last_puzzle(int id);
    // "levels_layout_current_id" + type, 0.
    int get_levels_layout_current_id();
    void set_levels_layout_current_id(int level_id);
    // "ui_version" + type, 0.
    int get_ui_version();
    void set_ui_version(int version);
    // "sync_data" + type, "".
    std::string get_sync_data(kelo::app::Type type);
    void set_sync_data(kelo::app::Type type, const std::string& text);
    // "auto_updated" + type, false.
    bool is_auto_updated(kelo::app::Type type);
    void set_auto_updated(kelo::app::Type type, bool value);

    long get_startup_layout_current_page();  // "startup_layout_current_page", -1
    void set_startup_layout_current_page(long page);
    float getPuzzlesLayerPosition();  // "PuzzlesLayerPosition", 0
    void setPuzzlesLayerPosition(float position);
    bool isZoomByVolumeButtons();  // "ZoomByVolumeButtons", false
    void setZoomByVolumeButtons(bool value);
    bool is_cell_counter_enabled();  // "cell_counter_enabled", true
    void set_cell_counter_enabled(bool value);
    bool isFillModeSwitcherEnabled();  // "FillModeSwitcherEnabled", false
    void setFillModeSwitcherEnabled(bool value);
    bool isDoublingEnabled();  // "DoublingEnabled", true
    void setDoublingEnabled(bool value);
    bool isIrregularDialogShowed();  // "IrregularDialogShowed", false
    void setIrregularDialogShowed(bool value);
    bool isIrregularEnabled();  // "IrregularEnabled", true
    // Also pushes the value to the catalogue (making Puzzles and Levels when absent).
    void setIrregularEnabled(bool value);
    int getTutorialVersion();  // "TutorialVersion", 0: 0 text, 1 pictures, 2 animated text
    void setTutorialVersion(int version);
    int get_controls_version();  // "controls_version", 0: 0 classic, 1 switch, 2 filler
    void set_controls_version(int version);
    bool is_autocomplete_enabled();  // "AutoCrossingEnabled", false
    void set_autocomplete_enabled(bool value);
    bool isDotsEnabled();  // "Dots", false
    void setDotsEnabled(bool value);
    bool isBackButtonEnabled();  // "BackButton", true
    void setBackButtonEnabled(bool value);

    // Keys of older versions, read by the start-up migrations.
    int getLastPuzzle();  // "LastPuzzle", -2
    int getUIVersion();   // "UIVersion", 0
    void setUIVersion(int version);
    bool isNewFillingModeEnabled();  // "NewFillingModeEnabled", false
    bool isHintUsed();               // "HintUsed", false

    // The key name followed by the app type's digit.
    static std::string typed_key(const char* name, kelo::app::Type type);
};
