// One row of the catalogue's levels table. A record keeps the count it was read with: count or
// wi_count (the count without irregular puzzles) by the class-wide irregular flag.
#pragma once

#include <atomic>
#include <string>

#include "kelo/core/base/db/database.h"
#include "kelo/core/base/db/field.h"
#include "kelo/core/base/db/record.h"

class Level {
public:
    static const kelo::db::Field ID;
    static const kelo::db::Field LEVEL_ID;
    static const kelo::db::Field COUNT;
    static const kelo::db::Field WI_COUNT;
    static const kelo::db::Field PAGE;  // page_size
    static const kelo::db::Field NAME;
    static const kelo::db::FieldList ALL;

    Level() = default;
    explicit Level(kelo::db::Record* record);

    // ceil(count / page_size); 0 for a page size of 0 or less.
    int getPagesCount() const;

    static void setIrregularEnabled(bool enabled);
    static bool isIrregularEnabled();

    int id = 0;
    int level_id = 0;
    int count = 0;
    int page_size = 0;
    std::string name;

private:
    static std::atomic<bool> _irregular_enabled;
};
