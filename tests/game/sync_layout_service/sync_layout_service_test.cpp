// The sync page and the backup items of the experimental settings against the local cloud-save
// service: a sync's success and failure notices, leaving the page or cancelling the loading dialog
// in the middle of a sync, Reset Progress and Auto Backup.
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/http_client.h"
#include "game/data/cloud_sync.h"
#include "game/data/levels.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/screens/dialogs.h"
#include "game/screens/levels_layout.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/config.h"
#include "kelo/core/native/native.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/rest_db.h"
#include "tests/game/cloud_service/cloud_service_process.h"
#include "tests/game/settings_fixture.h"

using settings_test::SettingsFixture;

namespace {

// Serves both as the player's stored sync code and as the key under which the test looks up the
// uploaded data on the service.
const std::string CODE = "player-code-1";

// Each test talks over HTTP to a service process of its own, so answers come some frames after the
// call that caused them. Tests therefore wait with frames_until() and don't check an outcome
// straight after a press.
class ServiceFixture : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        environment::setWritablePath(dir.string());
        open_catalogue();
        screens_test::fs::create_directories(dir / "service");
        service = std::make_unique<cloud_test::CloudServiceProcess>((dir / "service").string());
        ASSERT_TRUE(service->started());
        // Set once the process runs, as the address comes from it, and after load_file(), so that
        // the loaded file can't replace it.
        kelo::config::i().set("cloud_base_url", service->base_url());
        // Together the two limits stay below the 10 seconds that frames_until() waits by default,
        // so a stuck request ends as a failed sync before the test gives up on it.
        engine::HttpClient::getInstance()->setConnectTimeout(2.0);
        engine::HttpClient::getInstance()->setTimeout(5.0);
        // Counts the finished syncs that are announced. The count runs on through a test, so one
        // that cares about a single phase sets it to 0 first.
        complete = t_singleton<kelo::EventManager>::i()->add_listener(
            native::SYNC_COMPLETE_ID, [this](const kelo::value&) { ++completions; });
    }

    // The HTTP client and the async tasks go before the base fixture's objects, which their
    // answers would otherwise still try to reach. The service process is stopped last, when no
    // request can need it.
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        t_singleton<kelo::AsyncTask>::destroy();
        // An empty function takes out the source, so the next test does not inherit one.
        Puzzles::set_solved_ids_source({});
        SettingsFixture::TearDown();
        kelo::config::i().clear();
        service.reset();
    }

    // Works on a copy in the test's folder, opened read-only, so the shared fixture file stays as
    // it is. SQLITE_OPEN_FULLMUTEX makes SQLite serialize the use of the connection, which lets
    // several threads share it.
    void open_catalogue() {
        const auto db = dir / "puzzles.db";
        screens_test::fs::copy_file(
            screens_test::fs::path(KELO_SOURCE_DIR) / "tests/data/catalogue/fixture.db", db);
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &connection,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr),
                  SQLITE_OK);
        t_singleton<kelo::Puzzles_db>::i()->set_db(connection);
    }

    static Saves& saves() { return *t_singleton<Saves>::i(); }
    static kelo::common_preferences* common() { return t_singleton<kelo::common_preferences>::i(); }
    static void put_save(int puzzle_id, bool solved) {
        auto s = Save::create_without_save(puzzle_id, 100, "..", solved);
        ASSERT_GE(saves().save(s.get()), 0);
    }
    static int save_rows() { return static_cast<int>(saves().getAll().size()); }

    // The service counts from its start and does not reset between the cases of a loop, so most
    // checks compare with a number taken before the action.
    long requests(const char* endpoint) {
        return service->number(std::string("requests ") + endpoint);
    }

    // Runs frames until the condition holds (at most `seconds` of wall time).
    bool frames_until(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds passes without
        // running any. The limit is real time, not a number of frames, because the service answers
        // at its own pace. The short sleep leaves time for other threads.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void run_for(double seconds) {
        // The condition never holds, so this ends by the time limit, and the false it returns is
        // expected.
        frames_until([] { return false; }, seconds);
    }

    // Gives "" without a dialog and also for a dialog of another kind, such as the loading one. An
    // empty result therefore doesn't prove that the page is bare.
    static std::string notice(kelo::Common_base_layout* page) {
        auto* dialog = dynamic_cast<NotificationDialogLayout*>(dialog_of(page));
        return dialog != nullptr ? dialog->get_message() : "";
    }

    std::unique_ptr<cloud_test::CloudServiceProcess> service;
    std::shared_ptr<kelo::Listener> complete;
    int completions = 0;
};

