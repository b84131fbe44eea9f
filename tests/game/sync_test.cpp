// The manual cloud save's pieces over a temporary device: the service URLs, the merge step
// against real saves (what it writes, what it uploads, what it refuses), and the worker request.
#include "game/data/sync.h"

#include <gtest/gtest.h>

#include "game/data/logic/cloud_merge.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/json.h"
#include "tests/game/cloud_fixture.h"

namespace {

using cloud_test::CloudFixture;
using nlohmann::json;
using List = std::vector<int>;

// Runs the cloud merge over a temporary device and compares what it leaves behind. A test seeds
// local saves and a list, encodes a remote document and passes its text through Sync::merge, which
// uses that one string for both the download and the upload. The results are then read in three
// places: the save rows, the list and the decoded text. Further tests cover the service URLs, the
// JSON parser that merge input depends on being tolerant, and the request object that carries such
// work to the worker.
class SyncSteps : public CloudFixture {
protected:
    // Merges a copy, because Sync::merge overwrites its argument with the document to upload. The
    // flag stays false throughout, so the merge is not asked to stop.
    static std::string merged(const std::string& body) {
        std::string text = body;
        std::atomic<bool> done{false};
        Sync::merge(text, done);
        return text;
    }
    // Text that does not decode becomes the JSON string "undecodable". That equals none of the
    // expected objects, so a comparison fails with a readable message instead of reading an empty
    // optional.
    static json document_of(const std::string& text) {
        return cloud_merge::decode(text).value_or(json("undecodable"));
    }
    static std::string body_of(const json& document) { return cloud_merge::encode(document); }
};

// The user id is the e-mail if there is one, otherwise the sync code, and it is percent-encoded in
// both cases. Without a usable id the URL is empty. The configured base ends in a slash, and the
// expected URLs show that it is not doubled.
TEST_F(SyncSteps, UrlsForTheManualSync) {
    kelo::config::i().set("cloud_base_url", "http://127.0.0.1:18080/");
    engine::RefPtr<Sync> sync(Sync::create(Sync::COLOR));
    struct Case {
        const char* name;
        std::string email, code;
        std::string url;  // of the download; "" for none
    } cases[] = {
        {"e-mail percent-encoded", "a+b@x.org", "",
         "http://127.0.0.1:18080/stowbox/get.php?user_id=a%2Bb%40x.org&game_id=2"},
        {"e-mail wins over the code", "me@x.org", "code 1",
         "http://127.0.0.1:18080/stowbox/get.php?user_id=me%40x.org&game_id=2"},
        {"code without e-mail", "", "code 1",
         "http://127.0.0.1:18080/stowbox/get.php?user_id=code%201&game_id=2"},
        {"neither", "", "", ""},
        {"a device user id is refused", "", "DEVICESYNCabcdefgh12345678", ""},
    };
    // Each case sets both e-mail and code, so nothing carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common().setUserEmail(c.email);
        common().setSyncCode(c.code);
        EXPECT_EQ(sync->getUrl(Sync::GET_PATH), c.url);
    }
    // The e-mail is still empty from the last case, so this code supplies the user id. Upload and
    // download differ only in the path.
    common().setSyncCode("code");
    EXPECT_EQ(sync->getUrl(Sync::SET_PATH),
              "http://127.0.0.1:18080/stowbox/set.php?user_id=code&game_id=2");
    // Without a base address there is no URL, even though the sync code is still valid.
    kelo::config::i().set("cloud_base_url", "");
    EXPECT_EQ(sync->getUrl(Sync::GET_PATH), "");
}

