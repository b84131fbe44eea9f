/*
 * Checks that a per-type singleton is made on first use, stays the same object until destroyed,
 * and is made once even when eight threads ask together. Small helper types count or log their
 * constructions and destructions, and the tests read those records instead of looking inside the
 * singletons. The registry tests empty the shared registry before and after themselves, because
 * singletons outlive a single test.
 */
#include "kelo/core/base/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The counters are static and keep growing across tests, so tests save them first and compare
// differences, not absolute values.
struct Counted {
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> deleted{0};
    int payload = 7;
    Counted() {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the race window
    }
    ~Counted() { ++deleted; }
};

struct Base {
    virtual ~Base() = default;
    virtual int kind() const { return 0; }
};
struct Derived : Base {
    int kind() const override { return 1; }
};

}  // namespace

TEST(Singleton, DestroyClearsSoTheNextCallMakesANewOne) {
    t_singleton<Counted>::destroy();
    const int made = Counted::made;
    const int deleted = Counted::deleted;
    EXPECT_FALSE(t_singleton<Counted>::exists());
    Counted* first = t_singleton<Counted>::i();
    EXPECT_EQ(t_singleton<Counted>::i(), first);
    EXPECT_EQ(Counted::made, made + 1);
    // Changing the default 7 lets the later payload check prove a new object was built; comparing
    // addresses would not, since freed memory can be reused.
    first->payload = 9;

    t_singleton<Counted>::destroy();
    EXPECT_EQ(Counted::deleted, deleted + 1);
    EXPECT_FALSE(t_singleton<Counted>::exists());
    t_singleton<Counted>::destroy();  // nothing left to delete
    EXPECT_EQ(Counted::deleted, deleted + 1);

    EXPECT_EQ(t_singleton<Counted>::i()->payload, 7);
    EXPECT_EQ(Counted::made, made + 2);
    t_singleton<Counted>::destroy();
}

TEST(Singleton, DerivedClassIsCreatedAsItself) {
    EXPECT_EQ(t_singleton<Derived>::i()->kind(), 1);
    EXPECT_EQ(t_singleton<Base>::i()->kind(), 0);  // a separate instance per type
    t_singleton<Derived>::destroy();
    t_singleton<Base>::destroy();
}

TEST(SingletonThreaded, ConcurrentFirstCallsMakeOneInstance) {
    t_singleton<Counted>::destroy();
    const int made = Counted::made;
    std::atomic<bool> go{false};
    // One slot per thread, sized before any thread starts, so the threads write without a lock and
    // the vector never reallocates under them.
    std::vector<Counted*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            seen[t] = t_singleton<Counted>::i();
        });
    }
    // Threads started earlier spin until this point, so their first calls overlap as closely as
    // possible.
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Counted::made, made + 1);
    for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
    t_singleton<Counted>::destroy();
}

namespace {

// ---- The registry: one reset path for every singleton --------------------------------------

std::vector<std::string>& deletions() {
    // Not held by the registry, so the log survives destroy_all() and destructors can still append
    // to it.
    static std::vector<std::string> names;
    return names;
}

struct First {
    ~First() { deletions().push_back("first"); }
};
struct Needed {
    ~Needed() { deletions().push_back("needed"); }
};
// Reaches another singleton while it is made, so that one is older.
struct Needing {
    Needing() { t_singleton<Needed>::i(); }
    ~Needing() { deletions().push_back("needing"); }
};
// Reaches a singleton that no longer exists while it is deleted.
struct Late {
    ~Late() {
        deletions().push_back("late");
        t_singleton<Needed>::i();
    }
};

class SingletonRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying comes before clearing, because deleting leftovers appends their names to the
        // log.
        t_singletons::destroy_all();
        deletions().clear();
    }
    void TearDown() override { t_singletons::destroy_all(); }
};

TEST_F(SingletonRegistry, DestroyAllDeletesTheNewestFirst) {
    t_singleton<First>::i();
    t_singleton<Needing>::i();  // makes Needed on the way
    EXPECT_EQ(t_singletons::count(), 3u);
    t_singletons::destroy_all();
    // Needed finishes construction inside Needing's constructor, so the creation order is First,
    // Needed, Needing, and deletion runs backwards through it.
    EXPECT_EQ(deletions(), (std::vector<std::string>{"needing", "needed", "first"}));
    EXPECT_EQ(t_singletons::count(), 0u);
    EXPECT_FALSE(t_singleton<First>::exists());
    EXPECT_FALSE(t_singleton<Needing>::exists());
    EXPECT_FALSE(t_singleton<Needed>::exists());
}

TEST_F(SingletonRegistry, OneDestroyedByHandIsNotDeletedAgainAndARemadeOneCountsAsNew) {
    t_singleton<First>::i();
    t_singleton<Needed>::i();
    t_singleton<First>::destroy();
    t_singleton<First>::i();  // now the newest
    t_singletons::destroy_all();
    // The first "first" comes from the destroy by hand; the remade First is then newest, so it
    // goes before Needed.
    EXPECT_EQ(deletions(), (std::vector<std::string>{"first", "first", "needed"}));
}

TEST_F(SingletonRegistry, OneMadeByADestructorGoesToo) {
    t_singleton<Late>::i();
    t_singletons::destroy_all();
    // Needed is created while destroy_all() is already running, so the pass must continue until
    // the registry is empty.
    EXPECT_EQ(deletions(), (std::vector<std::string>{"late", "needed"}));
    EXPECT_EQ(t_singletons::count(), 0u);
}

}  // namespace
