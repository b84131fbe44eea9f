// The manual cloud save and the device sync against the local cloud-save service: one report
// per outcome, cancellation in the download and inside the merge, two devices converging, and
// the device list's union and reset on the service.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "game/data/logic/cloud_merge.h"
#include "game/data/logic/solved_list.h"
#include "kelo/core/base/codecs/zip.h"
#include "tests/game/cloud_fixture.h"
#include "tests/game/cloud_service/cloud_service_process.h"

namespace {

using cloud_test::CloudFixture;
using cloud_test::EventLog;
using nlohmann::json;
using List = std::vector<int>;

const std::string USER = "tester@example.org";

class CloudServiceThreaded : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        use_short_timeouts();
        cloud_test::fs::create_directories(root / "service");
        service = std::make_unique<cloud_test::CloudServiceProcess>((root / "service").string());
        ASSERT_TRUE(service->started());
        kelo::config::i().set("cloud_base_url", service->base_url());
        sign_in();
    }
    void TearDown() override {
        CloudFixture::TearDown();
        service.reset();
    }

    void sign_in() {
        common().setUserEmail(USER);
        cloud();  // made before any merge, as the loading screen does
    }

    // Runs one manual sync and returns every "sync_complete" result seen, waiting a little
    // after the first for any extra one.
    std::vector<bool> run_sync(int game_id = Sync::ORIGINAL) {
        EventLog complete(native::SYNC_COMPLETE_ID);
        engine::RefPtr<Sync> sync(Sync::create(game_id));
        sync->makeSync();
        EXPECT_TRUE(frames_until([&] { return complete.count() > 0; }));
        frames(20);
        std::vector<bool> results;
        for (const kelo::value& v : complete.payloads)
            results.push_back(static_cast<bool>(v["result"]));
        return results;
    }

    static std::string read_bytes(const cloud_test::fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    long requests(const char* endpoint) {
        return service->number(std::string("requests ") + endpoint);
    }

    // Waits until the service has received `count` uploads in all.
    bool uploads_reach(long count) {
        return frames_until([&] { return requests("set") >= count; });
    }

    // Solved ids of a stored document.
    std::set<int> solved_in(const std::string& stored) {
        std::set<int> out;
        const auto doc = cloud_merge::decode(stored);
        if (!doc) return out;
        for (const auto& [key, value] : doc->items()) {
            const auto e = cloud_merge::read_entry(value);
            if (e && e->solved) out.insert(std::stoi(key));
        }
        return out;
    }
    std::set<int> solved_here() {
        std::set<int> out;
        for (int id : t_singleton<Puzzles>::i()->getIds()) {
            if (saves().isSolved(id)) out.insert(id);
        }
        return out;
    }

    std::unique_ptr<cloud_test::CloudServiceProcess> service;
};

TEST_F(CloudServiceThreaded, EachOutcomeReportsExactlyOnce) {
    put_save(12, 100, "..", false);
    ASSERT_TRUE(
        service->put(USER, 1, cloud_merge::encode({{"20", {{"solved", true}, {"changed", 5}}}})));
    struct Case {
        const char* name;
        std::string fault;  // a control command, or ""
        bool result;
        bool uploads;
    } cases[] = {
        {"download fails", "fault get status 500", false, false},
        {"download dropped", "fault get drop", false, false},
        {"upload fails", "fault set status 500", false, true},
        {"success", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fault.empty()) {
            ASSERT_EQ(service->command(c.fault), "ok");
        }
        const long before = requests("set");
        const int rows = save_rows();
        EXPECT_EQ(run_sync(), std::vector<bool>{c.result});
        EXPECT_EQ(requests("set") - before, c.uploads ? 1 : 0);
        if (!c.uploads) {
            EXPECT_EQ(save_rows(), rows);  // a refused download writes nothing
        }
    }
    EXPECT_EQ(solved_here(), (std::set<int>{20}));
    const auto doc = cloud_merge::decode(service->stored(USER, 1));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->at("12").at("changed"), 100);
    EXPECT_EQ(solved_in(service->stored(USER, 1)), (std::set<int>{20}));
}

