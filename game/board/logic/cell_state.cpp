/*
 * Translates between cell states and the characters of a saved board through two maps that the
 * constructor fills. Writing and reading go cell by cell and fall back to position 0 on an unknown
 * value, while load first refuses damaged text. No method changes the maps afterwards.
 */
#include "game/board/logic/cell_state.h"

Cell_text::Cell_text(std::vector<int> colors) : _colors(std::move(colors)) {
    // from_char falls back to _colors[0], so the list must never be empty.
    if (_colors.empty()) _colors.push_back(0);
    _to_values = {{cell_state::EMPTY, cell_state::EMPTY},
                  {cell_state::CROSSED, cell_state::CROSSED}};
    _from_values = _to_values;
    for (size_t i = 0; i < _colors.size(); ++i) {
        _to_values.emplace(_colors[i], static_cast<int>(i));  // first position wins on a repeat
        _from_values.emplace(static_cast<int>(i), _colors[i]);
    }
}

char Cell_text::to_char(int state) const {
    auto it = _to_values.find(state);
    int value = it == _to_values.end() ? 0 : it->second;
    return static_cast<char>('0' + value);
}

int Cell_text::from_char(char c) const {
    // Going through unsigned char keeps bytes above 0x7f from turning negative; '.' gives -2 and
    // '/' gives -1.
    int value = static_cast<int>(static_cast<unsigned char>(c)) - '0';
    auto it = _from_values.find(value);
    return it == _from_values.end() ? _colors[0] : it->second;
}

std::string Cell_text::write(const std::vector<int>& states) const {
    std::string text;
    text.reserve(states.size());
    for (int s : states) text.push_back(to_char(s));
    return text;
}

std::vector<int> Cell_text::read(const std::string& text, std::size_t cells) const {
    std::vector<int> states(cells, cell_state::EMPTY);
    for (std::size_t i = 0; i < cells && i < text.size(); ++i) states[i] = from_char(text[i]);
    return states;
}

std::optional<std::vector<int>> Cell_text::load(const std::string& text, std::size_t cells) const {
    // Checked before read, which would pad or cut the text without notice.
    if (text.size() != cells) return std::nullopt;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) return std::nullopt;
    }
    return read(text, cells);
}

std::string Cell_text::as_loaded(const std::string& text, std::size_t cells) const {
    const std::optional<std::vector<int>> states = load(text, cells);
    // With colours {0}, "./5" comes back as "./0".
    return states ? write(*states) : std::string();
}
