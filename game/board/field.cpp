/*
 * Builds and runs the board view of one puzzle: it lays out frames, clue panels and cell blocks,
 * crosses off solved clues and reports completion to the owner. Cell states live in one flat
 * array, row by row. A cell being changed is borrowed from a pool and drawn alone, then folded
 * back into a static 5x5 block once cell animations end. Each line check copies a row or column
 * into a request, and slashCells turns the answer into crossed clues and perhaps a delayed
 * autocompletion. Requests and events carry the board's generation number, so answers meant for an
 * earlier board are dropped. Creation must follow the order in init, since every later step reads
 * the computed sizes.
 */
#include "game/board/field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>

#include "engine/actions/actions.h"
#include "game/board/cell.h"
#include "game/board/controls.h"
#include "game/board/game_layout.h"
#include "game/board/slashes.h"
#include "game/board/tutorial.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/textures.h"
#include "game/widgets/num.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/text.h"

const std::string Field::AUTOCOMPLETE_ID = "autocomplete";
// These keys name the two repeating timers. stop() unschedules by the same keys, and they must
// differ so that one timer can be cancelled without the other.
const std::string FieldOriginal::UPDATE_TIME_KEY = "update_time_key";
const std::string FieldOriginal::UPDATE_BATTERY_KEY = "update_battery_key";

