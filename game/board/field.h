// The board view: one puzzle inside the zoomable viewport. It draws the paper frame, the board in
// 5 x 5 blocks, the clue panels (doubled below and right on wide boards), the clue numbers with
// their satisfied slashes, the info line, clock and battery; keeps the board's cell states;
// animates cell changes; queues the line checks; crosses the empty cells of finished lines
// (autocomplete); highlights the filler pen's row and column; floats the clue panels into view
// when zoomed; and tells the puzzle screen when every clue is satisfied. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "game/board/logic/board_layout.h"
#include "game/board/logic/game_entity.h"
#include "kelo/ui/zoom_layout.h"

namespace kelo {
class Event;
class Label_batch;
class Listener;
}  // namespace kelo

class Cell;
class Cell_pool;
class Highlight;
class Num;
class Part;
class SlashRequest;

class Field : public kelo::ZoomLayout, public Game_entity {
public:
    static const std::string AUTOCOMPLETE_ID;  // "autocomplete"

    // A FieldOriginal for the puzzle screen's puzzle; null on failure.
    static Field* create(GameLayout* owner);

    virtual FieldSizes& getSizes() = 0;
    virtual const FieldSizes& get_sizes() const = 0;
    // The cell's active sprite, or a new one showing the stored state.
    virtual Cell* getCell(int index) = 0;
    virtual engine::Vec2 getCellPosition(int index) const = 0;
    virtual void onComplete(bool animated) = 0;
    virtual void onEnterComplete() = 0;
    virtual void stop() = 0;
    virtual void onResume() = 0;
    virtual std::vector<int>& getStates() = 0;
    virtual int getCellState(int index) const = 0;
    virtual void setStates(std::vector<int> states) = 0;
    virtual void reset() = 0;
    virtual void convertCells(bool all) = 0;
    virtual void highlightCell(int index, int count) = 0;
    virtual void setHandPosition(const engine::Vec2& position) = 0;
    virtual void checkCell(int index, bool autocomplete) = 0;
    virtual void checkAllCells(bool immediate) = 0;
    virtual void showTopNumbers(bool show) = 0;
    virtual void showLeftNumbers(bool show) = 0;
    virtual bool is_complete() const = 0;
    virtual void on_exit_layout() = 0;

protected:
    explicit Field(const Game_entity* master) : Game_entity(master) {}
};

class FieldOriginal : public Field {
public:
    static constexpr float AUTOCOMPLETE_DELAY = 0.2f;
    static constexpr float AUTOCOMPLETE_DELAY_CLASSIC = 0.5f;  // controls version 0
    static constexpr float CLOCK_INTERVAL = 30.0f;
    static constexpr float PANEL_DURATION = 0.2f;
    static constexpr float PANEL_SPEED = 0.24f;   // x frame x scale, per frame
    static const std::string UPDATE_TIME_KEY;     // "update_time_key"
    static const std::string UPDATE_BATTERY_KEY;  // "update_battery_key"

    // Builds the board of master's puzzle; null on failure; autoreleased.
    static FieldOriginal* create(const Game_entity* master);

    bool init() override;
    void update(float dt) override;
    void on_position_changed(const engine::Vec2& position) override;
    void onExit() override;

    // ---- Field --------------------------------------------------------------------------
    FieldSizes& getSizes() override { return _sizes; }
    const FieldSizes& get_sizes() const override { return _sizes; }
    Cell* getCell(int index) override;
    engine::Vec2 getCellPosition(int index) const override;
    void onComplete(bool animated) override;
    void onEnterComplete() override;
    void stop() override;
    void onResume() override;
    std::vector<int>& getStates() override { return _states; }
    int getCellState(int index) const override;
    void setStates(std::vector<int> states) override;
    void reset() override;
    void convertCells(bool all) override;
    void highlightCell(int index, int count) override;
    void setHandPosition(const engine::Vec2& position) override;
    void checkCell(int index, bool autocomplete) override;
    void checkAllCells(bool immediate) override;
    void showTopNumbers(bool show) override;
    void showLeftNumbers(bool show) override;
    bool is_complete() const override { return _slashed_count == _clue_count; }
    void on_exit_layout() override;