// A backup the merge cannot read is kept in the writable folder (the last one), and the sync
// goes on as for an empty backup: the local saves replace it on the service, so the next sync
// is an ordinary one.
TEST_F(CloudServiceThreaded, ADamagedBackupIsKeptAndReplacedByTheLocalSaves) {
    put_save(12, 100, "..", false);
    put_save(13, 50, "", true);
    std::string garbage;
    for (int i = 0; i < 8; ++i) garbage += std::string("\0not zlib\xff", 10);
    const struct {
        const char* name;
        const char* fault;
        std::string body;  // what the service answers
    } cases[] = {
        {"garbage body", "fault get garbage", garbage},
        {"not an object", "fault get nonobject", kelo::zip::compress_string("[]")},
    };
    const cloud_test::fs::path kept = device_folder("a") / Sync::get_damaged_file_name(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service->put(USER, 1, cloud_merge::encode({{"20", {{"solved", true}}}})));
        ASSERT_EQ(service->command(c.fault), "ok");
        const long before = requests("set");
        EXPECT_EQ(run_sync(), std::vector<bool>{true});
        EXPECT_EQ(requests("set") - before, 1);
        EXPECT_EQ(read_bytes(kept), c.body);
        const auto doc = cloud_merge::decode(service->stored(USER, 1));
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->size(), 2u);
        EXPECT_EQ(doc->at("12").at("changed"), 100);
        EXPECT_EQ(solved_in(service->stored(USER, 1)), (std::set<int>{13}));
        // Not stuck: the next sync merges what is there now.
        EXPECT_EQ(run_sync(), std::vector<bool>{true});
        EXPECT_EQ(requests("set") - before, 2);
        EXPECT_EQ(read_bytes(kept), c.body);
    }
    EXPECT_FALSE(cloud_test::fs::exists(device_folder("a") / Sync::get_damaged_file_name(2)));
}

// An answer over the download cap is a damaged download, not a failed one: its first 16 MiB are
// kept, it is merged as empty (even though its start would decode), the local saves are
// uploaded, and the next sync is an ordinary one. The device exchange uploads its local list.
TEST_F(CloudServiceThreaded, AnAnswerOverTheCapIsKeptAndTreatedAsEmpty) {
    put_save(12, 100, "..", false);
    put_save(13, 50, "", true);
    const cloud_test::fs::path kept = device_folder("a") / Sync::get_damaged_file_name(1);
    ASSERT_EQ(service->command("fault get oversized"), "ok");
    const long before = requests("set");
    EXPECT_EQ(run_sync(), std::vector<bool>{true});
    EXPECT_EQ(requests("set") - before, 1);
    const std::string body = read_bytes(kept);
    EXPECT_EQ(body.size(), engine::HttpClient::DEFAULT_MAX_BODY_SIZE);
    EXPECT_EQ(kelo::zip::decompress_string(body), R"({"20": {"solved": true, "changed": 5}})");
    EXPECT_EQ(solved_here(), (std::set<int>{13}));  // nothing of it merged
    const auto doc = cloud_merge::decode(service->stored(USER, 1));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->size(), 2u);
    EXPECT_EQ(doc->at("12").at("changed"), 100);
    EXPECT_EQ(run_sync(), std::vector<bool>{true});
    EXPECT_EQ(requests("set") - before, 2);

    const std::string device = Sync::get_device_prefix() + cloud().get_sync_id();
    set_list({5, 7});
    ASSERT_EQ(service->command("fault get oversized"), "ok");
    cloud().sync();
    ASSERT_TRUE(uploads_reach(before + 3));
    EXPECT_EQ(solved_list::decode(service->stored(device, 1)), (List{5, 7}));
    EXPECT_EQ(list(), (List{5, 7}));
}

TEST_F(CloudServiceThreaded, DeviceUserIdAndNoUserAreRefusedWithoutARequest) {
    for (const std::string& code : {std::string("DEVICESYNC0123456789abcdef"), std::string()}) {
        SCOPED_TRACE(code);
        common().setUserEmail("");
        common().setSyncCode(code);
        EXPECT_EQ(run_sync(), std::vector<bool>{false});
    }
    EXPECT_EQ(requests("get"), 0);
}

