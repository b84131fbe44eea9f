/*
 * Builds and runs the controls laid over the puzzle board: undo, hint, the number arrows, the fill
 * tools or pens, and the counter that follows the finger's run. The constructor reads the
 * interface and controls versions, init() builds the nodes that fit them, onNodeChanged() places
 * them, and onComplete() disarms and hides them. Taps are passed on to the owner, the board or the
 * input mode, each of which may be null. The selection lock on a tool marks it as the chosen one,
 * while a set of tags records which face the hint button shows, so neither depends on how far a
 * fade has got.
 */
#include "game/board/hud.h"

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "game/board/control_switcher.h"
#include "game/board/controls.h"
#include "game/board/field.h"
#include "game/board/filler.h"
#include "game/board/game_layout.h"
#include "game/board/logic/hud_rules.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"
#include "kelo/ui/scale9_sprite.h"
#include "kelo/ui/text.h"

namespace {

constexpr float HINT_FADE = 0.25f;
constexpr float COUNTER_FADE = 0.1f;
// The glide step ignores the elapsed time, so this interval, together with the step length, sets
// how fast the counter moves.
constexpr float COUNTER_STEP = 0.01f;
constexpr float ARROW_MOVE = 0.2f;

engine::Size hud_button_size() {
    return textures::HUD_BUTTON.get_original_size();
}

// The run counter's digits and signs in the game's own characters.
kelo::Label_batch::GlyphMap counter_glyphs() {
    // setCounterNum() writes only numbers from 1 up, so the digits are enough for it and no minus
    // sign is mapped.
    kelo::Label_batch::GlyphMap glyphs;
    for (int d = 0; d < 10; ++d) {
        glyphs[static_cast<char>('0' + d)] = textures::GAME_CHARS[d]->get_frame();
    }
    glyphs[':'] = textures::GAME_CHAR_COLON;
    glyphs['#'] = textures::GAME_CHAR_NUMBER;
    glyphs['.'] = textures::GAME_CHAR_DOT;
    glyphs['x'] = textures::GAME_CHAR_X;
    return glyphs;
}

}  // namespace

// Names the scheduled glide, so that the end of a run, the arrival at the target and onExit() all
// stop the same timer.
const std::string HudOriginal::COUNTER_KEY = "HudOriginal::setCounterPosition";

Hud* Hud::create(GameLayout* owner) {
    return HudOriginal::create(owner);
}

