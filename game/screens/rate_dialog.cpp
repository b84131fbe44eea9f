/*
 * Decides whether the rating dialog is due, shows it, and builds its text and row of three
 * buttons. checkAndShow tests the stored threshold, switches it off and only then creates the
 * dialog, so from that moment is_due answers false. "Later" writes a new threshold, while "Rate"
 * and "Cancel" leave it at -1. Each button hides the dialog first and then reports through
 * onConfirm or onCancel.
 */
#include "game/screens/rate_dialog.h"

#include "game/data/distribution.h"
#include "game/screens/layouts.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

namespace {

kelo::common_preferences* prefs() {
    return t_singleton<kelo::common_preferences>::i();
}

}  // namespace

bool RateDialogLayout::is_due() {
    // The -1 needs its own test, because a solved count of 0 or more would pass a plain comparison
    // with it. With a threshold of 10, a count of 9 gives false and 10 gives true.
    const int threshold = prefs()->getRateDialogCount();
    return threshold != -1 && prefs()->getSolvedPremiumPuzzlesCount() >= threshold;
}

bool RateDialogLayout::checkAndShow(kelo::Common_base_layout* parent, Transition transition) {
    if (parent == nullptr || !is_due()) return false;
    // Cleared before the dialog exists, so another menu page that asks while it is open gets false
    // and no second dialog appears.
    prefs()->setRateDialogCount(-1);
    RateDialogLayout* dialog = t_create<RateDialogLayout>::create();
    if (dialog == nullptr) return false;
    dialog->showOn(parent, transition);
    return true;
}

const std::string& RateDialogLayout::get_layout_name() const {
    return Layouts::RATE_DIALOG;
}

bool RateDialogLayout::init() {
    if (!setup(false, false)) return false;
    const int b = screen::getBorder();
    const float border = static_cast<float>(b);
    // Halved as an integer, so a border of 5 gives 2, not 2.5.
    const float half = static_cast<float>(b / 2);

    kelo::LinearLayout* content = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setRelativePositionByParent(0.5f, 0.5f);
    if (kelo::Text* text =
            kelo::Text::create("Rate text", 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
        text->setRelativePositionByParent(0.5f, 0.0f);
        text->setRelativeSizeByParent(0.9f, 0.0f);
        text->setMargin(0.0f, border, 0.0f, border);
        content->addChild(text);
    }

    kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    row->setRelativeSizeByParent(1.0f, 0.0f);
    row->setMargin(0.0f, half, 0.0f, border);

    _later_button = make_base_button();
    if (_later_button != nullptr) {
        _later_button->setText("Later", 18, kelo::Text::FONT_BY_LANGUAGE, 0.8f, engine::Size::ZERO);
        // All three buttons have weight 0.5 and so get equal shares of the row; the outer margins
        // are two borders, the inner ones half a border.
        _later_button->setWeight(0.5f);
        _later_button->setRelativePositionByParent(0.0f, 0.5f);
        _later_button->setMargin(2.0f * border, 0.0f, half, 0.0f);
        _later_button->setOnTouchUpFunction([this](kelo::Button*) {
            // hide() can drop the last reference to the dialog, and onCancel still runs on it
            // afterwards; this reference keeps it alive until the handler returns.
            engine::RefPtr<BaseDialogLayout> keep(this);
            // The new threshold counts every solved puzzle, while the rule reads those outside
            // level 0: the dialog comes back later than ten more puzzles.
            prefs()->setRateDialogCount(prefs()->getSolvedPuzzlesCount() + 10);
            hide();
            onCancel();
        });
        row->addChild(_later_button);
    }
    _rate_button = make_base_button();
    if (_rate_button != nullptr) {
        _rate_button->setText("Rate", 18, kelo::Text::FONT_BY_LANGUAGE, 1.0f, engine::Size::ZERO);
        _rate_button->setWeight(0.5f);
        _rate_button->setMargin(half, 0.0f, half, 0.0f);
        _rate_button->setOnTouchUpFunction([this](kelo::Button*) {
            engine::RefPtr<BaseDialogLayout> keep(this);
            // The threshold is not touched here, so a player who has gone to the rating link is
            // not asked again.
            native::openUrl(distribution::get_rate_link());
            hide();
            onConfirm();
        });
        row->addChild(_rate_button);
    }
    _cancel_button = make_base_button();
    if (_cancel_button != nullptr) {
        _cancel_button->setText("Cancel", 18, kelo::Text::FONT_BY_LANGUAGE, 0.8f,
                                engine::Size::ZERO);
        _cancel_button->setWeight(0.5f);
        _cancel_button->setRelativePositionByParent(0.0f, 0.5f);
        _cancel_button->setMargin(half, 0.0f, 2.0f * border, 0.0f);
        _cancel_button->setOnTouchUpFunction([this](kelo::Button*) {
            engine::RefPtr<BaseDialogLayout> keep(this);
            // Cancelling stores nothing either: the -1 from checkAndShow stays, which makes this a
            // lasting refusal, unlike "Later".
            hide();
            onCancel();
        });
        row->addChild(_cancel_button);
    }
    content->addChild(row);
    setContent(content);
    return true;
}
