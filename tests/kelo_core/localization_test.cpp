/*
 * Checks how string tables are parsed, how a device language code picks a table, and which text a
 * key ends up showing. The parser and mapping tests run through lists of cases, while the fixture
 * tests write real tables under a temporary asset root and look keys up through getString.
 * Language state, asset root and settings store are shared by the whole process, so the fixture
 * points them at its own folder first and drops them afterwards. A test that changes the stored
 * language calls reset() before it looks a key up again, because the loaded table is kept until
 * then.
 */
#include "kelo/core/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/preferences.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::string>;

TEST(LocalizationParser, AwkwardLines) {
    // The end of a value is neither the first nor the last quote on the line: in "a" = "say "hi"
    // now"; the inner quotes belong to the value, but in "a" = "b"; // the "b" text the later
    // quotes do not.
    const struct {
        const char* name;
        std::string text;
        Entries expected;
    } cases[] = {
        {"plain", "\"OK\" = \"Fine\";\n", {{"OK", "Fine"}}},
        {"unspaced", "\"a\"=\"b\";", {{"a", "b"}}},
        {"tabs and blanks", "\t\"a\" \t=\t \"b\" ;  ", {{"a", "b"}}},
        {"byte-order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
        {"CR line ends", "\"a\" = \"b\";\r\n\"c\" = \"d\";\r\n", {{"a", "b"}, {"c", "d"}}},
        {"line break", "\"a\" = \"one\\ntwo\";", {{"a", "one\ntwo"}}},
        {"no equals sign", "just words\n\"a\" = \"b\";", {{"a", "b"}}},
        {"empty value", "\"a\" = \"\";", {{"a", ""}}},
        {"equals in the value", "\"a\" = \"x = y\";", {{"a", "x = y"}}},
        {"quotes inside the value", "\"a\" = \"say \"hi\" now\";", {{"a", "say \"hi\" now"}}},
        {"semicolon inside the value", "\"a\" = \"x; y\";", {{"a", "x; y"}}},
        {"missing semicolon", "\"a\" = \"b\"\n\"c\" = \"d\"", {{"a", "b"}, {"c", "d"}}},
        {"comment after the entry", "\"a\" = \"b\"; // the \"b\" text", {{"a", "b"}}},
        {"address in the value",
         "\"a\" = \"https://x.invalid/p\";",
         {{"a", "https://x.invalid/p"}}},
        {"comment lines",
         "// \"x\" = \"y\";\n/* \"p\" = \"q\";\n\"r\" = \"s\"; */\n\"a\" = \"b\";",
         {{"a", "b"}}},
        {"one-line block comment", "/* note */ \"a\" = \"b\";", {{"a", "b"}}},
        {"later entry wins", "\"a\" = \"1\";\n\"a\" = \"2\";", {{"a", "2"}}},
        {"unquoted", "key= value", {{"key", "value"}}},
        {"empty key", "\"\" = \"b\";", {}},
        {"UTF-8 text", "\"Hi\" = \"Привет, 世界\";", {{"Hi", "Привет, 世界"}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole maps are compared, so an extra entry picked out of a comment or a wordless line
        // fails as surely as a missing one. An empty value is kept as an entry, an empty key is
        // dropped.
        EXPECT_EQ(localization::parseStrings(c.text), c.expected);
    }
}

TEST(LocalizationLanguages, DeviceCodesMap) {
    // Letter case and the choice of "-" or "_" do not matter. Chinese needs a region or script to
    // find a table: bare "zh" ends at "en", just as the unknown "xx" and the empty code do.
    const std::pair<const char*, const char*> cases[] = {
        {"en", "en"},         {"EN-gb", "en"},    {"pt-BR", "pt"},
        {"iw", "he"},         {"he_IL", "he"},    {"zh_hk", "zh-CN"},
        {"zh-Hans", "zh-CN"}, {"zh_SG", "zh-CN"}, {"zh-Hant-TW", "zh-TW"},
        {"zh_MO", "zh-TW"},   {"zh", "en"},       {"xx", "en"},
        {"", "en"},           {"ko-KR", "ko"},    {"tr", "tr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localization::mapLanguageCode(c.first), c.second) << c.first;
}

TEST(LocalizationLanguages, FontFlags) {
    // Korean is the case that keeps the two flags apart: the font will do for titles but not for
    // the current text.
    const struct {
        const char* code;
        bool current;
        bool titles;
    } cases[] = {{"ko", false, true}, {"ja", false, false},    {"ar", false, false},
                 {"de", true, true},  {"zh-TW", false, false}, {"en", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        localization::setCurrentSupportedByRedIduFont(c.code);
        EXPECT_EQ(localization::isCurrentSupportedByRedIduFont(), c.current);
        EXPECT_EQ(localization::isTitlesSupportedByRedIduFont(), c.titles);
    }
    localization::clear();
}

// A temporary asset root with string tables, and settings in a temporary file.
class Localization : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test writes its tables
        // relative to an empty path.
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        engine::FileUtils::getInstance()->setAssetRoot(dir.string());
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        localization::clear();
    }
    void TearDown() override {
        localization::clear();
        // The preferences go before the settings store that they read and write through.
        t_singletons::destroy_all();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        environment::reset();
    }
    void table(const std::string& code, const std::string& text) {
        fs::create_directories(dir / "strings" / code);
        // The unnamed stream is closed at the end of this statement, so the table is complete on
        // disk before the caller loads it. A second call with the same code replaces the text.
        std::ofstream(dir / "strings" / code / "Localizable.strings") << text;
    }
    test_support::Temp_dir temp{"kelo_strings"};
    fs::path dir;
};

TEST_F(Localization, CurrentLanguageOverEnglishOverTheKey) {
    table("en", "\"Play\" = \"Play\";\n\"Quit\" = \"Quit\";\n");
    table("de", "\"Play\" = \"Spielen\";\n");
    // "de-AT" selects the "de" table. "Play" is in both tables and German wins, "Quit" is found in
    // English alone, and "Nowhere" is in neither and comes back as the key.
    environment::setLanguageCode("de-AT");
    EXPECT_EQ(localization::getString("Play"), "Spielen");
    EXPECT_EQ(localization::getString("Quit"), "Quit");
    EXPECT_EQ(localization::getString("Nowhere"), "Nowhere");
    EXPECT_TRUE(localization::isCurrentSupportedByRedIduFont());

    // The user's choice wins over the device; reset() rebuilds the table.
    table("ja", "\"Play\" = \"遊ぶ\";\n");
    t_singleton<kelo::common_preferences>::i()->setLanguage("ja");
    localization::reset();
    EXPECT_EQ(localization::getString("Play"), "遊ぶ");
    EXPECT_FALSE(localization::isCurrentSupportedByRedIduFont());
}

TEST_F(Localization, MissingTablesKeepWhatThereIs) {
    environment::setLanguageCode("ko");
    // No table at all: every key shows as itself; the flags stay as they were.
    EXPECT_EQ(localization::getString("Play"), "Play");
    EXPECT_TRUE(localization::isCurrentSupportedByRedIduFont());
    EXPECT_FALSE(localization::loadStrings(localization::getPath("en")));

    // The value differs from its key, so the lookup below can tell the English fallback from a key
    // shown as itself.
    table("en", "\"Play\" = \"Play!\";\n");
    table("fr", "");  // empty: counts as missing
    t_singleton<kelo::common_preferences>::i()->setLanguage("fr");
    localization::reset();
    EXPECT_EQ(localization::getString("Play"), "Play!");
    EXPECT_FALSE(localization::loadStrings(localization::getPath("fr")));
}

TEST_F(Localization, StoredLanguageMustBeOneOfTheFifteen) {
    table("en", "\"Play\" = \"Play\";\n");
    // Seen from the strings folder, "../secret" leads here. Reading "leaked" would mean that the
    // stored text had been used as part of a path.
    fs::create_directories(dir / "secret");
    std::ofstream(dir / "secret" / "Localizable.strings") << "\"Play\" = \"leaked\";\n";
    environment::setLanguageCode("es");
    auto* prefs = t_singleton<kelo::common_preferences>::i();
    // The stored code has to match exactly: "EN" and "zh-cn" are refused although device codes may
    // come in either case. The device language "es" then applies, and as it has no table the
    // English one answers.
    for (const char* stored : {"../secret", "xx", "EN", "zh-cn"}) {
        SCOPED_TRACE(stored);
        prefs->setLanguage(stored);
        EXPECT_EQ(localization::getCurrentLanguage(), "es");
        localization::reset();
        EXPECT_EQ(localization::getString("Play"), "Play");
    }
    prefs->setLanguage("zh-TW");
    EXPECT_EQ(localization::getCurrentLanguage(), "zh-TW");
}

TEST_F(Localization, LanguageListStartsWithTheDevice) {
    environment::setLanguageCode("de_DE");
    const std::vector<std::string> list = localization::getLanguages();
    // The device language comes first, English second, and the rest follow in alphabetical order.
    // With an English device the two leading places fall together, yet the count stays at fifteen
    // because no language is repeated.
    EXPECT_EQ(list, (std::vector<std::string>{"de", "en", "ar", "es", "fr", "he", "it", "ja", "ko",
                                              "nl", "pt", "ru", "tr", "zh-CN", "zh-TW"}));
    environment::setLanguageCode("en");
    EXPECT_EQ(localization::getLanguages().front(), "en");
    EXPECT_EQ(localization::getLanguages().size(), 15u);
}

TEST(LocalizationShipped, EveryTableParsesToEnglishKeys) {
    // Drops an asset root set by an earlier test, so that the tables are read from the default
    // one.
    engine::FileUtils::destroyInstance();
    const std::string en =
        engine::FileUtils::getInstance()->getStringFromFile(localization::getPath("en"));
    const Entries english = localization::parseStrings(en);
    ASSERT_FALSE(english.empty());
    environment::setLanguageCode("en");
    for (const auto& code : localization::getLanguages()) {
        SCOPED_TRACE(code);
        const Entries entries = localization::parseStrings(
            engine::FileUtils::getInstance()->getStringFromFile(localization::getPath(code)));
        EXPECT_FALSE(entries.empty());
        // The check runs one way: a translated key unknown to English fails, while an English key
        // without a translation passes, since lookup falls back to English.
        for (const auto& kv : entries) EXPECT_EQ(english.count(kv.first), 1u) << kv.first;
    }
    environment::reset();
}

}  // namespace
