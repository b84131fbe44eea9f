#include "kelo/core/puzzles_db.h"

#include <sqlite3.h>

#include <functional>
#include <utility>

#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"

namespace kelo {

namespace {

const char* const FILE_NAME = "puzzles.db";

std::string parent_of(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string with_permissions(const std::string& error, const std::string& path) {
    const std::string folder = parent_of(path);
    return error + "\n" + utils::get_file_permissions(path) + "\n" +
           utils::get_file_permissions(folder) + "\n" +
           utils::get_file_permissions(parent_of(folder));
}

Puzzles_db::Copy_function& copy_function() {
    static Puzzles_db::Copy_function function;
    return function;
}

std::string copy(bool afresh) {
    return copy_function() ? copy_function()(FILE_NAME, afresh)
                           : native::copy_db(FILE_NAME, afresh);
}

// The first column of a one-row statement's answer; "" when it does not answer.
std::string answer_of(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text != nullptr) answer = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    return answer;
}

struct Opened {
    sqlite3* db = nullptr;  // null when the file does not open as a whole database
    std::string error;      // SQLite's message then
    bool sound = false;     // whole and holding a level
};

// Opens the copy and checks it as the shipped file is checked: its schema reads, SQLite's
// quick check passes, and the levels table holds a level.
Opened open_checked(const std::string& path) {
    Opened out;
    // The catalogue is never created here: a missing file is an error, not an empty catalogue.
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "SELECT * FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        out.error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return out;
    }
    if (answer_of(db, "PRAGMA quick_check") != "ok") {
        out.error = sqlite3_errstr(SQLITE_CORRUPT);
        sqlite3_close_v2(db);
        return out;
    }
    out.db = db;
    out.sound = answer_of(db, "SELECT EXISTS(SELECT 1 FROM levels)") == "1";
    return out;
}

}  // namespace

Puzzles_db::~Puzzles_db() {
    set_db(nullptr);
}

void Puzzles_db::set_db(sqlite3* connection) {
    if (_db != nullptr && _db != connection) sqlite3_close_v2(_db);
    _db = connection;
}

std::string Puzzles_db::prepare_and_check(bool copy_afresh) {
    logger::addEvent(__PRETTY_FUNCTION__, copy_afresh ? "afresh" : "");
    const std::string path = environment::get_writable_path() + FILE_NAME;
    std::string error = copy(copy_afresh);
    if (!error.empty()) return with_permissions(error, path);
    Opened opened = open_checked(path);
    if (!opened.sound && !copy_afresh) {
        // A damaged or emptied copy is replaced by the shipped file, which is whole.
        logger::addEvent(__PRETTY_FUNCTION__, "copy failed its check, copied again");
        sqlite3_close_v2(opened.db);
        error = copy(true);
        if (!error.empty()) return with_permissions(error, path);
        opened = open_checked(path);
    }
    if (opened.db == nullptr) return opened.error;
    // A catalogue without levels opens; the start-up reports it.
    t_singleton<Puzzles_db>::i()->set_db(opened.db);
    return "";
}

void Puzzles_db::set_copy_function(Copy_function copy) {
    copy_function() = std::move(copy);
}

}  // namespace kelo
