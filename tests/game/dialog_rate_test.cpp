// The rate dialog: when the rule shows it, the threshold each answer leaves behind, and the
// "Later" threshold counted from every solved puzzle while the rule reads those outside level 0.
#include <string>
#include <vector>

#include "game/app/composition.h"
#include "game/screens/rate_dialog.h"
#include "kelo/core/preferences.h"
#include "screens_fixture.h"

using screens_test::ScreensTest;
using T = kelo::Common_base_layout::Transition;

namespace {

// Works on the fixture's host layout and the shared preferences, where the rule finds both its
// counts and its threshold.
class RateDialog : public ScreensTest {
protected:
    static kelo::common_preferences* prefs() { return t_singleton<kelo::common_preferences>::i(); }
    RateDialogLayout* shown() const {
        // Gives null both when no child layout is current and when the current one is some other
        // kind of layout.
        return dynamic_cast<RateDialogLayout*>(
            host->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    }
    // The rule on the host, frames stepped so the dialog settles.
    bool check() {
        // The answer is taken before the frames run; it tells whether the rule chose to show the
        // dialog, not whether the dialog is still up.
        const bool result = RateDialogLayout::checkAndShow(host, T::IMMEDIATE);
        frames(40);
        return result;
    }
    void set_counts(int premium, int total) {
        // The two counts are set apart because they serve different ends: the premium count is
        // compared with the threshold, the total is what "Later" builds its new threshold from.
        prefs()->setSolvedPremiumPuzzlesCount(premium);
        prefs()->setSolvedPuzzlesCount(total);
    }
};

}  // namespace

TEST_F(RateDialog, RuleShowsOnceThePremiumCountReachesTheThreshold) {
    const struct {
        const char* name;
        int threshold;  // -2: never written (default 3)
        int premium;
        bool shown;
        int stored;
    } cases[] = {
        {"fresh install, 2 solved", -2, 2, false, 3},
        {"fresh install, 3 solved", -2, 3, true, -1},
        {"over the threshold", 22, 40, true, -1},
        {"one short of the threshold", 22, 21, false, 22},
        {"never again", -1, 1000, false, -1},
        {"threshold 0", 0, 0, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture is rebuilt by hand to keep a threshold or
        // an open dialog from reaching the next case.
        TearDown();
        SetUp();
        // For -2 nothing is written, so the default of 3 is what the rule reads.
        if (c.threshold != -2) prefs()->setRateDialogCount(c.threshold);
        // The total is five higher on purpose. With 21 premium puzzles against a threshold of 22
        // the total is 26, so a rule that compared the total would show the dialog and fail the
        // case.
        set_counts(c.premium, c.premium + 5);
        EXPECT_EQ(check(), c.shown);
        EXPECT_EQ(shown() != nullptr, c.shown);
        // Showing the dialog stores -1, and -1 means never: 1000 solved puzzles must not pass as
        // being over it. Threshold 0, in contrast, is met by a count of 0.
        EXPECT_EQ(prefs()->getRateDialogCount(), c.stored);
        // Showing it spends the due moment: a second check shows nothing more.
        if (c.shown) {
            shown()->onBackKeyDown();
            frames(40);
            EXPECT_FALSE(check());
        }
    }
}

// Besides the stored threshold the callback order is checked: a button hides the dialog before it
// reports its answer, while the back key reports the cancel first.
TEST_F(RateDialog, EachAnswerHidesTheDialogAndOnlyLaterSetsANewThreshold) {
    using Control = kelo::Button* (RateDialogLayout::*)() const;
    const struct {
        const char* name;
        Control control;  // null: the back key
        int stored;
        std::vector<std::string> log;
    } cases[] = {
        {"Later", &RateDialogLayout::get_later_button, 22, {"hide", "cancel"}},
        {"Rate", &RateDialogLayout::get_rate_button, -1, {"hide", "confirm"}},
        {"Cancel", &RateDialogLayout::get_cancel_button, -1, {"hide", "cancel"}},
        {"back key", nullptr, -1, {"cancel", "hide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Nine is over the default threshold of 3, so the dialog shows. "Later" then stores 12 +
        // 10 = 22; building on the premium count would give 19.
        set_counts(9, 12);
        ASSERT_TRUE(check());
        RateDialogLayout* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        std::vector<std::string> log;
        // The callbacks write to a local log by reference, so the frames that deliver them have to
        // run before this pass of the loop ends.
        dialog->hide_callback = [&log] { log.push_back("hide"); };
        dialog->confirm_callback = [&log] { log.push_back("confirm"); };
        dialog->cancel_callback = [&log] { log.push_back("cancel"); };
        if (c.control != nullptr) {
            kelo::Button* button = (dialog->*c.control)();
            ASSERT_NE(button, nullptr);
            tap(button);
        } else {
            back_key();
        }
        frames(40);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(shown(), nullptr);
        // "Rate", "Cancel" and the back key leave the -1 that showing the dialog stored; "Later"
        // replaces it.
        EXPECT_EQ(prefs()->getRateDialogCount(), c.stored);
    }
}

TEST_F(RateDialog, LaterBringsItBackWhenThePremiumCountReachesTotalPlusTen) {
    set_counts(9, 12);
    ASSERT_TRUE(check());
    tap(shown()->get_later_button());
    frames(40);
    ASSERT_EQ(prefs()->getRateDialogCount(), 22);

    // The total of 30 is already beyond 22, but the premium count of 21 is not, so the dialog
    // stays away until one more premium puzzle is solved.
    set_counts(21, 30);
    EXPECT_FALSE(check());
    set_counts(22, 31);
    EXPECT_TRUE(check());
    EXPECT_NE(shown(), nullptr);
}

TEST_F(RateDialog, AMenuPageAsksTheRuleOnEntering) {
    // Empties the static hook first, so the check seen below must come from the one that
    // composition::install() sets.
    BaseMenuLayout::set_rate_check({});
    composition::install();
    // Three premium puzzles just reach the default threshold.
    set_counts(3, 3);
    // A page of the menu asks on entering; the dialog shows on the page.
    class Page : public BaseMenuLayout {
    public:
        const std::string& get_layout_name() const override { return name; }
        std::string name = "page";
    };
    auto* page = new Page();
    page->autorelease();
    host->showLayout(page, T::IMMEDIATE);
    frames(40);
    // The threshold turning to -1 shows that the rule ran when the page entered; the test never
    // calls it.
    EXPECT_EQ(prefs()->getRateDialogCount(), -1);
    // The dialog is a child of the page, so shown(), which looks at the host, would not find it.
    EXPECT_NE(dynamic_cast<RateDialogLayout*>(
                  page->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT)),
              nullptr);
}
