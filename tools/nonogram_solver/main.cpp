// nonogram_solver: the board rules from the command line.
//
//   nonogram_solver line --clues "3 1" --cells FFFXF
//       satisfied clue positions (stored order, nearest the board first) and the proven cells
//   nonogram_solver hint --cols "1 1/1/1/2/0" --rows "1 1/1 1/1 1" [--board "./0..."] [--repeat]
//       the cell changes of one hint (or of every hint until none is left)
//   nonogram_solver solve --cols ... --rows ... [--full]
//       solution count, whether line solving suffices, and the grid
//   nonogram_solver hint --db FILE --id N [--board TEXT] [--repeat]
//   nonogram_solver solve --db FILE --id N [--full]
//       the same for a catalogue puzzle (its puzzle id), read through the game's records; hints
//       use the stored solution, and solve compares with it. --config FILE (cipher key and IV,
//       default assets/config.json) and --colors FILE (colour names, default assets/colors.json).
//
// Clues are written in line order (columns top to bottom, rows left to right), lines separated by
// '/' or ','. In colour puzzles a clue is "length:colour", the colour a position in --colors
// (game colours, default "0"). Line cells: '_' or '.' empty, 'X' or '/' crossed, 'F' position 0,
// digits for positions. Board texts use the saved-board characters.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/logic/cell_state.h"
#include "game/board/logic/hints.h"
#include "game/board/logic/puzzle_solver.h"
#include "game/board/logic/slash_machine.h"
#include "game/board/logic/solve_machine.h"
#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/db/query.h"

namespace {

// The usage text: on standard output with status 0 when asked for, else on standard error
// with status 2.
int usage(bool asked = false) {
    std::fprintf(
        asked ? stdout : stderr,
        "usage: nonogram_solver line --clues \"3 1\" --cells FFFXF [--colors \"0 5\"]\n"
        "       nonogram_solver hint --cols C --rows R [--colors L] [--board TEXT] [--repeat]\n"
        "       nonogram_solver solve --cols C --rows R [--colors L] [--full]\n"
        "       nonogram_solver hint --db FILE --id N [--board TEXT] [--repeat]\n"
        "       nonogram_solver solve --db FILE --id N [--full]\n"
        "       (with --db: [--config FILE] [--colors FILE])\n");
    return asked ? 0 : 2;
}

// Reading stops at the first item that is not a whole number, so "0 5 x 7" gives {0, 5}. Empty
// text gives an empty list, which both callers replace with {0}.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    int v;
    while (in >> v) out.push_back(v);
    return out;
}

// One line of clues in line order: lengths and colour positions.
bool parse_clue_line(const std::string& text, std::vector<int>& lengths, std::vector<int>& colours,
                     bool& coloured) {
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        // An item is a length with an optional colour position after the colon: "3:1" is length 3
        // in colour position 1, because strtol stops at the colon and atoi starts just past it.
        const auto colon = item.find(':');
        char* end = nullptr;
        const long length = std::strtol(item.c_str(), &end, 10);
        // No digits were read, as with ":1" or "x", so the whole line is refused.
        if (end == item.c_str()) return false;
        lengths.push_back(static_cast<int>(length));
        if (colon != std::string::npos) {
            // The flag is only ever raised here, so a caller can pass the same one for many lines
            // and learn whether any clue named a colour.
            coloured = true;
            colours.push_back(std::atoi(item.c_str() + colon + 1));
        } else {
            // A clue without a colon still gets an entry, which keeps lengths and colours equal in
            // size and matched by index.
            colours.push_back(0);
        }
    }
    // A line without clues is held as a single clue of length 0, so neither list is empty after
    // success.
    if (lengths.empty()) {
        lengths.push_back(0);
        colours.push_back(0);
    }
    return true;
}

