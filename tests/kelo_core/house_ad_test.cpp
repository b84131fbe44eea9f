// The house-ad store: checks on remote names, types and addresses, rows, the check and pick
// rules, and picture downloads from a local plain-HTTP server (allowed for those tests only).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/kelo_core/analytics_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using kelo::House_ad;
using kelo::House_ad_record;
using kelo::app::Type;
namespace fs = analytics_test::fs;

// Lets records link to https and market addresses and gives the store a fixed screen size and
// picture folder, width_720, which is why the server tests expect file names ending in _720.
class HouseAdTest : public analytics_test::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        kelo::config::i().set("allowed_link_schemes", nlohmann::json::array({"https", "market"}));
        screen::setFullSizes(800, 1280);
        t_singleton<Resources>::i()->setSearchPaths({"width_720"});
    }
    void TearDown() override {
        // A null setting brings back the default, which allows https but not market or http;
        // otherwise this test's list would carry over to later ones.
        kelo::config::i().set("allowed_link_schemes", nullptr);
        Fixture::TearDown();
    }
    House_ad* ads() { return t_singleton<House_ad>::i(); }
    kelo::House_ad_record_ptr add(const std::string& name, const std::string& img,
                                  Type type = kelo::app::TINDRA, bool downloaded = false,
                                  bool active = true) {
        auto r = House_ad_record::create(type, name, img, "https://example.invalid/" + name, "Text",
                                         downloaded, active);
        EXPECT_TRUE(ads()->save(r)) << name;
        return r;
    }
    // Pictures are stored as house_ad_ plus the name, without an extension, so the name built here
    // must match what the store looks for.
    void put_file(const std::string& name, const std::string& bytes = "png") {
        std::ofstream(dir / ("house_ad_" + name), std::ios::binary) << bytes;
    }
    bool has_file(const std::string& name) const { return fs::exists(dir / ("house_ad_" + name)); }
    // The local picture server speaks plain http, which the shipped settings do not allow.
    static void allow_plain_http() {
        kelo::config::i().set("allowed_link_schemes", nlohmann::json::array({"https", "http"}));
    }
    static void install(const char* package) {
        native::set_parameters(std::string("{\"installed\": [\"") + package + "\"]}");
    }
};

