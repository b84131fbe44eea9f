// SQL values and condition terms of the database layer, and the checks on the names that are
// written into statement texts. Engine-free: SQLite and the standard library only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelo::db {

// A value bound to a statement parameter: a 64-bit integer or a text. Booleans become 1 and 0.
class Value {
public:
    Value() : _v(int64_t{0}) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I v) : _v(static_cast<int64_t>(v)) {}            // NOLINT: implicit on purpose
    Value(bool v) : _v(int64_t{v ? 1 : 0}) {}              // NOLINT
    Value(const char* v) : _v(std::string(v ? v : "")) {}  // NOLINT
    Value(std::string v) : _v(std::move(v)) {}             // NOLINT

    bool is_text() const { return std::holds_alternative<std::string>(_v); }
    // The integer (0 for a text) and the text ("" for an integer).
    int64_t integer() const { return is_text() ? 0 : std::get<int64_t>(_v); }
    const std::string& text() const;

    bool operator==(const Value& o) const { return _v == o._v; }
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    std::variant<int64_t, std::string> _v;
};

// A condition term: an SQL fragment with ? placeholders and the values for them, in order.
// A term built from a name that is not an identifier is invalid; statements refuse it.
struct Term {
    std::string sql;
    std::vector<Value> values;
    bool valid = true;

    Term() = default;
    explicit Term(std::string fragment, std::vector<Value> bound = {})
        : sql(std::move(fragment)), values(std::move(bound)) {}
    bool empty() const { return sql.empty(); }
};

using Terms = std::vector<Term>;
using Values = std::map<std::string, Value>;  // column -> value, in column-name order
using Row = std::vector<Value>;
using Rows = std::vector<Row>;
using Columns = std::map<std::string, std::string>;  // column -> SQL type, in name order

// Names written into statement texts must match [A-Za-z_][A-Za-z0-9_]*.
bool is_identifier(const std::string& name);
// Column types: letters, digits, blanks, underscores, parentheses and commas ("integer",
// "varchar(20)"); empty is allowed.
bool is_type(const std::string& type);
// Default literals of addColumn: a number, a quoted text ('it''s') or NULL.
bool is_default_literal(const std::string& literal);
// Direction words: "ASC", "DESC" or empty, in any letter case.
bool is_direction(const std::string& direction);
// An order text: columns, each optionally followed by a direction, joined by commas.
bool is_order_text(const std::string& order);

}  // namespace kelo::db