namespace {

// The board whose line checks the ready function delivers to now.
std::uint64_t s_ready_generation = 0;

// Gives an empty line for an index outside the list, so a puzzle without colour lines can be read
// the same way as one with them. The fallback is static because a reference is returned.
const std::vector<int>& line_of(const catalogue::Lines& lines, int i) {
    static const std::vector<int> none;
    return i >= 0 && i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : none;
}

// One non-empty line of colour positions is enough to treat the puzzle as coloured. Without any,
// loadField and loadNumbers skip the colour work altogether.
bool has_colour_lines(Puzzle& puzzle) {
    for (const auto& line : puzzle.getTopColor())
        if (!line.empty()) return true;
    for (const auto& line : puzzle.getLeftColor())
        if (!line.empty()) return true;
    return false;
}

kelo::Label_batch::GlyphMap info_glyphs() {
    kelo::Label_batch::GlyphMap glyphs;
    for (int d = 0; d < 10; ++d) glyphs['0' + d] = textures::GAME_CHARS[d]->get_frame();
    glyphs[':'] = textures::GAME_CHAR_COLON.get_frame();
    glyphs['#'] = textures::GAME_CHAR_NUMBER.get_frame();
    glyphs['.'] = textures::GAME_CHAR_DOT.get_frame();
    glyphs['x'] = textures::GAME_CHAR_X.get_frame();
    return glyphs;
}

engine::Color3B ui_color(int key) {
    return t_singleton<Resources>::i()->getColor(key);
}

// Runs the hiding of a node: a fade when animated, at once otherwise.
void hide_node(engine::Node* node, bool animated) {
    if (node == nullptr) return;
    // Running actions stop first, otherwise an endless one, such as the hand's loop, would go on
    // changing the opacity during the fade. Null is accepted because several nodes exist on some
    // boards and not on others.
    node->stopAllActions();
    if (animated)
        node->runAction(kelo::FadeOutAndHide::create(0.2f));
    else
        node->setVisible(false);
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------------

Field* Field::create(GameLayout* owner) {
    return FieldOriginal::create(owner);
}

// Returns null when there is no puzzle, when memory runs out or when init fails; a half-built
// board is deleted here. The result is autoreleased, so a caller that keeps it must retain it or
// add it to a parent.
FieldOriginal* FieldOriginal::create(const Game_entity* master) {
    if (master == nullptr || !master->puzzle) return nullptr;
    auto* field = new (std::nothrow) FieldOriginal(master);
    if (field == nullptr) return nullptr;
    if (!field->init()) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

// The generation number is taken here, before init hands it to the ready function and the event
// listener. The cell counter stays off in the tutorial whatever the preference says.
FieldOriginal::FieldOriginal(const Game_entity* master) : Field(master) {
    _sizes.doubled = true;
    _cell_counter = tutorial == nullptr && t_singleton<Preferences>::i()->is_cell_counter_enabled();
    _generation = next_board_generation();
}

// The ready function is global, so it is cleared only while it still belongs to this board. If a
// newer board was created before this one died, s_ready_generation already holds the newer number
// and its function must stay in place.
FieldOriginal::~FieldOriginal() {
    if (s_ready_generation == _generation) {
        SlashRequest::setReadyFunction({});
        s_ready_generation = 0;
    }
    if (_autocomplete_listener && t_singleton<kelo::EventManager>::exists())
        t_singleton<kelo::EventManager>::i()->remove_listener(_autocomplete_listener);
    if (_fps_registered && t_singleton<kelo::FpsManager>::exists())
        t_singleton<kelo::FpsManager>::i()->remove(this);
    // Balances the retain that loadField makes for each board block.
    for (auto& block : _blocks) block.second->release();
}

bool FieldOriginal::init() {
    if (!kelo::ZoomLayout::init()) return false;
    setTouchEnabled(false);
    Preferences* preferences = t_singleton<Preferences>::i();
    _dots = preferences->isDotsEnabled();
    textures::GAME.set_anti_aliasing_enabled(
        t_singleton<kelo::common_preferences>::i()->get_power_economy_version() != 2);
    updateSizes();
    // Every layer is a batch over the one atlas texture, so without that texture, or with no
    // cells, there is nothing to build and create returns null.
    if (_sizes.cells <= 0 || textures::GAME.get_texture() == nullptr) return false;
    // The palette band is counted twice, once below and once above the outer frame. The vertical
    // positions further down therefore start from frame + palette_band.
    set_content_size(
        engine::Size(static_cast<float>(_sizes.outer_width),
                     static_cast<float>(_sizes.outer_height + 2 * _sizes.palette_band)));

    t_singleton<Slashes>::i();
    // From here on, finished line checks go to this board. The lambda holds a bare pointer, which
    // is why the destructor has to withdraw it.
    s_ready_generation = _generation;
    SlashRequest::setReadyFunction([this](SlashRequest* request) { slashCells(request); });

    loadBatchNodes();
    // Opacity cascading is off while the layers are filled and is turned on again at the end for
    // all but the cell layer. The layers that onComplete fades need it, since a batch node's own
    // opacity reaches its sprites by cascading.
    for (auto* layer : {_frame_layer, _board_layer, _cell_layer, _top_layer, _left_layer})
        layer->setCascadeOpacityEnabled(false);
    loadField();
    loadFieldFrames();
    loadNumbers();
    loadInfo();

    // The pool reports cell changes through this callback, which keeps _states current while
    // pooled cells do the drawing. It needs _cell_layer and _sizes, so it comes after both.
    _pool = Cell_pool::create(_cell_layer, _sizes,
                              [this](int index, int state) { cellStateChanged(index, state); });

    // Version 1 changes how the layout itself is moved, while version 2 adds the cell highlight.
    // In other versions _highlight stays null and highlightCell does nothing.
    const int version = preferences->get_controls_version();
    if (version == 1) set_move_2_enabled(true);
    if (version == 2) {
        _highlight = Highlight::create();
        if (_highlight) {
            _highlight->setVisible(false);
            add_child(_highlight, 2);
            _highlight_on = true;
        }
    }

    const std::uint64_t generation = _generation;
    _autocomplete_listener = t_singleton<kelo::EventManager>::i()->add_listener(
        AUTOCOMPLETE_ID, [this, generation](const kelo::value& data) {
            // The event channel is shared, so a malformed payload or one from another board is
            // ignored before any cell is touched.
            if (!data.is_object() || !data.has("generation") || !data.has("x") || !data.has("y"))
                return;
            if (static_cast<unsigned long long>(data["generation"]) != generation) return;
            const int x = data["x"];
            const int y = data["y"];
            // The entry is removed before the line is crossed: its event has been delivered, and a
            // check started by the crossing must not find the old handle and try to cancel it.
            _pending.erase({x, y});
            onAutocomplete(x, y);
        });
    for (auto* layer : {_frame_layer, _board_layer, _top_layer, _left_layer})
        layer->setCascadeOpacityEnabled(true);
    return true;
}

void FieldOriginal::updateSizes() {
    board_layout::Picture_sizes pictures;
    pictures.base_empty_width = textures::FIELD_BASE_EMPTY.get_original_size().width;
    pictures.cell_fill_width = textures::FIELD_CELL_FILL.get_original_size().width;
    pictures.frame_height = textures::FIELD_FRAME.get_original_size().height;
    Puzzle& p = *puzzle;
    int band = 0;
    // Room for a palette is reserved for colour puzzles outside the tutorial; elsewhere the band
    // is 0 and the board sits directly inside its frame.
    if (distribution::is_color() && tutorial == nullptr) {
        const int frame = static_cast<int>(pictures.frame_height * 1.5f);
        band = board_layout::palette_band(frame, static_cast<int>(p.getColors().size()),
                                          static_cast<float>(screen::getMin()),
                                          textures::HUD_BUTTON.get_original_size().height);
    }
    _sizes = board_layout::compute(pictures, p.width, p.height, p.nums_width, p.nums_height,
                                   t_singleton<Preferences>::i()->isDoublingEnabled(), band);
    const int dpi = environment::getDpi();
    // The tests on cell size and dpi keep both divisions away from zero.
    if (_sizes.cell > 0 && dpi > 0) set_min_scale(0.5f / (static_cast<float>(_sizes.cell) / dpi));
}

void FieldOriginal::loadBatchNodes() {
    engine::Texture2D* texture = textures::GAME.get_texture();
    // These counts are starting capacities. The frame layer gets twice the panel count because it
    // carries frame strips, corners, info text and the clue copies on top of its blocks.
    const size_t panels = static_cast<size_t>(_sizes.total_columns * _sizes.total_rows);
    const size_t cells = static_cast<size_t>(_sizes.cells);
    _frame_layer = engine::SpriteBatchNode::createWithTexture(texture, panels * 2);
    _board_layer = engine::SpriteBatchNode::createWithTexture(texture, cells);
    _cell_layer = engine::SpriteBatchNode::createWithTexture(texture, cells);
    _top_layer = engine::SpriteBatchNode::createWithTexture(texture, panels);
    _left_layer = engine::SpriteBatchNode::createWithTexture(texture, panels);
    // The cells and both clue panels have a higher order than the frame and the board, so a
    // changing cell covers its static block and a floating clue panel covers the cells.
    add_child(_frame_layer, 0);
    add_child(_board_layer, 0);
    add_child(_cell_layer, 1);
    add_child(_top_layer, 1);
    add_child(_left_layer, 1);
}

// Creates one Part per tile and fills _blocks, keyed by block index, with the board tiles. Panel
// tiles are left to their layer, since nothing changes them after loading.
void FieldOriginal::loadField() {
    _states.assign(static_cast<size_t>(_sizes.cells), cell_state::EMPTY);
    Puzzle& p = *puzzle;
    const bool colour = has_colour_lines(p);
    const std::map<int, bool> marks = colour ? p.get_color_marks() : std::map<int, bool>();
    for (const board_layout::Block& b : board_layout::tile(_sizes)) {
        engine::SpriteBatchNode* layer = _frame_layer;
        if (b.place == board_layout::Block_place::BOARD) layer = _board_layer;
        if (b.place == board_layout::Block_place::LEFT_PANEL) layer = _left_layer;
        if (b.place == board_layout::Block_place::TOP_PANEL) layer = _top_layer;
        const bool board = b.place == board_layout::Block_place::BOARD;
        Part* part =
            Part::create(engine::Vec2(static_cast<float>(b.x), static_cast<float>(b.y)), layer,
                         _sizes.cell, _sizes.gap, b.width, b.height, b.edges, board, marks);
        if (part == nullptr) continue;
        part->setDots(_dots);
        if (board) {
            part->setOnBoard(true);
            // _blocks stores plain pointers that are used up to the destructor, so the board takes
            // its own reference here and releases it there.
            part->retain();
            _blocks[b.index] = part;
        } else if (colour && b.panel) {
            // A panel tile with a board column belongs to the top clues and one without to the
            // left clues, which decides the order in which clue colours are read.
            part->setCells(b.first_board_column >= 0 ? addColorToTopNumPart(b)
                                                     : addColorToLeftNumPart(b));
        }
    }
}

namespace {

// The game colour of clue j of a line (stored order), or -2 when the line has no such clue or its
// colour position lies outside the puzzle's colour list.
int clue_colour(Puzzle& p, const catalogue::Lines& clues, const catalogue::Lines& positions,
                int line, int j) {
    // A stored colour is a position in the puzzle's colour list, not the colour itself. With
    // colours {5, 7, 9} and positions {2, 0}, clue 0 has colour 9 and clue 1 has colour 5. The
    // range checks also cover a colour line shorter than its clue line.
    const std::vector<int>& colors = p.getColors();
    const int count = static_cast<int>(line_of(clues, line).size());
    const std::vector<int>& at = line_of(positions, line);
    if (j < 0 || j >= count || j >= static_cast<int>(at.size())) return cell_state::EMPTY;
    const int position = at[static_cast<size_t>(j)];
    return position >= 0 && position < static_cast<int>(colors.size())
               ? colors[static_cast<size_t>(position)]
               : cell_state::EMPTY;
}

}  // namespace

// Each cell of the block (row by row from its top-left) takes the colour of the clue drawn on it.
// A panel cell counts from the board outward; a copy below the board is packed against it with
// the clues in the same order as above the board.
std::vector<int> FieldOriginal::addColorToTopNumPart(const board_layout::Block& b) const {
    Puzzle& p = *puzzle;
    std::vector<int> states(static_cast<size_t>(b.width * b.height), cell_state::EMPTY);
    for (int q = 0; q < b.height; ++q) {
        const int panel_row = b.first_clue_row + q;
        for (int k = 0; k < b.width; ++k) {
            const int column = b.first_board_column + k;
            const int count = static_cast<int>(line_of(p.getTop(), column).size());
            // Clue 0 is the one nearest the board in the main panel. With 5 clue rows and 3 clues,
            // panel rows 0 to 4 give j = 4, 3, 2, 1, 0, so the first two stay empty. In the copy
            // the rows give 2, 1, 0, -1, -2, so the last two stay empty.
            const int j = b.copy ? count - 1 - panel_row : _sizes.clue_rows - 1 - panel_row;
            states[static_cast<size_t>(q * b.width + k)] =
                clue_colour(p, p.getTop(), p.getTopColor(), column, j);
        }
    }
    return states;
}

std::vector<int> FieldOriginal::addColorToLeftNumPart(const board_layout::Block& b) const {
    Puzzle& p = *puzzle;
    std::vector<int> states(static_cast<size_t>(b.width * b.height), cell_state::EMPTY);
    for (int q = 0; q < b.height; ++q) {
        const int row = b.first_board_row + q;
        // The clue count can be read once per line of the block here, because the board row is
        // fixed while the inner loop walks through clue columns.
        const int count = static_cast<int>(line_of(p.getLeft(), row).size());
        for (int k = 0; k < b.width; ++k) {
            const int panel_column = b.first_clue_column + k;
            // The same rule as for the top panel, turned sideways. With 4 clue columns and 2
            // clues, the main panel gives 3, 2, 1, 0 and fills its last two columns; the copy
            // gives 1, 0, -1, -2 and fills its first two.
            const int j =
                b.copy ? count - 1 - panel_column : _sizes.clue_columns - 1 - panel_column;
            states[static_cast<size_t>(q * b.width + k)] =
                clue_colour(p, p.getLeft(), p.getLeftColor(), row, j);
        }
    }
    return states;
}

// Surrounds the inner rectangle with repeated strips and four corners. Without either picture the
// board stays usable, just unframed.
void FieldOriginal::loadFieldFrames() {
    engine::SpriteFrame* strip = textures::FIELD_FRAME.get_frame();
    engine::SpriteFrame* corner = textures::FIELD_FRAME_CORNER.get_frame();
    if (strip == nullptr || corner == nullptr) return;
    const float w = strip->getRect().size.width;
    const float fh = static_cast<float>(_sizes.frame_height);
    const float ix = static_cast<float>(_sizes.frame);
    const float iy = static_cast<float>(_sizes.frame + _sizes.palette_band);
    const float iw = static_cast<float>(_sizes.inner_width);
    const float ih = static_cast<float>(_sizes.inner_height);
    if (w <= 0) return;
    // One strip along a side: `place` maps a run [a, a + length) along the strip's own direction
    // to the sprite's position for `rotation`.
    auto lay = [&](float length, float rotation,
                   const std::function<engine::Vec2(float, float)>& place) {
        const int whole = static_cast<int>(length / w);
        auto add = [&](float a, float piece, bool flipped) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(strip);
            if (sprite == nullptr) return;
            sprite->setAnchorPoint(engine::Vec2::ZERO);
            if (piece < w) {
                engine::Rect rect = strip->getRect();
                rect.size.width = piece;
                sprite->setTextureRect(rect);
            }
            sprite->setFlippedX(flipped);
            sprite->setRotation(rotation);
            sprite->setPosition(place(a, piece));
            _frame_layer->addChild(sprite);
        };
        for (int i = 0; i < whole; ++i) add(i * w, w, false);
        const float rest = length - whole * w;
        if (rest > 0) {
            // The remainder is covered by two cut pieces, the second one mirrored, so that the cut
            // ends meet in the middle and the uncut ends face the neighbours. Each is one unit
            // longer than half to hide the seam. With w = 100 and length = 250 the rest is 50, and
            // two pieces of 26 cover 200 to 226 and 224 to 250.
            const float piece = std::min(w, rest * 0.5f + 1.0f);
            add(whole * w, piece, false);
            add(length - piece, piece, true);
        }
    };
    // The anchor is the picture's lower-left corner and rotation turns around it, so the turned
    // strips start from the opposite end of their side and run backward. In all four cases the
    // strip lies outside the inner rectangle and touches it with its inner edge.
    lay(iw, 0, [&](float a, float) { return engine::Vec2(ix + a, iy - fh); });
    lay(iw, 180, [&](float a, float) { return engine::Vec2(ix + iw - a, iy + ih + fh); });
    lay(ih, -90, [&](float a, float) { return engine::Vec2(ix, iy + a); });
    lay(ih, 90, [&](float a, float) { return engine::Vec2(ix + iw, iy + ih - a); });
    // The corner picture is drawn for the lower-left corner; each turn keeps its open side
    // toward the board, where the strips end.
    const struct {
        float rotation;
        engine::Vec2 position;
    } corners[] = {{0, {ix - fh, iy - fh}},
                   {90, {ix - fh, iy + ih + fh}},
                   {-90, {ix + iw + fh, iy - fh}},
                   {180, {ix + iw + fh, iy + ih + fh}}};
    for (const auto& c : corners) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(corner);
        if (sprite == nullptr) continue;
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        sprite->setRotation(c.rotation);
        sprite->setPosition(c.position);
        _frame_layer->addChild(sprite);
    }
}

// The result is in the order of getColors, so a clue's colour position can index it directly.
std::vector<bool> FieldOriginal::getColorInvertedList() const {
    std::vector<bool> inverted;
    Resources* resources = t_singleton<Resources>::i();
    for (int color : puzzle->getColors())
        inverted.push_back(resources->get_game_color(color).inverted);
    return inverted;
}

// Draws a value as one centred digit or as two digits side by side, so it expects 0 to 99. The
// sprites belong to the layer; the list only refers to them and must not outlive it.
void FieldOriginal::addNumber(int value, const engine::Vec2& position, bool light,
                              engine::SpriteBatchNode* layer, std::vector<Num*>& list) {
    const float half = static_cast<float>(_sizes.cell / 2);
    const engine::Color3B color = ui_color(light ? -1 : 0);
    Num* units = Num::create(value % 10, light);
    if (units == nullptr) return;
    units->setColor(color);
    layer->addChild(units, 2);
    list.push_back(units);
    if (value < 10) {
        units->setPosition(position.x + half, position.y + half);
        return;
    }
    Num* tens = Num::create(value / 10, light);
    if (tens == nullptr) return;
    tens->setColor(color);
    layer->addChild(tens, 2);
    list.push_back(tens);
    const float w = units->getContentSize().width;
    // The digit centres are 0.9 of a digit's width apart, so the pair is slightly tighter than two
    // full pictures and stays centred in the cell.
    tens->setPosition(position.x + half - 0.45f * w, position.y + half);
    units->setPosition(position.x + half + 0.45f * w, position.y + half);
}

// Creates the digit sprites and files them by clue. Clues are counted, not sprites, because
// slashCells also counts each crossed clue once, however many digits and copies it has.
void FieldOriginal::loadNumbers() {
    _clue_count = 0;
    Puzzle& p = *puzzle;
    const bool colour = has_colour_lines(p);
    const std::vector<bool> inverted = colour ? getColorInvertedList() : std::vector<bool>();
    // Tells whether a clue needs the light digits. A missing or out-of-range colour position falls
    // back to the dark ones.
    auto light_of = [&](const std::vector<int>& positions, size_t i) {
        if (!colour || i >= positions.size()) return false;
        const int position = positions[i];
        return position >= 0 && position < static_cast<int>(inverted.size()) &&
               inverted[static_cast<size_t>(position)];
    };
    auto to_point = [](const board_layout::Point& p) { return engine::Vec2(p.x, p.y); };
    for (int c = 0; c < _sizes.width; ++c) {
        const std::vector<int>& clues = line_of(p.getTop(), c);
        const std::vector<int>& positions = line_of(p.getTopColor(), c);
        const int count = static_cast<int>(clues.size());
        for (int i = 0; i < count; ++i) {
            // Column clues are keyed by clue * width + column, row clues below by row * width +
            // clue. On a board 10 wide, clue 2 of column 3 has key 23 and clue 1 of row 4 has key
            // 41. slashCells and the two getters rely on the same formulas.
            std::vector<Num*>& list = _column_clues[i * _sizes.width + c];
            const bool light = light_of(positions, static_cast<size_t>(i));
            const int value = clues[static_cast<size_t>(i)];
            addNumber(value, to_point(board_layout::column_clue_position(_sizes, c, i)), light,
                      _top_layer, list);
            // The copy's sprites go into the same list as the main ones, so crossing off or
            // highlighting a clue reaches both places.
            if (_sizes.doubled)
                addNumber(value,
                          to_point(board_layout::column_clue_copy_position(_sizes, c, i, count)),
                          light, _frame_layer, list);
            ++_clue_count;
        }
    }
    for (int r = 0; r < _sizes.height; ++r) {
        const std::vector<int>& clues = line_of(p.getLeft(), r);
        const std::vector<int>& positions = line_of(p.getLeftColor(), r);
        const int count = static_cast<int>(clues.size());
        for (int i = 0; i < count; ++i) {
            std::vector<Num*>& list = _row_clues[r * _sizes.width + i];
            const bool light = light_of(positions, static_cast<size_t>(i));
            const int value = clues[static_cast<size_t>(i)];
            addNumber(value, to_point(board_layout::row_clue_position(_sizes, r, i)), light,
                      _left_layer, list);
            if (_sizes.doubled)
                addNumber(value,
                          to_point(board_layout::row_clue_copy_position(_sizes, r, i, count)),
                          light, _frame_layer, list);
            ++_clue_count;
        }
    }
}

void FieldOriginal::loadInfo() {
    Puzzle& p = *puzzle;
    std::string text;
    if (tutorial == nullptr) text = std::to_string(p.width) + "x" + std::to_string(p.height) + "  ";
    // Level and number are stored from zero and shown from one: a 15 by 10 puzzle with level 2 and
    // number 11 reads "15x10  #3.12". Random puzzles have no number to show.
    if (!Puzzles::isRandom(p.id))
        text += "#" + std::to_string(p.level + 1) + "." + std::to_string(p.number + 1);
    const kelo::Label_batch::GlyphMap glyphs = info_glyphs();
    const float fh = static_cast<float>(_sizes.frame_height);
    const float frame = static_cast<float>(_sizes.frame);
    const float band = static_cast<float>(_sizes.palette_band);
    const float y = band + _sizes.outer_height - frame + fh * 0.44f;
    _info = kelo::Label_batch::create(_frame_layer, glyphs);
    _info->set_color(0);
    _info->set_scale(0.8f);
    _info->set_anchor_point(engine::Vec2(1.0f, 0.5f));
    _info->set_position(engine::Vec2(_sizes.outer_width - frame, y));
    _info->set_string(text);

    if (p.source.find("nonograms") != std::string::npos &&
        localization::getCurrentLanguage() == "ru") {
        if (engine::SpriteFrame* label = textures::GAME_LABEL_NONOGRAMS.get_frame()) {
            _source_label = engine::Sprite::createWithSpriteFrame(label);
            _source_label->setColor(ui_color(0));
            _source_label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
            _source_label->setPosition(_sizes.outer_width - frame, frame + band - fh * 0.46f);
            _frame_layer->addChild(_source_label);
        }
    }

    // Tutorials and boards up to 9 cells wide end here with _clock and both battery sprites still
    // null, so every later use has to test them.
    if (tutorial != nullptr || p.width <= 9) return;
    _clock = kelo::Label_batch::create(_frame_layer, glyphs);
    _clock->set_color(0);
    _clock->set_scale(0.8f);
    _clock->set_anchor_point(engine::Vec2(0.0f, 0.5f));
    _clock->set_position(engine::Vec2(frame, y));
    updateTime();
    schedule([this](float) { updateTime(); }, CLOCK_INTERVAL, UPDATE_TIME_KEY);

    engine::SpriteFrame* empty = textures::ICON_BATTERY_EMPTY.get_frame();
    engine::SpriteFrame* full = textures::ICON_BATTERY_FULL.get_frame();
    if (empty == nullptr || full == nullptr) return;
    _battery_empty = engine::Sprite::createWithSpriteFrame(empty);
    _battery_full = engine::Sprite::createWithSpriteFrame(full);
    for (engine::Sprite* sprite : {_battery_empty, _battery_full}) {
        sprite->setScale(0.9f);
        sprite->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        sprite->setPosition(frame * 2.3f, y);
        _frame_layer->addChild(sprite);
    }
    // The full, uncut rectangle is kept because updateBattery crops the sprite each time. Cropping
    // the current rectangle instead would shrink it further on every call.
    _battery_rect = _battery_full->getTextureRect();
    // The clock starts after the battery, which would otherwise cover its first digits.
    _clock->set_position(engine::Vec2(frame * 2.3f + frame * 0.2f, y));
    updateBattery();
    schedule([this](float) { updateBattery(); }, CLOCK_INTERVAL, UPDATE_BATTERY_KEY);
}

void FieldOriginal::updateTime() {
    if (!_clock) return;
    char text[8];
    // The remainders hold each number to two digits, so the text takes five characters plus the
    // terminator and fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", utils::getCurrentHours() % 100,
                  utils::getCurrentMinutes() % 100);
    // The label is rebuilt only when the shown minute has changed.
    if (_clock->get_string() != text) _clock->set_string(text);
}

