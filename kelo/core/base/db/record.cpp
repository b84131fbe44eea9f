/*
 * Reads the current row of a statement by column name: the getters have index turn the name into a
 * position, then let SQLite convert the value found there.
 */
#include "kelo/core/base/db/record.h"

#include <sqlite3.h>

#include "kelo/core/base/logger.h"

namespace kelo::db {

int Record::index(const std::string& column) const {
    if (_statement == nullptr || _columns == nullptr) return -1;
    auto it = _columns->find(column);
    if (it == _columns->end()) {
        logger::addEvent(__PRETTY_FUNCTION__, "unknown column " + column);
        return -1;
    }
    return it->second;
}

int Record::getInt(const std::string& column) const {
    int i = index(column);
    return i < 0 ? 0 : sqlite3_column_int(_statement, i);
}

int64_t Record::getLong(const std::string& column) const {
    int i = index(column);
    return i < 0 ? 0 : static_cast<int64_t>(sqlite3_column_int64(_statement, i));
}

std::string Record::getString(const std::string& column) const {
    int i = index(column);
    if (i < 0) return "";
    // The text is fetched before its byte count, because this call may convert the value; the
    // count then keeps any embedded NUL bytes.
    const unsigned char* text = sqlite3_column_text(_statement, i);
    if (text == nullptr) return "";
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(_statement, i)));
}

bool Record::getBool(const std::string& column) const {
    int i = index(column);
    // Compared in 64 bits, so 4294967297 is not cut down to 1.
    return i >= 0 && sqlite3_column_int64(_statement, i) == 1;
}

}  // namespace kelo::db
