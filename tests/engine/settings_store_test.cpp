#include "engine/platform/settings_store.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// A fresh folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        path = (dir / "settings.json").string();
    }
    void TearDown() override {}
    void writeRaw(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string readRaw(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    test_support::Temp_dir temp{"settings"};
    fs::path dir;
    std::string path;
};

using SettingsStoreThreaded = SettingsStoreTest;

TEST_F(SettingsStoreTest, EveryKindSurvivesAReload) {
    const std::string text_with_everything = std::string("quote\" slash\\ line\n nul\0 é 中", 27);
    {
        SettingsStore s(path);
        EXPECT_TRUE(s.setBool("b_true", true));
        EXPECT_TRUE(s.setBool("b_false", false));
        EXPECT_TRUE(s.setInt("i_min", INT_MIN));
        EXPECT_TRUE(s.setInt("i_max", INT_MAX));
        EXPECT_TRUE(s.setFloat("f", 0.1f));
        EXPECT_TRUE(s.setFloat("f_max", FLT_MAX));
        EXPECT_TRUE(s.setDouble("d", 0.1));
        EXPECT_TRUE(s.setDouble("d_big_long", 9007199254740993.0));  // a long kept as double
        EXPECT_TRUE(s.setDouble("d_tiny", 5e-324));
        EXPECT_TRUE(s.setString("s", text_with_everything));
        EXPECT_TRUE(s.setString("s_empty", ""));
    }
    SettingsStore r(path);  // each set reached the disk: a new store sees all of them
    EXPECT_TRUE(r.getBool("b_true", false));
    EXPECT_FALSE(r.getBool("b_false", true));
    EXPECT_EQ(r.getInt("i_min", 0), INT_MIN);
    EXPECT_EQ(r.getInt("i_max", 0), INT_MAX);
    EXPECT_EQ(r.getFloat("f", 0), 0.1f);
    EXPECT_EQ(r.getFloat("f_max", 0), FLT_MAX);
    EXPECT_EQ(r.getDouble("d", 0), 0.1);
    EXPECT_EQ(r.getDouble("d_big_long", 0), 9007199254740993.0);
    EXPECT_EQ(r.getDouble("d_tiny", 0), 5e-324);
    EXPECT_EQ(r.getString("s", "x"), text_with_everything);
    EXPECT_EQ(r.getString("s_empty", "x"), "");
    EXPECT_TRUE(r.hasKey("s_empty"));
    EXPECT_FALSE(r.hasKey("absent"));
    EXPECT_FALSE(r.loadFoundDamagedFile());
}

TEST_F(SettingsStoreTest, ReadsOfAnotherKindGiveTheDefaultExceptBetweenNumbers) {
    SettingsStore s(path);
    s.setDouble("d", -2.75);
    s.setDouble("huge", 1e12);
    s.setInt("i", 7);
    s.setString("text", "12");
    s.setBool("flag", true);

    EXPECT_EQ(s.getInt("d", 99), -2);          // truncates
    EXPECT_EQ(s.getInt("huge", 99), INT_MAX);  // clamped
    EXPECT_EQ(s.getDouble("i", 99), 7.0);
    EXPECT_EQ(s.getFloat("i", 99), 7.0f);
    EXPECT_EQ(s.getInt("text", 99), 99);
    EXPECT_EQ(s.getString("i", "def"), "def");
    EXPECT_TRUE(s.getBool("i", true));
    EXPECT_FALSE(s.getBool("i", false));
    EXPECT_EQ(s.getInt("flag", 99), 99);
    EXPECT_EQ(s.getString("absent", "def"), "def");

    s.setString("i", "now text");  // a key may change kind
    EXPECT_EQ(SettingsStore(path).getString("i"), "now text");
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string damaged[] = {"", "{\"a\": 1", "[1, 2]", "\"text\"", std::string("\0\1\2", 3)};
    for (const auto& text : damaged) {
        SCOPED_TRACE(testing::PrintToString(text));
        writeRaw(text);
        SettingsStore s(path);
        EXPECT_EQ(s.getInt("a", -1), -1);
        EXPECT_TRUE(s.loadFoundDamagedFile());
        EXPECT_EQ(readRaw(path + ".damaged"), text);
        EXPECT_TRUE(s.setInt("a", 5));
        SettingsStore again(path);
        EXPECT_EQ(again.getInt("a", -1), 5);
        EXPECT_FALSE(again.loadFoundDamagedFile());
        fs::remove(path);
    }
}

std::string nested_arrays(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

// Stores that cannot be read at all: each is moved to "<file>.damaged" as it stands, the
// getters answer their defaults, the load problem is told once, and the next set makes a
// fresh store without touching the copy kept aside.
TEST_F(SettingsStoreTest, UnreadableStoreIsKeptAsideAndReplacedWithDefaults) {
    const std::string deep = "{\"a\": " + nested_arrays(64) + "}";  // 65 levels
    const struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* problem;  // part of the told problem
    } cases[] = {
        {"a directory", [](const std::string& p) { fs::create_directories(fs::path(p) / "x"); },
         "not a regular file"},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"invalid UTF-8",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "{\"a\": \"\xff\xfe\"}";
         },
         "not a JSON object"},
        {"too deep", [&deep](const std::string& p) { std::ofstream(p, std::ios::binary) << deep; },
         "deeper than 64"},
        {"no permission",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "{\"a\": 1}";
             fs::permissions(p, fs::perms::none);
         },
         "unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "no permission" && ::geteuid() == 0) continue;  // root reads
        c.make(path);
        const fs::file_status before = fs::symlink_status(path);
        SettingsStore s(path);
        EXPECT_EQ(s.getInt("a", -1), -1);
        EXPECT_EQ(s.getString("b", "def"), "def");
        EXPECT_TRUE(s.loadFoundDamagedFile());
        const std::string problem = s.takeLoadProblem();
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(s.takeLoadProblem(), "");
        EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), before.type());
        EXPECT_TRUE(s.setInt("a", 5));
        EXPECT_EQ(SettingsStore(path).getInt("a", -1), 5);
        EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), before.type());
        fs::remove_all(path + ".damaged");
        fs::remove(path);
    }
}

