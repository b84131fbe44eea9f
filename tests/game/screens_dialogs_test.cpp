// The dialog base and the simple dialogs: the order in which buttons and the back key hide and
// report, dialogs without callbacks, the backdrop that keeps touches from the screen behind, the
// paper width taken from the picture before any screen measured it, and the full frame rate
// held while a dialog is in the scene.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/dialogs.h"
#include "kelo/core/t_create.h"
#include "screens_fixture.h"

using screens_test::centre_of;
using screens_test::ScreensTest;
using T = kelo::Common_base_layout::Transition;

namespace {

// A dialog of the base with the close (or the confirm) button in its corner.
template <bool Close>
class CornerDialog : public BaseDialogLayout {
public:
    // Which corner button is built depends on the template argument, so one class serves both
    // corner cases below. The id is borrowed from another dialog, as these tests do not look this
    // one up.
    bool init() override { return Close ? init_with_close_button() : init_with_confirm_button(); }
    const std::string& get_layout_name() const override { return Layouts::RATE_DIALOG; }
};

// The callbacks write into one log, so the order of its entries is the order in which they ran.
// That order is what most of these tests compare.
class Dialogs : public ScreensTest {
protected:
    // Shows the dialog on the host, recording its callbacks into `log`.
    template <class D>
    D* show(D* dialog) {
        // The lambdas hold the fixture's this pointer and append to its log, so a test can clear
        // the log between dialogs without setting the callbacks again.
        dialog->hide_callback = [this] { log.push_back("hide"); };
        dialog->confirm_callback = [this] { log.push_back("confirm"); };
        dialog->cancel_callback = [this] { log.push_back("cancel"); };
        dialog->showOn(host, T::SEQUENTIAL);
        // 0.4 s lets the transition end, so that a following tap meets a dialog at rest in its
        // final place.
        frames(40);
        return dialog;
    }
    bool dialog_shown() const {
        // The host's current child is asked, not the dialog, so this turns false once the dialog
        // has left the host, even while a test still holds a reference to it.
        return host->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT) != nullptr;
    }

    std::vector<std::string> log;
};

}  // namespace

