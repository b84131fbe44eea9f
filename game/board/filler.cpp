/*
 * Turns a one-finger drag on a floating pen into paint calls at a point offset from the pen's
 * centre. A press that lands on the visible pen registers it with the frame-rate manager, runs the
 * press callback and paints once; moves shift the pen and paint again. The gesture finishes
 * through either the ended or the cancelled handler, which settles the stroke with Controls.
 * Touches arrive only between onEnter and onExit, where the listener lives. The concrete pens
 * differ only in the images, scales, tip offset and mode set in their init.
 */
#include "game/board/filler.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "game/board/controls.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"

namespace {

// Two-step construction: a pen whose init fails is deleted at once and null is returned. A good
// one is autoreleased, so the caller must add it to a parent or retain it.
template <class T>
T* make() {
    auto* pen = new T();
    if (!pen->init()) {
        delete pen;
        return nullptr;
    }
    pen->autorelease();
    return pen;
}

}  // namespace

Filler::~Filler() {
    release_fps();
}

// Shared first step of each pen's init; the looks adjust _tip, _background and _tip_offset
// afterwards, so it must succeed before they touch them.
bool Filler::build(engine::SpriteFrame* background, float scale, engine::SpriteFrame* tip,
                   float tip_scale) {
    if (!engine::Node::init() || background == nullptr || tip == nullptr) return false;
    // Lets the fades run on the pen reach both child sprites.
    setCascadeOpacityEnabled(true);
    _background = engine::Sprite::createWithSpriteFrame(background);
    _tip = engine::Sprite::createWithSpriteFrame(tip);
    if (_background == nullptr || _tip == nullptr) return false;
    _background->setScale(scale);
    _tip->setScale(tip_scale);
    // The pen node itself stays unscaled and takes the scaled background size, so the hit test in
    // node space matches what is drawn.
    const engine::Size size = _background->getContentSize() * scale;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(size);
    _background->setPosition(size.width / 2, size.height / 2);
    _tip->setPosition(size.width / 2, size.height / 2);
    addChild(_background, 0);
    addChild(_tip, 1);
    // Starts hidden and fully transparent, so the pen takes no touches until show has run.
    setVisible(false);
    setOpacity(0);
    return true;
}

bool Filler::isShown() const {
    return isVisible() && getOpacity() > 0;
}

void Filler::show(const engine::Vec2& p) {
    const engine::Vec2 local = getParent() != nullptr ? getParent()->convertToNodeSpace(p) : p;
    // Subtracting the offset makes getTip() equal the requested point. With an offset of (0, 63),
    // showing at local (200, 300) puts the pen's centre at (200, 237).
    setPosition(local - _tip_offset);
    // Drops a fade still running, so a quick hide and show don't fight over opacity and
    // visibility.
    stopAllActions();
    runAction(kelo::ShowAndFadeIn::create(FADE));
}

void Filler::hide() {
    stopAllActions();
    runAction(kelo::FadeOutAndHide::create(FADE));
}

void Filler::setColor(int color) {
    if (_tip != nullptr) {
        _tip->setColor(t_singleton<Resources>::i()->get_game_color(color).get_for_field());
    }
    // The game colour doubles as the value that later strokes pass to Controls::fill.
    _mode = color;
}

// Tests the background's rectangle, edges included. The painting tip of the pens here lies above
// that rectangle, so pressing at the tip doesn't grab the pen.
bool Filler::isContainsTouch(engine::Touch* touch) const {
    if (touch == nullptr) return false;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

// The flag pairs one remove with each add, so the end, cancel, exit and destructor paths can all
// call this.
void Filler::release_fps() {
    if (!_fps) return;
    _fps = false;
    t_singleton<kelo::FpsManager>::i()->remove(this);
}

bool Filler::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    (void)event;
    if (touch == nullptr) return false;
    if (touch->getId() != 0) {
        // Another finger ends the pen's own gesture.
        if (_moving || _fps) onTouchCancelled(touch, event);
        return false;
    }
    if (!isVisible() || getOpacity() == 0 || getDisplayedOpacity() == 0) return false;
    if (!isContainsTouch(touch)) return false;
    t_singleton<kelo::FpsManager>::i()->add(this);
    _fps = true;
    _cancelled = false;
    if (_on_press) _on_press(this);
    if (_controls != nullptr) {
        // getTip() is in the parent's coordinates, so the parent does the conversion to world
        // space.
        const engine::Vec2 tip =
            getParent() != nullptr ? getParent()->convertToWorldSpace(getTip()) : getTip();
        // Painting at touch-down lets a plain tap fill without any movement.
        _controls->fill(tip, _mode, touch->getLocation());
    }
    return true;
}