bool parse_group(const std::string& text, std::vector<std::vector<int>>& clues,
                 std::vector<std::vector<int>>& colours, bool& coloured) {
    std::string line;
    // The index runs one past the last character so that the final line, which has no separator
    // after it, is parsed too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '/' || text[i] == ',') {
            std::vector<int> l, c;
            if (!parse_clue_line(line, l, c, coloured)) return false;
            // Lengths and colours are reversed alike so that each clue keeps its colour: "3:0 1:1"
            // is stored as lengths {1, 3} and colours {1, 0}.
            clues.emplace_back(l.rbegin(), l.rend());  // stored from the far end
            colours.emplace_back(c.rbegin(), c.rend());
            line.clear();
        } else {
            line.push_back(text[i]);
        }
    }
    return true;
}

// Gathers the arguments from index `from` on into a map of option name, dashes included, to value.
// A name given twice keeps its last value, and words that belong to no option are skipped.
std::map<std::string, std::string> options(int argc, char** argv, int from) {
    std::map<std::string, std::string> out;
    for (int i = from; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) continue;
        // A following argument that starts with "--" is the next option, not a value. In "--repeat
        // --cols 1", --repeat is stored with an empty text and --cols with "1"; flags are
        // therefore tested with count(), not by their value.
        if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
            out[key] = argv[++i];
        else
            out[key] = "";
    }
    return out;
}

// Fills p from the typed clues but leaves p.solution alone; run_solve and run_hint supply that
// after solving. On false the caller prints the usage text, also when a message about a bad puzzle
// has already appeared.
bool build_puzzle(const std::map<std::string, std::string>& opt, Puzzle_data& p) {
    auto cols = opt.find("--cols");
    auto rows = opt.find("--rows");
    if (cols == opt.end() || rows == opt.end()) return false;
    bool coloured = false;
    // Columns and rows share one flag, so a colon in either of them makes the whole puzzle
    // coloured.
    if (!parse_group(cols->second, p.top, p.top_color, coloured)) return false;
    if (!parse_group(rows->second, p.left, p.left_color, coloured)) return false;
    // The size is not an option of its own: the number of clue lines gives it, so "1 1/1/1/2/0"
    // means five columns.
    p.width = static_cast<int>(p.top.size());
    p.height = static_cast<int>(p.left.size());
    auto colors = opt.find("--colors");
    p.colors = colors != opt.end() ? numbers(colors->second) : std::vector<int>{0};
    if (p.colors.empty()) p.colors = {0};
    // With one colour and no colon every stored position is 0, so the colour lists carry nothing
    // and are emptied. With two or more colours they stay, and plain clues then mean position 0.
    if (!coloured && p.colors.size() == 1) {
        p.top_color.clear();
        p.left_color.clear();
    }
    if (auto error = validate_puzzle(p)) {
        std::fprintf(stderr, "bad puzzle: %s\n", error->c_str());
        return false;
    }
    return true;
}

// Shared between catalogue_puzzle, which fills it, and colour_of, which receives only a name and
// so needs the table to live outside both.
std::map<std::string, int>& colour_table() {
    static std::map<std::string, int> table;
    return table;
}

// The lookup handed to Puzzle. A name that is not in the table gives 0.
int colour_of(const std::string& name) {
    auto it = colour_table().find(name);
    return it == colour_table().end() ? 0 : it->second;
}

// An option given without a value counts as absent, since options() stores an empty text for it.
std::string option(const std::map<std::string, std::string>& opt, const std::string& key,
                   const std::string& fallback) {
    auto it = opt.find(key);
    return it == opt.end() || it->second.empty() ? fallback : it->second;
}

