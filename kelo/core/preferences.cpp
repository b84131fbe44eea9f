/*
 * Puts one cache map per value type in front of the settings store. A getter asks the store only
 * when its map lacks the key, and a setter updates map and store under the same mutex, so the two
 * cannot drift apart between threads. Most accessors of common_preferences come from two macros
 * fed with key and default, while the identifier, the solved counter and the hint flags are
 * written out by hand on the same base methods.
 */
#include "kelo/core/preferences.h"

#include "engine/platform/settings_store.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"

namespace kelo {

// --- base_preferences ---

base_preferences::base_preferences() = default;

base_preferences::base_preferences(engine::SettingsStore* store) : _store(store) {}

// The process-wide store is looked up at each use, not in the constructor, so creating the object
// does not touch it. A load problem is logged by whichever access first receives it; a read
// answered from the cache does not come through here.
engine::SettingsStore* base_preferences::store() const {
    engine::SettingsStore* store =
        _store != nullptr ? _store : engine::SettingsStore::getInstance();
    const std::string problem = store->takeLoadProblem();
    if (!problem.empty()) logger::addEvent(__PRETTY_FUNCTION__, problem);
    return store;
}

namespace {

// Runs read under the mutex, so two threads missing the same key cannot both ask the store. The
// result is cached even when it is the caller's default: after get_int("k", 3) on an absent key,
// get_int("k", 5) also returns 3. Callers of one key should therefore agree on its default and, as
// each type has its own map, on its type.
template <class Cache, class Read>
auto cached(std::recursive_mutex& mutex, Cache& cache, const std::string& key, Read read) {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto value = read();
    cache[key] = value;
    return value;
}

}  // namespace

bool base_preferences::get_bool(const std::string& key, bool def) {
    return cached(_mutex, _bool_cache, key, [&] { return store()->getBool(key, def); });
}

int base_preferences::get_int(const std::string& key, int def) {
    return cached(_mutex, _int_cache, key, [&] { return store()->getInt(key, def); });
}

long base_preferences::get_long(const std::string& key, long def) {
    return cached(_mutex, _long_cache, key, [&] {
        // The cast back makes the lambda return long, the type the cache holds; both return
        // statements of cached() must deduce the same type.
        return static_cast<long>(store()->getDouble(key, static_cast<double>(def)));
    });
}

float base_preferences::get_float(const std::string& key, float def) {
    return cached(_mutex, _float_cache, key, [&] { return store()->getFloat(key, def); });
}

std::string base_preferences::get_string(const std::string& key, const std::string& def) {
    return cached(_mutex, _string_cache, key, [&] { return store()->getString(key, def); });
}

void base_preferences::set_bool(const std::string& key, bool value, bool flush) {
    std::lock_guard<std::recursive_mutex> guard(_mutex);
    // Map and store change under one guard, so a getter on another thread cannot load the old
    // stored value in between and leave it in the cache.
    _bool_cache[key] = value;
    store()->setBool(key, value);
    if (flush) store()->flush();
}

void base_preferences::set_int(const std::string& key, int value, bool flush) {
    std::lock_guard<std::recursive_mutex> guard(_mutex);
    _int_cache[key] = value;
    store()->setInt(key, value);
    if (flush) store()->flush();
}

void base_preferences::set_long(const std::string& key, long value, bool flush) {
    std::lock_guard<std::recursive_mutex> guard(_mutex);
    _long_cache[key] = value;
    // A double holds whole numbers exactly up to 2^53. A larger value stays exact in the cache but
    // may come back rounded once it is read from the store again.
    store()->setDouble(key, static_cast<double>(value));
    if (flush) store()->flush();
}

void base_preferences::set_float(const std::string& key, float value, bool flush) {
    std::lock_guard<std::recursive_mutex> guard(_mutex);
    _float_cache[key] = value;
    store()->setFloat(key, value);
    if (flush) store()->flush();
}

void base_preferences::set_string(const std::string& key, const std::string& value, bool flush) {
    std::lock_guard<std::recursive_mutex> guard(_mutex);
    _string_cache[key] = value;
    store()->setString(key, value);
    if (flush) store()->flush();
}

// --- common_preferences ---

#define KELO_PREF(type, getter, setter, kind, key, def) \
    type common_preferences::getter() {                 \
        return get_##kind(key, def);                    \
    }                                                   \
    void common_preferences::setter(type value) {       \
        set_##kind(key, value, true);                   \
    }

// Strings need their own macro because their setters take a const reference and their default is
// the empty string.
#define KELO_PREF_STRING(getter, setter, key)                   \
    std::string common_preferences::getter() {                  \
        return get_string(key, std::string());                  \
    }                                                           \
    void common_preferences::setter(const std::string& value) { \
        set_string(key, value, true);                           \
    }

// The key texts name entries already saved on devices: renaming one leaves the old value unread,
// and the getter falls back to its default. The number in "isFirstLaunch2.0" is part of the key.
KELO_PREF(bool, isFirstLaunch, setFirstLaunch, bool, "isFirstLaunch2.0", true)
KELO_PREF(int, getLaunchCount, setLaunchCount, int, "LaunchCount", 0)
KELO_PREF(int, getRateDialogCount, setRateDialogCount, int, "RateDialogCount", 3)
KELO_PREF_STRING(getAppVersion, setAppVersion, "AppVersion")
KELO_PREF(int, getSolvedPuzzlesCount, setSolvedPuzzlesCount, int, "SolvedPuzzlesCount", 0)
KELO_PREF(int, getSolvedPremiumPuzzlesCount, setSolvedPremiumPuzzlesCount, int,
          "SolvedPremiumPuzzlesCount", 0)
KELO_PREF_STRING(getUserEmail, setUserEmail, "UserEmail")
KELO_PREF_STRING(getSyncCode, setSyncCode, "SyncCode")
KELO_PREF(bool, isHintsEnabled, setHintsEnabled, bool, "HintsEnabled", true)
KELO_PREF(bool, isHintConfirmationDialogEnabled, setHintConfirmationDialogEnabled, bool,
          "HintConfirmationDialogEnabled", false)
KELO_PREF(bool, isMusicEnabled, setMusicEnabled, bool, "MusicEnabled", true)
KELO_PREF(bool, isVibrateEnabled, setVibrateEnabled, bool, "VibrateEnabled", false)
KELO_PREF(bool, isConfigApplied, setConfigApplied, bool, "ConfigApplied", false)
KELO_PREF_STRING(getLanguage, setLanguage, "Language")
KELO_PREF(bool, isPowerEconomyEnabled, setPowerEconomyEnabled, bool, "PowerEconomy", true)
KELO_PREF(int, get_power_economy_version, set_power_economy_version, int, "power_economy_version",
          1)
KELO_PREF(int, get_analytics_check_parameter, set_analytics_check_parameter, int,
          "analytics_check_parameter", 0)
KELO_PREF(bool, is_cloud_sync_enabled, set_cloud_sync_enabled, bool, "cloud_sync", true)
KELO_PREF_STRING(get_sync_id, set_sync_id, "sync_id")
KELO_PREF(int, get_touch_response_rate, set_touch_response_rate, int, "touch_response_rate", 1)

#undef KELO_PREF
#undef KELO_PREF_STRING

namespace {
const char* const UUID_KEY = "Uuid";
const char* const SOLVED_COUNT_KEY = "SolvedCount";
const char* const HINT_SHOWED_PREFIX = "hint_showed_";
}  // namespace

// Empty and absent mean the same here, so setUuid("") makes the next call generate a fresh
// identifier. The calls below lock the mutex again, which works because it is recursive.
std::string common_preferences::getUuid() {
    auto guard = lock();  // two first calls must not make two identifiers
    std::string uuid = get_string(UUID_KEY, std::string());
    if (uuid.empty()) {
        uuid = utils::generateGUID();
        set_string(UUID_KEY, uuid, true);
    }
    return uuid;
}

void common_preferences::setUuid(const std::string& value) {
    set_string(UUID_KEY, value, true);
}

int common_preferences::get_solved_count() {
    return get_int(SOLVED_COUNT_KEY, 0);
}

int common_preferences::append_solved_count(int n) {
    // Covers both the read and the write. Without it two threads could each read 5, add 1 and both
    // store 6, losing one solved puzzle.
    auto guard = lock();
    const int total = get_int(SOLVED_COUNT_KEY, 0) + n;
    set_int(SOLVED_COUNT_KEY, total, true);
    return total;
}

bool common_preferences::is_hint_showed(const std::string& name) {
    return get_bool(HINT_SHOWED_PREFIX + name, false);
}

// The name becomes part of the key, so "zoom" is kept under "hint_showed_zoom" and each name has
// its own flag. Passing false makes the tip count as not shown again.
void common_preferences::set_hint_showed(const std::string& name, bool value) {
    set_bool(HINT_SHOWED_PREFIX + name, value, true);
}

}  // namespace kelo
