// The tolerant JSON reader: parse errors become a breadcrumb and an empty object.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class Json {
public:
    // Parses `text` into `value` and returns true. On a parse error (malformed or empty text,
    // or nested deeper than json_nesting::MAX_DEPTH) `value` becomes an empty object, a
    // breadcrumb with the error's text is written, and the result is false.
    static bool parse(const std::string& text, nlohmann::json& value);
};
