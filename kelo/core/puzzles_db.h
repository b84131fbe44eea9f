// The shipped puzzle catalogue "puzzles.db", copied into the writable folder by the Java part
// and kept open for the process (catalogue records borrow the connection).
#pragma once

#include <functional>
#include <string>

#include "kelo/core/base/singleton.h"

struct sqlite3;

namespace kelo {

class Puzzles_db {
public:
    Puzzles_db() = default;
    virtual ~Puzzles_db();
    Puzzles_db(const Puzzles_db&) = delete;
    Puzzles_db& operator=(const Puzzles_db&) = delete;

    // Has the Java part copy the catalogue (afresh when copy_afresh), opens and checks it: the
    // schema reads, SQLite's quick check passes and there is a level. A copy kept from before
    // that fails is copied afresh once and checked again. Returns "" on success (a catalogue
    // without levels included: the start-up reports it); otherwise the copy error followed by
    // the permission lines of the file, its folder and the folder above, or SQLite's message
    // for a file that will not open, is not a database or is damaged. On success the
    // connection is kept in the singleton.
    static std::string prepare_and_check(bool copy_afresh);
    // Tests: stands in for the Java part's copy (name, afresh) -> error text.
    using Copy_function = std::function<std::string(const std::string&, bool)>;
    static void set_copy_function(Copy_function copy);

    sqlite3* getDb() const { return _db; }
    // Takes the connection (closing the one held before).
    void set_db(sqlite3* connection);

private:
    sqlite3* _db = nullptr;
};

}  // namespace kelo
