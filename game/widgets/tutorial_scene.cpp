/*
 * Draws and animates the mini board, the pointing hand and the filler of a lesson, and drives them
 * from a timeline. TutorialScene steps the timeline once per update, and its actions call the
 * other widgets, which start tagged engine actions and return at once. Hand and filler use the
 * same step and pause times and the same cell size, which keeps them together during a drag. The
 * board maps cell indexes to centres, contents and clue digits; initField has to fill the centres
 * before digits or contents can be placed.
 */
#include "game/widgets/tutorial_scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "game/board/logic/cell_state.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/widgets/num.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"

namespace {

constexpr float CONTENT_FADE_OUT = 0.175f;
constexpr float GESTURE_STEP = 0.5f;  // press, release, and the time per cell of a move
constexpr float GESTURE_PAUSE = 0.2f;

Resources* resources() {
    return t_singleton<Resources>::i();
}

engine::Color3B field_color(int color) {
    return resources()->get_game_color(color).get_for_field();
}

// A sprite of a block picture, anchored at its bottom-left corner, showing `rect` of it (in the
// picture's own coordinates, y downward from its top-left corner).
engine::Sprite* cut_sprite(const kelo::Frame& frame, float x, float y, float w, float h) {
    engine::SpriteFrame* f = frame.get_frame();
    if (f == nullptr) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(f);
    if (sprite == nullptr) return nullptr;
    const engine::Rect& origin = f->getRect();
    // The frame's rectangle is its place in the texture, so the cut is shifted by its origin: with
    // the origin at (100, 40), a cut at (0, 155) starts at (100, 195).
    sprite->setTextureRect(engine::Rect(origin.origin.x + x, origin.origin.y + y, w, h));
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    return sprite;
}

}  // namespace

// ---- TutorialField --------------------------------------------------------------------------

