// The SQLite access layer: one connection and one current table, structured calls turned into
// statements. Every value reaches SQLite as a bound parameter; only table and column names,
// column types, direction words, default literals and the limit are written into the text, and
// those are checked (a statement with a name that fails the check is not run).
//
// Failure results: a select that cannot be prepared calls nothing, a count gives 0, an insert
// gives -1 (never another row's id). Other failed statements are not reported.
// Connections are opened in SQLite's serialized mode and may be shared between threads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kelo/core/base/db/field.h"
#include "kelo/core/base/db/record.h"
#include "kelo/core/base/db/sql.h"

struct sqlite3;

namespace kelo::db {

using RowCallback = std::function<void(Record*)>;
using FieldList = std::vector<std::string>;

class Database {
public:
    // 0 ascending ("ASC"), 1 descending ("DESC"); any other value gives no direction word.
    enum Order : int { ASC = 0, DESC = 1 };

    // Opens (and creates when missing) the file; the connection is closed by the destructor.
    explicit Database(const std::string& path);
    // Wraps a connection owned elsewhere (borrowed: never closed here).
    explicit Database(sqlite3* connection);
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* getDb() const { return _db; }
    bool is_borrowed() const { return _borrowed; }

    void setTable(const std::string& name);
    // Makes name current and creates it when absent: id integer primary key, then the columns.
    void setTable(const std::string& name, const Columns& columns);
    const std::string& get_table() const { return _table; }
    void renameTable(const std::string& name);
    void removeTable();
    void addColumn(const std::string& name, const std::string& type,
                   const std::string& default_literal);
    void add_index(const std::string& column);

    int count(const Term& term = Term());
    int count(const Terms& terms);
    int distinctCount(const std::string& column);

    void remove(const Terms& terms);  // every row when empty
    void remove(const Values& equal);
    void remove_all();

    // Row id of the new row, -1 when nothing was inserted.
    int insert(const Values& values);
    int insert(const FieldList& fields, const Rows& rows);
    // Inserts, or replaces the row the conditions identify (keeping its id).
    int insertOrReplace(const Values& values, const Terms& conditions);
    int insertOrReplace(const Values& values, const Values& equal);
    // fields begin with "id"; each row holds the values of the other fields; the id of row i is
    // looked up with row_conditions[i].
    int insert_or_replace(const FieldList& fields, const Rows& rows,
                          const std::vector<Terms>& row_conditions);

    // True when the statement ran (whether or not a row matched).
    bool update(const Values& values, const Values& equal);
    bool update(const Values& values, const Terms& conditions);  // every row when empty
    // fields: the key column and the column to set; each row: a key and its new value.
    void update(const FieldList& fields, const Rows& rows);

    // Selects call the callback once per row, in the order SQLite returns them.
    void select(const FieldList& fields, const Term& term, const std::string& order_text, int limit,
                const RowCallback& callback);
    void select(const FieldList& fields, const Terms& terms, const RowCallback& callback);
    void select(const FieldList& fields, const Terms& terms, const FieldList& order_by,
                const std::string& direction, const RowCallback& callback);
    void select(const FieldList& fields, const Terms& terms, const FieldList& order_by, Order order,
                const RowCallback& callback);
    void select(const FieldList& fields, const Terms& terms, const FieldList& order_by,
                const std::string& direction, int limit, const RowCallback& callback);
    void select(const FieldList& fields, const Term& term, const FieldList& order_by, Order order,
                const RowCallback& callback);
    void select(const FieldList& fields, const Term& term, const RowCallback& callback);
    void select(const FieldList& fields, const Values& equal, const RowCallback& callback);

    // Runs body as one unit: the connection's lock is held throughout, so no other thread's
    // statement lands inside it. Keeps the changes when body returns true and undoes them when
    // it returns false or throws; returns whether they were kept.
    bool transaction(const std::function<bool()>& body);

    static const char* direction_text(Order order);

private:
    struct Statement;
    bool execute(const Statement& statement);        // true when it ran to the end
    int execute_insert(const Statement& statement);  // row id or -1
    void query(const Statement& statement, const FieldList& fields, const RowCallback& callback);
    int query_count(const Statement& statement);
    void select_terms(const FieldList& fields, const Terms& terms, const std::string& order_text,
                      int limit, const RowCallback& callback);
    bool table_ok(const char* operation) const;

    sqlite3* _db = nullptr;
    std::string _table;
    bool _borrowed = false;
};

}  // namespace kelo::db
