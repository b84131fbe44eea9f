/*
 * Checks against two local TLS servers that the HTTP client accepts a reply just when the server's
 * certificate comes from a CA in the configured file and names the host in the URL. The fixture
 * brings up the director and short timeouts, then tears both singletons down after the test. Since
 * responses arrive through the director's main loop, fetch() turns the asynchronous get() into a
 * blocking call by pumping that loop. A table then pairs CA files with URLs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/base/director.h"
#include "engine/platform/http_client.h"
#include "tests/engine/https/tls_test_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpResponse;

class HttpsThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();  // responses are delivered through its main loop
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        HttpClient::getInstance()->setConnectTimeout(3.0);
        HttpClient::getInstance()->setTimeout(5.0);
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        engine::Director::destroyInstance();
    }

    static HttpResponse fetch(const std::string& url) {
        std::optional<HttpResponse> got;
        HttpClient::getInstance()->get(url, [&](const HttpResponse& r) { got = r; });
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // Eight seconds outlast the 5 s request timeout from SetUp, so a request that times out
        // can still report its own failure.
        while (!got && std::chrono::steady_clock::now() < end) {
            engine::Director::getInstance()->mainLoop(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(got.has_value()) << url;
        return got.value_or(HttpResponse{});
    }

    test_support::Temp_dir temp{"https"};
    fs::path dir;
};

TEST_F(HttpsThreaded, PeerCertificateAndHostNameAreChecked) {
    std::string ca = (dir / "ca.pem").string();
    std::string other_ca = (dir / "other_ca.pem").string();
    test_support::TlsTestServer good({"IP:127.0.0.1", "DNS:localhost"}, ca, "secure");
    // other_ca is foreign to the first server but is the true issuer here, so in the last case
    // nothing but the host name can cause the refusal.
    test_support::TlsTestServer wrong_name({"DNS:elsewhere.invalid"}, other_ca, "wrong");
    std::string good_url = "https://127.0.0.1:" + std::to_string(good.port()) + "/a";
    std::string wrong_url = "https://127.0.0.1:" + std::to_string(wrong_name.port()) + "/a";

    struct Case {
        const char* name;
        std::string ca_file;
        std::string url;
        bool succeeds;
    } cases[] = {
        {"untrusted issuer (system store)", "", good_url, false},
        {"issuer trusted through the CA file", ca, good_url, true},
        {"another CA's file", other_ca, good_url, false},
        {"CA file missing", (dir / "none.pem").string(), good_url, false},
        {"trusted issuer, wrong host name", other_ca, wrong_url, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient::getInstance()->setCaFile(c.ca_file);
        HttpResponse r = fetch(c.url);
        EXPECT_EQ(r.succeeded, c.succeeds) << r.error;
        if (c.succeeds) {
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.body, "secure");
        } else {
            EXPECT_EQ(r.status, -1);
            EXPECT_EQ(r.body, "");
        }
    }
    // A refused certificate ends the connection before a request is sent, so of the five fetches
    // one reaches a handler.
    EXPECT_EQ(good.handledRequests(), 1);
    EXPECT_EQ(wrong_name.handledRequests(), 0);
}

}  // namespace
