// Remote configuration texts (plain, or zlib as they come in a reply) through the game's own
// handlers (house ads, launch, init) with a real user database and settings: nothing escapes a
// handler, every house ad stored passes the store's checks, and "init" is applied once.
//
// Input: one byte of flags, then the text. Flag bit 0: the text is inflated first, as the
// analytics reply is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/director.h"
#include "engine/platform/settings_store.h"
#include "game/data/configuration.h"
#include "game/data/preferences.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/house_ad.h"
#include "kelo/core/native/common_distribution.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/preferences.h"

namespace {

using nlohmann::json;

void set_up() {
    // In memory where the system has it: every stored ad and setting is synced to disk.
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    dir += "/remote_config_fuzz_XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) abort();
    static const std::string folder = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    // Picture downloads go to a closed local port, never out to the network.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("https_proxy", "http://127.0.0.1:9", 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    environment::setWritablePath(dir);
    engine::SettingsStore::getInstance()->setFilePath(dir + "/settings.json");
    kelo::config::i().set("allowed_link_schemes", json::array({"https", "market"}));
    t_singleton<kelo::common_distribution>::i()->set(kelo::app::ORIGINAL, "quillet", "play");
    native::set_parameters(R"({"installed": ["com.brenvik.quilletcolor"]})");
}

// The handlers are called on their own as well, so an exception is not hidden by the guard
// the base class puts around each part.
void call_handlers_directly(configuration& handlers, const std::string& text) {
    const json doc = json_nesting::parse(text);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("config")) return;
    const json& config = doc["config"];
    if (!config.is_object()) return;
    if (config.contains("house_ad")) handlers.process_house_ad(config["house_ad"]);
    if (config.contains("launch")) handlers.process_on_launch(config["launch"]);
    if (config.contains("init")) handlers.process_initialization(config["init"]);
}

bool has_init(const std::string& text) {
    const json doc = json_nesting::parse(text);
    return !doc.is_discarded() && doc.is_object() && doc.contains("config") &&
           doc["config"].is_object() && doc["config"].contains("init");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (set_up(), true);
    (void)ready;
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) text = kelo::zip::decompress_string(text, kelo::zip::NETWORK_LIMIT);

    kelo::House_ad* ads = t_singleton<kelo::House_ad>::i();
    {
        configuration handlers;
        handlers.on_configuration_ready(text);
        if (handlers.is_applied() != has_init(text)) abort();
        for (const auto& [name, ad] : ads->get_all()) {
            if (!ad->is_valid() || ad->get_app_type() != kelo::app::TINDRA || ad->get_url().empty())
                abort();
        }
        ads->clear();
        call_handlers_directly(handlers, text);
    }
    ads->clear();
    t_singleton<kelo::common_preferences>::i()->setConfigApplied(false);
    t_singleton<Preferences>::i()->setTutorialVersion(0);
    // Drops the listener added and removed above, and hands back finished downloads.
    engine::Director::getInstance()->mainLoop(0.0f);
    return 0;
}
