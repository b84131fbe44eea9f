// The game's settings: every key's default, its stored name (with the app-type digit where it
// has one), persistence, and the irregular setting reaching the catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/platform/settings_store.h"
#include "game/data/distribution.h"
#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/singleton.h"
#include "tests/support/settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// Settings tests run against the store set up by the base fixture, using its `path` and `disk()`.
// The app type and the irregular flags of `Puzzle` and `Level` are static state outside that
// store, so the fixture sets them itself.
class GamePreferences : public test_support::Settings_store_test {
protected:
    void SetUp() override {
        Settings_store_test::SetUp();
        // With the original type current, the per-type keys in these tests end in 0, such as
        // "last_puzzle0".
        distribution::set_app_type(kelo::app::ORIGINAL);
    }
    void TearDown() override {
        Settings_store_test::TearDown();
        // The catalogue test leaves both flags false. They belong to the classes, not to an
        // object, so without this reset a later test in the same process would start with
        // irregular puzzles switched off.
        Puzzle::setIrregularEnabled(true);
        Level::setIrregularEnabled(true);
        distribution::set_app_type(kelo::app::ORIGINAL);
    }
};

// Each row of a table goes through the same steps: read the default, set a new value, read it
// back, then look it up by its stored name. A second pass reads all rows through a rebuilt store
// and `Preferences`. The rows share one `Preferences` and their changes pile up, so two settings
// sharing a key would clash: "ui_version0" is already 1 when the "UIVersion" row still expects
// "0".
TEST_F(GamePreferences, EveryKeyHasItsDefaultAndPersistsUnderItsName) {
    using P = Preferences;
    // Values are compared as text, so one `Case` type serves bools, integers, floats and strings.
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto i = [](long v) { return std::to_string(v); };
    // `std::to_string` prints a float with six decimals, so 12.5 becomes "12.500000". The float
    // row builds its expected texts with this same function to match.
    auto f = [](float v) { return std::to_string(v); };
    struct Case {
        const char* stored_key;
        std::function<std::string(P&)> get;
        std::function<void(P&)> set;
        std::string fresh, after;
        std::function<std::string(SettingsStore&, const char*)> on_disk;
    };
    // A missing key reads as "?", which no row expects, so a setter that stored nothing, or used
    // another name, cannot pass as a stored "false" or "0".
    auto disk_bool = [b](SettingsStore& s, const char* k) {
        return s.hasKey(k) ? b(s.getBool(k)) : "?";
    };
    auto disk_int = [i](SettingsStore& s, const char* k) {
        return s.hasKey(k) ? i(s.getInt(k)) : "?";
    };
    // The startup page is looked up as a double and cut to a long, so 1.0 is compared as "1".
    auto disk_long = [i](SettingsStore& s, const char* k) {
        return s.hasKey(k) ? i(static_cast<long>(s.getDouble(k))) : "?";
    };
    auto disk_float = [f](SettingsStore& s, const char* k) {
        return s.hasKey(k) ? f(s.getFloat(k)) : "?";
    };
    auto disk_string = [](SettingsStore& s, const char* k) {
        return s.hasKey(k) ? s.getString(k) : "?";
    };
    const auto T0 = kelo::app::ORIGINAL;
    // In every row `after` must differ from `fresh`, or a setter that does nothing would pass.
    // That is why settings that default to true are set to false here.
    const Case cases[] = {
        {"last_puzzle0", [&](P& p) { return i(p.get_last_puzzle()); },
         [](P& p) { p.set_last_puzzle(451); }, "-2", "451", disk_int},
        {"levels_layout_current_id0", [&](P& p) { return i(p.get_levels_layout_current_id()); },
         [](P& p) { p.set_levels_layout_current_id(3); }, "0", "3", disk_int},
        {"ui_version0", [&](P& p) { return i(p.get_ui_version()); },
         [](P& p) { p.set_ui_version(1); }, "0", "1", disk_int},
        {"sync_data0", [&](P& p) { return p.get_sync_data(T0); },
         [&](P& p) { p.set_sync_data(T0, "AAE="); }, "", "AAE=", disk_string},
        {"auto_updated0", [&](P& p) { return b(p.is_auto_updated(T0)); },
         [&](P& p) { p.set_auto_updated(T0, true); }, "false", "true", disk_bool},
        {"startup_layout_current_page",
         [&](P& p) { return i(p.get_startup_layout_current_page()); },
         [](P& p) { p.set_startup_layout_current_page(1); }, "-1", "1", disk_long},
        {"PuzzlesLayerPosition", [&](P& p) { return f(p.getPuzzlesLayerPosition()); },
         [](P& p) { p.setPuzzlesLayerPosition(12.5f); }, f(0), f(12.5f), disk_float},
        {"ZoomByVolumeButtons", [&](P& p) { return b(p.isZoomByVolumeButtons()); },
         [](P& p) { p.setZoomByVolumeButtons(true); }, "false", "true", disk_bool},
        {"cell_counter_enabled", [&](P& p) { return b(p.is_cell_counter_enabled()); },
         [](P& p) { p.set_cell_counter_enabled(false); }, "true", "false", disk_bool},
        {"FillModeSwitcherEnabled", [&](P& p) { return b(p.isFillModeSwitcherEnabled()); },
         [](P& p) { p.setFillModeSwitcherEnabled(true); }, "false", "true", disk_bool},
        {"DoublingEnabled", [&](P& p) { return b(p.isDoublingEnabled()); },
         [](P& p) { p.setDoublingEnabled(false); }, "true", "false", disk_bool},
        {"IrregularDialogShowed", [&](P& p) { return b(p.isIrregularDialogShowed()); },
         [](P& p) { p.setIrregularDialogShowed(true); }, "false", "true", disk_bool},
        {"IrregularEnabled", [&](P& p) { return b(p.isIrregularEnabled()); },
         [](P& p) { p.setIrregularEnabled(false); }, "true", "false", disk_bool},
        {"TutorialVersion", [&](P& p) { return i(p.getTutorialVersion()); },
         [](P& p) { p.setTutorialVersion(2); }, "0", "2", disk_int},
        {"controls_version", [&](P& p) { return i(p.get_controls_version()); },
         [](P& p) { p.set_controls_version(1); }, "0", "1", disk_int},
        {"AutoCrossingEnabled", [&](P& p) { return b(p.is_autocomplete_enabled()); },
         [](P& p) { p.set_autocomplete_enabled(true); }, "false", "true", disk_bool},
        {"Dots", [&](P& p) { return b(p.isDotsEnabled()); }, [](P& p) { p.setDotsEnabled(true); },
         "false", "true", disk_bool},
        {"BackButton", [&](P& p) { return b(p.isBackButtonEnabled()); },
         [](P& p) { p.setBackButtonEnabled(false); }, "true", "false", disk_bool},
        {"UIVersion", [&](P& p) { return i(p.getUIVersion()); }, [](P& p) { p.setUIVersion(1); },
         "0", "1", disk_int},
    };
    auto* prefs = t_singleton<P>::i();
    for (const auto& c : cases) {
        // Names the key in a failure message. The checks are EXPECTs, so one bad row does not hide
        // the rest.
        SCOPED_TRACE(c.stored_key);
        EXPECT_EQ(c.get(*prefs), c.fresh);
        c.set(*prefs);
        EXPECT_EQ(c.get(*prefs), c.after);
        // No save call comes between the setter and this lookup, so each setter has to store its
        // value by itself.
        auto store = disk();
        EXPECT_EQ(c.on_disk(*store, c.stored_key), c.after);
    }
    // Both the settings object and the store are dropped, so the second pass cannot be answered
    // from their memory. The new store must be given the same file before `Preferences` is made
    // again on top of it.
    t_singleton<P>::destroy();
    SettingsStore::destroyInstance();
    SettingsStore::getInstance()->setFilePath(path);
    auto* again = t_singleton<P>::i();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored_key);
        EXPECT_EQ(c.get(*again), c.after);
    }
}

