// The start-up against a temporary writable folder: the shipped assets (strings, colours, music)
// as the asset root, the fixture catalogue as the copied puzzles.db, a settings file that a test
// may seed, and a running version given here instead of the Java part's. The catalogue check is
// the real one; the fixture records each copy-afresh flag it was asked with.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/director.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "game/app/composition.h"
#include "game/data/cloud_sync.h"
#include "game/data/configuration.h"
#include "game/data/distribution.h"
#include "game/data/initialization.h"
#include "game/data/levels.h"
#include "game/data/logic/level.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/random_puzzles.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "kelo/core/analytics.h"
#include "kelo/core/async_task.h"
#include "kelo/core/audio_manager.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/core/resources.h"
#include "kelo/core/rest_db.h"

namespace startup_test {

namespace fs = std::filesystem;
using nlohmann::json;

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        composition::install();
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Director::destroyInstance();
        std::string tmpl = (fs::temp_directory_path() / "startup_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        kelo::config::i().set("analytics_base_url", "");  // events stay stored, nothing is sent
        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(std::string(KELO_SOURCE_DIR) + "/assets");
        files->setWritablePath(dir.string());
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        environment::setWritablePath(dir.string());
        // As the launch does: colours and image folders.
        t_singleton<Resources>::i()->readColors();
        t_singleton<Resources>::i()->setSearchPaths({"width_720", "bg_320", "hud_320"});
        distribution::set_app_type(kelo::app::ORIGINAL);
        copies.clear();
        initialization::set_app_version_source([this] { return running; });
        initialization::set_catalogue_check([this](bool afresh) {
            copies.push_back(afresh);
            return kelo::Puzzles_db::prepare_and_check(afresh);
        });
    }

    void TearDown() override {
        initialization::set_app_version_source({});
        initialization::set_catalogue_check({});
        t_singleton<kelo::AsyncTask>::destroy();
        t_singletons::destroy_all();
        kelo::AnalyticsEvent::terminate();
        engine::HttpClient::destroyInstance();
        Puzzles::set_solved_ids_source({});
        Puzzles::set_random_source(nullptr);
        engine::Director::destroyInstance();
        engine::AudioEngine::end();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        Puzzle::setIrregularEnabled(true);
        Level::setIrregularEnabled(true);
        localization::clear();
        distribution::set_app_type(kelo::app::ORIGINAL);
        kelo::config::i().clear();
        environment::reset();
        screen::reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The fixture catalogue as the copied puzzles.db, after running `sql` on it (if any).
    void install_catalogue(const std::string& sql = "") {
        const fs::path db = dir / "puzzles.db";
        fs::copy_file(fs::path(KELO_SOURCE_DIR) / "tests/data/catalogue/fixture.db", db,
                      fs::copy_options::overwrite_existing);
        if (sql.empty()) return;
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &connection), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(connection);
    }

    static engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }

    // The names of the stored analytics events, oldest first.
    static std::vector<std::string> event_names() {
        std::vector<std::string> out;
        for (const auto& e : kelo::AnalyticsEvent::get(0)) {
            out.push_back(json::parse(e->getData()).value("name", "?"));
        }
        return out;
    }

    // Ends the process-wide objects a start leaves, as a new process would start without them.
    static void restart() {
        t_singleton<RandomPuzzles>::destroy();
        t_singleton<Saves>::destroy();
        t_singleton<Puzzles>::destroy();
        t_singleton<Levels>::destroy();
        t_singleton<kelo::Puzzles_db>::destroy();
        t_singleton<Preferences>::destroy();
        t_singleton<kelo::common_preferences>::destroy();
        t_singleton<kelo::OnKeyDownHandler>::destroy();
        t_singleton<configuration>::destroy();
    }

    fs::path dir;
    std::string running = "2.4.0";
    std::vector<bool> copies;  // copy-afresh flag of each catalogue check
};

}  // namespace startup_test
