/*
 * Tests the HTTP client against a local server that replies as scripted, including replies that
 * are dropped, cut short or slow. A request runs in the background, and its callback is queued to
 * the director and runs when a frame is stepped, so a test must keep stepping frames to get an
 * answer. fetch() wraps that into one blocking call, while tests about timing, detaching or
 * shutdown handle the steps themselves. The final test needs neither server nor director, since
 * percent-encoding is a static function.
 */
#include "engine/platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "tests/support/gate.h"
#include "tests/support/http_test_server.h"

namespace {

using engine::HttpClient;
using engine::HttpResponse;
using test_support::HttpReply;
using test_support::HttpTestServer;

class HttpClientThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();  // responses are delivered through its main loop
        client()->setConnectTimeout(2.0);
        client()->setTimeout(5.0);
    }
    void TearDown() override {
        // The client goes first, so its transfers are over before the director that receives their
        // answers disappears.
        HttpClient::destroyInstance();
        engine::Director::destroyInstance();
    }

    static HttpClient* client() { return HttpClient::getInstance(); }

    // Steps frames until `done` holds, for at most `seconds` of wall time.
    template <class Pred>
    static bool stepUntil(Pred done, double seconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static HttpResponse fetch(const std::string& url) {
        std::optional<HttpResponse> got;
        client()->get(url, [&](const HttpResponse& r) { got = r; });
        // An ASSERT macro cannot be used in a function that returns a value, so a timeout is
        // recorded here and a default response is returned.
        EXPECT_TRUE(stepUntil([&] { return got.has_value(); })) << url;
        return got.value_or(HttpResponse{});
    }

    // The server is destroyed with the fixture object, after TearDown, so it outlives the client's
    // transfers.
    HttpTestServer server;
};

TEST_F(HttpClientThreaded, StatusAndBodyOfWholeReplies) {
    // A complete reply counts as an answer whatever its status: 404 and 500 keep their body and
    // have no error text, but do not succeed. The first body gives its length, 11, because it
    // contains a zero byte.
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool succeeded;
    } cases[] = {
        {"ok with body", 200, std::string("\x01\x00\xff payload", 11), true},
        {"ok without body", 200, "", true},
        {"no content", 204, "", true},
        {"not found", 404, "missing", false},
        {"server error", 500, "boom", false},
        {"redirect is not followed", 302, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpReply reply = HttpReply::ok(c.body);
        reply.status = c.status;
        if (c.status == 302) reply.headers.push_back({"Location", server.url("/elsewhere")});
        server.queueReply(reply);
        HttpResponse r = fetch(server.url("/item"));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.succeeded, c.succeeded);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, "");
    }
    // A followed redirect would have left a request for /elsewhere in this list.
    for (const auto& req : server.requests()) EXPECT_EQ(req.path, "/item");
}

