// Typed, cached settings over the engine's settings store, and the framework's own keys.
//
// A key's cached value always equals the store's value for it as last read or written through
// the object. Every set writes through to the store and flushes, so a value survives the
// process being killed right after the write. All members are thread-safe (the background
// worker reads and writes some keys).
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {
class SettingsStore;
}

namespace kelo {

class base_preferences {
public:
    // Over the process-wide settings store, or over `store` (tests).
    base_preferences();
    explicit base_preferences(engine::SettingsStore* store);
    base_preferences(const base_preferences&) = delete;
    base_preferences& operator=(const base_preferences&) = delete;

    // The cached value; on a miss, the store's value (or `def` when it has none), then cached.
    bool get_bool(const std::string& key, bool def);
    int get_int(const std::string& key, int def);
    long get_long(const std::string& key, long def);  // stored as a double entry
    float get_float(const std::string& key, float def);
    std::string get_string(const std::string& key, const std::string& def);

    // Cache and store the value, then flush the store when `flush` is true.
    void set_bool(const std::string& key, bool value, bool flush);
    void set_int(const std::string& key, int value, bool flush);
    void set_long(const std::string& key, long value, bool flush);
    void set_float(const std::string& key, float value, bool flush);
    void set_string(const std::string& key, const std::string& value, bool flush);

protected:
    // Held by derived classes around a read-modify-write of a key.
    std::unique_lock<std::recursive_mutex> lock() const {
        return std::unique_lock<std::recursive_mutex>(_mutex);
    }

private:
    engine::SettingsStore* store() const;

    std::unordered_map<std::string, bool> _bool_cache;
    std::unordered_map<std::string, std::string> _string_cache;
    std::unordered_map<std::string, int> _int_cache;
    std::unordered_map<std::string, long> _long_cache;
    std::unordered_map<std::string, float> _float_cache;
    engine::SettingsStore* _store = nullptr;  // null: the process-wide store
    mutable std::recursive_mutex _mutex;
};

// The framework's keys. Reach it through t_singleton<kelo::common_preferences>::i(); every
// setter flushes.
class common_preferences : public base_preferences {
public:
    using base_preferences::base_preferences;

    bool isFirstLaunch();  // "isFirstLaunch2.0", true
    void setFirstLaunch(bool value);
    int getLaunchCount();  // "LaunchCount", 0
    void setLaunchCount(int value);
    int getRateDialogCount();  // "RateDialogCount", 3; -1 once the dialog has shown
    void setRateDialogCount(int value);
    std::string getAppVersion();  // "AppVersion", ""
    void setAppVersion(const std::string& value);
    int getSolvedPuzzlesCount();  // "SolvedPuzzlesCount", 0
    void setSolvedPuzzlesCount(int value);
    int getSolvedPremiumPuzzlesCount();  // "SolvedPremiumPuzzlesCount", 0
    void setSolvedPremiumPuzzlesCount(int value);
    std::string getUserEmail();  // "UserEmail", ""
    void setUserEmail(const std::string& value);
    std::string getSyncCode();  // "SyncCode", ""
    void setSyncCode(const std::string& value);
    bool isHintsEnabled();  // "HintsEnabled", true
    void setHintsEnabled(bool value);
    bool isHintConfirmationDialogEnabled();  // "HintConfirmationDialogEnabled", false
    void setHintConfirmationDialogEnabled(bool value);
    bool isMusicEnabled();  // "MusicEnabled", true
    void setMusicEnabled(bool value);
    bool isVibrateEnabled();  // "VibrateEnabled", false
    void setVibrateEnabled(bool value);
    bool isConfigApplied();  // "ConfigApplied", false
    void setConfigApplied(bool value);
    std::string getLanguage();  // "Language", ""; empty means the device's language
    void setLanguage(const std::string& value);
    bool isPowerEconomyEnabled();  // "PowerEconomy", true (older versions' switch)
    void setPowerEconomyEnabled(bool value);
    int get_power_economy_version();  // "power_economy_version", 1
    void set_power_economy_version(int value);
    int get_analytics_check_parameter();  // "analytics_check_parameter", 0
    void set_analytics_check_parameter(int value);
    // "Uuid": on an empty value a new identifier is generated, stored and returned.
    std::string getUuid();
    void setUuid(const std::string& value);
    int get_solved_count();  // "SolvedCount", 0
    // Adds n, stores and returns the new total.
    int append_solved_count(int n);
    bool is_cloud_sync_enabled();  // "cloud_sync", true
    void set_cloud_sync_enabled(bool value);
    std::string get_sync_id();  // "sync_id", ""
    void set_sync_id(const std::string& value);
    int get_touch_response_rate();  // "touch_response_rate", 1
    void set_touch_response_rate(int value);
    // "hint_showed_" + name, false: the one-time tip of that name has been shown.
    bool is_hint_showed(const std::string& name);
    void set_hint_showed(const std::string& name, bool value);
};

}  // namespace kelo
