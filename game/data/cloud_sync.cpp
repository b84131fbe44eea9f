/*
 * Keeps the stored list of solved puzzles, the saves and a remote copy in step. List text from the
 * preferences is decoded, changed through solved_list and encoded back under _list_mutex;
 * transform() alone computes its result off the lock and checks the text again before storing.
 * sync() hands transform() to the exchange, and update() later turns listed ids into saves. Code
 * that already holds the lock reads the preferences directly, because get_sync_data() takes the
 * same non-recursive mutex and would deadlock.
 */
#include "game/data/cloud_sync.h"

#include <set>

#include "game/data/distribution.h"
#include "game/data/logic/solved_list.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/data/sync.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/base/value.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/preferences.h"
#include "kelo/core/rest_db.h"
#include "kelo/ui/toast.h"

namespace {

constexpr int SYNC_ID_LENGTH = 16;

Preferences* prefs() {
    return t_singleton<Preferences>::i();
}
kelo::common_preferences* common() {
    return t_singleton<kelo::common_preferences>::i();
}
kelo::EventManager* bus() {
    return t_singleton<kelo::EventManager>::i();
}

// Shared by the constructor and update_sync_id(), so both routes produce ids of the same form.
std::string new_sync_id() {
    return utils::generate_id(SYNC_ID_LENGTH, true);
}

}  // namespace

// --- Cloud_store ---

void Cloud_store::set(const std::string&, const std::string&) {}

std::string Cloud_store::get(const std::string&) {
    return std::string();
}

bool Cloud_store::remove(const std::string&) {
    return false;
}

// --- Cloud_sync ---

const std::string Cloud_sync::CLOUD_SYNC_SYNCED_ID = "cloud_sync_synced";
const std::string Cloud_sync::CLOUD_SYNC_UPDATED_ID = "cloud_sync_updated";
const char* const Cloud_sync::SYNC_ID_KEY = "sync_id";
const char* const Cloud_sync::DATABASE_CORRUPT_TEXT = "Database corrupt!";
const char* const Cloud_sync::DATABASE_UNAVAILABLE_TEXT = "Progress cannot be saved!";

Cloud_sync::Cloud_sync() {
    const std::string setting = common()->get_sync_id();
    // The id from the setting and the one from the cloud store are weighed together; the two flags
    // in the result then pick which of those places is written.
    const solved_list::Settled_id settled =
        solved_list::settle_sync_id(setting, _store.get(SYNC_ID_KEY), new_sync_id);
    if (settled.store_in_cloud) _store.set(SYNC_ID_KEY, settled.id);
    if (settled.store_in_setting) common()->set_sync_id(settled.id);
    _sync_id = settled.id;

    const kelo::app::Type type = distribution::get_app_type();
    if (prefs()->get_sync_data(type).empty()) {
        init_sync_data();
    } else {
        heal_sync_data();
    }
    _enabled = common()->is_cloud_sync_enabled();
    // This mark is stored per app type, unlike the enabled switch, so update_on_app_type_changed()
    // has to load it again.
    _auto_updated = prefs()->is_auto_updated(type);
    // Listeners come last: the corrupt handler calls update(), which needs the flags loaded and
    // the list filled.
    set_listeners();
}

Cloud_sync::~Cloud_sync() {
    // The event manager may already be gone at shutdown, so its existence is checked before it is
    // reached through i().
    if (t_singleton<kelo::EventManager>::exists()) {
        if (_corrupt_listener) bus()->remove_listener(_corrupt_listener);
        if (_unavailable_listener) bus()->remove_listener(_unavailable_listener);
    }
}

void Cloud_sync::set_listeners() {
    // Dropping an earlier listener first lets this method run again without showing each toast
    // twice.
    if (_unavailable_listener) bus()->remove_listener(_unavailable_listener);
    _unavailable_listener =
        bus()->add_listener(kelo::RestDb::REST_DATABASE_UNAVAILABLE_ID, [this]() {
            logger::addEvent(__PRETTY_FUNCTION__, "database unavailable");
            bus()->dispatch_event(kelo::Toast::SHOW_TOAST_ID,
                                  kelo::value(DATABASE_UNAVAILABLE_TEXT));
        });
    if (_corrupt_listener) bus()->remove_listener(_corrupt_listener);
    _corrupt_listener = bus()->add_listener(kelo::RestDb::REST_DATABASE_CORRUPT_ID, [this]() {
        logger::addEvent(__PRETTY_FUNCTION__, "database corrupt");
        // Clearing this and raising _synced opens both guards of update(false) below; only a
        // disabled sync can still turn it back.
        _auto_updated = false;
        // The stored flag is cleared too, so the need for a restore survives a restart if update()
        // does nothing now.
        prefs()->set_auto_updated(distribution::get_app_type(), false);
        _synced.store(true, std::memory_order_release);
        bus()->dispatch_event(kelo::Toast::SHOW_TOAST_ID, kelo::value(DATABASE_CORRUPT_TEXT));
        // The start-up's own restore ran before this event arrived: rebuild the solved boards
        // from the list now.
        update(false);
    });
}

