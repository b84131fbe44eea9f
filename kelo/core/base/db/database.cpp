#include "kelo/core/base/db/database.h"

#include <sqlite3.h>

#include <map>

#include "kelo/core/base/logger.h"

namespace kelo::db {

struct Database::Statement {
    std::string sql;
    std::vector<Value> binds;
    std::string refused;  // not empty: why the statement is not run

    void refuse(const std::string& why) {
        if (refused.empty()) refused = why;
    }
    void name(const std::string& n) {
        if (!is_identifier(n)) refuse("bad name '" + n + "'");
        sql += n;
    }
    void names(const FieldList& list, const char* separator) {
        if (list.empty()) refuse("no columns");
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) sql += separator;
            name(list[i]);
        }
    }
    // The terms joined with " and "; empty fragments are skipped.
    void terms(const Terms& list) {
        bool first = true;
        for (const Term& t : list) {
            if (!t.valid) refuse("bad term '" + t.sql + "'");
            if (t.empty()) continue;
            if (!first) sql += " and ";
            first = false;
            sql += t.sql;
            binds.insert(binds.end(), t.values.begin(), t.values.end());
        }
    }
    void where(const Terms& list) {
        for (const Term& t : list) {
            if (!t.empty() || !t.valid) {
                sql += " WHERE ";
                terms(list);
                return;
            }
        }
    }
    static std::string placeholders(size_t n) {
        std::string s = "(";
        for (size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
        return s + ")";
    }
};

namespace {

Terms equal_terms(const Values& equal) {
    Terms out;
    for (const auto& [column, value] : equal) {
        Term t(column + "=?", {value});
        t.valid = is_identifier(column);
        out.push_back(std::move(t));
    }
    return out;
}

FieldList columns_of(const Values& values) {
    FieldList out;
    for (const auto& kv : values) out.push_back(kv.first);
    return out;
}

void bind_all(sqlite3_stmt* stmt, const std::vector<Value>& binds) {
    int i = 1;
    for (const Value& v : binds) {
        if (v.is_text()) {
            sqlite3_bind_text(stmt, i, v.text().data(), static_cast<int>(v.text().size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i, static_cast<sqlite3_int64>(v.integer()));
        }
        ++i;
    }
}

// Holds the connection's own mutex (serialized mode) for a statement and its row-id read.
class ConnectionLock {
public:
    explicit ConnectionLock(sqlite3* db) : _m(db ? sqlite3_db_mutex(db) : nullptr) {
        sqlite3_mutex_enter(_m);
    }
    ~ConnectionLock() { sqlite3_mutex_leave(_m); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* _m;
};

}  // namespace

Database::Database(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) logger::addEvent(__PRETTY_FUNCTION__, sqlite3_errstr(rc));
}

Database::Database(sqlite3* connection) : _db(connection), _borrowed(true) {}

Database::~Database() {
    if (!_borrowed && _db != nullptr) sqlite3_close_v2(_db);
}

const char* Database::direction_text(Order order) {
    switch (static_cast<int>(order)) {
        case ASC:
            return "ASC";
        case DESC:
            return "DESC";
        default:
            return "";
    }
}

bool Database::table_ok(const char* operation) const {
    if (is_identifier(_table)) return true;
    logger::addEvent(__PRETTY_FUNCTION__, std::string(operation) + ": no valid table");
    return false;
}

bool Database::execute(const Statement& st) {
    if (!st.refused.empty()) {
        logger::addEvent(__PRETTY_FUNCTION__, st.refused);
        return false;
    }
    if (_db == nullptr) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, st.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    bind_all(stmt, st.binds);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

int Database::execute_insert(const Statement& st) {
    if (!st.refused.empty()) {
        logger::addEvent(__PRETTY_FUNCTION__, st.refused);
        return -1;
    }
    if (_db == nullptr) return -1;
    ConnectionLock lock(_db);
    if (!execute(st)) {
        logger::addEvent(__PRETTY_FUNCTION__, std::string("insert failed: ") + sqlite3_errmsg(_db));
        return -1;
    }
    return static_cast<int>(sqlite3_last_insert_rowid(_db));
}

void Database::query(const Statement& st, const FieldList& fields, const RowCallback& callback) {
    if (!st.refused.empty()) {
        logger::addEvent(__PRETTY_FUNCTION__, st.refused);
        return;
    }
    if (_db == nullptr) return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, st.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    bind_all(stmt, st.binds);
    std::map<std::string, int> columns;
    for (size_t i = 0; i < fields.size(); ++i) columns.emplace(fields[i], static_cast<int>(i));
    Record record(stmt, &columns);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (callback) callback(&record);
    }
    sqlite3_finalize(stmt);
}

int Database::query_count(const Statement& st) {
    int n = 0;
    query(st, {"n"}, [&n](Record* r) { n = r->getInt("n"); });
    return n;
}

void Database::setTable(const std::string& name) {
    _table = name;
}

void Database::setTable(const std::string& name, const Columns& columns) {
    _table = name;
    Statement st;
    st.sql = "CREATE TABLE IF NOT EXISTS ";
    st.name(name);
    st.sql += "(id integer primary key";
    for (const auto& [column, type] : columns) {
        st.sql += ",";
        st.name(column);
        if (!is_type(type)) st.refuse("bad type '" + type + "'");
        if (!type.empty()) st.sql += " " + type;
    }
    st.sql += ");";
    execute(st);
}

void Database::renameTable(const std::string& name) {
    if (!table_ok("rename")) return;
    Statement st;
    st.sql = "ALTER TABLE " + _table + " RENAME TO ";
    st.name(name);
    execute(st);
    if (st.refused.empty()) _table = name;
}

void Database::removeTable() {
    if (!table_ok("drop")) return;
    Statement st;
    st.sql = "DROP TABLE IF EXISTS " + _table;
    execute(st);
    _table.clear();
}

void Database::addColumn(const std::string& name, const std::string& type,
                         const std::string& default_literal) {
    if (!table_ok("add column")) return;
    Statement st;
    st.sql = "ALTER TABLE " + _table + " ADD COLUMN ";
    st.name(name);
    if (!is_type(type)) st.refuse("bad type '" + type + "'");
    if (!is_default_literal(default_literal)) st.refuse("bad default '" + default_literal + "'");
    st.sql += " " + type + " DEFAULT " + default_literal + ";";
    execute(st);
}

void Database::add_index(const std::string& column) {
    if (!table_ok("index")) return;
    Statement st;
    st.sql = "CREATE INDEX IF NOT EXISTS ";
    st.name(column);
    st.sql += "_index ON " + _table + " (" + column + ");";
    execute(st);
}

int Database::count(const Term& term) {
    return count(Terms{term});
}

int Database::count(const Terms& terms) {
    if (!table_ok("count")) return 0;
    Statement st;
    st.sql = "SELECT COUNT(*) from " + _table;
    st.where(terms);
    st.sql += ";";
    return query_count(st);
}

int Database::distinctCount(const std::string& column) {
    if (!table_ok("distinct count")) return 0;
    Statement st;
    st.sql = "SELECT COUNT(DISTINCT ";
    st.name(column);
    st.sql += ") from " + _table + ";";
    return query_count(st);
}

void Database::remove(const Terms& terms) {
    if (!table_ok("delete")) return;
    Statement st;
    st.sql = "DELETE from " + _table;
    st.where(terms);
    st.sql += ";";
    execute(st);
}

void Database::remove(const Values& equal) {
    remove(equal_terms(equal));
}

void Database::remove_all() {
    remove(Terms{});
}

int Database::insert(const Values& values) {
    Rows rows;
    Row row;
    for (const auto& kv : values) row.push_back(kv.second);
    rows.push_back(std::move(row));
    return insert(columns_of(values), rows);
}

int Database::insert(const FieldList& fields, const Rows& rows) {
    if (!table_ok("insert")) return -1;
    Statement st;
    st.sql = "INSERT INTO " + _table + "(";
    st.names(fields, ",");
    st.sql += ") VALUES";
    if (rows.empty()) st.refuse("no rows");
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != fields.size()) st.refuse("row of the wrong length");
        if (i) st.sql += ",";
        st.sql += Statement::placeholders(fields.size());
        st.binds.insert(st.binds.end(), rows[i].begin(), rows[i].end());
    }
    st.sql += ";";
    return execute_insert(st);
}