// Covers the outcomes for one puzzle id: remote newer (10), local newer (11), solved remotely
// (12), known only here (13), known only remotely (20, 21), and an id that gets no local row but
// stays in the document (9999).
TEST_F(SyncSteps, MergeWritesSavesListsAndTheUploadedDocument) {
    // Boards are shifted by this amount in the document and stored unshifted in the saves. A
    // positive shift is required first, since otherwise the checks could not tell a converted
    // board from an unconverted one.
    const int shift = Sync::get_save_data_shift();
    ASSERT_GT(shift, 0);
    put_save(10, 1000, "./0.", false, "undo10");  // older than the remote board
    put_save(11, 3000, "0000", false);            // newer than the remote board
    put_save(12, 500, "/...", false, "undo12");   // solved remotely
    put_save(13, 700, "", true);                  // solved here
    // Puzzle 55 has no save and no remote entry, which shows that the merge leaves unrelated list
    // members alone.
    set_list({13, 10, 55});
    cloud();

    const json remote = {
        {"10",
         {{"solved", false}, {"changed", 2000}, {"data", cloud_merge::shift_up("0/0/", shift)}}},
        {"11", {{"solved", false}, {"changed", 100}, {"data", "zzzz"}}},
        {"12", {{"solved", true}, {"changed", 900}, {"data", ""}}},
        {"20", {{"solved", true}, {"changed", 40}, {"data", "x"}}},
        {"21",
         {{"solved", false}, {"changed", 41}, {"data", cloud_merge::shift_up("..//", shift)}}},
        {"9999", {{"solved", true}, {"changed", 1}, {"data", "kept as it came"}}},
    };
    const std::string text = merged(body_of(remote));
    ASSERT_FALSE(text.empty());

    auto ten = main_save(10);
    // The remote change at 2000 is later than the local one at 1000, so date and board both come
    // from the document, the board shifted back down.
    EXPECT_EQ(ten->date, 2000);
    EXPECT_EQ(ten->getData(), "0/0/");
    EXPECT_EQ(ten->getUndo(), "");  // the replaced board's history is gone
    EXPECT_FALSE(ten->solved);
    auto eleven = main_save(11);
    // Local 3000 beats remote 100, so the undecoded "zzzz" must not reach this save.
    EXPECT_EQ(eleven->date, 3000);
    EXPECT_EQ(eleven->getData(), "0000");
    auto twelve = main_save(12);
    EXPECT_TRUE(twelve->solved);
    EXPECT_TRUE(twelve->solved_once);
    // A puzzle solved remotely takes the remote date and loses its board and undo history, as a
    // solved save holds no unfinished board.
    EXPECT_EQ(twelve->date, 900);
    EXPECT_EQ(twelve->getData(), "");
    EXPECT_EQ(twelve->getUndo(), "");
    auto twenty = main_save(20);
    ASSERT_NE(twenty, nullptr);
    EXPECT_TRUE(twenty->solved);
    // The document carried "x" here, but a solved puzzle is stored with an empty board.
    EXPECT_EQ(twenty->getData(), "");
    auto twenty_one = main_save(21);
    ASSERT_NE(twenty_one, nullptr);
    EXPECT_FALSE(twenty_one->solved);
    EXPECT_EQ(twenty_one->getData(), "..//");
    // The rows are 10, 11, 12, 13, 20 and 21. Entry 9999 adds none.
    EXPECT_EQ(save_rows(), 6);

    // From {13, 10, 55} the merge drops 10, keeps the order of the rest, and appends 12 and 20,
    // which became solved through the document.
    EXPECT_EQ(list(), (List{13, 55, 12, 20}));  // 10 and 21 took unsolved remote boards

    // Starts from the remote document because entries 10, 12, 21 and 9999 must go back unchanged.
    // Only 11, 13 and 20 differ in the upload.
    json expected = remote;
    expected["11"] = {
        {"solved", false}, {"changed", 3000}, {"data", cloud_merge::shift_up("0000", shift)}};
    expected["13"] = {{"solved", true}, {"changed", 700}, {"data", ""}};
    expected["20"]["data"] = "";
    // Compares decoded documents rather than compressed bytes, so neither key order nor
    // compression details matter.
    EXPECT_EQ(document_of(text), expected);
}

// A download that does not decode is kept as it came and merged as an empty one.
TEST_F(SyncSteps, MergeOfDamagedDownloads) {
    put_save(12, 50, "..", false);
    put_save(13, 60, "", true);
    const int shift = Sync::get_save_data_shift();
    // What an upload looks like when the remote side contributes nothing: both local saves, with
    // the unfinished board shifted up.
    const json local_only = {
        {"12", {{"solved", false}, {"changed", 50}, {"data", cloud_merge::shift_up("..", shift)}}},
        {"13", {{"solved", true}, {"changed", 60}, {"data", ""}}},
    };
    struct Case {
        const char* name;
        std::string body;
        bool kept;  // not decodable: kept in the file
        json uploaded;
    } cases[] = {
        {"empty body: the local saves only", "", false, local_only},
        {"not zlib", "\x01\x02garbage", true, local_only},
        {"zlib of an array", kelo::zip::compress_string("[]"), true, local_only},
        {"zlib of a number", kelo::zip::compress_string("5"), true, local_only},
        {"wrong-kind entry of a local puzzle", kelo::zip::compress_string(R"({"12": 7})"), false,
         local_only},
        {"wrong kinds inside entries",
         kelo::zip::compress_string(
             R"({"13": {"solved": 1, "changed": "x"}, "20": {"solved": true}})"),
         false,
         [&] {
             // Entry 20 has no change time. It is passed on in the upload as it came but creates
             // no local row, which is why the row count below stays at 2. The wrong-kind fields of
             // 13 give way to the local save.
             json j = local_only;
             j["20"] = {{"solved", true}};
             return j;
         }()},
    };
    const std::string kept = Sync::get_damaged_file_name(Sync::ORIGINAL);
    EXPECT_EQ(kept, "cloud_damaged_1.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file left by the previous case, so its presence afterwards says something
        // about this case only.
        utils::deleteFile(kept);
        const std::string text = merged(c.body);
        EXPECT_EQ(document_of(text), c.uploaded);
        EXPECT_EQ(utils::isFileExists(kept), c.kept);
        if (c.kept) {
            EXPECT_EQ(utils::readFromFile(kept), c.body);
        }
        // The cases share one set of saves, so a merge that altered them here would also spoil the
        // cases that follow.
        EXPECT_EQ(save_rows(), 2);
        EXPECT_EQ(main_save(12)->date, 50);
        EXPECT_FALSE(main_save(12)->solved);
    }
    // Each game id keeps its own, the last one.
    std::string text = "first";
    std::atomic<bool> done{false};
    Sync::merge(text, done, Sync::COLOR);
    // The text has to be set again, since the first merge replaced it with its upload document.
    text = "second";
    Sync::merge(text, done, Sync::COLOR);
    EXPECT_EQ(utils::readFromFile("cloud_damaged_2.bin"), "second");
}

