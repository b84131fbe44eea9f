/*
 * Builds a SQLite file with a fixed "saves" table through SQL, then damages it by editing bytes of
 * the file directly. The edits rely on SQLite's file layout, so each starts after the connection
 * that wrote or inspected the file has closed. The damage is repeatable because the rows and the
 * random bytes come from seeded generators. Two readers, one for rows and one for pages, work on a
 * connection the caller owns and show what a scan still gets out of the file.
 */
#include "tests/support/damaged_db.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace damaged_db {

namespace {

void exec(sqlite3* db, const std::string& sql) {
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The result has `size` bytes even when the file ends sooner: the ones not read stay zero.
std::string read_bytes(const std::string& path, int64_t offset, size_t size) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes;
}

// Opening for both reading and writing keeps the other bytes of the file; output mode alone would
// empty it. The file must already exist.
void write_bytes(const std::string& path, int64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// SQLite counts pages from 1, so page 1 starts at 0 and page 6 at 5 * 4096 = 20480.
int64_t page_offset(int page) {
    return static_cast<int64_t>(page - 1) * PAGE_SIZE;
}

// The leaves of "saves" in tree order.
std::vector<Page> saves_leaves(const std::string& path) {
    std::vector<Page> leaves;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (const Page& p : pages_of(db, "saves"))
        if (p.leaf) leaves.push_back(p);
    sqlite3_close_v2(db);
    return leaves;
}

}  // namespace

void write_saves(const std::string& path, int rows) {
    // A journal or WAL left from an earlier file at this path could be replayed into the new one.
    for (const char* suffix : {"", "-journal", "-wal"}) std::filesystem::remove(path + suffix);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The page size takes effect only before the first table is created, and the page offsets used
    // for the damage depend on it.
    exec(db, "PRAGMA page_size=" + std::to_string(PAGE_SIZE));
    exec(db, "PRAGMA synchronous=OFF");
    exec(db,
         "CREATE TABLE IF NOT EXISTS saves(id integer primary key,data string,date integer,"
         "main integer,puzzle_id integer,solved integer,solved_once integer,synced integer,"
         "undo string);");
    exec(db, "CREATE INDEX IF NOT EXISTS puzzle_id_index ON saves (puzzle_id);");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO saves(data,date,main,puzzle_id,solved,solved_once,synced,undo)"
                       " VALUES(?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    // The output of std::mt19937 is fixed by the C++ standard, and plain remainders avoid the
    // library's distributions, which may differ between implementations. Adding, removing or
    // reordering a draw changes all the text after it, and so which rows sit on which page.
    std::mt19937 rng(12345);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < rows; ++i) {
        // Lengths run from 88 to 151 here and from 20 to 59 for `undo`.
        std::string data(88 + rng() % 64, 'A');
        for (char& c : data) c = alphabet[rng() % alphabet.size()];
        std::string undo(20 + rng() % 40, 'A');
        for (char& c : undo) c = alphabet[rng() % alphabet.size()];
        // A statement that has been stepped must be reset before it takes new bindings; on the
        // first pass this does nothing.
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, data.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, 1600000000000LL + i * 1000);
        sqlite3_bind_int(insert, 3, i % 10 == 0 ? 0 : 1);
        // Rows share puzzle ids in pairs: i = 0 and 1 give 1, i = 2 and 3 give 2, so 300 rows use
        // ids 1 to 150.
        sqlite3_bind_int(insert, 4, 1 + i / 2);
        sqlite3_bind_int(insert, 5, i % 3 == 0 ? 1 : 0);
        sqlite3_bind_int(insert, 6, i % 3 == 0 ? 1 : 0);
        sqlite3_bind_int(insert, 7, 0);
        sqlite3_bind_text(insert, 8, undo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close_v2(db);
}

// Each value is followed by "|", the last one too: a row of 7, "ab", NULL gives "ab|~|". The
// marker keeps NULL apart from an empty text.
std::string columns_of(sqlite3_stmt* stmt) {
    std::string joined;
    for (int i = 1; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        joined += std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "~") + "|";
    }
    return joined;
}

