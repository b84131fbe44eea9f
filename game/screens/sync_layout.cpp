/*
 * Runs the cloud sync page, which shows one of three views depending on whether an email or a sync
 * code is stored. Buttons start native requests or a Sync, and the answers come back as events on
 * the event bus. A handler that accepts a new login or code stores it and replaces the whole page,
 * so the view always follows the stored preferences. Other outcomes become a notice, held back
 * while the layout is in transition. Listeners, the scheduled notice and the running sync all
 * refer to this page and must be released with it.
 */
#include "game/screens/sync_layout.h"

#include <exception>

#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "game/data/cloud_sync.h"
#include "game/screens/layouts.h"
#include "game/screens/levels_layout.h"
#include "game/screens/settings_layout.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

namespace {

kelo::common_preferences* common() {
    return t_singleton<kelo::common_preferences>::i();
}

// Plain comparisons work for any byte; std::isspace is undefined for negative values, which UTF-8
// bytes have where char is signed.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Together with the page pointer this identifies the scheduled callback, so schedule, isScheduled
// and unschedule must all use it.
const char* const SyncLayout::NOTICE_KEY = "sync_notice";

// Strips both ends and keeps inner spaces: "  ab c \n" has begin 2 and end 6, which gives "ab c".
// Text of spaces alone ends with begin equal to end and gives an empty string.
std::string SyncLayout::trim_code(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Counts UTF-8 code points, not bytes: "né" is the three bytes 6E C3 A9, of which A9 is a
// continuation byte, so the length is 2.
size_t SyncLayout::code_length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;  // continuation bytes are not counted
    }
    return n;
}

SyncLayout::~SyncLayout() {
    // At shutdown the director may already be gone; asking only for an existing one avoids
    // creating it anew. The scheduled callback captures this page and must not outlive it.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        director->getScheduler()->unschedule(NOTICE_KEY, this);
    }
    remove_listeners();
    if (_sync) _sync->cancel();
}

bool SyncLayout::init() {
    if (!BaseSettingsLayout::init()) return false;
    setListeners();
    return true;
}

// Releases everything that could still call into the page, and drops a notice that is waiting. The
// destructor repeats the release for a page destroyed without this call.
void SyncLayout::term() {
    BaseSettingsLayout::term();
    engine::Director::getInstance()->getScheduler()->unschedule(NOTICE_KEY, this);
    _notice.clear();
    cancel();
    remove_listeners();
}

void SyncLayout::onBackKeyDown() {
    // The settings page is made anew, as the pages are not kept.
    if (auto* page = t_create<SettingsLayout>::create()) page->showOn(Layouts::MENU, SEQUENTIAL);
}

const std::string& SyncLayout::get_layout_name() const {
    return Layouts::SYNC;
}

void SyncLayout::setListeners() {
    // Registering twice would leave the old listeners on the bus and handle each event twice.
    remove_listeners();
    auto* bus = t_singleton<kelo::EventManager>::i();
    _text_listener =
        bus->add_listener(native::GET_TEXT_ID, [this](const kelo::value& v) { on_text(v); });
    _email_listener =
        bus->add_listener(native::GET_EMAIL_ID, [this](const kelo::value& v) { on_email(v); });
    _sync_listener = bus->add_listener(native::SYNC_COMPLETE_ID,
                                       [this](const kelo::value& v) { on_sync_complete(v); });
}

void SyncLayout::remove_listeners() {
    // The bus is not created just to remove listeners from it, which matters when the page is
    // destroyed late in the shutdown.
    if (t_singleton<kelo::EventManager>::exists()) {
        auto* bus = t_singleton<kelo::EventManager>::i();
        bus->remove_listener(_text_listener);
        bus->remove_listener(_email_listener);
        bus->remove_listener(_sync_listener);
    }
    _text_listener.reset();
    _email_listener.reset();
    _sync_listener.reset();
}

// ---- views ---------------------------------------------------------------------------------

kelo::Node* SyncLayout::createContent() {
    // The stored pointers belong to the buttons of the previous view.
    _buttons.clear();
    // The email wins when both are stored; logging out then brings up the code view rather than
    // the first choice.
    if (!common()->getUserEmail().empty()) return createFacebook();
    if (!common()->getSyncCode().empty()) return createCode();
    return createSync();
}

kelo::Node* SyncLayout::make_view() {
    kelo::LinearLayout* view = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    view->setRelativeSizeByParent(1.0f, 0.0f);
    view->setRelativePositionByParent(0.5f, 0.5f);
    return view;
}

