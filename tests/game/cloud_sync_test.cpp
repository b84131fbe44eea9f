// Device cloud sync over a temporary device: the list kept as puzzles are solved, the restore
// rules, the progress reset, the recreated-database reaction, the device sync id, and the
// exchange against a scripted local server.
#include "game/data/cloud_sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <thread>

#include "kelo/core/base/utils.h"
#include "tests/game/cloud_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using cloud_test::CloudFixture;
using cloud_test::EventLog;
using List = std::vector<int>;
using kelo::Numbers_converter;
namespace fs = cloud_test::fs;

// These tests drive the sync object directly; unlike the exchange fixture further down, no
// scripted server is set up for them.
class CloudSync : public CloudFixture {};

// The saves go in before the first cloud() call, because starting the object is what fills the
// list. Puzzle 12 has an unsolved save and stays out, so the solved ids 21, 10 and 13 end up as
// 10, 13, 21.
TEST_F(CloudSync, FirstUseSettlesTheIdAndFillsAnEmptyListFromSolvedSaves) {
    put_save(21, 5, "", true);
    put_save(12, 5, "..", false);
    put_save(10, 5, "", true);
    auto slot = Save::create(13, 5, "", true, false, "");  // a solved slot save counts too
    ASSERT_NE(slot, nullptr);

    const std::string id = cloud().get_sync_id();
    EXPECT_EQ(id.size(), 16u);
    // The cast matters: std::isalnum is undefined for a negative char.
    for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
    // The id is also stored in the common preferences, which is how it can outlive the object.
    EXPECT_EQ(common().get_sync_id(), id);
    EXPECT_EQ(list(), (List{10, 13, 21}));
    EXPECT_TRUE(cloud().is_enabled());
    EXPECT_FALSE(cloud().is_synced());

    // A second start keeps the id and a list that holds every solved save as it is.
    set_list({21, 13, 10});
    // Dropping the singleton makes the next cloud() build a new object, which stands for a
    // restart. The list was stored out of order on purpose, so a rewrite or sort at start would
    // show.
    t_singleton<Cloud_sync>::destroy();
    EXPECT_EQ(cloud().get_sync_id(), id);
    EXPECT_EQ(list(), (List{21, 13, 10}));
}