// `rc` ends as SQLITE_DONE only when the scan reached the end, so a failed prepare and a scan
// stopped by damage both report not whole. If a damaged table yields a rowid twice, the later row
// replaces the earlier.
std::map<int64_t, std::string> rows_of(sqlite3* db, const std::string& table, bool* whole) {
    std::map<int64_t, std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, ("SELECT rowid, * FROM " + table).c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows[sqlite3_column_int64(stmt, 0)] = columns_of(stmt);
    }
    sqlite3_finalize(stmt);
    if (whole != nullptr) *whole = rc == SQLITE_DONE;
    return rows;
}

// Reads SQLite's dbstat virtual table, which exists only in builds that enable it; without it the
// prepare fails and the list is empty. Sorting by `path` gives tree order, parents before their
// children.
std::vector<Page> pages_of(sqlite3* db, const std::string& name) {
    std::vector<Page> pages;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno, pagetype, ncell FROM dbstat WHERE name=? ORDER BY path",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* kind = sqlite3_column_text(stmt, 1);
        pages.push_back(
            {sqlite3_column_int(stmt, 0),
             kind != nullptr && std::string(reinterpret_cast<const char*>(kind)) == "leaf",
             sqlite3_column_int(stmt, 2)});
    }
    sqlite3_finalize(stmt);
    return pages;
}

void write_random_bytes(const std::string& path, int page, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes = read_bytes(path, page_offset(page), PAGE_SIZE);
    for (int i = 0; i < count; ++i) {
        // Offsets may repeat, so fewer than `count` distinct bytes can change.
        const size_t at = rng() % PAGE_SIZE;
        bytes[at] = static_cast<char>(rng() & 0xff);
    }
    write_bytes(path, page_offset(page), bytes);
}

void fill_page(const std::string& path, int page, char value) {
    write_bytes(path, page_offset(page), std::string(PAGE_SIZE, value));
}

// Only the cell pointer array changes; the cells stay where they are. The 8-byte header is that of
// a leaf: an interior page has 12 bytes before its pointers.
void rotate_cells(const std::string& path, int page) {
    // Page 1 begins with the 100-byte database header, ahead of its own page header.
    const int64_t start = page_offset(page) + (page == 1 ? 100 : 0);
    const std::string header = read_bytes(path, start, 8);
    // The cell count is big-endian in bytes 3 and 4: 0x00 0x0E means 14. The unsigned casts keep a
    // byte of 0x80 or more from turning negative.
    const int cells =
        (static_cast<unsigned char>(header[3]) << 8) | static_cast<unsigned char>(header[4]);
    // One cell has nothing to rotate, and with none the substr(2) below would throw on an empty
    // string.
    if (cells < 2) return;
    std::string pointers = read_bytes(path, start + 8, static_cast<size_t>(cells) * 2);
    pointers = pointers.substr(2) + pointers.substr(0, 2);
    write_bytes(path, start + 8, pointers);
}

void truncate(const std::string& path, int64_t size) {
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

bool write_damaged(const std::string& path, const std::string& name) {
    const std::string random = "random-";
    if (name.compare(0, random.size(), random) == 0) {
        write_saves(path, 300);
        // The seed is the number after the dash, so "random-7" uses seed 7; a suffix that is not a
        // number makes std::stoul throw.
        write_random_bytes(path, 6, 1500,
                           static_cast<unsigned>(std::stoul(name.substr(random.size()))));
        return true;
    }
    if (name == "out-of-order") {
        write_saves(path, 300);
        const std::vector<Page> leaves = saves_leaves(path);
        // With four leaves the middle is index 2 and the next is 3, the last one, so both pages
        // damaged below exist and readable leaves come before them.
        if (leaves.size() < 4) return false;
        const size_t middle = leaves.size() / 2;
        rotate_cells(path, leaves[middle].number);
        // 0x5A is not a b-tree page type, so a scan returns the rotated rows and then stops with
        // an error at this leaf.
        fill_page(path, leaves[middle + 1].number, '\x5A');
        return true;
    }
    if (name == "truncated") {
        write_saves(path, 300);
        // The extra 123 bytes put the cut inside a page: a 25-page file of 102400 bytes is cut at
        // 61563, which is 15 pages and 123 bytes.
        truncate(path, static_cast<int64_t>(std::filesystem::file_size(path)) * 3 / 5 + 123);
        return true;
    }
    return false;
}

}  // namespace damaged_db
