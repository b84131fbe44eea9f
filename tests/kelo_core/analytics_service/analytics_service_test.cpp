// Analytics uploads, remote configuration and house-ad pictures against the local analytics
// service over HTTPS, with CAs made for the run.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "tests/kelo_core/analytics_fixture.h"
#include "tests/kelo_core/analytics_service/service_process.h"

namespace {

using analytics_test::json;
using analytics_test::fs::path;
using kelo::Analytics;
namespace fs = analytics_test::fs;

// Runs each test against a service process started for it in SetUp, with the client's
// configuration pointed at that process, so batches, request counts and faults from one test don't
// reach the next.
class AnalyticsService : public analytics_test::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The folder has to exist first: the process object creates `pictures` inside it with a
        // plain mkdir, which makes no parent folders.
        fs::create_directories(dir / "service");
        service =
            std::make_unique<test_support::AnalyticsServiceProcess>((dir / "service").string());
        ASSERT_TRUE(service->started()) << "the analytics service did not start";
        kelo::config::i().set("analytics_base_url", service->base_url());
        kelo::config::i().set("analytics_ca_file", service->ca_file());
    }
    void TearDown() override {
        Fixture::TearDown();  // the client first, so nothing is in flight when the service stops
        service.reset();
    }

    // Stores n events whose `seq` runs from first to first + n - 1, so a batch can later be
    // checked by its numbers: log_events(3, 6) gives 6, 7 and 8.
    void log_events(int n, int first = 0) {
        auto* a = analytics_with_providers();
        for (int i = first; i < first + n; ++i)
            a->log_event(Analytics::SHARE, Analytics::NO_VALUE, json{{"seq", i}});
    }
    // One upload, run until its reply has been handled.
    void upload() {
        auto* a = t_singleton<Analytics>::i();
        a->send_events();
        // A timeout here fails the test but returns only from this helper, so the caller goes on.
        ASSERT_TRUE(frames_until([a] { return !a->is_sending(); }));
    }
    // Reads the `seq` numbers of the batch at a zero-based index. An answer without the `batch `
    // prefix gives an empty list, so the caller's comparison fails instead of the parser throwing.
    std::vector<int> batch_seqs(int index) {
        const std::string answer = service->command("batch " + std::to_string(index));
        std::vector<int> seqs;
        if (answer.rfind("batch ", 0) != 0) return seqs;
        for (const auto& record : json::parse(answer.substr(6)))
            seqs.push_back(record["parameters"]["seq"]);
        return seqs;
    }

    std::unique_ptr<test_support::AnalyticsServiceProcess> service;
};

std::vector<int> range(int first, int count) {
    std::vector<int> v;
    for (int i = first; i < first + count; ++i) v.push_back(i);
    return v;
}

TEST_F(AnalyticsService, UploadsInBatchesOfAHundredByIdAndDeletesWhatWasAccepted) {
    log_events(250);
    ASSERT_EQ(stored(), 250u);

    upload();
    EXPECT_EQ(service->command("batches"), "batches 100");
    EXPECT_EQ(batch_seqs(0), range(0, 100));
    EXPECT_EQ(stored(), 150u);
    // The rows left are the later ones.
    EXPECT_EQ(json::parse(kelo::AnalyticsEvent::get(1).at(0)->getData())["parameters"]["seq"], 100);

    upload();
    upload();
    EXPECT_EQ(service->command("batches"), "batches 100,100,50");
    EXPECT_EQ(batch_seqs(2), range(200, 50));
    EXPECT_EQ(stored(), 0u);

    // The service stored each record as the client wrote it.
    const json first = json::parse(service->command("batch 0").substr(6)).at(0);
    EXPECT_EQ(first["name"], "share");
    EXPECT_EQ(first["store"], "play");
    EXPECT_EQ(first["app_id"], 1);
}

