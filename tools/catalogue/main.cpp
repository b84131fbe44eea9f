// catalogue_tool: builds the shipped puzzle catalogue from readable sources, proves every puzzle,
// and prints catalogues back.
//
//   catalogue_tool build [options] OUT.db SOURCE_DIR [--color-tables SOURCE_DIR]
//   catalogue_tool check [options] [--color] FILE...
//   catalogue_tool dump  [--config FILE] [--table NAME] DB [ID...]
//
// Options: --config FILE (cipher key and IV; default assets/config.json), --colors FILE (colour
// names; default assets/colors.json), --max-steps N (solver budget per puzzle), --seconds S (time
// budget per puzzle), --jobs N.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "game/board/logic/puzzle_solver.h"
#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/catalogue_text.h"
#include "game/data/logic/level.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/db/database.h"
#include "kelo/core/base/db/query.h"
#include "sources.h"

namespace fs = std::filesystem;
using namespace catalogue_tool;

namespace {

// Level -1 stands for the random puzzles. prepare demands a row for it among the levels, refuses
// source puzzles that name it, and gives it a fixed count.
constexpr int RANDOM_LEVEL = -1;
// Must agree with the reserved id range below, which is inclusive: 1874 - 1851 + 1 = 24.
constexpr int RANDOM_COUNT = 24;
constexpr int FIRST_RANDOM_ID = 1851;
constexpr int LAST_RANDOM_ID = 1874;

// Settings shared by the three commands, though not each command reads every one. colour is set by
// --color and used by check; build takes the kind from each folder's catalogue.txt instead. args
// holds the positional arguments in order.
struct Options {
    std::string config = "assets/config.json";
    std::string colors = "assets/colors.json";
    long max_steps = 20000000;
    double seconds = 60.0;
    int jobs = 4;
    bool colour = false;
    std::string table;
    std::vector<std::string> args;
    std::string color_tables;
};

// Outcome for one puzzle. When error is not empty the proof stopped early, and count,
// line_solvable, matches and steps still have the defaults given here, so read error first.
struct Proof {
    Solution_count count = Solution_count::unknown;
    bool line_solvable = false;
    bool matches = false;
    long steps = 0;
    double ms = 0;
    std::string error;
    catalogue::Clues clues;
    std::vector<int> positions;
};

// Verdict words for the printed reports. Solution_count::unknown falls to the default and reads as
// "over-budget".
const char* count_text(Solution_count c) {
    switch (c) {
        case Solution_count::none:
            return "no-solution";
        case Solution_count::unique:
            return "unique";
        case Solution_count::multiple:
            return "multiple";
        default:
            return "over-budget";
    }
}

// Proves one puzzle: exactly one solution, reached by line solving alone, equal to the picture.
Proof prove(const Puzzle_source& p, bool colour, const Options& o) {
    // The picture is turned into clues, the clues alone go to the solver, and its answer is
    // compared with the picture again. That way the proof covers what a player is given and not
    // just the drawing.
    Proof proof;
    if (!picture_positions(p, colour, proof.positions, proof.error)) return proof;
    const int w = p.width(), h = p.height();
    // The number of colours must match the positions from picture_positions, which are palette
    // indexes: three palette entries give positions 0 to 2 and data.colors {0, 1, 2}.
    // Black-and-white uses the single position 0.
    const int k = colour ? static_cast<int>(p.palette.size()) : 1;
    proof.clues = catalogue::clues_of_picture(w, h, proof.positions, colour);
    Puzzle_data data;
    data.width = w;
    data.height = h;
    data.top = proof.clues.top;
    data.left = proof.clues.left;
    data.top_color = proof.clues.top_color;
    data.left_color = proof.clues.left_color;
    for (int i = 0; i < k; ++i) data.colors.push_back(i);
    if (auto fault = validate_puzzle(data)) {
        proof.error = *fault;
        return proof;
    }
    // The step budget is a plain limit, but the time budget needs a second thread, which raises
    // this flag when the seconds run out. The solver gets its address through the limits, so it
    // must outlive the solve.
    std::atomic<bool> cancelled{false};
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Sleeps until the solve is done or the time is up. The predicate guards against spurious
    // wake-ups and against a solve that ends before the wait begins. From here to the join there
    // must be no early return: destroying a joinable std::thread ends the program.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::duration<double>(o.seconds), [&] { return done; }))
            cancelled = true;
    });
    const auto start = std::chrono::steady_clock::now();
    Puzzle_solve_limits limits;
    limits.max_steps = o.max_steps;
    limits.cancelled = &cancelled;
    Puzzle_solve_result r = solve_puzzle(data, limits);
    proof.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    {
        // done changes under the mutex, so the change cannot fall between the watchdog's test of
        // it and its sleep; otherwise the wake-up could be missed and a quick puzzle would wait
        // for its full time budget.
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    // Joining before anything is returned keeps m, cv, done and cancelled alive for as long as the
    // watchdog uses them, and settles the value of cancelled that is read below.
    watchdog.join();
    if (r.error) {
        proof.error = *r.error;
        return proof;
    }
    // After a timeout the solver's count may rest on an unfinished search, so it is replaced by
    // unknown whatever it says.
    proof.count = cancelled ? Solution_count::unknown : r.count;
    proof.line_solvable = r.line_solvable;
    proof.steps = r.steps;
    proof.matches = r.solution == proof.positions;
    return proof;
}