using SyncPageServiceThreaded = ServiceFixture;
using SettingsServiceThreaded = ServiceFixture;

}  // namespace

TEST_F(SyncPageServiceThreaded, ASyncShowsItsOutcomeAndKeepsTheIdentity) {
    put_save(12, true);
    // A registered levels list, as the menu keeps one beside the pages.
    LevelsLayout* levels = t_create<LevelsLayout>::create();
    menu->addChild(levels);
    levels->setContentSize(menu->getContentSize());
    levels->init();
    levels->setVisible(false);
    // The checks of queued jobs mean something only if this is the very list that is registered
    // under LEVELS.
    ASSERT_EQ(Layouts::i()->get(Layouts::LEVELS), levels);
    // A failed download ends the sync before its upload, hence 0 requests, while a refused upload
    // still reaches the service and counts as 1. Success has to stay last: the jobs it queues
    // would still be there and break the empty check of a later case.
    const struct {
        const char* name;
        std::string fault;
        const char* notice;
        long uploads;
    } cases[] = {
        {"download fails", "fault get status 500", "Failed to sync puzzles", 0},
        {"upload fails", "fault set status 500", "Failed to sync puzzles", 1},
        {"success", "", "Puzzles are synced successfully", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common()->setSyncCode(CODE);
        // A fault is spent by the request it hits. The last case sends no command, and its upload
        // gets through although the case before made one fail.
        if (!c.fault.empty()) {
            ASSERT_EQ(service->command(c.fault), "ok");
        }
        const long before = requests("set");
        SyncLayout* page = open<SyncLayout>();
        press(page->get_button("Sync puzzles"));
        ASSERT_TRUE(frames_until([&] { return !notice(page).empty(); }));
        EXPECT_EQ(notice(page), c.notice);
        EXPECT_EQ(page->get_loading_dialog(), nullptr);
        // The notice stays after the loading dialog has gone, however soon the answer came.
        run_for(0.3);
        EXPECT_EQ(notice(page), c.notice);
        if (auto* shown = dialog_of(page)) {
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->getOpacity(), 255);
        }
        EXPECT_EQ(requests("set") - before, c.uploads);
        EXPECT_EQ(common()->getSyncCode(), CODE);
        EXPECT_EQ(current(), page);
        // Only a success (the last case) refreshes the list's counts, level 0's header first.
        const auto& jobs = levels->get_queued_jobs();
        if (c.uploads == 1 && std::string(c.notice) == "Puzzles are synced successfully") {
            ASSERT_FALSE(jobs.empty());
            EXPECT_EQ(jobs.front(), LevelsLayout::Job(0, LevelsLayout::HEADER));
        } else {
            EXPECT_TRUE(jobs.empty());
        }
    }
    EXPECT_NE(service->stored(CODE, 1), "<none>");
}

