#include "kelo/core/puzzles_db.h"

#include <sqlite3.h>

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
    const std::string error = native::copy_db(FILE_NAME, copy_afresh);
    if (!error.empty()) {
        const std::string folder = parent_of(path);
        return error + "\n" + utils::get_file_permissions(path) + "\n" +
               utils::get_file_permissions(folder) + "\n" +
               utils::get_file_permissions(parent_of(folder));
    }
    // The catalogue is never created here: a missing file is an error, not an empty catalogue.
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "SELECT * FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return message;
    }
    t_singleton<Puzzles_db>::i()->set_db(db);
    return "";
}

}  // namespace kelo
