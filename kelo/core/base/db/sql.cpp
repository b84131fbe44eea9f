/*
 * Checks the parts of a statement that cannot be bound as parameters. The checks only accept or
 * refuse, and leave their input unchanged. An order text is split at its commas, and each piece
 * goes through the identifier and direction checks.
 */
#include "kelo/core/base/db/sql.h"

#include <cctype>

namespace kelo::db {

const std::string& Value::text() const {
    // Static, so the reference returned for an integer stays valid after the call.
    static const std::string empty;
    return is_text() ? std::get<std::string>(_v) : empty;
}

namespace {

bool ident_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Only a is upper-cased, so b must be given in capitals. Both must end together: "AS" and "ASCX"
// both fail against "ASC".
bool iequals(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

bool is_identifier(const std::string& name) {
    if (name.empty() || !ident_start(name[0])) return false;
    for (char c : name) {
        if (!ident_char(c)) return false;
    }
    return true;
}

bool is_type(const std::string& type) {
    for (char c : type) {
        if (!(ident_char(c) || c == ' ' || c == '(' || c == ')' || c == ',')) return false;
    }
    return true;
}

bool is_default_literal(const std::string& literal) {
    if (literal.empty()) return false;
    if (iequals(literal, "NULL")) return true;
    if (literal.front() == '\'') {
        if (literal.size() < 2 || literal.back() != '\'') return false;
        // inside, every quote must be doubled
        for (size_t i = 1; i + 1 < literal.size(); ++i) {
            if (literal[i] == '\'') {
                // A pair may not use up the closing quote: ''' fails here, while 'it''s' passes,
                // its inner pair being skipped as one.
                if (i + 2 >= literal.size() || literal[i + 1] != '\'') return false;
                ++i;
            }
        }
        return true;
    }
    size_t i = (literal[0] == '-' || literal[0] == '+') ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < literal.size(); ++i) {
        char c = literal[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    // At least one digit is required, so "-" and "." are refused while "-1.5" passes.
    return digits;
}

bool is_direction(const std::string& direction) {
    return direction.empty() || iequals(direction, "ASC") || iequals(direction, "DESC");
}

bool is_order_text(const std::string& order) {
    if (trim(order).empty()) return false;
    size_t start = 0;
    while (true) {
        size_t comma = order.find(',', start);
        std::string piece = trim(
            order.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        size_t blank = piece.find(' ');
        std::string column = piece.substr(0, blank);
        // For "name  DESC" the column is "name" and the rest trims to "DESC"; a third word stays
        // in the direction and fails the check.
        std::string direction = blank == std::string::npos ? "" : trim(piece.substr(blank));
        // An empty piece has no valid column, so "a,,b" and "a," are refused.
        if (!is_identifier(column) || !is_direction(direction)) return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace kelo::db