TEST_F(HttpClientThreaded, QueryArrivesAsBuiltAndCallbackRunsOnMainThreadInAFrame) {
    server.setDefaultReply(HttpReply::ok("fine"));
    std::string url =
        server.url("/get.php?user_id=" + HttpClient::percentEncode("a b&c@d.e") + "&game_id=1");
    std::optional<std::thread::id> ran_on;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // The queue may already hold other work, so the wait below looks for growth beyond this count
    // rather than for a non-empty queue.
    const size_t queued = scheduler->pendingMainThreadFunctions();
    client()->get(url, [&](const HttpResponse&) { ran_on = std::this_thread::get_id(); });
    ASSERT_TRUE(server.waitForRequests(1, 5.0));
    // The transfer has ended and its answer waits in the director's queue: without frames the
    // callback cannot run.
    ASSERT_TRUE(test_support::wait_until([&] {
        return client()->pendingRequests() == 0 && scheduler->pendingMainThreadFunctions() > queued;
    }));
    EXPECT_FALSE(ran_on.has_value());
    ASSERT_TRUE(stepUntil([&] { return ran_on.has_value(); }));
    // The test's own thread steps the frames, so it must also be the one that ran the callback.
    EXPECT_EQ(*ran_on, std::this_thread::get_id());
    // Only the value was encoded: its space, & and @ became %20, %26 and %40, while the & between
    // the parameters stayed a separator.
    EXPECT_EQ(server.requests()[0].query, "user_id=a%20b%26c%40d.e&game_id=1");
    EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST_F(HttpClientThreaded, FailuresWithoutAWholeResponseHaveStatusMinusOne) {
    HttpReply dropped;
    dropped.drop = true;
    // The server stops after 50 although the body has 100 bytes; the part that did arrive must not
    // be passed off as a body, as checked below.
    HttpReply cut = HttpReply::ok(std::string(100, 'x'));
    cut.cut_after = 50;

    struct Case {
        const char* name;
        std::optional<HttpReply> reply;  // none: nothing listens
        std::string url_path;
    } cases[] = {
        {"connection refused", std::nullopt, "/"},
        {"dropped connection", dropped, "/"},
        {"reply cut off mid-body", cut, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url;
        if (c.reply) {
            server.queueReply(*c.reply);
            url = server.url(c.url_path);
        } else {
            // Nobody listens on this port, so the connection is refused at once and no scripted
            // reply is left over for the next case.
            url = "http://127.0.0.1:" + std::to_string(test_support::unused_local_port()) + "/";
        }
        HttpResponse r = fetch(url);
        EXPECT_EQ(r.status, -1);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.body, "");
        EXPECT_NE(r.error, "");
    }
}

TEST_F(HttpClientThreaded, OnlyHttpAndHttpsAreSpoken) {
    for (const char* url :
         {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"}) {
        SCOPED_TRACE(url);
        // fetch() needs a callback to return, so a refused address must be answered through the
        // same path as a real transfer.
        HttpResponse r = fetch(url);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.body, "");
    }
    // https to a plain-text server fails in the handshake (which waits for the server).
    client()->setConnectTimeout(0.5);
    HttpResponse r = fetch("https://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(r.status, -1);
}

TEST_F(HttpClientThreaded, BodyOverTheLimitIsDroppedButTheStatusAndItsStartKept) {
    client()->setMaxBodySize(1000);
    HttpReply at_limit = HttpReply::ok(std::string(1000, 'a'));
    std::string varied(5000, '\0');
    // The letters repeat every 23 bytes, so a kept part taken from the wrong offset would differ.
    // The first 1000 bytes end with 'k', as 999 % 23 is 10.
    for (size_t i = 0; i < varied.size(); ++i) varied[i] = static_cast<char>('a' + i % 23);
    HttpReply over = HttpReply::ok(varied);
    HttpReply over_no_length = over;
    // Without an announced length the client cannot refuse up front and has to count the bytes as
    // they come in.
    over_no_length.no_length = true;
    HttpReply at_limit_no_length = at_limit;
    at_limit_no_length.no_length = true;

    struct Case {
        const char* name;
        HttpReply reply;
        // The limit is inclusive: 1000 bytes pass whole, while 5000 fail and leave their first
        // 1000 in partial_body.
        bool whole;
    } cases[] = {
        {"exactly the limit", at_limit, true},
        {"exactly the limit, no length", at_limit_no_length, true},
        {"over, announced length", over, false},
        {"over, length unknown", over_no_length, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.queueReply(c.reply);
        HttpResponse r = fetch(server.url("/big"));
        if (c.whole) {
            EXPECT_TRUE(r.succeeded);
            EXPECT_EQ(r.body, c.reply.body);
        } else {
            EXPECT_FALSE(r.succeeded);
            // The status line did arrive, so unlike a broken transfer this failure keeps 200
            // instead of -1.
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.body_over_limit);
            EXPECT_EQ(r.body, "");
            EXPECT_EQ(r.partial_body, c.reply.body.substr(0, 1000)) << "kept up to the limit";
            EXPECT_NE(r.error.find("1000"), std::string::npos) << r.error;
        }
        EXPECT_EQ(r.body_over_limit, !c.whole);
    }
}

TEST_F(HttpClientThreaded, PostBodiesArriveByteForByte) {
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    // Zeros at the end, after all 256 byte values, would be lost if the length were taken from a
    // terminator; the body is 259 bytes long.
    binary += std::string(3, '\0');
    const std::string bodies[] = {binary, "", std::string(200000, '\0')};
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.size());
        // The server keeps its requests across the loop, so the count so far is the index of the
        // next one.
        size_t before = server.requestCount();
        std::optional<HttpResponse> got;
        client()->post(server.url("/set.php?game_id=2"), body,
                       [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(stepUntil([&] { return got.has_value(); }));
        EXPECT_TRUE(got->succeeded);
        auto req = server.requests().at(before);
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.query, "game_id=2");
        EXPECT_EQ(req.headers["content-type"], "application/octet-stream");
        // An empty body still has to announce its length, as 0.
        EXPECT_EQ(req.headers["content-length"], std::to_string(body.size()));
        EXPECT_EQ(req.body, body);
    }
}

TEST_F(HttpClientThreaded, DetachedCallbackNeverRunsAndSlowReplyBlocksNoOther) {
    HttpReply slow = HttpReply::ok("late");
    // The delay stays below the 5 s timeout, so the slow transfer ends with a real reply whose
    // callback could run.
    slow.delay_seconds = 1.5;
    server.setHandler([slow](const test_support::HttpRecordedRequest& r) {
        return r.path == "/slow" ? slow : HttpReply::ok("quick");
    });

    bool slow_ran = false;
    auto slow_handle =
        client()->get(server.url("/slow"), [&](const HttpResponse&) { slow_ran = true; });
    // Waiting until the server has the slow request makes sure it is under way before the quick
    // one starts.
    ASSERT_TRUE(server.waitForRequests(1, 5.0));

    HttpResponse quick = fetch(server.url("/quick"));
    EXPECT_EQ(quick.body, "quick");
    // The quick answer has arrived while the slow one is still pending, so requests do not wait in
    // line for each other.
    EXPECT_FALSE(slow_handle->isFinished());

    slow_handle->detach();
    ASSERT_TRUE(stepUntil([&] { return slow_handle->isFinished(); }));
    // The extra frames give a callback still in the queue its chance to run, so the check below
    // means something.
    engine::Director::getInstance()->stepFrames(3, 0.016f);
    EXPECT_FALSE(slow_ran);
}

TEST_F(HttpClientThreaded, TimeoutEndsASlowReply) {
    client()->setTimeout(0.3);
    HttpReply slow = HttpReply::ok("late");
    slow.delay_seconds = 3.0;
    server.queueReply(slow);
    auto start = std::chrono::steady_clock::now();
    HttpResponse r = fetch(server.url("/slow"));
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.error, "");
    // The bound lies between the 0.3 s timeout and the 3 s reply, so it passes only if the client
    // gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(HttpClientThreaded, ShutdownWithATransferInFlightJoinsAndStaysSilent) {
    HttpReply slow = HttpReply::ok("late");
    slow.delay_seconds = 3.0;
    server.queueReply(slow);
    bool ran = false;
    client()->get(server.url("/slow"), [&](const HttpResponse&) { ran = true; });
    // Without this wait the client could be destroyed before the transfer had reached the server.
    ASSERT_TRUE(server.waitForRequests(1, 5.0));
    auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // Less than the 3 s delay, so shutdown must abort the transfer rather than wait for its reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The director outlives the client here, so an answer queued during shutdown would run in
    // these frames.
    engine::Director::getInstance()->stepFrames(3, 0.016f);
    EXPECT_FALSE(ran);
}

TEST(HttpClient, PercentEncodingKeepsOnlyTheUnreservedSet) {
    // Encoding goes byte by byte with capital hex digits, so the two-byte \xc3\xa9 becomes two
    // escapes. A space turns into %20 and not into +, and a zero byte does not end the input.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b+c", "a%20b%2Bc"},
        {"user@example.com", "user%40example.com"},
        {"x=1&y=/?#", "x%3D1%26y%3D%2F%3F%23"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0\xff", 2), "%00%FF"},
        {"*!'()", "%2A%21%27%28%29"},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpClient::percentEncode(c.in), c.out) << c.in;
}

}  // namespace