std::string Cloud_sync::get_sync_data(kelo::app::Type type) {
    std::lock_guard<std::mutex> lock(_list_mutex);
    return prefs()->get_sync_data(type);
}

std::vector<int> Cloud_sync::get_solved_list(kelo::app::Type type) {
    return solved_list::decode(get_sync_data(type));
}

void Cloud_sync::init_sync_data() {
    // The saves are read before the lock is taken, which keeps the locked part down to the list
    // itself. The set supplies ascending ids without duplicates.
    const std::set<int> solved = t_singleton<Saves>::i()->getSolvedIds();
    const std::vector<int> list(solved.begin(), solved.end());
    std::lock_guard<std::mutex> lock(_list_mutex);
    prefs()->set_sync_data(distribution::get_app_type(), solved_list::encode(list));
}

void Cloud_sync::heal_sync_data() {
    const std::set<int> solved = t_singleton<Saves>::i()->getSolvedIds();
    const kelo::app::Type type = distribution::get_app_type();
    std::lock_guard<std::mutex> lock(_list_mutex);
    std::vector<int> list = solved_list::decode(prefs()->get_sync_data(type));
    const size_t before = list.size();
    solved_list::add(list, std::vector<int>(solved.begin(), solved.end()));
    // add() only appends ids that are not there yet, so an equal size proves that nothing was
    // missing and the write can be skipped. A list of 10 that grows to 12 is logged as "2
    // missing".
    if (list.size() == before) return;
    logger::addEvent(__PRETTY_FUNCTION__, std::to_string(list.size() - before) + " missing");
    prefs()->set_sync_data(type, solved_list::encode(list));
}

void Cloud_sync::set_solved(int id, bool flag) {
    const kelo::app::Type type = distribution::get_app_type();
    std::lock_guard<std::mutex> lock(_list_mutex);
    // Decoding happens inside the lock: a list read earlier could miss a merge stored by
    // transform() in between, and writing it back would undo that merge.
    std::vector<int> list = solved_list::decode(prefs()->get_sync_data(type));
    const bool changed = flag ? solved_list::add(list, id) : solved_list::remove(list, id);
    if (changed) prefs()->set_sync_data(type, solved_list::encode(list));
}

// Takes the lock and rewrites the text once for the whole batch, where calling the single-id form
// in a loop would do both for each id. The text is written even if no id changed it.
void Cloud_sync::set_solved(const std::vector<int>& ids, bool flag) {
    if (ids.empty()) return;
    const kelo::app::Type type = distribution::get_app_type();
    std::lock_guard<std::mutex> lock(_list_mutex);
    std::vector<int> list = solved_list::decode(prefs()->get_sync_data(type));
    if (flag) {
        solved_list::add(list, ids);
    } else {
        solved_list::remove(list, ids);
    }
    prefs()->set_sync_data(type, solved_list::encode(list));
}

int Cloud_sync::get_game_id() {
    return distribution::get_app_type() == kelo::app::COLOR ? Sync::COLOR : Sync::ORIGINAL;
}

void Cloud_sync::transform(kelo::app::Type type, std::string& text) {
    _synced.store(true, std::memory_order_release);
    const std::vector<int> remote = solved_list::decode(text);
    // The union is worked out off the lock, from a copy of the stored list; it is stored only
    // when the list has not changed meanwhile (a puzzle solved on the main thread), otherwise it
    // is worked out again from the new list.
    std::string local = get_sync_data(type);
    // Each round compares and then stores. With 1 and 2 stored and 2 and 7 downloaded, the union
    // holds 1, 2 and 7. If puzzle 9 is solved before the lock is taken, the texts differ, and the
    // next round starts from 1, 2 and 9, so 9 is kept.
    for (;;) {
        std::string united =
            solved_list::encode(solved_list::united(solved_list::decode(local), remote));
        std::lock_guard<std::mutex> lock(_list_mutex);
        std::string now = prefs()->get_sync_data(type);
        // The comparison and the write share one hold of the lock, so no other change to the list
        // can slip between them.
        if (now == local) {
            prefs()->set_sync_data(type, united);
            text = std::move(united);
            break;
        }
        // The lock ends with each round, so the decoding and merging of the next one again run
        // without blocking set_solved().
        local = std::move(now);
    }
    // Dispatched after the lock is released, so a listener that reads the list does not wait on a
    // mutex its own thread holds.
    bus()->dispatch_event(CLOUD_SYNC_SYNCED_ID);
}

