// Board cells and blocks. At rest each 5 x 5 block of the board is a Part: a few sprites, one per
// rectangle of cells in one state. While a cell changes, a Cell sprite from the Cell_pool lies
// over it in its own layer and animates the change; once every animation has ended the board
// redraws the changed blocks and hands the cells back. Highlight marks the filler pen's cell.
// Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "game/board/logic/board_layout.h"
#include "game/board/logic/cell_state.h"

class Num;

class Cell : public engine::Sprite {
public:
    using StateChanged = std::function<void(int index, int state)>;

    static constexpr float FADE_DURATION = 0.175f;
    static constexpr float BUBBLE_DURATION = 0.35f;
    static constexpr float BUBBLE_SCALE = 1.5f;

    // When set, a tap on a cell of the current colour empties it instead of crossing it.
    static bool skipCrosses;
    // How many cells animate now (process-wide).
    static std::size_t getActiveCount();

    bool init() override;

    // Cuts the sprite for cell `index` (column index mod 5, row index div 5, row 0 at the top)
    // of a block picture.
    void set_index_in_base(int index, int cell, int gap);

    int getState() const { return _state; }
    void setColorId(int color) { _next_state = color; }
    int getColorId() const { return _next_state; }
    void setBubble(bool bubble) { _bubble = bubble; }
    bool getBubble() const { return _bubble; }
    // The tap cycle: empty -> colour -> crossed -> empty; another colour -> the colour.
    int getNextState() const;
    // Tells the callback first, then shows the state, animated or at once.
    void setState(int state, bool animated);

    void set_index(int index) { _index = index; }
    int get_index() const { return _index; }
    void set_dots(bool dots) { _dots = dots; }
    void set_callback(StateChanged callback) { _callback = std::move(callback); }
    bool is_active() const;

    // Adds the position offset.
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override;
    void onExit() override;

    void reset();

    engine::Sprite* get_fill() const { return _fill; }
    engine::Sprite* get_under() const { return _under; }
    const std::deque<int>& get_queue() const { return _queue; }

    ~Cell() override;

protected:
    Cell() = default;
    template <class T>
    friend struct t_create_and_init;

    bool initCell();
    void set_animated_state(int state);
    void set_not_animated_state(int state);
    void runQueue();
    void set_active(bool active);
    engine::Vec2 content_centre() const;

    int _next_state = 0;
    int _state = cell_state::EMPTY;
    bool _bubble = false;
    std::deque<int> _queue;
    engine::Rect _fill_rect;
    engine::Vec2 _position_offset;
    engine::Vec2 _fill_shift;
    bool _dots = false;
    engine::Sprite* _fill = nullptr;
    engine::Sprite* _under = nullptr;
    StateChanged _callback;
    engine::Rect _base_rect;
    engine::Rect _fill_base_rect;
    int _index = 0;
    bool _initialising = false;
};

// Hands out cell sprites on the cell layer, cut for their place in their block.
class Cell_pool {
public:
    static std::shared_ptr<Cell_pool> create(engine::SpriteBatchNode* layer,
                                             const FieldSizes& sizes, Cell::StateChanged callback);
    Cell_pool(engine::SpriteBatchNode* layer, const FieldSizes& sizes, Cell::StateChanged callback);

    // A new cell sprite for the cell, added to the layer.
    Cell* get(int index);
    // Removes the sprite from the layer, which ends it.
    void release(Cell* cell);

private:
    engine::SpriteBatchNode* _layer;
    int _cell;
    int _gap;
    int _width;
    Cell::StateChanged _callback;
    bool _dots;
};

// One block of the board or of a clue panel.
class Part : public engine::Ref {
public:
    using Edge = board_layout::Edge;

    static Part* create(const engine::Vec2& position, engine::SpriteBatchNode* layer, int cell,
                        int gap, int width, int height, int edges, bool board_block,
                        std::map<int, bool> color_marks);

    // Redraws the block from its cells' states (row by row from its top-left cell).
    void setCells(const std::vector<int>& states);
    void addSprites(const std::vector<board_layout::Rect>& rects);
    // One rectangle (cells, y from the block's top) with its own edge flags.
    engine::Sprite* addSprite(int x, int y, int w, int h, int edges, int state);

    void setDots(bool dots) { _dots = dots; }
    void setOnBoard(bool on_board) { _on_board = on_board; }
    bool isOnBoard() const { return _on_board; }
    bool isBoardBlock() const { return _board_block; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getEdges() const { return _edges; }
    const engine::Vec2& getPosition() const { return _position; }
    // The size of the whole block's picture cut.
    const engine::Size& getSize() const { return _size; }
    const std::vector<engine::Sprite*>& getSprites() const { return _sprites; }
    // The empty pieces under colour runs that draw the runs' gap margins (the separators).
    const std::vector<engine::Sprite*>& getMargins() const { return _margins; }

    ~Part() override;

private:
    Part() = default;
    void removeSprites();
    // One sprite of the block's picture for the state, added to the layer and retained.
    engine::Sprite* cutSprite(int x, int y, int w, int h, int edges, int state);

    engine::SpriteBatchNode* _layer = nullptr;
    int _width = 0;
    int _height = 0;
    int _edges = board_layout::ALL_EDGES;
    bool _dots = false;
    std::vector<engine::Sprite*> _sprites;  // each retained
    std::vector<engine::Sprite*> _margins;  // each retained
    int _cell = 0;
    int _gap = 0;
    engine::Vec2 _position;
    engine::Size _size;
    bool _on_board = false;
    bool _board_block = true;
    std::map<int, bool> _color_marks;
};

// The filler pen's cell: a light or dark square, and optionally a count of up to two digits.
class Highlight : public engine::Node {
public:
    static Highlight* create();
    bool init() override;

    // count > 1 shows the count; light picks the light look (dark cells under it).
    void show(int count, bool light);
    void hide();

    Num* get_tens() const { return _tens; }
    Num* get_units() const { return _units; }
    engine::Sprite* get_sprite() const { return _sprite; }

protected:
    Highlight() = default;
    template <class T>
    friend struct t_create_and_init;

    engine::Sprite* _sprite = nullptr;
    Num* _tens = nullptr;
    Num* _units = nullptr;
    engine::Color3B _light_color;
    engine::Color3B _dark_color;
};
