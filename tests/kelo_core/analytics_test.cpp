// Event records, the stored-event table, reply handling and the remote configuration's
// application. Uploads over the network are tested against the local service
// (tests/kelo_core/analytics_service).
#include <gtest/gtest.h>

#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/utils.h"
#include "tests/kelo_core/analytics_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using analytics_test::json;
using kelo::Analytics;
using kelo::AnalyticsEvent;

class AnalyticsTest : public analytics_test::Fixture {
protected:
    // Parses the newest stored record: get(0) sets no limit and rows come in id order, so the last
    // is the latest. At least one event must be stored, since back() on an empty list is
    // undefined.
    json last_record() { return json::parse(AnalyticsEvent::get(0).back()->getData()); }
    static std::vector<std::string> keys(const json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items()) names.push_back(item.key());
        return names;
    }
};

TEST_F(AnalyticsTest, LaunchRecordHoldsDeviceAndUserOthersDoNot) {
    environment::setAbi("arm64-v8a");
    environment::setBrand("Acme");
    environment::setHardware("qcom");
    environment::setLanguageCode("de-AT");
    environment::setModel("A1");
    environment::setOsVersion("14");
    screen::set(720, 1280);
    auto* prefs = t_singleton<kelo::common_preferences>::i();
    prefs->setAppVersion("2.3.4");
    prefs->append_solved_count(4);

    auto* a = analytics_with_providers();
    a->set_get_ab_function([] { return json{{"tutorial", 1}}; });
    a->set_get_settings_function([] { return json{{"music", true}}; });
    a->log_event(Analytics::LAUNCH);
    const json launch = last_record();
    EXPECT_EQ(keys(launch),
              (std::vector<std::string>{"ab", "app_id", "app_version", "date", "device", "name",
                                        "parameters", "store", "user", "uuid"}));
    EXPECT_EQ(launch["device"], (json{{"abi", "arm64-v8a"},
                                      {"brand", "Acme"},
                                      {"hardware", "qcom"},
                                      {"language", "de-AT"},
                                      {"model", "A1"},
                                      {"os", "14"},
                                      {"screen", "720x1280"}}));
    EXPECT_EQ(launch["user"], (json{{"settings", {{"music", true}}}, {"solved", 4}}));
    EXPECT_EQ(launch["name"], "launch");
    EXPECT_EQ(launch["app_version"], "2.3.4");
    EXPECT_EQ(launch["app_id"], 1);
    EXPECT_EQ(launch["store"], "play");
    EXPECT_EQ(launch["uuid"], prefs->getUuid());
    EXPECT_EQ(launch["parameters"], json::object());
    // `date` is in seconds and the clock in milliseconds, hence the division; 5 seconds of slack
    // cover the time between logging and checking.
    EXPECT_NEAR(launch["date"].get<double>(), utils::getCurrentTimeInMilliseconds() / 1000.0, 5.0);
    // Stored compactly, members in name order.
    const std::string text = AnalyticsEvent::get(0).back()->getData();
    // rfind(prefix, 0) == 0 tests that the text starts with the prefix. The comparison stops at
    // `date`, whose value differs from run to run.
    EXPECT_EQ(
        text.rfind("{\"ab\":{\"tutorial\":1},\"app_id\":1,\"app_version\":\"2.3.4\",\"date\":", 0),
        0u)
        << text;

    a->log_event(Analytics::SHARE, 5, json{{"k", "v"}});
    const json share = last_record();
    EXPECT_FALSE(share.contains("device"));
    EXPECT_FALSE(share.contains("user"));
    EXPECT_EQ(share["parameters"], (json{{"k", "v"}, {"parameter", 5}}));

    // Without the optional providers: no "ab", no "settings".
    t_singleton<Analytics>::destroy();
    // The new instance has none of the functions set above. The solved count lives in the
    // preferences, which were not destroyed, so it is still 4.
    a = analytics_with_providers();
    // An array can't carry named parameters and is replaced by an empty object; NO_VALUE adds no
    // "parameter" member.
    a->log_event(Analytics::LAUNCH, Analytics::NO_VALUE, json::array({1}));
    const json bare = last_record();
    EXPECT_FALSE(bare.contains("ab"));
    EXPECT_EQ(bare["user"], (json{{"solved", 4}}));
    EXPECT_EQ(bare["parameters"], json::object());
}

TEST_F(AnalyticsTest, NothingIsRecordedBeforeTheProviders) {
    auto* a = t_singleton<Analytics>::i();
    // The store alone isn't enough: the first event is dropped, not queued, so the count is still
    // 0 once the app type is set too.
    a->set_get_store([] { return std::string("play"); });
    a->log_event(Analytics::LAUNCH);
    EXPECT_EQ(stored(), 0u);
    a->set_get_app_type([] { return 0; });
    a->log_event(static_cast<Analytics::Event>(5));  // no name
    EXPECT_EQ(stored(), 0u);
    a->log_event(Analytics::HINT_USED);
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(last_record()["name"], "hint_used");
}