// Proves every puzzle on a few threads; results in input order.
std::vector<Proof> prove_all(const std::vector<Puzzle_source>& puzzles, bool colour,
                             const Options& o) {
    // Sized before the workers start, so the vector never reallocates under them and each worker
    // writes to elements of its own without a lock.
    std::vector<Proof> proofs(puzzles.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // A job count of zero or less, which is also what atoi gives for text that is no number, still
    // runs one worker.
    for (int t = 0; t < std::max(1, o.jobs); ++t)
        workers.emplace_back([&] {
            // The atomic counter hands out each index once. A worker held up by a hard puzzle
            // simply takes fewer, while the others go on; each leaves when its index passes the
            // end.
            for (size_t i = next++; i < puzzles.size(); i = next++)
                proofs[i] = prove(puzzles[i], colour, o);
        });
    for (auto& w : workers) w.join();
    return proofs;
}

// Loads the cipher settings and tries them at once. build and dump call this first, so a bad key
// is reported before any long proving or reading starts.
bool load_config(const Options& o) {
    if (!kelo::config::i().load_file(o.config)) {
        std::cerr << "cannot read the configuration " << o.config << "\n";
        return false;
    }
    // Encoding a one-character sample tests the key and IV: an empty result is taken as failure.
    if (catalogue::encode_text("x").empty()) {
        std::cerr << "the configuration has no usable cipher key and IV\n";
        return false;
    }
    return true;
}

// Collects the "n" strings from the "game_colors" array. Exceptions are turned off in the parse,
// so a missing or malformed file gives an empty set, and prepare then reports each palette colour
// as unknown.
std::set<std::string> colour_names(const std::string& path) {
    std::set<std::string> names;
    std::ifstream in(path);
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("game_colors")) return names;
    for (const auto& c : json["game_colors"])
        if (c.contains("n") && c["n"].is_string()) names.insert(c["n"].get<std::string>());
    return names;
}

// Builds the statement from the field list, keeping its order for the columns. A field with an
// empty type becomes "integer primary key", so a list may hold one such field at most, as SQLite
// refuses a second primary key.
std::string create_sql(const std::string& table,
                       const std::vector<const kelo::db::Field*>& fields) {
    std::string sql = "CREATE TABLE " + table + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) sql += ", ";
        sql += fields[i]->name + " " +
               (fields[i]->type.empty() ? "integer primary key" : fields[i]->type);
    }
    return sql + ")";
}

