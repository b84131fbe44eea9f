// A settings store writing to settings.json in a fresh temporary folder, with no singletons
// before or after a test (every one is dropped, the newest first), so preferences objects read
// the file afresh. disk() reads the file as a new process would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/settings_store.h"
#include "kelo/core/base/singleton.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class Settings_store_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        t_singletons::destroy_all();
        engine::SettingsStore::getInstance()->setFilePath(path);
    }
    void TearDown() override {
        t_singletons::destroy_all();
        engine::SettingsStore::destroyInstance();
    }

    // A store that reads the file afresh: what is on disk, not what is in memory.
    std::unique_ptr<engine::SettingsStore> disk() const {
        return std::make_unique<engine::SettingsStore>(path);
    }

    Temp_dir temp{"settings"};
    std::filesystem::path dir = temp.path();
    std::string path = temp.file("settings.json");
};

}  // namespace test_support
