/*
 * Follows breadcrumbs from a function signature to the crash-report library: a signature is
 * reduced to class and method, repeats and touch noise are dropped, and what remains is remembered
 * and passed on. The native side runs against small libraries that write down each call they get,
 * and the tests compare that record. Logger and bridge keep process-wide state, so the fixture
 * closes the bridge and resets the trail around each test.
 */
#include "kelo/core/base/logger.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kelo/core/base/native_logger.h"

namespace {

const char* const FIRE = "void kelo::EventManager::fire_event(std::shared_ptr<kelo::Event>)";
const char* const TOUCH_BEGAN =
    "void GameLayout::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*)";
const char* const TOUCH_MOVED =
    "void GameLayout::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*)";
const char* const TOUCH_ENDED =
    "void GameLayout::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*)";
const char* const MENU_SHOW = "void MenuLayout::show()";

std::string crashlib_dir(const char* variant) {
    return std::string(CRASHLIB_DIR) + "/" + variant;
}

// The stand-in library's record of the calls it got (loading it shares the logger's instance).
class Crashlib {
public:
    explicit Crashlib(const char* variant) {
        const std::string path = crashlib_dir(variant) + "/" + native_logger::LIBRARY_NAME;
        // Opening a path that is already loaded gives the same instance and raises its reference
        // count, so this object and the bridge see one record whichever of them loads first.
        _handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (_handle == nullptr) return;
        _record = reinterpret_cast<const char* (*)()>(dlsym(_handle, "crashlib_record"));
        _clear = reinterpret_cast<void (*)()>(dlsym(_handle, "crashlib_clear"));
        // Records survive as long as the library stays loaded, so old calls are wiped at the
        // start.
        if (_clear) _clear();
    }
    ~Crashlib() {
        // Gives back just this object's reference; the library remains loaded while the bridge
        // holds its own.
        if (_handle) dlclose(_handle);
    }
    bool loaded() const { return _record != nullptr && _clear != nullptr; }
    std::string record() const { return _record ? _record() : ""; }

private:
    void* _handle = nullptr;
    const char* (*_record)() = nullptr;
    void (*_clear)() = nullptr;
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        native_logger::close();
        logger::reset();
    }
    void TearDown() override {
        native_logger::close();
        logger::reset();
    }
};

// The names that reached the crash-report library, from its record.
std::vector<std::string> logged(const std::string& record) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // Walks the record line by line. From "initialize", "log:MenuLayout show" and "dispose" it
    // keeps "MenuLayout show", the part behind the four characters of the prefix.
    while (start < record.size()) {
        const std::size_t end = record.find('\n', start);
        const std::string line = record.substr(start, end - start);
        if (line.rfind("log:", 0) == 0) names.push_back(line.substr(4));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}

}  // namespace

