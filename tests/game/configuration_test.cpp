// The game's remote-configuration handlers: A/B rolls with an injected draw, the conditions
// around them, and the house-ad filter.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/data/configuration.h"
#include "game/data/distribution.h"
#include "game/data/preferences.h"
#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/logger.h"
#include "tests/kelo_core/analytics_fixture.h"

using nlohmann::json;

namespace {

// Gives the handlers the surroundings they read: permitted link schemes, the running app with its
// store "play", and a language. Tests then change the language or the draw as they need.
class Configuration : public analytics_test::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        kelo::config::i().set("allowed_link_schemes", json::array({"https", "market"}));
        t_singleton<kelo::common_distribution>::i()->set(kelo::app::ORIGINAL, "quillet", "play");
        language("en");
    }
    void TearDown() override {
        // The injected draw is static and would outlive the singletons, so it is cleared here. The
        // singletons go next, so that no preference or stored ad reaches the following test, and
        // the base is torn down last.
        configuration::set_random_function({});
        t_singletons::destroy_all();
        kelo::config::i().set("allowed_link_schemes", nullptr);
        Fixture::TearDown();
    }
    static void language(const std::string& code) {
        t_singleton<kelo::common_preferences>::i()->setLanguage(code);
    }
    static void draws(int value) {
        // The value is captured by copy because the function is called long after draws() has
        // returned.
        configuration::set_random_function([value] { return value; });
    }
    Preferences* prefs() { return t_singleton<Preferences>::i(); }
    configuration* config() { return t_singleton<configuration>::i(); }
    kelo::House_ad* ads() { return t_singleton<kelo::House_ad>::i(); }
};

}  // namespace

// The cases agree with one rule: a roll wins when the draw is below ten times the percentage. 499
// wins against 50 (limit 500) and 999 does not; 1000 loses even against 100. Text and fractions
// never win: 1.5 loses to a draw of 0.
TEST_F(Configuration, PercentageRolls) {
    const struct {
        int draw;
        json member;  // the value of "p", or null for none
        bool wins;
    } cases[] = {
        {0, 100, true},         {0, 50, true},         {0, nullptr, false}, {999, 100, true},
        {999, 50, false},       {999, nullptr, false}, {1000, 100, false},  {1000, 50, false},
        {1000, nullptr, false}, {0, "100", false},     {0, 1.5, false},     {499, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.draw) + " against " + c.member.dump());
        draws(c.draw);
        json object = json::object();
        // Null in the table leaves the member out altogether, so this tests an absent member and
        // not one holding null.
        if (!c.member.is_null()) object["p"] = c.member;
        EXPECT_EQ(configuration::is_enabled(object, "p"), c.wins);
    }
    // An array has no named members, so the roll must lose instead of throwing.
    EXPECT_FALSE(configuration::is_enabled(json::array({1}), "p"));
}

