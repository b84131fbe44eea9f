// The question asked before a random puzzle is generated again; in the colour app it also lets
// the player choose the number of colours (2 up to the number of random colours). "OK" hides the
// dialog and hands the count (0 in the black-and-white app) to the generate callback.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "game/screens/dialogs.h"
#include "kelo/ui/text.h"

class GenerateNewPuzzleDialogLayout : public BaseDialogLayout {
public:
    static constexpr int MIN_COLORS = 2;
    static constexpr int DIMMED = 150;

    // Given the chosen colour count; set by the creator.
    std::function<void(int colors_count)> generate_callback;

    bool init() override;
    const std::string& get_layout_name() const override;

    void set_puzzle_id(int id) { _puzzle_id = id; }
    int get_puzzle_id() const { return _puzzle_id; }
    int get_colors_count() const { return _colors_count; }
    // The upper bound: the number of random colours.
    static int get_max_colors();

    // One colour fewer / more, within the bounds; a button at its bound is dimmed.
    void decrease();
    void increase();

    kelo::Button* get_minus_button() const { return _minus; }
    kelo::Button* get_plus_button() const { return _plus; }
    kelo::Text* get_count_text() const { return _count_text; }
    kelo::Button* get_ok_button() const { return _ok_button; }
    kelo::Button* get_cancel_button() const { return _cancel_button; }

private:
    int _puzzle_id = -1;
    int _colors_count = 0;
    kelo::Text* _count_text = nullptr;
    kelo::Button* _minus = nullptr;
    kelo::Button* _plus = nullptr;
    kelo::Button* _ok_button = nullptr;
    kelo::Button* _cancel_button = nullptr;
};
