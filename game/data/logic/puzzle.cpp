/*
 * Holds one catalogue puzzle in its stored, encoded form and decodes clues, colours and solution
 * when a getter first needs them. Each kind of decoding has its own once-flag, so threads may
 * share a puzzle and the work is done once. Getters return references into these caches, which
 * live as long as the puzzle. The irregular flag and the colour lookup are shared by all puzzles
 * and should be set before puzzles are built or decoded. Two further parsers read the same stored
 * texts in a different byte layout.
 */
#include "game/data/logic/puzzle.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> irregular_enabled{true};
// While no lookup is installed, decoding gives each name colour 0.
std::atomic<catalogue::Color_lookup> color_lookup{nullptr};

// Returns a shared empty group when the index is past the end, so damaged clues that decode to
// nothing still give callers a valid reference.
const catalogue::Lines& group(const std::vector<catalogue::Lines>& groups, size_t index) {
    static const catalogue::Lines none;
    return index < groups.size() ? groups[index] : none;
}

}  // namespace

const kelo::db::Field Puzzle::ID("id");
const kelo::db::Field Puzzle::PUZZLE_ID("puzzle_id", "integer");
const kelo::db::Field Puzzle::LEVEL("level", "integer");
const kelo::db::Field Puzzle::NUMBER("number", "integer");
const kelo::db::Field Puzzle::WI_NUMBER("wi_number", "integer");
const kelo::db::Field Puzzle::NUMS("nums", "text");
const kelo::db::Field Puzzle::COLORS("colors", "text");
const kelo::db::Field Puzzle::WIDTH("width", "integer");
const kelo::db::Field Puzzle::HEIGHT("height", "integer");
const kelo::db::Field Puzzle::NUMS_WIDTH("nums_width", "integer");
const kelo::db::Field Puzzle::NUMS_HEIGHT("nums_height", "integer");
const kelo::db::Field Puzzle::SIZE("size", "integer");
const kelo::db::Field Puzzle::SOLUTION("solution", "text");
const kelo::db::Field Puzzle::NAME("name", "text");
const kelo::db::Field Puzzle::SOURCE("source", "text");
const kelo::db::Field Puzzle::CYCLES("cycles", "text");
// read_row asks for each of these columns by name, so the two lists must change together.
const kelo::db::FieldList Puzzle::ALL = {
    "id",     "puzzle_id",  "level",       "number", "wi_number", "nums", "colors", "width",
    "height", "nums_width", "nums_height", "size",   "solution",  "name", "source", "cycles"};

namespace {

Puzzle_row read_row(kelo::db::Record* r) {
    Puzzle_row row;
    row.id = r->getInt("id");
    row.puzzle_id = r->getInt("puzzle_id");
    row.level = r->getInt("level");
    row.number = r->getInt("number");
    row.wi_number = r->getInt("wi_number");
    row.nums = r->getString("nums");
    row.colors = r->getString("colors");
    row.width = r->getInt("width");
    row.height = r->getInt("height");
    row.nums_width = r->getInt("nums_width");
    row.nums_height = r->getInt("nums_height");
    row.size = r->getInt("size");
    row.solution = r->getString("solution");
    row.name = r->getString("name");
    row.source = r->getString("source");
    row.cycles = r->getString("cycles");
    return row;
}

}  // namespace

Puzzle::Puzzle(kelo::db::Record* record) : Puzzle(read_row(record)) {}

// The flag picks the number at construction, and later changes do not renumber existing puzzles. A
// wi_number of -1 marks an irregular puzzle, so with the flag off such a puzzle gets the number
// -1.
Puzzle::Puzzle(const Puzzle_row& row)
    : id(row.id),
      puzzle_id(row.puzzle_id),
      level(row.level),
      number(isIrregularEnabled() ? row.number : row.wi_number),
      width(row.width),
      height(row.height),
      nums_width(row.nums_width),
      nums_height(row.nums_height),
      size(row.size),
      name(row.name),
      source(row.source),
      cycles(row.cycles),
      irregular(row.wi_number == -1),
      nums(row.nums),
      colors(row.colors),
      solution(row.solution),
      _wi_number(row.wi_number) {}