// Each case gives the handler one set of percentages and one draw used for all its rolls. The
// controls change in the English and Russian cases but not in the German one, while automatic
// crossing wins in German too.
TEST_F(Configuration, InitializationRollsTheDefaultsOfAFirstStart) {
    const struct {
        const char* name;
        json ab;
        const char* lang;
        int draw;
        // A winning tutorial_v2 stores 1 and tutorial_v3 stores 2. With a draw of 500 both win
        // against 100, and the later one overwrites the 1 with a 2.
        int tutorial, controls;
        bool autocomplete;
    } cases[] = {
        {"both tutorials win: the later one",
         {{"tutorial_v2", 100}, {"tutorial_v3", 100}},
         "en",
         500,
         2,
         0,
         false},
        {"the highest draw loses",
         {{"tutorial_v2", 100}, {"tutorial_v3", 100}},
         "en",
         1000,
         0,
         0,
         false},
        {"tutorial v2 only", {{"tutorial_v2", 100}}, "en", 0, 1, 0, false},
        {"controls in English", {{"controls_v2", 100}}, "en", 0, 0, 1, false},
        {"controls in Russian", {{"controls_v3", 100}}, "ru", 0, 0, 2, false},
        {"controls not in German",
         {{"controls_v2", 100}, {"controls_v3", 100}},
         "de",
         0,
         0,
         0,
         false},
        {"automatic crossing", {{"autocomplete", 100}}, "de", 0, 0, 0, true},
        {"members of other kinds",
         {{"tutorial_v2", "100"}, {"autocomplete", true}},
         "en",
         0,
         0,
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of preferences, because SetUp() runs once per test. Without this
        // reset, a win in one case would pass as the result of the next.
        prefs()->setTutorialVersion(0);
        prefs()->set_controls_version(0);
        prefs()->set_autocomplete_enabled(false);
        language(c.lang);
        draws(c.draw);
        config()->process_initialization({{"1", c.ab}});
        EXPECT_EQ(prefs()->getTutorialVersion(), c.tutorial);
        EXPECT_EQ(prefs()->get_controls_version(), c.controls);
        EXPECT_EQ(prefs()->is_autocomplete_enabled(), c.autocomplete);
        // The check parameter is set in every case, even where no roll wins.
        EXPECT_EQ(t_singleton<kelo::common_preferences>::i()->get_analytics_check_parameter(), 4);
    }
}

// A draw of 0 would win both rolls, so the defaults can stay unchanged only because a last puzzle
// is recorded.
TEST_F(Configuration, InitializationAfterAPlayedPuzzleOnlySetsTheCheck) {
    draws(0);
    prefs()->set_last_puzzle(12);
    config()->process_initialization({{"1", {{"tutorial_v2", 100}, {"autocomplete", 100}}}});
    EXPECT_EQ(t_singleton<kelo::common_preferences>::i()->get_analytics_check_parameter(), 4);
    EXPECT_EQ(prefs()->getTutorialVersion(), 0);
    EXPECT_FALSE(prefs()->is_autocomplete_enabled());

    // Without the member "1", or not an object: nothing at all.
    t_singleton<kelo::common_preferences>::i()->set_analytics_check_parameter(0);
    // With the parameter back at 0 and the last puzzle no longer 12, neither the 4 set above nor
    // the played puzzle can explain the result that follows.
    prefs()->set_last_puzzle(-2);
    for (const json& part : {json{{"2", {{"tutorial_v2", 100}}}}, json::array({1}), json("x")}) {
        config()->process_initialization(part);
    }
    EXPECT_EQ(t_singleton<kelo::common_preferences>::i()->get_analytics_check_parameter(), 0);
    EXPECT_EQ(prefs()->getTutorialVersion(), 0);
}

// Only three ads may remain: the stored one unchanged, one falling back to English, and one in
// German. The others are refused for their app type, name, link or picture address, or for a value
// of the wrong kind.
TEST_F(Configuration, HouseAdFilter) {
    language("de");
    // Reports an app as installed, which makes the ad of type 1 pointless and drops it.
    native::set_parameters(R"({"installed": ["com.brenvik.quilletcolor"]})");
    // Saved before the handler runs, so that the definition of the same name meets an existing
    // record. That record keeps its text "Old" and does not take "New". Names under .invalid never
    // resolve, so no link leads to a real host.
    auto known = kelo::House_ad_record::create(kelo::app::TINDRA, "known", "https://127.0.0.1:9/",
                                               "https://old.invalid", "Old", false, true);
    ASSERT_TRUE(ads()->save(known));
    // Builds a definition that passes the filter unless an argument spoils it, which lets a case
    // differ in a single point.
    auto ad = [](int type, json url, json text = {{"en", "Hello"}}) {
        return json{
            {"app_type", type}, {"url", url}, {"text", text}, {"img", "https://127.0.0.1:9/p/"}};
    };
    const json play = {{"play", "https://store.invalid/app"}};
    json defs = {
        {"same_type", ad(0, play)},
        {"installed", ad(1, play)},
        {"other_store", ad(3, {{"amazon", "https://a.invalid"}})},
        {"empty_link", ad(3, {{"play", ""}})},
        {"known", ad(3, play, {{"en", "New"}})},
        {"fallback", ad(3, play, {{"en", "Hello"}, {"de", ""}})},
        {"localized",
         ad(3, {{"play", "market://details?id=x"}}, {{"de", "Hallo"}, {"en", "Hello"}})},
        {"bad name!", ad(3, play)},
        {"bad_link", ad(3, {{"play", "javascript:alert(1)"}})},
        {"bad_kind", {{"app_type", "3"}, {"url", play}, {"img", "https://127.0.0.1:9/"}}},
        {"plain_http_picture",
         {{"app_type", 3}, {"url", play}, {"text", {{"en", "x"}}}, {"img", "http://127.0.0.1:9/"}}},
        {"unknown_type", ad(2, play)},
        {"negative_type", ad(-1, play)},
        {"type_past_int", ad(0, play)},
        {"type_past_int64", ad(0, play)},
        {"not_an_object", 7},
    };
    // ad() takes an int, which can hold neither this value nor the next, so both are written into
    // the finished definitions.
    defs["type_past_int"]["app_type"] = 4294967299LL;  // 3 once cut to 32 bits
    // The largest unsigned 64-bit number; reinterpreted as signed it would be -1.
    defs["type_past_int64"]["app_type"] = 18446744073709551615ULL;
    config()->process_house_ad({{"1", defs}});
    auto all = ads()->get_all();
    // Comparing the whole map catches an ad that should have been dropped as well as one that was
    // lost.
    std::map<std::string, std::string> texts;
    for (const auto& entry : all) texts[entry.first] = entry.second->get_text();
    EXPECT_EQ(texts, (std::map<std::string, std::string>{
                         {"known", "Old"}, {"fallback", "Hello"}, {"localized", "Hallo"}}));
    // Has to stop the test on failure: operator[] below would insert an empty entry, and that
    // would then be dereferenced.
    ASSERT_TRUE(all.count("localized"));
    const auto& stored = *all["localized"];
    EXPECT_EQ(stored.get_url(), "market://details?id=x");
    EXPECT_EQ(stored.get_img(), "https://127.0.0.1:9/p/");
    EXPECT_EQ(stored.get_app_type(), kelo::app::TINDRA);
    EXPECT_FALSE(stored.is_downloaded());
    EXPECT_TRUE(stored.is_active());
    // Something was stored, so the pictures are being fetched.
    EXPECT_GT(ads()->pending_downloads(), 0u);
}

// One definition has a name that is stored already and the other advertises the running app's own
// type. Nothing is stored, so no picture may be fetched, in contrast to the test above.
TEST_F(Configuration, NothingNewStartsNoDownload) {
    auto known = kelo::House_ad_record::create(kelo::app::TINDRA, "known", "https://127.0.0.1:9/",
                                               "https://x.invalid", "Old", false, true);
    ASSERT_TRUE(ads()->save(known));
    config()->process_house_ad(
        {{"1",
          {{"known",
            {{"app_type", 3}, {"url", {{"play", "https://y.invalid"}}}, {"img", "https://h/"}}},
           {"mine",
            {{"app_type", 0}, {"url", {{"play", "https://y.invalid"}}}, {"img", "https://h/"}}}}}});
    EXPECT_EQ(ads()->pending_downloads(), 0u);
    EXPECT_EQ(ads()->get_all().size(), 1u);
    // The call only has to return normally when given a member such as this one.
    config()->process_on_launch({{"1", {{"anything", 1}}}});
}

// A remote configuration nested deeper than 64 levels (here a house ad's text) is malformed as
// a whole: nothing of it is applied, and a breadcrumb says why.
TEST_F(Configuration, ConfigurationNestedTooDeepIsRefused) {
    config();  // listens for the configuration
    auto reply = [](int text_depth) {
        // The ad object is the fifth level; the text adds `text_depth` more.
        return R"({"config": {"init": {"1": {"tutorial_v2": 100}}, "house_ad": {"1": {"deep": )"
               R"({"app_type": 3, "url": {"play": "https://s.invalid/a"}, )"
               R"("img": "https://127.0.0.1:9/p/", "text": )" +
               std::string(static_cast<size_t>(text_depth), '[') +
               std::string(static_cast<size_t>(text_depth), ']') + "}}}}}";
    };
    draws(0);
    // Clears earlier breadcrumbs, so the last event checked below comes from this test.
    logger::reset();
    // 60 levels of text make 65 in all, just one too many; 100000 shows that extreme depth is
    // refused in the same way and does not exhaust the stack.
    for (const int depth : {100000, 60}) {
        bus->dispatch_event(kelo::common_configuration::CONFIGURATION_READY_ID,
                            kelo::value(reply(depth)));
        frame();
        EXPECT_EQ(logger::last_event(), std::string("Json parse ") + json_nesting::TOO_DEEP);
        EXPECT_TRUE(ads()->get_all().empty());
        // The init part is well formed and a draw of 0 would win its roll. That it stays at 0
        // shows the refusal covers the whole reply and not only the ad.
        EXPECT_EQ(prefs()->getTutorialVersion(), 0);
        EXPECT_FALSE(config()->is_applied());
    }
    bus->dispatch_event(kelo::common_configuration::CONFIGURATION_READY_ID,
                        kelo::value(reply(59)));  // 64 levels in all
    frame();
    // Five outer levels plus 59 reach the limit of 64 exactly. The refusals before do not keep
    // this configuration from being applied.
    EXPECT_EQ(ads()->get_all().size(), 1u);
    EXPECT_EQ(prefs()->getTutorialVersion(), 1);
}