// The catalogue puzzle of --db and --id, decoded and validated; nothing (after a message) when it
// cannot be read.
std::optional<Puzzle_data> catalogue_puzzle(const std::map<std::string, std::string>& opt) {
    const std::string file = option(opt, "--db", "");
    const std::string id_text = option(opt, "--id", "");
    char* end = nullptr;
    const long id = std::strtol(id_text.c_str(), &end, 10);
    // The whole text must be a number, so "12a" is refused. The empty text needs its own test,
    // because strtol leaves `end` at its terminator just as it does after a complete number.
    if (id_text.empty() || *end != '\0') {
        std::fprintf(stderr, "--id needs a puzzle id\n");
        return std::nullopt;
    }
    const std::string config = option(opt, "--config", "assets/config.json");
    // Encoding a one-letter text is a trial of the loaded settings: an empty result ends the run
    // here, before the database is opened.
    if (!kelo::config::i().load_file(config) || catalogue::encode_text("x").empty()) {
        std::fprintf(stderr, "no usable cipher key and IV in %s\n", config.c_str());
        return std::nullopt;
    }
    const std::string colors = option(opt, "--colors", "assets/colors.json");
    std::ifstream in(colors);
    // The last argument turns exceptions off, so a missing or malformed file yields a discarded
    // value. The tests below depend on their order: operator[] on a constant object requires that
    // the key exists, which contains() establishes first.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("game_colors") || !json["game_colors"].is_array()) {
        std::fprintf(stderr, "cannot read the colour names of %s\n", colors.c_str());
        return std::nullopt;
    }
    // Entries without a name are counted too, so an index is the place in the array: a named, an
    // unnamed and a named entry get 0, nothing and 2.
    int index = 0;
    for (const auto& c : json["game_colors"]) {
        if (c.contains("n") && c["n"].is_string())
            colour_table()[c["n"].get<std::string>()] = index;
        ++index;
    }
    // Installed once the table is filled and before any record is read.
    Puzzle::set_color_lookup(&colour_of);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        // A failed open can still hand back a handle that must be released; closing a null one
        // does nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Puzzle>> found;
    {
        // The inner block ends the query and this reference to the database wrapper before the
        // connection is closed below.
        auto access = std::make_shared<kelo::db::Database>(db);
        access->setTable("puzzles");
        kelo::db::Query<Puzzle> query(access);
        query.fields = Puzzle::ALL;
        query.conditions = {Puzzle::PUZZLE_ID == static_cast<int>(id)};
        found = query.select();
    }
    sqlite3_close(db);
    if (found.empty()) {
        std::fprintf(stderr, "no puzzle %ld in %s\n", id, file.c_str());
        return std::nullopt;
    }
    Puzzle& puzzle = *found.front();
    if (auto fault = puzzle.validate()) {
        std::fprintf(stderr, "puzzle %ld is damaged: %s\n", id, fault->c_str());
        return std::nullopt;
    }
    std::printf("puzzle %ld: %dx%d, %zu colour%s\n", id, puzzle.width, puzzle.height,
                puzzle.getColors().size(), puzzle.getColors().size() == 1 ? "" : "s");
    return puzzle.get_data();
}

// The puzzle of --db/--id or of --cols/--rows; for a catalogue puzzle *stored tells so.
bool load_puzzle(const std::map<std::string, std::string>& opt, Puzzle_data& p, bool& stored) {
    // Set before anything can fail, because callers read it after a false result too: a catalogue
    // failure has printed its own message and ends with status 1, while bad typed clues lead to
    // the usage text and status 2.
    stored = opt.count("--db") > 0;
    if (!stored) return build_puzzle(opt, p);
    auto loaded = catalogue_puzzle(opt);
    if (!loaded) return false;
    p = std::move(*loaded);
    return true;
}

// `states` holds the grid row by row and needs width times height entries: -2 is an undecided
// cell, -1 an empty one, and other values are game colours. With a single colour, filled cells
// print as '#' whichever colour it is.
void print_grid(const Puzzle_data& p, const std::vector<int>& states) {
    Cell_text text(p.colors);
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            // In a grid 3 wide, column 1 of row 2 is entry 1 + 2 * 3 = 7.
            const int s = states[x + y * p.width];
            row.push_back(s == -2                ? '?'
                          : s == -1              ? '.'
                          : p.colors.size() == 1 ? '#'
                                                 : text.to_char(s));
        }
        std::printf("%s\n", row.c_str());
    }
}

