/*
 * Builds the settings pages: the main list, the game switches, the experimental page and the
 * language list. Each createContent fills one column through add_item, which also records the
 * button under an id for get_item. A switch handler reads the stored value when tapped, writes the
 * new one and then updates the button's label or opacity, so the preferences stay the only state.
 * The back key climbs one step at a time: experimental to game, game and language to the main
 * list, and from there to the startup page.
 */
#include "game/screens/settings_layout.h"

#include "game/data/cloud_sync.h"
#include "game/data/distribution.h"
#include "game/data/preferences.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "game/screens/dialogs.h"
#include "game/screens/layouts.h"
#include "game/screens/main_layout.h"
#include "game/screens/startup_layout.h"
#include "game/screens/sync_layout.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/preferences.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/layouts.h"

namespace {

// Two preference stores are in use. Doubling, volume zoom, irregular puzzles, tutorial and back
// button go through this one; vibration, hints, language, power economy, touch response and backup
// go through common(). A switch has to read and write the same store, or its look will not match
// the setting.
Preferences* prefs() {
    return t_singleton<Preferences>::i();
}
kelo::common_preferences* common() {
    return t_singleton<kelo::common_preferences>::i();
}

// Opens a page of type T in the menu layer; when the page cannot be created, the current one
// stays.
template <class T>
void show_on_menu() {
    if (T* page = t_create<T>::create())
        page->showOn(Layouts::MENU, kelo::Common_base_layout::SEQUENTIAL);
}

// Replaces one occurrence at most and leaves the text alone when the placeholder is absent, so a
// translation may omit one.
void replace_first(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

// A composed label shown as it stands (its prefix is already localized).
void set_raw_label(kelo::Button* button, const std::string& label) {
    if (button != nullptr && button->get_text() != nullptr) button->get_text()->setRawString(label);
}

}  // namespace

// ---- SettingsPageLayout --------------------------------------------------------------------

kelo::Button* SettingsPageLayout::get_item(const std::string& id) const {
    // A linear search that returns the first match. Null is a normal answer, since some items are
    // added only on certain platforms or devices.
    for (const auto& [name, button] : _items) {
        if (name == id) return button;
    }
    return nullptr;
}

void SettingsPageLayout::set_switch_look(kelo::Button* button, bool on, bool animated) {
    if (button == nullptr) return;
    const uint8_t opacity = on ? ON_OPACITY : OFF_OPACITY;
    // A fade still running from an earlier tap would go on changing the opacity and end at the old
    // state, so it is stopped in both cases.
    button->stopAllActions();
    if (animated) {
        button->runAction(kelo::FadeTo::create(SWITCH_FADE, opacity));
    } else {
        button->setOpacity(opacity);
    }
}

kelo::LinearLayout* SettingsPageLayout::make_column() {
    kelo::LinearLayout* column = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    column->setRelativeSizeByParent(1.0f, 0.0f);
    column->setRelativePositionByParent(0.5f, 0.5f);
    return column;
}

kelo::Button* SettingsPageLayout::add_item(kelo::LinearLayout* column, const std::string& id,
                                           const std::string& label, kelo::Text::FontType font_type,
                                           std::function<void(kelo::Button*)> effect) {
    // Null when the button cannot be made; nothing is recorded then, and set_switch_look and
    // set_raw_label accept the null, so callers pass the result straight on.
    kelo::Button* button = createButton(label, font_type);
    if (button == nullptr) return nullptr;
    button->setOnTouchUpFunction(std::move(effect));
    column->addChild(button);
    _items.emplace_back(id, button);
    return button;
}

// ---- SettingsLayout ------------------------------------------------------------------------

std::string SettingsLayout::about_text() {
    // The placeholders sit in the localized text, so each language can place them where its
    // grammar needs. Site, email and year are localized strings themselves.
    std::string text = localization::getString("About text");
    replace_first(text, "%VERSION%", distribution::get_app_version(true));
    replace_first(text, "%SITE%", localization::getString("Site"));
    replace_first(text, "%EMAIL%", localization::getString("Email"));
    replace_first(text, "%YEAR%", localization::getString("Year"));
    return text;
}

kelo::Node* SettingsLayout::createContent() {
    kelo::LinearLayout* column = make_column();
    const auto font = kelo::Text::FONT_BY_LANGUAGE;
    add_item(column, "Sync", "Sync", font, [](kelo::Button*) { show_on_menu<SyncLayout>(); });
    add_item(column, "Game", "Game", font,
             [](kelo::Button*) { show_on_menu<SettingsGameLayout>(); });
    add_item(column, "Language", "Language", font,
             [](kelo::Button*) { show_on_menu<SettingsLanguageLayout>(); });
    // The one item here that needs the page itself: the dialog is shown on top of it, while the
    // others replace the page in the menu.
    add_item(column, "About", "About", font, [this](kelo::Button*) { about(); });
    return column;
}

void SettingsLayout::about() {
    if (auto* dialog = t_create<NotificationDialogLayout>::create()) {
        dialog->set_message(about_text());
        dialog->showOn(this, SEQUENTIAL);
    }
}

void SettingsLayout::onBackKeyDown() {
    show_on_menu<StartupLayout>();
}

const std::string& SettingsLayout::get_layout_name() const {
    return Layouts::SETTINGS;
}

// ---- SettingsGameLayout --------------------------------------------------------------------

SettingsGameLayout::Controls_factory& SettingsGameLayout::controls_factory() {
    // Created on first use and returned by reference, so other code assigns the factory through
    // this call. It is empty until then.
    static Controls_factory factory;
    return factory;
}

std::string SettingsGameLayout::hints_label(bool hints, bool confirmation) {
    // Both results are localization keys. Confirmation counts only while hints are on, so (false,
    // true) gives plain "Hints".
    return hints && confirmation ? "Hints with confirmation" : "Hints";
}

bool SettingsGameLayout::init() {
    if (!SettingsPageLayout::init()) return false;
    // The flask goes into the header, so this has to follow the base init; without a header the
    // page works but has no way to the experimental page.
    if (_header_content != nullptr) {
        _flask = kelo::Button::create(textures::FLASK.get_frame());
        if (_flask != nullptr) {
            _flask->setRelativePositionByParent(0.9f, 0.5f);
            _flask->setOnTouchUpFunction([](kelo::Button*) { show_on_menu<SettingsExpLayout>(); });
            _header_content->addChild(_flask, 1);
        }
    }
    return true;
}

kelo::Button* SettingsGameLayout::createButton(const std::string& text,
                                               kelo::Text::FontType font_type) {
    kelo::Button* button = BaseSettingsLayout::createButton(text, font_type);
    if (button != nullptr) button->setRelativeSize(0.0f, 1.2f);
    return button;
}

kelo::Node* SettingsGameLayout::createContent() {
    kelo::LinearLayout* column = make_column();
    const auto font = kelo::Text::FONT_BY_LANGUAGE;

    add_item(column, "Controls", "Controls", font, [this](kelo::Button*) {
        // The factory is looked up at the tap, not when the page is built, so it may be set later.
        // An empty factory and one that returns null both end in the log.
        BaseLayout* dialog = controls_factory() ? controls_factory()() : nullptr;
        if (dialog != nullptr) {
            dialog->showOn(this, SEQUENTIAL);
        } else {
            logger::addEvent(__PRETTY_FUNCTION__, "no controls dialog");
        }
    });

    kelo::Button* doubling =
        add_item(column, "Doubling numbers", "Doubling numbers", font, [](kelo::Button* b) {
            const bool on = !prefs()->isDoublingEnabled();
            prefs()->setDoublingEnabled(on);
            set_switch_look(b, on, true);
        });
    // The first look is set without a fade, so the page opens with its switches already in their
    // stored state; only taps animate.
    set_switch_look(doubling, prefs()->isDoublingEnabled(), false);

    // Added on Android only; elsewhere get_item finds no such id.
    if (environment::is_android()) {
        kelo::Button* zoom = add_item(column, "Zoom by volume buttons", "Zoom by volume buttons",
                                      font, [](kelo::Button* b) {
                                          const bool on = !prefs()->isZoomByVolumeButtons();
                                          prefs()->setZoomByVolumeButtons(on);
                                          set_switch_look(b, on, true);
                                      });
        set_switch_look(zoom, prefs()->isZoomByVolumeButtons(), false);
    }

    if (native::hasVibrator()) {
        kelo::Button* vibration =
            add_item(column, "Vibration", "Vibration", font, [](kelo::Button* b) {
                const bool on = !common()->isVibrateEnabled();
                common()->setVibrateEnabled(on);
                set_switch_look(b, on, true);
            });
        set_switch_look(vibration, common()->isVibrateEnabled(), false);
    }

    const bool hints = common()->isHintsEnabled();
    kelo::Button* hint_item = add_item(
        column, "Hints", hints_label(hints, common()->isHintConfirmationDialogEnabled()), font,
        [](kelo::Button* b) {
            // off -> on -> on with confirmation -> off
            const bool was_on = common()->isHintsEnabled();
            // Traced: off gives confirmation false and on true; plain on gives true and true; on
            // with confirmation gives false and false. Turning hints off therefore clears the
            // confirmation too, and the next round starts from plain hints.
            const bool confirmation = was_on && !common()->isHintConfirmationDialogEnabled();
            const bool on = !was_on || confirmation;
            common()->setHintsEnabled(on);
            common()->setHintConfirmationDialogEnabled(confirmation);
            // The label is a localization key here, so it goes through setString, not the raw
            // setter used for composed labels.
            if (b->get_text() != nullptr) b->get_text()->setString(hints_label(on, confirmation));
            set_switch_look(b, on, true);
        });
    set_switch_look(hint_item, hints, false);

    kelo::Button* irregular =
        add_item(column, "Irregular puzzles", "Irregular puzzles", font, [](kelo::Button* b) {
            const bool on = !prefs()->isIrregularEnabled();
            prefs()->setIrregularEnabled(on);
            set_switch_look(b, on, true);
        });
    set_switch_look(irregular, prefs()->isIrregularEnabled(), false);
    return column;
}

void SettingsGameLayout::onBackKeyDown() {
    show_on_menu<SettingsLayout>();
}

const std::string& SettingsGameLayout::get_layout_name() const {
    return Layouts::SETTINGS_GAME;
}

// ---- SettingsExpLayout ---------------------------------------------------------------------

int SettingsExpLayout::next_power_economy(int version) {
    // Cycles 0, 1, 2 and back to 0. A stored value outside that range, such as 7 or -3, also
    // restarts at 0.
    return version >= 2 || version < 0 ? 0 : version + 1;
}

int SettingsExpLayout::next_tutorial_version(int version) {
    return version >= 2 || version < 0 ? 0 : version + 1;
}

int SettingsExpLayout::next_touch_response(int rate) {
    // One step longer than the other two cycles: 0, 1, 2, 3, then 0.
    return rate >= 3 || rate < 0 ? 0 : rate + 1;
}

std::string SettingsExpLayout::power_economy_label(int version) {
    // Version 0 is the off state and shows no number; 2 shows as the localized prefix followed by
    // 2.
    if (version == 0) return localization::getString("Power economy");
    return localization::getString("Power economy x") + std::to_string(version);
}

std::string SettingsExpLayout::tutorial_label(int version) {
    // Stored from 0 but shown from 1: version 0 reads "#1" and version 2 reads "#3".
    return localization::getString("Tutorial") + " #" + std::to_string(version + 1);
}

std::string SettingsExpLayout::touch_response_label(int rate) {
    // Also shown one higher than stored, so rates 0 to 3 read as 1 to 4.
    return localization::getString("Touch response x") + std::to_string(rate + 1);
}

kelo::Button* SettingsExpLayout::createButton(const std::string& text,
                                              kelo::Text::FontType font_type) {
    (void)font_type;
    // The font asked for is ignored: every button made here uses the game font.
    kelo::Button* button = BaseSettingsLayout::createButton(text, kelo::Text::FONT_GAME);
    if (button != nullptr) button->setRelativeSize(0.0f, 1.2f);
    return button;
}

kelo::Node* SettingsExpLayout::createContent() {
    kelo::LinearLayout* column = make_column();
    const auto font = kelo::Text::FONT_GAME;

    const int economy = common()->get_power_economy_version();
    // Created with an empty label, then given the composed one as raw text, because a string with
    // a number added is not a localization key. The id stays fixed while the label changes.
    kelo::Button* power = add_item(column, "Power economy", "", font, [](kelo::Button* b) {
        const int next = next_power_economy(common()->get_power_economy_version());
        common()->set_power_economy_version(next);
        set_raw_label(b, power_economy_label(next));
        // Versions 1 and 2 share the lit look; only 0 dims the button.
        set_switch_look(b, next != 0, true);
    });
    set_raw_label(power, power_economy_label(economy));
    set_switch_look(power, economy != 0, false);

    // The tutorial choice is offered only when distribution::is_original() is true; otherwise the
    // stored version cannot be changed from this page.
    if (distribution::is_original()) {
        kelo::Button* tutorial = add_item(column, "Tutorial", "", font, [](kelo::Button* b) {
            const int next = next_tutorial_version(prefs()->getTutorialVersion());
            prefs()->setTutorialVersion(next);
            set_raw_label(b, tutorial_label(next));
        });
        set_raw_label(tutorial, tutorial_label(prefs()->getTutorialVersion()));
    }

    if (environment::is_android()) {
        kelo::Button* back =
            add_item(column, "Back button", "Back button", font, [](kelo::Button* b) {
                const bool on = !prefs()->isBackButtonEnabled();
                prefs()->setBackButtonEnabled(on);
                set_switch_look(b, on, true);
            });
        set_switch_look(back, prefs()->isBackButtonEnabled(), false);
    }

    kelo::Button* touch = add_item(column, "Touch response x", "", font, [](kelo::Button* b) {
        const int next = next_touch_response(common()->get_touch_response_rate());
        common()->set_touch_response_rate(next);
        set_raw_label(b, touch_response_label(next));
    });
    set_raw_label(touch, touch_response_label(common()->get_touch_response_rate()));
    // Touch response has no off state, so the button is lit once and its handler changes only the
    // label.
    set_switch_look(touch, true, false);

    kelo::Button* backup =
        add_item(column, "Auto Backup", "Auto Backup", font, [](kelo::Button* b) {
            const bool on = !common()->is_cloud_sync_enabled();
            common()->set_cloud_sync_enabled(on);
            // The preference lets the page show the right state when it is next built; the running
            // Cloud_sync object has to be told separately.
            t_singleton<Cloud_sync>::i()->set_enabled(on);
            set_switch_look(b, on, true);
        });
    set_switch_look(backup, common()->is_cloud_sync_enabled(), false);

    add_item(column, "Restore a Backup", "Restore a Backup", font,
             [](kelo::Button*) { t_singleton<Cloud_sync>::i()->update(true); });

    add_item(column, "Reset Progress", "Reset Progress", font, [](kelo::Button*) {
        // A reset covers two places: the solved state handled by Cloud_sync, then the saves held
        // by Saves.
        t_singleton<Cloud_sync>::i()->wipe_solved();
        t_singleton<Saves>::i()->removeAll();
    });
    return column;
}

void SettingsExpLayout::onBackKeyDown() {
    show_on_menu<SettingsGameLayout>();
}

const std::string& SettingsExpLayout::get_layout_name() const {
    return Layouts::SETTINGS_EXP;
}

// ---- SettingsLanguageLayout ----------------------------------------------------------------

kelo::Node* SettingsLanguageLayout::createContent() {
    kelo::LinearLayout* column = make_column();
    for (const std::string& code : localization::getLanguages()) {
        // The font is chosen per language, not by the current one, since the list shows all
        // languages at once and the game font does not cover each of them.
        const auto font = localization::isLanguageSupportedByRedIduFont(code)
                              ? kelo::Text::FONT_GAME
                              : kelo::Text::FONT_SYSTEM;
        // The code is both the item's id and the end of its label key. The handler keeps its own
        // copy of it, because it runs long after the loop has ended.
        add_item(column, code, "Language " + code, font,
                 [this, code](kelo::Button*) { choose(code); });
    }
    return column;
}

void SettingsLanguageLayout::choose(const std::string& code) {
    // Picking the environment's own language stores an empty code instead of a fixed one: where
    // that language is "de", choosing "de" stores nothing and choosing "fr" stores "fr".
    common()->setLanguage(code == localization::getEnvironmentLanguage() ? std::string() : code);
    // The order matters: the choice is stored before the reset, and the notification and menu are
    // made after it, so that they are built with the new language. Texts that already exist are
    // replaced, not translated in place.
    localization::reset();
    // The cast gives null when the main layout is absent or of another type, and the notification
    // is then left as it is.
    if (auto* root = dynamic_cast<MainLayout*>(Layouts::i()->get(Layouts::MAIN)))
        root->remake_notification();
    // Lets the paper's children take on its opacity, so they fade together with it as this page
    // gives way to the new menu.
    if (_paper != nullptr) _paper->setCascadeOpacityEnabled(true);
    if (BaseLayout* menu = Layouts::make_menu()) menu->showOn(Layouts::MAIN, THROUGH_LOADING);
}

void SettingsLanguageLayout::onBackKeyDown() {
    show_on_menu<SettingsLayout>();
}

const std::string& SettingsLanguageLayout::get_layout_name() const {
    return Layouts::SETTINGS_LANGUAGE;
}