TEST_F(SettingsStoreTest, SixtyFourLevelsAreStillAStore) {
    writeRaw("{\"a\": 7, \"b\": " + nested_arrays(63) + "}");
    SettingsStore s(path);
    EXPECT_EQ(s.getInt("a", -1), 7);
    EXPECT_FALSE(s.loadFoundDamagedFile());
    EXPECT_EQ(s.takeLoadProblem(), "");
}

// An earlier copy kept aside that cannot be replaced (a folder with content) does not make
// the store write over the unreadable one: it goes to the next free name.
TEST_F(SettingsStoreTest, KeptAsideUnderAFreeNameWhenTheUsualOneIsTaken) {
    fs::create_directories(path + ".damaged/old");
    writeRaw("{broken");
    SettingsStore s(path);
    EXPECT_TRUE(s.setInt("a", 1));
    EXPECT_EQ(readRaw(path + ".damaged.1"), "{broken");
    EXPECT_TRUE(fs::is_directory(path + ".damaged/old"));
    EXPECT_EQ(SettingsStore(path).getInt("a", -1), 1);
}

// "<file>.XXXXXX" is what a write killed before its rename leaves behind.
TEST_F(SettingsStoreTest, TemporaryFilesOfAKilledWriteAreRemovedOnTheNextStart) {
    writeRaw("{\"a\": 3}");
    const std::string leftovers[] = {path + ".Ab3xYz", path + ".000000"};
    const std::string kept[] = {path + ".damaged", path + ".Ab3xY", path + ".Ab3x-z",
                                (dir / "other.json.Ab3xYz").string()};
    for (const auto& p : leftovers) std::ofstream(p) << "{\"a\": 1";
    for (const auto& p : kept) std::ofstream(p) << "keep";
    fs::create_directory(path + ".dir123");
    SettingsStore s(path);
    EXPECT_EQ(s.getInt("a", -1), 3);
    for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : kept) EXPECT_EQ(readRaw(p), "keep") << p;
    EXPECT_TRUE(fs::is_directory(path + ".dir123"));
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedAndFlushedLater) {
    std::string nested = (dir / "later" / "settings.json").string();
    SettingsStore s(nested);
    EXPECT_FALSE(s.setInt("n", 3));  // the folder is missing
    EXPECT_EQ(s.getInt("n", 0), 3);  // kept in memory
    EXPECT_FALSE(s.flush());
    fs::create_directory(dir / "later");
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(SettingsStore(nested).getInt("n", 0), 3);

    s.setFilePath(path);  // moves to another file, read afresh
    EXPECT_EQ(s.getInt("n", 0), 0);
}

TEST_F(SettingsStoreThreaded, ConcurrentWritersLoseNothing) {
    SettingsStore s(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&s, t] {
            for (int i = 0; i < 25; ++i) {
                s.setInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
                s.getInt("t0_0", 0);
            }
        });
    }
    for (auto& t : threads) t.join();
    SettingsStore r(path);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(r.getInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
        }
    }
}

std::string blob_for(int n) {
    return std::string(3000, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

// A child process writes a counter (and a blob after it) in a long loop, reporting each value
// once its set has returned; it is killed with SIGKILL at a random moment. The store must then
// read cleanly and hold the last reported value or the one being written.
TEST_F(SettingsStoreTest, WriterKilledAtRandomMomentsLeavesAReadableStore) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> wait_us(2000, 60000);
    int counter = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    std::string blob_before;  // the blob found after the previous round
    while (rounds < 40 && (rounds < 8 || std::chrono::steady_clock::now() < deadline)) {
        ++rounds;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SettingsStore s(path);
            int n = s.getInt("counter", 0);
            for (int i = 0; i < 1000000; ++i) {
                ++n;
                if (!s.setInt("counter", n) || !s.setString("blob", blob_for(n))) _exit(3);
                if (::write(fds[1], &n, sizeof n) != sizeof n) _exit(4);
            }
            _exit(0);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;

        int last = counter, n = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) last = n;
        ::close(fds[0]);

        SettingsStore s(path);
        int stored = s.getInt("counter", 0);
        ASSERT_FALSE(s.loadFoundDamagedFile()) << "round " << rounds;
        ASSERT_TRUE(stored == last || stored == last + 1)
            << "round " << rounds << ": stored " << stored << ", last reported " << last;
        // The blob follows its counter: the one for this value, for the one before it, or the
        // blob left by an earlier round when this one was killed before its first blob.
        std::string blob = s.getString("blob", "");
        std::string previous = stored > 1 ? blob_for(stored - 1) : "";
        EXPECT_TRUE(blob == blob_for(stored) || blob == previous || blob == blob_before)
            << "round " << rounds;
        blob_before = blob;
        counter = stored;
    }
    EXPECT_GT(counter, 0);
}

}  // namespace
