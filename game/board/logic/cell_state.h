// Cell states of the board and the saved-board text. Engine-free.
//
// A cell state is -2 (empty), -1 (crossed) or a game colour (0 or more). The saved board holds one
// character per cell in row order: '.' empty, '/' crossed, '0' + i filled with the i-th colour of
// the puzzle's colour list. Example: a 2 x 2 black-and-white board (-2, -1, 0, -2) is "./0.".
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cell_state {
constexpr int EMPTY = -2;
constexpr int CROSSED = -1;
}  // namespace cell_state

// The fill modes of the input modes (Controls::FILL_AUTO ... name the same values): what a touch
// paints. AUTO, the next state of the touched cell, also stands for "no state chosen yet"; COLOR
// the chosen colour; CROSS and EMPTY paint those states.
namespace fill_mode {
constexpr int AUTO = -3;
constexpr int COLOR = 0;
constexpr int CROSS = cell_state::CROSSED;
constexpr int EMPTY = cell_state::EMPTY;
}  // namespace fill_mode

// The two maps between cell states and saved-board values, built once per puzzle from its colour
// list (game colours by position). The character of a cell is '0' plus its mapped value.
class Cell_text {
public:
    explicit Cell_text(std::vector<int> colors);

    // state -> value: -2 -> -2, -1 -> -1, game colour -> its position in the colour list.
    const std::map<int, int>& to_values() const { return _to_values; }
    // value -> state: -2 -> -2, -1 -> -1, position -> game colour.
    const std::map<int, int>& from_values() const { return _from_values; }

    // A state the puzzle does not know is written as position 0.
    char to_char(int state) const;
    // A character the map does not know reads as position 0 of the colour list.
    int from_char(char c) const;

    std::string write(const std::vector<int>& states) const;
    // Exactly `cells` states: the first `cells` characters of the text, the rest empty.
    std::vector<int> read(const std::string& text, std::size_t cells) const;
    // The board of a save: nothing when the text is damaged, that is, its length differs from
    // the cell count or it holds a byte outside printable ASCII (a printable character the
    // alphabet lacks still reads as position 0).
    std::optional<std::vector<int>> load(const std::string& text, std::size_t cells) const;
    // The text as a save's board reads, written back: what a thumbnail of it draws; "" (no
    // cell filled) when load refuses it.
    std::string as_loaded(const std::string& text, std::size_t cells) const;

private:
    std::vector<int> _colors;
    std::map<int, int> _to_values;
    std::map<int, int> _from_values;
};