// The flag is already set when the merge starts. The text must come back byte for byte, with no
// row and no list entry written.
TEST_F(SyncSteps, MergeStoppedByTheDoneFlagWritesNothing) {
    cloud();
    const std::string body = body_of({{"20", {{"solved", true}, {"changed", 1}}}});
    std::string text = body;
    std::atomic<bool> done{true};
    Sync::merge(text, done);
    EXPECT_EQ(text, body);
    EXPECT_EQ(save_rows(), 0);
    EXPECT_EQ(list(), List{});
}

TEST_F(SyncSteps, MergeWhoseLocalWritesFailReportsFailure) {
    set_list({12});
    cloud();
    saves();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((device_folder("a") / "rest.db").c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes SQLite's lock at once instead of at the first write, so the merge's
    // own connection cannot store anything while this one holds the transaction.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string text = merged(body_of({{"20", {{"solved", true}, {"changed", 1}}}}));
    // Releases the lock before the checks below, which read the saves again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(text, "");  // nothing is uploaded as if the merge had been stored
    EXPECT_EQ(save_rows(), 0);
    EXPECT_EQ(list(), List{12});
}

// A failed parse returns false, leaves an empty object in the output and logs an event. Callers
// can therefore look up keys in the value without first asking whether parsing worked.
TEST(SyncJson, TolerantParse) {
    json value = json::array();
    EXPECT_TRUE(Json::parse(R"({"a": [1, 2]})", value));
    EXPECT_EQ(value, (json{{"a", {1, 2}}}));
    for (const char* text : {"", "{\"a\":", "not json"}) {
        SCOPED_TRACE(text);
        logger::reset();
        // A filled array makes a leftover value visible: the output must be replaced, not merely
        // left untouched.
        value = json::array({1});
        EXPECT_FALSE(Json::parse(text, value));
        EXPECT_EQ(value, json::object());
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // event begins with "Json parse".
        EXPECT_EQ(logger::last_event().rfind("Json parse", 0), 0u) << logger::last_event();
    }
}

// Adds nothing to the fixture. GoogleTest names a suite after its fixture class, so the tests that
// use the worker can be selected or left out by a filter.
class SyncStepsThreaded : public SyncSteps {};

TEST_F(SyncStepsThreaded, CancelledRequestIsNeitherProcessedNorHandedBack) {
    kelo::AsyncTask* worker = t_singleton<kelo::AsyncTask>::i();
    int processed = 0, readied = 0;
    std::string seen;
    auto* kept = MergeTaskRequest::create(
        [&](std::string& t) {
            ++processed;
            t += "+worker";
        },
        [&](std::string& t) {
            ++readied;
            seen = t;
        },
        "text");
    auto* dropped = MergeTaskRequest::create([&](std::string&) { ++processed; },
                                             [&](std::string&) { ++readied; }, "x");
    // Holds a reference of its own, so the request stays valid for the calls below whatever the
    // worker does with it.
    engine::RefPtr<MergeTaskRequest> hold(dropped);
    // Cancelling before the request is queued leaves no race over whether the worker has already
    // begun it.
    dropped->cancel();
    worker->addRequest(dropped);
    worker->addRequest(kept);
    // The kept request was queued second, so its return is the signal that the worker has had its
    // chance at the cancelled one.
    ASSERT_TRUE(frames_until([&] { return readied == 1; }));
    // A few more frames give a wrongly delivered callback time to show up in the counters.
    frames(3);
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(readied, 1);
    EXPECT_EQ(seen, "text+worker");
}

}  // namespace
