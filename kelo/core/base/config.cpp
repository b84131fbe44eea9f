#include "kelo/core/base/config.h"

#include <climits>
#include <fstream>
#include <sstream>

#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/logger.h"

namespace kelo {

const char* const config::CIPHER_KEY = "cipher_key";
const char* const config::CIPHER_IV = "cipher_iv";

config& config::i() {
    static config instance;
    return instance;
}

bool config::load_text(const std::string& text) {
    bool too_deep = false;
    nlohmann::json parsed = json_nesting::parse(text, &too_deep);
    if (too_deep) logger::addEvent(__PRETTY_FUNCTION__, json_nesting::TOO_DEEP);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    _values = std::move(parsed);
    _loaded = true;
    return true;
}

bool config::load_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    return load_text(text.str());
}

bool config::is_loaded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _loaded;
}

void config::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _values = nlohmann::json::object();
    _loaded = false;
}

void config::set(const std::string& key, nlohmann::json value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = std::move(value);
}

bool config::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values.contains(key);
}

std::string config::get_string(const std::string& key, const std::string& def) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

long long config::get_int(const std::string& key, long long def) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_number_integer()) return def;
    if (it->is_number_unsigned()) {
        auto u = it->get<unsigned long long>();
        if (u > static_cast<unsigned long long>(LLONG_MAX)) return def;
        return static_cast<long long>(u);
    }
    return it->get<long long>();
}

double config::get_double(const std::string& key, double def) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_number()) return def;
    return it->get<double>();
}

bool config::get_bool(const std::string& key, bool def) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_boolean()) return def;
    return it->get<bool>();
}

std::vector<std::string> config::get_strings(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_array()) return out;
    for (const auto& entry : *it) {
        if (entry.is_string()) out.push_back(entry.get<std::string>());
    }
    return out;
}

}  // namespace kelo