TutorialField* TutorialField::create(int width, int height, const std::vector<Area>& areas,
                                     const std::map<int, int>& clues,
                                     const std::vector<int>& colors,
                                     const std::map<int, bool>& marks) {
    // The new object belongs to this function until autorelease, so a failed initialisation must
    // delete it here. The other create functions below follow the same order.
    auto* field = new (std::nothrow) TutorialField();
    if (field == nullptr) return nullptr;
    if (!field->initField(width, height, areas, clues, colors, marks)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

bool TutorialField::initField(int width, int height, const std::vector<Area>& areas,
                              const std::map<int, int>& clues, const std::vector<int>& colors,
                              const std::map<int, bool>& marks) {
    if (!Node::init()) return false;
    _width = width;
    _height = height;
    _cell = static_cast<int>(textures::FIELD_CELL_FILL.get_original_size().width);
    // The base picture holds five cells and a border on both sides: at 260 wide with cells of 50
    // the gap is (260 - 250) * 0.5 = 5. The cast drops any fraction.
    _gap = static_cast<int>((textures::FIELD_BASE_EMPTY.get_original_size().width - 5.0f * _cell) *
                            0.5f);
    // Read once, so a board keeps its dot or cross style even if the setting changes later.
    _dots = t_singleton<Preferences>::i()->isDotsEnabled();
    if (_cell <= 0) return false;
    const float cell = static_cast<float>(_cell);
    const float gap = static_cast<float>(_gap);
    float extent_w = 0.0f;
    float extent_h = 0.0f;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        // An area that does not start at 0 moves on by the two borders of the area before it. With
        // cells of 50 and a gap of 5, column 5 starts at 250 + 10 = 260, where a five-wide first
        // area ends. The shift is the same for any column above 0.
        const float ax = a.x * cell + (a.x > 0 ? 2.0f * gap : 0.0f);
        const float ay = a.y * cell + (a.y > 0 ? 2.0f * gap : 0.0f);
        // An area without an entry in colors counts as EMPTY and gets the untinted empty picture.
        const int color = i < colors.size() ? colors[i] : cell_state::EMPTY;
        // An area two cells high, with cells of 50 and a gap of 5, starts at 5 + 3 * 50 = 155 and
        // is 105 high, so the cut ends at 260, the picture's lower edge. This needs a height of at
        // most 5.
        const float top = gap + (5 - a.h) * cell;  // the block picture's lower rows
        engine::Sprite* back = cut_sprite(
            color == cell_state::EMPTY ? textures::FIELD_BASE_EMPTY : textures::FIELD_BASE_FILL,
            0.0f, top, gap + a.w * cell, gap + a.h * cell);
        if (back != nullptr) {
            if (color != cell_state::EMPTY) back->setColor(field_color(color));
            back->setPosition(ax, ay);
            addChild(back, 0);
        }
        // Indexes run along the whole board's width, with row 0 at the bottom. On a board 10 wide,
        // index 17 is column 7, row 1; in an area starting at column 5 its centre is x = 260 + 5 +
        // 25 + 2 * 50 = 390 and y = 5 + 25 + 50 = 80.
        for (int j = 0; j < a.h; ++j)
            for (int k = 0; k < a.w; ++k)
                _centres[a.x + k + width * (a.y + j)] =
                    engine::Vec2(ax + gap + static_cast<float>(_cell / 2) + k * cell,
                                 ay + gap + static_cast<float>(_cell / 2) + j * cell);
        // The base cut has only the left and lower borders. The right one reuses the picture's
        // left strip, and the upper one below its top strip, both from the empty picture even when
        // the area is coloured.
        if (engine::Sprite* right =
                cut_sprite(textures::FIELD_BASE_EMPTY, 0.0f, top, gap, gap + a.h * cell)) {
            right->setPosition(ax + gap + a.w * cell, ay);
            addChild(right, 0);
        }
        if (engine::Sprite* upper =
                cut_sprite(textures::FIELD_BASE_EMPTY, 0.0f, 0.0f, a.w * cell + 2.0f * gap, gap)) {
            upper->setPosition(ax, ay + gap + a.h * cell);
            addChild(upper, 0);
        }
        // The board's size is the furthest right and upper edge of its areas, so their order does
        // not matter.
        extent_w = std::max(extent_w, ax + a.w * cell + 2.0f * gap);
        extent_h = std::max(extent_h, ay + a.h * cell + 2.0f * gap);
    }
    setDefaultSize(extent_w, extent_h);

    for (const auto& [index, value] : clues) {
        const auto mark = marks.find(index);
        const bool marked = mark != marks.end() && mark->second;
        // The same two colours as in invert, so invert(index, false) also takes away a mark set
        // here.
        const engine::Color3B tint = resources()->getColor(marked ? -1 : 0);
        const engine::Vec2 centre = getCellPosition(index);
        std::vector<Num*>& list = _digits[index];
        Num* units = Num::create(value % 10, false);
        if (units == nullptr) continue;
        units->setColor(tint);
        addChild(units, 2);
        // The units digit comes first in the list and the tens digit, if there is one, second.
        list.push_back(units);
        units->setPosition(centre);
        // Two digits are the limit: 12 gives 1 and 2, but 120 gives 12 for the tens, which Num
        // shows as 0.
        if (value > 9) {
            Num* tens = Num::create(value / 10, false);
            // If the tens digit cannot be made, the units digit stays alone in the centre.
            if (tens == nullptr) continue;
            tens->setColor(tint);
            addChild(tens, 2);
            list.push_back(tens);
            const float w = units->getContentSize().width;
            // The centres end up 0.9 of a digit width apart: with digits 20 wide they sit 9 to
            // either side of the cell's centre.
            tens->setPosition(centre.x - 0.45f * w, centre.y);
            units->setPosition(centre.x + 0.45f * w, centre.y);
        }
    }
    return true;
}

engine::Vec2 TutorialField::getCellPosition(int index) const {
    const auto it = _centres.find(index);
    // An index outside the areas gives the board's origin instead of an error, so a wrong cell in
    // a lesson shows up in the corner.
    return it == _centres.end() ? engine::Vec2::ZERO : it->second;
}

engine::Sprite* TutorialField::getContent(int index) const {
    const auto it = _contents.find(index);
    return it == _contents.end() ? nullptr : it->second;
}

const std::vector<Num*>& TutorialField::getDigits(int index) const {
    // Static, so the returned reference stays valid for cells without a clue.
    static const std::vector<Num*> none;
    const auto it = _digits.find(index);
    return it == _digits.end() ? none : it->second;
}

void TutorialField::fade_out(engine::Sprite* sprite) {
    // A sprite still fading in stops first, so that the two fades do not fight; once faded it
    // leaves the board, which keeps a looping lesson's node count bounded.
    sprite->stopAllActions();
    sprite->runAction(engine::Sequence::create(kelo::FadeOutAndHide::create(CONTENT_FADE_OUT),
                                               engine::RemoveSelf::create(true)));
}

// Crossfades a cell: the old content fades out while the new one fades in. A null sprite, passed
// by empty or left by a missing picture, just clears the cell.
void TutorialField::replace(int index, engine::Sprite* sprite) {
    const auto it = _contents.find(index);
    if (it != _contents.end()) {
        fade_out(it->second);
        // The old sprite removes itself after its fade, so its pointer must leave the map now or
        // it would dangle.
        _contents.erase(it);
    }
    if (sprite == nullptr) return;
    sprite->setPosition(getCellPosition(index));
    // Hidden until the fade-in action starts, so that it does not flash at full opacity first.
    sprite->setVisible(false);
    // Layer 1 lies above the board's base at 0 and below the clue digits at 2, so a clue stays
    // readable on a filled cell.
    addChild(sprite, 1);
    sprite->runAction(kelo::ShowAndFadeIn::create(consts::ANIMATION_DURATION));
    _contents[index] = sprite;
}

void TutorialField::fill(int index, int color) {
    // The patch is one gap larger than the cell: with cells of 50 and a gap of 5 it is 55 square
    // and reaches 2.5 past each edge.
    engine::Sprite* sprite =
        cut_sprite(textures::FIELD_BASE_FILL, 0.0f, 0.0f, static_cast<float>(_cell + _gap),
                   static_cast<float>(_cell + _gap));
    if (sprite != nullptr) {
        // cut_sprite anchors at the bottom-left corner, but replace places the sprite by the
        // cell's centre.
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sprite->setColor(field_color(color));
    }
    replace(index, sprite);
}

void TutorialField::dot(int index) {
    const kelo::Frame& frame = _dots ? textures::FIELD_CELL_DOT : textures::FIELD_CELL_CROSS;
    engine::SpriteFrame* f = frame.get_frame();
    replace(index, f != nullptr ? engine::Sprite::createWithSpriteFrame(f) : nullptr);
}

void TutorialField::empty(int index) {
    if (_contents.count(index) != 0) replace(index, nullptr);
}

void TutorialField::slash(int index, bool on) {
    // A cell without a clue has no digits, so slashing it changes nothing.
    for (Num* num : getDigits(index)) num->setSlashed(on);
}

void TutorialField::invert(int index, bool flag) {
    const engine::Color3B tint = resources()->getColor(flag ? -1 : 0);
    for (Num* num : getDigits(index)) num->setColor(tint);
}

// ---- TutorialHand ---------------------------------------------------------------------------

TutorialHand* TutorialHand::create(int cell_size, Skin skin) {
    auto* hand = new (std::nothrow) TutorialHand();
    if (hand == nullptr) return nullptr;
    if (!hand->initHand(cell_size, skin)) {
        delete hand;
        return nullptr;
    }
    hand->autorelease();
    return hand;
}

bool TutorialHand::initHand(int cell_size, Skin skin) {
    if (!Image::init(textures::HAND.get_frame(), engine::Vec2::ZERO)) return false;
    // The cell size divides in travel_time, so it must not be 0.
    _cell = std::max(1, cell_size);
    if (skin == SKIN_1) {
        // The anchor is the point of the picture that lands on the target, so another hand picture
        // needs its own values.
        setAnchorPoint(engine::Vec2(0.29f, 0.98f));
        _max_opacity = 230;
    } else {
        setAnchorPoint(engine::Vec2(0.36f, 0.93f));
        _max_opacity = 255;
    }
    return true;
}

float TutorialHand::travel_time(const engine::Vec2& from, const engine::Vec2& to) const {
    // The pace is constant at half a second per cell: 150 units with cells of 50 take 1.5 s.
    return from.distance(to) / static_cast<float>(_cell) * GESTURE_STEP;
}

void TutorialHand::start_at(const engine::Vec2& point) {
    // Ends a gesture still running; otherwise both would set the hand's position, scale and
    // opacity. The next press fades and scales to fixed values, so it does not matter where the
    // old gesture stopped.
    stopActionByTag(GESTURE_TAG);
    // Through the origin, so that the layout moves the hand even to the point it had last.
    setAbsolutePosition(engine::Vec2::ZERO);
    setAbsolutePosition(point);
}

engine::FiniteTimeAction* TutorialHand::press() const {
    return engine::Spawn::create(kelo::FadeTo::create(GESTURE_STEP, _max_opacity),
                                 kelo::Scale_to::create(GESTURE_STEP, _base_scale - 0.1f));
}

engine::FiniteTimeAction* TutorialHand::release() const {
    return engine::Spawn::create(kelo::FadeTo::create(GESTURE_STEP, 0),
                                 kelo::Scale_to::create(GESTURE_STEP, _base_scale));
}

void TutorialHand::touch(const engine::Vec2& point, std::function<void()> callback) {
    start_at(point);
    auto* gesture = engine::Sequence::create(
        press(), engine::CallFunc::create([callback = std::move(callback)] {
            // The callback may be empty, and calling an empty std::function throws.
            if (callback) callback();
        }),
        release());
    if (gesture == nullptr) return;
    gesture->setTag(GESTURE_TAG);
    runAction(gesture);
}

void TutorialHand::touchAndMove(const engine::Vec2& from, const engine::Vec2& to,
                                std::function<void()> callback, bool hide) {
    start_at(from);
    std::vector<engine::FiniteTimeAction*> steps{
        press(), engine::CallFunc::create([callback = std::move(callback)] {
            if (callback) callback();
        }),
        engine::DelayTime::create(GESTURE_PAUSE),
        kelo::AbsoluteMoveTo::create(travel_time(from, to), to)};
    run_gesture(std::move(steps), hide);
}

// Moves on from where the hand stands, with no press and no callback; opacity and scale stay as
// they are until the optional release.
void TutorialHand::move_and_hide(const engine::Vec2& point, bool hide) {
    stopActionByTag(GESTURE_TAG);
    std::vector<engine::FiniteTimeAction*> steps{
        kelo::AbsoluteMoveTo::create(travel_time(getAbsolutePosition(), point), point)};
    run_gesture(std::move(steps), hide);
}

// Without hide the hand stays visible and pressed at the end, until another gesture takes over.
void TutorialHand::run_gesture(std::vector<engine::FiniteTimeAction*> steps, bool hide) {
    if (hide) {
        steps.push_back(engine::DelayTime::create(GESTURE_PAUSE));
        steps.push_back(release());
    }
    auto* gesture = engine::Sequence::create(steps);
    if (gesture == nullptr) return;
    gesture->setTag(GESTURE_TAG);
    runAction(gesture);
}

// ---- TutorialFiller -------------------------------------------------------------------------

TutorialFiller* TutorialFiller::create(int cell_size) {
    auto* filler = new (std::nothrow) TutorialFiller();
    if (filler == nullptr) return nullptr;
    if (!filler->initFiller(cell_size)) {
        delete filler;
        return nullptr;
    }
    filler->autorelease();
    return filler;
}

bool TutorialFiller::initFiller(int cell_size) {
    if (!Node::init()) return false;
    _cell = std::max(1, cell_size);
    _highlight = kelo::Image::create(textures::CELL_HIGHLIGHT.get_frame());
    _fill_button = kelo::Image::create(textures::FILLER_FILL_BG.get_frame());
    _fill_icon = kelo::Image::create(textures::FILLER_FILL.get_frame());
    // These three pictures are required, unlike the dot button's further down.
    if (_highlight == nullptr || _fill_button == nullptr || _fill_icon == nullptr) return false;
    _highlight->setRelativePositionByParent(0.5f, 0.5f);
    _highlight->setColor(resources()->getColor(0));
    addChild(_highlight);

    const float hw = _highlight->getContentSize().width;
    const float bw = _fill_button->getContentSize().width;
    // Makes the button 0.9 times as wide as the highlight: with widths of 60 and 108 the scale is
    // 0.9 * 60 / 108 = 0.5. A button without width keeps scale 1.
    const float s = bw > 0.0f ? 0.9f * hw / bw : 1.0f;
    _fill_button->setScale(s);
    _fill_button->setRelativePositionByParent(0.5f, 0.0f);
    // The offset is multiplied by the scale, so the distance below the highlight follows the
    // button's size. The dot button uses the same rule with a larger factor and ends up lower.
    _fill_button->setRelativePosition(0.0f, -0.6f * s);
    _fill_icon->setRelativePositionByParent(0.5f, 0.5f);
    _fill_icon->setColor(field_color(0));
    _fill_button->addChild(_fill_icon);
    addChild(_fill_button);

    // A skin without the dot button's picture has no dot button.
    if (engine::SpriteFrame* back = textures::FILLER_DOT_BG.get_frame()) {
        _dot_button = kelo::Image::create(back);
        const bool dots = t_singleton<Preferences>::i()->isDotsEnabled();
        kelo::Image* icon =
            kelo::Image::create((dots ? textures::FILLER_DOT : textures::FILLER_CROSS).get_frame());
        if (_dot_button != nullptr) {
            _dot_button->setScale(s);
            _dot_button->setRelativePositionByParent(0.5f, 0.0f);
            _dot_button->setRelativePosition(0.0f, -2.05f * s);
            _dot_button->setOpacity(220);
            if (icon != nullptr) {
                icon->setRelativePositionByParent(0.5f, 0.5f);
                icon->setOpacity(250);
                icon->setColor(field_color(0));
                _dot_button->addChild(icon);
            }
            addChild(_dot_button);
        }
    }
    // The filler is as large as its highlight alone. The children's relative places and the half
    // height in getFillPosition count on this size.
    setAbsoluteSize(_highlight->getContentSize());
    return true;
}

// Stops only an earlier fade. A travel started by moveAndHide has its own tag and goes on, so a
// script must let it end before showing the filler elsewhere.
void TutorialFiller::jump_and_fade(const engine::Vec2& point, uint8_t opacity) {
    stopActionByTag(FADE_TAG);
    // Through the origin for the same reason as in TutorialHand::start_at.
    setAbsolutePosition(engine::Vec2::ZERO);
    setAbsolutePosition(point);
    engine::Action* fade = kelo::FadeTo::create(GESTURE_STEP, opacity);
    fade->setTag(FADE_TAG);
    runAction(fade);
}

void TutorialFiller::show(const engine::Vec2& point) {
    jump_and_fade(point, 230);
}

void TutorialFiller::hide(const engine::Vec2& point) {
    // Jumps to the point before fading, so it should be the cell where the filler already stands.
    jump_and_fade(point, 0);
}

void TutorialFiller::moveAndHide(const engine::Vec2& from, const engine::Vec2& to, bool hide) {
    stopActionByTag(TRAVEL_TAG);
    setAbsolutePosition(engine::Vec2::ZERO);
    setAbsolutePosition(from);
    // The two delays stand for the hand's press and its pause, so that the filler sets off at the
    // same moment as a hand started by touchAndMove.
    std::vector<engine::FiniteTimeAction*> steps{
        engine::DelayTime::create(GESTURE_STEP), engine::DelayTime::create(GESTURE_PAUSE),
        kelo::AbsoluteMoveTo::create(from.distance(to) / static_cast<float>(_cell) * GESTURE_STEP,
                                     to)};
    if (hide) {
        steps.push_back(engine::DelayTime::create(GESTURE_PAUSE));
        // This fade belongs to the travel sequence and runs under TRAVEL_TAG, not FADE_TAG.
        steps.push_back(kelo::FadeTo::create(GESTURE_STEP, 0));
    }
    auto* travel = engine::Sequence::create(steps);
    if (travel == nullptr) return;
    travel->setTag(TRAVEL_TAG);
    runAction(travel);
}

engine::Vec2 TutorialFiller::getFillPosition() const {
    const engine::Vec2& p = getPosition();
    // Turns the button's place inside the filler into the filler's parent's coordinates, taking
    // the filler's position as its centre: with y 200, height 60 and the button at -30 the result
    // is 200 - 30 - 30 = 140.
    return engine::Vec2(p.x, p.y - 0.5f * getContentSize().height + _fill_button->getPosition().y);
}

engine::Vec2 TutorialFiller::getDotPosition() const {
    // Without a dot button the fill button stands for it.
    if (_dot_button == nullptr) return getFillPosition();
    const engine::Vec2& p = getPosition();
    return engine::Vec2(p.x, p.y - 0.5f * getContentSize().height + _dot_button->getPosition().y);
}

void TutorialFiller::set_highlight_color(int color) {
    _highlight->setColor(resources()->get_game_color(color).color);
}

void TutorialFiller::set_color(int color) {
    // Takes the plain game colour, whereas the icon starts with the colour meant for the field.
    // The dot button's icon keeps its colour.
    _fill_icon->setColor(resources()->get_game_color(color).color);
}

void TutorialFiller::setDotVisible(bool visible) {
    if (_dot_button != nullptr) _dot_button->setVisible(visible);
}

// ---- TutorialScene --------------------------------------------------------------------------

TutorialScene* TutorialScene::create() {
    auto* scene = new (std::nothrow) TutorialScene();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool TutorialScene::init() {
    if (!Node::init()) return false;
    // Asks the engine to call update every frame; without it the timeline would stand still.
    scheduleUpdate();
    return true;
}

void TutorialScene::update(float dt) {
    Node::update(dt);
    // Advances the script by the frame's time, so its steps follow elapsed seconds and not the
    // number of frames.
    _timeline.step(dt);
}