// A write torn between a save and the list leaves a solved puzzle out of the list; the next
// start adds what the saves say is solved and keeps what they do not know.
TEST_F(CloudSync, AStartAddsSolvedSavesTheListLacks) {
    put_save(21, 5, "", true);
    put_save(10, 5, "", true);
    put_save(12, 5, "..", false);
    auto slot = Save::create(13, 5, "", true, false, "");
    ASSERT_NE(slot, nullptr);
    // Missing ids go to the end in ascending order, and stored ids keep their places. In the
    // second case 10, 13 and 21 follow 65530, 20, 12, although 12 is saved as unsolved and the
    // other two have no save.
    const struct {
        const char* name;
        List stored, after;
    } cases[] = {
        {"one missing", {21, 13}, {21, 13, 10}},
        {"several missing, others kept", {65530, 20, 12}, {65530, 20, 12, 10, 13, 21}},
        {"nothing missing", {10, 13, 21, 22}, {10, 13, 21, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed before the list is set, so that the cloud() call below is a fresh start
        // reading this case's list and not an object left from the case before.
        t_singleton<Cloud_sync>::destroy();
        set_list(c.stored);
        cloud();
        EXPECT_EQ(list(), c.after);
    }
}

// Adding is idempotent and appends; removing ignores ids that are not there. Traced: 4, 9 gains 12
// once; 9 goes and 20, 4, 21 add only 20 and 21; then 4 and 21 go and 99 changes nothing, which
// leaves 12, 20.
TEST_F(CloudSync, SolvedListEdits) {
    set_list({4, 9});
    cloud().set_solved(12, true);
    cloud().set_solved(12, true);
    cloud().set_solved(3, false);  // absent: unchanged
    EXPECT_EQ(list(), (List{4, 9, 12}));
    cloud().set_solved(9, false);
    cloud().set_solved(List{20, 4, 21}, true);
    EXPECT_EQ(list(), (List{4, 12, 20, 21}));
    cloud().set_solved(List{4, 21, 99}, false);
    EXPECT_EQ(list(), (List{12, 20}));
    cloud().set_solved(List{}, true);
    EXPECT_EQ(list(), (List{12, 20}));
    // Written through to the settings of the current app type only.
    t_singleton<Preferences>::destroy();
    EXPECT_EQ(list(), (List{12, 20}));
    EXPECT_EQ(list(kelo::app::COLOR), List{});
}

// Walks all 16 combinations of the four flags. The restore runs for masks 5, 9, 11, 13 and 15
// only: force overrides the other two conditions, but not a disabled sync.
TEST_F(CloudSync, RestoreRulesOverEnabledAutoUpdatedSyncedAndForce) {
    for (int mask = 0; mask < 16; ++mask) {
        const bool enabled = mask & 1, auto_updated = mask & 2, synced = mask & 4, force = mask & 8;
        SCOPED_TRACE("enabled " + std::to_string(enabled) + " auto_updated " +
                     std::to_string(auto_updated) + " synced " + std::to_string(synced) +
                     " force " + std::to_string(force));
        // A device of its own per mask keeps saves, flags and list entries from leaking into the
        // next combination.
        use_device("restore" + std::to_string(mask));
        common().set_cloud_sync_enabled(enabled);
        prefs().set_auto_updated(kelo::app::ORIGINAL, auto_updated);
        // The list below names four situations: 13 is solved already, 11 is half played, 12 has no
        // save, and 65520 is no puzzle of the fixture.
        put_save(13, 77, "", true);
        put_save(11, 77, "..0", false, "undo");
        set_list({65520, 12, 13, 11});
        EventLog updated(Cloud_sync::CLOUD_SYNC_UPDATED_ID);
        std::string nothing;
        // Running a transform by hand marks the list as synced without a server. It must not raise
        // the updated event itself: the synced cases that do not run expect a count of 0.
        if (synced) cloud().transform(kelo::app::ORIGINAL, nothing);
        ASSERT_EQ(cloud().is_synced(), synced);

        cloud().update(force);
        frame();
        // Without force, the restore needs a synced list and a device not yet auto-updated. Mask 5
        // (enabled and synced) runs; mask 7 adds auto_updated and does not, while mask 15 adds
        // force and runs again.
        const bool runs = enabled && (!auto_updated || force) && (synced || force);
        auto twelve = main_save(12);
        auto eleven = main_save(11);
        ASSERT_NE(eleven, nullptr);
        if (runs) {
            ASSERT_NE(twelve, nullptr);
            EXPECT_TRUE(twelve->solved);
            EXPECT_TRUE(twelve->solved_once);
            EXPECT_EQ(twelve->getData(), "");
            // The half-played board becomes a solved one, so its old cells and undo text must not
            // stay behind.
            EXPECT_TRUE(eleven->solved);
            EXPECT_EQ(eleven->getData(), "");
            EXPECT_EQ(eleven->getUndo(), "");
            EXPECT_EQ(main_save(13)->date, 77);  // already solved: left alone
            // Rows 11 and 13 were there before and 12 is new.
            EXPECT_EQ(save_rows(), 3);           // nothing for 65520
            // A finished restore uses up the synced state and sets the auto-updated flag, so a
            // later update without force does not repeat it.
            EXPECT_TRUE(cloud().is_auto_updated());
            EXPECT_FALSE(cloud().is_synced());
            EXPECT_TRUE(prefs().is_auto_updated(kelo::app::ORIGINAL));
            EXPECT_EQ(updated.count(), 1u);
        } else {
            EXPECT_EQ(twelve, nullptr);
            EXPECT_FALSE(eleven->solved);
            EXPECT_EQ(save_rows(), 2);
            EXPECT_EQ(updated.count(), 0u);
        }
    }
}

TEST_F(CloudSync, RecreatedDatabaseShowsTheToastAndAllowsARestore) {
    {
        // The inner scope closes the stream, so the bytes are written out before the database
        // opens the file.
        std::ofstream damaged(device_folder("a") / "rest.db", std::ios::binary);
        damaged << std::string(4096, '\x5a');
    }
    // With this flag set an unforced update does nothing, so the boards can come back only through
    // the reaction to the recreated database.
    prefs().set_auto_updated(kelo::app::ORIGINAL, true);
    set_list({12, 20});
    EventLog toasts("show_toast");
    // Built before saves() opens the database, so that its listener is in place when the event is
    // raised.
    cloud();
    saves();  // the user database is opened (and recreated) here
    EXPECT_EQ(save_rows(), 0);
    // The event arrives after the start-up's restore: its listener rebuilds the solved boards.
    cloud().update(false);
    // The event has not been delivered yet, so the auto-updated flag still holds the restore back.
    EXPECT_EQ(save_rows(), 0);
    frames(2);
    ASSERT_EQ(toasts.count(), 1u);
    EXPECT_EQ(static_cast<const std::string&>(toasts.payloads[0]), "Database corrupt!");
    for (int id : {12, 20}) {
        SCOPED_TRACE(id);
        ASSERT_NE(main_save(id), nullptr);
        EXPECT_TRUE(main_save(id)->solved);
    }
    EXPECT_TRUE(prefs().is_auto_updated(kelo::app::ORIGINAL));
    EXPECT_FALSE(cloud().is_synced());
    EXPECT_TRUE(fs::exists(device_folder("a") / "rest.db.corrupt.1"));
}

// The live object is asked for its id before and after the change, with no restart between, so a
// cached old id would fail here.
TEST_F(CloudSync, UpdateSyncIdChangesTheLiveObject) {
    const std::string before = cloud().get_sync_id();
    legacy_utils::update_sync_id();
    const std::string after = cloud().get_sync_id();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.size(), 16u);
    EXPECT_EQ(common().get_sync_id(), after);
    Cloud_store store;
    EXPECT_EQ(store.get("sync_id"), "");
    // The failed removal shows that the store holds no entry for the id at all.
    EXPECT_FALSE(store.remove("sync_id"));
}

// Points the sync at a local scripted server. The server is a member, so it is running before
// SetUp() asks for its URL and is destroyed only after TearDown().
class CloudSyncExchangeThreaded : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        use_short_timeouts();
        kelo::config::i().set("cloud_base_url", server.url(""));
    }
    // Waits for the upload of the exchange (its second request) and returns it.
    test_support::HttpRecordedRequest upload() {
        // Frames keep running during the wait, since the exchange needs the main loop. If the
        // upload never comes, the expectation fails and an empty request is returned, so
        // requests[1] is not read past the end.
        EXPECT_TRUE(frames_until([&] { return server.requestCount() >= 2; }));
        frames(2);
        auto requests = server.requests();
        return requests.size() >= 2 ? requests[1] : test_support::HttpRecordedRequest{};
    }
    test_support::HttpTestServer server;
};