// Examines the line twice: check_line reports which clues the given cells satisfy, then
// SolveMachine works out which cells are certain. The two take the clues in opposite order and
// name colours differently.
int run_line(const std::map<std::string, std::string>& opt) {
    auto clues = opt.find("--clues");
    auto cells_opt = opt.find("--cells");
    if (clues == opt.end() || cells_opt == opt.end()) return usage();
    std::vector<int> lengths, positions;
    bool coloured = false;
    if (!parse_clue_line(clues->second, lengths, positions, coloured)) return usage();
    auto colors_opt = opt.find("--colors");
    std::vector<int> colors =
        colors_opt != opt.end() ? numbers(colors_opt->second) : std::vector<int>{0};
    if (colors.empty()) colors = {0};
    std::vector<int> cells;
    for (char c : cells_opt->second) {
        // Stays at -3 for empty and crossed cells, which push their state at once; only a position
        // of 0 or more goes through the colour lookup below.
        int position = -3;
        if (c == '_' || c == '.')
            cells.push_back(-2);
        else if (c == 'X' || c == 'x' || c == '/')
            cells.push_back(-1);
        else if (c == 'F' || c == 'f')
            position = 0;
        else if (c >= '0' && c <= '9')
            position = c - '0';
        else {
            std::fprintf(stderr, "unknown cell '%c'\n", c);
            return 2;
        }
        if (position >= 0) {
            if (static_cast<size_t>(position) >= colors.size()) {
                std::fprintf(stderr, "colour position %d outside --colors\n", position);
                return 2;
            }
            // Cells hold game colours, not positions: with --colors "0 5" the character '1' is
            // stored as 5.
            cells.push_back(colors[position]);
        }
    }
    // check_line gets the clues nearest the board first, so "3 1" becomes {1, 3}. Its colours
    // remain positions, and their list stays empty when no clue named one.
    std::vector<int> stored(lengths.rbegin(), lengths.rend());
    std::vector<int> stored_colours;
    if (coloured) stored_colours.assign(positions.rbegin(), positions.rend());
    bool ok = true;
    std::vector<int> response = check_line(cells, stored, stored_colours, colors, &ok);
    if (!ok) {
        std::fprintf(stderr, "bad clue data\n");
        return 1;
    }
    std::printf("satisfied:");
    for (int k : response) std::printf(" %d", k);
    std::printf("\n");

    // The solver takes the clues in line order, with game colours in place of positions.
    std::vector<int> game_colours;
    if (coloured)
        for (int p : positions) game_colours.push_back(colors[p]);
    SolveMachine solver;
    solver.init(static_cast<int>(cells.size()), lengths, game_colours, nullptr);
    solver.reset(nullptr);
    // A contradiction is a result about the line and leaves the status at 0, unlike bad clue data
    // (1) or an unknown cell character (2).
    if (!solver.solve(cells)) {
        std::printf("solver: contradiction\n");
        return 0;
    }
    Cell_text text(colors);
    std::string proven;
    for (int v : solver.getSolution())
        proven.push_back(v == -2 ? '?' : v == -1 ? 'X' : text.to_char(v));
    std::printf("solver: %s\n", proven.c_str());
    return 0;
}