// A negative level means that there is no reading, and both pictures are hidden.
void FieldOriginal::updateBattery() {
    if (_battery_empty == nullptr || _battery_full == nullptr) return;
    const float level = native::getBatteryLevel();
    const bool shown = level >= 0;
    _battery_empty->setVisible(shown);
    _battery_full->setVisible(shown);
    const float f = std::min(level, 100.0f) * 0.95f / 100.0f;
    if (!shown) return;
    engine::Rect rect = _battery_rect;
    // Cuts the charge picture from the left while its right-hand anchor keeps the right edge in
    // place. At level 50, f is 0.475, so a picture 40 wide starts 21 further right and is 19 wide.
    // A full charge still leaves 5 percent uncovered.
    rect.origin.x += (1.0f - f) * rect.size.width;
    rect.size.width *= f;
    _battery_full->setTextureRect(rect);
}

// ---- Cells -----------------------------------------------------------------------------------

Cell* FieldOriginal::getCell(int index) {
    // Lends out a live cell for an index and keeps it in _active until convertCells takes it back,
    // so repeated calls return the same object. A pooled cell may have served another index
    // before, hence the state and position are set again. The result is null when the pool gives
    // none.
    const auto found = _active.find(index);
    if (found != _active.end()) return found->second;
    Cell* cell = _pool->get(index);
    if (cell == nullptr) return nullptr;
    cell->setState(getCellState(index), false);
    cell->setPosition(getCellPosition(index));
    _active[index] = cell;
    return cell;
}

