#include "kelo/core/rest_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "kelo/core/base/db/sql.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"

namespace kelo {

const std::string RestDb::REST_DATABASE_CORRUPT_ID = "rest_database_corrupt";
const std::string RestDb::REST_DATABASE_UNAVAILABLE_ID = "rest_database_unavailable";

namespace {

bool is_damage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

sqlite3* open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        logger::addEvent(__PRETTY_FUNCTION__, sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

sqlite3* open_for_writing(const std::string& path) {
    return open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

enum class State { HEALTHY, DAMAGED, UNAVAILABLE };

// The schema probe, then SQLite's quick check, which reads every page: a damaged table page
// does not show in the schema. A file that opens read-only, or whose first statement fails
// for another reason than damage, cannot keep anything.
State probe(sqlite3* db) {
    if (db == nullptr || sqlite3_db_readonly(db, "main") == 1) return State::UNAVAILABLE;
    const int rc = sqlite3_exec(db, "SELECT * FROM sqlite_master", nullptr, nullptr, nullptr);
    if (is_damage(rc)) return State::DAMAGED;
    if (rc != SQLITE_OK) return State::UNAVAILABLE;
    sqlite3_stmt* stmt = nullptr;
    int check = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (check != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return is_damage(check) ? State::DAMAGED : State::HEALTHY;
    }
    bool damaged = false;
    check = sqlite3_step(stmt);
    if (check == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        damaged = text == nullptr || std::string(reinterpret_cast<const char*>(text)) != "ok";
    } else {
        damaged = is_damage(check);
    }
    sqlite3_finalize(stmt);
    return damaged ? State::DAMAGED : State::HEALTHY;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The first "rest.db.corrupt.N" not yet taken.
std::string kept_name(const std::string& path) {
    for (int n = 1;; ++n) {
        const std::string name = path + ".corrupt." + std::to_string(n);
        if (!exists(name)) return name;
    }
}

void remove_with_journals(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

// Moves the file and its journal to `kept`.
void move_aside(const std::string& path, const std::string& kept) {
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        logger::addEvent(__PRETTY_FUNCTION__, "cannot move aside, deleting");
        std::remove(path.c_str());
    }
    for (const char* suffix : {"-journal", "-wal"}) {
        std::rename((path + suffix).c_str(), (kept + suffix).c_str());
    }
    std::remove((path + "-shm").c_str());
}

// One prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(_stmt);
            _stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return _stmt; }
    explicit operator bool() const { return _stmt != nullptr; }
    // Steps once from the start with one integer bound.
    int restart(int64_t value) {
        sqlite3_reset(_stmt);
        sqlite3_bind_int64(_stmt, 1, value);
        return sqlite3_step(_stmt);
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

std::string text_of(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

struct Column {
    std::string name;
    std::string type;
    int key = 0;  // position in the primary key, 0 when not part of it
};

// The tables the schema still lists (as far as it reads), plain identifiers only.
std::vector<std::string> table_names(sqlite3* db) {
    std::vector<std::string> names;
    Statement stmt(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid");
    if (!stmt) return names;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const std::string name = text_of(stmt.get(), 0);
        if (db::is_identifier(name) && name.compare(0, 7, "sqlite_") != 0) names.push_back(name);
    }
    return names;
}

// The table's columns; empty when any name or type is not plain.
std::vector<Column> columns_of(sqlite3* db, const std::string& table) {
    std::vector<Column> columns;
    Statement stmt(db, "PRAGMA table_info(" + quoted(table) + ")");
    if (!stmt) return columns;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        Column c{text_of(stmt.get(), 1), text_of(stmt.get(), 2), sqlite3_column_int(stmt.get(), 5)};
        if (!db::is_identifier(c.name) || !db::is_type(c.type)) return {};
        columns.push_back(c);
    }
    return columns;
}

std::string create_statement(const std::string& table, const std::vector<Column>& columns) {
    int keys = 0;
    for (const Column& c : columns) keys += c.key > 0 ? 1 : 0;
    std::string sql = "CREATE TABLE IF NOT EXISTS " + table + "(";
    std::vector<std::string> key_columns(static_cast<size_t>(keys));
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        if (i > 0) sql += ",";
        sql += c.name;
        if (!c.type.empty()) sql += " " + c.type;
        if (keys == 1 && c.key > 0) sql += " primary key";
        if (c.key > 0 && c.key <= keys) key_columns[static_cast<size_t>(c.key - 1)] = c.name;
    }
    if (keys > 1) {
        sql += ",PRIMARY KEY(";
        for (int k = 0; k < keys; ++k)
            sql += (k > 0 ? "," : "") + key_columns[static_cast<size_t>(k)];
        sql += ")";
    }
    return sql + ");";
}

// Copies the rows of one table in rowid order. When a step fails (a damaged page), the copy
// goes on from the first rowid past the damage whose seek reads again, found by doubling steps
// to a readable position and halving back to the first one.
int copy_rows(sqlite3* from, sqlite3* to, const std::string& table,
              const std::vector<Column>& columns) {
    std::string list;
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        list += (i > 0 ? "," : "") + columns[i].name;
        marks += i > 0 ? ",?" : "?";
    }
    Statement rows(from, "SELECT rowid," + list + " FROM " + table +
                             " NOT INDEXED WHERE rowid >= ? ORDER BY rowid");
    Statement seek(from, "SELECT rowid FROM " + table +
                             " NOT INDEXED WHERE rowid >= ? ORDER BY rowid LIMIT 1");
    Statement insert(to, "INSERT OR IGNORE INTO " + table + "(" + list + ") VALUES(" + marks + ")");
    if (!rows || !seek || !insert) return 0;

    const int64_t highest = std::numeric_limits<int64_t>::max();
    auto readable = [&](int64_t at) {
        const int rc = seek.restart(at);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    int copied = 0;
    int64_t next = std::numeric_limits<int64_t>::min();  // the rows from here on are to be read
    for (;;) {
        bool progressed = false;
        int rc = rows.restart(next);
        while (rc == SQLITE_ROW) {
            const int64_t rowid = sqlite3_column_int64(rows.get(), 0);
            sqlite3_reset(insert.get());
            for (size_t i = 0; i < columns.size(); ++i) {
                sqlite3_bind_value(insert.get(), static_cast<int>(i) + 1,
                                   sqlite3_column_value(rows.get(), static_cast<int>(i) + 1));
            }
            if (sqlite3_step(insert.get()) == SQLITE_DONE) ++copied;
            if (rowid == highest) return copied;
            next = rowid + 1;
            progressed = true;
            rc = sqlite3_step(rows.get());
        }
        if (rc == SQLITE_DONE) break;
        if (progressed && readable(next)) continue;  // it fails again from here, or goes on
        // `bad` fails to read (or was tried already), `good` reads.
        int64_t bad = next;
        int64_t good = 0;
        bool found = false;
        for (int64_t step = 1; !found;) {
            if (bad > highest - step) break;
            const int64_t at = bad + step;
            if (readable(at)) {
                good = at;
                found = true;
            } else {
                bad = at;
                if (step < (highest >> 1)) step <<= 1;
            }
        }
        if (!found) break;
        while (good - bad > 1) {
            const int64_t mid = bad + (good - bad) / 2;
            (readable(mid) ? good : bad) = mid;
        }
        next = good;
    }
    return copied;
}

}  // namespace

int RestDb::salvage(sqlite3* from, sqlite3* to) {
    if (from == nullptr || to == nullptr) return 0;
    int copied = 0;
    sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& table : table_names(from)) {
        const std::vector<Column> columns = columns_of(from, table);
        if (columns.empty()) continue;
        if (sqlite3_exec(to, create_statement(table, columns).c_str(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            continue;
        }
        const int rows = copy_rows(from, to, table, columns);
        logger::addEvent(__PRETTY_FUNCTION__, table + " " + std::to_string(rows));
        copied += rows;
    }
    sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
    return copied;
}

RestDb::RestDb() {
    const std::string path = environment::get_writable_path() + "rest.db";
    _db = open_for_writing(path);
    const State state = probe(_db);
    if (state == State::HEALTHY) return;
    sqlite3_close_v2(_db);
    _db = nullptr;
    EventManager* bus = t_singleton<EventManager>::i();
    if (state == State::UNAVAILABLE) {
        // Left in place: the next start tries again.
        logger::addEvent(__PRETTY_FUNCTION__, "cannot be opened for writing");
        bus->dispatch_event(REST_DATABASE_UNAVAILABLE_ID, 0.0f);
        return;
    }
    logger::addEvent(__PRETTY_FUNCTION__, "damaged, recreated");
    // What still reads goes into a new file beside the damaged one, which then takes its place;
    // a start killed meanwhile finds the damaged file again and repeats this.
    const std::string fresh = path + ".new";
    remove_with_journals(fresh);
    sqlite3* damaged = open(path, SQLITE_OPEN_READONLY);
    sqlite3* target = open_for_writing(fresh);
    salvage(damaged, target);
    sqlite3_close_v2(damaged);
    const bool written = target != nullptr && sqlite3_close_v2(target) == SQLITE_OK;
    move_aside(path, kept_name(path));
    if (!written || std::rename(fresh.c_str(), path.c_str()) != 0) remove_with_journals(fresh);
    _db = open_for_writing(path);
    if (probe(_db) == State::UNAVAILABLE) {
        sqlite3_close_v2(_db);
        _db = nullptr;
        bus->dispatch_event(REST_DATABASE_UNAVAILABLE_ID, 0.0f);
    }
    bus->dispatch_event(REST_DATABASE_CORRUPT_ID, 0.0f);
}

RestDb::~RestDb() {
    if (_db != nullptr) sqlite3_close_v2(_db);
}

}  // namespace kelo
