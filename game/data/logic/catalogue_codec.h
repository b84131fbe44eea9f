// The stored forms of catalogue puzzles: enciphered, compressed byte texts, the clue-byte layout
// and the colour-name list. Engine-free; safe on any thread.
//
// Clue bytes: groups separated by 0x7E; inside a group each line ends with 0x7F; every other byte
// is one value, read as a signed 8-bit integer. Group 0 holds the column clues, group 1 the row
// clues, groups 2 and 3 the colour positions of those clues (empty in black-and-white).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace catalogue {

constexpr unsigned char LINE_END = 0x7F;
constexpr unsigned char GROUP_END = 0x7E;

using Lines = std::vector<std::vector<int>>;

// crypto::encrypt(zip::compress_string(bytes)) and its reverse. Damaged text decodes to "".
std::string encode_text(const std::string& bytes);
std::string decode_text(const std::string& text);

// Splits clue bytes into groups of lines; each group reserves `reserve` lines. Bytes after the
// last line end of a group belong to no line and are dropped; groups past the last are kept.
std::vector<Lines> split_groups(const std::string& bytes, int reserve);
// The reverse for the four groups (empty colour groups in black-and-white), each group followed
// by 0x7E. Values must lie in 0..125.
std::string join_groups(const Lines& top, const Lines& left, const Lines& top_color,
                        const Lines& left_color);

// A colour-name lookup: the game colour index of a name (0 when unknown).
using Color_lookup = int (*)(const std::string& name);

struct Decoded_colors {
    std::vector<int> colors;    // game colour per position
    std::map<int, bool> marks;  // game colour -> marked
};
// The JSON array of names: a name holding "." loses its last character and is marked. An empty
// text is the single colour 0, unmarked. A text that is not a JSON array gives the same; an
// element that is not a string takes colour 0 (positions stay aligned).
Decoded_colors decode_colors(const std::string& text, Color_lookup lookup);

// Solution bytes to cells: 0 -> -1, k -> colors[k - 1]; a byte outside 1..colour count is blank.
std::vector<int> solution_cells(const std::string& bytes, const std::vector<int>& colors);
// The solved board as a saved-board text: each byte + 47 ('/' empty, '0' + k - 1 filled).
std::string solved_board_text(const std::string& bytes);

}  // namespace catalogue
