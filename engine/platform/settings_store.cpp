#include "engine/platform/settings_store.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/platform/file_utils.h"

namespace engine {

namespace {

std::mutex g_instance_mutex;
SettingsStore* g_instance = nullptr;
std::string g_default_path;  // set when the instance is made

using json = nlohmann::json;

int clamp_to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

struct SettingsStore::State {
    std::string path;
    json values = json::object();
    bool loaded = false;
    bool dirty = false;
    bool found_damaged = false;

    void load() {
        if (loaded) return;
        loaded = true;
        dirty = false;
        found_damaged = false;
        values = json::object();
        if (path.empty()) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) return;  // no store yet
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        json parsed = json::parse(text, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object()) {
            values = std::move(parsed);
            return;
        }
        found_damaged = true;
        FileUtils::getInstance()->renameFile(path, path + ".damaged");
    }

    const json* find(const std::string& key) {
        load();
        auto it = values.find(key);
        return it == values.end() ? nullptr : &*it;
    }

    bool write() {
        if (path.empty()) return false;
        std::string text = values.dump(1, ' ', false, json::error_handler_t::replace);
        dirty = !FileUtils::getInstance()->writeStringToFile(text, path);
        return !dirty;
    }

    bool set(const std::string& key, json value) {
        load();
        auto it = values.find(key);
        if (it != values.end() && *it == value && it->type() == value.type() && !dirty) {
            return true;
        }
        values[key] = std::move(value);
        return write();
    }
};

SettingsStore* SettingsStore::getInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    if (g_instance == nullptr) {
        if (g_default_path.empty()) {
            g_default_path = FileUtils::getInstance()->getWritablePath() + "settings.json";
        }
        g_instance = new SettingsStore(g_default_path);
    }
    return g_instance;
}

void SettingsStore::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    delete g_instance;
    g_instance = nullptr;
    g_default_path.clear();
}

SettingsStore::SettingsStore(std::string path) : _state(std::make_unique<State>()) {
    _state->path = std::move(path);
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->path = path;
    _state->loaded = false;
}

std::string SettingsStore::getFilePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->path;
}

bool SettingsStore::getBool(const std::string& key, bool default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : default_value;
}

int SettingsStore::getInt(const std::string& key, int default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    if (v == nullptr || !v->is_number()) return default_value;
    if (v->is_number_float()) return clamp_to_int(v->get<double>());
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        return u > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(u);
    }
    auto i = v->get<long long>();
    if (i > INT_MAX) return INT_MAX;
    if (i < INT_MIN) return INT_MIN;
    return static_cast<int>(i);
}

float SettingsStore::getFloat(const std::string& key, float default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_number() ? static_cast<float>(v->get<double>()) : default_value;
}

double SettingsStore::getDouble(const std::string& key, double default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_number() ? v->get<double>() : default_value;
}

std::string SettingsStore::getString(const std::string& key,
                                     const std::string& default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_string() ? v->get<std::string>() : default_value;
}

bool SettingsStore::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->find(key) != nullptr;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(value));
}

bool SettingsStore::setInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(static_cast<long long>(value)));
}

bool SettingsStore::setFloat(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(static_cast<double>(value)));
}

bool SettingsStore::setDouble(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(value));
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(value));
}

bool SettingsStore::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->load();
    return _state->dirty ? _state->write() : true;
}

bool SettingsStore::loadFoundDamagedFile() const {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->load();
    return _state->found_damaged;
}

}  // namespace engine