TEST(LoggerReduce, SignaturesBecomeClassAndMethod) {
    struct Case {
        const char* signature;
        const char* detail;
        const char* name;
    };
    // The class is what stands before the last "::" of the function's own name. Return types and
    // parameters may contain "::", spaces, commas and parentheses too, as in
    // std::function<void(int)>, and must not be taken for it. A non-empty detail is appended after
    // a space.
    const Case cases[] = {
        {FIRE, "fps_manager_stop_id", "kelo::EventManager fire_event fps_manager_stop_id"},
        {FIRE, "", "kelo::EventManager fire_event"},
        {"virtual void GameLayout::onEnter()", "", "GameLayout onEnter"},
        {"static T* t_singleton<T>::i() [with T = kelo::AsyncTask]", "", "t_singleton<T> i"},
        {"std::string kelo::db::Database::path() const", "", "kelo::db::Database path"},
        {"std::map<int, std::string> kelo::Levels::names()", "", "kelo::Levels names"},
        {"std::function<void(int)> kelo::Sync::callback()", "", "kelo::Sync callback"},
        {"kelo::Node::Node()", "", "kelo::Node Node"},
        // No "::" in the function's own name.
        {"void on_load(JavaVM*)", "", "on_load"},
        {"int main(int, char**)", "start", "main start"},
        {"void handle(std::vector<std::string>)", "", "handle"},
        {"plain", "", "plain"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(logger::reduce(c.signature, c.detail), c.name);
    }
}

TEST_F(LoggerTest, DropsRepeatsAndTouchNoise) {
    struct Step {
        const char* signature;
        const char* detail;
        bool sent;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // An event is compared by its reduced name with the detail included, so "a" and "b" under one
    // signature are different events. Touches are judged by what was sent before them: directly
    // after a touch end they are dropped, and the fps stop event hides them only if a touch came
    // before it.
    const Case cases[] = {
        {"an immediate repeat is dropped",
         {{MENU_SHOW, "", true}, {MENU_SHOW, "", false}, {FIRE, "a", true}, {MENU_SHOW, "", true}}},
        {"the same signature with another detail is sent",
         {{FIRE, "a", true}, {FIRE, "b", true}, {FIRE, "b", false}}},
        {"touches after a touch end are dropped, another class is sent",
         {{TOUCH_ENDED, "", true},
          {TOUCH_MOVED, "", false},
          {TOUCH_BEGAN, "", false},
          {MENU_SHOW, "", true},
          {TOUCH_BEGAN, "", true}}},
        {"a touch after touch, fps stop is dropped",
         {{TOUCH_BEGAN, "", true},
          {FIRE, "fps_manager_stop_id", true},
          {TOUCH_MOVED, "", false},
          {MENU_SHOW, "", true}}},
        {"fps stop without a touch before it lets the touch through",
         {{MENU_SHOW, "", true}, {FIRE, "fps_manager_stop_id", true}, {TOUCH_MOVED, "", true}}},
        {"another event after fps stop is sent",
         {{TOUCH_BEGAN, "", true}, {FIRE, "fps_manager_stop_id", true}, {FIRE, "other", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the last event of one case could suppress the first step of the next.
        logger::reset();
        std::string last;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            // A sent event moves the former last one to the previous place, while a dropped event
            // must leave the last one as it was.
            const std::string before = logger::last_event();
            logger::addEvent(s.signature, s.detail);
            const std::string name = logger::reduce(s.signature, s.detail);
            if (s.sent) {
                EXPECT_EQ(logger::last_event(), name);
                EXPECT_EQ(logger::previous_event(), before);
            } else {
                EXPECT_EQ(logger::last_event(), before);
            }
        }
    }
}

TEST_F(LoggerTest, ForwardsSentBreadcrumbsToTheCrashLibrary) {
    // Opened before the bridge starts, so the clearing happens ahead of the first call. Its handle
    // also keeps the library loaded after the bridge closes, which is what allows the record to be
    // read at the end.
    Crashlib lib("full");
    ASSERT_TRUE(lib.loaded()) << dlerror();
    ASSERT_TRUE(native_logger::init(crashlib_dir("full")));
    EXPECT_TRUE(native_logger::is_present());
    EXPECT_TRUE(native_logger::init(crashlib_dir("full")));  // a second init changes nothing

    logger::addEvent(MENU_SHOW);
    logger::addEvent(MENU_SHOW);
    logger::addEvent(TOUCH_ENDED);
    logger::addEvent(TOUCH_MOVED);
    logger::addEvent(FIRE, "fps_manager_stop_id");

    // Five events went in and three arrive: the second MenuLayout show is a repeat, and the touch
    // move follows a touch end.
    EXPECT_EQ(logged(lib.record()),
              (std::vector<std::string>{"MenuLayout show", "GameLayout onTouchesEnded",
                                        "kelo::EventManager fire_event fps_manager_stop_id"}));
    // Started once, with the context it handed out; nothing else called.
    const std::string record = lib.record();
    EXPECT_EQ(record.rfind("initialize\n", 0), 0u) << record;
    // Searching from index 1 skips the first entry, so any hit would be a second start, for
    // instance from the repeated init.
    EXPECT_EQ(record.find("initialize", 1), std::string::npos) << record;
    EXPECT_EQ(record.find("bad context"), std::string::npos) << record;

    native_logger::close();
    EXPECT_FALSE(native_logger::is_present());
    // The logger goes on working without the bridge, but the library gets nothing more: the number
    // of logged names stays at 3.
    logger::addEvent("void Other::call()");
    EXPECT_EQ(logged(lib.record()).size(), 3u);
    EXPECT_NE(lib.record().find("dispose\n"), std::string::npos);
}

TEST_F(LoggerTest, IncompleteMissingOrRefusingLibraryLeavesTheBridgeAbsent) {
    struct Case {
        const char* name;
        std::string folder;
    };
    const Case cases[] = {
        {"one entry point missing", crashlib_dir("partial")},
        {"initialize refuses", crashlib_dir("refusing")},
        {"no library in the folder", std::string(CRASHLIB_DIR)},
        {"relative folder", "tests/kelo_base/crashlib"},
        {"empty folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(native_logger::init(c.folder));
        EXPECT_FALSE(native_logger::is_present());
        native_logger::log("nothing happens");
        // The case name serves as detail, which makes each event differ from the one before;
        // otherwise the repeat filter would drop it from the second case on.
        logger::addEvent(MENU_SHOW, c.name);
        EXPECT_EQ(logger::last_event(), std::string("MenuLayout show ") + c.name);
    }

    // Opening the library here clears its record, so the failed init below is examined by itself.
    // An empty record means that not even initialize was called.
    Crashlib partial("partial");
    ASSERT_TRUE(partial.loaded());
    EXPECT_FALSE(native_logger::init(crashlib_dir("partial")));
    EXPECT_EQ(partial.record(), "");  // never initialised without all entry points
}

TEST_F(LoggerTest, LogBeforeInitDoesNothing) {
    native_logger::log("before init");
    EXPECT_FALSE(native_logger::is_present());
    // The default folder is the one holding this program; it has no crash library.
    EXPECT_FALSE(native_logger::own_library_folder().empty());
    EXPECT_FALSE(native_logger::init());
}

TEST(LoggerThreaded, ConcurrentBreadcrumbsKeepAConsistentTrail) {
    logger::reset();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // The details of thread t run from t * 1000 to t * 1000 + 49, so no two threads share
            // a name and no thread sends the same one twice in a row.
            for (int i = 0; i < 500; ++i)
                logger::addEvent("void Worker::step(int)", std::to_string(t * 1000 + i % 50));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(logger::last_event().rfind("Worker step ", 0), 0u);
    // An event equal to the last one is dropped, so the two remembered names must differ. Equal
    // names would mean that comparing and storing were torn apart by another thread.
    EXPECT_NE(logger::last_event(), logger::previous_event());
    // This test runs without the fixture and therefore clears the shared trail itself.
    logger::reset();
}
