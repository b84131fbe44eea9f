// The sync page without a service: the view chosen from the stored identity, the typed code's
// checks, the login answers with the loading dialog open and after it was cancelled, leaving an
// identity, and the sync outcome notices.
#include <string>
#include <vector>

#include "game/screens/dialogs.h"
#include "kelo/core/native/native.h"
#include "settings_fixture.h"

using settings_test::SettingsFixture;

namespace {

// Stands in for the platform and the service: login answers and typed text are sent as events, so
// each outcome can be produced at will and without a network.
class SyncPage : public SettingsFixture {
protected:
    static kelo::common_preferences* common() { return t_singleton<kelo::common_preferences>::i(); }

    // The page now on the menu.
    SyncLayout* page() const { return dynamic_cast<SyncLayout*>(current()); }

    // The buttons of the page's view, in order.
    static std::vector<std::string> buttons(const SyncLayout* page) {
        // Asks for a fixed list of keys, so the order is that of this list and not the one on the
        // screen. A button added to the page stays unseen by these tests until its key is entered
        // here.
        std::vector<std::string> out;
        for (const char* key :
             {"Log in Facebook", "Enter code", "Sync puzzles", "Log out", "Clean code"}) {
            if (page->get_button(key) != nullptr) out.push_back(key);
        }
        return out;
    }

    // Runs enough frames after the event for the page to react and for a dialog or a page change
    // to finish, so callers can check at once.
    void send(const std::string& id, const kelo::value& payload) {
        t_singleton<kelo::EventManager>::i()->dispatch_event(id, payload);
        frames(60);
    }
    // The login answer is a map with the address under "email", whereas a typed code arrives as a
    // bare string.
    static kelo::value email(const std::string& address) {
        kelo::value v;
        v["email"] = address;
        return v;
    }

    // The message of the notification on the page, or "" when none shows.
    static std::string notice(kelo::Common_base_layout* page) {
        auto* dialog = dynamic_cast<NotificationDialogLayout*>(dialog_of(page));
        return dialog != nullptr ? dialog->get_message() : "";
    }
};

const std::vector<std::string> kFirstView = {"Log in Facebook", "Enter code"};
const std::vector<std::string> kEmailView = {"Sync puzzles", "Log out"};
const std::vector<std::string> kCodeView = {"Sync puzzles", "Clean code"};

}  // namespace

TEST_F(SyncPage, TheViewFollowsTheStoredIdentity) {
    const struct {
        const char* email;
        const char* code;
        std::vector<std::string> view;
    } cases[] = {
        {"", "", kFirstView},
        {"a@b.invalid", "", kEmailView},
        {"", "secret-code", kCodeView},
        {"a@b.invalid", "secret-code", kEmailView},  // the e-mail wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "|" + c.code);
        // Both keys are written in each case, so nothing is left of the one before, and this
        // happens before open(), because the view is chosen when the page is built.
        common()->setUserEmail(c.email);
        common()->setSyncCode(c.code);
        EXPECT_EQ(buttons(open<SyncLayout>()), c.view);
    }
}

TEST_F(SyncPage, TheCodeIsShownAsTypedNotAsAKey) {
    common()->setSyncCode("Settings");  // a key with a translation
    SyncLayout* shown = open<SyncLayout>();
    auto* code = dynamic_cast<kelo::Text*>(shown->getChildByName("sync_code"));
    if (code == nullptr) {
        // Deeper in the view.
        std::vector<engine::Node*> todo = {shown};
        while (!todo.empty() && code == nullptr) {
            engine::Node* n = todo.back();
            todo.pop_back();
            if (n->getName() == "sync_code") code = dynamic_cast<kelo::Text*>(n);
            for (engine::Node* child : n->getChildren()) todo.push_back(child);
        }
    }
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getString(), "Settings");
}

TEST_F(SyncPage, ATypedCodeIsCheckedInCharactersAfterTrimming) {
    // Spaces and line ends are trimmed first. If nothing is left, the input is dropped without a
    // notice. Otherwise at least 6 characters are needed, counted as characters and not bytes: the
    // accented word has 5 in 7 bytes and is refused, and with a 1 added it has 6 and is stored.
    const struct {
        // The accented literals are split after each escape because a hex escape takes in all the
        // hex digits that follow: "\xB1and" would read the a as part of the number.
        std::string typed;
        std::string stored;  // "" when refused
        std::string notice;
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"abcde", "", "Sync code is too short"},
        {"  abcde \n", "", "Sync code is too short"},
        {"\xC3\xB1"
         "and\xC3\xBA",
         "", "Sync code is too short"},  // 5 characters in 7 bytes
        {"abcdef", "abcdef", ""},
        {" \xC3\xB1"
         "and\xC3\xBA"
         "1 ",
         "\xC3\xB1"
         "and\xC3\xBA"
         "1",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.typed + "]");
        common()->setSyncCode("");
        SyncLayout* shown = open<SyncLayout>();
        send(native::GET_TEXT_ID, kelo::value(c.typed));
        EXPECT_EQ(common()->getSyncCode(), c.stored);
        if (c.stored.empty()) {
            // A refused code keeps the same page object, so the notice can be read from it.
            EXPECT_EQ(page(), shown);  // not rebuilt
            EXPECT_EQ(notice(shown), c.notice);
        } else {
            ASSERT_NE(page(), nullptr);
            // An accepted code replaces the page with a new one in the code view. The old pointer
            // is only compared here, never followed.
            EXPECT_NE(page(), shown);
            EXPECT_EQ(buttons(page()), kCodeView);
        }
    }
    // A payload of the wrong kind is ignored.
    common()->setSyncCode("");
    SyncLayout* shown = open<SyncLayout>();
    send(native::GET_TEXT_ID, kelo::value(12));
    EXPECT_EQ(page(), shown);
    EXPECT_EQ(common()->getSyncCode(), "");
}