// Status 1 means that no solution exists, that a stored solution differs from a computed one, or
// that the catalogue puzzle could not be loaded.
int run_solve(const std::map<std::string, std::string>& opt) {
    Puzzle_data p;
    bool stored = false;
    if (!load_puzzle(opt, p, stored)) return stored ? 1 : usage();
    Puzzle_solve_result r = solve_puzzle(p);
    // Indexed by the numeric value of the count, so the order must match the enumerators of
    // Solution_count.
    const char* names[] = {"none", "unique", "multiple", "unknown"};
    std::printf("solutions: %s\nline solvable: %s\nsteps: %ld\n", names[static_cast<int>(r.count)],
                r.line_solvable ? "yes" : "no", r.steps);
    if (!r.solution.empty()) print_grid(p, r.solution);
    bool differs = false;
    if (stored) {
        // A search that reached no grid also counts as a difference from a stored grid, although
        // the text printed is "not reached".
        differs = r.solution != p.solution;
        std::printf("stored solution: %s\n", r.solution.empty() ? "not reached"
                                             : differs          ? "differs"
                                                                : "equal");
    }
    if (opt.count("--full") && !r.solution.empty()) {
        // The hint engine's own full solver, from an empty board.
        if (!stored) p.solution = r.solution;
        Hints hints;
        Hint_job job;
        // The copy is taken after p.solution has been settled above; a later change to p would not
        // reach the job.
        job.puzzle = std::make_shared<const Puzzle_data>(p);
        job.states.assign(p.cell_count(), -2);
        job.solve = true;
        hints.processRequest(job);
        std::vector<int> states(p.cell_count(), -2);
        // The response lists pairs of cell index and state. Cells it does not mention keep -2 and
        // print as '?'.
        for (auto [i, s] : job.response) states[i] = s;
        std::printf("full solver:\n");
        print_grid(p, states);
        if (stored) {
            const bool equal = states == p.solution;
            // Adds to the earlier comparison, so a mismatch found by either solver decides the
            // status.
            differs = differs || !equal;
            std::printf("stored solution: %s\n", equal ? "equal" : "differs");
        }
    }
    return r.count == Solution_count::none || differs ? 1 : 0;
}

int run_hint(const std::map<std::string, std::string>& opt) {
    Puzzle_data p;
    bool stored = false;
    if (!load_puzzle(opt, p, stored)) return stored ? 1 : usage();
    // The hint job works from a puzzle with its solution. Typed clues bring none, so they are
    // solved first; a catalogue puzzle already carries its own.
    if (!stored) {
        Puzzle_solve_result r = solve_puzzle(p);
        if (r.solution.empty()) {
            std::fprintf(stderr, "the puzzle has no solution\n");
            return 1;
        }
        if (r.count != Solution_count::unique)
            std::fprintf(stderr, "note: the solution is not unique\n");
        p.solution = r.solution;
    }
    Cell_text text(p.colors);
    // The board starts with every cell undecided unless --board replaces it.
    std::vector<int> states(p.cell_count(), -2);
    auto board = opt.find("--board");
    if (board != opt.end()) {
        auto loaded = text.load(board->second, p.cell_count());
        if (!loaded) {
            std::fprintf(stderr, "the board text must have %d characters\n", p.cell_count());
            return 2;
        }
        states = *loaded;
    }
    auto puzzle = std::make_shared<const Puzzle_data>(p);
    Hints hints;
    const bool repeat = opt.count("--repeat") > 0;
    // The limit ends the run even if hints kept coming: a board of 6 cells gets at most 8 rounds.
    // Without --repeat the first round is also the last.
    for (int round = 1; round <= p.cell_count() + 2; ++round) {
        Hint_job job;
        job.puzzle = puzzle;
        // Each round hands over the board with all earlier hints applied, which is what lets the
        // next hint go further.
        job.states = states;
        hints.processRequest(job);
        if (job.response.empty()) {
            std::printf("no hints for this case\n");
            break;
        }
        std::printf("hint %d:", round);
        for (auto [i, s] : job.response) {
            // Each change prints as index(column,row)=state, so index 7 on a board 3 wide shows as
            // 7(1,2).
            std::printf(" %d(%d,%d)=%c", i, i % p.width, i / p.width, text.to_char(s));
            states[i] = s;
        }
        std::printf("\n");
        if (!repeat) break;
    }
    // Printed in the saved-board characters, so the text can be given back through --board to
    // carry on from this position.
    std::printf("board: %s\n", text.write(states).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") return usage(true);
    // The command must come first; options are read from the argument after it.
    const auto opt = options(argc, argv, 2);
    if (command == "line") return run_line(opt);
    if (command == "hint") return run_hint(opt);
    if (command == "solve") return run_solve(opt);
    return usage();
}
