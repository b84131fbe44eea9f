/*
 * Exercises the utility functions for version comparison, random ids and numbers, clocks, text and
 * files. Pure functions are driven by tables of inputs and expected results, while random output
 * is checked by shape, range and spread. File tests run inside a temporary folder that the fixture
 * installs as the writable folder, so relative names such as "a.txt" resolve there. The writable
 * folder and the random generator are shared state, which is why the fixture resets the one and
 * the random test reseeds the other.
 */
#include "kelo/core/base/utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>
#include <string>

namespace {

// A fresh temporary folder used as the writable folder for one test.
class UtilsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kelo_utils_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // Passed without a trailing slash; get_writable_path() is expected to return it with one.
        utils::set_writable_path(_dir);
    }
    void TearDown() override {
        utils::set_writable_path("");
        std::system(("rm -rf '" + _dir + "'").c_str());
    }
    std::string _dir;
};

}  // namespace

TEST(UtilsVersion, ComparesMajorMinorPatch) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Parts compare as numbers: 1.9.9 is less than 1.10.0 because 9 < 10, although plain text
    // order would say the opposite. Missing parts count as 0, so 2.0 and 2.0.0 are equal and
    // neither is less, while 2 is less than 2.0.1.
    const Case cases[] = {
        {"", "1.0.0", false},
        {"", "", false},
        {"1.9.9", "1.10.0", true},
        {"1.10.0", "1.9.9", false},
        {"2.0", "2.0.0", false},
        {"2.0.0", "2.0", false},
        {"2.3.26", "2.3.27", true},
        {"2.3.27", "2.3.27", false},
        {"2", "2.0.1", true},
        {"1.2.3", "1.3", true},
        {"3.0.0", "10.0.0", true},
        {"abc", "0.0.1", true},  // unreadable parts count 0
        {"1.2.3.4", "1.2.3", false},
        {"99999999999.0.0", "1.0.0", false},  // an oversized part does not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(utils::is_app_version_less(c.a, c.b), c.less);
    }
}

TEST(UtilsIds, GuidHasFiveUpperCaseHexGroups) {
    // regex_match must cover the whole string, so extra characters before or after the 32 digits
    // and four hyphens also fail.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string guid = utils::generateGUID();
        ASSERT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    // A set drops duplicates, so 200 entries mean that no id came twice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UtilsIds, GenerateIdShapes) {
    const std::regex alphanumeric("[0-9A-Za-z]{10}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = utils::generate_id(10, true);
        ASSERT_TRUE(std::regex_match(id, alphanumeric)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);

    // This draws 50 * 100 = 5000 characters. Letters and digits alone give at most 62 distinct
    // codes, so passing 80 proves the wider range is used, while the gap up to 86 tolerates a few
    // codes that chance left out.
    std::set<char> codes;
    for (int i = 0; i < 50; ++i) {
        for (char c : utils::generate_id(100, false)) {
            ASSERT_GE(c, 40);
            ASSERT_LE(c, 125);
            codes.insert(c);
        }
    }
    EXPECT_GT(codes.size(), 80u);  // all 86 codes are reachable, not just alphanumerics
    EXPECT_EQ(utils::generate_id(0, true), "");
    EXPECT_EQ(utils::generate_id(-3, false), "");
}

TEST(UtilsRandom, NumbersStayInRangeAndFollowTheSeed) {
    utils::seed_generator(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        const int n = utils::get_random_number();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 1000);
        first.push_back(n);
    }
    // The same seed must replay the same 100 numbers, so the generator may keep no other state
    // that affects them.
    utils::seed_generator(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(utils::get_random_number(), first[i]);
    utils::seed_generator(0);  // 0 is not a valid minstd seed; it becomes 1
    utils::seed_generator(1);
    const int after_one = utils::get_random_number();
    // Seeding again restarts the sequence, so both draws are the first after their seed and can be
    // compared.
    utils::seed_generator(0);
    EXPECT_EQ(utils::get_random_number(), after_one);
    utils::update_generator_seed(12345);
    EXPECT_LE(utils::get_random_number(), 1000);
}

TEST(UtilsTime, ClocksAgreeWithTheSystem) {
    const std::int64_t ms = utils::getCurrentTimeInMilliseconds();
    const std::int64_t s = utils::get_current_date();
    // The two clocks are read one after the other, so a second may tick over in between: 1999 ms
    // gives 1 while the later read gives 2. A difference of one is therefore accepted.
    EXPECT_LE(std::llabs(ms / 1000 - s), 1);
    EXPECT_GT(s, 1600000000);
    // The hour or minute can roll over during the test, so the local time is taken before and
    // after the calls and either reading is accepted.
    std::tm before{};
    std::tm after{};
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &before);
    const int hours = utils::getCurrentHours();
    const int minutes = utils::getCurrentMinutes();
    now = std::time(nullptr);
    localtime_r(&now, &after);
    EXPECT_TRUE(hours == before.tm_hour || hours == after.tm_hour) << hours;
    EXPECT_TRUE(minutes == before.tm_min || minutes == after.tm_min) << minutes;
}

