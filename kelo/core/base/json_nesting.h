// The nesting bound for JSON that comes from outside (downloads, the remote configuration,
// device parameters, the shipped configuration file): a text whose arrays and objects nest
// deeper than MAX_DEPTH is malformed. Deep values would otherwise overflow the stack when they
// are copied, compared or written out. Engine-free.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace json_nesting {

constexpr int MAX_DEPTH = 64;

// The breadcrumb detail for a refused text.
extern const char* const TOO_DEEP;

// True when no array or object in `text` nests deeper than `limit` levels ("[]" is one level).
// Brackets inside strings do not count. Exact for valid JSON; any other text is left to the
// parser to refuse.
bool within(std::string_view text, int limit = MAX_DEPTH);

// nlohmann::json::parse(text, nullptr, false), but a text nested deeper than MAX_DEPTH is not
// parsed and gives a discarded value too; `too_deep` (when given) tells that case apart.
nlohmann::json parse(const std::string& text, bool* too_deep = nullptr);

}  // namespace json_nesting