// Checks, proves and numbers one catalogue; fills the rows to write. False on any fault.
bool prepare(const std::string& folder, const Options& o, std::vector<Level_source>& levels,
             std::vector<Puzzle_row>& rows) {
    Catalogue_source cat;
    std::string error;
    if (!read_catalogue(folder, cat, error)) {
        std::cerr << folder << ": " << error << "\n";
        return false;
    }
    // Faults are gathered and not returned at the first one, so a single run reports all the bad
    // puzzles of this stage.
    bool ok = true;
    auto fault = [&](const Puzzle_source& p, const std::string& what) {
        std::cerr << p.file << ":" << p.line << ": puzzle " << p.id << ": " << what << "\n";
        ok = false;
    };
    const std::set<std::string> known_colours = colour_names(o.colors);
    // The pointers refer into cat.levels, which must therefore not grow or shrink while the map is
    // in use. The changed levels are made in a separate copy at the end.
    std::map<int, const Level_source*> by_level;
    for (const auto& l : cat.levels) by_level[l.level_id] = &l;
    if (!by_level.count(RANDOM_LEVEL)) {
        std::cerr << folder << ": no row for the random level -1\n";
        ok = false;
    }
    std::set<int> ids;
    for (const auto& p : cat.puzzles) {
        if (!ids.insert(p.id).second) fault(p, "id used twice");
        if (p.id <= 0) fault(p, "id must be positive");
        // Ids 1851 to 1874 are kept for the random puzzles, so a source puzzle with id 1860 is
        // refused.
        if (p.id >= FIRST_RANDOM_ID && p.id <= LAST_RANDOM_ID) fault(p, "id of a random puzzle");
        if (!by_level.count(p.level) || p.level == RANDOM_LEVEL) fault(p, "unknown level");
        for (const auto& [c, name] : p.palette) {
            // A final "." marks the colour; the name before it must be a game colour.
            const std::string plain =
                !name.empty() && name.back() == '.' ? name.substr(0, name.size() - 1) : name;
            if (!known_colours.count(plain))
                fault(p, "colour '" + plain + "' is not in " + o.colors);
        }
        if (cat.colour && p.palette.empty()) fault(p, "no colours");
    }
    // Proving can take up to the whole budget for each puzzle, so it starts only when the cheap
    // checks have passed.
    if (!ok) return false;

    const auto proofs = prove_all(cat.puzzles, cat.colour, o);
    // Next free position per level, starting at 0 because operator[] creates missing entries as
    // zero. number counts all accepted puzzles of the level, wi_number just those not marked
    // irregular.
    std::map<int, int> number, wi_number;
    // Numbers are given in this serial loop and not in the workers, so they follow the source
    // order and not the order in which the proofs finish.
    for (size_t i = 0; i < cat.puzzles.size(); ++i) {
        const auto& p = cat.puzzles[i];
        const auto& r = proofs[i];
        const int colours = cat.colour ? static_cast<int>(p.palette.size()) : 1;
        std::printf("%5d  %3dx%-3d colours %d  %-11s line %-3s steps %9ld  %8.1f ms  %s\n", p.id,
                    p.width(), p.height(), colours,
                    r.error.empty() ? count_text(r.count) : "invalid",
                    r.line_solvable ? "yes" : "no", r.steps, r.ms, p.name.c_str());
        if (!r.error.empty()) {
            fault(p, r.error);
            continue;
        }
        // Running out of budget is not a fault: the puzzle is left out and the build goes on. It
        // takes no number, so the level's numbering stays without gaps, but the puzzles after it
        // move up by one.
        if (r.count == Solution_count::unknown) {
            std::printf("       dropped: over the solver budget\n");
            continue;
        }
        if (r.count != Solution_count::unique) {
            fault(p, std::string("not unique: ") + count_text(r.count));
            continue;
        }
        if (!r.line_solvable) {
            fault(p, "not solvable line by line");
            continue;
        }
        // The clues were made from this very picture, so a unique solution that differs from it
        // means that the clue making and the solver disagree about the rules.
        if (!r.matches) {
            fault(p, "the solver's solution differs from the picture");
            continue;
        }
        Puzzle_row row;
        row.puzzle_id = p.id;
        row.level = p.level;
        row.number = number[p.level]++;
        // Irregular puzzles get -1 and use up no position. For a regular, an irregular and a
        // regular puzzle in one level, number runs 0, 1, 2 and wi_number 0, -1, 1.
        row.wi_number = p.irregular ? -1 : wi_number[p.level]++;
        row.width = p.width();
        row.height = p.height();
        row.size = row.width * row.height;
        // The longest row clue sets the width of the clue area on the left, and the longest column
        // clue below sets the height of the one on top. Row clues of 1, 3 and 2 numbers give
        // nums_width 3.
        for (const auto& line : r.clues.left)
            row.nums_width = std::max(row.nums_width, static_cast<int>(line.size()));
        for (const auto& line : r.clues.top)
            row.nums_height = std::max(row.nums_height, static_cast<int>(line.size()));
        row.nums = catalogue::encode_text(catalogue::join_groups(
            r.clues.top, r.clues.left, r.clues.top_color, r.clues.left_color));
        std::string solution;
        // One byte per cell, shifted by one so that empty cells fit: -1, 0 and 2 become the bytes
        // 0, 1 and 3. The string may thus contain zero bytes and must be handled by length, not as
        // a C string.
        for (int v : r.positions) solution.push_back(static_cast<char>(v + 1));
        row.solution = catalogue::encode_text(solution);
        if (cat.colour) {
            nlohmann::json names = nlohmann::json::array();
            // Written in palette order, so a solution byte v names entry v - 1 of this JSON array.
            // The final "." of a marked colour is kept here, although the check above ignored it.
            for (const auto& [c, name] : p.palette) names.push_back(name);
            row.colors = names.dump();
        }
        row.name = p.name;
        row.source = p.source;
        rows.push_back(row);
    }
    // A fault in any proof rejects the whole catalogue. rows may be partly filled by then, so the
    // caller must not use it after false.
    if (!ok) return false;
    levels = cat.levels;
    for (auto& l : levels) {
        // The random level has no puzzle rows to count, so both its counts are the constant. Other
        // levels get the accepted puzzles, without the dropped ones; a level with none gets 0.
        if (l.level_id == RANDOM_LEVEL) {
            l.count = l.wi_count = RANDOM_COUNT;
        } else {
            l.count = number[l.level_id];
            l.wi_count = wi_number[l.level_id];
        }
    }
    std::printf("%s: %zu puzzles in %zu levels\n", folder.c_str(), rows.size(), levels.size());
    return true;
}

