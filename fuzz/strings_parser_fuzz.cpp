// The string-table reader on arbitrary bytes: never crashes, keys are one-line and non-empty, a
// byte-order mark changes nothing, and tables written in the plain form read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "kelo/core/localization.h"

namespace {

// Letters, digits and a few marks that the plain form carries as they are.
bool plain(const std::string& s, bool value) {
    if (s.empty()) return value;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '!' || c == '?' ||
                        c == '-' || (value && c == ' ');
        if (!ok) return false;
    }
    return !value || (s.front() != ' ' && s.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = localization::parseStrings(text);
    for (const auto& kv : entries) {
        if (kv.first.empty() || kv.first.find('\n') != std::string::npos) abort();
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0 &&
        localization::parseStrings("\xEF\xBB\xBF" + text) != entries) {
        abort();
    }

    std::map<std::string, std::string> kept;
    std::string written;
    for (const auto& kv : entries) {
        if (!plain(kv.first, false) || !plain(kv.second, true)) continue;
        kept[kv.first] = kv.second;
        written += "\"" + kv.first + "\" = \"" + kv.second + "\";\n";
    }
    if (localization::parseStrings(written) != kept) abort();
    return 0;
}
