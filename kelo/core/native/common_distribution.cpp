#include "kelo/core/native/common_distribution.h"

#include "kelo/core/native/native.h"

namespace kelo {

void common_distribution::set(app::Type type, const std::string& name, const std::string& store) {
    std::lock_guard<std::mutex> lock(_mutex);
    _type = type;
    _name = name;
    _store = store;
}

app::Type common_distribution::get_app_type() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _type;
}

void common_distribution::set_app_type(app::Type type) {
    std::lock_guard<std::mutex> lock(_mutex);
    _type = type;
}

std::string common_distribution::get_app_name() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _name;
}

std::string common_distribution::get_app_store() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _store;
}

void common_distribution::set_app_name(const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    _name = name;
}

void common_distribution::set_app_store(const std::string& store) {
    std::lock_guard<std::mutex> lock(_mutex);
    _store = store;
}

std::string common_distribution::get_rate_link() const {
    return native::get_rate_link();
}

std::string common_distribution::get_share_link() const {
    return native::get_share_link();
}

}  // namespace kelo