kelo::Text* SyncLayout::add_text(kelo::Node* view, const std::string& key, bool top_margin) {
    kelo::Text* text = kelo::Text::create(key, 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE);
    if (text == nullptr) return nullptr;
    const float border = static_cast<float>(screen::getBorder());
    text->setRelativePositionByParent(0.5f, 0.0f);
    text->setRelativeSizeByParent(0.9f, 0.0f);
    text->setMargin(0.0f, top_margin ? border : 0.0f, 0.0f, border);
    view->addChild(text);
    return text;
}

// The view owns the button, and _buttons only keeps a raw pointer under the key for get_button.
// The scale applies on top of the width: 0.6 at scale 0.7 is drawn at about 0.42 of the view.
kelo::Button* SyncLayout::add_button(kelo::Node* view, const std::string& key, float width,
                                     float scale) {
    kelo::Button* button = createButton(key, kelo::Text::FONT_BY_LANGUAGE);
    if (button == nullptr) return nullptr;
    const float border = static_cast<float>(screen::getBorder());
    button->setRelativeSizeByParent(width, 0.0f);
    button->setMargin(0.0f, 0.0f, 0.0f, border);
    if (scale != 1.0f) button->setScale(scale);
    view->addChild(button);
    _buttons.emplace_back(key, button);
    return button;
}

kelo::Node* SyncLayout::createSync() {
    kelo::Node* view = make_view();
    add_text(view, "You can sync your progress", false);
    if (kelo::Button* login = add_button(view, "Log in Facebook", 0.7f, 1.0f)) {
        login->setOnTouchUpFunction([this](kelo::Button*) {
            // The dialog must be up before the request, because on_email takes a missing dialog
            // for a cancelled login.
            show_loading();
            getUserEmail();
        });
    }
    add_text(view, "Or make and remember special unique code", true);
    if (kelo::Button* code = add_button(view, "Enter code", 0.7f, 1.0f)) {
        // No loading dialog here: the native text dialog is open meanwhile, and its answer arrives
        // in on_text.
        code->setOnTouchUpFunction([this](kelo::Button*) { getSyncCode(); });
    }
    return view;
}

kelo::Node* SyncLayout::createFacebook() {
    kelo::Node* view = make_view();
    add_text(view, "Log in Facebook on all your devices", false);
    if (kelo::Button* sync = add_button(view, "Sync puzzles", 0.7f, 1.0f)) {
        sync->setOnTouchUpFunction([this](kelo::Button*) {
            show_loading();
            makeSync();
        });
    }
    if (kelo::Button* logout = add_button(view, "Log out", 0.6f, 0.7f)) {
        logout->setOnTouchUpFunction([](kelo::Button*) {
            // Cleared before rebuild(), since the new page picks its view from the stored values.
            common()->setUserEmail("");
            native::closeFacebookSession();
            rebuild();
        });
    }
    return view;
}

