// Damaged user databases for the repair tests and the start-up checks: a rest.db holding a
// "saves" table as the game makes it, then damaged in a way that is the same on every run
// (seeded bytes over one page, a page whose rows come out of rowid order, a cut-short file).
// Standard library and SQLite only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace damaged_db {

constexpr int PAGE_SIZE = 4096;

// A new rest.db at `path` (replacing the file) with `rows` rows in "saves" (ids 1 .. rows, the
// game's columns and puzzle_id index).
void write_saves(const std::string& path, int rows);

// The columns after the first (the rowid) of the statement's current row, joined with "|" (NULL
// as "~").
std::string columns_of(sqlite3_stmt* stmt);

// The rows of a table by rowid, their columns joined; only what a plain scan reads before it
// stops (`whole` says whether it read to the end).
std::map<int64_t, std::string> rows_of(sqlite3* db, const std::string& table,
                                       bool* whole = nullptr);

// The pages of a table or index in tree order: number, whether a leaf, number of cells.
struct Page {
    int number = 0;
    bool leaf = false;
    int cells = 0;
};
std::vector<Page> pages_of(sqlite3* db, const std::string& name);

// `count` bytes of a std::mt19937 seeded with `seed`, each written at a drawn offset of the page
// (counted from 1).
void write_random_bytes(const std::string& path, int page, int count, unsigned seed);
// Fills the page with one byte value.
void fill_page(const std::string& path, int page, char value);
// Moves the first cell of a table leaf page to the end of its cell list, so a scan returns its
// rows as 2, 3, ..., n, 1.
void rotate_cells(const std::string& path, int page);
// Cuts the file to `size` bytes.
void truncate(const std::string& path, int64_t size);

// The damaged files of the start-up table, by name: "random-<seed>" (1,500 seeded bytes over
// page 6 of a 300-row file), "out-of-order" (a leaf whose rows come out of order, the leaf after
// it unreadable) and "truncated" (a 300-row file cut inside its saves). False for an unknown name.
bool write_damaged(const std::string& path, const std::string& name);

}  // namespace damaged_db
