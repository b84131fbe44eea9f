/*
 * Applies remote configuration to this installation. One handler makes a percentage draw for each
 * experiment and writes the winners into the preferences; the other turns unknown house ad entries
 * into records and lets the ad store accept or refuse them. Both check the kind of each JSON value
 * before reading it, since the library throws on a mismatched conversion, and an unusable entry is
 * passed over without stopping the rest. All draws go through random_number(), which a test can
 * replace.
 */
#include "game/data/configuration.h"

#include <climits>
#include <map>
#include <utility>

#include "game/data/distribution.h"
#include "game/data/preferences.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/house_ad.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/native.h"
#include "kelo/core/preferences.h"

using nlohmann::json;

namespace {

// A local static returned by reference: it is built on first use, and set_random_function()
// assigns straight into it.
std::function<int()>& draw() {
    static std::function<int()> function;
    return function;
}

int random_number() {
    return draw() ? draw()() : utils::get_random_number();
}

// The string member `key` of an object, or "".
std::string string_member(const json& object, const std::string& key) {
    // An absent member and one of another kind both give an empty text, so callers need a single
    // test for either.
    if (!object.is_object()) return "";
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

configuration::configuration() = default;

configuration::~configuration() = default;

void configuration::set_random_function(std::function<int()> function) {
    draw() = std::move(function);
}

bool configuration::is_enabled(const json& object, const std::string& key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    const long long percent = it->get<long long>();
    // The integer division turns the draw into whole percents. For a percentage of 25, a draw of
    // 249 gives 24 and wins, while 250 gives 25 and loses.
    return random_number() / 10 < percent;
}

void configuration::process_initialization(const json& init) {
    // The contains() test must come first, because operator[] on a const object requires the key
    // to exist.
    if (!init.is_object() || !init.contains("1")) return;
    const json& ab = init["1"];
    // Written before the early return below, so it also reaches installations that take no part in
    // the rolls.
    t_singleton<kelo::common_preferences>::i()->set_analytics_check_parameter(4);
    Preferences* preferences = t_singleton<Preferences>::i();
    // Any other value means a puzzle was already opened, and the rolls must not change the
    // tutorial or controls under such a player.
    if (preferences->get_last_puzzle() != -2) return;
    logger::addEvent(__PRETTY_FUNCTION__, "rolling");
    if (is_enabled(ab, "tutorial_v2")) preferences->setTutorialVersion(1);
    // Each kind has its own draw. If both win, this later line overwrites version 1 with 2; the
    // controls below work the same way.
    if (is_enabled(ab, "tutorial_v3")) preferences->setTutorialVersion(2);
    auto language_fits = [] {
        const std::string language = localization::getCurrentLanguage();
        return language == "en" || language == "ru";
    };
    // The draw comes before the language test, so a number is used up whatever the language is.
    if (is_enabled(ab, "controls_v2") && language_fits()) preferences->set_controls_version(1);
    if (is_enabled(ab, "controls_v3") && language_fits()) preferences->set_controls_version(2);
    if (is_enabled(ab, "autocomplete")) preferences->set_autocomplete_enabled(true);
}

void configuration::process_house_ad(const json& house_ad) {
    if (!house_ad.is_object() || !house_ad.contains("1")) return;
    const json& ads = house_ad["1"];
    if (!ads.is_object()) return;
    kelo::House_ad* store = t_singleton<kelo::House_ad>::i();
    const std::map<std::string, kelo::House_ad_record_ptr> known = store->get_all();
    const kelo::app::Type running = distribution::get_app_type();
    const std::string store_name = distribution::get_store();
    const std::string language = localization::getCurrentLanguage();
    int created = 0;
    for (const auto& item : ads.items()) {  // in key order
        const std::string& name = item.key();
        const json& ad = item.value();
        // A stored ad is never updated from here; changed content under the same name is ignored.
        if (known.count(name) != 0) continue;
        if (!kelo::House_ad_record::is_valid_name(name)) {
            logger::addEvent(__PRETTY_FUNCTION__, "refused name");
            continue;
        }
        if (!ad.is_object() || !ad.contains("app_type") || !ad["app_type"].is_number_integer())
            continue;
        const json& app_type = ad["app_type"];
        // Read whole (not cut to an int first), so only the known values pass.
        const long long value =
            app_type.is_number_unsigned() && app_type.get<unsigned long long>() > LLONG_MAX
                ? -1
                : app_type.get<long long>();
        if (!kelo::app::is_known(value)) {
            logger::addEvent(__PRETTY_FUNCTION__, "refused app type");
            continue;
        }
        const auto type = static_cast<kelo::app::Type>(value);
        // An ad for the running app or for one already installed would have nothing to promote.
        if (type == running || native::is_app_installed(type)) continue;
        // The links are keyed by store name, so an ad without a link for this store is skipped.
        const std::string link = string_member(ad.contains("url") ? ad["url"] : json(), store_name);
        if (link.empty()) continue;
        const json texts = ad.contains("text") ? ad["text"] : json();
        std::string text = string_member(texts, language);
        // English stands in when the current language has no text; if that is missing too, the ad
        // is still stored with an empty one.
        if (text.empty()) text = string_member(texts, "en");
        auto record = kelo::House_ad_record::create(type, name, string_member(ad, "img"), link,
                                                    text, false, true);
        // The store refuses a picture address or link that fails its checks.
        if (store->save(record)) {
            ++created;
        } else {
            logger::addEvent(__PRETTY_FUNCTION__, "refused " + name);
        }
    }
    // Runs once after the whole batch, and not at all if nothing new was stored.
    if (created > 0) store->check();
}

void configuration::process_on_launch(const json&) {}