TEST_F(SyncPageServiceThreaded, LeavingThePageOrCancellingMidSyncSendsNothingMore) {
    put_save(12, true);
    common()->setSyncCode(CODE);
    enum Action { LEAVE, BACK_KEY, CANCEL };
    const struct {
        const char* name;
        Action action;
    } cases[] = {
        {"page replaced", LEAVE}, {"back key on the dialog", BACK_KEY}, {"cancel button", CANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Delays the download's reply, which leaves time to act in the middle of the sync. It is
        // set again in each case, before the press that starts the request.
        ASSERT_EQ(service->command("fault get slow 0.8"), "ok");
        const long gets = requests("get");
        SyncLayout* page = open<SyncLayout>();
        press(page->get_button("Sync puzzles"));
        ASSERT_NE(page->get_sync(), nullptr);
        ASSERT_NE(page->get_loading_dialog(), nullptr);
        // Acting earlier could stop the sync before it had sent anything, and the test would then
        // say nothing about a late reply.
        ASSERT_TRUE(
            frames_until([&] { return requests("get") > gets; }));  // the download is under way
        switch (c.action) {
            case LEAVE:
                open<SettingsLayout>();
                break;
            case BACK_KEY:
                back_key();  // reaches the dialog, which cancels
                break;
            case CANCEL:
                press(page->get_loading_dialog()->get_cancel_button());
                break;
        }
        // After LEAVE the page has been replaced, so its pointer must not be followed any more.
        // Only the two cancelling cases may look at it.
        if (c.action != LEAVE) {
            EXPECT_EQ(page->get_sync(), nullptr);
            EXPECT_EQ(page->get_loading_dialog(), nullptr);
        }
        // Reset after the action, so only a sync that ends later counts as a completion.
        completions = 0;
        // The slow reply arrives (or its transfer was dropped), then its answer has frames to
        // reach the page.
        ASSERT_TRUE(
            frames_until([] { return engine::HttpClient::getInstance()->pendingRequests() == 0; }));
        run_for(0.3);
        EXPECT_EQ(completions, 0);
        // Compared with 0 and not with an earlier count, because no case of this test may upload
        // anything.
        EXPECT_EQ(requests("set"), 0);
        ASSERT_NE(current(), nullptr);
        if (c.action == LEAVE) {
            EXPECT_EQ(current()->get_layout_name(), Layouts::SETTINGS);
        } else {
            EXPECT_EQ(current(), page);
            EXPECT_EQ(notice(page), "");
        }
    }
}

TEST_F(SettingsServiceThreaded, ResetProgressDeletesEverySaveAndUploadsTheWipedList) {
    put_save(10, true);
    put_save(12, false);
    // Builds the solved list from the saves put above. The check after it makes sure there is
    // something to wipe: puzzle 10 is solved, 12 is only begun.
    t_singleton<Cloud_sync>::i()->init_sync_data();
    ASSERT_FALSE(t_singleton<Cloud_sync>::i()->get_solved_list(kelo::app::ORIGINAL).empty());
    auto* page = open<SettingsExpLayout>();
    press(page->get_item("Reset Progress"));
    EXPECT_EQ(save_rows(), 0);  // at once, without asking
    EXPECT_EQ(dialog_of(page), nullptr);
    EXPECT_TRUE(t_singleton<Cloud_sync>::i()->get_solved_list(kelo::app::ORIGINAL).empty());
    // The wiped list goes out without any press on the sync page, some frames after the reset, so
    // it has to be waited for.
    EXPECT_TRUE(frames_until([&] { return requests("set") >= 1; }));
}

TEST_F(SettingsServiceThreaded, AutoBackupStoresTheSwitchAndSyncsWhenTurnedOn) {
    // Starts from off, so the first press turns the backup on and the second turns it off.
    common()->set_cloud_sync_enabled(false);
    Cloud_sync* cloud = t_singleton<Cloud_sync>::i();
    ASSERT_FALSE(cloud->is_enabled());
    auto* page = open<SettingsExpLayout>();
    kelo::Button* item = page->get_item("Auto Backup");
    ASSERT_NE(item, nullptr);
    // The item shows its state by opacity: 150 when off, 255 when on.
    EXPECT_EQ(item->getOpacity(), 150);

    press(item);
    EXPECT_TRUE(common()->is_cloud_sync_enabled());
    EXPECT_TRUE(cloud->is_enabled());
    EXPECT_EQ(item->getOpacity(), 255);
    EXPECT_TRUE(frames_until([&] { return requests("get") >= 1; }));

    // Lets the sync begun by the first press run on to its upload, for at most 3 seconds. The
    // result is not checked, since this only settles the request counts before the second press.
    frames_until([&] { return requests("set") >= 1; }, 3.0);
    const long gets = requests("get");
    press(item);
    EXPECT_FALSE(common()->is_cloud_sync_enabled());
    EXPECT_FALSE(cloud->is_enabled());
    EXPECT_EQ(item->getOpacity(), 150);
    run_for(0.3);
    // The download count must stand still: turning the switch off starts no sync, unlike turning
    // it on.
    EXPECT_EQ(requests("get"), gets);
}