TEST(AnalyticsJson, WrittenCompactlyWithFifteenDigits) {
    // NaN has no JSON form and becomes null; a byte that isn't valid UTF-8 becomes U+FFFD, bytes
    // EF BF BD, instead of throwing as dump() does by default. 1.0 keeps its decimal point, and
    // the largest unsigned 64-bit value keeps all its digits.
    const struct {
        json value;
        const char* text;
    } cases[] = {
        {json{{"b", 1}, {"a", json::array({true, nullptr})}}, R"({"a":[true,null],"b":1})"},
        {0.1, "0.1"},
        {1.0, "1.0"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5e20, "-2.5e+20"},
        {std::nan(""), "null"},
        {"quote \" and \\", R"("quote \" and \\")"},
        {std::string("bad \xff byte"), "\"bad \xEF\xBF\xBD byte\""},
        {-7, "-7"},
        {18446744073709551615ull, "18446744073709551615"},
    };
    for (const auto& c : cases) EXPECT_EQ(Analytics::write_json(c.value), c.text);
}

TEST(AnalyticsRules, WhichEventsGoAtOnce) {
    // Pairs around each limit: a PUZZLE_SOLVED value of 999 goes at once and 1000 waits;
    // PUZZLE_OPENED goes at 0 and waits at -1. PUZZLES_NOT_FOUND needs no value, while LAUNCH and
    // HINT_USED wait even with one.
    const struct {
        Analytics::Event event;
        int value;
        bool now;
    } cases[] = {
        {Analytics::PUZZLE_SOLVED, 999, true},
        {Analytics::PUZZLE_SOLVED, 1000, false},
        {Analytics::PUZZLE_SOLVED, Analytics::NO_VALUE, false},
        {Analytics::PUZZLE_OPENED, 0, true},
        {Analytics::PUZZLE_OPENED, -1, false},
        {Analytics::PUZZLES_NOT_FOUND, Analytics::NO_VALUE, true},
        {Analytics::LAUNCH, 1, false},
        {Analytics::HINT_USED, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.event << " " << c.value);
        EXPECT_EQ(Analytics::is_needs_to_be_send_immediate(c.event, c.value), c.now);
    }
    EXPECT_EQ(Analytics::get_event_name(Analytics::PUZZLES_NOT_FOUND), "puzzles_not_found");
    EXPECT_EQ(Analytics::get_event_name(Analytics::FIRST_LAUNCH), "first_launch");
}

TEST_F(AnalyticsTest, ImmediateEventsStartAnUploadThatAFailureKeeps) {
    // Nothing listens on this port, so the upload fails without a reply and its rows must stay.
    kelo::config::i().set("analytics_base_url",
                          "https://127.0.0.1:" + std::to_string(test_support::unused_local_port()));
    auto* a = analytics_with_providers();
    a->log_event(Analytics::PUZZLE_SOLVED, 1000);
    EXPECT_FALSE(a->is_sending());
    a->log_event(Analytics::PUZZLE_SOLVED, 999);
    // Seen before any frame runs, so the upload can't have been handled yet. Both events are still
    // stored afterwards, including the 1000 one that didn't start it.
    EXPECT_TRUE(a->is_sending());
    a->send_events();  // one upload at a time
    ASSERT_TRUE(frames_until([a] { return !a->is_sending(); }));
    EXPECT_EQ(stored(), 2u);
    a->resume();  // no connection: the next upload may start
    EXPECT_TRUE(a->is_sending());
    ASSERT_TRUE(frames_until([a] { return !a->is_sending(); }));
}

TEST_F(AnalyticsTest, StoredEventsByIdAndRemovedById) {
    AnalyticsEvent::initialize();
    std::vector<int> ids;
    // The apostrophe checks that text comes back from the table unchanged; pasted into a quoted
    // SQL string it would end the string early.
    for (const char* text : {"{\"n\":\"it's\"}", "[2]", "3", "4"})
        ids.push_back(AnalyticsEvent::create(text)->getId());
    EXPECT_LT(ids[0], ids[1]);
    auto first = AnalyticsEvent::get(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->getData(), "{\"n\":\"it's\"}");
    EXPECT_EQ(first[1]->getId(), ids[1]);
    // Removes the two lowest ids, so "3" and "4" remain; removing rest[1], the "4", then leaves
    // ids[2].
    AnalyticsEvent::remove(first);
    auto rest = AnalyticsEvent::get(0);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0]->getData(), "3");
    rest[1]->remove();
    ASSERT_EQ(AnalyticsEvent::get(0).size(), 1u);
    EXPECT_EQ(AnalyticsEvent::get(0)[0]->getId(), ids[2]);
}

