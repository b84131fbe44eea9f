/*
 * Lets the player choose one of three input modes and flip three settings, writing each choice
 * straight to Preferences. init lays the toggles in a chain along the top, then builds a card per
 * mode around a scripted demonstration and gives each its look from the stored mode. A tap on a
 * card goes through choose, which stores the mode and restyles the cards through set_card_look.
 * Cancelling undoes nothing, and _modified, once set, is not cleared, so flipping a setting twice
 * still counts as a change.
 */
#include "game/screens/controls_dialog.h"

#include "engine/actions/actions.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "game/widgets/lesson.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/button.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

namespace {

Preferences* prefs() {
    return t_singleton<Preferences>::i();
}

// make_card marks the scene with this tag and get_demonstration finds it by the same one.
constexpr int DEMONSTRATION_TAG = 1;
constexpr uint8_t OFF_OPACITY = 150;

// A toggle in the row at the body's top-left corner.
kelo::Button* make_toggle() {
    kelo::Button* button = kelo::Button::create();
    if (button == nullptr) return nullptr;
    button->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    button->setRelativePositionByParent(0.0f, 1.003f);
    button->setRelativePosition(0.0f, 0.1f);
    button->setScale(0.5f);
    button->set_top_enabled(false);
    return button;
}

void fade_switch(kelo::Button* button, bool on) {
    // A quick second tap would otherwise leave two fades pulling the opacity in different
    // directions.
    button->stopAllActions();
    button->runAction(kelo::FadeTo::create(consts::ANIMATION_DURATION, on ? 255 : OFF_OPACITY));
}

lesson_script::Lesson demonstration(bool filler) {
    // One row of five cells, which the scripts address as 0 to 4.
    lesson_script::Lesson l({5, 1, {{0, 0, 5, 1}}, {}, {}, {}}, 0.65f, 1.0f, filler);
    if (l.filler() != nullptr) l.filler()->setDotVisible(false);
    return l;
}

}  // namespace

const std::string& ControlsDialog::get_layout_name() const {
    return Layouts::RATE_DIALOG;
}

kelo::Button* ControlsDialog::make_auto_complete_button() const {
    kelo::Button* button = make_toggle();
    if (button == nullptr) return nullptr;
    const float border = static_cast<float>(screen::getBorder());
    button->setText("Autocomplete", 18, kelo::Text::FONT_BY_LANGUAGE, 1.0f, engine::Size::ZERO);
    button->set_text_relative_position(engine::Vec2(0.0f, -0.5f));
    button->setAbsolutePosition(1.2f * border, 0.0f);
    button->setAbsoluteSize(4.0f * border, 0.0f);
    button->setRelativeSize(0.0f, 1.4f);
    button->setOpacity(prefs()->is_autocomplete_enabled() ? 255 : OFF_OPACITY);
    button->setOnTouchUpFunction([this](kelo::Button* b) {
        // The stored value is read at tap time, so the flip starts from the current setting and
        // not from the one at creation.
        const bool on = !prefs()->is_autocomplete_enabled();
        prefs()->set_autocomplete_enabled(on);
        fade_switch(b, on);
        _modified = true;
    });
    return button;
}

kelo::Button* ControlsDialog::make_dot_switch_button() const {
    kelo::Button* button = make_toggle();
    if (button == nullptr) return nullptr;
    // Both states are real choices, so the icon changes instead of fading. The handler keeps its
    // own copy of the lambda, as it runs after this method has returned.
    auto show = [](kelo::Button* b) {
        const bool dots = prefs()->isDotsEnabled();
        b->add_image((dots ? textures::ICON_DOT : textures::ICON_CLOSE).get_frame());
        b->set_image_relative_position(engine::Vec2(0.0f, -0.5f));
    };
    show(button);
    button->setRelativeSize(1.2f, 1.4f);
    button->setOnTouchUpFunction([this, show](kelo::Button* b) {
        prefs()->setDotsEnabled(!prefs()->isDotsEnabled());
        show(b);
        _modified = true;
    });
    return button;
}

