/*
 * Builds the regenerate question and keeps the chosen colour count. init() stacks the question, in
 * the colour app a row of minus button, count and plus button, and then the Cancel and OK buttons;
 * the count starts from what the generator reports for the puzzle, so the puzzle id must be set
 * before init(). decrease() and increase() change the count, its text and the dimming together,
 * and OK passes the count on after the dialog is hidden.
 */
#include "game/screens/new_puzzle_dialog.h"

#include "game/data/distribution.h"
#include "game/data/random_puzzles.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/layouts.h"

namespace {

float border() {
    return static_cast<float>(screen::getBorder());
}

}  // namespace

const std::string& GenerateNewPuzzleDialogLayout::get_layout_name() const {
    return Layouts::GENERATE_NEW_PUZZLE_DIALOG;
}

int GenerateNewPuzzleDialogLayout::get_max_colors() {
    return static_cast<int>(t_singleton<Resources>::i()->get_colors_for_random().size());
}

bool GenerateNewPuzzleDialogLayout::init() {
    if (!setup(false, false)) return false;
    const int b = screen::getBorder();
    // Whole-number division drops the remainder before the conversion: with a border of 9, half is
    // 4, and b / 4 further down is 2.
    const float half = static_cast<float>(b / 2);
    const bool color = distribution::is_color();
    _colors_count = color ? PuzzleGenerator::getColorsCount(_puzzle_id) : 0;

    kelo::LinearLayout* content = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setRelativePositionByParent(0.5f, 0.5f);

    if (kelo::Text* question =
            kelo::Text::create("Are you sure you want to generate a new random puzzle?", 18, 0.0f,
                               kelo::Text::FONT_BY_LANGUAGE)) {
        question->setRelativePositionByParent(0.5f, 0.0f);
        question->setRelativeSizeByParent(0.9f, 0.0f);
        question->setMargin(0.0f, border(), 0.0f, border());
        content->addChild(question);
    }

    if (color) {
        if (kelo::Text* label = kelo::Text::create("", 14, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
            // getString() supplies the word in the current language; the colon is joined to it
            // afterwards, so the finished text is set raw.
            label->setRawString(localization::getString("Colors") + ":");
            label->setRelativePositionByParent(0.5f, 0.0f);
            label->setMargin(0.0f, half, 0.0f, static_cast<float>(b / 4));
            content->addChild(label);
        }
        kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
        row->setRelativePositionByParent(0.5f, 0.0f);
        row->setMargin(half, half, half, half);

        _minus = kelo::Button::create(textures::ICON_BACK.get_frame());
        if (_minus != nullptr) {
            _minus->setScale(0.75f);
            _minus->setRelativePositionByParent(0.0f, 0.5f);
            _minus->setOnTouchUpFunction([this](kelo::Button*) { decrease(); });
            row->addChild(_minus);
        }
        _count_text = kelo::Text::create("", 26, 0.0f, kelo::Text::FONT_BY_LANGUAGE);
        if (_count_text != nullptr) {
            _count_text->setRawString(std::to_string(_colors_count));
            _count_text->setRelativeSizeByNode(content, 0.25f, 0.0f);
            _count_text->setRelativePositionByParent(0.0f, 0.5f);
            _count_text->setMargin(border(), 0.0f, border(), 0.0f);
            row->addChild(_count_text);
        }
        _plus = kelo::Button::create(textures::ICON_BACK.get_frame());
        if (_plus != nullptr) {
            _plus->setScale(0.75f);
            // The back arrow's frame serves both buttons; half a turn makes it point the other
            // way.
            _plus->setRotation(180.0f);
            _plus->setRelativePositionByParent(0.0f, 0.5f);
            _plus->setOnTouchUpFunction([this](kelo::Button*) { increase(); });
            row->addChild(_plus);
        }
        // The starting count may already sit at a bound: at 2 the minus button starts dimmed.
        // Dimming changes the look alone; the button keeps its touch function, and decrease() or
        // increase() returns at the bound.
        if (_minus != nullptr && _colors_count <= MIN_COLORS) _minus->setOpacity(DIMMED);
        if (_plus != nullptr && _colors_count >= get_max_colors()) _plus->setOpacity(DIMMED);
        content->addChild(row);
    }

    kelo::LinearLayout* buttons = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    buttons->setRelativeSizeByParent(1.0f, 0.0f);
    buttons->setMargin(half, half, half, half);

    _cancel_button = make_base_button();
    if (_cancel_button != nullptr) {
        _cancel_button->setText("Cancel", 18, kelo::Text::FONT_BY_LANGUAGE, 0.96f,
                                engine::Size::ZERO);
        _cancel_button->setWeight(0.5f);
        _cancel_button->setMargin(2.0f * border(), 0.0f, half, 0.0f);
        _cancel_button->setOnTouchUpFunction([this](kelo::Button*) {
            // hide() may drop the last reference to the dialog, so this one keeps it alive until
            // onCancel() has returned.
            engine::RefPtr<BaseDialogLayout> keep(this);
            hide();
            onCancel();
        });
        buttons->addChild(_cancel_button);
    }
    _ok_button = make_base_button();
    if (_ok_button != nullptr) {
        _ok_button->setText("OK", 18, kelo::Text::FONT_BY_LANGUAGE, 1.04f, engine::Size::ZERO);
        _ok_button->setWeight(0.5f);
        // b / -4 is negative and rounds towards zero: a border of 9 gives -2.
        _ok_button->setMargin(half, 0.0f, 2.0f * border(), static_cast<float>(b / -4));
        _ok_button->setOnTouchUpFunction([this](kelo::Button*) {
            engine::RefPtr<BaseDialogLayout> keep(this);
            hide();
            // Both the callback and the count are members read after hide(), hence the extra
            // reference above. An empty std::function throws when called, so an unset callback is
            // skipped.
            if (generate_callback) generate_callback(_colors_count);
        });
        buttons->addChild(_ok_button);
    }
    content->addChild(buttons);
    setContent(content);
    return true;
}

// With an upper bound of 5, going from 3 to 2 sets the text to "2", leaves the plus button at full
// opacity and dims minus; another call returns without a change.
void GenerateNewPuzzleDialogLayout::decrease() {
    if (_colors_count <= MIN_COLORS) return;
    --_colors_count;
    if (_plus != nullptr) _plus->setOpacity(255);
    if (_count_text != nullptr) _count_text->setRawString(std::to_string(_colors_count));
    if (_minus != nullptr && _colors_count <= MIN_COLORS) _minus->setOpacity(DIMMED);
}

// The mirror of decrease(): with an upper bound of 5, going from 4 to 5 sets minus to full opacity
// and dims plus.
void GenerateNewPuzzleDialogLayout::increase() {
    if (_colors_count >= get_max_colors()) return;
    ++_colors_count;
    if (_minus != nullptr) _minus->setOpacity(255);
    if (_count_text != nullptr) _count_text->setRawString(std::to_string(_colors_count));
    if (_plus != nullptr && _colors_count >= get_max_colors()) _plus->setOpacity(DIMMED);
}