TEST(HouseAdChecks, NamesAddressesAndLinks) {
    kelo::config::i().set("allowed_link_schemes", nlohmann::json::array({"https", "market"}));
    // A name becomes part of a file name, so path separators and dots are refused, along with
    // spaces, line breaks and non-ASCII letters. The length may be 1 to 64 bytes: 64 passes, 65
    // and 0 do not.
    const std::pair<std::string, bool> names[] = {
        {"alpha", true},
        {"a-b_C9", true},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {"", false},
        {"../x", false},
        {"a/b", false},
        {"a.b", false},
        {"caf\xc3\xa9", false},
        {"a b", false},
        {"a\nb", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(House_ad_record::is_valid_name(c.first), c.second) << c.first;

    // A picture address needs a web scheme that is also in the allowed list, compared without
    // regard to case. Being in the list is not enough: market passes for links below and is
    // refused here.
    const std::pair<const char*, bool> imgs[] = {
        {"https://h.invalid/p/", true},
        {"HTTPS://h/", true},
        {"http://h.invalid/p/", false},
        {"HTTP://h/", false},
        {"market://h/", false},
        {"ftp://h/", false},
        {"file:///etc/", false},
        {"javascript:alert(1)", false},
        {"//h/p/", false},
        {"", false},
        {"https:", false},
    };
    for (const auto& c : imgs)
        EXPECT_EQ(House_ad_record::is_valid_img(c.first), c.second) << c.first;

    const std::pair<const char*, bool> links[] = {
        {"https://x.invalid/a", true},
        {"market://details?id=x", true},
        {"MARKET://x", true},
        {"http://x.invalid/", false},
        {"intent://x#Intent;end", false},
        {"javascript:alert(1)", false},
        {"file:///sdcard/x", false},
        {"", false},
        {"no scheme", false},
    };
    for (const auto& c : links)
        EXPECT_EQ(House_ad_record::is_allowed_link(c.first), c.second) << c.first;
    kelo::config::i().set("allowed_link_schemes", nullptr);
    EXPECT_TRUE(House_ad_record::is_allowed_link("https://x"));
    EXPECT_FALSE(House_ad_record::is_allowed_link("market://x"));
    EXPECT_TRUE(House_ad_record::is_valid_img("https://h/"));
    EXPECT_FALSE(House_ad_record::is_valid_img("http://h/"));
    // Plain http pictures only where the settings allow that scheme.
    kelo::config::i().set("allowed_link_schemes", nlohmann::json::array({"http"}));
    // The list replaces the default and does not add to it, so leaving https out refuses https
    // pictures too.
    EXPECT_TRUE(House_ad_record::is_valid_img("http://h/"));
    EXPECT_FALSE(House_ad_record::is_valid_img("https://h/"));
    kelo::config::i().set("allowed_link_schemes", nullptr);
}

TEST_F(HouseAdTest, RefusedRecordsAreNotStored) {
    // The first row fails on its name, the next two on the picture address, the fourth on the link
    // and the last three on the type, so the checks are exercised separately.
    const struct {
        const char* name;
        const char* img;
        const char* url;
        int type;
    } refused[] = {
        {"../x", "https://h/", "https://x", 3}, {"ok", "file:///etc/", "https://x", 3},
        {"ok", "http://h/", "https://x", 3},    {"ok", "https://h/", "javascript:alert(1)", 3},
        {"ok", "https://h/", "https://x", 2},   {"ok", "https://h/", "https://x", -1},
        {"ok", "https://h/", "https://x", 4},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " " + c.img + " " + std::to_string(c.type));
        auto r = House_ad_record::create(static_cast<Type>(c.type), c.name, c.img, c.url, "t",
                                         false, true);
        EXPECT_FALSE(r->save());
        // An id of -1 means the record has no row; a refused save must leave it so.
        EXPECT_EQ(r->get_id(), -1);
    }
    EXPECT_TRUE(ads()->get_all().empty());
    // A bad name yields no path at all, so it cannot point outside the picture folder.
    EXPECT_EQ(House_ad_record::create(kelo::app::TINDRA, "../x", "https://h/", "", "", false, true)
                  ->get_file_path(),
              "");
}

TEST_F(HouseAdTest, RowsRoundTripAndSaveByIdReplaces) {
    auto alpha =
        House_ad_record::create(kelo::app::COLOR, "alpha", "https://h/", "market://details?id=a",
                                "It's \"new\"; try it", false, true);
    ASSERT_TRUE(alpha->save());
    ASSERT_NE(alpha->get_id(), -1);
    add("beta", "https://h/", kelo::app::TINDRA, true, true);

    auto read = ads()->get("alpha");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_id(), alpha->get_id());
    EXPECT_EQ(read->get_app_type(), kelo::app::COLOR);
    EXPECT_EQ(read->get_text(), "It's \"new\"; try it");
    EXPECT_EQ(read->get_url(), "market://details?id=a");
    // The quotes must be matched as part of the name. If they reached the SQL as syntax, the
    // condition would hold for every row and a record would come back.
    EXPECT_EQ(ads()->get("x' OR '1'='1"), nullptr);

    // read is a second object carrying alpha's id, so saving it updates that row and the count
    // stays at 2 instead of growing to 3.
    read->set_active(false);
    ASSERT_TRUE(read->save());
    EXPECT_EQ(ads()->get_all().size(), 2u);
    EXPECT_FALSE(ads()->get("alpha")->is_active());
    EXPECT_TRUE(ads()->get_all_to_download().empty());
    ASSERT_EQ(ads()->get_all_active().size(), 1u);
    EXPECT_EQ(ads()->get_all_active()[0]->get_name(), "beta");
    ads()->clear();
    EXPECT_TRUE(ads()->get_all().empty());
}

