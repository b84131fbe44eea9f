// The dialog shown on the puzzle screen when a puzzle is solved (or a puzzle solved before is
// opened again): it congratulates, names the puzzle, leaves a window through which the zoomed-out
// board shows, and offers the puzzle list, sharing, and the next puzzle (or, for a puzzle solved
// before, starting it over). The puzzle screen sets the puzzle, the board size and the
// solved-before flag before showing it; the composition installs the hook that takes it back to
// its list. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/geometry.h"
#include "game/data/logic/puzzle.h"
#include "game/screens/dialogs.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

class GameCompleteDialogLayout : public BaseDialogLayout {
public:
    // The puzzle screen's way back to its list (its `menu`), given the registered "game" layout.
    using Game_menu_function = std::function<void(kelo::Common_base_layout* game)>;
    static void set_game_menu_function(Game_menu_function function) {
        game_menu_function() = std::move(function);
    }
    static const Game_menu_function& get_game_menu_function() { return game_menu_function(); }

    // The share text: the first "%NAME%" becomes the name in double quotes, the first "%APP%"
    // the app name.
    static std::string make_share_text(const std::string& text, const std::string& name,
                                       const std::string& app);

    bool init() override;
    const std::string& get_layout_name() const override;
    // Back to the list, as the list button.
    void onBackKeyDown() override;

    void set_puzzle(std::shared_ptr<Puzzle> puzzle) { _puzzle = std::move(puzzle); }
    void set_board_size(const engine::Size& size) { _board_size = size; }
    void set_solved_before(bool solved_before) { _solved_before = solved_before; }
    const std::shared_ptr<Puzzle>& get_puzzle() const { return _puzzle; }
    bool is_solved_before() const { return _solved_before; }

    // The puzzle screen goes back to its list.
    void menu(kelo::Button* button);
    // Opens the next unsolved puzzle (a random puzzle opens again), or the list when none is left.
    void next(kelo::Button* button);
    // Clears the puzzle's main save and opens it again, empty.
    void reset(kelo::Button* button);
    // Hands the share text and link to the Java part.
    void share(kelo::Button* button);

    kelo::LinearLayout* get_content() const { return _content; }
    kelo::Node* get_window() const { return _window; }
    kelo::Button* get_list_button() const { return _list_button; }
    kelo::Button* get_share_button() const { return _share_button; }
    // "next", or "reset" for a puzzle solved before.
    kelo::Button* get_last_button() const { return _last_button; }

private:
    static Game_menu_function& game_menu_function();
    void open_puzzle(int id);
    void place_body();

    std::shared_ptr<Puzzle> _puzzle;
    engine::Size _board_size;
    bool _solved_before = false;

    kelo::LinearLayout* _content = nullptr;
    kelo::Node* _window = nullptr;
    kelo::LinearLayout* _row = nullptr;
    std::vector<kelo::Node*> _text_rows;
    kelo::Button* _list_button = nullptr;
    kelo::Button* _share_button = nullptr;
    kelo::Button* _last_button = nullptr;
};