// Creates and fills one pair of tables. The suffix lets the plain and the "_color" pair share a
// database with the same columns. The caller owns the transaction and discards the file if this
// returns false.
bool write_tables(sqlite3* db, const std::string& suffix, const std::vector<Level_source>& levels,
                  const std::vector<Puzzle_row>& rows) {
    const std::string level_table = "levels" + suffix, puzzle_table = "puzzles" + suffix;
    const std::vector<const kelo::db::Field*> level_fields = {
        &Level::ID, &Level::LEVEL_ID, &Level::COUNT, &Level::WI_COUNT, &Level::PAGE, &Level::NAME};
    const std::vector<const kelo::db::Field*> puzzle_fields = {
        &Puzzle::ID,        &Puzzle::PUZZLE_ID,  &Puzzle::LEVEL,       &Puzzle::NUMBER,
        &Puzzle::WI_NUMBER, &Puzzle::NUMS,       &Puzzle::COLORS,      &Puzzle::WIDTH,
        &Puzzle::HEIGHT,    &Puzzle::NUMS_WIDTH, &Puzzle::NUMS_HEIGHT, &Puzzle::SIZE,
        &Puzzle::SOLUTION,  &Puzzle::NAME,       &Puzzle::SOURCE,      &Puzzle::CYCLES};
    for (const auto& sql :
         {create_sql(level_table, level_fields), create_sql(puzzle_table, puzzle_fields)})
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::cerr << "cannot create a table: " << sqlite3_errmsg(db) << "\n";
            return false;
        }
    // The inserts go to the table last named by setTable, so each call must come before its loop.
    // The keys in the inserts must equal the column names that create_sql took from the fields.
    kelo::db::Database access(db);
    access.setTable(level_table);
    for (const auto& l : levels) {
        if (access.insert({{"level_id", l.level_id},
                           {"count", l.count},
                           {"wi_count", l.wi_count},
                           {"page_size", l.page_size},
                           {"name", l.name}}) < 0)
            return false;
    }
    access.setTable(puzzle_table);
    for (const auto& r : rows) {
        if (access.insert({{"puzzle_id", r.puzzle_id},
                           {"level", r.level},
                           {"number", r.number},
                           {"wi_number", r.wi_number},
                           {"nums", r.nums},
                           {"colors", r.colors},
                           {"width", r.width},
                           {"height", r.height},
                           {"nums_width", r.nums_width},
                           {"nums_height", r.nums_height},
                           {"size", r.size},
                           {"solution", r.solution},
                           {"name", r.name},
                           {"source", r.source},
                           {"cycles", r.cycles}}) < 0)
            return false;
    }
    return true;
}

// Returns 2 for wrong usage, 1 for a failure and 0 once the new catalogue is in place.
int build(const Options& o) {
    if (o.args.size() != 2) {
        std::cerr << "usage: catalogue_tool build [options] OUT.db SOURCE_DIR [--color-tables "
                     "SOURCE_DIR]\n";
        return 2;
    }
    if (!load_config(o)) return 1;
    const std::string out = o.args[0];
    std::vector<Level_source> levels, color_levels;
    std::vector<Puzzle_row> rows, color_rows;
    // Both catalogues are prepared in memory before a file is touched, so a fault in either leaves
    // the disk as it was.
    bool ok = prepare(o.args[1], o, levels, rows);
    if (ok && !o.color_tables.empty()) ok = prepare(o.color_tables, o, color_levels, color_rows);
    if (!ok) {
        std::cerr << "catalogue not written\n";
        return 1;
    }
    // The database is written beside its target and renamed at the end, so an existing catalogue
    // stays whole until the new one is complete. A leftover from a broken run goes first, as its
    // tables would make CREATE TABLE fail.
    const std::string temp = out + ".part";
    fs::remove(temp);
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::cerr << "cannot create " << temp << "\n";
        // SQLite usually hands out a handle even when opening fails, and that handle has to be
        // closed too.
        sqlite3_close(db);
        return 1;
    }
    // Without a journal SQLite cannot roll back, which is acceptable here because a failed file is
    // deleted. The single transaction saves a disk sync for each inserted row.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    ok = write_tables(db, "", levels, rows);
    if (ok && !o.color_tables.empty()) ok = write_tables(db, "_color", color_levels, color_rows);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // VACUUM cannot run inside a transaction, so it has to follow the COMMIT. The chain of ok
    // skips it after any earlier failure.
    ok = ok && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed before the file is removed or renamed, as some platforms refuse both while it is
    // open.
    sqlite3_close(db);
    if (!ok) {
        fs::remove(temp);
        std::cerr << "writing failed; catalogue not written\n";
        return 1;
    }
    fs::rename(temp, out);
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

