#include "kelo/core/rest_db.h"

#include <sqlite3.h>

#include <cstdio>

#include "kelo/core/base/logger.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"

namespace kelo {

const std::string RestDb::REST_DATABASE_CORRUPT_ID = "rest_database_corrupt";

namespace {

sqlite3* open(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) logger::addEvent(__PRETTY_FUNCTION__, sqlite3_errstr(rc));
    return db;
}

bool is_damage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// The schema probe, then SQLite's quick check, which reads every page: a damaged table page
// does not show in the schema.
bool is_damaged(sqlite3* db) {
    if (db == nullptr) return false;
    if (is_damage(sqlite3_exec(db, "SELECT * FROM sqlite_master", nullptr, nullptr, nullptr)))
        return true;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return is_damage(rc);
    }
    bool damaged = false;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        damaged = text == nullptr || std::string(reinterpret_cast<const char*>(text)) != "ok";
    } else {
        damaged = is_damage(rc);
    }
    sqlite3_finalize(stmt);
    return damaged;
}

// Moves the file (and its journal) aside, replacing the copy kept before.
void move_aside(const std::string& path) {
    const std::string kept = path + ".corrupt";
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        logger::addEvent(__PRETTY_FUNCTION__, "cannot move aside, deleting");
        std::remove(path.c_str());
    }
    for (const char* suffix : {"-journal", "-wal"}) {
        std::remove((kept + suffix).c_str());
        std::rename((path + suffix).c_str(), (kept + suffix).c_str());
    }
    std::remove((path + "-shm").c_str());
}

}  // namespace

RestDb::RestDb() {
    const std::string path = environment::get_writable_path() + "rest.db";
    _db = open(path);
    if (!is_damaged(_db)) return;
    logger::addEvent(__PRETTY_FUNCTION__, "damaged, recreated");
    sqlite3_close_v2(_db);
    move_aside(path);
    _db = open(path);
    t_singleton<EventManager>::i()->dispatch_event(REST_DATABASE_CORRUPT_ID, 0.0f);
}

RestDb::~RestDb() {
    if (_db != nullptr) sqlite3_close_v2(_db);
}

}  // namespace kelo
