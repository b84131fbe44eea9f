// The user database "rest.db" in the writable folder: created when missing; a file that is
// damaged or not a database is moved aside to "rest.db.corrupt" (one kept copy), replaced by a
// new empty database, and "rest_database_corrupt" is dispatched (no payload).
#pragma once

#include <string>

#include "kelo/core/base/singleton.h"

struct sqlite3;

namespace kelo {

class RestDb {
public:
    static const std::string REST_DATABASE_CORRUPT_ID;  // "rest_database_corrupt"

    RestDb();
    virtual ~RestDb();
    RestDb(const RestDb&) = delete;
    RestDb& operator=(const RestDb&) = delete;

    sqlite3* getDb() const { return _db; }

private:
    sqlite3* _db = nullptr;
};

}  // namespace kelo
