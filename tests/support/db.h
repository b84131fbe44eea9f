// Database tests: a trace of the SQL a connection runs, and raw SQL for fixtures. The folder of
// a fresh database file is a test_support::Temp_dir.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace db_test {

// Collects the SQL text of every statement a connection runs.
class SqlTrace {
public:
    explicit SqlTrace(sqlite3* db) : _db(db) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &SqlTrace::callback, this);
    }
    ~SqlTrace() { sqlite3_trace_v2(_db, 0, nullptr, nullptr); }
    std::vector<std::string> take() {
        auto out = std::move(_texts);
        _texts.clear();
        return out;
    }

private:
    static int callback(unsigned, void* self, void* stmt, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        static_cast<SqlTrace*>(self)->_texts.push_back(sql ? sql : "");
        return 0;
    }
    sqlite3* _db;
    std::vector<std::string> _texts;
};

// Runs raw SQL on a connection (fixtures only); true on success.
inline bool raw_exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace db_test
