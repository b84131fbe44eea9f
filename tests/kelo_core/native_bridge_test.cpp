// The bridge without a JVM: Java calls yield their defaults; the export bodies reach the bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/director.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/value.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/utf.h"

namespace {

class NativeBridge : public ::testing::Test {
protected:
    // A new director starts the clock and the frame count afresh. The bus pointer is fetched for
    // each test because TearDown destroys the object behind it.
    void SetUp() override {
        engine::Director::destroyInstance();
        environment::reset();
        bus = t_singleton<kelo::EventManager>::i();
    }
    // The listeners hold references to locals of a test body that has already returned, so no
    // frame may be stepped from here on; the bus is destroyed first.
    void TearDown() override {
        t_singletons::destroy_all();
        engine::Director::destroyInstance();
        environment::reset();
    }
    // Time moves by n steps of dt seconds, whatever the real clock says, which keeps the delay
    // checks below repeatable.
    void frames(int n, float dt) { engine::Director::getInstance()->stepFrames(n, dt); }

    kelo::EventManager* bus = nullptr;
};

// Kept at namespace scope so that the lambda installed as handler needs no capture.
int g_configuration_changes = 0;

}  // namespace

TEST_F(NativeBridge, JavaMethodsYieldTheirDefaultsWithoutAVm) {
    // With a VM present the calls below could reach Java, and their results would say nothing
    // about the defaults.
    ASSERT_EQ(native::jni::get_vm(), nullptr);
    EXPECT_EQ(native::jni::get_env(), nullptr);
    EXPECT_EQ(native::get_rate_link(), "");
    EXPECT_EQ(native::get_share_link(), "");
    EXPECT_EQ(native::get_app_version(), "");
    EXPECT_EQ(native::copy_db("puzzles.db", true), "");
    EXPECT_FALSE(native::hasVibrator());
    // A level of 0 would read as an empty battery, so an unknown level is negative.
    EXPECT_EQ(native::getBatteryLevel(), -1.0f);
    // These calls return nothing to compare; the test passes if they come back at all. That
    // includes myAssert with a false condition, which must not end the process here.
    native::getEmailFromFacebook();
    native::closeFacebookSession();
    native::share("text", "link");
    native::openUrl("https://example.org");
    native::getTextFromDialog("title", "message");
    native::vibrate();
    native::slowFps(true);
    native::myAssert(false, "ignored");
    native::setParameters();
    EXPECT_EQ(native::getNativeString(nullptr, nullptr), "");
}

TEST_F(NativeBridge, KeyPressesStopAfterFinish) {
    std::vector<int> codes;
    bus->add_listener(kelo::OnKeyDownHandler::KEY_DOWN_ID,
                      [&](const kelo::value& v) { codes.push_back(static_cast<int>(v["code"])); });
    t_singleton<kelo::OnKeyDownHandler>::i()->setKeyHandlerEnabled(kelo::OnKeyDownHandler::BACK,
                                                                   true);
    EXPECT_TRUE(native::onKeyDown(kelo::OnKeyDownHandler::BACK));
    EXPECT_FALSE(native::onKeyDown(kelo::OnKeyDownHandler::MENU));  // not enabled
    frames(1, 0.02f);
    // The braces make a vector with one element, the key code 0; with parentheses it would be an
    // empty vector.
    EXPECT_EQ(codes, std::vector<int>{0});

    environment::finish();
    EXPECT_TRUE(environment::isFinished());
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_FALSE(native::onKeyDown(kelo::OnKeyDownHandler::BACK));
    // The extra frames give a press that was queued after finish() time to show up, so the
    // unchanged list proves that it was dropped.
    frames(2, 0.02f);
    EXPECT_EQ(codes, std::vector<int>{0});
}