engine::Vec2 FieldOriginal::getCellPosition(int index) const {
    const board_layout::Point p = board_layout::cell_position(_sizes, index);
    return engine::Vec2(p.x, p.y);
}

int FieldOriginal::getCellState(int index) const {
    // An index off the board reads as empty, which lets callers ask without testing the range
    // themselves.
    if (index < 0 || index >= static_cast<int>(_states.size())) return cell_state::EMPTY;
    return _states[static_cast<size_t>(index)];
}

void FieldOriginal::cellStateChanged(int index, int state) {
    if (index < 0 || index >= static_cast<int>(_states.size())) return;
    // The array is updated before the tutorial is told, so a step that reads the board from its
    // handler sees the new state.
    _states[static_cast<size_t>(index)] = state;
    if (tutorial) tutorial->onCellStateChanged(index, state);
}

// Takes over a whole saved board. An empty list is silently ignored and a list of the wrong size
// is logged and refused, since every index is computed from the current width. Like reset, it
// redraws the cells but starts no line checks, so crossed clues stay as they were until
// checkAllCells runs.
void FieldOriginal::setStates(std::vector<int> states) {
    if (states.empty()) return;
    if (states.size() != _states.size()) {
        logger::addEvent(__PRETTY_FUNCTION__, "wrong size " + std::to_string(states.size()));
        return;
    }
    _states = std::move(states);
    convertCells(true);
}