    // ---- The board's own steps ----------------------------------------------------------
    // The cell pool's callback: every change of the board passes here.
    void cellStateChanged(int index, int state);
    // Tells the puzzle screen when every clue is satisfied.
    void checkActiveSlashesCount();
    void checkVLine(int column, bool autocomplete, bool immediate);
    void checkHLine(int row, bool autocomplete, bool immediate);
    // A line check's answer (main thread).
    void slashCells(SlashRequest* request);
    void updateTime();
    void updateBattery();
    void highlightNums(int column, int row, bool on);
    // One clue number (one or two digits) in the cell whose lower-left corner is `position`.
    void addNumber(int value, const engine::Vec2& position, bool light,
                   engine::SpriteBatchNode* layer, std::vector<Num*>& list);
    std::vector<bool> getColorInvertedList() const;

    // ---- For the input modes, the tutorials and the tests -------------------------------
    engine::SpriteBatchNode* get_frame_layer() const { return _frame_layer; }
    engine::SpriteBatchNode* get_board_layer() const { return _board_layer; }
    engine::SpriteBatchNode* get_cell_layer() const { return _cell_layer; }
    engine::SpriteBatchNode* get_top_layer() const { return _top_layer; }
    engine::SpriteBatchNode* get_left_layer() const { return _left_layer; }
    const std::vector<Num*>& get_column_clue(int column, int i) const;
    const std::vector<Num*>& get_row_clue(int row, int i) const;
    int get_clue_count() const { return _clue_count; }
    int get_slashed_count() const { return _slashed_count; }
    bool is_completed() const { return _completed; }
    Part* get_block(int index) const;
    const std::unordered_map<int, Cell*>& get_active_cells() const { return _active; }
    Highlight* get_highlight() const { return _highlight; }
    int get_highlighted_column() const { return static_cast<int>(_highlighted_column); }
    int get_highlighted_row() const { return static_cast<int>(_highlighted_row); }
    kelo::Label_batch* get_info_label() const { return _info.get(); }
    kelo::Label_batch* get_clock_label() const { return _clock.get(); }
    engine::Sprite* get_battery_empty() const { return _battery_empty; }
    engine::Sprite* get_battery_full() const { return _battery_full; }
    engine::Sprite* get_source_label() const { return _source_label; }
    bool is_top_shown() const { return _top_shown; }
    bool is_left_shown() const { return _left_shown; }
    std::size_t get_pending_autocompletes() const { return _pending.size(); }
    std::uint64_t get_generation() const { return _generation; }

    ~FieldOriginal() override;

protected:
    explicit FieldOriginal(const Game_entity* master);

    void updateSizes();
    void loadBatchNodes();
    void loadField();
    void loadFieldFrames();
    void loadNumbers();
    void loadInfo();
    std::vector<int> addColorToTopNumPart(const board_layout::Block& block) const;
    std::vector<int> addColorToLeftNumPart(const board_layout::Block& block) const;
    void onAutocomplete(int x, int y);
    void queueCheck(SlashRequest* request, bool immediate);
    void keepFrameRate();
    float topPanelOffset() const;
    float leftPanelOffset() const;

    FieldSizes _sizes;
    std::vector<int> _states;
    std::unordered_map<int, Cell*> _active;
    std::unordered_map<int, Part*> _blocks;  // each retained
    std::unordered_map<int, std::vector<Num*>> _column_clues;
    std::unordered_map<int, std::vector<Num*>> _row_clues;
    int _clue_count = 0;
    int _slashed_count = 0;
    std::map<std::pair<int, int>, std::shared_ptr<kelo::Event>> _pending;
    std::shared_ptr<kelo::Listener> _autocomplete_listener;
    bool _dots = false;
    bool _cell_counter = false;
    bool _completed = false;
    bool _animating = false;
    engine::SpriteBatchNode* _frame_layer = nullptr;
    engine::SpriteBatchNode* _board_layer = nullptr;
    engine::SpriteBatchNode* _cell_layer = nullptr;
    engine::SpriteBatchNode* _top_layer = nullptr;
    engine::SpriteBatchNode* _left_layer = nullptr;
    std::shared_ptr<kelo::Label_batch> _info;
    std::shared_ptr<kelo::Label_batch> _clock;
    engine::Sprite* _battery_empty = nullptr;
    engine::Sprite* _battery_full = nullptr;
    engine::Rect _battery_rect;
    engine::Sprite* _source_label = nullptr;
    Highlight* _highlight = nullptr;
    bool _highlight_on = false;
    float _highlighted_column = -1;
    float _highlighted_row = -1;
    engine::Sprite* _hand = nullptr;
    std::shared_ptr<Cell_pool> _pool;
    bool _top_shown = false;
    bool _left_shown = false;
    bool _following = false;
    float _top_target = 0;
    float _left_target = 0;
    bool _fps_registered = false;
    bool _immediate = false;  // applying a check run on the main thread
    std::uint64_t _generation = 0;
};
