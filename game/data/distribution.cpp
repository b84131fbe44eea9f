/*
 * Forwards each question about the edition to the common_distribution singleton and caches nothing
 * here, so an app type changed through set_app_type() is asked for afresh by the next caller. The
 * version number alone comes from the native layer.
 */
#include "game/data/distribution.h"

#include "kelo/core/base/singleton.h"
#include "kelo/core/native/native.h"

namespace distribution {

namespace {
kelo::common_distribution& facts() {
    return *t_singleton<kelo::common_distribution>::i();
}

std::string store_tag(const std::string& store) {
    if (store == "play_premium") return " pp";
    if (store == "amazon_premium") return " ap";
    if (store == "amazon") return " a";
    return "";
}
}  // namespace

kelo::app::Type get_app_type() {
    return facts().get_app_type();
}
void set_app_type(kelo::app::Type type) {
    facts().set_app_type(type);
}
bool is_original() {
    return get_app_type() == kelo::app::ORIGINAL;
}
bool is_color() {
    return get_app_type() == kelo::app::COLOR;
}
std::string get_store() {
    return facts().get_app_store();
}

std::string get_app_version(bool with_store_tag) {
    std::string version = native::get_app_version();
    if (with_store_tag) version += store_tag(get_store());
    return version;
}

std::string get_app_name() {
    return facts().get_app_name();
}
std::string get_rate_link() {
    return facts().get_rate_link();
}
std::string get_share_link() {
    return facts().get_share_link();
}

}  // namespace distribution
