// The new-puzzle dialog: the colour count and its bounds in the colour app, with the dimmed
// button at each bound, the count handed over by "OK" (0 in the black-and-white app), and
// "Cancel" and the back key, which generate nothing.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "game/screens/new_puzzle_dialog.h"

using dialog_test::DialogFixture;

namespace {

// Opens the dialog on the shared fixture, drives it by taps and the back key, and reads the
// outcome from its callbacks. Each callback appends a word to one log, so a test checks the order
// of events as well as their presence. The log lasts as long as the fixture, so a test that opens
// several dialogs and reads it has to empty it between them. Tests run 40 frames after closing a
// dialog before they look at what is left on screen.
class NewPuzzleDialog : public DialogFixture {
protected:
    GenerateNewPuzzleDialogLayout* open(int id, kelo::app::Type type) {
        // The type goes in before the dialog is created, because the count controls are there in
        // the colour app and absent in the black-and-white one.
        distribution::set_app_type(type);
        auto* dialog = t_create<GenerateNewPuzzleDialogLayout>::create();
        dialog->set_puzzle_id(id);
        dialog->generate_callback = [this](int count) {
            log.push_back("generate " + std::to_string(count));
            shown_at_callback = shown() != nullptr;
        };
        dialog->cancel_callback = [this] { log.push_back("cancel"); };
        dialog->hide_callback = [this] { log.push_back("hide"); };
        return show(dialog);
    }
    static int opacity(kelo::Button* button) { return button->getOpacity(); }

    std::vector<std::string> log;
    // Starts as true so that the check for false passes only if the generate callback ran and
    // found no dialog shown.
    bool shown_at_callback = true;
};

}  // namespace

TEST_F(NewPuzzleDialog, BlackAndWhiteAppHasNoCountAndPassesZero) {
    GenerateNewPuzzleDialogLayout* dialog = open(1855, kelo::app::ORIGINAL);
    EXPECT_EQ(dialog->get_minus_button(), nullptr);
    EXPECT_EQ(dialog->get_plus_button(), nullptr);
    EXPECT_EQ(dialog->get_count_text(), nullptr);
    tap(dialog->get_ok_button());
    frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "generate 0"}));
    EXPECT_FALSE(shown_at_callback);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(NewPuzzleDialog, CancelAndTheBackKeyGenerateNothing) {
    for (bool back_key : {false, true}) {
        SCOPED_TRACE(back_key ? "back key" : "Cancel");
        log.clear();
        GenerateNewPuzzleDialogLayout* dialog = open(1855, kelo::app::COLOR);
        if (back_key) {
            dialog->onBackKeyDown();
        } else {
            tap(dialog->get_cancel_button());
        }
        frames(40);
        // The two ways out report in opposite orders: the back key cancels and then hides, while
        // the button hides first.
        EXPECT_EQ(log, back_key ? (std::vector<std::string>{"cancel", "hide"})
                                : (std::vector<std::string>{"hide", "cancel"}));
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(NewPuzzleDialog, CountStaysWithinItsBoundsAndTheButtonAtABoundIsDimmed) {
    const int max = GenerateNewPuzzleDialogLayout::get_max_colors();
    // The steps below need room: 3 must lie strictly between the bounds for both buttons to be
    // bright, and the final count of 4 must be reachable.
    ASSERT_GT(max, 3);
    // The smallest random puzzle draws its count from [2, 2].
    GenerateNewPuzzleDialogLayout* dialog = open(1851, kelo::app::COLOR);
    ASSERT_NE(dialog->get_minus_button(), nullptr);
    ASSERT_NE(dialog->get_plus_button(), nullptr);
    kelo::Button* minus = dialog->get_minus_button();
    kelo::Button* plus = dialog->get_plus_button();
    const auto expect = [&](int count, int minus_opacity, int plus_opacity) {
        EXPECT_EQ(dialog->get_colors_count(), count);
        EXPECT_EQ(dialog->get_count_text()->getString(), std::to_string(count));
        EXPECT_EQ(opacity(minus), minus_opacity);
        EXPECT_EQ(opacity(plus), plus_opacity);
    };
    {
        SCOPED_TRACE("start at the lower bound");
        expect(2, 150, 255);
    }
    {
        SCOPED_TRACE("minus at the lower bound");
        // A dimmed button can still be tapped, so the count itself must refuse to go below 2.
        tap(minus);
        expect(2, 150, 255);
    }
    {
        SCOPED_TRACE("one up");
        tap(plus);
        expect(3, 255, 255);
    }
    {
        SCOPED_TRACE("up to the upper bound and past it");
        // From 3 the bound is reached after max - 3 taps, so the last six of these max + 3 must
        // change nothing.
        for (int i = 0; i < max + 3; ++i) tap(plus);
        expect(max, 255, 150);
    }
    {
        SCOPED_TRACE("one down from the top");
        tap(minus);
        expect(max - 1, 255, 255);
    }
    {
        SCOPED_TRACE("down to the lower bound");
        for (int i = 0; i < max + 3; ++i) tap(minus);
        expect(2, 150, 255);
    }
    // Two taps from 2 give 4, a value that is neither the starting count nor zero, so "OK" must
    // hand over the edited count.
    tap(plus);
    tap(plus);
    tap(dialog->get_ok_button());
    frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "generate 4"}));
}

TEST_F(NewPuzzleDialog, ColourCountStartsFromTheGeneratorsDraw) {
    for (int id : {1851, 1856, 1862, 1874}) {
        SCOPED_TRACE(id);
        GenerateNewPuzzleDialogLayout* dialog = open(id, kelo::app::COLOR);
        const int count = dialog->get_colors_count();
        EXPECT_GE(count, 2);
        EXPECT_LE(count, GenerateNewPuzzleDialogLayout::get_max_colors());
        // The draw may differ, so the expected opacity is worked out from the count that came up:
        // 150 at a bound, 255 elsewhere.
        EXPECT_EQ(opacity(dialog->get_minus_button()), count == 2 ? 150 : 255);
        EXPECT_EQ(opacity(dialog->get_plus_button()),
                  count == GenerateNewPuzzleDialogLayout::get_max_colors() ? 150 : 255);
        dialog->onBackKeyDown();
        frames(40);
    }
}