// Disabling stops the exchange and even a forced restore, but set_solved() still records 20. The
// five frames give a stray request time to show up.
TEST_F(CloudSyncExchangeThreaded, DisabledSyncStillKeepsTheList) {
    common().set_cloud_sync_enabled(false);
    set_list({12});
    cloud().sync();
    cloud().set_solved(20, true);
    cloud().update(true);
    frames(5);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(main_save(12), nullptr);
    EXPECT_EQ(list(), (List{12, 20}));
}

// The union keeps the local order and appends what only the server has: 5, 7 with 1, 5, 9 gives 5,
// 7, 1, 9, with 5 kept once. The download comes first, since the upload carries its result.
TEST_F(CloudSyncExchangeThreaded, SyncUploadsTheUnionUnderTheDeviceUserId) {
    set_list({5, 7});
    server.queueReply(test_support::HttpReply::ok(Numbers_converter::convert(List{1, 5, 9})));
    EventLog synced(Cloud_sync::CLOUD_SYNC_SYNCED_ID);
    cloud().sync();
    const auto up = upload();
    const auto down = server.requests().at(0);
    EXPECT_EQ(down.method, "GET");
    EXPECT_EQ(down.path, "/stowbox/get.php");
    EXPECT_EQ(down.query, "user_id=DEVICESYNC" + cloud().get_sync_id() + "&game_id=1");
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(up.path, "/stowbox/set.php");
    EXPECT_EQ(up.query, down.query);
    EXPECT_EQ(Numbers_converter::convert(up.body), (List{5, 7, 1, 9}));
    EXPECT_EQ(list(), (List{5, 7, 1, 9}));
    EXPECT_TRUE(cloud().is_synced());
    // The event may arrive some frames after the list has changed, so it is waited for.
    EXPECT_TRUE(frames_until([&] { return synced.count() == 1; }));
}

