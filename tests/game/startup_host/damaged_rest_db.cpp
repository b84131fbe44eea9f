// damaged_rest_db PATH NAME: writes the damaged user database NAME of the start-up table
// (tests/support/damaged_db.h) at PATH.
#include <cstdio>
#include <string>

#include "tests/support/damaged_db.h"

int main(int argc, char** argv) {
    if (argc != 3 || !damaged_db::write_damaged(argv[1], argv[2])) {
        std::fprintf(stderr, "usage: damaged_rest_db PATH random-SEED|out-of-order|truncated\n");
        return 1;
    }
    return 0;
}
