// A column of a record class: its name and SQL type, and the condition terms built from it.
#pragma once

#include <string>

#include "kelo/core/base/db/sql.h"

namespace kelo::db {

class Field {
public:
    explicit Field(std::string name, std::string type = "")
        : name(std::move(name)), type(std::move(type)) {}

    const std::string& get_name() const { return name; }
    const std::string& get_type() const { return type; }

    // name=? with the value bound; name>=?, name<?, name>? with the integer bound.
    // A name that is not an identifier gives an invalid term.
    Term operator==(const std::string& text) const;
    Term operator==(const char* text) const { return *this == std::string(text ? text : ""); }
    Term operator==(int value) const;
    Term operator==(bool value) const;
    Term operator>=(int value) const;
    Term operator<(int value) const;
    Term operator>(int value) const;

    std::string name;
    std::string type;  // empty for id

private:
    Term compare(const char* op, Value value) const;
};

}  // namespace kelo::db