void FieldOriginal::reset() {
    std::fill(_states.begin(), _states.end(), cell_state::EMPTY);
    convertCells(true);
}

// Returns borrowed cells to the pool and redraws their blocks from _states: every block when `all`
// is set, otherwise just those holding an active cell.
void FieldOriginal::convertCells(bool all) {
    // After completion the blocks show the flat final picture, which a redraw would overwrite.
    if (_completed) return;
    if (!all && _active.empty()) return;
    // Blocks per row, rounded up: a board 12 wide has (12 + 4) / 5 = 3, the last one 2 cells wide.
    const int columns = (_sizes.width + 4) / 5;
    std::set<int> redraw;
    if (all) {
        for (const auto& block : _blocks) redraw.insert(block.first);
    } else {
        for (const auto& active : _active) {
            const int column = active.first % _sizes.width;
            const int row = active.first / _sizes.width;
            // On a board 12 wide, cell 79 is column 7 of row 6, which lies in block 1 + 1 * 3 = 4.
            // The set keeps a block from being redrawn once for each of its cells.
            redraw.insert(column / 5 + (row / 5) * columns);
        }
    }
    // This follows the collection of block indexes, because clearing _active loses the record of
    // which cells were live.
    for (auto& active : _active) _pool->release(active.second);
    _active.clear();
    _board_layer->setCascadeOpacityEnabled(false);
    for (int index : redraw) {
        const auto found = _blocks.find(index);
        if (found == _blocks.end()) continue;
        Part* part = found->second;
        // The inverse of the block formula: with 3 blocks per row, block 4 starts at column 5, row
        // 5. The part's own width and height bound the loops, as blocks at the right and far edges
        // can be smaller.
        const int x0 = (index % columns) * 5;
        const int y0 = (index / columns) * 5;
        std::vector<int> states;
        states.reserve(static_cast<size_t>(part->getWidth() * part->getHeight()));
        for (int y = 0; y < part->getHeight(); ++y)
            for (int x = 0; x < part->getWidth(); ++x)
                states.push_back(getCellState((y0 + y) * _sizes.width + x0 + x));
        part->setCells(states);
    }
    _board_layer->setCascadeOpacityEnabled(true);
}

Part* FieldOriginal::get_block(int index) const {
    const auto found = _blocks.find(index);
    return found == _blocks.end() ? nullptr : found->second;
}

// ---- Line checks -----------------------------------------------------------------------------

void FieldOriginal::checkCell(int index, bool autocomplete) {
    if (index < 0 || index >= _sizes.cells) return;
    // A changed cell can affect exactly its own row and column, so no other line needs checking.
    // Both checks are queued and their answers arrive later through slashCells.
    checkHLine(index / _sizes.width, autocomplete, false);
    checkVLine(index % _sizes.width, autocomplete, false);
}

void FieldOriginal::checkAllCells(bool immediate) {
    // Autocompletion is off here, so refreshing a whole board crosses off clues without painting
    // any cells.
    for (int c = 0; c < _sizes.width; ++c) checkVLine(c, false, immediate);
    for (int r = 0; r < _sizes.height; ++r) checkHLine(r, false, immediate);
}

// Sends one column, read in steps of the board width, to the line checker. Only X is set on the
// request, and that is how slashCells recognises a column.
void FieldOriginal::checkVLine(int column, bool autocomplete, bool immediate) {
    if (column < 0 || column >= _sizes.width) return;
    SlashRequest* request = SlashRequest::create();
    if (request == nullptr) return;
    Puzzle& p = *puzzle;
    request->setX(column);
    // The request gets its own copy of the cells, so painting that goes on meanwhile cannot
    // disturb a check running in the worker.
    std::vector<int>& cells = request->getCells();
    cells.reserve(static_cast<size_t>(_sizes.height));
    for (int i = 0; i < _sizes.height; ++i)
        cells.push_back(getCellState(column + i * _sizes.width));
    request->setNumbers(line_of(p.getTop(), column));
    request->setNumbersColor(line_of(p.getTopColor(), column));
    request->setColors(p.getColors());
    request->setAutocomplete(autocomplete);
    queueCheck(request, immediate);
}

