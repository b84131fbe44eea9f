/*
 * Runs downloads against a local HTTP server and checks the file left on disk and the number of
 * callback calls. Each test queues replies, starts a download into a fresh temporary folder and
 * hands the handle to wait(), which turns the main loop until the handle is finished. Then read()
 * and files() show what was written. Success means the exact body and one call; an error, an
 * oversized body, a failed write or a detached handle must give no file and no call.
 */
#include "kelo/core/downloader.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/base/director.h"
#include "engine/platform/http_client.h"
#include "kelo/core/base/singleton.h"
#include "tests/support/http_test_server.h"

namespace {

class Downloader : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and holds
        // the real folder name afterwards.
        char pattern[] = "/tmp/kelo_download_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        engine::Director::destroyInstance();
        t_singletons::destroy_all();
        std::system(("rm -rf '" + _dir + "'").c_str());
    }

    // Runs frames until the response has been handled (at most 10 s).
    static void wait(const engine::HttpHandle& handle) {
        // A failed ASSERT leaves just this helper; the calling test goes on to its own checks.
        ASSERT_NE(handle, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!handle->isFinished() && std::chrono::steady_clock::now() < end) {
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            // The short sleep gives the transfer real time to progress, since the frame length
            // passed above is simulated.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(handle->isFinished());
    }

    std::string read(const std::string& name) const {
        std::ifstream file(_dir + "/" + name, std::ios::binary);
        // The marker tells an absent file from an empty one, which would read as an empty string.
        if (!file.is_open()) return "<missing>";
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Lists whatever is in the folder, so a leftover partial or temporary file would be noticed
    // under any name.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        DIR* dir = opendir(_dir.c_str());
        if (dir == nullptr) return names;
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
        return names;
    }

    std::string _dir;
};

}  // namespace

TEST_F(Downloader, SuccessWritesTheBodyByteForByteAndCallsBack) {
    test_support::HttpTestServer server;
    // The explicit length keeps the zero bytes in the middle, where a plain C string would end.
    // The escapes and letters make 17 bytes, and the literal's closing zero is the 18th.
    const std::string body("\x89PNG\r\n\x1a\n\0\0binary\xff", 18);
    server.queueReply(test_support::HttpReply::ok(body));
    server.queueReply(test_support::HttpReply::ok("second"));

    int calls = 0;
    wait(t_singleton<kelo::Downloader>::i()->download(server.url("/img/ad_720.png"),
                                                      _dir + "/house_ad_x", [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(read("house_ad_x"), body);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/img/ad_720.png");

    wait(t_singleton<kelo::Downloader>::i()->download(server.url("/again"), _dir + "/house_ad_x",
                                                      [&] { ++calls; }));
    EXPECT_EQ(calls, 2);
    // The second body is shorter than the first, 6 bytes against 18, so an overwrite without
    // truncation would leave a tail here.
    EXPECT_EQ(read("house_ad_x"), "second");  // replaced
    EXPECT_EQ(files(), (std::vector<std::string>{"house_ad_x"}));
}

TEST_F(Downloader, FailuresWriteNothingAndCallNothing) {
    struct Case {
        const char* name;
        test_support::HttpReply reply;
        std::size_t max_bytes;
    };
    test_support::HttpReply not_found = test_support::HttpReply::status_only(404);
    // The error replies carry a body, so it must be the status that stops the write and not an
    // empty response.
    not_found.body = "not here";
    test_support::HttpReply server_error = test_support::HttpReply::status_only(500);
    server_error.body = "oops";
    test_support::HttpReply dropped;
    dropped.drop = true;
    test_support::HttpReply cut = test_support::HttpReply::ok(std::string(1000, 'c'));
    // The body is cut after 100 of its 1000 bytes, and that partial content must not reach the
    // disk.
    cut.cut_after = 100;
    // The last case sends 11 bytes against a limit of 10, one byte too many.
    const Case cases[] = {
        {"404 with a body", not_found, kelo::Downloader::DEFAULT_MAX_BYTES},
        {"500", server_error, kelo::Downloader::DEFAULT_MAX_BYTES},
        {"empty body", test_support::HttpReply::ok(""), kelo::Downloader::DEFAULT_MAX_BYTES},
        {"dropped connection", dropped, kelo::Downloader::DEFAULT_MAX_BYTES},
        {"cut-off body", cut, kelo::Downloader::DEFAULT_MAX_BYTES},
        {"over the size limit", test_support::HttpReply::ok(std::string(11, 'x')), 10},
    };
    test_support::HttpTestServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.queueReply(c.reply);
        int calls = 0;
        wait(t_singleton<kelo::Downloader>::i()->download(
            server.url("/pic"), _dir + "/pic", [&] { ++calls; }, c.max_bytes));
        EXPECT_EQ(calls, 0);
        // Checked after every case, so a stray file is reported under the case that left it.
        EXPECT_TRUE(files().empty());
    }

    // Here nothing listens on the port, so the connection itself fails and no HTTP status ever
    // arrives.
    int calls = 0;
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(test_support::unused_local_port()) + "/pic";
    wait(t_singleton<kelo::Downloader>::i()->download(refused, _dir + "/pic", [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(Downloader, AFailedWriteIsNotReportedAsSuccess) {
    test_support::HttpTestServer server;
    server.queueReply(test_support::HttpReply::ok("picture"));
    int calls = 0;
    // The parent folders do not exist, so the transfer succeeds but the file cannot be opened. The
    // empty listing below also shows that the folders were not created.
    wait(t_singleton<kelo::Downloader>::i()->download(
        server.url("/pic"), _dir + "/no/such/folder/pic", [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(Downloader, ADetachedDownloadNeverWrites) {
    test_support::HttpTestServer server;
    test_support::HttpReply slow = test_support::HttpReply::ok("late");
    // The delay keeps the reply back long enough for detach() to come first.
    slow.delay_seconds = 0.3;
    server.queueReply(slow);
    int calls = 0;
    engine::HttpHandle handle = t_singleton<kelo::Downloader>::i()->download(
        server.url("/pic"), _dir + "/pic", [&] { ++calls; });
    handle->detach();
    // A detached handle still has to finish, or this wait would fail after ten seconds. Waiting
    // also ensures that the checks below run after the late reply was dealt with.
    wait(handle);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(files().empty());
}
