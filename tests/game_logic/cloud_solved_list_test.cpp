// The device sync's solved-id list as values: union with a download, edits, reset, restore
// choice and the settling of the device sync id.
#include "game/data/logic/solved_list.h"

#include <gtest/gtest.h>

#include "kelo/core/base/codecs/numbers_converter.h"

namespace {

using List = std::vector<int>;

// Local ids keep their order and come first; an id from the download is appended the first time it
// is seen and skipped if it is already listed. Text that is empty or cannot be decoded adds
// nothing, so the local list survives a bad download.
TEST(CloudSolvedList, UnionWithTheDownloadedText) {
    struct Case {
        const char* name;
        List local;
        std::string remote;
        List expected;
    } cases[] = {
        {"remote numbers appended in remote order",
         {5, 7},
         solved_list::encode({1, 5, 9}),
         {5, 7, 1, 9}},
        {"empty remote", {5, 7}, "", {5, 7}},
        {"broken remote", {5, 7}, "%%%not base64", {5, 7}},
        {"repeated remote numbers added once", {5}, solved_list::encode({1, 1, 5, 1}), {5, 1}},
        {"empty local", {}, solved_list::encode({3, 2}), {3, 2}},
        {"numbers above the id range kept",
         {65520},
         solved_list::encode({65535, 2}),
         {65520, 65535, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const List got = solved_list::united(c.local, solved_list::decode(c.remote));
        EXPECT_EQ(got, c.expected);
        // The second pass through the stored form shows that ids up to 65535 come back unchanged
        // and in the same order.
        EXPECT_EQ(solved_list::decode(solved_list::encode(got)), c.expected);
    }
    // Stored in the 16-bit big-endian form: {1, 256} is 00 01 01 00.
    EXPECT_EQ(solved_list::encode({1, 256}), kelo::Numbers_converter::convert(List{1, 256}));
    EXPECT_EQ(solved_list::encode({}), "");
}

TEST(CloudSolvedList, Edits) {
    List list{4, 3, 9};
    EXPECT_FALSE(solved_list::add(list, 3));
    EXPECT_TRUE(solved_list::add(list, 8));
    EXPECT_EQ(list, (List{4, 3, 9, 8}));
    EXPECT_FALSE(solved_list::remove(list, 5));
    EXPECT_TRUE(solved_list::remove(list, 3));
    EXPECT_EQ(list, (List{4, 9, 8}));

    // The 9 is already listed and the second 1 repeats the first, so just 1 and 2 are appended.
    solved_list::add(list, List{1, 9, 1, 2});
    EXPECT_EQ(list, (List{4, 9, 8, 1, 2}));
    // The absent 77 is ignored, and the ids that stay keep their order.
    solved_list::remove(list, List{9, 2, 77});
    EXPECT_EQ(list, (List{4, 8, 1}));
    solved_list::add(list, List{});
    solved_list::remove(list, List{});
    EXPECT_EQ(list, (List{4, 8, 1}));
}

TEST(CloudSolvedList, ResetKeepsNumbersAboveTheLargestIdInOrder) {
    // The comparison is strict: 2000 itself is dropped while 2001 stays.
    EXPECT_EQ(solved_list::above({2500, 12, 2000, 65530, 2001, 1}, 2000),
              (List{2500, 65530, 2001}));
    EXPECT_EQ(solved_list::above({3, 1}, -1), (List{3, 1}));  // no catalogue: nothing is a puzzle
}

TEST(CloudSolvedList, RestoreChoosesListedUnsolvedPuzzleIds) {
    // The result is sorted and lists the repeated 12 once. The solved 7 is dropped, and so is
    // 65520 although 65512 stays, so being listed is not enough to count as a puzzle id.
    EXPECT_EQ(solved_list::to_restore({40, 12, 65520, 7, 12, 65512}, {7}), (List{12, 40, 65512}));
    EXPECT_TRUE(solved_list::to_restore({}, {}).empty());
}

TEST(CloudSolvedList, SyncIdSettlement) {
    struct Case {
        const char* name;
        std::string setting, cloud;
        std::string id;
        bool to_cloud, to_setting;
    } cases[] = {
        {"setting only", "SETTING", "", "SETTING", false, false},
        {"both equal", "SAME", "SAME", "SAME", false, false},
        {"cloud wins", "SETTING", "CLOUD", "CLOUD", false, true},
        {"cloud only", "", "CLOUD", "CLOUD", false, true},
        {"neither: a new id", "", "", "NEW", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        // The callback counts its calls. An id may be made just when both stores are empty; a
        // needless call fails the test even if the returned id is right.
        const auto s = solved_list::settle_sync_id(c.setting, c.cloud, [&] {
            ++made;
            return std::string("NEW");
        });
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.store_in_cloud, c.to_cloud);
        EXPECT_EQ(s.store_in_setting, c.to_setting);
        EXPECT_EQ(made, c.id == "NEW" ? 1 : 0);
    }
}

}  // namespace
