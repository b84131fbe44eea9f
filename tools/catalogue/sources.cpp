/*
 * Turns the text files of a catalogue folder into level and puzzle records, and pictures into
 * colour positions. read_catalogue reads catalogue.txt first, because its kind decides how the
 * puzzle files are parsed, and then passes each file to read_puzzles, which appends to one shared
 * list. Parsing stops at the first fault with a message and false, and the output may then be
 * partly filled. picture_positions is a separate later step, which relies on read_puzzles having
 * refused puzzles without rows.
 */
#include "sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace catalogue_tool {

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Matches a whole keyword: "name x" and a bare "name" start with "name", but "names x" does not. A
// tab after the word is no match either.
bool starts(const std::string& s, const std::string& word) {
    return s.compare(0, word.size(), word) == 0 &&
           (s.size() == word.size() || s[word.size()] == ' ');
}

// Call this only after starts has matched, since it cuts by length without looking. A bare keyword
// gives "".
std::string rest(const std::string& s, const std::string& word) {
    return trim(s.substr(word.size()));
}

bool read_lines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // getline removes the newline but leaves the carriage return of files with Windows line
        // ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

}  // namespace

bool read_puzzles(const std::string& path, bool colour, std::vector<Puzzle_source>& out,
                  std::string& error) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines, error)) return false;
    const std::string file = fs::path(path).filename().string();
    Puzzle_source* current = nullptr;
    bool in_picture = false;
    // Line indexes count from 0 and messages from 1. It returns false so that callers can report
    // and leave in one statement.
    auto fail = [&](size_t n, const std::string& what) {
        error = file + ":" + std::to_string(n + 1) + ": " + what;
        return false;
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = trim(lines[n]);
        // Inside a picture this test comes before all others, so '#' can be a cell there and not a
        // comment. Only a blank line ends the picture: without it, a following "puzzle 12 3" would
        // be taken as one more row.
        if (in_picture && !line.empty()) {
            current->rows.push_back(line);
            continue;
        }
        in_picture = false;
        if (line.empty() || line[0] == '#') continue;
        if (starts(line, "puzzle")) {
            std::istringstream words(rest(line, "puzzle"));
            Puzzle_source p;
            p.file = file;
            p.line = static_cast<int>(n + 1);
            std::string flag;
            if (!(words >> p.id >> p.level)) return fail(n, "expected: puzzle <id> <level>");
            if (words >> flag) {
                if (flag != "irregular") return fail(n, "unknown flag '" + flag + "'");
                p.irregular = true;
            }
            out.push_back(p);
            // push_back may move the whole vector, so the pointer is taken anew after each one.
            // Nothing else in the loop may add to out.
            current = &out.back();
            continue;
        }
        if (current == nullptr) return fail(n, "text before the first puzzle");
        if (starts(line, "name")) {
            current->name = rest(line, "name");
        } else if (starts(line, "source")) {
            current->source = rest(line, "source");
        } else if (starts(line, "colors")) {
            if (!colour) return fail(n, "colours in a black-and-white catalogue");
            std::istringstream words(rest(line, "colors"));
            std::string entry;
            while (words >> entry) {
                // "r=red." passes and gives the character 'r' and the name "red.". The character
                // '.' is refused, since it means an empty cell.
                if (entry.size() < 3 || entry[1] != '=' || entry[0] == '.')
                    return fail(n, "expected <char>=<colour name>, got '" + entry + "'");
                // The order of entries matters: an entry's index becomes the colour position of
                // its cells.
                current->palette.emplace_back(entry[0], entry.substr(2));
            }
        } else if (line == "picture") {
            in_picture = true;
        } else {
            return fail(n, "unknown line");
        }
    }
    // Fields may come in any order, so completeness can be judged only at the end. The loop also
    // passes over puzzles from earlier files, which met this test when they were read, as both
    // callers stop at the first failure.
    for (const auto& p : out)
        if (p.rows.empty() || p.name.empty() || p.source.empty()) {
            error = file + ":" + std::to_string(p.line) + ": puzzle " + std::to_string(p.id) +
                    " lacks its picture, name or source";
            return false;
        }
    return true;
}

bool read_catalogue(const std::string& folder, Catalogue_source& out, std::string& error) {
    std::vector<std::string> lines;
    const std::string main = (fs::path(folder) / "catalogue.txt").string();
    if (!read_lines(main, lines, error)) return false;
    bool kind = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = trim(lines[n]);
        if (line.empty() || line[0] == '#') continue;
        if (starts(line, "kind")) {
            const std::string k = rest(line, "kind");
            if (k != "bw" && k != "color") {
                error = "catalogue.txt:" + std::to_string(n + 1) + ": kind is bw or color";
                return false;
            }
            out.colour = k == "color";
            kind = true;
        } else if (starts(line, "level")) {
            std::istringstream words(rest(line, "level"));
            Level_source level;
            // The name ends at the first space, as it is a key and not free text. A page size of 0
            // or less is refused.
            if (!(words >> level.level_id >> level.page_size >> level.name) ||
                level.page_size <= 0) {
                error = "catalogue.txt:" + std::to_string(n + 1) +
                        ": expected: level <id> <page size> <name>";
                return false;
            }
            out.levels.push_back(level);
        } else {
            error = "catalogue.txt:" + std::to_string(n + 1) + ": unknown line";
            return false;
        }
    }
    // The kind has no silent default. It may stand after the levels, because the puzzle files are
    // opened only below.
    if (!kind) {
        error = "catalogue.txt: no kind";
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            name != "catalogue.txt")
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified, and the builder numbers puzzles in the order read, so
    // sorting keeps the numbers stable. The order is by text: "10.txt" comes before "2.txt".
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        if (!read_puzzles(f, out.colour, out.puzzles, error)) return false;
    return true;
}

bool picture_positions(const Puzzle_source& p, bool colour, std::vector<int>& out,
                       std::string& error) {
    out.clear();
    // Needs at least one row, which read_puzzles guarantees. Widths are counted in bytes, one byte
    // per cell.
    const size_t width = p.rows.front().size();
    for (const auto& row : p.rows) {
        if (row.size() != width) {
            error = "rows of unequal length";
            return false;
        }
        for (char c : row) {
            if (c == '.') {
                out.push_back(-1);
                continue;
            }
            if (!colour) {
                out.push_back(0);
                continue;
            }
            // With the palette a=red b=blue, the row "a.b" gives 0, -1, 1. If a character is
            // listed twice, its first entry counts.
            auto it = std::find_if(p.palette.begin(), p.palette.end(),
                                   [c](const auto& e) { return e.first == c; });
            if (it == p.palette.end()) {
                error = std::string("character '") + c + "' has no colour";
                return false;
            }
            out.push_back(static_cast<int>(it - p.palette.begin()));
        }
    }
    return true;
}

}  // namespace catalogue_tool