void Filler::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    (void)event;
    // After a second finger cancels the stroke, the first finger's remaining moves are ignored.
    if (_cancelled || touch == nullptr) return;
    if (!_moving) {
        const engine::Vec2 d = touch->getLocation() - touch->getStartLocation();
        // Small jitter doesn't move the pen until one axis passes the threshold. Travel before
        // that isn't made up: only the latest delta is applied from then on.
        if (!screen::isExceededTouchMin(d.x) && !screen::isExceededTouchMin(d.y)) return;
        _moving = true;
    }
    setPosition(getPosition() + touch->getDelta());
    if (_controls != nullptr) {
        const engine::Vec2 tip =
            getParent() != nullptr ? getParent()->convertToWorldSpace(getTip()) : getTip();
        _controls->fill(tip, _mode, touch->getLocation());
    }
}

void Filler::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    (void)touch, (void)event;
    release_fps();
    // A cancelled stroke has already run the release callback and Controls::cancel, so lifting the
    // first finger must not also call done().
    if (!_cancelled) {
        if (_on_release) _on_release(this);
        if (_controls != nullptr) _controls->done();
        _moving = false;
    }
}

void Filler::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    (void)touch, (void)event;
    release_fps();
    if (_on_release) _on_release(this);
    if (_controls != nullptr) _controls->cancel();
    // Stays set until the next accepted press, which keeps the rest of this gesture silent.
    _cancelled = true;
    _moving = false;
}

void Filler::onEnter() {
    engine::Node::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (listener == nullptr) return;
    // A touch the pen accepts doesn't reach listeners behind it; a rejected one passes on.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    // Kept so that onExit can remove exactly this listener, whose lambdas capture the raw pen
    // pointer.
    _listener.reset(listener);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Filler::onExit() {
    if (_listener) {
        getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
    release_fps();
    engine::Node::onExit();
}

// ---- Looks ---------------------------------------------------------------------------------

filler_fill* filler_fill::create() {
    return filler_fill_pencil::create();
}

filler_fill_pencil* filler_fill_pencil::create() {
    return make<filler_fill_pencil>();
}

bool filler_fill_pencil::init() {
    const float scale = 0.9f;
    if (!build(textures::FILLER_FILL_BG, scale, textures::FILLER_FILL, scale)) return false;
    _tip->setColor(t_singleton<Resources>::i()->getColor(0));
    // The offset runs from the pen's centre. For a background 100 high it is 0.7 * 100 * 0.9 = 63,
    // which is 18 above the top edge at 45.
    _tip_offset = engine::Vec2(0, 0.7f * _background->getContentSize().height * scale);
    _mode = 0;
    return true;
}

filler_fill_original* filler_fill_original::create() {
    return make<filler_fill_original>();
}

bool filler_fill_original::init() {
    const float scale = 0.7f;
    if (!build(textures::FILLER_FILL_BG, scale, textures::FILLER_FILL, 0.95f * scale)) {
        return false;
    }
    _background->setOpacity(220);
    _tip->setColor(t_singleton<Resources>::i()->getColor(0));
    _tip_offset = engine::Vec2(0, 0.85f * _background->getContentSize().height * scale);
    _mode = 0;
    return true;
}

FillerCross* FillerCross::create() {
    return make<FillerCross>();
}

bool FillerCross::init() {
    const float scale = 0.85f;
    // The preference is read once here, so an existing pen keeps its image if the setting changes
    // later.
    const bool dots = t_singleton<Preferences>::i()->isDotsEnabled();
    if (!build(textures::FILLER_DOT_BG, scale, dots ? textures::FILLER_DOT : textures::FILLER_CROSS,
               1.02f * scale)) {
        return false;
    }
    _background->setOpacity(220);
    _tip->setOpacity(200);
    _tip->setColor(t_singleton<Resources>::i()->get_game_color(0).get_for_field());
    // A much longer reach than the fill pens have: a background 100 high gives 1.9 * 100 * 0.85 =
    // 161.5 above the centre.
    _tip_offset = engine::Vec2(0, 1.9f * _background->getContentSize().height * scale);
    _mode = cell_state::CROSSED;
    return true;
}
