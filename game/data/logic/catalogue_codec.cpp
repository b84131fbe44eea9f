/*
 * Turns stored catalogue texts into clue groups, colour indices and solution cells, and writes the
 * clue layout back to bytes. Clue and solution texts pass through decode_text first; the resulting
 * bytes go to split_groups or, with the list from decode_colors, to solution_cells. Unusable
 * colour names and solution bytes become colour 0 or blank cells instead of errors. Nothing is
 * kept between calls.
 */
#include "game/data/logic/catalogue_codec.h"

#include <nlohmann/json.hpp>

#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/base/codecs/zip.h"

namespace catalogue {

std::string encode_text(const std::string& bytes) {
    return kelo::crypto::encrypt(kelo::zip::compress_string(bytes));
}

std::string decode_text(const std::string& text) {
    if (text.empty()) return "";
    return kelo::zip::decompress_string(kelo::crypto::decrypt(text));
}

std::vector<Lines> split_groups(const std::string& bytes, int reserve) {
    // One group exists from the start, so empty input gives one empty group. A separator opens
    // another at once: four groups written by join_groups come back as five, the last one empty.
    std::vector<Lines> groups(1);
    // A negative count cast straight to size_t would become an enormous reservation.
    const size_t room = reserve > 0 ? static_cast<size_t>(reserve) : 0;
    groups.back().reserve(room);
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == LINE_END) {
            std::vector<int> line;
            line.reserve(i - start);
            // Markers are compared unsigned, but values are stored signed: byte 0xFF becomes -1.
            for (size_t j = start; j < i; ++j) line.push_back(static_cast<signed char>(bytes[j]));
            groups.back().push_back(std::move(line));
            start = i + 1;
        } else if (b == GROUP_END) {
            groups.emplace_back();
            groups.back().reserve(room);
            start = i + 1;
        }
    }
    return groups;
}

std::string join_groups(const Lines& top, const Lines& left, const Lines& top_color,
                        const Lines& left_color) {
    std::string out;
    for (const Lines* group : {&top, &left, &top_color, &left_color}) {
        for (const auto& line : *group) {
            for (int v : line) out.push_back(static_cast<char>(v));
            out.push_back(static_cast<char>(LINE_END));
        }
        out.push_back(static_cast<char>(GROUP_END));
    }
    return out;
}

Decoded_colors decode_colors(const std::string& text, Color_lookup lookup) {
    Decoded_colors out;
    auto single = [&out] {
        out.colors.assign(1, 0);
        out.marks.clear();
        out.marks[0] = false;
    };
    if (text.empty()) {
        single();
        return out;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value, tested below. A
    // valid empty array passes and yields no colours, which makes all solution cells blank.
    const nlohmann::json names = nlohmann::json::parse(text, nullptr, false);
    if (names.is_discarded() || !names.is_array()) {
        single();
        return out;
    }
    for (const auto& element : names) {
        int index = 0;
        bool mark = false;
        if (element.is_string()) {
            std::string name = element.get<std::string>();
            if (name.find('.') != std::string::npos) {
                name.pop_back();
                mark = true;
            }
            index = lookup != nullptr ? lookup(name) : 0;
        }
        out.colors.push_back(index);
        // Marks are keyed by game colour, not position, so when two names map to the same index
        // the later one decides.
        out.marks[index] = mark;
    }
    return out;
}

std::vector<int> solution_cells(const std::string& bytes, const std::vector<int>& colors) {
    std::vector<int> cells;
    cells.reserve(bytes.size());
    for (char c : bytes) {
        const int b = static_cast<signed char>(c);
        // With colors {4, 9}, bytes 0, 1, 2, 3 become -1, 4, 9, -1.
        const bool known = b > 0 && static_cast<size_t>(b) <= colors.size();
        cells.push_back(known ? colors[static_cast<size_t>(b) - 1] : -1);
    }
    return cells;
}

std::string solved_board_text(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(static_cast<char>(static_cast<unsigned char>(c) + 47));
    return out;
}

}  // namespace catalogue