TEST_F(HouseAdTest, CheckRetiresMarksOrDownloads) {
    allow_plain_http();
    test_support::HttpTestServer server;
    server.setHandler([](const test_support::HttpRecordedRequest& r) {
        return r.path == "/img/gamma_720.png" ? test_support::HttpReply::ok("picture")
                                              : test_support::HttpReply::status_only(404);
    });
    install("com.brenvik.quilletcolor");
    add("alpha", server.url("/img/"), kelo::app::COLOR);  // its app is installed
    add("beta", server.url("/img/"));                     // picture already there
    add("gamma", server.url("/img/"));                    // to download
    add("delta", server.url("/none/"));                   // download fails
    put_file("beta");

    frame();  // the check scheduled when the store was made
    ASSERT_TRUE(frames_until([&] { return ads()->pending_downloads() == 0; }));
    // Each ad takes its own path through the check: an installed app retires alpha, an existing
    // file marks beta without a request, a good reply marks gamma, and the 404 leaves delta active
    // and not downloaded so that it can be retried.
    EXPECT_FALSE(ads()->get("alpha")->is_active());
    EXPECT_TRUE(ads()->get("beta")->is_downloaded());
    EXPECT_TRUE(ads()->get("gamma")->is_downloaded());
    EXPECT_TRUE(ads()->get("gamma")->is_active());
    EXPECT_FALSE(ads()->get("delta")->is_downloaded());
    EXPECT_TRUE(ads()->get("delta")->is_active());
    EXPECT_FALSE(has_file("delta"));
    std::ifstream in(dir / "house_ad_gamma");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "picture");

    std::vector<std::string> paths;
    for (const auto& r : server.requests()) paths.push_back(r.path);
    // Downloads may reach the server in either order, so the paths are sorted first. alpha and
    // beta are absent because no request was made for them.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/img/gamma_720.png", "/none/delta_720.png"}));

    // A failed download is tried again by the next check.
    ads()->check();
    ASSERT_TRUE(frames_until([&] { return ads()->pending_downloads() == 0; }));
    // Two requests from the first check plus one for delta; gamma is already downloaded and is not
    // asked for again.
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(HouseAdTest, PictureAlreadyDownloadingIsNotFetchedAgain) {
    allow_plain_http();
    test_support::HttpTestServer server;
    test_support::HttpReply slow = test_support::HttpReply::ok("picture");
    // The delay keeps the first download running while the other checks happen, so one request per
    // check would show up as a count of 3.
    slow.delay_seconds = 0.3;
    server.setDefaultReply(slow);
    add("alpha", server.url("/"));
    ads()->check();
    ads()->check();
    frame();  // the scheduled check
    ASSERT_TRUE(frames_until([&] { return ads()->get("alpha")->is_downloaded(); }));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HouseAdTest, OversizedPictureIsRefusedWhole) {
    allow_plain_http();
    test_support::HttpTestServer server;
    server.setDefaultReply(
        test_support::HttpReply::ok(std::string(kelo::Downloader::DEFAULT_MAX_BYTES + 1, 'x')));
    add("alpha", server.url("/"));
    frame();
    // No pending downloads could also mean that none has started, so the request count is checked
    // too.
    ASSERT_TRUE(frames_until(
        [&] { return server.requestCount() == 1 && ads()->pending_downloads() == 0; }));
    EXPECT_FALSE(ads()->get("alpha")->is_downloaded());
    // Looks for the prefix and not the full name, so a partly written picture under a longer name
    // is caught as well.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind("house_ad_", 0), 0u) << e.path();
}

TEST_F(HouseAdTest, ActiveAdIsTheFirstShowableOne) {
    add("alpha", "https://h/", kelo::app::COLOR, true, true);  // app installed: retired
    add("beta", "https://h/", kelo::app::TINDRA, true, true);  // picture gone: back to download
    add("gamma", "https://h/", kelo::app::TINDRA, true, true);
    add("delta", "https://h/", kelo::app::TINDRA, true, true);
    put_file("gamma");
    put_file("delta");
    install("com.brenvik.quilletcolor");

    // This test runs no frame, so the work is done by get_active itself: it retires alpha, sends
    // beta back to download and stops at gamma, the first ad whose picture is present.
    auto active = ads()->get_active();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->get_name(), "gamma");
    EXPECT_FALSE(ads()->get("alpha")->is_active());
    EXPECT_FALSE(ads()->get("beta")->is_downloaded());
    EXPECT_TRUE(ads()->get("beta")->is_active());

    // Closing or tapping retires it; the next one shows.
    active->set_active(false);
    // get_active reads the store, so the change to this object counts only once it is saved.
    active->save();
    EXPECT_EQ(ads()->get_active()->get_name(), "delta");
    ads()->remove_file(ads()->get("delta"));
    EXPECT_FALSE(has_file("delta"));
    // Nothing is left to show: alpha and gamma are inactive, beta is waiting for download and
    // delta has lost its file.
    EXPECT_EQ(ads()->get_active(), nullptr);
}

}  // namespace