void FieldOriginal::checkHLine(int row, bool autocomplete, bool immediate) {
    if (row < 0 || row >= _sizes.height) return;
    SlashRequest* request = SlashRequest::create();
    if (request == nullptr) return;
    Puzzle& p = *puzzle;
    request->setY(row);
    std::vector<int>& cells = request->getCells();
    // A row is contiguous in _states, so it is copied as one range: row 2 of a board 10 wide is
    // cells 20 to 29.
    cells.assign(_states.begin() + row * _sizes.width, _states.begin() + (row + 1) * _sizes.width);
    request->setNumbers(line_of(p.getLeft(), row));
    request->setNumbersColor(line_of(p.getLeftColor(), row));
    request->setColors(p.getColors());
    request->setAutocomplete(autocomplete);
    queueCheck(request, immediate);
}

void FieldOriginal::queueCheck(SlashRequest* request, bool immediate) {
    // The worker holds the request until its answer has been handed back; an immediate check
    // runs while it is still in the release pool.
    request->set_generation(_generation);
    if (immediate) {
        request->process();
        // The flag keeps slashCells from reporting completion in the middle of a batch of
        // immediate checks. onEnterComplete makes that test instead.
        _immediate = true;
        slashCells(request);
        _immediate = false;
    } else {
        t_singleton<Slashes>::i()->addRequest(request);
    }
}

// Applies the answer for one line: it updates crossed clues and their count, replaces the line's
// pending autocompletion and tests for completion. An answer for a line that was already complete
// passes through harmlessly, since the count is adjusted by difference.
void FieldOriginal::slashCells(SlashRequest* request) {
    if (request == nullptr) return;
    if (request->get_generation() != _generation) return;
    const int x = request->getX();
    const int y = request->getY();
    const bool column = x >= 0;
    // Taken before the counts change, so that the test at the end reacts to the step from
    // incomplete to complete and not to each later answer.
    const bool was_complete = is_complete();
    const std::vector<int>& response = request->getResponse();
    const int count = static_cast<int>(request->getNumbers().size());
    size_t i = 0;
    for (int j = 0; j < count; ++j) {
        const auto found = column ? _column_clues.find(x + j * _sizes.width)
                                  : _row_clues.find(j + y * _sizes.width);
        if (found == (column ? _column_clues.end() : _row_clues.end()) || found->second.empty())
            continue;
        const std::vector<Num*>& sprites = found->second;
        // The old state leaves the count before the new one enters, so a clue that stays crossed
        // adds nothing. The first sprite speaks for the whole list, because all sprites of a clue
        // are set together.
        if (sprites.front()->isSlashed()) --_slashed_count;
        // The response lists crossed clue indexes in ascending order and is walked alongside j.
        // For four clues and the response {0, 2}, i moves on at j = 0 and j = 2, so clues 1 and 3
        // come out uncrossed.
        const bool slashed = i < response.size() && response[i] == j;
        if (slashed) ++_slashed_count, ++i;
        for (Num* num : sprites) num->setSlashed(slashed);
    }
    // A newer check of the line cancels its pending crossing.
    const auto pending = _pending.find({x, y});
    if (pending != _pending.end()) {
        t_singleton<kelo::EventManager>::i()->remove_event(pending->second);
        _pending.erase(pending);
    }
    // Crossing is planned only when every clue of the line is satisfied and the check asked for
    // it. A line without clues is left alone. The delay gives the player time to change the line
    // again, which cancels the event above.
    if (request->isAutocomplete() && count > 0 && static_cast<int>(response.size()) == count) {
        const float delay = controls && controls->get_version() == 0 ? AUTOCOMPLETE_DELAY_CLASSIC
                                                                     : AUTOCOMPLETE_DELAY;
        kelo::value payload = kelo::value::object();
        payload["x"] = x;
        payload["y"] = y;
        payload["generation"] = static_cast<unsigned long long>(_generation);
        _pending[{x, y}] =
            t_singleton<kelo::EventManager>::i()->dispatch_event(AUTOCOMPLETE_ID, payload, delay);
    }
    // A result that completes an idle board arrived after the last animation's test.
    if (!_immediate && !was_complete && is_complete() && !_animating && Cell::getActiveCount() == 0)
        checkActiveSlashesCount();
}

// Crosses out the cells of a finished line that are still empty; x is -1 for a row. Painted and
// crossed cells keep their state.
void FieldOriginal::onAutocomplete(int x, int y) {
    if (x == -1 && y == -1) return;
    if (controls == nullptr) return;
    if (x == -1) {
        if (y < 0 || y >= _sizes.height) return;
        for (int i = 0; i < _sizes.width; ++i) {
            const int index = y * _sizes.width + i;
            if (getCellState(index) == cell_state::EMPTY)
                controls->touchCell(index, cell_state::CROSSED, false, false);
        }
    } else {
        if (x < 0 || x >= _sizes.width) return;
        for (int i = 0; i < _sizes.height; ++i) {
            const int index = x + i * _sizes.width;
            if (getCellState(index) == cell_state::EMPTY)
                controls->touchCell(index, cell_state::CROSSED, false, false);
        }
    }
    // Called once after the whole line rather than after each cell.
    controls->finishHistory();
}

void FieldOriginal::checkActiveSlashesCount() {
    // Can run several times while the board stays complete, for example after each burst of
    // animations, so handleComplete may be called more than once.
    if (is_complete() && owner) owner->handleComplete();
}

const std::vector<Num*>& FieldOriginal::get_column_clue(int column, int i) const {
    // A static empty list lets a missing clue be returned by reference. The key must match the one
    // built in loadNumbers.
    static const std::vector<Num*> none;
    const auto found = _column_clues.find(i * _sizes.width + column);
    return found == _column_clues.end() ? none : found->second;
}

const std::vector<Num*>& FieldOriginal::get_row_clue(int row, int i) const {
    static const std::vector<Num*> none;
    const auto found = _row_clues.find(row * _sizes.width + i);
    return found == _row_clues.end() ? none : found->second;
}

// ---- Frame loop and life -----------------------------------------------------------------------