// Written by hand because a std::once_flag cannot be copied. The copy takes the stored texts but
// none of the decoded caches, and decodes again on first use. A new stored field must be added
// here too, or copies lose it.
Puzzle::Puzzle(const Puzzle& o)
    : id(o.id),
      puzzle_id(o.puzzle_id),
      level(o.level),
      number(o.number),
      width(o.width),
      height(o.height),
      nums_width(o.nums_width),
      nums_height(o.nums_height),
      size(o.size),
      name(o.name),
      source(o.source),
      cycles(o.cycles),
      irregular(o.irregular),
      nums(o.nums),
      colors(o.colors),
      solution(o.solution),
      _wi_number(o._wi_number) {}

// The texts go out still encoded, so a puzzle built from this row decodes them itself.
Puzzle_row Puzzle::to_row() const {
    Puzzle_row row;
    row.id = id;
    row.puzzle_id = puzzle_id;
    row.level = level;
    row.number = number;
    row.wi_number = _wi_number;
    row.nums = nums;
    row.colors = colors;
    row.width = width;
    row.height = height;
    row.nums_width = nums_width;
    row.nums_height = nums_height;
    row.size = size;
    row.solution = solution;
    row.name = name;
    row.source = source;
    row.cycles = cycles;
    return row;
}

// Separate from the flag of the same name in Level; setting one does not change the other.
void Puzzle::setIrregularEnabled(bool enabled) {
    irregular_enabled.store(enabled);
}
bool Puzzle::isIrregularEnabled() {
    return irregular_enabled.load();
}
void Puzzle::set_color_lookup(catalogue::Color_lookup lookup) {
    color_lookup.store(lookup);
}

// --- decoding ---

void Puzzle::decode_nums() {
    // Threads arriving during the first decode wait for it to finish. The larger side is reserved
    // because one group holds a line per column and another a line per row.
    std::call_once(_nums_once, [this] {
        _groups = catalogue::split_groups(catalogue::decode_text(nums), std::max(width, height));
    });
}

void Puzzle::decode_colors() {
    std::call_once(_colors_once, [this] {
        // The lookup is read at this moment, so installing another one later does not recolour a
        // puzzle already decoded.
        catalogue::Decoded_colors decoded = catalogue::decode_colors(colors, color_lookup.load());
        _colors = std::move(decoded.colors);
        _color_marks = std::move(decoded.marks);
    });
}

void Puzzle::decode_solution() {
    // Colours must be ready first, because solution_cells turns each byte into a game colour
    // through _colors. With an empty list, the whole solution would be cached as blank.
    decode_colors();
    std::call_once(_solution_once, [this] {
        _solution_bytes = catalogue::decode_text(solution);
        _solution = catalogue::solution_cells(_solution_bytes, _colors);
    });
}

const catalogue::Lines& Puzzle::getTop() {
    decode_nums();
    return group(_groups, 0);
}

const catalogue::Lines& Puzzle::getLeft() {
    decode_nums();
    return group(_groups, 1);
}

const catalogue::Lines& Puzzle::getTopColor() {
    decode_nums();
    return group(_groups, 2);
}

const catalogue::Lines& Puzzle::getLeftColor() {
    decode_nums();
    return group(_groups, 3);
}

const std::vector<int>& Puzzle::getSolution() {
    decode_solution();
    return _solution;
}

const std::vector<int>& Puzzle::getColors() {
    decode_colors();
    return _colors;
}

const std::map<int, bool>& Puzzle::get_color_marks() {
    decode_colors();
    return _color_marks;
}

std::string Puzzle::get_solved_data() {
    decode_solution();
    // Built from the raw bytes, since _solution holds game colours and the saved-board text needs
    // positions in the colour list.
    return catalogue::solved_board_text(_solution_bytes);
}