// Proves loose puzzle files without a catalogue folder or a cipher key. The verdicts go to the
// output and not to the exit code: a puzzle with several solutions still ends in 0, while an
// unreadable file stops the run with 1.
int check(const Options& o) {
    std::vector<Puzzle_source> puzzles;
    for (const auto& f : o.args) {
        std::string error;
        if (!read_puzzles(f, o.colour, puzzles, error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    const auto proofs = prove_all(puzzles, o.colour, o);
    // One line per puzzle: file id verdict line-solvable steps milliseconds.
    for (size_t i = 0; i < puzzles.size(); ++i) {
        // An invalid puzzle prints "search" in the fourth column, because line_solvable was left
        // false; the verdict before it tells the two cases apart.
        const auto& r = proofs[i];
        std::printf("%s %d %s %s %ld %.1f\n", puzzles[i].file.c_str(), puzzles[i].id,
                    r.error.empty() ? count_text(r.count) : "invalid",
                    r.line_solvable ? "line" : "search", r.steps, r.ms);
    }
    return 0;
}

// Prints from an existing database, opened read-only. The configuration is needed because build
// stores nums and solution encoded.
int dump(const Options& o) {
    if (o.args.empty()) {
        std::cerr << "usage: catalogue_tool dump [--config FILE] [--table NAME] DB [ID...]\n";
        return 2;
    }
    if (!load_config(o)) return 1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(o.args[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::cerr << "cannot open " << o.args[0] << "\n";
        sqlite3_close(db);
        return 1;
    }
    // The value "color" selects the "_color" tables; any other value reads the plain ones.
    const std::string suffix = o.table == "color" ? "_color" : "";
    auto access = std::make_shared<kelo::db::Database>(db);
    access->setTable("levels" + suffix);
    // The level list appears when just the database is given. With ids, as in "DB 12 15", it is
    // left out.
    if (o.args.size() == 1) {
        kelo::db::Query<Level> levels(access);
        levels.fields = Level::ALL;
        levels.order_by = {"level_id"};
        for (const auto& l : levels.select())
            std::printf("level %d  %s  %d puzzles, pages of %d\n", l->level_id, l->name.c_str(),
                        l->count, l->page_size);
    }
    access->setTable("puzzles" + suffix);
    kelo::db::Query<Puzzle> query(access);
    query.fields = Puzzle::ALL;
    query.order_by = {"level", "number"};
    std::set<int> wanted;
    // atoi turns an argument that is no number into 0, which build accepts as no puzzle's id, so
    // it matches none of its rows. Matches print by level and number, not in argument order.
    for (size_t i = 1; i < o.args.size(); ++i) wanted.insert(std::atoi(o.args[i].c_str()));
    for (const auto& p : query.select()) {
        if (!wanted.empty() && !wanted.count(p->puzzle_id)) continue;
        std::printf("%s\n", catalogue::describe(*p).c_str());
    }
    sqlite3_close(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage = "usage: catalogue_tool build|check|dump ...\n";
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::cout << usage;
        return 0;
    }
    Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again. At the
        // end of the line it gives "", which the numeric options turn into 0.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--config")
            o.config = value();
        else if (a == "--colors")
            o.colors = value();
        else if (a == "--max-steps")
            o.max_steps = std::atol(value().c_str());
        else if (a == "--seconds")
            o.seconds = std::atof(value().c_str());
        else if (a == "--jobs")
            o.jobs = std::atoi(value().c_str());
        else if (a == "--color")
            o.colour = true;
        else if (a == "--table")
            o.table = value();
        else if (a == "--color-tables")
            o.color_tables = value();
        else
            o.args.push_back(a);
    }
    // The options are parsed alike for all commands, and an unknown option lands in args. For
    // build that usually shows up as a wrong argument count and the usage text.
    if (command == "build") return build(o);
    if (command == "check") return check(o);
    if (command == "dump") return dump(o);
    std::cerr << "unknown command " << command << "\n";
    return 2;
}
