// One catalogue puzzle: a row of the puzzles table (or a generated puzzle of the same shape).
// The clue numbers, colours and solution stay in their stored form until first asked for; each
// decoded member is filled once under the record's own lock, so the board (main thread) and the
// hints (worker) may share one record. Engine-free.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/data/logic/catalogue_codec.h"
#include "game/data/logic/puzzle_data.h"
#include "kelo/core/base/db/database.h"
#include "kelo/core/base/db/field.h"
#include "kelo/core/base/db/record.h"

// The sixteen stored columns of a puzzle, as plain values.
struct Puzzle_row {
    int id = 0;
    int puzzle_id = 0;
    int level = 0;
    int number = 0;
    int wi_number = 0;
    std::string nums;
    std::string colors;
    int width = 0;
    int height = 0;
    int nums_width = 0;
    int nums_height = 0;
    int size = 0;
    std::string solution;
    std::string name;
    std::string source;
    std::string cycles;
};

class Puzzle {
public:
    static const kelo::db::Field ID;
    static const kelo::db::Field PUZZLE_ID;
    static const kelo::db::Field LEVEL;
    static const kelo::db::Field NUMBER;
    static const kelo::db::Field WI_NUMBER;
    static const kelo::db::Field NUMS;
    static const kelo::db::Field COLORS;
    static const kelo::db::Field WIDTH;
    static const kelo::db::Field HEIGHT;
    static const kelo::db::Field NUMS_WIDTH;
    static const kelo::db::Field NUMS_HEIGHT;
    static const kelo::db::Field SIZE;
    static const kelo::db::Field SOLUTION;
    static const kelo::db::Field NAME;
    static const kelo::db::Field SOURCE;
    static const kelo::db::Field CYCLES;
    static const kelo::db::FieldList ALL;  // the sixteen names, in the order above

    Puzzle() = default;
    // All sixteen columns; number is number or wi_number by the class-wide irregular flag.
    explicit Puzzle(kelo::db::Record* record);
    explicit Puzzle(const Puzzle_row& row);
    // A copy of the stored values; decoded members are decoded again on first use.
    Puzzle(const Puzzle& other);
    Puzzle& operator=(const Puzzle&) = delete;
    virtual ~Puzzle() = default;

    // Groups 0 to 3 of the decoded clue bytes: column clues, row clues and their colour positions.
    const catalogue::Lines& getTop();
    const catalogue::Lines& getLeft();
    const catalogue::Lines& getTopColor();
    const catalogue::Lines& getLeftColor();
    // Per cell in row order: -1 empty, otherwise the game colour.
    const std::vector<int>& getSolution();
    const std::vector<int>& getColors();
    const std::vector<int>& get_colors() { return getColors(); }
    // Game colour -> marked (valid once the colours are decoded).
    const std::map<int, bool>& get_color_marks();
    // The solved board as a saved-board text.
    std::string get_solved_data();
    // The stored solution text, or with true its decoded bytes.
    std::string getRawSolution(bool decoded);

    // The first fault of the decoded puzzle (sizes, lines, colours, solution), found once;
    // nothing when the puzzle may be opened.
    std::optional<std::string> validate();
    bool is_valid() { return !validate().has_value(); }
    // The decoded puzzle as plain board data.
    Puzzle_data get_data();
    // The stored values (number is the field as read).
    Puzzle_row to_row() const;

    // Another variant's encodings: nums as triples (x + 1, y + 1, n + 1) ended by 0x7F, giving
    // cell x + width * y -> n; solution as pairs (x + 1, y + 1) forming lines ended by 0x7F.
    void parseNumsTindra();
    void parse_nums_solution();
    const std::map<int, int>& getNums();
    const std::vector<std::vector<int>>& get_lines_solution();
    // "0" on every cell of a line, "." elsewhere.
    std::string get_lines_solved_data();

    static void setIrregularEnabled(bool enabled);
    static bool isIrregularEnabled();
    // The colour-name lookup used when colours are decoded (set by the game at start).
    static void set_color_lookup(catalogue::Color_lookup lookup);

    int id = 0;
    int puzzle_id = 0;
    int level = 0;
    int number = 0;
    int width = 0;
    int height = 0;
    int nums_width = 0;
    int nums_height = 0;
    int size = 0;
    std::string name;
    std::string source;
    std::string cycles;
    bool irregular = false;
    std::string nums;
    std::string colors;
    std::string solution;

private:
    void decode_nums();
    void decode_colors();
    void decode_solution();

    int _wi_number = 0;
    std::once_flag _nums_once;
    std::once_flag _colors_once;
    std::once_flag _solution_once;
    std::once_flag _valid_once;
    std::once_flag _tindra_once;
    std::once_flag _lines_once;
    std::vector<catalogue::Lines> _groups;
    std::vector<int> _colors;
    std::map<int, bool> _color_marks;
    std::vector<int> _solution;
    std::string _solution_bytes;
    std::optional<std::string> _fault;
    std::map<int, int> _tindra_nums;
    std::vector<std::vector<int>> _lines_solution;
};
