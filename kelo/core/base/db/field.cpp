/*
 * Builds condition terms with one placeholder each: the operators pass their comparison text to
 * compare, which appends it to the column name, so >= 18 on age gives "age>=?" with 18 bound.
 */
#include "kelo/core/base/db/field.h"

namespace kelo::db {

Term Field::compare(const char* op, Value value) const {
    Term term(name + op, {std::move(value)});
    // The fragment is built even for a bad name; only this flag marks it.
    term.valid = is_identifier(name);
    return term;
}

Term Field::operator==(const std::string& text) const {
    return compare("=?", text);
}
Term Field::operator==(int value) const {
    return compare("=?", value);
}
Term Field::operator==(bool value) const {
    return compare("=?", value);
}
Term Field::operator>=(int value) const {
    return compare(">=?", value);
}
Term Field::operator<(int value) const {
    return compare("<?", value);
}
Term Field::operator>(int value) const {
    return compare(">?", value);
}

}  // namespace kelo::db