// Each round sets a fault for one upload and follows it with a normal one. The table is empty when
// a round starts, so `before` is 3 and the first upload leaves either 3 rows or none.
TEST_F(AnalyticsService, RepliesDecideWhetherEventsAreKept) {
    // A reply over the client's body limit after a 200 still means the events arrived.
    engine::HttpClient::getInstance()->setMaxBodySize(100000);
    // `kept` says whether the three rows survive the faulted upload. A 500 or 400 reply removes
    // them just as an accepted upload does, while 404, 503 and a dropped connection leave them for
    // another try.
    const struct {
        const char* fault;
        bool kept;
    } cases[] = {
        {"status 500", false}, {"status 400", false},
        {"status 404", true},  {"status 503", true},
        {"drop", true},        {"garbage", false},
        {"bomb", false},       {"oversized 200000", false},
    };
    int seq = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        log_events(3, seq);
        seq += 3;
        const size_t before = stored();
        ASSERT_EQ(service->command(std::string("fault events ") + c.fault), "ok");
        upload();
        EXPECT_EQ(stored(), c.kept ? before : before - 3);
        // Kept events go with the next upload, which the service accepts.
        upload();
        // When nothing was kept, the second upload has no rows and makes no request, which is why
        // the total below is 8 + 3 = 11.
        EXPECT_EQ(stored(), 0u);
    }
    // One request per case, and a second one for each of the three kept batches.
    EXPECT_EQ(service->number("requests"), 11);
}

TEST_F(AnalyticsService, SlowReplyPastTheTimeoutKeepsTheEvents) {
    // The client's limit of 1.0 is well under the service's delay of 3, so the upload ends with no
    // status to act on and the rows stay.
    engine::HttpClient::getInstance()->setTimeout(1.0);
    log_events(2);
    ASSERT_EQ(service->command("fault events slow 3"), "ok");
    upload();
    EXPECT_EQ(stored(), 2u);
}

TEST_F(AnalyticsService, UntrustedCertificateSendsNothing) {
    fs::create_directories(dir / "other");
    // The second service needs a folder of its own: certificates found in a folder are reused, so
    // sharing one would give both services the same CA and the connection would succeed.
    test_support::AnalyticsServiceProcess other((dir / "other").string());
    ASSERT_TRUE(other.started());
    kelo::config::i().set("analytics_base_url", other.base_url());  // its CA is not the trusted one

    log_events(3);
    upload();
    EXPECT_EQ(stored(), 3u);
    EXPECT_EQ(other.number("requests"), 0);
    EXPECT_EQ(other.number("count"), 0);

    // Plain http is not used for analytics at all.
    kelo::config::i().set("analytics_base_url",
                          "http://127.0.0.1:" + std::to_string(service->port()));
    t_singleton<Analytics>::i()->send_events();
    // Checked before any frame runs, so false means that no upload was started, not that one has
    // already ended. The port belongs to the running service, so the refusal isn't for lack of a
    // listener.
    EXPECT_FALSE(t_singleton<Analytics>::i()->is_sending());
}

TEST_F(AnalyticsService, RemoteConfigurationReachesTheHandlersOnce) {
    analytics_test::RecordingConfiguration configuration;
    const json config = {
        {"init", {{"1", {{"tutorial_v2", 30}, {"autocomplete", 50}}}}},
        {"house_ad", {{"1", {{"alpha", {{"img", "https://127.0.0.1/"}, {"app_type", 3}}}}}}},
        {"launch", {{"message", "hello"}}},
    };
    ASSERT_EQ(service->command("config " + config.dump()), "ok");
    log_events(1);
    upload();
    ASSERT_TRUE(frames_until([&] { return !configuration.calls.empty(); }));
    // The order is fixed by the client: json keeps its members sorted by name, which would put
    // "init" before "launch".
    EXPECT_EQ(configuration.calls, (std::vector<std::string>{"house_ad", "launch", "init"}));
    EXPECT_EQ(configuration.last_init["1"]["tutorial_v2"], 30);
    EXPECT_TRUE(configuration.is_applied());
    // A second store opened on the same file sees the flag only if it was written to disk, not
    // just held in memory.
    EXPECT_TRUE(engine::SettingsStore(engine::SettingsStore::getInstance()->getFilePath())
                    .getBool("ConfigApplied"));

    // The next reply applies everything but "init".
    log_events(1, 1);
    upload();
    ASSERT_TRUE(frames_until([&] { return configuration.calls.size() >= 5; }));
    EXPECT_EQ(configuration.calls,
              (std::vector<std::string>{"house_ad", "launch", "init", "house_ad", "launch"}));
}