TEST_F(Dialogs, ButtonsHideThenReportAndTheBackKeyCancelsThenHides) {
    using Make = std::function<BaseDialogLayout*()>;
    // The cases store makers and not dialogs, so each row gets a fresh dialog; a hidden one is not
    // shown again.
    Make confirmation = [] { return t_create<ConfirmationDialogLayout>::create(); };
    Make notification = [] { return t_create<NotificationDialogLayout>::create(); };
    Make loading = [] { return t_create<LoadingDialogLayout>::create(); };
    const struct {
        const char* name;
        Make make;
        // The control to tap, or null for the back key.
        std::function<kelo::Button*(BaseDialogLayout*)> control;
        // A dialog's own buttons hide first and report second. The back key and the corner buttons
        // report first and hide second.
        std::vector<std::string> expected;
    } cases[] = {
        {"confirmation: confirm",
         confirmation,
         [](BaseDialogLayout* d) {
             // The cast is unchecked, so the maker in the same row must create exactly this type.
             return static_cast<ConfirmationDialogLayout*>(d)->get_confirm_button();
         },
         {"hide", "confirm"}},
        {"confirmation: cancel",
         confirmation,
         [](BaseDialogLayout* d) {
             return static_cast<ConfirmationDialogLayout*>(d)->get_cancel_button();
         },
         {"hide", "cancel"}},
        {"confirmation: back key", confirmation, nullptr, {"cancel", "hide"}},
        {"notification: OK",
         notification,
         [](BaseDialogLayout* d) {
             return static_cast<NotificationDialogLayout*>(d)->get_ok_button();
         },
         {"hide", "confirm"}},
        {"notification: back key", notification, nullptr, {"cancel", "hide"}},
        {"loading: Cancel",
         loading,
         [](BaseDialogLayout* d) {
             return static_cast<LoadingDialogLayout*>(d)->get_cancel_button();
         },
         {"hide", "cancel"}},
        {"loading: back key", loading, nullptr, {"cancel", "hide"}},
        {"close corner",
         []() -> BaseDialogLayout* { return t_create<CornerDialog<true>>::create(); },
         [](BaseDialogLayout* d) { return d->get_corner_button(); },
         {"cancel", "hide"}},
        {"confirm corner",
         []() -> BaseDialogLayout* { return t_create<CornerDialog<false>>::create(); },
         [](BaseDialogLayout* d) { return d->get_corner_button(); },
         {"confirm", "hide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        BaseDialogLayout* dialog = c.make();
        // The reference keeps the dialog alive past its hiding, while the button and the log are
        // still being looked at.
        engine::RefPtr<BaseDialogLayout> keep(show(dialog));
        ASSERT_TRUE(dialog_shown());
        // A row with nullptr gives an empty function, which tests false and leads to the back key.
        if (c.control) {
            kelo::Button* button = c.control(dialog);
            ASSERT_NE(button, nullptr);
            tap(button);
        } else {
            back_key();
        }
        // A tap steps no frames, so both entries must be written within the touch itself: "hide"
        // is reported when hiding begins, not when the transition has ended.
        EXPECT_EQ(log, c.expected);
        frames(40);
        EXPECT_FALSE(dialog_shown());
        EXPECT_EQ(log, c.expected);  // nothing more afterwards
    }
}

TEST_F(Dialogs, UnsetCallbacksAreSkippedAndTheDialogStillHides) {
    auto* dialog = t_create<ConfirmationDialogLayout>::create();
    engine::RefPtr<ConfirmationDialogLayout> keep(dialog);
    // The dialog is shown directly, because the fixture's show() would set all three callbacks.
    dialog->showOn(host, T::SEQUENTIAL);
    frames(40);
    tap(dialog->get_confirm_button());
    frames(40);
    EXPECT_FALSE(dialog_shown());
}

TEST_F(Dialogs, ANoButtonNoticeIsLeftOnlyByTheBackKey) {
    auto* dialog = t_create<NotificationDialogLayout>::create();
    dialog->set_message("Puzzles not found.");
    // Both settings come before the showing, since the widgets are built when the dialog is first
    // shown.
    dialog->set_no_button(true);
    engine::RefPtr<NotificationDialogLayout> keep(show(dialog));
    EXPECT_EQ(dialog->get_ok_button(), nullptr);
    // One tap goes to the middle of the body and one near the bottom-left corner of the scene.
    // Neither may hide the dialog or call back.
    tap(centre_of(dialog->get_body()));
    tap(engine::Vec2(20, 20));
    frames(40);
    EXPECT_TRUE(dialog_shown());
    EXPECT_TRUE(log.empty());
    back_key();
    frames(40);
    EXPECT_FALSE(dialog_shown());
    EXPECT_EQ(log, (std::vector<std::string>{"cancel", "hide"}));
}

TEST_F(Dialogs, TheBackdropKeepsTouchesFromTheScreenBehind) {
    int presses = 0;
    kelo::Button* behind = kelo::Button::create();
    ASSERT_NE(behind, nullptr);
    behind->setAbsoluteSize(80, 80);
    // With the anchor at its bottom-left corner the button covers 10 to 90 both ways, so a tap on
    // it lands at (50, 50).
    behind->setAnchorPoint(engine::Vec2(0, 0));
    behind->setAbsolutePosition(10, 10);
    behind->setOnTouchUpFunction([&](kelo::Button*) { ++presses; });
    host->addChild(behind);
    frames(1);
    tap(behind);
    ASSERT_EQ(presses, 1);  // reachable without a dialog

    engine::RefPtr<NotificationDialogLayout> dialog(
        show(t_create<NotificationDialogLayout>::create()));
    // A bounding box is given in the coordinates of the parent, so the tap point is converted into
    // the parent's space first. The check makes sure that the tap falls beside the body: otherwise
    // the body, not the backdrop, might be what stops it.
    const engine::Rect body = dialog->get_body()->getBoundingBox();
    ASSERT_FALSE(
        body.containsPoint(dialog->get_body()->getParent()->convertToNodeSpace(centre_of(behind))));
    tap(behind);
    frames(10);
    // The count is still the one from the tap made before the dialog was shown.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(dialog_shown());
    EXPECT_TRUE(log.empty());
}

TEST_F(Dialogs, TheBodyIsAsWideAsThePaper) {
    const float picture = textures::PAPER.get_original_size().width;
    ASSERT_GT(picture, 0.0f);
    const struct {
        float known;  // screen::getPaper() before the dialog
        float expected;
    } cases[] = {{0.0f, picture}, {300.0f, 300.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.known);
        // Zero means no screen has measured the paper yet: the dialog then takes the picture's
        // width and stores it for others. A known width of 300 is kept, whatever the picture
        // measures.
        screen::setPaper(c.known);
        engine::RefPtr<NotificationDialogLayout> dialog(
            show(t_create<NotificationDialogLayout>::create()));
        // The expected width is cut to a whole number, so a picture width with a fraction would
        // still match.
        EXPECT_EQ(screen::getPaper(), static_cast<int>(c.expected));
        EXPECT_EQ(dialog->get_body()->getContentSize().width, static_cast<int>(c.expected));
        // The body follows its content's height.
        EXPECT_GT(dialog->get_body()->getContentSize().height, 1.5f * screen::getBorder());
        // The host must be empty again before the next case shows its dialog.
        dialog->hide();
        frames(40);
    }
}

TEST_F(Dialogs, AShownDialogHoldsTheFullFrameRate) {
    auto* fps = t_singleton<kelo::FpsManager>::i();
    engine::RefPtr<LoadingDialogLayout> dialog(show(t_create<LoadingDialogLayout>::create()));
    EXPECT_TRUE(fps->contains(dialog.get()));
    const float turned = dialog->get_spinner()->getRotation();
    frames(25);  // a quarter of a turn
    // Adding 360 before the remainder keeps the result positive if the angle wraps: from 300 to 30
    // gives 30 - 300 + 360 = 90. An angle that runs on to 390 gives 450, and the remainder is 90
    // as well.
    EXPECT_NEAR(std::fmod(dialog->get_spinner()->getRotation() - turned + 360.0f, 360.0f), 90.0f,
                1.0f);
    dialog->hide();
    frames(40);
    // The dialog must give up its hold when it leaves the scene, although the test's reference
    // still keeps it alive.
    EXPECT_FALSE(fps->contains(dialog.get()));
}

TEST_F(Dialogs, TheNoticeShortcutShowsAMessageWithOk) {
    // Without a screen to stand on, the shortcut gives back null, so callers have to allow for
    // that.
    EXPECT_EQ(NotificationDialogLayout::show(nullptr, "Failed to sync puzzles"), nullptr);
    NotificationDialogLayout* dialog =
        NotificationDialogLayout::show(host, "Failed to sync puzzles");
    ASSERT_NE(dialog, nullptr);
    engine::RefPtr<NotificationDialogLayout> keep(dialog);
    frames(40);
    // The shortcut returns the dialog at once; the frames before this check let it finish
    // appearing.
    EXPECT_EQ(Layouts::i()->get(Layouts::NOTIFICATION_DIALOG), dialog);
    EXPECT_EQ(dialog->get_message(), "Failed to sync puzzles");
    ASSERT_NE(dialog->get_ok_button(), nullptr);
    tap(dialog->get_ok_button());
    frames(40);
    EXPECT_FALSE(dialog_shown());
}
