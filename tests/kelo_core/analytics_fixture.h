// Shared set-up for the analytics and house-ad tests: a temporary writable folder holding the
// user database and the settings, a fresh director and bus, and a configuration class that
// reads its parts strictly (as the game's does), so malformed parts throw inside it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "kelo/core/analytics.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/downloader.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/house_ad.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/core/rest_db.h"
#include "tests/support/temp_dir.h"

namespace analytics_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Each handler logs its name only after its strict reads succeed, so a part that throws leaves no
// entry in calls.
class RecordingConfiguration : public kelo::common_configuration {
public:
    void process_initialization(const json& init) override {
        // The result is discarded on purpose: at() throws on a missing key and get() on a wrong
        // type, so the line serves as a check.
        init.at("1").at("tutorial_v2").get<int>();
        calls.push_back("init");
        last_init = init;
    }
    void process_house_ad(const json& house_ad) override {
        // One ad without a valid "img" or "app_type" throws before the push below, so the whole
        // part goes unrecorded.
        for (const auto& ad : house_ad.at("1").items()) {
            ad.value().at("img").get<std::string>();
            ad.value().at("app_type").get<int>();
        }
        calls.push_back("house_ad");
    }
    void process_on_launch(const json& launch) override {
        launch.at("message").get<std::string>();
        calls.push_back("launch");
    }

    std::vector<std::string> calls;
    json last_init;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        environment::setWritablePath(dir.string());
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        // These settings are changed by tests and outlive them, so the values are kept here and
        // written back in TearDown.
        saved_base_url = kelo::config::i().get_string("analytics_base_url");
        saved_ca_file = kelo::config::i().get_string("analytics_ca_file");
        // The registry owns the bus; this pointer dangles once destroy_all() has run in TearDown.
        bus = t_singleton<kelo::EventManager>::i();
    }

    void TearDown() override {
        // The registered singletons go first, so their destructors run before the engine instances
        // below are torn down.
        t_singletons::destroy_all();
        kelo::AnalyticsEvent::terminate();
        engine::HttpClient::destroyInstance();
        engine::Director::destroyInstance();
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        kelo::config::i().set("analytics_base_url", saved_base_url);
        kelo::config::i().set("analytics_ca_file", saved_ca_file);
        native::clear_installed_apps();
        environment::reset();
        screen::reset();
    }

    kelo::Analytics* analytics_with_providers() {
        // Returns the shared instance, so repeated calls only set the same fixed providers again;
        // the registry deletes it.
        auto* a = t_singleton<kelo::Analytics>::i();
        a->set_get_store([] { return std::string("play"); });
        a->set_get_app_type([] { return 1; });
        return a;
    }

    static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }

    // Runs frames until the condition holds (at most `seconds`).
    static bool frames_until(const std::function<bool()>& done, double seconds = 10.0) {
        // The limit is real time on a steady clock, so changes to the system clock cannot shorten
        // or stretch it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds returns true
        // without running any.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            // The pause gives background threads time to work. A pass reports 1/60 s (about 16.7
            // ms) to the director but may take little more than 2 ms, so engine time can run ahead
            // of real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static size_t stored() { return kelo::AnalyticsEvent::get(0).size(); }

    // Built with the fixture object before SetUp and destroyed after TearDown, so the folder is
    // available throughout both.
    test_support::Temp_dir temp{"kelo_analytics"};
    fs::path dir;
    kelo::EventManager* bus = nullptr;
    std::string saved_base_url;
    std::string saved_ca_file;
};

}  // namespace analytics_test