// The text arrives as "get_text" about 0.1 s after the export ran; two quick texts both arrive.
TEST_F(NativeBridge, DialogTextArrivesAfterATenthOfASecond) {
    std::vector<std::pair<std::string, double>> got;
    bus->add_listener(native::GET_TEXT_ID, [&](const kelo::value& v) {
        got.emplace_back(static_cast<const std::string&>(v),
                         engine::Director::getInstance()->getTotalTime());
    });
    frames(1, 0.01f);
    const double start = engine::Director::getInstance()->getTotalTime();
    native::post_text_from_dialog("first \xF0\x9F\x98\x80");
    // With the first text posted at time 0, these three frames put the second at 0.03 s, and the
    // next thirty run to 0.33 s, well past both delays.
    frames(3, 0.01f);
    native::post_text_from_dialog("second");
    frames(30, 0.01f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "first \xF0\x9F\x98\x80");
    EXPECT_EQ(got[1].first, "second");
    // The small allowance covers rounding in the sum of many 0.01f steps. The upper bound below
    // leaves room for delivery on a later frame.
    EXPECT_GE(got[0].second - start, 0.1 - 1e-6);
    EXPECT_LE(got[0].second - start, 0.14);
    // The texts were posted 0.03 s apart, so a gap of at least 0.02 s shows that each has its own
    // delay and that the second neither joins nor replaces the first.
    EXPECT_GE(got[1].second - got[0].second, 0.02);
}

TEST_F(NativeBridge, EmailArrivesAsAnObject) {
    std::string email;
    // The address is a member of an object here, whereas the dialog text is itself the value of
    // its event.
    bus->add_listener(native::GET_EMAIL_ID, [&](const kelo::value& v) {
        email = static_cast<const std::string&>(v["email"]);
    });
    native::setUserEmail("someone@example.org");
    frames(1, 0.02f);
    EXPECT_EQ(email, "someone@example.org");
}

TEST_F(NativeBridge, ConfigurationChangeRunsTheInstalledHandler) {
    g_configuration_changes = 0;
    native::onConfigurationChanged();  // no handler yet: nothing
    native::set_configuration_changed_handler([] { ++g_configuration_changes; });
    native::onConfigurationChanged();
    // A null handler uninstalls the previous one. Of the three change calls just the middle one
    // finds a handler, hence the count of 1.
    native::set_configuration_changed_handler(nullptr);
    native::onConfigurationChanged();
    EXPECT_EQ(g_configuration_changes, 1);
}

TEST(NativeUtf, ConversionsBothWays) {
    const struct {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } round_trips[] = {
        {"ascii", u"abc", "abc"},
        {"empty", u"", ""},
        {"two bytes", u"\u00e9\u00df", "\xC3\xA9\xC3\x9F"},
        {"three bytes", u"\u20ac\u4e2d", "\xE2\x82\xAC\xE4\xB8\xAD"},
        {"emoji", u"\U0001F600!", "\xF0\x9F\x98\x80!"},
        {"nul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : round_trips) {
        SCOPED_TRACE(c.name);
        // The length is passed along with the pointer, so the text with a nul in the middle
        // converts as three units instead of stopping after "a".
        EXPECT_EQ(native::utf16_to_utf8(c.utf16.data(), c.utf16.size()), c.utf8);
        EXPECT_EQ(native::utf8_to_utf16(c.utf8), c.utf16);
    }
    // These cases go one way, because a replaced surrogate cannot be recovered. Each unpaired half
    // becomes U+FFFD, the bytes EF BF BD, so a pair in the wrong order yields two of them.
    const struct {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } from_utf16[] = {
        {"lone high surrogate", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"lone low surrogate", u"\xDE00z", "\xEF\xBF\xBDz"},
        {"swapped pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : from_utf16) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(native::utf16_to_utf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }
    // The first text is written as two literals because "\x80a" would be read as a single hex
    // escape. A byte that interrupts a sequence is decoded again on its own: E2 followed by "("
    // gives U+FFFD and then "(". Surrogate halves encoded as three bytes each are replaced one by
    // one, not joined into an emoji.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } from_utf8[] = {
        {"stray continuation",
         "\x80"
         "a",
         u"\uFFFDa"},
        {"cut-off sequence", "a\xE2\x82", u"a\uFFFD"},
        {"interrupted sequence", "\xE2(", u"\uFFFD("},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"above the last code point", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"bad lead byte", "\xFF", u"\uFFFD"},
        {"modified UTF-8 pair", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : from_utf8) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(native::utf8_to_utf16(c.utf8), c.utf16);
    }
}