TEST_F(GamePreferences, OldKeysAreReadWithTheirDefaults) {
    auto* prefs = t_singleton<Preferences>::i();
    EXPECT_EQ(prefs->getLastPuzzle(), -2);
    EXPECT_FALSE(prefs->isNewFillingModeEnabled());
    EXPECT_FALSE(prefs->isHintUsed());
    // These values go straight into the store under their literal names, bypassing `Preferences`.
    // "LastPuzzle" is a separate key from the per-type "last_puzzle0".
    SettingsStore::getInstance()->setInt("LastPuzzle", 77);
    SettingsStore::getInstance()->setBool("NewFillingModeEnabled", true);
    SettingsStore::getInstance()->setBool("HintUsed", true);
    // The old object has already answered with the defaults. A new one has to find the stored
    // values, whether it reads them when made or at each call.
    t_singleton<Preferences>::destroy();
    prefs = t_singleton<Preferences>::i();
    EXPECT_EQ(prefs->getLastPuzzle(), 77);
    EXPECT_TRUE(prefs->isNewFillingModeEnabled());
    EXPECT_TRUE(prefs->isHintUsed());
}

TEST_F(GamePreferences, AppTypeDigits) {
    auto* prefs = t_singleton<Preferences>::i();
    distribution::set_app_type(kelo::app::COLOR);
    prefs->set_last_puzzle(5);
    prefs->set_levels_layout_current_id(2);
    prefs->set_ui_version(1);
    auto store = disk();
    EXPECT_EQ(store->getInt("last_puzzle1"), 5);
    // The colour type writes under digit 1 only, so the original type still has no stored puzzle
    // and falls back to -2 below.
    EXPECT_FALSE(store->hasKey("last_puzzle0"));
    EXPECT_EQ(store->getInt("levels_layout_current_id1"), 2);
    EXPECT_EQ(store->getInt("ui_version1"), 1);
    // The current type's digit is read at each call.
    distribution::set_app_type(kelo::app::ORIGINAL);
    EXPECT_EQ(prefs->get_last_puzzle(), -2);
    distribution::set_app_type(kelo::app::COLOR);
    EXPECT_EQ(prefs->get_last_puzzle(), 5);
    // The sync keys take the type passed in, whatever the current one.
    prefs->set_sync_data(kelo::app::ORIGINAL, "zero");
    // The current type is still colour here, so it is the previous call, for the original type,
    // that tells the argument from the current type: "zero" must land in "sync_data0".
    prefs->set_auto_updated(kelo::app::COLOR, true);
    EXPECT_EQ(prefs->get_sync_data(kelo::app::ORIGINAL), "zero");
    EXPECT_EQ(prefs->get_sync_data(kelo::app::COLOR), "");
    // Fetched again because the earlier `store` was obtained before these two writes.
    store = disk();
    EXPECT_EQ(store->getString("sync_data0"), "zero");
    EXPECT_TRUE(store->getBool("auto_updated1"));
    EXPECT_FALSE(store->hasKey("auto_updated0"));
}

TEST_F(GamePreferences, IrregularSettingReachesTheCatalogue) {
    // Neither catalogue may exist yet, otherwise the `exists` checks below would not show that the
    // setter created them.
    ASSERT_FALSE(t_singleton<Puzzles>::exists());
    ASSERT_FALSE(t_singleton<Levels>::exists());
    t_singleton<Preferences>::i()->setIrregularEnabled(false);
    EXPECT_TRUE(t_singleton<Puzzles>::exists());
    EXPECT_TRUE(t_singleton<Levels>::exists());
    EXPECT_FALSE(Puzzle::isIrregularEnabled());
    EXPECT_FALSE(Level::isIrregularEnabled());
    // Singletons made later take the stored value.
    t_singleton<Puzzles>::destroy();
    t_singleton<Levels>::destroy();
    // The flags are still false from the setter above. Raising them by hand means the final checks
    // pass only if making the catalogues again brings the stored false back.
    Puzzle::setIrregularEnabled(true);
    Level::setIrregularEnabled(true);
    t_singleton<Levels>::i();
    t_singleton<Puzzles>::i();
    EXPECT_FALSE(Puzzle::isIrregularEnabled());
    EXPECT_FALSE(Level::isIrregularEnabled());
}

}  // namespace
