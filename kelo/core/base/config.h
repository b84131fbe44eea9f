// The shipped configuration (assets/config.json): service addresses, the cipher key and IV,
// and the other values the app leaves to its installation. A JSON object read from a text or a
// file; typed getters answer their default for a missing key or a value of another type.
// Engine-free; thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelo {

class config {
public:
    static config& i();

    // Replace every value with those of the JSON object in `text`. On a parse error or a
    // non-object the old values stay and false is returned.
    bool load_text(const std::string& text);
    // The same from a file; false when it cannot be read.
    bool load_file(const std::string& path);
    bool is_loaded() const;
    // Forget every value (tests).
    void clear();

    // Set one value (tests, or a value that the installation overrides).
    void set(const std::string& key, nlohmann::json value);

    bool has(const std::string& key) const;
    std::string get_string(const std::string& key, const std::string& def = std::string()) const;
    long long get_int(const std::string& key, long long def = 0) const;
    double get_double(const std::string& key, double def = 0.0) const;
    bool get_bool(const std::string& key, bool def = false) const;
    // The strings of an array value; other entries are skipped. Empty when absent.
    std::vector<std::string> get_strings(const std::string& key) const;

    // Keys of the shipped file.
    static const char* const CIPHER_KEY;  // "cipher_key", base64 of the 16-byte AES key
    static const char* const CIPHER_IV;   // "cipher_iv", base64 of the 16-byte IV

private:
    config() = default;
    mutable std::mutex _mutex;
    nlohmann::json _values = nlohmann::json::object();
    bool _loaded = false;
};

}  // namespace kelo