void FieldOriginal::update(float dt) {
    kelo::ZoomLayout::update(dt);
    if (Cell::getActiveCount() > 0) {
        // Remembers that something moved, so the branch below runs once, on the first frame with
        // no active cell, and not on every idle frame.
        _animating = true;
    } else if (_animating) {
        _animating = false;
        // The cells are folded into their blocks before completion is tested, so the owner's
        // handler starts from a settled board.
        convertCells(false);
        checkActiveSlashesCount();
    }
    // The step is per frame and does not depend on dt; it grows with the container's scale.
    const float step = PANEL_SPEED * _sizes.frame * get_container()->getScale();
    auto glide = [step](float from, float to) {
        const float d = to - from;
        // The last step lands exactly on the target: with a step of 8, going from 0 to 20 gives 8,
        // 16, 20. That is what makes the exact comparisons below come to rest instead of swinging
        // around the target.
        return std::fabs(d) <= step ? to : from + (d > 0 ? step : -step);
    };
    if (_top_shown && _following && _top_layer->getPositionY() != _top_target)
        _top_layer->setPositionY(glide(_top_layer->getPositionY(), _top_target));
    if (_left_shown && _following && _left_layer->getPositionX() != _left_target)
        _left_layer->setPositionX(glide(_left_layer->getPositionX(), _left_target));
}

void FieldOriginal::onEnterComplete() {
    // A board can be complete before any cell has been touched, when immediate checks have crossed
    // off all clues without reporting it.
    checkActiveSlashesCount();
}

void FieldOriginal::stop() {
    // Touches and timers end first, then the listener, then the events still waiting in _pending,
    // so no delayed crossing reaches a stopped board. Resetting the listener also tells the
    // destructor that nothing is left to remove.
    set_touch_enable(false);
    unschedule(UPDATE_TIME_KEY);
    unschedule(UPDATE_BATTERY_KEY);
    auto* events = t_singleton<kelo::EventManager>::i();
    events->remove_listener(_autocomplete_listener);
    _autocomplete_listener.reset();
    for (auto& pending : _pending) events->remove_event(pending.second);
    _pending.clear();
}

void FieldOriginal::onResume() {
    // The clock stands for the whole status line: boards without it have no battery either. Both
    // are refreshed at once because the timers may not fire until a full interval later.
    if (_completed || !_clock) return;
    updateTime();
    updateBattery();
}

void FieldOriginal::on_exit_layout() {
    convertCells(false);
}

void FieldOriginal::onExit() {
    if (_fps_registered) {
        // Clearing the flag as well keeps the destructor from removing the board from the manager
        // a second time.
        t_singleton<kelo::FpsManager>::i()->remove(this);
        _fps_registered = false;
    }
    kelo::ZoomLayout::onExit();
}

void FieldOriginal::onComplete(bool animated) {
    // Live cells must be folded in before _completed is set, because convertCells does nothing
    // afterwards and the cell layer is hidden below.
    convertCells(false);
    _completed = true;
    if (_info) _info->run_for_all([animated](engine::Sprite* s) { hide_node(s, animated); });
    hide_node(_source_label, animated);
    if (_clock) _clock->run_for_all([animated](engine::Sprite* s) { hide_node(s, animated); });
    hide_node(_battery_empty, animated);
    hide_node(_battery_full, animated);
    hide_node(_frame_layer, animated);
    hide_node(_top_layer, animated);
    hide_node(_left_layer, animated);
    hide_node(_highlight, animated);
    hide_node(_hand, animated);
    _cell_layer->setVisible(false);
    engine::SpriteFrame* flat = textures::FIELD_CELL_COLOR.get_frame();
    Resources* resources = t_singleton<Resources>::i();
    for (auto& block : _blocks) {
        for (engine::Sprite* margin : block.second->getMargins()) hide_node(margin, animated);
        for (engine::Sprite* sprite : block.second->getSprites()) {
            // The sprite's tag holds the state it draws. Zero and above is paint and is turned
            // into a flat colour; negative states, such as empty, are hidden so that just the
            // picture remains.
            const int state = sprite->getTag();
            if (state >= 0 && flat != nullptr) {
                // The old size has to be read before the frame is swapped, since the swap changes
                // it. The scale then restores it: a sprite 100 wide that now shows 8 units of the
                // flat picture is scaled by 12.5.
                const engine::Size before = sprite->getContentSize();
                sprite->setSpriteFrame(flat);
                // The flat picture's inner part only, so that a scaled edge never blends with
                // the atlas around it and neighbouring rectangles meet without a seam.
                engine::Rect inner = flat->getRect();
                if (inner.size.width > 4 && inner.size.height > 4)
                    sprite->setTextureRect(engine::Rect(inner.origin.x + 1, inner.origin.y + 1,
                                                        inner.size.width - 2,
                                                        inner.size.height - 2));
                const engine::Size after = sprite->getContentSize();
                if (after.width > 0 && after.height > 0)
                    sprite->setScale(before.width / after.width, before.height / after.height);
                sprite->setColor(resources->get_game_color(state).muted2);
            } else {
                hide_node(sprite, animated);
            }
        }
    }
}

// ---- Highlight and hand ------------------------------------------------------------------------

void FieldOriginal::highlightCell(int index, int count) {
    if (_highlight == nullptr) return;
    // The clues of the previous cell are restored first, otherwise moving the finger would leave a
    // trail of enlarged numbers.
    if (_highlight_on && _highlighted_column >= 0)
        highlightNums(static_cast<int>(_highlighted_column), static_cast<int>(_highlighted_row),
                      false);
    // An index off the board means that no cell is under the finger. The remembered position
    // becomes -1 so that the next call has nothing to restore.
    if (index < 0 || index >= _sizes.cells) {
        _highlight->hide();
        _highlighted_column = _highlighted_row = -1;
        return;
    }
    const engine::Vec2 corner = getCellPosition(index);
    const float half = _sizes.cell * 0.5f;
    _highlight->setPosition(corner.x + half, corner.y + half);
    const int state = getCellState(index);
    bool light = false;
    // State 0 takes the light variant directly, and just the colours above 0 are looked up for
    // theirs.
    if (state == 0)
        light = true;
    else if (state > 0)
        light = t_singleton<Resources>::i()->get_game_color(state).inverted;
    // A count of -1 is passed when the cell counter is turned off.
    _highlight->show(_cell_counter ? count : -1, light);
    if (_highlight_on) {
        _highlighted_column = static_cast<float>(index % _sizes.width);
        _highlighted_row = static_cast<float>(index / _sizes.width);
        highlightNums(index % _sizes.width, index / _sizes.width, true);
    }
}

void FieldOriginal::highlightNums(int column, int row, bool on) {
    Puzzle& p = *puzzle;
    auto apply = [on](const std::vector<Num*>& sprites) {
        for (Num* num : sprites) {
            num->setScale(on ? 1.05f : 1.0f);
            // The colour keys for the normal state, -1 for light digits and 0 for dark ones, must
            // equal those in addNumber, or a number would come back from a highlight in another
            // colour.
            num->setColor(ui_color(num->isLight() ? (on ? 1 : -1) : (on ? 2 : 0)));
        }
    };
    const int columns = static_cast<int>(line_of(p.getTop(), column).size());
    for (int i = 0; i < columns; ++i) apply(get_column_clue(column, i));
    const int rows = static_cast<int>(line_of(p.getLeft(), row).size());
    for (int i = 0; i < rows; ++i) apply(get_row_clue(row, i));
}

