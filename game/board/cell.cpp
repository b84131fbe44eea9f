/*
 * Draws the board in blocks of 5 x 5 cells, cut from shared block pictures so that only a block's
 * outer cells carry the gap margin. Cell shows one changeable square: it reports a new state to
 * its callback, then draws it at once or through a queue of fades, and one shared set tracks the
 * cells still animating. Cell_pool makes cells for board indices, Part draws a whole block from
 * merged rectangles, and Highlight is a tinted marker with up to two digits. States from zero up
 * are colour numbers; EMPTY and CROSSED are handled apart.
 */
#include "game/board/cell.h"

#include <algorithm>
#include <new>
#include <set>

#include "engine/actions/actions.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/widgets/num.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/resources.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/actions.h"

namespace {

// Holds bare pointers to the cells that are animating, so the destructor has to take its cell out
// or a dangling entry would stay and be counted.
std::set<Cell*>& active_set() {
    static std::set<Cell*> cells;
    return cells;
}

engine::Color3B field_color(int color) {
    return t_singleton<Resources>::i()->get_game_color(color).get_for_field();
}

// The piece of a 5 x 5 block picture under cell (k, m) of its block, margins included on the
// block's outer cells.
engine::Rect cut(const engine::Rect& base, int k, int m, int cell, int gap) {
    // With cell 20 and gap 2 the picture is 104 wide: k = 0 takes 0 to 22, k = 1 takes 22 to 42
    // and k = 4 takes 82 to 104. The added gap skips the margin that column 0 has already taken.
    const float x = base.origin.x + k * cell + (k > 0 ? gap : 0);
    const float y = base.origin.y + m * cell + (m > 0 ? gap : 0);
    const float w = cell + (k == 0 || k == 4 ? gap : 0);
    const float h = cell + (m == 0 || m == 4 ? gap : 0);
    return engine::Rect(x, y, w, h);
}

}  // namespace

// ---- Cell ------------------------------------------------------------------------------------

bool Cell::skipCrosses = false;

std::size_t Cell::getActiveCount() {
    return active_set().size();
}

Cell::~Cell() {
    active_set().erase(this);
}

bool Cell::init() {
    // The sprite's own initialisation calls init() again.
    if (_initialising) return engine::Sprite::init();
    _initialising = true;
    const bool ok = initCell();
    _initialising = false;
    return ok;
}

bool Cell::initCell() {
    engine::SpriteFrame* base = textures::FIELD_BASE_EMPTY.get_frame();
    engine::SpriteFrame* fill = textures::FIELD_BASE_FILL.get_frame();
    if (base == nullptr || fill == nullptr || !initWithSpriteFrame(base)) return false;
    _base_rect = getTextureRect();
    _fill = engine::Sprite::createWithSpriteFrame(fill);
    _under = engine::Sprite::createWithSpriteFrame(fill);
    if (_fill == nullptr || _under == nullptr) return false;
    _fill_base_rect = _fill->getTextureRect();
    for (engine::Sprite* child : {_fill, _under}) {
        child->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        child->setVisible(false);
    }
    // The tag is the state the fill picture shows. It can lag behind _state while queued steps
    // run, and runQueue reads it to find the colour to leave underneath.
    _fill->setTag(cell_state::EMPTY);
    addChild(_fill, 3);
    addChild(_under, 2);
    return true;
}

// The index runs by rows from the top, so 12 is column 2, row 2. In column 0 and bottom row 4 the
// margin lies left of or below the square, and the sprite moves by -gap to keep the square on its
// grid point. The offset is only applied by setPosition, so this call comes first.
void Cell::set_index_in_base(int index, int cell, int gap) {
    const int k = index % 5;
    const int m = index / 5;
    setTextureRect(cut(_base_rect, k, m, cell, gap));
    _position_offset = engine::Vec2(k == 0 ? -gap : 0.0f, m == 4 ? -gap : 0.0f);
    // Half of this shift separates the centre of the cut piece from that of the square. With cell
    // 20 and gap 2, column 0 is 22 wide with its centre at 11; subtracting half of -2 puts a cross
    // at 12, the middle of the square.
    _fill_shift =
        engine::Vec2(k == 0 ? -gap : (k == 4 ? gap : 0.0f), m == 0 ? gap : (m == 4 ? -gap : 0.0f));
    _fill_rect = cut(_fill_base_rect, k, m, cell, gap);
    _under->setTextureRect(_fill_rect);
    _under->setPosition(content_centre());
    _fill->setPosition(content_centre());
}