TEST_F(SyncPage, LoginAnswersAreReportedOnlyWhileTheLoadingDialogIsOpen) {
    // The answer has three forms: "" means that the login failed, "empty" that it gave no address,
    // and anything else is the address. Cancelling silences the two failures, but an address that
    // arrives later is still stored and changes the view.
    const struct {
        std::string address;
        bool cancelled;
        std::string notice;  // "" when none
        std::string stored;
    } cases[] = {
        {"", false, "Failed to log in Facebook", ""},
        {"empty", false, "Failed to get email from Facebook", ""},
        {"", true, "", ""},
        {"empty", true, "", ""},
        {"player@example.invalid", false, "", "player@example.invalid"},
        {"player@example.invalid", true, "", "player@example.invalid"},  // still stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + (c.cancelled ? " after cancel" : ""));
        common()->setUserEmail("");
        SyncLayout* shown = open<SyncLayout>();
        press(shown->get_button("Log in Facebook"));
        // Lets the loading dialog finish opening before its cancel button is pressed.
        frames(30);
        ASSERT_NE(shown->get_loading_dialog(), nullptr);
        if (c.cancelled) {
            press(shown->get_loading_dialog()->get_cancel_button());
            frames(30);
            EXPECT_EQ(shown->get_loading_dialog(), nullptr);
        }
        send(native::GET_EMAIL_ID, email(c.address));
        EXPECT_EQ(common()->getUserEmail(), c.stored);
        if (c.stored.empty()) {
            EXPECT_EQ(page(), shown);
            EXPECT_EQ(notice(shown), c.notice);
            EXPECT_EQ(shown->get_loading_dialog(), nullptr);  // replaced or cancelled
            // A second failure after the notice is not reported over it.
            send(native::GET_EMAIL_ID, email(c.address));
            EXPECT_EQ(notice(shown), c.notice);
        } else {
            // Storing the address replaces the page, so from here on the test asks for the current
            // one instead of using shown.
            ASSERT_NE(page(), nullptr);
            EXPECT_EQ(buttons(page()), kEmailView);
        }
    }
}

TEST_F(SyncPage, LeavingAnIdentityClearsOnlyItsKeyAndShowsTheFirstView) {
    // Each row sets one identity only. With both set, the one left over would select its own view,
    // and the first view would not appear.
    const struct {
        const char* button;
        const char* email;
        const char* code;
    } cases[] = {{"Log out", "a@b.invalid", ""}, {"Clean code", "", "secret-code"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        common()->setUserEmail(c.email);
        common()->setSyncCode(c.code);
        // Set to off so that it shows if leaving an identity wiped the settings as a whole and not
        // just one key.
        common()->setHintsEnabled(false);  // an unrelated setting
        press(open<SyncLayout>()->get_button(c.button));
        frames(60);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(buttons(page()), kFirstView);
        EXPECT_EQ(common()->getUserEmail(), "");
        EXPECT_EQ(common()->getSyncCode(), "");
        EXPECT_FALSE(common()->isHintsEnabled());
    }
}

TEST_F(SyncPage, AFailedSyncReplacesTheLoadingDialogAndKeepsTheIdentity) {
    // Without a service address the sync fails at once, while the loading dialog still fades in:
    // the notice waits for it.
    common()->setSyncCode("secret-code");
    SyncLayout* shown = open<SyncLayout>();
    kelo::Button* sync = shown->get_button("Sync puzzles");
    ASSERT_NE(sync, nullptr);
    // The touch is triggered directly and followed by only two frames, so that the failure arrives
    // before the loading dialog has finished its fade-in.
    sync->performTouchUp();
    frames(2);
    // A precondition of the test: if the fade were already over, the delayed notice would not be
    // exercised and the checks below would pass for another reason.
    ASSERT_TRUE(kelo::Common_base_layout::layoutChanging);  // the result came during the fade-in
    // Long enough for the fade-in to end and for the waiting notice to take the loading dialog's
    // place.
    frames(80);
    EXPECT_EQ(notice(shown), "Failed to sync puzzles");
    EXPECT_EQ(shown->get_loading_dialog(), nullptr);
    // The finished sync is released after a failure too, and the code is kept, so the player need
    // not type it again.
    EXPECT_EQ(shown->get_sync(), nullptr);
    EXPECT_EQ(common()->getSyncCode(), "secret-code");
}

TEST_F(SyncPage, TheBackKeyLeadsToTheSettingsPage) {
    open<SyncLayout>();
    back_key();
    // The page change takes some frames, and current() is read only after it.
    frames(60);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->get_layout_name(), Layouts::SETTINGS);
}