kelo::Node* SyncLayout::createCode() {
    kelo::Node* view = make_view();
    add_text(view, "Enter the same code on all your devices", false);
    if (kelo::Text* code = kelo::Text::create("", 26, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
        const float border = static_cast<float>(screen::getBorder());
        // A code may be one long word, which could not be wrapped at spaces.
        code->setLineBreakWithoutSpace(true);
        code->setRawString(common()->getSyncCode());  // user data: never a key
        code->setRelativePositionByParent(0.5f, 0.0f);
        code->setRelativeSizeByParent(0.9f, 0.0f);
        code->setMargin(0.0f, border, 0.0f, 2.0f * border);
        code->setName("sync_code");
        view->addChild(code);
    }
    if (kelo::Button* sync = add_button(view, "Sync puzzles", 0.7f, 1.0f)) {
        sync->setOnTouchUpFunction([this](kelo::Button*) {
            show_loading();
            makeSync();
        });
    }
    if (kelo::Button* clean = add_button(view, "Clean code", 0.6f, 0.7f)) {
        clean->setOnTouchUpFunction([](kelo::Button*) {
            // This view is shown only without an email, so once the code is cleared the rebuilt
            // page offers the first choice again.
            common()->setSyncCode("");
            native::closeFacebookSession();
            rebuild();
        });
    }
    return view;
}

kelo::Button* SyncLayout::get_button(const std::string& key) const {
    for (const auto& [name, button] : _buttons) {
        if (name == key) return button;
    }
    return nullptr;
}

// ---- actions -------------------------------------------------------------------------------

// Cancelling the dialog cancels a running sync and forgets the dialog (a later failed login
// answer is then not reported).
void SyncLayout::show_loading() {
    LoadingDialogLayout* dialog = t_create<LoadingDialogLayout>::create();
    if (dialog == nullptr) return;
    dialog->cancel_callback = [this] {
        cancel();
        _loading_dialog.reset();
    };
    // The held reference keeps the dialog object valid even after it has left the page, so
    // get_loading_dialog also checks the parent.
    _loading_dialog = dialog;
    dialog->showOn(this, SEQUENTIAL);
}

// Null once the dialog was cancelled, closed or moved off this page, even if a reference is still
// held.
LoadingDialogLayout* SyncLayout::get_loading_dialog() const {
    if (!_loading_dialog || _loading_dialog->getParent() != this) return nullptr;
    return _loading_dialog.get();
}

void SyncLayout::getUserEmail() {
    // Returns nothing; the answer comes as the GET_EMAIL_ID event.
    native::getEmailFromFacebook();
}

void SyncLayout::getSyncCode() {
    native::getTextFromDialog(localization::getString("Sync"),
                              localization::getString("Enter sync code"));
}

void SyncLayout::makeSync() {
    // A sync still running is cancelled first, so the page has at most one at a time.
    cancel();
    _sync = Sync::create(Cloud_sync::get_game_id());
    if (_sync) _sync->makeSync();
}

void SyncLayout::cancel() {
    if (!_sync) return;
    _sync->cancel();
    _sync.reset();
}

// Keeps a single pending text: a second call before the first is shown replaces it.
void SyncLayout::notify(const std::string& text) {
    _loading_dialog.reset();
    _notice = text;
    show_notice();
}

// Shows the pending notice, or puts it off while the layout is changing by scheduling itself with
// interval 0, which means once per frame. The isScheduled check keeps repeated calls from adding a
// second schedule.
void SyncLayout::show_notice() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (layoutChanging) {
        if (!scheduler->isScheduled(NOTICE_KEY, this)) {
            scheduler->schedule([this](float) { show_notice(); }, this, 0.0f, false, NOTICE_KEY);
        }
        return;
    }
    // Stops the per-frame retries before anything else, also when the text was already shown or
    // dropped.
    scheduler->unschedule(NOTICE_KEY, this);
    if (_notice.empty()) return;
    const std::string text = _notice;
    // Emptied before the dialog is shown, so a call that comes in meanwhile doesn't show the same
    // text again.
    _notice.clear();
    NotificationDialogLayout::show(this, text);
}

// A new page replaces this one instead of swapping the view in place; its createContent reads the
// preferences again.
void SyncLayout::rebuild() {
    if (auto* page = t_create<SyncLayout>::create()) page->showOn(Layouts::MENU, SEQUENTIAL);
}

// ---- events --------------------------------------------------------------------------------

void SyncLayout::on_text(const kelo::value& data) {
    try {
        const std::string code = trim_code(static_cast<const std::string&>(data));
        const size_t length = code_length(code);
        // Empty input, or nothing but spaces, is ignored without a notice and leaves the stored
        // code as it is.
        if (length == 0) return;
        // Measured in characters after trimming, so padding with spaces doesn't help a short code
        // and non-Latin letters count once.
        if (length < MIN_CODE_LENGTH) {
            notify("Sync code is too short");
            return;
        }
        common()->setSyncCode(code);
        rebuild();
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
    }
}

void SyncLayout::on_email(const kelo::value& data) {
    try {
        const std::string email = static_cast<const std::string&>(data["email"]);
        // Two kinds of failure: an empty string for a failed login, and the literal word "empty"
        // for a login that gave no address. Only failures look at the dialog; an address is stored
        // whether or not it is still open.
        if (email.empty() || email == "empty") {
            if (get_loading_dialog() == nullptr) return;  // the login was cancelled
            notify(email.empty() ? "Failed to log in Facebook"
                                 : "Failed to get email from Facebook");
            return;
        }
        common()->setUserEmail(email);
        rebuild();
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
    }
}

void SyncLayout::on_sync_complete(const kelo::value& data) {
    // Starts as false, so an answer without a readable result is logged and then reported as a
    // failed sync.
    bool result = false;
    try {
        result = static_cast<bool>(data["result"]);
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
    }
    // The sync has ended, so it is released without a cancel.
    _sync.reset();
    if (!result) {
        notify("Failed to sync puzzles");
        return;
    }
    // The level list may show progress from before the sync, so it is refreshed before the success
    // is announced; when there is no such layout, this is skipped.
    if (auto* levels = dynamic_cast<LevelsLayout*>(Layouts::i()->get(Layouts::LEVELS)))
        levels->updateData(0);
    notify("Puzzles are synced successfully");
}