TEST_F(AnalyticsService, MalformedConfigurationIsIgnoredWithoutHarm) {
    analytics_test::RecordingConfiguration configuration;
    // The `config` lines put wrong types at different depths: the whole configuration, a part, an
    // entry, a value. The `reply` lines replace the reply itself.
    const std::string replies[] = {
        "config 7",
        "config [1, 2]",
        R"(config {"init": "x", "house_ad": [1], "launch": {"message": 5}})",
        R"(config {"init": {"1": {"tutorial_v2": "thirty"}}, "house_ad": {"1": {"a": {"img": 1}}}, "launch": null})",
        R"(config {"init": {"1": null}, "house_ad": {"1": "a"}, "launch": []})",
        R"(config {"init": [], "house_ad": null, "launch": true})",
        "reply not json at all",
        R"(reply {"no_config": {"init": {"1": {"tutorial_v2": 1}}}})",
        "reply ",
    };
    int seq = 0;
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply);
        ASSERT_EQ(service->command(reply), "ok");
        // One new event per round, because an upload with nothing stored would make no request and
        // never fetch the prepared reply.
        log_events(1, seq++);
        upload();
        for (int i = 0; i < 3; ++i) frame();  // delivery of "configuration_ready"
        EXPECT_TRUE(configuration.calls.empty());
        EXPECT_EQ(stored(), 0u);
    }
    EXPECT_FALSE(configuration.is_applied());
    EXPECT_FALSE(t_singleton<kelo::common_preferences>::i()->isConfigApplied());
}

class HouseAdPictures : public AnalyticsService {
protected:
    void SetUp() override {
        AnalyticsService::SetUp();
        screen::setFullSizes(800, 1280);
        t_singleton<Resources>::i()->setSearchPaths({"width_480", "width_720"});
        // The chosen width goes into the picture's file name: for this 800x1280 screen the client
        // asks for `alpha_720.png`, the file written below.
        ASSERT_EQ(t_singleton<Resources>::i()->get_width(), 720);
        engine::HttpClient::getInstance()->setCaFile(service->ca_file());
        // 8 signature bytes and 5000 filler bytes, 5008 in all. They include line-end characters,
        // so the file is written and read in binary mode to stay unchanged.
        picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\x42');
        std::ofstream(path(service->pictures()) / "alpha_720.png", std::ios::binary) << picture;
    }
    kelo::House_ad_record_ptr store_alpha() {
        auto record = kelo::House_ad_record::create(
            kelo::app::TINDRA, "alpha", service->base_url() + "/pictures/",
            "https://example.invalid/alpha", "Try it", false, true);
        EXPECT_TRUE(record->save());
        return record;
    }
    static std::string read(const path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts by prefix rather than full name, so a partly written file with an added suffix would
    // be found too.
    size_t files_in_writable() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().rfind("house_ad_", 0) == 0;
        return n;
    }
    std::string picture;
};

TEST_F(HouseAdPictures, PictureDownloadedOnceAndTheAdActivated) {
    store_alpha();
    auto* ads = t_singleton<kelo::House_ad>::i();
    // The delay keeps the first download in flight when check() is called again, which is the case
    // under test.
    ASSERT_EQ(service->command("fault pictures slow 0.3"), "ok");
    frame();       // the scheduled check starts the download
    ads->check();  // already downloading: not fetched again
    ASSERT_TRUE(frames_until(
        [&] { return ads->pending_downloads() == 0 && ads->get("alpha")->is_downloaded(); }));
    EXPECT_EQ(service->number("pictures"), 1);
    EXPECT_EQ(read(dir / "house_ad_alpha"), picture);
    ASSERT_NE(ads->get_active(), nullptr);
    EXPECT_EQ(ads->get_active()->get_name(), "alpha");
}

TEST_F(HouseAdPictures, OversizedPictureLeavesNoFileAndTheRowAsItWas) {
    store_alpha();
    auto* ads = t_singleton<kelo::House_ad>::i();
    ASSERT_EQ(service->command("fault pictures oversized 3000000"), "ok");
    frame();
    ASSERT_TRUE(frames_until([&] { return ads->pending_downloads() == 0; }));
    EXPECT_EQ(files_in_writable(), 0u);
    EXPECT_FALSE(ads->get("alpha")->is_downloaded());
    EXPECT_EQ(ads->get_active(), nullptr);

    // A dropped connection likewise; the next check then fetches the picture.
    ASSERT_EQ(service->command("fault pictures drop"), "ok");
    ads->check();
    ASSERT_TRUE(frames_until([&] { return ads->pending_downloads() == 0; }));
    EXPECT_EQ(files_in_writable(), 0u);
    ads->check();
    ASSERT_TRUE(frames_until([&] { return ads->get("alpha")->is_downloaded(); }));
    // The oversized, the dropped and the good request make 3: neither failure stops the ad from
    // being tried again.
    EXPECT_EQ(service->number("pictures"), 3);
}

}  // namespace