kelo::Button* ControlsDialog::make_counter_button() const {
    kelo::Button* button = make_toggle();
    if (button == nullptr) return nullptr;
    button->add_image(textures::ICON_COUNTER.get_frame());
    button->set_image_relative_position(engine::Vec2(0.0f, -0.45f));
    button->setRelativeSize(1.2f, 1.4f);
    button->setOpacity(prefs()->is_cell_counter_enabled() ? 255 : OFF_OPACITY);
    button->setOnTouchUpFunction([this](kelo::Button* b) {
        const bool on = !prefs()->is_cell_counter_enabled();
        prefs()->set_cell_counter_enabled(on);
        fade_switch(b, on);
        _modified = true;
    });
    return button;
}

TutorialScene* ControlsDialog::make_classic() const {
    using namespace lesson_script;
    Lesson l = demonstration(false);
    if (!l.valid()) return nullptr;
    // Cell 0 is filled by a tap, and a separate drag starting at 2.5 fills the rest half a unit
    // apart. The reset at 7 empties the row for the next round.
    l.tap(1, 0, {fill(0)});
    l.drag(2.5f, 0, 4);
    l.at(3.5f, {fill(1)});
    l.at(4, {fill(2)});
    l.at(4.5f, {fill(3)});
    l.at(5, {fill(4)});
    l.reset(7, {empty(0, 4)});
    return l.scene();
}

TutorialScene* ControlsDialog::make_switch() const {
    using namespace lesson_script;
    Lesson l = demonstration(false);
    if (!l.valid()) return nullptr;
    // Press and drag are one gesture, so the later steps come 1.5 sooner than in make_classic: the
    // second fill at 2 instead of 3.5, the reset at 5.5 instead of 7.
    l.press_drag(1, 0, 4, {fill(0)});
    l.at(2, {fill(1)});
    l.at(2.5f, {fill(2)});
    l.at(3, {fill(3)});
    l.at(3.5f, {fill(4)});
    l.reset(5.5f, {empty(0, 4)});
    return l.scene();
}

TutorialScene* ControlsDialog::make_filler() const {
    using namespace lesson_script;
    Lesson l = demonstration(true);
    if (!l.valid()) return nullptr;
    // The tap marks cell 0 and brings up the filler without filling; the cell is filled at 2.5,
    // when the drag from the fill button starts.
    l.tap(1, 0, {highlight(0), filler_show(0)});
    l.fill_button_drag(2.5f, 0, 4, {fill(0), highlight(-1)});
    l.at(3.5f, {fill(1)});
    l.at(4, {fill(2)});
    l.at(4.5f, {fill(3)});
    l.at(5, {fill(4)});
    l.reset(7, {empty(0, 4)});
    return l.scene();
}

TutorialScene* ControlsDialog::get_demonstration(int mode) const {
    kelo::Button* card = get_card(mode);
    // Gives null for a mode outside 0 to 2, a card that was not made, or a card without a scene.
    return card ? dynamic_cast<TutorialScene*>(card->get_child(DEMONSTRATION_TAG)) : nullptr;
}

kelo::Button* ControlsDialog::make_card(int mode, TutorialScene* demonstration) {
    kelo::Button* card = kelo::Button::create(textures::BUTTON_CONTROLS.get_sprite());
    if (card == nullptr) return nullptr;
    card->setRelativeSizeByParent(0.5f, 0.0f);
    card->setRelativeSize(0.0f, 2.2f);
    card->setRelativePositionByParent(0.5f, 0.0f);
    if (demonstration != nullptr) {
        demonstration->setTag(DEMONSTRATION_TAG);
        demonstration->setRelativePositionByParent(0.5f, 0.5f);
        card->addChild(demonstration);
    }
    // Modes count from 0 and labels from 1, so mode 0 reads #1.
    if (kelo::Text* number =
            kelo::Text::create("#" + std::to_string(mode + 1), 26, 0.0f, kelo::Text::FONT_GAME)) {
        number->setRelativePositionByParent(-0.2f, 0.5f);
        card->addChild(number);
    }
    card->setOnTouchUpFunction([this, mode](kelo::Button*) { choose(mode); });
    return card;
}

