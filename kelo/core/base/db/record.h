// One result row of a select, read by column name. Valid only inside the row callback.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct sqlite3_stmt;

namespace kelo::db {

class Record {
public:
    // columns maps each field of the select to its position (the i-th field is column i).
    Record(sqlite3_stmt* statement, const std::map<std::string, int>* columns)
        : _statement(statement), _columns(columns) {}

    // A name that is not one of the select's fields reads as 0, "" or false.
    int getInt(const std::string& column) const;
    int64_t getLong(const std::string& column) const;
    std::string getString(const std::string& column) const;  // NULL reads as ""
    bool getBool(const std::string& column) const;           // true exactly when the value is 1

private:
    int index(const std::string& column) const;

    sqlite3_stmt* _statement;
    const std::map<std::string, int>* _columns;
};

}  // namespace kelo::db
