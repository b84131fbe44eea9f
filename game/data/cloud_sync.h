// Device cloud sync: the list of solved puzzle ids kept in the game settings per app type
// ("sync_data" + type), exchanged with the cloud-save service under the device's own user id
// (device user-id prefix + device sync id), restored into the saves on request or after the
// user database was recreated, and wiped on a progress reset.
//
// Threads: main thread, except the exchange's transform, which runs on the background worker.
// Every read-modify-write of the solved-id list holds one lock shared by both; the synced flag
// is atomic.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kelo/core/native/common_distribution.h"

namespace kelo {
class Listener;
}

// The platform's cloud key-value store; this platform has none, so it keeps nothing.
class Cloud_store {
public:
    void set(const std::string& key, const std::string& value);
    std::string get(const std::string& key);  // always ""
    bool remove(const std::string& key);      // always false
};

// Through t_singleton<Cloud_sync>; first made by the loading screen.
class Cloud_sync {
public:
    static const std::string CLOUD_SYNC_SYNCED_ID;       // "cloud_sync_synced", no payload
    static const std::string CLOUD_SYNC_UPDATED_ID;      // "cloud_sync_updated", no payload
    static const char* const SYNC_ID_KEY;                // "sync_id" (setting and cloud store)
    static const char* const DATABASE_CORRUPT_TEXT;      // "Database corrupt!"
    static const char* const DATABASE_UNAVAILABLE_TEXT;  // "Progress cannot be saved!"

    // Settles the device sync id, fills an empty solved-id list from the solved saves (or adds
    // the solved ones it lacks), reads the enabled and auto-updated flags and listens for a
    // recreated user database.
    Cloud_sync();
    ~Cloud_sync();
    Cloud_sync(const Cloud_sync&) = delete;
    Cloud_sync& operator=(const Cloud_sync&) = delete;

    // "rest_database_corrupt": auto updated off (field and setting), synced on, the toast
    // "Database corrupt!" and a restore. "rest_database_unavailable": the toast "Progress
    // cannot be saved!".
    void set_listeners();
    // The list becomes the ascending ids of every puzzle with a solved save.
    void init_sync_data();
    // Appends, ascending, the ids of solved saves that the list lacks (a write torn between a
    // save and the list). Numbers without a solved save stay: they come from other devices or
    // wait for a restore.
    void heal_sync_data();
    // true adds the id when missing; false removes it.
    void set_solved(int id, bool flag);
    // true appends each missing id in order; false removes every listed number.
    void set_solved(const std::vector<int>& list, bool flag);

    // When enabled: uploads the union of the local and the remote list (the union also becomes
    // the local list).
    void sync();
    // When enabled, and (not auto updated or force) and (synced or force): marks every listed
    // puzzle id without a solved main save as solved.
    void update(bool force);
    // The field only (the settings page stores the setting); true also refills the list from
    // the saves and syncs.
    void set_enabled(bool flag);
    // Auto updated of the new app type, then sync().
    void update_on_app_type_changed();
    // Keeps only the numbers above the largest catalogue id and makes the remote list the same,
    // whether or not the sync is enabled.
    void wipe_solved();

    bool is_enabled() const { return _enabled; }
    bool is_synced() const { return _synced.load(std::memory_order_acquire); }
    bool is_auto_updated() const { return _auto_updated; }
    const std::string& get_sync_id() const { return _sync_id; }
    void set_sync_id(const std::string& id) { _sync_id = id; }
    Cloud_store& get_store() { return _store; }

    // The decoded solved-id list of an app type.
    std::vector<int> get_solved_list(kelo::app::Type type);
    // The cloud game id of the current app type: 2 for the colour app, else 1.
    static int get_game_id();

    // The exchange's step on the worker: merges the downloaded list in `text` into the list of
    // `type` and replaces `text` with the encoded union.
    void transform(kelo::app::Type type, std::string& text);

private:
    std::string get_sync_data(kelo::app::Type type);  // the stored text, under the list lock

    Cloud_store _store;
    bool _enabled = true;
    std::atomic<bool> _synced{false};
    bool _auto_updated = false;
    std::shared_ptr<kelo::Listener> _corrupt_listener;
    std::shared_ptr<kelo::Listener> _unavailable_listener;
    std::string _sync_id;
    std::mutex _list_mutex;  // around every read-modify-write of the solved-id list
};

namespace legacy_utils {
// A new 16-character device sync id in the setting "sync_id", the cloud store and the live
// Cloud_sync (when it exists).
void update_sync_id();
}  // namespace legacy_utils