engine::Vec2 Cell::content_centre() const {
    const engine::Size& size = getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// A cell that already has the chosen state moves on to a cross, or straight to empty with
// skipCrosses; a cell of another colour is recoloured first. With _next_state 2 the cycle is
// empty, 2, crossed, empty.
int Cell::getNextState() const {
    if (_state == cell_state::EMPTY) return _next_state;
    if (_state == cell_state::CROSSED) return cell_state::EMPTY;
    if (_state != _next_state) return _next_state;
    return skipCrosses ? cell_state::EMPTY : cell_state::CROSSED;
}

void Cell::setState(int state, bool animated) {
    if (animated)
        set_animated_state(state);
    else
        set_not_animated_state(state);
}

bool Cell::is_active() const {
    return active_set().count(const_cast<Cell*>(this)) != 0;
}

void Cell::set_active(bool active) {
    if (active)
        active_set().insert(this);
    else
        active_set().erase(this);
}

// The callback runs while _state still holds the old value; _state then changes at once and the
// picture catches up through the queue. Colour 3 to crossed queues EMPTY first, so the fill fades
// out before the mark fades in. Steps not yet begun are dropped, while a running one finishes and
// then takes up the new queue.
void Cell::set_animated_state(int state) {
    if (_callback) _callback(_index, state);
    _queue.clear();
    if (_state >= 0 && state == cell_state::CROSSED) _queue.push_back(cell_state::EMPTY);
    _queue.push_back(state);
    _state = state;
    runQueue();
}

void Cell::set_not_animated_state(int state) {
    if (_callback) _callback(_index, state);
    _queue.clear();
    // Stopping the actions also drops the closing callback of a running step, so the scale,
    // opacity, under sprite and active mark are settled by hand in this method.
    _fill->stopAllActions();
    _fill->setScale(1.0f);
    _fill->setOpacity(255);
    _under->setVisible(false);
    if (state == cell_state::CROSSED) {
        _fill->setSpriteFrame(_dots ? textures::FIELD_CELL_DOT.get_frame()
                                    : textures::FIELD_CELL_CROSS.get_frame());
        _fill->setColor(engine::Color3B::WHITE);
        _fill->setPosition(content_centre() - _fill_shift * 0.5f);
    } else if (state >= 0) {
        _fill->setSpriteFrame(textures::FIELD_BASE_FILL.get_frame());
        _fill->setTextureRect(_fill_rect);
        _fill->setColor(field_color(state));
        _fill->setPosition(content_centre());
    }
    _fill->setTag(state);
    _fill->setVisible(state != cell_state::EMPTY);
    _state = state;
    set_active(false);
}

void Cell::runQueue() {
    if (_fill->getNumberOfRunningActions() > 0) return;
    if (_queue.empty()) {
        set_active(false);
        return;
    }
    set_active(true);
    const int t = _queue.front();
    _queue.pop_front();
    engine::FiniteTimeAction* step = nullptr;
    if (t == cell_state::EMPTY) {
        step = kelo::FadeOutAndHide::create(FADE_DURATION);
    } else if (t == cell_state::CROSSED) {
        _fill->setSpriteFrame(_dots ? textures::FIELD_CELL_DOT.get_frame()
                                    : textures::FIELD_CELL_CROSS.get_frame());
        _fill->setColor(engine::Color3B::WHITE);
        _fill->setPosition(content_centre() - _fill_shift * 0.5f);
        _fill->setOpacity(0);
        step = kelo::ShowAndFadeIn::create(FADE_DURATION);
    } else {
        // Between two colours the old one stays beneath while the new one fades in, so the empty
        // background does not show through. After EMPTY or CROSSED there is no colour to keep.
        if (_fill->getTag() >= 0) {
            _under->setColor(field_color(_fill->getTag()));
            _under->setVisible(true);
        }
        _fill->setSpriteFrame(textures::FIELD_BASE_FILL.get_frame());
        _fill->setTextureRect(_fill_rect);
        _fill->setColor(field_color(t));
        _fill->setOpacity(0);
        _fill->setPosition(content_centre());
        step = kelo::ShowAndFadeIn::create(FADE_DURATION);
    }
    _fill->setTag(t);
    if (_bubble) {
        auto* pulse =
            engine::Sequence::create(kelo::Scale_by::create(BUBBLE_DURATION, BUBBLE_SCALE),
                                     kelo::Scale_by::create(BUBBLE_DURATION, 0.6666667f));
        step = engine::Spawn::create(step, pulse);
    }
    auto* after = engine::CallFunc::create([this]() {
        // The sequence that runs this callback still counts as a running action, so without the
        // stop runQueue would return at its first check and the queue would stall.
        _fill->stopAllActions();
        _under->setVisible(false);
        runQueue();
    });
    _fill->runAction(engine::Sequence::create(step, after));
}

// Takes the square's grid point and stores it with the margin offset added, so passing a stored
// position back in would shift an outer cell twice.
void Cell::setPosition(const engine::Vec2& position) {
    engine::Sprite::setPosition(position + _position_offset);
}

void Cell::setPosition(float x, float y) {
    engine::Sprite::setPosition(x + _position_offset.x, y + _position_offset.y);
}

void Cell::onExit() {
    set_active(false);
    engine::Sprite::onExit();
}

void Cell::reset() {
    _next_state = 0;
    _bubble = false;
    _state = cell_state::EMPTY;
    _position_offset = engine::Vec2::ZERO;
    _queue.clear();
    set_active(false);
    _fill->stopAllActions();
    _fill->setVisible(false);
    _under->setVisible(false);
}

// ---- Cell_pool -------------------------------------------------------------------------------

std::shared_ptr<Cell_pool> Cell_pool::create(engine::SpriteBatchNode* layer,
                                             const FieldSizes& sizes, Cell::StateChanged callback) {
    return std::make_shared<Cell_pool>(layer, sizes, std::move(callback));
}

Cell_pool::Cell_pool(engine::SpriteBatchNode* layer, const FieldSizes& sizes,
                     Cell::StateChanged callback)
    : _layer(layer),
      _cell(sizes.cell),
      _gap(sizes.gap),
      _width(sizes.width),
      _callback(std::move(callback)),
      _dots(t_singleton<Preferences>::i()->isDotsEnabled()) {}

// Makes a new cell on each call; release only takes it off its parent and keeps nothing for reuse.
// With width 15, index 37 is column 7, row 2 of the board, which is index 12 in its block. A width
// of zero gives column and row 0 instead of a division by zero. Placing the cell is left to the
// caller.
Cell* Cell_pool::get(int index) {
    Cell* cell = t_create_and_init<Cell>::create();
    if (cell == nullptr) return nullptr;
    cell->set_dots(_dots);
    cell->setAnchorPoint(engine::Vec2::ZERO);
    cell->set_callback(_callback);
    cell->set_index(index);
    const int column = _width > 0 ? index % _width : 0;
    const int row = _width > 0 ? index / _width : 0;
    cell->set_index_in_base(column % 5 + 5 * (row % 5), _cell, _gap);
    if (_layer) _layer->addChild(cell);
    return cell;
}

void Cell_pool::release(Cell* cell) {
    if (cell) cell->removeFromParent();
}

// ---- Part ------------------------------------------------------------------------------------

Part* Part::create(const engine::Vec2& position, engine::SpriteBatchNode* layer, int cell, int gap,
                   int width, int height, int edges, bool board_block,
                   std::map<int, bool> color_marks) {
    Part* part = new (std::nothrow) Part();
    if (part == nullptr) return nullptr;
    part->_position = position;
    part->_layer = layer;
    part->_cell = cell;
    part->_gap = gap;
    part->_width = width;
    part->_height = height;
    part->_edges = edges;
    part->_board_block = board_block;
    part->_color_marks = std::move(color_marks);
    if (engine::Sprite* whole = part->addSprite(0, 0, width, height, edges, cell_state::EMPTY))
        part->_size = whole->getContentSize();
    part->autorelease();
    return part;
}

// The sprites stay in their layer: a clue panel's block ends once the board is built.
Part::~Part() {
    for (engine::Sprite* sprite : _sprites) sprite->release();
    for (engine::Sprite* sprite : _margins) sprite->release();
}

void Part::removeSprites() {
    for (std::vector<engine::Sprite*>* list : {&_margins, &_sprites}) {
        for (engine::Sprite* sprite : *list) {
            sprite->removeFromParent();
            sprite->release();
        }
        list->clear();
    }
}

void Part::setCells(const std::vector<int>& states) {
    const std::vector<board_layout::Rect> rects = board_layout::merge(states, _width, _height);
    // Without rectangles the old sprites stay, so the block does not go blank.
    if (rects.empty()) return;
    removeSprites();
    addSprites(rects);
}

void Part::addSprites(const std::vector<board_layout::Rect>& rects) {
    for (const board_layout::Rect& r : rects) {
        // A piece gets a margin only where it touches the block's border and the block has that
        // edge. In a block 5 wide with LEFT and RIGHT, a piece at x = 0 with w = 3 gets LEFT only.
        int edges = 0;
        if (r.x == 0) edges |= _edges & board_layout::LEFT;
        if (r.y == 0) edges |= _edges & board_layout::TOP;
        if (r.x + r.w == _width) edges |= _edges & board_layout::RIGHT;
        if (r.y + r.h == _height) edges |= _edges & board_layout::BOTTOM;
        addSprite(r.x, r.y, r.w, r.h, edges, r.state);
    }
}

engine::Sprite* Part::addSprite(int x, int y, int w, int h, int edges, int state) {
    // The fill pictures leave the gap margin clear: an empty piece under a colour keeps the
    // block separators in their own colour, so a filled run never covers them.
    if (state >= 0 && edges != 0)
        if (engine::Sprite* margin = cutSprite(x, y, w, h, edges, cell_state::EMPTY))
            _margins.push_back(margin);
    engine::Sprite* sprite = cutSprite(x, y, w, h, edges, state);
    if (sprite != nullptr) _sprites.push_back(sprite);
    return sprite;
}

engine::Sprite* Part::cutSprite(int x, int y, int w, int h, int edges, int state) {
    const kelo::Frame* frame = &textures::FIELD_BASE_EMPTY;
    if (state == cell_state::CROSSED) {
        frame = _dots ? &textures::FIELD_BASE_DOTS : &textures::FIELD_BASE_CROSS;
    } else if (state >= 0) {
        const auto mark = _color_marks.find(state);
        const bool marked = mark != _color_marks.end() && mark->second;
        frame = !_board_block && marked ? &textures::FIELD_BASE_FILL_MARKED
                                        : &textures::FIELD_BASE_FILL;
    }
    engine::SpriteFrame* picture = frame->get_frame();
    if (picture == nullptr) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(picture);
    if (sprite == nullptr) return nullptr;
    // Clue-panel blocks take their cells from the picture's right and bottom edges.
    const int px = _board_block ? x : 5 - _width + x;
    const int py = _board_block ? y : 5 - _height + y;
    const bool left = edges & board_layout::LEFT, top = edges & board_layout::TOP;
    const bool right = edges & board_layout::RIGHT, bottom = edges & board_layout::BOTTOM;
    const engine::Rect& base = picture->getRect();
    // The squares begin one gap into the picture, and each edge stretches the piece outwards over
    // its margin. With cell 20 and gap 2, a board piece of 5 cells with LEFT and RIGHT starts at
    // the picture's origin and is 104 wide.
    const engine::Rect rect(base.origin.x + _gap + px * _cell - (left ? _gap : 0),
                            base.origin.y + _gap + py * _cell - (top ? _gap : 0),
                            w * _cell + (left ? _gap : 0) + (right ? _gap : 0),
                            h * _cell + (top ? _gap : 0) + (bottom ? _gap : 0));
    sprite->setTextureRect(rect);
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    if (state >= 0) sprite->setColor(field_color(state));
    sprite->setTag(state);
    // Rows count down from the top but positions go up, so r is the number of rows below the
    // piece: height 5, y = 1 and h = 2 give 2.
    const int r = _height - y - h;
    const bool block_left = _edges & board_layout::LEFT;
    const bool block_bottom = _edges & board_layout::BOTTOM;
    // A piece at x = 0 has the margin in its own picture, so only later ones step over it: with
    // cell 20 and gap 2, x = 3 lies 62 from the block's left side.
    sprite->setPosition(_position.x + x * _cell + (block_left && x > 0 ? _gap : 0),
                        _position.y + r * _cell + (block_bottom && r > 0 ? _gap : 0));
    if (_layer) _layer->addChild(sprite);
    // This reference belongs to the list that addSprite fills; removeSprites and the destructor
    // give it back.
    sprite->retain();
    return sprite;
}

// ---- Highlight -------------------------------------------------------------------------------

Highlight* Highlight::create() {
    return t_create_and_init<Highlight>::create();
}

bool Highlight::init() {
    if (!engine::Node::init()) return false;
    engine::SpriteFrame* frame = textures::CELL_HIGHLIGHT.get_frame();
    if (frame == nullptr) return false;
    _sprite = engine::Sprite::createWithSpriteFrame(frame);
    _tens = Num::create(0, false);
    _units = Num::create(0, false);
    if (_sprite == nullptr || _tens == nullptr || _units == nullptr) return false;
    const engine::Size size = _sprite->getContentSize();
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(size);
    _sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _sprite->setPosition(size.width / 2, size.height / 2);
    addChild(_sprite);
    for (Num* digit : {_tens, _units}) {
        digit->setPosition(size.width / 2, size.height / 2);
        digit->setVisible(false);
        addChild(digit, 1);
    }
    Resources* resources = t_singleton<Resources>::i();
    const engine::Color3B light = resources->getColor(-1);
    const engine::Color3B dark = resources->getColor(0);
    // The cap keeps the product within a byte: 250 * 1.05 is 262.5 and becomes 255. Both tints are
    // fixed here, while show asks for the digit colour on each call.
    auto brighter = [](uint8_t c) { return static_cast<uint8_t>(std::min(255.0f, c * 1.05f)); };
    auto darker = [](uint8_t c) { return static_cast<uint8_t>(c * 0.7f); };
    _light_color = engine::Color3B(brighter(light.r), brighter(light.g), brighter(light.b));
    _dark_color = engine::Color3B(darker(dark.r), darker(dark.g), darker(dark.b));
    return true;
}

// A count of 0 or 1 shows the marker without digits, and the two-digit layout covers counts up to
// 99. For 12, the tens show 1 and the units 2, each moved outwards by half its own scaled width so
// that they meet at the centre; widths are read after setNumber, when the digit is the final one.
void Highlight::show(int count, bool light) {
    const engine::Size& size = getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    if (count > 1) {
        _tens->setVisible(count > 9);
        _units->setVisible(true);
        _units->setNumber(count % 10);
        if (count > 9) {
            _tens->setNumber(count / 10);
            _tens->setPosition(centre.x - _tens->getContentSize().width * _tens->getScale() / 2,
                               centre.y);
            _units->setPosition(centre.x + _units->getContentSize().width * _units->getScale() / 2,
                                centre.y);
        } else {
            _units->setPosition(centre);
        }
    } else {
        _tens->setVisible(false);
        _units->setVisible(false);
    }
    Resources* resources = t_singleton<Resources>::i();
    const engine::Color3B digits = resources->getColor(light ? -1 : 0);
    _tens->setColor(digits);
    _units->setColor(digits);
    _sprite->setColor(light ? _light_color : _dark_color);
    setVisible(true);
}

void Highlight::hide() {
    setVisible(false);
}
