// Shared set-up for the cloud-save and device-sync tests: a device folder (rest.db and the
// settings file) that can be switched to simulate a second device, the fixture catalogue
// (tests/data/catalogue: ids 10-13 and 20-22), the shipped settings, a fresh director, bus and
// worker, and helpers to write and read local main saves and to catch bus events.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "game/data/cloud_sync.h"
#include "game/data/distribution.h"
#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/data/sync.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/codecs/numbers_converter.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/preferences.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/rest_db.h"

namespace cloud_test {

namespace fs = std::filesystem;

// mkdtemp fills in the six X characters in place, hence the writable string. On failure the path
// is empty, which the caller has to check.
inline fs::path make_temp_dir(const char* stem) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) return {};
    return tmpl;
}

// Records the payloads of one event id.
class EventLog {
public:
    // The listener holds this object's address, so the log must stay where it was built until its
    // destructor removes the listener.
    explicit EventLog(const std::string& id) {
        _listener = t_singleton<kelo::EventManager>::i()->add_listener(
            id, [this](const kelo::value& v) { payloads.push_back(v); });
    }
    ~EventLog() {
        // A test may destroy the singletons while a log is still alive; without this check, i()
        // would be called on a manager that is gone.
        if (t_singleton<kelo::EventManager>::exists()) {
            t_singleton<kelo::EventManager>::i()->remove_listener(_listener);
        }
    }
    size_t count() const { return payloads.size(); }
    std::vector<kelo::value> payloads;

private:
    std::shared_ptr<kelo::Listener> _listener;
};

// Some state belongs to one device (saves, user database, settings) and is dropped on a switch;
// the catalogue, director and bus stay for the whole test. A derived fixture calls this SetUp
// before its own.
class CloudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        root = make_temp_dir("cloud_test");
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        // Has to follow load_file, so that the override wins over the shipped value.
        kelo::config::i().set("cloud_base_url", "");  // no exchange unless a test sets a service
        distribution::set_app_type(kelo::app::ORIGINAL);
        engine::Director::getInstance();
        t_singleton<kelo::EventManager>::i();
        use_device("a");
        open_catalogue();
    }

    void TearDown() override {
        // The network client and the worker go first, while the saves and preferences that a
        // running merge may use still exist.
        engine::HttpClient::destroyInstance();
        t_singleton<kelo::AsyncTask>::destroy();
        // The hook is static, so it would otherwise stay installed for the next test.
        Sync::set_merge_step_hook({});
        leave_device();
        t_singletons::destroy_all();
        Puzzles::set_solved_ids_source({});
        engine::Director::destroyInstance();
        distribution::set_app_type(kelo::app::ORIGINAL);
        environment::reset();
        kelo::config::i().clear();
        std::error_code ec;
        // With an error code the removal does not throw, so a leftover file cannot fail the test.
        fs::remove_all(root, ec);
    }

    // Values are in seconds and belong to the current client; TearDown destroys it, so each test
    // that wants them sets them again.
    static void use_short_timeouts() {
        engine::HttpClient::getInstance()->setConnectTimeout(2.0);
        engine::HttpClient::getInstance()->setTimeout(5.0);
    }

    // Drops every per-device singleton (saves, user database, settings, device sync).
    static void leave_device() {
        // The order matters: Saves goes before the RestDb that holds its table, and the
        // preferences before the settings store.
        t_singleton<Cloud_sync>::destroy();
        t_singleton<Saves>::destroy();
        t_singleton<kelo::RestDb>::destroy();
        t_singleton<Preferences>::destroy();
        t_singleton<kelo::common_preferences>::destroy();
        engine::SettingsStore::destroyInstance();
    }

    // Makes the named device folder current: its rest.db and its settings file.
    void use_device(const std::string& name) {
        // The old device is left before the paths change, so nothing of it writes into the new
        // folder. Objects made later start from the new paths. Folders are kept, so going from a
        // to b and back to a finds a's saves again.
        leave_device();
        const fs::path folder = root / name;
        fs::create_directories(folder);
        environment::setWritablePath(folder.string());
        engine::SettingsStore::getInstance()->setFilePath((folder / "settings.json").string());
    }
    fs::path device_folder(const std::string& name) const { return root / name; }

    void open_catalogue() {
        // Lies beside the device folders, so all devices share one catalogue and a switch does not
        // touch it.
        const fs::path db = root / "puzzles.db";
        fs::copy_file(fs::path(KELO_SOURCE_DIR) / "tests/data/catalogue/fixture.db", db,
                      fs::copy_options::overwrite_existing);
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &connection,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr),
                  SQLITE_OK);
        t_singleton<kelo::Puzzles_db>::i()->set_db(connection);
    }

    static Saves& saves() { return *t_singleton<Saves>::i(); }
    static Preferences& prefs() { return *t_singleton<Preferences>::i(); }
    static kelo::common_preferences& common() {
        return *t_singleton<kelo::common_preferences>::i();
    }
    static Cloud_sync& cloud() { return *t_singleton<Cloud_sync>::i(); }

    // A main save of the puzzle, written now.
    static void put_save(int puzzle_id, int64_t date, const std::string& board, bool solved,
                         const std::string& undo = "") {
        auto s = Save::create_without_save(puzzle_id, date, board, solved);
        s->undo = undo;
        // A negative result means the save failed. The assertion only leaves this helper; the
        // calling test runs on, marked as failed.
        ASSERT_GE(saves().save(s.get()), 0);
    }
    // The puzzle's main save as read back from the database, or null.
    static std::shared_ptr<Save> main_save(int puzzle_id) {
        // The flag limits the query to main saves.
        auto list = saves().get(puzzle_id, true);
        return list.empty() ? nullptr : list.front();
    }
    static int save_rows() {
        sqlite3* db = t_singleton<kelo::RestDb>::i()->getDb();
        sqlite3_stmt* stmt = nullptr;
        // Stays -1 when the query fails, which keeps an error apart from an empty table's 0.
        int n = -1;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM saves", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            n = sqlite3_column_int(stmt, 0);
        }
        // Also reached when prepare failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        return n;
    }

    static void set_list(const std::vector<int>& ids, kelo::app::Type type = kelo::app::ORIGINAL) {
        // The list is stored as text, separately for each app type; the overloaded convert goes
        // both ways.
        prefs().set_sync_data(type, kelo::Numbers_converter::convert(ids));
    }
    static std::vector<int> list(kelo::app::Type type = kelo::app::ORIGINAL) {
        return kelo::Numbers_converter::convert(prefs().get_sync_data(type));
    }

    // The step is a fixed sixtieth of a second whatever the real time, so frames(20) advances
    // about a third of a second of game time but may finish much sooner.
    static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until the condition holds (at most `seconds` of wall time).
    static bool frames_until(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested first, so one that already holds runs no frame. On a timeout the
        // result is false and the caller has to check it.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            // Gives the worker and network threads time to run instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Holds one folder per device and the shared puzzles.db; TearDown removes it with everything
    // inside.
    fs::path root;
};

}  // namespace cloud_test
