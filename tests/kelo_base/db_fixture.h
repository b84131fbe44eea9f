// A temporary folder holding a fresh SQLite file, removed with everything in it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace db_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kelo_db_XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) _path = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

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
