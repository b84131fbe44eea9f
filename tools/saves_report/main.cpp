// Prints the saved games of a data folder's rest.db, one line per save, with the board text
// decoded: "PUZZLE main|slot solved=0|1 board=TEXT undo=BYTES". The end-to-end runner reads it.
// Usage: saves_report ASSETS_FOLDER REST_DB [TABLE]
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "game/data/saves.h"
#include "kelo/core/base/config.h"

// Exit code 2 means bad arguments and 1 means the config, database or query could not be opened.
// Messages go to stderr, so stdout carries only save lines.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: saves_report ASSETS_FOLDER REST_DB [saves|saves_color]\n");
        return 2;
    }
    const std::string table = argc == 4 ? argv[3] : "saves";
    // A table name cannot be a bound parameter and is joined into the SQL below, so only these two
    // names may pass.
    if (table != "saves" && table != "saves_color") {
        std::fprintf(stderr, "saves_report: the table is saves or saves_color\n");
        return 2;
    }
    if (!kelo::config::i().load_file(std::string(argv[1]) + "/config.json")) {
        std::fprintf(stderr, "saves_report: cannot read %s/config.json\n", argv[1]);
        return 1;
    }
    sqlite3* db = nullptr;
    // Read-only mode makes a missing file an error instead of creating an empty database.
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "saves_report: cannot open %s\n", argv[2]);
        // SQLite usually hands back a handle even when opening fails, and closing a null one does
        // nothing.
        sqlite3_close(db);
        return 1;
    }
    // The column order matters: the loop reads these by index, 0 to 4.
    const std::string sql =
        "SELECT puzzle_id, main, solved, data, undo FROM " + table + " ORDER BY puzzle_id, id";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "saves_report: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    // An SQL NULL comes back as a null pointer and becomes an empty string. The copy is needed
    // because SQLite's buffer lasts only until the next step.
    auto text = [stmt](int column) {
        const unsigned char* t = sqlite3_column_text(stmt, column);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string board = Save::decode_data(text(3));
        const std::string undo = Save::decode_undo(text(4));
        // The undo figure is the size after decoding, not the stored length.
        std::printf("%d %s solved=%d board=%s undo=%zu\n", sqlite3_column_int(stmt, 0),
                    sqlite3_column_int(stmt, 1) ? "main" : "slot", sqlite3_column_int(stmt, 2),
                    board.c_str(), undo.size());
    }
    // Finalize comes first, since sqlite3_close refuses with SQLITE_BUSY while a statement is
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return 0;
}