void Cloud_sync::sync() {
    if (!_enabled) return;
    logger::addEvent(__PRETTY_FUNCTION__);
    const kelo::app::Type type = distribution::get_app_type();
    // The app type is captured now, so the merge goes into the list this exchange was started for
    // even if the running type changes before the worker gets to it.
    Sync::auto_sync(get_game_id(), _sync_id,
                    [this, type](std::string& text) { transform(type, text); });
}

void Cloud_sync::update(bool force) {
    if (!_enabled) return;
    // A restore happens once per app type unless forced, and an unforced one also waits for a
    // finished exchange, signalled by _synced.
    if (_auto_updated && !force) return;
    if (!is_synced() && !force) return;
    logger::addEvent(__PRETTY_FUNCTION__, force ? "forced" : "");
    _auto_updated = true;
    // The exchange is used up here, so a later unforced update needs another one.
    _synced.store(false, std::memory_order_release);

    const kelo::app::Type type = distribution::get_app_type();
    const std::vector<int> list = get_solved_list(type);
    Saves* saves = t_singleton<Saves>::i();
    const std::vector<int> solved = saves->get_solved_ids(list, true);
    // With puzzles 4, 9 and 15 listed and 9 already solved, 4 and 15 are left to restore.
    const std::vector<int> ids =
        solved_list::to_restore(list, std::set<int>(solved.begin(), solved.end()));
    if (!ids.empty()) {
        // One timestamp serves the whole batch, which goes to the saves in a single call.
        const int64_t now = utils::getCurrentTimeInMilliseconds();
        Saves::SaveList batch;
        for (const int id : ids) batch.push_back(Save::create_without_save(id, now, "", true));
        saves->save(batch);
    }
    // Stored even if no id needed restoring, because the check itself is done for this app type.
    prefs()->set_auto_updated(type, true);
    bus()->dispatch_event(CLOUD_SYNC_UPDATED_ID);
}

void Cloud_sync::set_enabled(bool flag) {
    _enabled = flag;
    if (flag) {
        // The list is rebuilt from the saves before sync() merges it with the remote one;
        // set_solved() does not look at _enabled, so this is a fresh start rather than a catch-up.
        init_sync_data();
        sync();
    }
}

void Cloud_sync::update_on_app_type_changed() {
    // Loaded before sync(), so an update() that follows the exchange judges by the new type's
    // mark.
    _auto_updated = prefs()->is_auto_updated(distribution::get_app_type());
    sync();
}

void Cloud_sync::wipe_solved() {
    logger::addEvent(__PRETTY_FUNCTION__);
    const kelo::app::Type type = distribution::get_app_type();
    const int max_id = t_singleton<Puzzles>::i()->get_max_id();
    {
        std::lock_guard<std::mutex> lock(_list_mutex);
        // With a largest catalogue id of 500, a list of 3, 500 and 612 keeps only 612.
        const std::vector<int> kept =
            solved_list::above(solved_list::decode(prefs()->get_sync_data(type)), max_id);
        prefs()->set_sync_data(type, solved_list::encode(kept));
    }
    // The stored list (with whatever was solved since) replaces the remote one.
    Sync::auto_sync(get_game_id(), _sync_id, [this, type](std::string& text) {
        // The text is replaced, not merged as in transform(): a union with the remote list would
        // bring every wiped id back. Reading the list here, rather than capturing it earlier,
        // includes puzzles solved while the exchange was waiting.
        std::lock_guard<std::mutex> lock(_list_mutex);
        text = prefs()->get_sync_data(type);
    });
}

// --- legacy_utils ---

namespace legacy_utils {

void update_sync_id() {
    const std::string id = new_sync_id();
    common()->set_sync_id(id);
    // Asking exists() first avoids constructing Cloud_sync just to change its id. If it is made
    // later, its constructor reads the new id from the setting written above.
    if (t_singleton<Cloud_sync>::exists()) {
        Cloud_sync* live = t_singleton<Cloud_sync>::i();
        live->get_store().set(Cloud_sync::SYNC_ID_KEY, id);
        live->set_sync_id(id);
    } else {
        Cloud_store().set(Cloud_sync::SYNC_ID_KEY, id);
    }
}

}  // namespace legacy_utils