void ControlsDialog::set_card_look(int mode, bool selected, bool animated) {
    kelo::Button* card = _cards[mode];
    if (card == nullptr) return;
    const uint8_t opacity = selected ? 255 : OFF_OPACITY;
    const float scale = selected ? 1.0f : 0.95f;
    if (animated) {
        card->stopAllActions();
        card->runAction(kelo::FadeTo::create(consts::ANIMATION_DURATION, opacity));
        card->runAction(kelo::Scale_to::create(consts::ANIMATION_DURATION, scale));
    } else {
        card->setOpacity(opacity);
        card->setScale(scale);
    }
    // The scene is looked up through _cards, so the card must be stored there before this method
    // is called.
    if (TutorialScene* demo = get_demonstration(mode)) demo->set_paused(!selected, false);
}

void ControlsDialog::choose(int mode) {
    // A tap on the current card must not count as a change, or the puzzle screen would be rebuilt
    // for nothing.
    if (prefs()->get_controls_version() == mode) return;
    prefs()->set_controls_version(mode);
    prefs()->setFillModeSwitcherEnabled(false);
    for (int k = 0; k < 3; ++k) set_card_look(k, k == mode, true);
    _modified = true;
}

bool ControlsDialog::init() {
    if (!init_with_confirm_button()) return false;
    const float border = static_cast<float>(screen::getBorder());

    _toggles[0] = make_auto_complete_button();
    _toggles[1] = make_dot_switch_button();
    _toggles[2] = make_counter_button();
    kelo::Button* previous = nullptr;
    for (kelo::Button* toggle : _toggles) {
        if (toggle == nullptr) continue;
        if (previous != nullptr) {
            // After the previous toggle, kept up to date when it changes.
            auto place = [toggle, previous, border](kelo::Node*, kelo::Node*) {
                // Toggles are drawn at the scale of 0.5 set in make_toggle, so half the content
                // width is the width on screen. With border 20, a previous toggle at x 24 and 80
                // wide puts this one at 24 + 40 + 20 = 84.
                toggle->setAbsolutePosition(previous->getAbsolutePosition().x +
                                                0.5f * previous->getContentSize().width + border,
                                            0.0f);
            };
            previous->add_on_node_changed_listener(toggle, place);
            place(nullptr, nullptr);
        }
        _body->addChild(toggle);
        previous = toggle;
    }

    kelo::LinearLayout* column = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    if (column == nullptr) return false;
    column->setRelativeSizeByParent(1.0f, 0.0f);
    column->setRelativePositionByParent(0.5f, 0.5f);
    TutorialScene* demonstrations[3] = {make_classic(), make_switch(), make_filler()};
    // Top and bottom margins in borders. The large outer ones leave room at the paper's ends;
    // between cards the two 0.7 add up to 1.4, or 28 for a border of 20.
    const float margins[3][2] = {{4.0f, 0.7f}, {0.7f, 0.7f}, {0.7f, 4.2f}};
    const int current = prefs()->get_controls_version();
    for (int k = 0; k < 3; ++k) {
        _cards[k] = make_card(k, demonstrations[k]);
        if (_cards[k] == nullptr) continue;
        _cards[k]->setMargin(0.0f, margins[k][0] * border, 0.0f, margins[k][1] * border);
        column->addChild(_cards[k]);
        // A stored mode outside 0 to 2 matches no card, so all three start dimmed and paused.
        set_card_look(k, k == current, false);
    }
    setContent(column);
    return true;
}