// Both lists hold something different, so reading or writing the wrong app type's list would show
// in the upload or in the last check.
TEST_F(CloudSyncExchangeThreaded, ColourAppUsesGameIdTwoAndItsOwnList) {
    distribution::set_app_type(kelo::app::COLOR);
    set_list({3}, kelo::app::COLOR);
    set_list({8}, kelo::app::ORIGINAL);
    server.queueReply(test_support::HttpReply::ok(""));
    cloud().sync();
    const auto up = upload();
    EXPECT_NE(up.query.find("&game_id=2"), std::string::npos);
    EXPECT_EQ(Numbers_converter::convert(up.body), List{3});
    EXPECT_EQ(list(kelo::app::ORIGINAL), List{8});
}

// A failed download must end the exchange. An upload now would send a list without the ids that
// only the server knows. The extra frames leave time for such a request.
TEST_F(CloudSyncExchangeThreaded, FailedDownloadChangesNothing) {
    set_list({5});
    server.queueReply(test_support::HttpReply::status_only(500));
    cloud().sync();
    ASSERT_TRUE(frames_until([&] { return server.requestCount() == 1; }));
    frames(10);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(list(), List{5});
    EXPECT_FALSE(cloud().is_synced());
}

// With 22 as the largest id, 5, 12 and 22 are removed, while 23, 2500 and 65530 stay. The server's
// 10 and 11 are not merged back, as a normal sync would do.
TEST_F(CloudSyncExchangeThreaded, WipeKeepsNumbersAboveTheLargestIdAndReplacesTheRemoteList) {
    common().set_cloud_sync_enabled(false);  // the reset goes out all the same
    set_list({5, 2500, 12, 65530, 22, 23});
    server.queueReply(test_support::HttpReply::ok(Numbers_converter::convert(List{10, 11})));
    cloud().wipe_solved();
    EXPECT_EQ(list(), (List{2500, 65530, 23}));  // the fixture's largest id is 22
    const auto up = upload();
    EXPECT_EQ(Numbers_converter::convert(up.body), (List{2500, 65530, 23}));
    // Checked again after the exchange, because the download could have brought 10 and 11 into the
    // local list.
    EXPECT_EQ(list(), (List{2500, 65530, 23}));
}

class CloudSyncThreaded : public CloudFixture {};

// Puzzles solved on the main thread while exchanges' transforms run on the worker: every id
// of both sides ends in the list.
TEST_F(CloudSyncThreaded, SolvedIdsSurviveConcurrentTransforms) {
    set_list({1});
    // The object is built here on the main thread, and the worker uses the pointer, so the worker
    // never triggers the first construction.
    Cloud_sync* sync = &cloud();
    kelo::AsyncTask* worker = t_singleton<kelo::AsyncTask>::i();
    constexpr int TRANSFORMS = 40;
    constexpr int SOLVED = 200;
    std::atomic<int> done{0};
    for (int k = 0; k < TRANSFORMS; ++k) {
        // Remote ids run from 1000 to 1039 and solved ids from 2 to 201. The ranges do not
        // overlap, so a lost id can be traced to one side.
        const std::string remote = Numbers_converter::convert(List{1000 + k});
        worker->addRequest(MergeTaskRequest::create(
            [sync, &done](std::string& text) {
                sync->transform(kelo::app::ORIGINAL, text);
                // Counted after transform() returns, so a count of 40 means that no transform is
                // still changing the list.
                done.fetch_add(1);
            },
            nullptr, remote));
    }
    for (int id = 2; id < 2 + SOLVED; ++id) {
        sync->set_solved(id, true);
        // Running a frame after every twentieth id mixes main-loop work into the race.
        if (id % 20 == 0) frame();
    }
    ASSERT_TRUE(frames_until([&] { return done.load() == TRANSFORMS; }));
    const List got = list();
    const std::set<int> have(got.begin(), got.end());
    EXPECT_EQ(have.size(), got.size());  // no duplicates
    for (int id = 1; id < 2 + SOLVED; ++id) EXPECT_EQ(have.count(id), 1u) << id;
    for (int k = 0; k < TRANSFORMS; ++k) EXPECT_EQ(have.count(1000 + k), 1u) << 1000 + k;
}

}  // namespace
