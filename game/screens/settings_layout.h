// The settings pages of the menu: the main page (sync, game, language, about), the game settings
// with the flask button to the experimental settings, the experimental settings and the language
// list. Every tap writes its setting at once; on/off items show their state by opacity (255 on,
// 150 off). Each page is shown on the menu sequentially, and the back key builds the previous page
// anew. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/screens/base_layout.h"
#include "kelo/ui/button.h"
#include "kelo/ui/node.h"

// What the settings pages share: the item buttons by id and the switch look.
class SettingsPageLayout : public BaseSettingsLayout {
public:
    static constexpr uint8_t ON_OPACITY = 255;
    static constexpr uint8_t OFF_OPACITY = 150;
    static constexpr float SWITCH_FADE = 0.2f;

    // The item of that id (its first label key, or the language code), or null when absent.
    kelo::Button* get_item(const std::string& id) const;
    const std::vector<std::pair<std::string, kelo::Button*>>& get_items() const { return _items; }

    // The opacity at once (page built) or by a fade (after a tap).
    static void set_switch_look(kelo::Button* button, bool on, bool animated);

protected:
    // A vertical full-width column for the items.
    kelo::LinearLayout* make_column();
    // A new item button in the column under `id`, running `effect` on a tap.
    kelo::Button* add_item(kelo::LinearLayout* column, const std::string& id,
                           const std::string& label, kelo::Text::FontType font_type,
                           std::function<void(kelo::Button*)> effect);

private:
    std::vector<std::pair<std::string, kelo::Button*>> _items;
};

class SettingsLayout : public SettingsPageLayout {
public:
    // The "About text" with "%VERSION%", "%SITE%", "%EMAIL%" and "%YEAR%" replaced (each first
    // occurrence) by the app version with its store tag and the localized "Site", "Email", "Year".
    static std::string about_text();

    std::string getHeaderName() const override { return "Settings"; }
    kelo::Node* createContent() override;
    void onBackKeyDown() override;
    const std::string& get_layout_name() const override;

    void about();
};

class SettingsGameLayout : public SettingsPageLayout {
public:
    // The maker of the controls dialog (ControlsDialog, installed by the composition); a new
    // autoreleased dialog or null.
    using Controls_factory = std::function<BaseLayout*()>;
    static void set_controls_dialog_factory(Controls_factory factory) {
        controls_factory() = std::move(factory);
    }
    static const Controls_factory& get_controls_dialog_factory() { return controls_factory(); }

    // "Hints with confirmation" when both hint settings are on, else "Hints".
    static std::string hints_label(bool hints, bool confirmation);

    bool init() override;
    std::string getHeaderName() const override { return "Game"; }
    kelo::Node* createContent() override;
    kelo::Button* createButton(const std::string& text, kelo::Text::FontType font_type) override;
    void onBackKeyDown() override;
    const std::string& get_layout_name() const override;

    kelo::Button* get_flask_button() const { return _flask; }

private:
    static Controls_factory& controls_factory();
    kelo::Button* _flask = nullptr;
};

class SettingsExpLayout : public SettingsPageLayout {
public:
    // The next value of each cycle.
    static int next_power_economy(int version);     // 0 -> 1 -> 2 -> 0, 2 or more -> 0
    static int next_tutorial_version(int version);  // 0 -> 1 -> 2 -> 0
    static int next_touch_response(int rate);       // 0 -> 1 -> 2 -> 3 -> 0, 3 or more -> 0
    // Localized prefixes followed by the number.
    static std::string power_economy_label(int version);
    static std::string tutorial_label(int version);
    static std::string touch_response_label(int rate);

    std::string getHeaderName() const override { return "Experimental"; }
    kelo::Node* createContent() override;
    // Always in the game font.
    kelo::Button* createButton(const std::string& text, kelo::Text::FontType font_type) override;
    void onBackKeyDown() override;
    const std::string& get_layout_name() const override;
};

class SettingsLanguageLayout : public SettingsPageLayout {
public:
    std::string getHeaderName() const override { return "Language"; }
    kelo::Node* createContent() override;
    void onBackKeyDown() override;
    const std::string& get_layout_name() const override;

    // Stores the choice ("" for the device's language), reloads the strings, remakes the banner
    // and rebuilds the menu through a loading screen.
    void choose(const std::string& code);
};
