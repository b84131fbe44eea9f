// One statement over a record type T (constructible from a Record*): the caller fills the
// members, then runs one operation. All values are bound (see database.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kelo/core/base/db/database.h"

namespace kelo::db {

template <class T>
class Query {
public:
    explicit Query(std::shared_ptr<Database> db) : database(std::move(db)) {}
    virtual ~Query() = default;

    std::shared_ptr<Database> database;  // its current table is the query's table
    FieldList fields;                    // select list, or the columns of bulk rows
    Terms conditions;                    // WHERE, joined with " and "
    std::vector<Terms> row_conditions;   // one list per bulk row (bulk insert-or-replace)
    Values values;                       // column -> value, in column-name order
    Rows rows;                           // bulk rows
    FieldList order_by;
    std::string order = "ASC";
    int limit = 0;  // 0 or less: no limit

    void setFields(const FieldList& list) { fields.insert(fields.end(), list.begin(), list.end()); }

    // One new T per row, in row order.
    std::vector<std::shared_ptr<T>> select() {
        std::vector<std::shared_ptr<T>> out;
        run(fields, [&out](Record* r) { out.push_back(std::make_shared<T>(r)); });
        return out;
    }

    // Keyed by the int value of column; a later row with the same key replaces the earlier.
    std::map<int, std::shared_ptr<T>> selectIntObject(const std::string& column) {
        std::map<int, std::shared_ptr<T>> out;
        FieldList list = fields;
        if (std::find(list.begin(), list.end(), column) == list.end()) list.push_back(column);
        run(list, [&out, &column](Record* r) { out[r->getInt(column)] = std::make_shared<T>(r); });
        return out;
    }

    std::vector<int> selectInt(const std::string& column) {
        std::vector<int> out;
        run({column}, [&out, &column](Record* r) { out.push_back(r->getInt(column)); });
        return out;
    }

    // Per row, the int values of the columns in the given order.
    std::vector<std::vector<int>> selectInts(const FieldList& columns) {
        std::vector<std::vector<int>> out;
        run(columns, [&out, &columns](Record* r) {
            std::vector<int> row;
            row.reserve(columns.size());
            for (const auto& c : columns) row.push_back(r->getInt(c));
            out.push_back(std::move(row));
        });
        return out;
    }

    std::map<int, int64_t> selectMapIntLong(const std::string& key, const std::string& value) {
        std::map<int, int64_t> out;
        run({key, value},
            [&out, &key, &value](Record* r) { out[r->getInt(key)] = r->getLong(value); });
        return out;
    }

    int count() { return database ? database->count(conditions) : 0; }

    // With values: one row by the conditions; otherwise the bulk form over fields and rows.
    int insertOrReplace() {
        if (!database) return -1;
        if (!values.empty()) return database->insertOrReplace(values, conditions);
        return database->insert_or_replace(fields, rows, row_conditions);
    }

    void update() {
        if (!database) return;
        if (rows.empty()) {
            database->update(values, conditions);
        } else {
            database->update(fields, rows);
        }
    }

    void remove() {
        if (database) database->remove(conditions);
    }

private:
    void run(const FieldList& list, const RowCallback& callback) {
        if (database) database->select(list, conditions, order_by, order, limit, callback);
    }
};

}  // namespace kelo::db