TEST_F(AnalyticsTest, OnlyAnInflatedNonEmptyReplyIsDispatched) {
    std::vector<std::string> payloads;
    auto listener = bus->add_listener(kelo::common_configuration::CONFIGURATION_READY_ID,
                                      [&](const kelo::value& v) { payloads.push_back(v); });
    auto* a = analytics_with_providers();
    // The 404 row carries the same good body as the first, so its status alone stops it. The last
    // 200 row is 17 MiB of spaces, which compress to a small body and grow past the cap when
    // inflated.
    const struct {
        long status;
        std::string body;
        bool dispatched;
    } cases[] = {
        {200, zip::compress_string("{\"config\":{}}"), true},
        {200, "", false},
        {200, "not zlib", false},
        {200, zip::compress_string(std::string(17u * 1024 * 1024, ' ')), false},  // past the cap
        {404, zip::compress_string("{\"config\":{}}"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        payloads.clear();
        engine::HttpResponse response;
        response.status = c.status;
        response.body = c.body;
        a->process_response(response);
        // The bus delivers during a frame, not inside process_response().
        frame();
        EXPECT_EQ(payloads.size(), c.dispatched ? 1u : 0u);
    }
    // The listener holds a reference to `payloads` and has to go before that local does.
    bus->remove_listener(listener);
}

TEST_F(AnalyticsTest, ConfigurationPartsInOrderInitOnlyOnce) {
    const json config = {{"launch", {{"message", "m"}}},
                         {"init", {{"1", {{"tutorial_v2", 1}}}}},
                         {"house_ad", {{"1", json::object()}}}};
    {
        // The block ends the first object before its successor is made, so `again` stands alone,
        // as after a restart. Calling apply() twice shows "init" running once and the other parts
        // both times.
        analytics_test::RecordingConfiguration c;
        EXPECT_FALSE(c.is_applied());
        c.apply(config);
        c.apply(config);
        EXPECT_EQ(c.calls,
                  (std::vector<std::string>{"house_ad", "launch", "init", "house_ad", "launch"}));
    }
    // After a restart the setting still holds.
    t_singleton<kelo::common_preferences>::destroy();
    analytics_test::RecordingConfiguration again;
    EXPECT_TRUE(again.is_applied());
    again.apply(config);
    EXPECT_EQ(again.calls, (std::vector<std::string>{"house_ad", "launch"}));
}

TEST_F(AnalyticsTest, FailingPartsAreSkippedAlone) {
    analytics_test::RecordingConfiguration c;
    // Parts run as "house_ad", "launch", "init": the first fails on a number, the last on text
    // where a number belongs, and "launch" between them still runs.
    c.apply({{"init", {{"1", {{"tutorial_v2", "x"}}}}},
             {"house_ad", 3},
             {"launch", {{"message", "m"}}}});
    EXPECT_EQ(c.calls, (std::vector<std::string>{"launch"}));
    // A failed "init" leaves the applied flag unset; if it were set here, the good "init" below
    // would be shut out.
    EXPECT_FALSE(c.is_applied());
    EXPECT_FALSE(t_singleton<kelo::common_preferences>::i()->isConfigApplied());
    // A later good "init" is still applied.
    c.apply({{"init", {{"1", {{"tutorial_v2", 2}}}}}});
    EXPECT_TRUE(c.is_applied());
}

TEST_F(AnalyticsTest, ConfigurationArrivesThroughTheBus) {
    analytics_test::RecordingConfiguration c;
    // Each text fails one step further in: empty, cut short, not an object, no "config", a
    // "config" of the wrong type, a part of the wrong type.
    const char* ignored[] = {
        "", "{", "[]", "{\"other\":1}", "{\"config\":\"x\"}", "{\"config\":{\"launch\":1}}"};
    for (const char* text : ignored)
        bus->dispatch_event(kelo::common_configuration::CONFIGURATION_READY_ID, kelo::value(text));
    bus->dispatch_event(kelo::common_configuration::CONFIGURATION_READY_ID, kelo::value(42));
    frame();
    frame();
    EXPECT_TRUE(c.calls.empty());
    // Sent last to show that the bad events did not end the subscription.
    bus->dispatch_event(kelo::common_configuration::CONFIGURATION_READY_ID,
                        kelo::value(std::string("{\"config\":{\"launch\":{\"message\":\"hi\"}}}")));
    frame();
    EXPECT_EQ(c.calls, (std::vector<std::string>{"launch"}));
}

}  // namespace
