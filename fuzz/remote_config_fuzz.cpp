// Remote configuration texts (plain, or zlib as they come in a reply) handed to a configuration
// that reads its parts strictly: nothing escapes, and "init" counts as applied only when its
// handler finished.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/settings_store.h"
#include "kelo/core/analytics.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/preferences.h"

namespace {

using nlohmann::json;

class StrictConfiguration : public kelo::common_configuration {
public:
    void process_initialization(const json& init) override {
        for (const auto& app : init.items()) {
            for (const char* key :
                 {"tutorial_v2", "tutorial_v3", "controls_v2", "controls_v3", "autocomplete"}) {
                if (app.value().contains(key)) app.value().at(key).get<int>();
            }
        }
        init_done = true;
    }
    void process_house_ad(const json& house_ad) override {
        for (const auto& app : house_ad.items()) {
            for (const auto& ad : app.value().items()) {
                ad.value().at("app_type").get<int>();
                ad.value().at("img").get<std::string>();
                ad.value().at("url").at("play").get<std::string>();
                ad.value().at("text").at("en").get<std::string>();
            }
        }
    }
    void process_on_launch(const json& launch) override { launch.at("message").get<std::string>(); }
    bool init_done = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        char dir[] = "/tmp/remote_config_fuzz_XXXXXX";
        if (mkdtemp(dir) == nullptr) abort();
        engine::SettingsStore::getInstance()->setFilePath(std::string(dir) + "/settings.json");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) text = zip::decompress_string(text, zip::NETWORK_LIMIT);

    {
        StrictConfiguration configuration;
        configuration.on_configuration_ready(text);
        if (configuration.is_applied() != configuration.init_done) abort();
        if (configuration.is_applied())
            t_singleton<kelo::common_preferences>::i()->setConfigApplied(false);
    }
    t_singleton<kelo::EventManager>::i()->update(
        0.0f);  // drops the listener added and removed above
    return 0;
}