std::string Puzzle::getRawSolution(bool decoded) {
    if (!decoded) return solution;
    decode_solution();
    return _solution_bytes;
}

// Copies the decoded parts, so the caller can change the result without touching the caches.
Puzzle_data Puzzle::get_data() {
    Puzzle_data data;
    data.width = width;
    data.height = height;
    data.top = getTop();
    data.left = getLeft();
    data.top_color = getTopColor();
    data.left_color = getLeftColor();
    data.colors = getColors();
    data.solution = getSolution();
    return data;
}

std::optional<std::string> Puzzle::validate() {
    // The verdict is computed once and kept, including the absence of a fault.
    std::call_once(_valid_once, [this] {
        // get_data also fills _solution_bytes and _colors, which the checks below read directly.
        // It uses other once-flags, so calling it inside this one does not deadlock.
        Puzzle_data data = get_data();
        _fault = validate_puzzle(data);
        if (_fault) return;
        // A 10 x 15 puzzle needs exactly 150 bytes. A damaged solution text decodes to nothing and
        // is caught here.
        if (_solution_bytes.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
            _fault = "solution size";
            return;
        }
        for (char c : _solution_bytes) {
            const int b = static_cast<signed char>(c);
            // Byte 0 is an empty cell and 1 to the colour count are valid. This has to look at the
            // raw bytes, because solution_cells has already turned bad ones into blanks.
            if (b < 0 || static_cast<size_t>(b) > _colors.size()) {
                _fault = "solution colour outside the colour list";
                return;
            }
        }
    });
    return _fault;
}

// --- the other variant's encodings ---

void Puzzle::parseNumsTindra() {
    std::call_once(_tindra_once, [this] {
        const std::string bytes = catalogue::decode_text(nums);
        std::vector<int> triple;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b == catalogue::LINE_END) {
                // Lines hold column, row and value, each stored one higher. At width 10 the bytes
                // 3, 2, 6 become {2, 1, 5}, so cell 12 gets 5. Lines of another length are
                // skipped, and a repeated cell keeps its last value.
                if (triple.size() == 3 && triple[0] >= 0 && triple[1] >= 0)
                    _tindra_nums[triple[0] + width * triple[1]] = triple[2];
                triple.clear();
            } else {
                triple.push_back(static_cast<int>(b) - 1);
            }
        }
    });
}

void Puzzle::parse_nums_solution() {
    std::call_once(_lines_once, [this] {
        const std::string bytes = catalogue::decode_text(solution);
        std::vector<int> line;
        std::vector<int> pair;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b == catalogue::LINE_END) {
                _lines_solution.push_back(std::move(line));
                // A moved-from vector has unspecified contents, so it is cleared before collecting
                // the next line.
                line.clear();
                // A byte left without a partner is dropped here; otherwise it would shift all
                // pairs of the next line.
                pair.clear();
                continue;
            }
            pair.push_back(static_cast<int>(b) - 1);
            if (pair.size() == 2) {
                // Each pair is column and row, stored one higher. At width 5 the bytes 2, 1, 3, 1
                // give cells 1 and 2. Cells after the last line end are not kept.
                line.push_back(pair[0] + width * pair[1]);
                pair.clear();
            }
        }
    });
}

const std::map<int, int>& Puzzle::getNums() {
    parseNumsTindra();
    return _tindra_nums;
}

const std::vector<std::vector<int>>& Puzzle::get_lines_solution() {
    parse_nums_solution();
    return _lines_solution;
}

std::string Puzzle::get_lines_solved_data() {
    // Negative sizes are raised to 0 before the cast, which would otherwise ask for a huge string.
    const size_t cells =
        static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height));
    std::string out(cells, '.');
    // Cells outside the board are ignored, and a cell shared by several lines is simply marked
    // again.
    for (const auto& line : get_lines_solution())
        for (int cell : line)
            if (cell >= 0 && static_cast<size_t>(cell) < cells)
                out[static_cast<size_t>(cell)] = '0';
    return out;
}
