#include "kelo/core/localization.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "engine/platform/file_utils.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/preferences.h"

namespace localization {

namespace {

const std::vector<std::string>& codes() {
    static const std::vector<std::string> list = {"en", "ar", "de", "es",    "fr",
                                                  "he", "it", "ja", "ko",    "nl",
                                                  "pt", "ru", "tr", "zh-CN", "zh-TW"};
    return list;
}

struct State {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> table;
    std::atomic<bool> current_supported{true};
    std::atomic<bool> titles_supported{true};
};

State& state() {
    static State s;
    return s;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string trim_blanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim_quotes(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == '"') ++b;
    while (e > b && s[e - 1] == '"') --e;
    return s.substr(b, e - b);
}

bool ends_with_semicolon(const std::string& s) {
    const std::string t = trim_blanks(s);
    return !t.empty() && t.back() == ';';
}

// Drops a "//" or "/*" comment that follows the entry's ";".
std::string strip_trailing_comment(const std::string& line) {
    for (const char* mark : {"//", "/*"}) {
        size_t p = line.find(mark);
        while (p != std::string::npos) {
            if (ends_with_semicolon(line.substr(0, p))) return line.substr(0, p);
            p = line.find(mark, p + 1);
        }
    }
    return line;
}

std::string unescape_breaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string parse_value(const std::string& after_equals) {
    std::string v = trim_blanks(after_equals);
    size_t lead = 0;
    while (lead < v.size() && v[lead] == '"') ++lead;
    v.erase(0, lead);
    const size_t semicolon = v.rfind(';');
    size_t quote = v.rfind('"');
    if (semicolon != std::string::npos && (quote == std::string::npos || semicolon > quote)) {
        // The terminating ";", then the closing quote before it.
        v.erase(semicolon);
        quote = v.rfind('"');
        if (quote != std::string::npos) v.erase(quote);
    } else if (quote != std::string::npos) {
        // No ";": the closing quote ends the value.
        v.erase(quote);
    }
    return v;
}

}  // namespace

std::string getPath(const std::string& code) {
    return "strings/" + code + "/Localizable.strings";
}

std::map<std::string, std::string> parseStrings(const std::string& text) {
    std::map<std::string, std::string> entries;
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    bool in_block_comment = false;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        if (in_block_comment) {
            const size_t close = line.find("*/");
            if (close == std::string::npos) continue;
            in_block_comment = false;
            line.erase(0, close + 2);
        }
        const std::string trimmed = trim_blanks(line);
        if (trimmed.compare(0, 2, "//") == 0) continue;
        if (trimmed.compare(0, 2, "/*") == 0) {
            const size_t close = trimmed.find("*/", 2);
            if (close == std::string::npos) {
                in_block_comment = true;
                continue;
            }
            line = trimmed.substr(close + 2);
        }
        line = strip_trailing_comment(line);

        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trim_quotes(trim_blanks(line.substr(0, equals)));
        if (key.empty()) continue;
        entries[key] = unescape_breaks(parse_value(line.substr(equals + 1)));
    }
    return entries;
}

bool loadStrings(const std::string& path) {
    std::string text;
    if (!engine::FileUtils::getInstance()->getStringFromFile(path, text) || text.empty())
        return false;
    auto entries = parseStrings(text);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& kv : entries) s.table[kv.first] = std::move(kv.second);
    return true;
}

void init() {
    const std::string current = getCurrentLanguage();
    if (!loadStrings(getPath("en"))) logger::addEvent(__PRETTY_FUNCTION__, "no English table");
    if (current == "en") {
        setCurrentSupportedByRedIduFont("en");
    } else if (loadStrings(getPath(current))) {
        setCurrentSupportedByRedIduFont(current);
    } else {
        logger::addEvent(__PRETTY_FUNCTION__, "no table for " + current);
    }
}

void reset() {
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.table.clear();
    }
    init();
}

std::string getString(const std::string& key) {
    State& s = state();
    bool empty;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        empty = s.table.empty();
    }
    if (empty) init();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.table.find(key);
    return it == s.table.end() ? key : it->second;
}

bool isSupportedLanguage(const std::string& code) {
    const auto& list = codes();
    return std::find(list.begin(), list.end(), code) != list.end();
}

std::string getCurrentLanguage() {
    const std::string stored = t_singleton<kelo::common_preferences>::i()->getLanguage();
    if (!stored.empty() && isSupportedLanguage(stored)) return stored;
    return getEnvironmentLanguage();
}

std::string mapLanguageCode(const std::string& device_code) {
    std::string code = device_code;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string two = code.substr(0, 2);
    for (const char* same :
         {"en", "ar", "de", "es", "fr", "it", "ja", "ko", "nl", "pt", "ru", "tr"}) {
        if (two == same) return two;
    }
    if (two == "he" || two == "iw") return "he";
    if (two == "zh") {
        auto has = [&code](const char* part) { return code.find(part) != std::string::npos; };
        if (has("hans") || has("cn") || has("hk") || has("sg")) return "zh-CN";
        if (has("hant") || has("mo") || has("tw")) return "zh-TW";
    }
    return "en";
}

std::string getEnvironmentLanguage() {
    return mapLanguageCode(environment::getLanguageCode());
}

std::vector<std::string> getLanguages() {
    const std::string device = getEnvironmentLanguage();
    std::vector<std::string> list{device};
    for (const auto& code : codes()) {
        if (code != device) list.push_back(code);
    }
    return list;
}

bool isLanguageSupportedByRedIduFont(const std::string& code) {
    for (const char* other : {"ar", "he", "ja", "ko", "zh-CN", "zh-TW"}) {
        if (code == other) return false;
    }
    return true;
}

void setCurrentSupportedByRedIduFont(const std::string& code) {
    const bool supported = isLanguageSupportedByRedIduFont(code);
    state().current_supported = supported;
    state().titles_supported = supported || code == "ko";
}

bool isCurrentSupportedByRedIduFont() {
    return state().current_supported;
}
bool isTitlesSupportedByRedIduFont() {
    return state().titles_supported;
}

void clear() {
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.table.clear();
    }
    s.current_supported = true;
    s.titles_supported = true;
}

}  // namespace localization
