/*
 * Checks that preferences have the right defaults, survive a new object and a new store, and stay
 * consistent under caching, an unusable store file and several threads. A value goes from a typed
 * setter through the cache of the preferences object into the settings store and on to its file;
 * the tests look at each of these stages separately. Some tests use the common_preferences
 * singleton, others put a base_preferences over a local store to reach behind the cache.
 * Preferences use the store beneath them, so they are destroyed before it, and a new store is
 * given its path before new preferences are created.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "engine/platform/settings_store.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/preferences.h"
#include "tests/support/settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using kelo::common_preferences;

using Prefs = test_support::Settings_store_test;

// Every framework key: its default on a fresh install, the exact key it is stored under (read
// back from the file right after the set, so every set flushed), and its value through a new
// preferences object.
TEST_F(Prefs, EveryKeyHasItsDefaultAndPersistsUnderItsName) {
    using P = common_preferences;
    // Bool, int and string preferences share one table by turning their values into text. The
    // value in "after" differs from "fresh", so a setter that does nothing is caught; the Uuid
    // row, whose default cannot be foretold, is the exception.
    struct Case {
        const char* key;
        std::function<std::string(P&)> get;
        std::function<void(P&)> set;
        std::string fresh;
        std::string after;
        std::function<std::string(SettingsStore&)> on_disk;
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto i = [](int v) { return std::to_string(v); };
    // The key and the helper are captured by value because the returned function outlives this
    // call. A missing key gives "?", which keeps it from passing for a stored false.
    auto disk_bool = [b](const char* k) {
        return [b, k](SettingsStore& s) { return s.hasKey(k) ? b(s.getBool(k)) : "?"; };
    };
    auto disk_int = [i](const char* k) {
        return [i, k](SettingsStore& s) { return s.hasKey(k) ? i(s.getInt(k)) : "?"; };
    };
    auto disk_string = [](const char* k) {
        return [k](SettingsStore& s) { return s.hasKey(k) ? s.getString(k) : "?"; };
    };
    // Two rows work differently. SolvedCount has no plain setter: appending 5 to 0 gives 5, so its
    // set may run just once. The Uuid getter throws the random text away and returns "x"; whether
    // "fixed" was stored is seen on disk and in the last check of the test.
    const Case cases[] = {
        {"isFirstLaunch2.0", [&](P& p) { return b(p.isFirstLaunch()); },
         [](P& p) { p.setFirstLaunch(false); }, "true", "false", disk_bool("isFirstLaunch2.0")},
        {"LaunchCount", [&](P& p) { return i(p.getLaunchCount()); },
         [](P& p) { p.setLaunchCount(4); }, "0", "4", disk_int("LaunchCount")},
        {"RateDialogCount", [&](P& p) { return i(p.getRateDialogCount()); },
         [](P& p) { p.setRateDialogCount(-1); }, "3", "-1", disk_int("RateDialogCount")},
        {"AppVersion", [](P& p) { return p.getAppVersion(); },
         [](P& p) { p.setAppVersion("1.2.3"); }, "", "1.2.3", disk_string("AppVersion")},
        {"SolvedPuzzlesCount", [&](P& p) { return i(p.getSolvedPuzzlesCount()); },
         [](P& p) { p.setSolvedPuzzlesCount(9); }, "0", "9", disk_int("SolvedPuzzlesCount")},
        {"SolvedPremiumPuzzlesCount", [&](P& p) { return i(p.getSolvedPremiumPuzzlesCount()); },
         [](P& p) { p.setSolvedPremiumPuzzlesCount(2); }, "0", "2",
         disk_int("SolvedPremiumPuzzlesCount")},
        {"UserEmail", [](P& p) { return p.getUserEmail(); },
         [](P& p) { p.setUserEmail("a@b.invalid"); }, "", "a@b.invalid", disk_string("UserEmail")},
        {"SyncCode", [](P& p) { return p.getSyncCode(); }, [](P& p) { p.setSyncCode("code1"); }, "",
         "code1", disk_string("SyncCode")},
        {"HintsEnabled", [&](P& p) { return b(p.isHintsEnabled()); },
         [](P& p) { p.setHintsEnabled(false); }, "true", "false", disk_bool("HintsEnabled")},
        {"HintConfirmationDialogEnabled",
         [&](P& p) { return b(p.isHintConfirmationDialogEnabled()); },
         [](P& p) { p.setHintConfirmationDialogEnabled(true); }, "false", "true",
         disk_bool("HintConfirmationDialogEnabled")},
        {"MusicEnabled", [&](P& p) { return b(p.isMusicEnabled()); },
         [](P& p) { p.setMusicEnabled(false); }, "true", "false", disk_bool("MusicEnabled")},
        {"VibrateEnabled", [&](P& p) { return b(p.isVibrateEnabled()); },
         [](P& p) { p.setVibrateEnabled(true); }, "false", "true", disk_bool("VibrateEnabled")},
        {"ConfigApplied", [&](P& p) { return b(p.isConfigApplied()); },
         [](P& p) { p.setConfigApplied(true); }, "false", "true", disk_bool("ConfigApplied")},
        {"Language", [](P& p) { return p.getLanguage(); }, [](P& p) { p.setLanguage("de"); }, "",
         "de", disk_string("Language")},
        {"PowerEconomy", [&](P& p) { return b(p.isPowerEconomyEnabled()); },
         [](P& p) { p.setPowerEconomyEnabled(false); }, "true", "false", disk_bool("PowerEconomy")},
        {"power_economy_version", [&](P& p) { return i(p.get_power_economy_version()); },
         [](P& p) { p.set_power_economy_version(2); }, "1", "2", disk_int("power_economy_version")},
        {"analytics_check_parameter", [&](P& p) { return i(p.get_analytics_check_parameter()); },
         [](P& p) { p.set_analytics_check_parameter(77); }, "0", "77",
         disk_int("analytics_check_parameter")},
        {"SolvedCount", [&](P& p) { return i(p.get_solved_count()); },
         [](P& p) { p.append_solved_count(5); }, "0", "5", disk_int("SolvedCount")},
        {"cloud_sync", [&](P& p) { return b(p.is_cloud_sync_enabled()); },
         [](P& p) { p.set_cloud_sync_enabled(false); }, "true", "false", disk_bool("cloud_sync")},
        {"sync_id", [](P& p) { return p.get_sync_id(); },
         [](P& p) { p.set_sync_id("ABCDEF0123456789"); }, "", "ABCDEF0123456789",
         disk_string("sync_id")},
        {"touch_response_rate", [&](P& p) { return i(p.get_touch_response_rate()); },
         [](P& p) { p.set_touch_response_rate(3); }, "1", "3", disk_int("touch_response_rate")},
        {"hint_showed_zoom", [&](P& p) { return b(p.is_hint_showed("zoom")); },
         [](P& p) { p.set_hint_showed("zoom", true); }, "false", "true",
         disk_bool("hint_showed_zoom")},
        {"Uuid", [](P& p) { return p.getUuid().substr(0, 0) + "x"; },
         [](P& p) { p.setUuid("fixed"); }, "x", "x",
         [](SettingsStore& s) { return s.getString("Uuid") == "fixed" ? "x" : "?"; }},
    };
    auto* prefs = t_singleton<P>::i();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The default has to be read before the set. For the Uuid row this read also creates an
        // id, which setUuid then has to replace.
        EXPECT_EQ(c.get(*prefs), c.fresh);
        c.set(*prefs);
        EXPECT_EQ(c.get(*prefs), c.after);
        auto store = disk();
        // Looks at the file rather than at the preferences, whose cache would return the new value
        // even if nothing had been written.
        EXPECT_EQ(c.on_disk(*store), c.after);
    }
    // Both the cache and the store in memory are discarded, so the values below can come from
    // nowhere but the file. The path is set before the new preferences object makes its first
    // read.
    t_singleton<P>::destroy();
    SettingsStore::destroyInstance();
    SettingsStore::getInstance()->setFilePath(path);
    auto* again = t_singleton<P>::i();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(*again), c.after);
    }
    EXPECT_EQ(again->getUuid(), "fixed");
}

TEST_F(Prefs, ReadsAreCachedAndWritesGoThrough) {
    SettingsStore store(path);
    kelo::base_preferences prefs(&store);
    EXPECT_EQ(prefs.get_int("k", 5), 5);  // the default is cached too
    store.setInt("k", 9);                 // behind the cache's back
    // Still 5: the first read put the default into the cache, and the 9 written directly to the
    // store is not noticed.
    EXPECT_EQ(prefs.get_int("k", 5), 5);
    prefs.set_int("k", 6, true);
    store.setInt("k", 10);
    // The store now holds 10 and the default passed in is 0, so a 6 can come from the cache alone.
    EXPECT_EQ(prefs.get_int("k", 0), 6);
    // A new object starts with an empty cache and therefore sees the 10.
    kelo::base_preferences fresh(&store);
    EXPECT_EQ(fresh.get_int("k", 0), 10);
}

TEST_F(Prefs, TypedEntriesRoundTrip) {
    {
        // The inner block ends the first store and its preferences, which makes the second store
        // load everything from the file again.
        SettingsStore store(path);
        kelo::base_preferences prefs(&store);
        prefs.set_bool("b", true, true);
        prefs.set_int("i", -123456, true);
        // The largest 32-bit signed value. A double holds whole numbers exactly up to 2^53, so
        // nothing is lost by storing it that way.
        prefs.set_long("l", 2147483647L, true);
        prefs.set_long("n", -2000000000L, true);
        // 0.375 is 3/8 and exact in binary, so the value itself brings no rounding into the
        // comparison.
        prefs.set_float("f", 0.375f, true);
        // The length is given because a C string would end at the nul; all three bytes have to
        // come back.
        prefs.set_string("s", std::string("a\0b", 3), true);
        EXPECT_DOUBLE_EQ(store.getDouble("l"), 2147483647.0);  // longs are double entries
    }
    SettingsStore store(path);
    kelo::base_preferences prefs(&store);
    EXPECT_TRUE(prefs.get_bool("b", false));
    EXPECT_EQ(prefs.get_int("i", 0), -123456);
    EXPECT_EQ(prefs.get_long("l", 0), 2147483647L);
    EXPECT_EQ(prefs.get_long("n", 0), -2000000000L);
    EXPECT_FLOAT_EQ(prefs.get_float("f", 0.0f), 0.375f);
    EXPECT_EQ(prefs.get_string("s", ""), std::string("a\0b", 3));
    EXPECT_EQ(prefs.get_long("missing", 42L), 42L);
}

TEST_F(Prefs, UuidIsGeneratedOnceAndKept) {
    auto* prefs = t_singleton<common_preferences>::i();
    // Creates the id: the file is empty of it before, and no setter is called in this test.
    const std::string uuid = prefs->getUuid();
    EXPECT_TRUE(std::regex_match(
        uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << uuid;
    EXPECT_EQ(prefs->getUuid(), uuid);
    // The getter has also written the id out, so it would survive the end of the process.
    EXPECT_EQ(disk()->getString("Uuid"), uuid);
    t_singleton<common_preferences>::destroy();
    // The new object has nothing cached and must find the stored id instead of making another.
    EXPECT_EQ(t_singleton<common_preferences>::i()->getUuid(), uuid);
}

TEST_F(Prefs, SolvedCountAccumulatesAndTipsAreIndependent) {
    auto* prefs = t_singleton<common_preferences>::i();
    // Append returns the new total, not the amount added.
    EXPECT_EQ(prefs->append_solved_count(1), 1);
    EXPECT_EQ(prefs->append_solved_count(1), 2);
    EXPECT_EQ(prefs->get_solved_count(), 2);
    prefs->set_hint_showed("a", true);
    EXPECT_TRUE(prefs->is_hint_showed("a"));
    EXPECT_FALSE(prefs->is_hint_showed("b"));
    auto store = disk();
    EXPECT_TRUE(store->getBool("hint_showed_a"));
    // Asking for a tip that was not shown yields false without leaving an entry in the store.
    EXPECT_FALSE(store->hasKey("hint_showed_b"));
}

// A folder where the store's file should be: the app starts on defaults, says so once in a
// breadcrumb, and its next setting makes a working store.
TEST_F(Prefs, UnreadableStoreStartsOnDefaultsWithABreadcrumb) {
    // The folder has to be in place before the preferences are first touched, as that is when the
    // store meets its file.
    fs::create_directory(path);
    // Cleared before the first access, so that the breadcrumb is the one event in the log.
    logger::reset();
    auto* prefs = t_singleton<common_preferences>::i();
    EXPECT_EQ(prefs->getRateDialogCount(), 3);
    EXPECT_TRUE(prefs->isMusicEnabled());
    EXPECT_EQ(logger::last_event(),
              "kelo::base_preferences store settings store not a regular file, kept aside");
    EXPECT_EQ(prefs->getLanguage(), "");
    // An empty previous event proves that the reads above added no second message.
    EXPECT_EQ(logger::previous_event(), "");  // told once
    prefs->setLanguage("de");
    EXPECT_EQ(disk()->getString("Language"), "de");
    // The folder was moved aside under a new name rather than deleted, which freed the path for
    // the file just written.
    EXPECT_TRUE(fs::is_directory(path + ".damaged"));
}

// The same fixture under a suite name of its own, so the threaded test can be picked or left out
// with a test filter.
class PrefsThreaded : public Prefs {};

TEST_F(PrefsThreaded, WorkerAndMainThreadShareThePreferences) {
    // Created before the threads start; they share this pointer and do not race to construct the
    // singleton.
    auto* prefs = t_singleton<common_preferences>::i();
    // Sized in advance, with one slot per thread, so the writes need no lock and the vector does
    // not move while they happen.
    std::vector<std::string> uuids(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop changes it while threads run. The other
        // locals are used by reference, which holds because the threads are joined before the test
        // ends.
        threads.emplace_back([&, t] {
            uuids[t] = prefs->getUuid();
            for (int i = 0; i < 25; ++i) {
                // Reading, adding and writing must be one step: if two threads both read 7, both
                // would store 8 and the total would miss one.
                prefs->append_solved_count(1);
                prefs->set_int("k" + std::to_string(t), i, true);
                // Reads the key its neighbour is writing, with thread 3 wrapping round to key 0.
                prefs->get_int("k" + std::to_string((t + 1) % 4), 0);
                // Four threads write this one key, so the last text depends on timing and is not
                // checked; the point is that mixed reads and writes do no damage.
                prefs->set_string("text", "thread " + std::to_string(t), true);
                prefs->get_string("text", "");
            }
        });
    }
    for (auto& th : threads) th.join();
    // The threads may ask for the id at the same moment, yet a single id may come out of it.
    EXPECT_EQ(std::set<std::string>(uuids.begin(), uuids.end()).size(), 1u);
    // Four threads times 25 additions.
    EXPECT_EQ(prefs->get_solved_count(), 100);
    EXPECT_EQ(disk()->getInt("SolvedCount"), 100);
    // Each key has one writer, whose last value is 24 whatever the timing; a lost key would show
    // as -1.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(prefs->get_int("k" + std::to_string(t), -1), 24);
}

}  // namespace