TEST(UtilsText, ToStringAndReplace) {
    EXPECT_EQ(utils::toString({}), "");
    // A comma follows every number, the last one included, so code that splits this text must
    // expect the trailing separator.
    EXPECT_EQ(utils::toString({1, -2, 30}), "1,-2,30,");
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
    };
    // Only the first match is replaced: "aaa" without one "a" is "aa". An empty search text leaves
    // the input as it was.
    const Case cases[] = {
        {"Solve %NAME% in %NAME%", "%NAME%", "\"Cat\"", "Solve \"Cat\" in %NAME%"},
        {"no marker", "%APP%", "x", "no marker"},
        {"abc", "", "x", "abc"},
        {"aaa", "a", "", "aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utils::replace(c.text, c.search, c.replacement), c.result);
    }
}

TEST_F(UtilsFiles, WriteReadRenameDelete) {
    EXPECT_EQ(utils::get_writable_path(), _dir + "/");
    EXPECT_FALSE(utils::isFileExists("a.txt"));
    EXPECT_EQ(utils::readFromFile("a.txt"), "");

    // The 40 lines of just over 300 characters make 12350 bytes, enough to expose a reader that
    // cuts lines or content at a small buffer size.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + " " + std::string(300, 'x') + "\n";
    ASSERT_TRUE(utils::writeToFile(text, "a.txt"));
    EXPECT_TRUE(utils::isFileExists("a.txt"));
    EXPECT_TRUE(utils::isFileExists(_dir + "/", "a.txt"));
    EXPECT_TRUE(utils::is_file_exists(_dir + "/a.txt"));
    EXPECT_EQ(utils::readFromFile("a.txt"), text);  // long lines survive whole

    // The new text is much shorter than the old, so a leftover tail would show as well as an
    // append.
    ASSERT_TRUE(utils::writeToFile("short", "a.txt"));
    EXPECT_EQ(utils::readFromFile("a.txt"), "short");  // replaced, not appended

    ASSERT_TRUE(utils::renameFile("a.txt", "b.txt"));
    EXPECT_FALSE(utils::isFileExists("a.txt"));
    EXPECT_EQ(utils::readFromFile("b.txt"), "short");
    // The source was renamed away above, so a missing source must be reported as failure.
    EXPECT_FALSE(utils::renameFile("a.txt", "c.txt"));

    EXPECT_TRUE(utils::deleteFile("b.txt"));
    EXPECT_FALSE(utils::deleteFile("b.txt"));
    ASSERT_TRUE(utils::writeToFile("x", "c.txt"));
    EXPECT_TRUE(utils::deleteFile(_dir + "/", "c.txt"));
    EXPECT_FALSE(utils::isFileExists("c.txt"));

    // Writing does not create missing parent folders; the call reports failure instead.
    EXPECT_FALSE(utils::writeToFile("x", "missing/folder.txt"));
}

TEST_F(UtilsFiles, DirectoriesArePrivateAndDescribed) {
    const std::string folder = _dir + "/sub";
    ASSERT_TRUE(utils::createDirectory(folder));
    EXPECT_TRUE(utils::createDirectory(folder));  // already there
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: full
    // access for the owner and none for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The size and the two names in parentheses differ between machines, so the pattern fixes only
    // their form.
    const std::regex folder_line(".*/sub: [0-9]+ drwx------ \\([^,]+,[^)]+\\)");
    EXPECT_TRUE(std::regex_match(utils::get_file_permissions(folder), folder_line))
        << utils::get_file_permissions(folder);

    ASSERT_TRUE(utils::writeToFile("12345", "f"));
    // Setting the mode explicitly makes the expected text independent of the process umask.
    chmod((_dir + "/f").c_str(), 0640);
    const std::string line = utils::get_file_permissions(_dir + "/f");
    // The 18 characters after the folder are "/f: 5 -rw-r----- (": six up to the mode, ten for the
    // mode and two for the space and bracket. The names that follow are left out, as they depend
    // on the machine.
    EXPECT_EQ(line.substr(0, _dir.size() + 18), _dir + "/f: 5 -rw-r----- (") << line;

    EXPECT_EQ(utils::get_file_permissions(_dir + "/none"),
              _dir + "/none: can't get stat: No such file or directory");
    EXPECT_FALSE(utils::createDirectory(_dir + "/f"));            // a file stands there
    EXPECT_FALSE(utils::createDirectory(_dir + "/none/deeper"));  // no parent
}
