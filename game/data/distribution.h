// The game's edition facts: which app type runs, the store, the version text and the links,
// over kelo::common_distribution (the links come from the Java part on each call).
#pragma once

#include <string>

#include "kelo/core/native/common_distribution.h"

namespace distribution {

kelo::app::Type get_app_type();
void set_app_type(kelo::app::Type type);
bool is_original();  // app type 0
bool is_color();     // app type 1
std::string get_store();
// The running app version; with the store tag " pp", " ap" or " a" for the stores
// "play_premium", "amazon_premium" and "amazon".
std::string get_app_version(bool with_store_tag);
std::string get_app_name();
std::string get_rate_link();
std::string get_share_link();

}  // namespace distribution