// A display whose init() fails has no owner yet and is deleted here. Otherwise it goes to the
// deferred release, and the caller must add it to a parent or retain it to keep it.
HudOriginal* HudOriginal::create(const Game_entity* master) {
    auto* hud = new HudOriginal(master);
    if (!hud->init()) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

HudOriginal::HudOriginal(const Game_entity* master) : Hud(master) {
    auto* preferences = t_singleton<Preferences>::i();
    // Settled once per display: with a tutorial present setCounterNum() returns at once, whatever
    // the preference says.
    _counter_enabled = tutorial == nullptr && preferences->is_cell_counter_enabled();
    // Both versions have to be known before init(), since the load steps choose their nodes by
    // them. A preference changed later shows only in the next display.
    _ui_version = preferences->get_ui_version();
    _controls_version = preferences->get_controls_version();
    _hint_confirmation =
        t_singleton<kelo::common_preferences>::i()->isHintConfirmationDialogEnabled();
}

bool HudOriginal::init() {
    if (!kelo::Node::init()) return false;
    load();
    return true;
}

// ---- Building ----------------------------------------------------------------------------

kelo::ScalableNode* HudOriginal::getHudNode(engine::SpriteFrame* frame,
                                            const engine::Vec2& icon_anchor, float icon_scale) {
    // Stacks a plate at depth 0 and an icon at depth 1, which other methods find again by
    // ICON_TAG. The node takes its size from the plate, and the icon is placed as a fraction of
    // that size, so the plate has to come first.
    auto* node = kelo::ScalableNode::create();
    if (node == nullptr) return nullptr;
    node->setCascadeOpacityEnabled(true);
    // A colour set on the node stays off its plate and icon; the tools tint their icon directly
    // instead.
    node->setCascadeColorEnabled(false);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    auto* background = engine::Sprite::createWithSpriteFrame(
        _ui_version == 1 ? textures::BUTTON_HUD_2 : textures::BUTTON_HUD);
    if (background != nullptr) {
        background->setAnchorPoint(engine::Vec2::ZERO);
        background->setPosition(engine::Vec2::ZERO);
        node->setContentSize(background->getContentSize());
        node->addChild(background, 0);
        if (_ui_version == 1) background->setOpacity(PLATE_OPACITY);
    }
    // Version 1 dims the plate alone and leaves the icon at full strength. The other versions dim
    // the whole node, and the cascade carries that to both children.
    if (_ui_version != 1) node->setOpacity(BUTTON_OPACITY);
    if (frame != nullptr) {
        auto* icon = engine::Sprite::createWithSpriteFrame(frame);
        if (icon != nullptr) {
            const engine::Size& size = node->getContentSize();
            // On a 100 by 100 plate the anchor (0.49, 0.51) puts the icon at (49, 51).
            icon->setPosition(icon_anchor.x * size.width, icon_anchor.y * size.height);
            if (_ui_version == 0) icon->setScale(icon_scale);
            node->addChild(icon, 1, ICON_TAG);
        }
    }
    return node;
}

kelo::Button* HudOriginal::get_hud_node(engine::SpriteFrame* frame, float scale) {
    kelo::Button* button = kelo::Button::create(textures::HUD_BUTTON.get_sprite());
    if (button == nullptr) return nullptr;
    button->setOpacity(BUTTON_OPACITY);
    button->setAbsoluteSize(hud_button_size());
    if (kelo::Image* icon = button->add_image(frame)) {
        icon->setScale(scale);
        icon->setTag(ICON_TAG);
    }
    return button;
}

// Builds one arrow for both edges; the rotation turns it for the top one. With a plate 100 wide,
// version 1 gives a 140 by 140 button with its icon at x = 70 + 0.0556 * 100 = 75.56. The other
// versions give 140 by 240 with the icon at x = 70 + 0.1667 * 100 = 86.67.
kelo::Button* HudOriginal::get_arrow_node(float rotation) {
    kelo::Button* button = kelo::Button::create(false);
    if (button == nullptr) return nullptr;
    button->setCascadeOpacityEnabled(true);
    kelo::Image* image = nullptr;
    float icon_x = 0.5f;
    engine::SpriteFrame* icon_frame = nullptr;
    // The fallback width: version 1 replaces it with the width of its own plate, if that plate
    // could be made.
    float iw = hud_button_size().width;
    engine::Size size;
    if (_ui_version == 1) {
        image = kelo::Image::create(static_cast<engine::SpriteFrame*>(textures::BUTTON_HUD_2));
        if (image != nullptr) {
            image->setOpacity(PLATE_OPACITY);
            iw = image->getContentSize().width;
        }
        size = engine::Size(1.4f * iw, 1.4f * iw);
        icon_x = 0.5556f;
        icon_frame = textures::ICON_HUD_ARROW_2;
    } else {
        image = kelo::Image::create(textures::HUD_BUTTON.get_sprite());
        size = engine::Size(1.4f * iw, 2.4f * iw);
        button->setOpacity(BUTTON_OPACITY);
        icon_x = 0.6667f;
        icon_frame = textures::ICON_HUD_ARROW;
    }
    button->setAbsoluteSize(size);
    if (image != nullptr) {
        // Only the older plate is stretched to the button. In version 1 it keeps its own size, so
        // the button is wider than what is drawn, by a fifth of the plate's width on each side.
        if (_ui_version != 1) image->setAbsoluteSize(size);
        image->setRelativePositionByParent(0.5f, 0.5f);
        button->addChild(image, 0);
    }
    if (auto* icon = kelo::Image::create(icon_frame)) {
        icon->setAbsolutePosition(size.width / 2 + (icon_x - 0.5f) * iw, size.height / 2);
        button->addChild(icon, 1);
    }
    button->setRotation(rotation);
    return button;
}

// The order matters in one place: load_tools() makes the container to which the marking and colour
// tools are added, so it must run before both. The marking tools are added ahead of the colours.
void HudOriginal::load() {
    setCascadeOpacityEnabled(false);
    load_undo();
    load_hint();
    load_arrows();
    load_switcher();
    load_counter();
    load_tools();
    load_marking_tools();
    load_color_tools();
    load_pens();
    load_menu();
}

void HudOriginal::load_undo() {
    const bool v1 = _ui_version == 1;
    _undo = getHudNode(v1 ? textures::ICON_HUD_UNDO_2 : textures::ICON_HUD_UNDO,
                       v1 ? engine::Vec2(0.49f, 0.51f) : engine::Vec2(0.5f, 0.5f), 1.0f);
    if (_undo == nullptr) return;
    _undo->setOnTouchUpFunction([this](kelo::TouchNode*) { undo(); });
    addChild(_undo, 1);
    if (field != nullptr) {
        // The board's edge margin follows the undo button, cut to a whole number: a width of 96.7
        // gives 96. Without an undo button or a board the margin is left alone.
        field->getSizes().edge_margin = static_cast<int>(_undo->getContentSize().width);
    }
}

void HudOriginal::load_hint() {
    // With hints switched off _hint stays null, and the hint methods below return early on that.
    if (!t_singleton<kelo::common_preferences>::i()->isHintsEnabled()) return;
    const bool v1 = _ui_version == 1;
    _hint = getHudNode(v1 ? textures::ICON_HUD_HINT_2 : textures::ICON_HUD_HINT,
                       engine::Vec2(0.5f, 0.5f), 1.0f);
    if (_hint == nullptr) return;
    _hint->setOnTouchUpFunction([this](kelo::TouchNode*) { hint(); });
    const engine::Size& size = _hint->getContentSize();
    auto* spinner = engine::Sprite::createWithSpriteFrame(v1 ? textures::HUD_LOADING_LIGHT
                                                             : textures::HUD_LOADING);
    if (spinner != nullptr) {
        spinner->setPosition(size.width / 2, size.height / 2);
        spinner->setVisible(false);
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        _hint->addChild(spinner, 2, SPINNER_TAG);
    }
    auto* confirm = engine::Sprite::createWithSpriteFrame(v1 ? textures::ICON_HUD_CONFIRM_2
                                                             : textures::ICON_HUD_CONFIRM);
    if (confirm != nullptr) {
        confirm->setPosition(size.width / 2, size.height / 2);
        confirm->setVisible(false);
        _hint->addChild(confirm, 2, CONFIRM_TAG);
    }
    addChild(_hint, 1);
    // Nothing is recorded as showing yet, so this first call only notes that the icon is visible.
    updateHintsCount();
}

void HudOriginal::load_arrows() {
    const bool v1 = _ui_version == 1;
    _top_arrow = get_arrow_node(90);
    _left_arrow = get_arrow_node(0);
    if (_top_arrow != nullptr) {
        // Pins the arrow to the top left corner of the display. showTopArrow() later moves only
        // the absolute offset, so this relative part remains the resting place to which an offset
        // of zero returns.
        _top_arrow->setRelativePositionByParent(0, 1);
        _top_arrow->setRelativePosition(0.85f, v1 ? 0.46f : 0.5f);
        _top_arrow->setOnTouchDownFunction([this](kelo::Button*) { arrowTop(true); });
        _top_arrow->setOnTouchUpFunction([this](kelo::Button*) { arrowTop(false); });
        // A cancelled touch counts as a release; otherwise the numbers would stay shown after a
        // touch that never ends normally.
        _top_arrow->setOnTouchCancelFunction([this](kelo::Button*) { arrowTop(false); });
        addChild(_top_arrow, 1);
    }
    if (_left_arrow != nullptr) {
        _left_arrow->setRelativePositionByParent(0, 1);
        _left_arrow->setRelativePosition(-0.5f, v1 ? -0.85f : -0.5f);
        _left_arrow->setOnTouchDownFunction([this](kelo::Button*) { arrowLeft(true); });
        _left_arrow->setOnTouchUpFunction([this](kelo::Button*) { arrowLeft(false); });
        _left_arrow->setOnTouchCancelFunction([this](kelo::Button*) { arrowLeft(false); });
        addChild(_left_arrow, 1);
    }
}

void HudOriginal::load_switcher() {
    if (!t_singleton<Preferences>::i()->isFillModeSwitcherEnabled() ||
        !distribution::is_original()) {
        return;
    }
    _switcher = ControlSwitcher::create();
    if (_switcher == nullptr) return;
    _switcher->setOpacity(BUTTON_OPACITY);
    _switcher->setOnModeChangedFunc(
        [this](int mode) { set_fill_mode(hud_rules::fill_mode_of_switcher(mode)); });
    addChild(_switcher, 1);
}

void HudOriginal::load_counter() {
    // Built even when the counter is disabled, because get_counter_text() reads the label without
    // a null test. It stays hidden until setCounterNum() gets its first positive number.
    _counter = engine::Node::create();
    _counter->setCascadeOpacityEnabled(true);
    _counter->setOpacity(BUTTON_OPACITY);
    _counter->setVisible(false);
    _counter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _counter_bg = textures::COUNTER_BG.get_sprite();
    if (_counter_bg != nullptr) {
        const engine::Size bg = textures::COUNTER_BG.get_original_size();
        _counter_bg->setContentSize(bg);
        _counter_bg->setOpacity(PLATE_OPACITY);
        _counter_bg->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The container is twice the plate's size and the plate is centred in it: a plate of 80 by
        // 40 gives a container of 160 by 80 with the plate at (80, 40). setCounterNum() can then
        // widen the plate evenly around the text without moving either.
        _counter->setContentSize(bg * 2);
        _counter_bg->setPosition(bg.width, bg.height);
        _counter->addChild(_counter_bg, 0);
    }
    _counter_text = kelo::Label_batch::create(_counter, counter_glyphs());
    _counter_text->set_scale(0.6f);
    _counter_text->set_color(-1);
    _counter_text->set_anchor_point(engine::Vec2(0.5f, 0.5f));
    _counter_text->set_position(
        engine::Vec2(_counter->getContentSize().width / 2, _counter->getContentSize().height / 2));
    addChild(_counter, 3);
}

void HudOriginal::load_tools() {
    _tools = engine::Node::create();
    _tools->setCascadeOpacityEnabled(true);
    addChild(_tools, 1);
}

void HudOriginal::load_marking_tools() {
    // Under the other controls versions both marking tools stay null, which set_dot_visible() and
    // set_empty_visible() accept.
    if (_controls_version != 1) return;
    _empty_tool = make_tool(nullptr);
    const bool dots = t_singleton<Preferences>::i()->isDotsEnabled();
    _cross_tool = make_tool(dots ? textures::ICON_HUD_DOT : textures::ICON_HUD_CROSS);
    if (engine::Node* icon = _cross_tool->getChildByTag(ICON_TAG)) {
        icon->setOpacity(BUTTON_OPACITY);
        if (dots) {
            icon->setColor(t_singleton<Resources>::i()->get_game_color(0).color);
        }
    }
    for (auto [tool, mode] :
         {std::pair{_empty_tool, Controls::FILL_EMPTY}, {_cross_tool, Controls::FILL_CROSS}}) {
        tool->setTag(TOOL_TAG);
        // The mode is copied into a capture of its own, since C++17 does not let a lambda capture
        // a structured binding directly. Tools act when the finger goes down, unlike undo and
        // hint, which wait for the release.
        tool->setOnTouchDownFunction([this, mode = mode](kelo::TouchNode* node) {
            toggle_tool(static_cast<kelo::ScalableNode*>(node), mode);
        });
        _tools->addChild(tool);
    }
}

void HudOriginal::load_color_tools() {
    // Controls version 1 gets colour tools in every distribution, the other versions only in the
    // colour one. Without a puzzle there are no colours to offer.
    if ((!distribution::is_color() && _controls_version != 1) || puzzle == nullptr) return;
    const auto& marks = puzzle->get_color_marks();
    for (int color : puzzle->get_colors()) {
        const auto mark = marks.find(color);
        // A colour with no entry among the marks counts as unmarked.
        const bool marked = mark != marks.end() && mark->second;
        kelo::ScalableNode* tool =
            make_tool(marked ? textures::ICON_HUD_COLOR_MARKED : textures::ICON_HUD_COLOR);
        if (engine::Node* icon = tool->getChildByTag(ICON_TAG)) {
            icon->setColor(t_singleton<Resources>::i()->get_game_color(color).color);
        }
        tool->setTag(COLOR_TAG);
        tool->setOnTouchDownFunction([this, color](kelo::TouchNode* node) {
            toggle_color(static_cast<kelo::ScalableNode*>(node), color);
        });
        _tools->addChild(tool);
        _color_tools.push_back(tool);
    }
}

void HudOriginal::load_pens() {
    if (_controls_version != 2) return;
    _filler_fill = filler_fill::create();
    _filler_cross = FillerCross::create();
    for (Filler* pen : {_filler_fill, _filler_cross}) {
        if (pen == nullptr) continue;
        pen->setOnPressFunction([this](Filler* p) { hideFillers(p); });
        // Pressing a pen hides the other one, while releasing it passes null, which matches no pen
        // and so hides both, the released one included.
        pen->setOnReleaseFunction([this](Filler*) { hideFillers(nullptr); });
        addChild(pen, 2);
    }
    if (_filler_fill != nullptr && puzzle != nullptr && !puzzle->get_colors().empty()) {
        // update_switchers_position() may preselect the first colour tool without telling the pen,
        // so the pen is given the puzzle's first colour here.
        _filler_fill->setColor(puzzle->get_colors().front());
    }
}

kelo::ScalableNode* HudOriginal::make_tool(engine::SpriteFrame* icon) {
    kelo::ScalableNode* tool = getHudNode(icon, engine::Vec2(0.5f, 0.5f), 1.0f);
    tool->setOpacity(TOOL_OPACITY);
    // The two factors belong together: 0.75 * 1.33 = 0.9975, which brings a tool back to nearly
    // the full size of the other buttons. Change one and the other has to follow.
    tool->setScale(0.75f);
    tool->setPressedFactor(1.33f);
    return tool;
}

// ---- Layout ------------------------------------------------------------------------------

void HudOriginal::onNodeChanged() {
    // Stacks undo, hint and switcher upwards from the bottom left corner, with the border as the
    // gap. With no inset, undo and hint 100 high, a switcher 60 high and a border of 10, undo is
    // centred at y = 50, the hint at 100 + 10 + 50 = 160 and the switcher is placed at 60 + 100 +
    // 10 + 110 = 280. Without a hint button the switcher drops to 170.
    const kelo::rect insets = screen::get_edge_insets();
    const float i = insets.left * 0.7f;
    const float r = insets.right;
    const float b = static_cast<float>(screen::getBorder());
    const bool with_tutorial = tutorial != nullptr;
    const engine::Size undo_size = _undo != nullptr ? _undo->getContentSize() : engine::Size();
    // During a tutorial these controls are hidden and not placed. This method does not show them
    // again, so a display made for a lesson keeps them hidden.
    if (with_tutorial) {
        for (engine::Node* node : std::initializer_list<engine::Node*>{_undo, _hint, _top_arrow,
                                                                       _left_arrow, _switcher}) {
            if (node != nullptr) node->setVisible(false);
        }
    } else {
        if (_undo != nullptr) _undo->setPosition(i + undo_size.width / 2, undo_size.height / 2);
        if (_hint != nullptr) {
            const engine::Size& s = _hint->getContentSize();
            _hint->setPosition(i + s.width / 2, undo_size.height + b + s.height / 2);
        }
        if (_switcher != nullptr) {
            const engine::Size& s = _switcher->getContentSize();
            float y = s.height + undo_size.height + b;
            if (_hint != nullptr) y += undo_size.height + b;
            _switcher->setPosition(i + s.width / 2, y);
        }
    }
    layout_menu(with_tutorial, i, r);
    if (_tools != nullptr) _tools->setPosition(i + menu_width() + b, 0);
    update_switchers_position();
}

// Arranges the tools in a grid, then makes sure a colour is chosen where the controls need one. It
// runs on every layout and whenever a tool is shown or hidden.
void HudOriginal::update_switchers_position() {
    if (_tools == nullptr) return;
    const engine::Size button = hud_button_size();
    const float undo_width = _undo != nullptr ? _undo->getContentSize().width : 0.0f;
    const int columns = hud_rules::tool_columns(
        getContentSize().width, undo_width, static_cast<float>(screen::getBorder()), button.width);
    int k = 0;
    bool selected = false;
    for (engine::Node* child : _tools->getChildren()) {
        // Hidden tools take no number, so the ones after them move up and leave no hole. A hidden
        // tool does not count as the current selection either.
        if (!child->isVisible()) continue;
        const hud_rules::Point p =
            hud_rules::tool_position(k++, columns, button.width, button.height);
        static_cast<kelo::ScalableNode*>(child)->setPosition(p.x, p.y);
        selected = selected || static_cast<kelo::TouchNode*>(child)->isSelectionLocked();
    }
    if (selected) return;
    // Controls version 1 outside a tutorial is left out on purpose of the rule: there, no chosen
    // tool is a valid state that means automatic filling.
    if (tutorial != nullptr || _controls_version == 0 || _controls_version == 2) {
        for (engine::Node* child : _tools->getChildren()) {
            if (child->getTag() != COLOR_TAG || !child->isVisible()) continue;
            auto* tool = static_cast<kelo::ScalableNode*>(child);
            tool->select(true, false);
            tool->setSelectionLocked(true);
            if (_controls_version == 1) set_fill_mode(Controls::FILL_COLOR);
            break;
        }
    }
}

// ---- Tools -------------------------------------------------------------------------------

void HudOriginal::set_fill_mode(int mode) {
    // Without an input mode the change is dropped, though the tool that asked for it still changes
    // its look.
    if (controls != nullptr) controls->setFillMode(mode);
}

void HudOriginal::deselect_others(kelo::ScalableNode* tool) {
    for (engine::Node* child : _tools->getChildren()) {
        if (child == tool) continue;
        auto* other = static_cast<kelo::TouchNode*>(child);
        // The toggles test the lock, not the look, to tell whether a tool is chosen. Were it left
        // set, the next tap on this tool would count as a second tap.
        other->setSelectionLocked(false);
        other->select(false, true);
    }
}

// The first tap chooses the colour. A second tap releases it under controls version 1 and goes
// back to automatic filling; under the other versions it changes nothing on the tool, so a chosen
// colour cannot be tapped away. The pen receives the colour on either tap.
void HudOriginal::toggle_color(kelo::ScalableNode* tool, int color) {
    if (!tool->isSelectionLocked()) {
        tool->select(true, true);
        tool->setSelectionLocked(true);
        if (_controls_version == 1) set_fill_mode(Controls::FILL_COLOR);
        if (controls != nullptr) controls->setColorId(color);
    } else if (_controls_version == 1) {
        tool->setSelectionLocked(false);
        tool->select(false, true);
        set_fill_mode(Controls::FILL_AUTO);
    }
    if (_filler_fill != nullptr) _filler_fill->setColor(color);
    deselect_others(tool);
}

// Works like toggle_color() but needs no version test, since the marking tools exist only under
// controls version 1.
void HudOriginal::toggle_tool(kelo::ScalableNode* tool, int fill_mode) {
    if (tool->isSelectionLocked()) {
        tool->setSelectionLocked(false);
        tool->select(false, true);
        set_fill_mode(Controls::FILL_AUTO);
    } else {
        tool->select(true, true);
        tool->setSelectionLocked(true);
        set_fill_mode(fill_mode);
    }
    deselect_others(tool);
}

void HudOriginal::set_dot_visible(bool visible) {
    if (_cross_tool == nullptr) return;
    _cross_tool->setVisible(visible);
    // The grid has to be laid out again, because showing or hiding this tool shifts the places of
    // those after it.
    update_switchers_position();
}

void HudOriginal::set_empty_visible(bool visible) {
    if (_empty_tool == nullptr) return;
    _empty_tool->setVisible(visible);
    update_switchers_position();
}

void HudOriginal::hideFillers(Filler* pen) {
    for (Filler* other : {_filler_fill, _filler_cross}) {
        if (other != nullptr && other != pen && other->isVisible()) other->hide();
    }
}

// ---- Buttons -----------------------------------------------------------------------------

void HudOriginal::undo() {
    if (owner != nullptr) owner->undo();
}

void HudOriginal::arrowTop(bool shown) {
    if (field != nullptr) field->showTopNumbers(shown);
}

void HudOriginal::arrowLeft(bool shown) {
    if (field != nullptr) field->showLeftNumbers(shown);
}

// The arrow's size before its first layout pass (an opening board offers the arrows in the
// frame the display is made) is the size it was given.
engine::Size HudOriginal::arrow_size(const kelo::Button* arrow) {
    const engine::Size& laid_out = arrow->getContentSize();
    if (laid_out.width > 0 && laid_out.height > 0) return laid_out;
    return arrow->get_absolute_size();
}

void HudOriginal::showTopArrow(bool shown) {
    // Repeated calls with the same state end here, so a running slide is not restarted.
    if (shown == _top_arrow_out || _top_arrow == nullptr) return;
    _top_arrow_out = shown;
    _top_arrow->stopAllActions();
    if (shown) {
        // An arrow 240 high slides down by 0.55 * 240 = 132. The left arrow moves right by its
        // width in the same way: 0.59 * 140 = 82.6.
        _top_arrow->runAction(kelo::AbsoluteMoveTo::create(
            ARROW_MOVE, engine::Vec2(0, -0.55f * arrow_size(_top_arrow).height)));
    } else {
        _top_arrow->runAction(kelo::AbsoluteMoveTo::create(ARROW_MOVE, engine::Vec2::ZERO));
        // The arrow may be sent away while a finger still holds it, so the numbers are hidden now
        // instead of waiting for the release.
        arrowTop(false);
    }
}

void HudOriginal::showLeftArrow(bool shown) {
    if (shown == _left_arrow_out || _left_arrow == nullptr) return;
    _left_arrow_out = shown;
    _left_arrow->stopAllActions();
    if (shown) {
        _left_arrow->runAction(kelo::AbsoluteMoveTo::create(
            ARROW_MOVE, engine::Vec2(0.59f * arrow_size(_left_arrow).width, 0)));
    } else {
        _left_arrow->runAction(kelo::AbsoluteMoveTo::create(ARROW_MOVE, engine::Vec2::ZERO));
        arrowLeft(false);
    }
}

void HudOriginal::show_hint_element(int tag) {
    if (_hint == nullptr) return;
    engine::Node* node = _hint->getChildByTag(tag);
    if (node == nullptr) return;
    // Recorded at once, before the fade has run, so a quick second tap in hint() already sees the
    // new state.
    _hint_shown.insert(tag);
    node->stopAllActions();
    if (tag == SPINNER_TAG) {
        // stopAllActions() also ended the spinner's endless turn; without a new one it would fade
        // in standing still.
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    }
    node->runAction(kelo::ShowAndFadeIn::create(HINT_FADE));
}

void HudOriginal::hide_hint_element(int tag) {
    if (_hint == nullptr) return;
    engine::Node* node = _hint->getChildByTag(tag);
    if (node == nullptr) return;
    _hint_shown.erase(tag);
    node->stopAllActions();
    node->runAction(kelo::FadeOutAndHide::create(HINT_FADE));
}

// Moves the button from icon to spinner, by way of the confirm mark when confirmation is on. In
// that case the first tap shows the mark and returns, and the second starts the hint. With
// confirmation off the first tap starts it. Taps while the spinner shows are ignored, so one
// request runs at a time from this button.
void HudOriginal::hint() {
    if (_hint == nullptr) return;
    auto shows = [this](int tag) { return _hint_shown.count(tag) != 0; };
    if (shows(SPINNER_TAG)) return;
    if (shows(CONFIRM_TAG)) {
        hide_hint_element(CONFIRM_TAG);
    } else {
        hide_hint_element(ICON_TAG);
        if (_hint_confirmation) {
            show_hint_element(CONFIRM_TAG);
            return;
        }
    }
    // The spinner is recorded before the owner is called, so an updateHintsCount() made during
    // that call finds it and brings the icon back.
    show_hint_element(SPINNER_TAG);
    if (owner != nullptr) owner->hint();
}

// Ends the waiting state by swapping the spinner for the icon. A repeated call finds the icon
// already recorded and does nothing.
void HudOriginal::updateHintsCount() {
    if (_hint == nullptr) return;
    if (_hint_shown.count(SPINNER_TAG) != 0) {
        hide_hint_element(SPINNER_TAG);
        show_hint_element(ICON_TAG);
    } else if (_hint_shown.count(ICON_TAG) == 0) {
        _hint_shown.insert(ICON_TAG);  // the icon shows from the start
    }
}

void HudOriginal::cancel() {
    // Takes back only a hint still waiting for its confirming tap; one already started keeps its
    // spinner.
    if (_hint == nullptr || _hint_shown.count(CONFIRM_TAG) == 0) return;
    hide_hint_element(CONFIRM_TAG);
    show_hint_element(ICON_TAG);
}

// ---- Run counter -------------------------------------------------------------------------

const std::string& HudOriginal::get_counter_text() const {
    return _counter_text->get_string();
}

// Going from 0 to 7 sets the text and fades the counter in, 7 to 12 changes only the text and the
// plate, and 12 to 0 fades it out. The text is not rewritten at 0, so the last number stays
// readable during the fade. Negative numbers are ignored.
void HudOriginal::setCounterNum(int n) {
    if (!_counter_enabled || n < 0 || _counter == nullptr) return;
    if (n >= 1 && n != _counter_num) {
        _counter_text->set_string(std::to_string(n));
        if (_counter_bg != nullptr) {
            const float h = _counter_bg->getContentSize().height;
            // The plate keeps its height and takes its width as a multiple of it: a factor of 1.5
            // on a height of 40 gives 60.
            _counter_bg->setContentSize(engine::Size(hud_rules::counter_width_factor(n) * h, h));
        }
    }
    if (n != 0 && _counter_num == 0) {
        // A fade-out from the previous run may still be going and would hide the counter again
        // when it ends.
        _counter->stopAllActions();
        _counter->setScale(0.5f);
        _counter->runAction(
            engine::Spawn::create(kelo::Scale_to::create(COUNTER_FADE, 1.0f),
                                  kelo::ShowAndFadeTo::create(COUNTER_FADE, BUTTON_OPACITY, true)));
    } else if (n == 0 && _counter_num != 0) {
        _counter->stopAllActions();
        _counter->runAction(engine::Spawn::create(kelo::Scale_to::create(COUNTER_FADE, 0.5f),
                                                  kelo::FadeOutAndHide::create(COUNTER_FADE)));
        // Zero stands for no position yet, so the next run starts at its own place instead of
        // gliding over from this one.
        _last_counter_position = engine::Vec2::ZERO;
        unschedule(COUNTER_KEY);
    }
    // Set last, because the tests above compare the new number with the previous one.
    _counter_num = n;
}

void HudOriginal::setCounterPosition(const engine::Vec2& position) {
    // Positions are ignored while no run is counted, so the number has to be set before the
    // position.
    if (_counter_num == 0 || _counter == nullptr) return;
    // A NaN never compares equal to itself, so a glide towards one would never be seen to arrive
    // and its timer would keep running.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    const engine::Vec2 p = convertToNodeSpace(position);
    const float w = _counter->getContentSize().width;
    const hud_rules::Point target =
        hud_rules::counter_target({p.x, p.y}, w, getContentSize().height);
    _counter_target = engine::Vec2(target.x, target.y);
    // The first position of a run is taken at once; later ones are approached in steps.
    if (_last_counter_position == engine::Vec2::ZERO) {
        _counter->setPosition(_counter_target);
        _last_counter_position = _counter_target;
        return;
    }
    // Takes one step right away and schedules the rest only if the target is not reached. The
    // steps read the target from the field, so a new position redirects a glide already under way.
    setCounterPosition(0.0f);
    if (_last_counter_position != _counter_target) {
        schedule([this](float dt) { setCounterPosition(dt); }, COUNTER_STEP, COUNTER_KEY);
    }
}

void HudOriginal::setCounterPosition(float dt) {
    (void)dt;
    const engine::Vec2 current = _counter->getPosition();
    // The last argument scales with the display: a width of 800 passes 20.
    const hud_rules::Point next =
        hud_rules::counter_step({current.x, current.y}, {_counter_target.x, _counter_target.y},
                                getContentSize().width / 40);
    _counter->setPosition(next.x, next.y);
    _last_counter_position = engine::Vec2(next.x, next.y);
    // The comparison is exact, so the glide ends only once counter_step() returns the target
    // itself; a merely close point would keep the timer running.
    if (_last_counter_position == _counter_target) unschedule(COUNTER_KEY);
}

// ---- Completion --------------------------------------------------------------------------

void HudOriginal::hide(engine::Node* node, bool animated) {
    // Callbacks are cleared before the fade starts, so a tap on a control that is still fading
    // does nothing. Null is accepted, which lets onComplete() list controls that were never built.
    if (node == nullptr) return;
    if (auto* touch = dynamic_cast<kelo::TouchNode*>(node)) {
        touch->setOnTouchUpFunction({});
        touch->setOnTouchDownFunction({});
        touch->setOnTouchCancelFunction({});
        touch->setEnabled(false);
    } else if (auto* button = dynamic_cast<kelo::Button*>(node)) {
        button->setOnTouchUpFunction({});
        button->setOnTouchDownFunction({});
        button->setOnTouchCancelFunction({});
    }
    // Ends any slide or fade under way, which could otherwise work against the hiding that
    // follows.
    node->stopAllActions();
    if (animated) {
        node->runAction(kelo::FadeOutAndHide::create(consts::ANIMATION_DURATION));
    } else {
        node->setVisible(false);
    }
}

void HudOriginal::onComplete(bool animated) {
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{_undo, _hint, _tip, _tools, _filler_fill,
                                              _filler_cross, _switcher, _top_arrow, _left_arrow}) {
        hide(node, animated);
    }
    // The tip lost its callback with the others: none is left recorded as showing, so the
    // back key never waits on a tip that cannot close.
    _tip = nullptr;
    if (_tools != nullptr) {
        // The container is a plain node that matches neither cast in hide(), so its tools have to
        // be disarmed one by one. They vanish at once even when the rest fades.
        for (engine::Node* child : _tools->getChildren()) hide(child, false);
        _tools->setVisible(!animated ? false : _tools->isVisible());
    }
    complete_menu(animated);
}

void HudOriginal::onExit() {
    // The scheduled step holds a plain pointer to this display, so an unfinished glide is stopped
    // when the display leaves the stage.
    unschedule(COUNTER_KEY);
    kelo::Node::onExit();
}
