// The puzzle pages: the puzzles of one page of one level as a grid of thumbnails under a header
// with the level's name, the level and page number and the page's solved count. Thumbnails are
// drawn on the worker from the saved progress (or the solution of a solved puzzle), nearest the
// current puzzle first; solved and irregular puzzles carry a badge. A tap opens the puzzle,
// after a one-time notice for irregular ones. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/logic/level.h"
#include "game/data/logic/puzzle.h"
#include "game/data/saves.h"
#include "game/screens/base_layout.h"
#include "kelo/ui/button.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/puzzle_preview.h"
#include "kelo/ui/scroller.h"
#include "kelo/ui/text.h"

class PuzzlesLayout : public BaseMenuLayout {
public:
    static const std::string BACK;    // "back": the frame behind a thumbnail
    static const std::string STATUS;  // "status": the badge

    // The page positions in the order their thumbnails are requested: nearest `current` first
    // (earlier positions first among equals); page order when `current` is -1.
    static std::vector<int> request_order(int count, int current);

    bool init() override;
    // The menu page's steps, then updateData.
    void enterLayout() override;
    void onExitComplete() override;
    void onBackKeyDown() override;
    void setVisible(bool visible) override;
    const std::string& get_layout_name() const override;

    void set_level(int level_id, int page) {
        _level_id = level_id;
        _page = page;
    }
    int get_level_id() const { return _level_id; }
    int get_page() const { return _page; }
    // The paper fades with the screen while a puzzle is highlighted.
    void setCurrentPuzzleId(int id);
    int getCurrentPuzzleId() const { return _current_puzzle_id; }
    int getCurrentIndex() const { return _current_index; }
    void set_paper_cascade_opacity_enabled(bool enabled);
    void openPuzzle(int puzzle_id);

    kelo::Node* createHeader();
    kelo::Node* create_preview(int index, const std::shared_ptr<Puzzle>& puzzle, float size,
                               float spacing);
    void createPreviews();
    void requestPreviews(const std::vector<std::shared_ptr<Puzzle>>& puzzles,
                         const std::map<int, std::shared_ptr<Save>>& saves, int current_index,
                         int size);
    void showPreviews();
    void update_statuses();
    void onPreviewLoad(kelo::AsyncSprite* sprite);
    void setPositionByCurrentPreview();
    void cleanPreviews();
    void updateData();

    int get_columns() const { return _columns; }
    kelo::Scroller* get_scroller() const { return _scroller; }
    kelo::StretchLayout* get_grid_container() const { return _grid_container; }
    kelo::Text* get_title() const { return _title; }
    kelo::Text* get_level_text() const { return _level_text; }
    kelo::Text* get_count_text() const { return _count_text; }
    const std::vector<int>& get_ids() const { return _ids; }
    const std::map<int, kelo::Button*>& get_buttons() const { return _buttons; }
    const std::map<int, kelo::Node*>& get_cells() const { return _cells; }
    // The puzzle ids in the order their thumbnails were last requested.
    const std::vector<int>& get_requested() const { return _requested; }

private:
    int _level_id = 0;
    int _page = 0;
    int _current_puzzle_id = -1;
    int _current_index = -1;
    int _columns = 2;
    std::shared_ptr<Level> _level;
    std::vector<int> _ids;
    std::map<int, kelo::Button*> _buttons;
    std::map<int, kelo::Node*> _cells;
    std::map<int, std::shared_ptr<Puzzle>> _puzzles;
    std::map<int, std::shared_ptr<Save>> _saves;
    std::vector<int> _requested;

    kelo::Scroller* _scroller = nullptr;
    kelo::LinearLayout* _list = nullptr;
    kelo::StretchLayout* _grid_container = nullptr;
    kelo::StretchLayout* _header_stretch = nullptr;
    kelo::Text* _title = nullptr;
    kelo::Text* _level_text = nullptr;
    kelo::Text* _count_text = nullptr;
    kelo::Text::FontType _title_font = kelo::Text::FONT_GAME;
};