void FieldOriginal::setHandPosition(const engine::Vec2& position) {
    if (_hand == nullptr) return;
    _hand->setVisible(true);
    // A previous loop is stopped and the start values are set again, because this can be called
    // while the hand is halfway through its movement.
    _hand->stopAllActions();
    _hand->setOpacity(0);
    _hand->setScale(1.0f);
    _hand->setPosition(position);
    // One round takes 2 + 0.4 + 0.5 + 0.4 + 2 = 5.3 seconds. It ends at opacity 0 and scale 1, the
    // values it starts from, so the repetition shows no jump.
    auto* loop = engine::Sequence::create(
        engine::DelayTime::create(2.0f),
        engine::Spawn::create(engine::FadeTo::create(0.4f, 220),
                              engine::ScaleTo::create(0.4f, 0.8f)),
        engine::DelayTime::create(0.5f),
        engine::Spawn::create(engine::FadeTo::create(0.4f, 0), engine::ScaleTo::create(0.4f, 1.0f)),
        engine::DelayTime::create(2.0f));
    _hand->runAction(engine::RepeatForever::create(loop));
}

// ---- Floating clue panels
// ------------------------------------------------------------------------

// The frame limiter keeps the full rate while a floating panel shows.
void FieldOriginal::keepFrameRate() {
    // One registration serves both panels: with both shown, hiding one changes nothing, and hiding
    // the second removes the board from the manager.
    const bool any = _top_shown || _left_shown;
    if (any == _fps_registered) return;
    if (any)
        t_singleton<kelo::FpsManager>::i()->add(this);
    else
        t_singleton<kelo::FpsManager>::i()->remove(this);
    _fps_registered = any;
}

// The shift that puts the top panel's lower edge on the visible upper edge. With the board's top
// at 900 and the view ending at 700 it is -200; with the view ending above the board's top it is
// 0, the panel's normal place. On doubled boards the clue copies lie below the board and raise its
// top.
float FieldOriginal::topPanelOffset() const {
    const engine::Vec2 top =
        convert_to_node(convertToWorldSpace(engine::Vec2(0, getContentSize().height)));
    const float board_top =
        static_cast<float>(_sizes.frame + _sizes.palette_band +
                           (_sizes.doubled ? _sizes.top_panel_height : 0) + _sizes.board_height);
    return std::min(0.0f, top.y - board_top);
}

// The shift that puts the left panel at the view's left edge. With a frame of 30 and the view
// starting at 530 it is 500. It is 0 while the panel's normal place is in view. Here the offset is
// the shown position, whereas for the top panel it is the hidden one.
float FieldOriginal::leftPanelOffset() const {
    const engine::Vec2 left = convert_to_node(convertToWorldSpace(engine::Vec2::ZERO));
    return std::max(0.0f, left.x - _sizes.frame);
}

void FieldOriginal::showTopNumbers(bool show) {
    if (show == _top_shown) return;
    // Gliding in update() is switched off so that it does not pull against the move action started
    // here. The next change of position switches it on again.
    _following = false;
    _top_shown = show;
    keepFrameRate();
    _top_layer->stopActionByTag(MOVE_ACTION_TAG);
    const float o = topPanelOffset();
    engine::Action* move = nullptr;
    if (show) {
        // The panel jumps to just outside the view and slides in by its own height: from -200 with
        // a panel 150 high, it stops at -350.
        _top_layer->setPosition(0, o);
        move = kelo::Move_to::create(PANEL_DURATION,
                                     engine::Vec2(0, std::min(0.0f, o - _sizes.top_panel_height)));
    } else {
        // Hiding slides the panel out of view and then returns it to 0, its normal place beside
        // the board, where it scrolls with the field again.
        move = engine::Sequence::create(
            kelo::Move_to::create(PANEL_DURATION, engine::Vec2(0, o)),
            engine::CallFunc::create([this]() { _top_layer->setPosition(0, 0); }));
    }
    move->setTag(MOVE_ACTION_TAG);
    _top_layer->runAction(move);
    // A gesture begun before the panel moved is cancelled, since the panel now changes what lies
    // under the finger.
    if (controls) controls->cancel();
}

void FieldOriginal::showLeftNumbers(bool show) {
    if (show == _left_shown) return;
    _following = false;
    _left_shown = show;
    keepFrameRate();
    _left_layer->stopActionByTag(MOVE_ACTION_TAG);
    const float o = leftPanelOffset();
    // One panel width left of the shown position, so the panel is just outside the view: with an
    // offset of 500 and a width of 200 it starts at 300.
    const float hidden = o - _sizes.left_panel_width;
    engine::Action* move = nullptr;
    if (show) {
        _left_layer->setPosition(hidden, 0);
        move = kelo::Move_to::create(PANEL_DURATION, engine::Vec2(o, 0));
    } else {
        move = engine::Sequence::create(
            kelo::Move_to::create(PANEL_DURATION, engine::Vec2(hidden, 0)),
            engine::CallFunc::create([this]() { _left_layer->setPosition(0, 0); }));
    }
    move->setTag(MOVE_ACTION_TAG);
    _left_layer->runAction(move);
    if (controls) controls->cancel();
}

void FieldOriginal::on_position_changed(const engine::Vec2& position) {
    kelo::ZoomLayout::on_position_changed(position);
    if (owner) owner->onFieldPositionChanged();
    if (_top_shown) {
        // From here update() moves the panel, so the running slide is stopped; otherwise both
        // would set the position, and the slide would head for a place that scrolling has made
        // outdated.
        _following = true;
        _top_layer->stopActionByTag(MOVE_ACTION_TAG);
        const engine::Vec2 top =
            convert_to_node(convertToWorldSpace(engine::Vec2(0, getContentSize().height)));
        const float board_top = static_cast<float>(_sizes.frame + _sizes.palette_band +
                                                   (_sizes.doubled ? _sizes.top_panel_height : 0) +
                                                   _sizes.board_height);
        // The panels are children of the moving container, so staying at the view's edge means
        // getting a new target at every scroll or zoom. The layer is not moved here; update()
        // brings it closer frame by frame.
        _top_target = top.y - board_top - _sizes.top_panel_height;
    }
    if (_left_shown) {
        _following = true;
        _left_layer->stopActionByTag(MOVE_ACTION_TAG);
        const engine::Vec2 left = convert_to_node(convertToWorldSpace(engine::Vec2::ZERO));
        _left_target = left.x - _sizes.frame;
    }
}
