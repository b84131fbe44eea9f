/*
 * Measures bracket depth in one pass over the raw text, without recursion, so parse can refuse
 * deep nesting before the JSON library builds any value.
 */
#include "kelo/core/base/json_nesting.h"

namespace json_nesting {

const char* const TOO_DEEP = "JSON nested deeper than 64 levels";

bool within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // Without this skip, the quote in \" would end the string early and later brackets
                // in it would count.
                ++i;  // the escaped character, whatever it is
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                // Counted before comparing: with a limit of 64, the 65th open bracket fails.
                if (++depth > limit) return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

nlohmann::json parse(const std::string& text, bool* too_deep) {
    const bool deep = !within(text);
    if (too_deep != nullptr) *too_deep = deep;
    // Malformed text yields the same discarded value below, where exceptions are turned off, so
    // one is_discarded() test covers both.
    if (deep) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace json_nesting
