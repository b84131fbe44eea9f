/*
 * Exercises name lookup, reading, writing and folder handling on real files below a temporary
 * folder. The fixture throws away the shared instance before and after a test, so search paths,
 * asset root and writable path do not leak from one test to the next. Most tests write their input
 * with put(), act through files() and then look at the disk directly, so that the class is not
 * used to confirm its own work. The last test also changes environment variables, which a new
 * instance turns into its default paths.
 */
#include "engine/platform/file_utils.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        // The slash at the end lets tests build names as root + "a.txt".
        root = (dir / "assets").string() + "/";
        FileUtils::destroyInstance();
        files()->setAssetRoot(root);
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    static FileUtils* files() { return FileUtils::getInstance(); }
    // Missing parent folders are made first, because an output stream cannot create them and would
    // fail without a word.
    void put(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A directory iterator promises no order, so a caller expecting more than one name has to sort
    // the result.
    std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        return names;
    }

    test_support::Temp_dir temp{"files"};
    fs::path dir;
    std::string root;
};

TEST_F(FileUtilsTest, RelativeNamesResolveThroughSearchPathsThenTheAssetRoot) {
    put(root + "a.txt", "root");
    put(root + "x.png", "root x");
    put(root + "imgs/w1/x.png", "w1");
    put(root + "imgs/w2/x.png", "w2");
    put(root + "imgs/w2/y.png", "w2 y");
    put(dir / "outside" / "z.png", "abs");
    // A folder with a file's name sits in the first search path, so a lookup that tested mere
    // existence would return it.
    fs::create_directories(root + "imgs/w1/folder.png");
    std::string outside = (dir / "outside").string();
    // The paths are given with and without a final slash; they are expected back with exactly one,
    // in the order given.
    files()->setSearchPaths({"imgs/w1", "imgs/w2/", outside});
    EXPECT_EQ(files()->getSearchPaths(),
              (std::vector<std::string>{"imgs/w1/", "imgs/w2/", outside + "/"}));

    struct Case {
        std::string name, expected;
    } cases[] = {
        {"x.png", root + "imgs/w1/x.png"},  // first folder wins
        {"y.png", root + "imgs/w2/y.png"},
        {"z.png", outside + "/z.png"},  // absolute search folder
        {"a.txt", root + "a.txt"},      // the asset root after the folders
        {"missing.png", ""},
        {"folder.png", ""},  // a folder is not a file
        {"", ""},
        {outside + "/z.png", outside + "/z.png"},  // absolute names as they stand
        {outside + "/none.png", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files()->isFileExist(c.name), !c.expected.empty()) << c.name;
    }

    // With true the folder goes to the front: x.png now comes from w2, although w1 was listed
    // first.
    files()->addSearchPath("imgs/w2", true);
    EXPECT_EQ(files()->getStringFromFile("x.png"), "w2");
    // Clearing the list leaves the asset root in place as the last resort.
    files()->setSearchPaths({});
    EXPECT_EQ(files()->getStringFromFile("x.png"), "root x");
}

TEST_F(FileUtilsTest, ReadsTellMissingFromEmptyAndKeepEveryByte) {
    // The length is spelled out because the text starts with a zero byte and would otherwise be
    // read as empty. The line-end pair shows up any text-mode translation.
    const std::string bytes("\0\x01\xff\r\n\0", 6);
    put(root + "bin.dat", bytes);
    put(root + "empty.txt", "");
    EXPECT_EQ(files()->getStringFromFile("bin.dat"), bytes);
    EXPECT_EQ(files()->getDataFromFile("bin.dat"),
              std::vector<unsigned char>(bytes.begin(), bytes.end()));

    // The old text proves that the output is overwritten in both cases; only the return value
    // tells an empty file from a missing one.
    std::string out = "stale";
    EXPECT_TRUE(files()->getStringFromFile("empty.txt", out));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(files()->getStringFromFile("missing.txt", out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(files()->getDataFromFile("missing.txt").empty());
}

TEST_F(FileUtilsTest, WritesReplaceWholeAndLeaveNoTemporaryFiles) {
    std::string target = (dir / "out.bin").string();
    EXPECT_TRUE(files()->writeStringToFile("first version, longer", target));
    // Three bytes replace 21, so writing over the old file without truncating it would leave a
    // tail.
    EXPECT_TRUE(files()->writeDataToFile({0, 1, 2}, target));
    EXPECT_EQ(files()->getStringFromFile(target), std::string("\0\1\2", 3));
    // An exact match works because the asset root was only named, never created, in this test; a
    // leftover temporary file would show up as a second entry.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"out.bin"}));

    // Failures report false and leave the old state and no debris.
    EXPECT_FALSE(files()->writeStringToFile("x", (dir / "no_such" / "f").string()));
    fs::create_directory(dir / "a_folder");
    // The target is a folder, so the write must fail at the point of replacing it, and the folder
    // must survive.
    EXPECT_FALSE(files()->writeStringToFile("x", (dir / "a_folder").string()));
    EXPECT_TRUE(fs::is_directory(dir / "a_folder"));
    EXPECT_FALSE(files()->writeStringToFile("x", ""));
    auto names = entries(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a_folder", "out.bin"}));
}

TEST_F(FileUtilsTest, FolderAndFileOperations) {
    std::string nested = (dir / "a" / "b" / "c").string();
    EXPECT_TRUE(files()->createDirectory(nested));
    EXPECT_TRUE(files()->createDirectory(nested));  // already there
    // The intermediate folders are checked too: a, b and c must all be open to the owner alone,
    // not just the last one.
    for (const auto& p : {dir / "a", dir / "a" / "b", fs::path(nested)}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    put(dir / "file", "x");
    EXPECT_FALSE(files()->createDirectory((dir / "file").string()));

    std::string from = (dir / "file").string(), to = (dir / "moved").string();
    EXPECT_TRUE(files()->renameFile(from, to));
    // The source has already moved, so the same call now fails.
    EXPECT_FALSE(files()->renameFile(from, to));
    EXPECT_TRUE(files()->removeFile(to));
    EXPECT_FALSE(files()->removeFile(to));
}

TEST_F(FileUtilsTest, WritablePathAndAssetRootDefaults) {
    // Setting the path also creates the folder and adds the final slash.
    files()->setWritablePath((dir / "w").string());
    EXPECT_EQ(files()->getWritablePath(), (dir / "w").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "w"));

    // Values are copied out before the changes below, with "" standing for unset.
    std::string old_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string old_assets = std::getenv("KELO_ASSETS") ? std::getenv("KELO_ASSETS") : "";
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    ::setenv("KELO_ASSETS", (dir / "shipped").c_str(), 1);
    // Drops the instance with its explicit paths, so that the next files() call works out the
    // defaults from the new environment.
    FileUtils::destroyInstance();
    EXPECT_EQ(files()->getWritablePath(), (dir / "xdg" / "nonogram").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "nonogram"));
    EXPECT_EQ(files()->getAssetRoot(), (dir / "shipped").string() + "/");
    ::unsetenv("KELO_ASSETS");
    // A fresh instance is needed again, now that the asset variable is gone, to see the built-in
    // fallback.
    FileUtils::destroyInstance();
    EXPECT_EQ(files()->getAssetRoot(), "assets/");

    if (old_xdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
    // The variable is already unset at this point, so only a former value needs putting back.
    if (!old_assets.empty()) ::setenv("KELO_ASSETS", old_assets.c_str(), 1);
}

}  // namespace
