// The user database "rest.db" in the writable folder, created when missing.
//
// A file that is damaged or not a database is replaced: what can still be read of its tables
// (row by row, past damaged pages) is copied into a new database, the damaged file is kept as
// "rest.db.corrupt.N" (N = 1, 2, ...: every damaged copy stays), the new one takes its place and
// "rest_database_corrupt" is dispatched (no payload).
//
// A file that cannot be opened at all (a folder in its place, no permission, read-only) is left
// as it is, to be tried again on the next start: the connection is null (every statement then
// fails) and "rest_database_unavailable" is dispatched once (no payload).
#pragma once

#include <string>

#include "kelo/core/base/singleton.h"

struct sqlite3;

namespace kelo {

class RestDb {
public:
    static const std::string REST_DATABASE_CORRUPT_ID;      // "rest_database_corrupt"
    static const std::string REST_DATABASE_UNAVAILABLE_ID;  // "rest_database_unavailable"

    RestDb();
    virtual ~RestDb();
    RestDb(const RestDb&) = delete;
    RestDb& operator=(const RestDb&) = delete;

    sqlite3* getDb() const { return _db; }
    // The file could not be opened for writing: nothing is kept this run.
    bool is_unavailable() const { return _db == nullptr; }

    // Copies every table of `from` that reads (columns and rows; rows on damaged pages are
    // skipped) into `to`, creating the tables there. Tables and columns whose names are not
    // plain identifiers are left out. Ends on any file, in time bounded by its size: no row is
    // copied twice and unreadable pages are passed over. Returns the number of rows copied.
    static int salvage(sqlite3* from, sqlite3* to);

private:
    sqlite3* _db = nullptr;
};

}  // namespace kelo