int Database::insertOrReplace(const Values& values, const Terms& conditions) {
    if (!table_ok("insert or replace")) return -1;
    Statement st;
    st.sql = "INSERT OR REPLACE INTO " + _table + " (id,";
    st.names(columns_of(values), ",");
    st.sql += ") values((SELECT id FROM " + _table + " WHERE ";
    st.terms(conditions);
    st.sql += ")";
    for (const auto& kv : values) {
        st.sql += ",?";
        st.binds.push_back(kv.second);
    }
    st.sql += ");";
    return execute_insert(st);
}

int Database::insertOrReplace(const Values& values, const Values& equal) {
    return insertOrReplace(values, equal_terms(equal));
}

int Database::insert_or_replace(const FieldList& fields, const Rows& rows,
                                const std::vector<Terms>& row_conditions) {
    if (!table_ok("insert or replace")) return -1;
    Statement st;
    st.sql = "INSERT OR REPLACE INTO " + _table + " (";
    st.names(fields, ",");
    st.sql += ") VALUES";
    if (fields.empty() || fields[0] != "id") st.refuse("fields do not begin with id");
    if (rows.empty()) st.refuse("no rows");
    if (rows.size() != row_conditions.size()) st.refuse("rows and row conditions differ in number");
    for (size_t i = 0; i < rows.size() && st.refused.empty(); ++i) {
        if (rows[i].size() + 1 != fields.size()) st.refuse("row of the wrong length");
        if (i) st.sql += ",";
        st.sql += "((SELECT id FROM " + _table + " WHERE ";
        st.terms(row_conditions[i]);
        st.sql += ")";
        for (const Value& v : rows[i]) {
            st.sql += ",?";
            st.binds.push_back(v);
        }
        st.sql += ")";
    }
    st.sql += ";";
    return execute_insert(st);
}

