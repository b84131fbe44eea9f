/*
 * Builds a lesson scene and records its script as timed callbacks on that scene. The constructor
 * or zoom assembles board, hands and filler; start sets the first picture; the step methods then
 * add actions in ascending time. Board changes are plain data until run wraps them in a callback,
 * and most gestures pass that callback to the hand, which calls it when its press ends. A Lesson
 * is only a handle of plain pointers and may be gone before its steps run. On an invalid lesson
 * start and the steps do nothing.
 */
#include "game/widgets/lesson.h"

#include <cmath>
#include <utility>

#include "engine/actions/actions.h"
#include "game/data/textures.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/descriptors.h"

namespace lesson_script {

namespace {
constexpr float PINCH_DURATION = 1.0f;
constexpr float PINCH_SCALE = 0.8f;
constexpr float ZOOM_HAND_SCALE = 0.75f;
constexpr float BUTTON_SCALE = 0.8f;
constexpr float BUTTON_PRESSED_SCALE = 1.0f;
}  // namespace

kelo::Image* side_button(TutorialField* field, const kelo::Frame& icon, const engine::Color3B* tint,
                         uint8_t button_opacity, uint8_t icon_opacity) {
    if (field == nullptr) return nullptr;
    kelo::Image* button = kelo::Image::create(textures::HUD_BUTTON.get_sprite());
    if (button == nullptr) return nullptr;
    button->setScale(BUTTON_SCALE);
    button->setOpacity(button_opacity);
    button->setRelativePositionByParent(1.0f, 0.5f);
    button->setRelativePosition(0.75f, 0.0f);
    // A missing icon leaves a bare button that is still returned; a null field or a missing button
    // picture gives null.
    if (kelo::Image* picture = kelo::Image::create(icon.get_frame())) {
        picture->setOpacity(icon_opacity);
        picture->setRelativePositionByParent(0.5f, 0.5f);
        if (tint != nullptr) picture->setColor(*tint);
        button->addChild(picture);
    }
    field->addChild(button);
    return button;
}

// Whatever was created is autoreleased, so the failure path deletes nothing and just clears
// _scene, which makes valid() false.
Lesson::Lesson(const Board& board, float scale, float height_factor, bool filler) {
    _scale = scale;
    _scene = TutorialScene::create();
    _field = TutorialField::create(board.width, board.height, board.areas, board.clues,
                                   board.colors, board.marks);
    if (_scene == nullptr || _field == nullptr) {
        _scene = nullptr;
        return;
    }
    _field->setScale(scale);
    _field->setRelativePositionByParent(0.5f, 0.5f);
    _scene->addChild(_field);
    if (filler) {
        _filler = TutorialFiller::create(_field->getCellSize());
        if (_filler != nullptr) {
            _filler->setOpacity(0);
            // Filler and hand share z order 2, so adding the filler first is what keeps it under
            // the hand.
            _field->addChild(_filler, 2);
        }
    }
    _hand = TutorialHand::create(_field->getCellSize(), TutorialHand::SKIN_0);
    if (_hand != nullptr) {
        _hand->setOpacity(0);
        _hand->setAbsolutePosition(_field->getCellPosition(0));
        _field->addChild(_hand, 2);
    }
    _scene->setRelativeSizeByNode(_field, 1.0f, height_factor);
}

// Leaves _filler null, so filler changes and filler button steps have no effect here. The hands
// are children of the scene, not of the board, so scaling the board in pinch does not scale or
// shift them.
Lesson Lesson::zoom(const Board& board, float scale, float height_factor) {
    Lesson l;
    l._scale = scale;
    l._scene = TutorialScene::create();
    l._field = TutorialField::create(board.width, board.height, board.areas, board.clues,
                                     board.colors, board.marks);
    if (l._scene == nullptr || l._field == nullptr) {
        l._scene = nullptr;
        return l;
    }
    l._field->setScale(scale);
    l._field->setRelativePositionByParent(0.5f, 0.5f);
    l._scene->addChild(l._field);
    l._hand = TutorialHand::create(l._field->getCellSize(), TutorialHand::SKIN_0);
    l._hand_b = TutorialHand::create(l._field->getCellSize(), TutorialHand::SKIN_0);
    if (l._hand != nullptr) {
        l._hand->setFlippedX(true);
        l._hand->setScale(ZOOM_HAND_SCALE);
        l._hand->setRelativePositionByParent(0.2f, 0.6f);
        l._scene->addChild(l._hand, 1);
    }
    if (l._hand_b != nullptr) {
        l._hand_b->setScale(ZOOM_HAND_SCALE);
        l._hand_b->setRelativePositionByParent(0.8f, 0.6f);
        l._scene->addChild(l._hand_b, 1);
    }
    l._scene->setRelativeSizeByNode(l._field, 1.0f, height_factor);
    return l;
}

// Needs a valid lesson, since _field is used unchecked; start and action test that before a change
// gets here.
void Lesson::apply(const Change& c) const {
    switch (c.kind) {
        case Change::FILL:
            _field->fill(c.first, c.color);
            break;
        case Change::SLASH:
            _field->slash(c.first, true);
            break;
        case Change::UNSLASH:
            // Ranges include both ends: unslash(7, 11) covers five cells, and a last below first
            // covers none.
            for (int i = c.first; i <= c.last; ++i) _field->slash(i, false);
            break;
        case Change::EMPTY:
            for (int i = c.first; i <= c.last; ++i) _field->empty(i);
            break;
        case Change::DOT:
            _field->dot(c.first);
            break;
        case Change::FILLER_SHOW:
            // The filler is a child of the board, so cell positions can be handed to it unchanged.
            if (_filler) _filler->show(_field->getCellPosition(c.first));
            break;
        case Change::FILLER_HIDE:
            if (_filler) _filler->hide(_field->getCellPosition(c.first));
            break;
        case Change::HIGHLIGHT:
            if (_filler) _filler->set_highlight_color(c.first);
            break;
        case Change::PEN_COLOUR:
            if (_filler) _filler->set_color(c.first);
            break;
    }
}

void Lesson::start(const Changes& changes) {
    if (!valid()) return;
    for (const Change& c : changes) apply(c);
}

std::function<void()> Lesson::run(Changes changes) const {
    // The widgets belong to the scene that holds the callback, so plain pointers stay valid.
    const Lesson self = *this;
    // Captures a copy, because the Lesson is often a local, as in zoom_scene, and a captured this
    // would dangle by the time the step runs.
    return [self, changes = std::move(changes)] {
        for (const Change& c : changes) self.apply(c);
    };
}

void Lesson::action(float t, std::function<void()> callback) {
    if (valid()) _scene->addAction(t, std::move(callback));
}

void Lesson::tap(float t, int cell, Changes at_press) {
    TutorialHand* hand = _hand;
    TutorialField* field = _field;
    // The changes come with the end of the press, half a second after the step: tap(1, 1,
    // {fill(1)}) fills the cell at 1.5 s. Without a hand they do not happen at all.
    action(t, [hand, field, cell, effects = run(std::move(at_press))] {
        if (hand) hand->touch(field->getCellPosition(cell), effects);
    });
}

void Lesson::drag(float t, int from, int to) {
    press_drag(t, from, to, {});
}

void Lesson::press_drag(float t, int from, int to, Changes at_press) {
    TutorialHand* hand = _hand;
    TutorialField* field = _field;
    action(t, [hand, field, from, to, effects = run(std::move(at_press))] {
        // The final true makes the hand fade out at the end of the drag.
        if (hand)
            hand->touchAndMove(field->getCellPosition(from), field->getCellPosition(to), effects,
                               true);
    });
}

void Lesson::at(float t, Changes changes) {
    action(t, run(std::move(changes)));
}

void Lesson::reset(float t, Changes changes, std::function<void()> also) {
    action(t, [effects = run(std::move(changes)), also = std::move(also)] {
        effects();
        // An empty std::function throws when called, and reset's default for also is empty.
        if (also) also();
    });
}

void Lesson::button_tap(float t, kelo::Image* button) {
    TutorialHand* hand = _hand;
    action(t, [hand, button] {
        if (button == nullptr || hand == nullptr) return;
        // The button and the hand are both children of the board, so the button's position is
        // valid for the hand. The growth starts when the press ends.
        hand->touch(button->getPosition(), [button] {
            button->runAction(
                kelo::Scale_to::create(consts::ANIMATION_DURATION, BUTTON_PRESSED_SCALE));
        });
    });
}

std::function<void()> Lesson::shrink(kelo::Image* button) {
    return [button] {
        if (button)
            button->runAction(kelo::Scale_to::create(consts::ANIMATION_DURATION, BUTTON_SCALE));
    };
}

void Lesson::fill_button_tap(float t, Changes at_press) {
    TutorialHand* hand = _hand;
    TutorialFiller* filler = _filler;
    action(t, [hand, filler, effects = run(std::move(at_press))] {
        // The button's place is read when the step runs, because the filler moves during a lesson.
        if (hand && filler) hand->touch(filler->getFillPosition(), effects);
    });
}

void Lesson::dot_button_tap(float t, Changes at_press) {
    TutorialHand* hand = _hand;
    TutorialFiller* filler = _filler;
    action(t, [hand, filler, effects = run(std::move(at_press))] {
        if (hand && filler) hand->touch(filler->getDotPosition(), effects);
    });
}

void Lesson::fill_button_drag(float t, int from, int to, Changes at_press) {
    TutorialHand* hand = _hand;
    TutorialFiller* filler = _filler;
    TutorialField* field = _field;
    action(t, [hand, filler, field, from, to, effects = run(std::move(at_press))] {
        if (hand == nullptr || filler == nullptr) return;
        // Read before moveAndHide below puts the filler elsewhere.
        const engine::Vec2 p = filler->getFillPosition();
        // The hand keeps the button's height and changes only its x, so from and to should lie in
        // one row.
        hand->touchAndMove(p, engine::Vec2(field->getCellPosition(to).x, p.y), effects, true);
        // Hand and filler travel together when the filler already stands at from: both wait 0.7 s,
        // then take 0.5 s per cell. A drag over two cells arrives after 1.7 s.
        filler->moveAndHide(field->getCellPosition(from), field->getCellPosition(to), true);
    });
}

// With sign 1 the first hand goes left and the second right, with -1 the reverse, while the board
// scales to board_scale over the same second.
void Lesson::pinch(float t, float sign, float board_scale) {
    TutorialHand* a = _hand;
    TutorialHand* b = _hand_b;
    TutorialField* field = _field;
    action(t, [a, b, field, sign, board_scale] {
        if (a == nullptr || b == nullptr) return;
        // A hand 120 wide at scale 0.75 moves 120 * 0.75 / 3 = 30. The absolute value keeps the
        // distance positive if the scale is negative.
        const float d = a->getContentSize().width * std::fabs(a->getScale()) / 3.0f;
        // The target counts from where the hand stands when the step runs, so one pinch must end
        // before the next starts, or the hands drift from their places.
        a->runAction(kelo::AbsoluteMoveTo::create(
            PINCH_DURATION, a->getAbsolutePosition() + engine::Vec2(-sign * d, 0.0f)));
        b->runAction(kelo::AbsoluteMoveTo::create(
            PINCH_DURATION, b->getAbsolutePosition() + engine::Vec2(sign * d, 0.0f)));
        field->runAction(kelo::Scale_to::create(PINCH_DURATION, board_scale));
    });
}

void Lesson::pinch_out(float t) {
    pinch(t, 1.0f, PINCH_SCALE);
}

void Lesson::pinch_in(float t) {
    // Goes back to the scale the board was assembled with, not to 1.0.
    pinch(t, -1.0f, _scale);
}

void Lesson::idle(float t) {
    // An empty action still takes a place on the timeline, which is how zoom_scene sets the length
    // of its loop.
    action(t, [] {});
}

TutorialScene* zoom_scene(const Board& board, float scale, float height_factor, float loop) {
    Lesson l = Lesson::zoom(board, scale, height_factor);
    if (!l.valid()) return nullptr;
    l.pinch_out(1);
    // The pinch out ends at 2.0 s, so the hands are at rest when this one reads their positions.
    // As steps go in ascending time, loop has to lie beyond 2.2.
    l.pinch_in(2.2f);
    l.idle(loop);
    return l.scene();
}

}  // namespace lesson_script