TEST_F(CloudServiceThreaded, CancelDuringTheDownloadEndsQuietly) {
    ASSERT_TRUE(
        service->put(USER, 1, cloud_merge::encode({{"20", {{"solved", true}, {"changed", 5}}}})));
    ASSERT_EQ(service->command("fault get slow 0.5"), "ok");
    EventLog complete(native::SYNC_COMPLETE_ID);
    {
        engine::RefPtr<Sync> sync(Sync::create(Sync::ORIGINAL));
        sync->makeSync();
        ASSERT_TRUE(frames_until([&] { return requests("get") == 1; }));
        sync->cancel();
        EXPECT_TRUE(sync->checkDone());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    frames_until([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(complete.count(), 0u);
    EXPECT_EQ(requests("set"), 0);
    EXPECT_EQ(save_rows(), 0);
}

TEST_F(CloudServiceThreaded, CancelInsideTheMergeWritesPostsAndFiresNothing) {
    put_save(12, 100, "..", false);
    set_list({12});
    ASSERT_TRUE(service->put(USER, 1,
                             cloud_merge::encode({
                                 {"12", {{"solved", false}, {"changed", 900}, {"data", "456"}}},
                                 {"20", {{"solved", true}, {"changed", 5}}},
                             })));

    // The worker waits inside the merge until the test lets it go.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    Sync::set_merge_step_hook([&](int) {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    });

    EventLog complete(native::SYNC_COMPLETE_ID);
    engine::RefPtr<Sync> sync(Sync::create(Sync::ORIGINAL));
    sync->makeSync();
    ASSERT_TRUE(frames_until([&] {
        std::lock_guard<std::mutex> lock(m);
        return entered;
    }));
    sync->cancel();
    sync.reset();  // the sync page lets go of it too
    frames(2);
    {
        std::lock_guard<std::mutex> lock(m);
        released = true;
    }
    cv.notify_all();

    // A request queued behind the merge is handed back only after the merge has ended.
    bool behind = false;
    t_singleton<kelo::AsyncTask>::i()->addRequest(MergeTaskRequest::create(
        nullptr, [&](std::string&) { behind = true; }, ""));
    ASSERT_TRUE(frames_until([&] { return behind; }));
    frames(20);

    EXPECT_EQ(complete.count(), 0u);
    EXPECT_EQ(requests("set"), 0);
    EXPECT_EQ(save_rows(), 1);
    EXPECT_EQ(main_save(12)->date, 100);
    EXPECT_EQ(main_save(12)->getData(), "..");
    EXPECT_EQ(list(), List{12});
}

TEST_F(CloudServiceThreaded, TwoDevicesSyncingInTurnConvergeToTheUnion) {
    // Device a.
    put_save(10, 100, "", true);
    put_save(12, 100, "", true);
    put_save(13, 100, "./..", false);
    use_device("b");
    sign_in();
    put_save(11, 100, "", true);
    put_save(21, 100, "", true);
    put_save(13, 200, "0/00", false);
    put_save(12, 300, "00..", false);  // solved on a: a later unsolved board does not undo it

    use_device("a");
    sign_in();
    ASSERT_EQ(run_sync(), std::vector<bool>{true});
    use_device("b");
    sign_in();
    ASSERT_EQ(run_sync(), std::vector<bool>{true});
    const std::set<int> all{10, 11, 12, 21};
    EXPECT_EQ(solved_here(), all);
    EXPECT_EQ(main_save(13)->getData(), "0/00");
    use_device("a");
    sign_in();
    ASSERT_EQ(run_sync(), std::vector<bool>{true});
    EXPECT_EQ(solved_here(), all);
    EXPECT_EQ(main_save(13)->getData(), "0/00");
    EXPECT_EQ(main_save(13)->date, 200);
    EXPECT_EQ(solved_in(service->stored(USER, 1)), all);
    const List here = list();
    EXPECT_EQ(std::set<int>(here.begin(), here.end()), all);
}

TEST_F(CloudServiceThreaded, DeviceListUnionAndResetOnTheService) {
    const std::string device = Sync::get_device_prefix() + cloud().get_sync_id();
    ASSERT_TRUE(service->put(device, 1, solved_list::encode({1, 5, 9})));
    set_list({5, 7});
    cloud().sync();
    ASSERT_TRUE(uploads_reach(1));
    EXPECT_EQ(solved_list::decode(service->stored(device, 1)), (List{5, 7, 1, 9}));
    EXPECT_EQ(list(), (List{5, 7, 1, 9}));

    cloud().set_solved(30000, true);
    cloud().wipe_solved();
    ASSERT_TRUE(uploads_reach(2));
    EXPECT_EQ(solved_list::decode(service->stored(device, 1)), List{30000});
    EXPECT_EQ(list(), List{30000});
    EXPECT_EQ(service->stored(device, 2), "<none>");  // the colour app's list is its own
}

}  // namespace