bool Database::update(const Values& values, const Values& equal) {
    return update(values, equal_terms(equal));
}

bool Database::update(const Values& values, const Terms& conditions) {
    if (!table_ok("update") || values.empty()) return false;
    Statement st;
    st.sql = "UPDATE " + _table + " SET ";
    bool first = true;
    for (const auto& [column, value] : values) {
        if (!first) st.sql += ",";
        first = false;
        st.name(column);
        st.sql += "=?";
        st.binds.push_back(value);
    }
    st.where(conditions);
    st.sql += ";";
    return execute(st);
}

void Database::update(const FieldList& fields, const Rows& rows) {
    if (!table_ok("update") || rows.empty()) return;
    Statement st;
    if (fields.size() != 2) st.refuse("bulk update needs a key and a column");
    const std::string key = fields.empty() ? "" : fields[0];
    const std::string column = fields.size() < 2 ? "" : fields[1];
    st.sql = "UPDATE " + _table + " SET ";
    st.name(column);
    st.sql += " = CASE ";
    st.name(key);
    for (const Row& row : rows) {
        if (row.size() != 2) {
            st.refuse("row of the wrong length");
            break;
        }
        st.sql += " WHEN ? THEN ?";
        st.binds.push_back(row[0]);
        st.binds.push_back(row[1]);
    }
    st.sql += " END WHERE " + key + " IN " + Statement::placeholders(rows.size()) + ";";
    for (const Row& row : rows) {
        if (!row.empty()) st.binds.push_back(row[0]);
    }
    execute(st);
}

void Database::select_terms(const FieldList& fields, const Terms& terms,
                            const std::string& order_text, int limit, const RowCallback& callback) {
    if (!table_ok("select")) return;
    Statement st;
    st.sql = "SELECT ";
    st.names(fields, ",");
    st.sql += " FROM " + _table;
    st.where(terms);
    if (!order_text.empty()) {
        if (!is_order_text(order_text)) st.refuse("bad order '" + order_text + "'");
        st.sql += " ORDER BY " + order_text;
    }
    if (limit > 0) st.sql += " LIMIT " + std::to_string(limit);
    st.sql += ";";
    query(st, fields, callback);
}

namespace {

// "a, b DESC"; "a, b " when there is no direction word; "" without columns.
std::string order_text_of(const FieldList& order_by, const std::string& direction, bool& ok) {
    ok = is_direction(direction);
    if (order_by.empty()) return "";
    std::string s;
    for (size_t i = 0; i < order_by.size(); ++i) {
        if (i) s += ", ";
        if (!is_identifier(order_by[i])) ok = false;
        s += order_by[i];
    }
    return s + " " + direction;
}

}  // namespace

void Database::select(const FieldList& fields, const Term& term, const std::string& order_text,
                      int limit, const RowCallback& callback) {
    select_terms(fields, Terms{term}, order_text, limit, callback);
}

void Database::select(const FieldList& fields, const Terms& terms, const RowCallback& callback) {
    select_terms(fields, terms, "", 0, callback);
}

void Database::select(const FieldList& fields, const Terms& terms, const FieldList& order_by,
                      const std::string& direction, const RowCallback& callback) {
    select(fields, terms, order_by, direction, 0, callback);
}

void Database::select(const FieldList& fields, const Terms& terms, const FieldList& order_by,
                      Order order, const RowCallback& callback) {
    select(fields, terms, order_by, std::string(direction_text(order)), 0, callback);
}

void Database::select(const FieldList& fields, const Terms& terms, const FieldList& order_by,
                      const std::string& direction, int limit, const RowCallback& callback) {
    bool ok = true;
    std::string order = order_text_of(order_by, direction, ok);
    if (!ok) {
        logger::addEvent(__PRETTY_FUNCTION__, "bad order");
        return;
    }
    select_terms(fields, terms, order, limit, callback);
}

void Database::select(const FieldList& fields, const Term& term, const FieldList& order_by,
                      Order order, const RowCallback& callback) {
    select(fields, Terms{term}, order_by, order, callback);
}

void Database::select(const FieldList& fields, const Term& term, const RowCallback& callback) {
    select_terms(fields, Terms{term}, "", 0, callback);
}

void Database::select(const FieldList& fields, const Values& equal, const RowCallback& callback) {
    select_terms(fields, equal_terms(equal), "", 0, callback);
}

bool Database::transaction(const std::function<bool()>& body) {
    if (_db == nullptr || !body) return false;
    ConnectionLock lock(_db);
    // A savepoint nests inside a transaction that is already open.
    if (sqlite3_exec(_db, "SAVEPOINT kelo_unit;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    bool kept = false;
    try {
        kept = body();
    } catch (...) {
        kept = false;
    }
    if (kept)
        kept = sqlite3_exec(_db, "RELEASE kelo_unit;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!kept) {
        logger::addEvent(__PRETTY_FUNCTION__, "rolled back");
        sqlite3_exec(_db, "ROLLBACK TO kelo_unit;", nullptr, nullptr, nullptr);
        sqlite3_exec(_db, "RELEASE kelo_unit;", nullptr, nullptr, nullptr);
    }
    return kept;
}

}  // namespace kelo::db
