#include "kelo/core/rest_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_set>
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

// Whether column i of one row equals column j of another.
bool same_value(sqlite3_stmt* a, int i, sqlite3_stmt* b, int j) {
    const int type = sqlite3_column_type(a, i);
    if (type != sqlite3_column_type(b, j)) return false;
    switch (type) {
        case SQLITE_NULL:
            return true;
        case SQLITE_INTEGER:
            return sqlite3_column_int64(a, i) == sqlite3_column_int64(b, j);
        case SQLITE_FLOAT:
            return sqlite3_column_double(a, i) == sqlite3_column_double(b, j);
        default: {
            const void* x = sqlite3_column_blob(a, i);
            const void* y = sqlite3_column_blob(b, j);
            const int n = sqlite3_column_bytes(a, i);
            return n == sqlite3_column_bytes(b, j) && (n == 0 || std::memcmp(x, y, n) == 0);
        }
    }
}

// Copies the rows of one table, reading it in rowid order from a start position.
//
// Each row a pass reads is looked up by its rowid too: damage can put a row with a changed rowid
// on a page where it does not belong, and the lookup, led by the tree's upper pages, finds the
// row that does. The copy takes the row the lookup finds, else the row as read.
//
// A damaged page stops a pass: an error, or a row already read (a damaged tree can lead back to
// it). The next pass starts past the last row read where it belongs, at the first position whose
// first row was not read yet (or where the table ends): each of the next ROW_WINDOW positions is
// tried, then doubling steps lead to such a position and halving finds the first one. Every pass
// but the last reads a new row first, so no row is copied twice, the passes are at most one more
// than the rows, and the copy always ends.
int copy_rows(sqlite3* from, sqlite3* to, const std::string& table,
              const std::vector<Column>& columns) {
    constexpr int64_t ROW_WINDOW = 64;
    std::string list;
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        list += (i > 0 ? "," : "") + columns[i].name;
        marks += i > 0 ? ",?" : "?";
    }
    Statement rows(from, "SELECT rowid," + list + " FROM " + table +
                             " NOT INDEXED WHERE rowid >= ? ORDER BY rowid");
    Statement lookup(from, "SELECT rowid," + list + " FROM " + table + " WHERE rowid = ?");
    Statement insert(to, "INSERT OR IGNORE INTO " + table + "(" + list + ") VALUES(" + marks + ")");
    if (!rows || !lookup || !insert) return 0;
    const int count = static_cast<int>(columns.size());
    auto copy = [&](sqlite3_stmt* source) {
        sqlite3_reset(insert.get());
        for (int i = 0; i < count; ++i)
            sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(source, i + 1));
        return sqlite3_step(insert.get()) == SQLITE_DONE;
    };

    const int64_t lowest = std::numeric_limits<int64_t>::min();
    const int64_t highest = std::numeric_limits<int64_t>::max();
    std::unordered_set<int64_t> read;  // rowids read so far
    int64_t started_at = lowest;       // where the statement's current pass began
    int rc = rows.restart(lowest);
    // Begins a pass at `at`: true when it ends at once or its first row was not read yet.
    auto starts_well = [&](int64_t at) {
        started_at = at;
        rc = rows.restart(at);
        return rc == SQLITE_DONE ||
               (rc == SQLITE_ROW && read.count(sqlite3_column_int64(rows.get(), 0)) == 0);
    };
    int copied = 0;
    int64_t resume = lowest;  // past the last row read where it belongs
    bool resume_at_end = false;
    for (;;) {
        while (rc == SQLITE_ROW) {
            const int64_t rowid = sqlite3_column_int64(rows.get(), 0);
            if (!read.insert(rowid).second) break;
            bool belongs = false;
            sqlite3_stmt* source = rows.get();
            if (lookup.restart(rowid) == SQLITE_ROW) {
                belongs = true;
                for (int i = 0; i <= count && belongs; ++i)
                    belongs = same_value(rows.get(), i, lookup.get(), i);
                source = lookup.get();
            }
            if (copy(source)) ++copied;
            sqlite3_reset(lookup.get());
            if (belongs) {
                if (rowid == highest) {
                    resume_at_end = true;
                } else {
                    resume = rowid + 1;
                }
            }
            rc = sqlite3_step(rows.get());
        }
        if (rc == SQLITE_DONE || resume_at_end) break;
        // The next pass: one of the next positions, or past them.
        bool found = false;
        int64_t bad = resume;
        for (int64_t i = 0; i < ROW_WINDOW && !found; ++i) {
            if (resume > highest - i) break;
            bad = resume + i;
            found = starts_well(bad);
        }
        if (found) continue;
        int64_t good = 0;
        for (int64_t step = ROW_WINDOW; !found;) {
            if (bad > highest - step) break;
            const int64_t at = bad + step;
            if (starts_well(at)) {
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
            (starts_well(mid) ? good : bad) = mid;
        }
        if (started_at != good) starts_well(good);
    }
    return copied;
}

}  // namespace

int RestDb::salvage(sqlite3* from, sqlite3* to) {
    if (from == nullptr || to == nullptr) return 0;
    int copied = 0;
    // A file cut short then still reads up to its end (the connection is read-only).
    sqlite3_exec(from, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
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
