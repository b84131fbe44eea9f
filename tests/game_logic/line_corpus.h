// The line corpora of tests/data/lines, read for the line-solver benchmark and differential tests.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace line_corpus {

struct Line {
    int length = 0;
    std::vector<int> clues;                    // line order
    std::vector<int> colours;                  // game colours, line order; empty in black-and-white
    std::vector<int> cells;                    // -2 unknown, -1 empty, else a colour
    std::map<int, std::vector<bool>> allowed;  // the colour rule; empty in black-and-white
};

inline std::string field(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos) return {};
    std::size_t from = at + key.size() + 1;
    if (from < text.size() && text[from] == '"') {
        const std::size_t to = text.find('"', from + 1);
        return text.substr(from + 1, to - from - 1);
    }
    return text.substr(from, text.find(' ', from) - from);
}

inline std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    for (int v; in >> v;) out.push_back(v);
    return out;
}

// One line of either corpus; cells are '_' unknown, 'X' empty, 'F' filled (colour 0) or a digit
// (that colour). The colour file's flags are hex digits of four cells, the first in the low bit.
inline Line parse(const std::string& text) {
    Line line;
    line.length = std::stoi(field(text, "n"));
    line.clues = numbers(field(text, "clues"));
    line.colours = numbers(field(text, "colours"));
    for (char c : field(text, "cells"))
        line.cells.push_back(c == '_' ? -2 : c == 'X' ? -1 : c == 'F' ? 0 : c - '0');
    std::istringstream in(field(text, "allowed"));
    for (std::string entry; in >> entry;) {
        const std::size_t eq = entry.find('=');
        std::vector<bool>& flags = line.allowed[std::stoi(entry.substr(0, eq))];
        flags.assign(line.length, false);
        for (int k = 0; k < line.length; ++k) {
            const char d = entry[eq + 1 + k / 4];
            const int digit = d <= '9' ? d - '0' : d - 'a' + 10;
            flags[k] = (digit >> (k % 4)) & 1;
        }
    }
    return line;
}

// "bw" or "colour": the 10,000 lines of lines-<name>-10000.txt; empty when the file is missing.
inline std::vector<Line> read(const std::string& source_dir, const std::string& name) {
    std::vector<Line> out;
    std::ifstream in(source_dir + "/tests/data/lines/lines-" + name + "-10000.txt");
    for (std::string text; std::getline(in, text);)
        if (!text.empty()) out.push_back(parse(text));
    return out;
}

}  // namespace line_corpus
