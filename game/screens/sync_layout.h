// The sync page: backs progress up to the cloud-save service and restores it, under the e-mail of
// a social login or under a sync code the player types. One of three views follows the stored
// identity (none, e-mail, code); a change of identity rebuilds the page. The login and the text
// entry are done by the Java part and come back as bus events. A loading dialog covers the page
// while a login or a sync runs; outcomes are shown in notification dialogs. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "game/data/sync.h"
#include "game/screens/base_layout.h"
#include "game/screens/dialogs.h"
#include "kelo/core/base/value.h"
#include "kelo/core/event_manager.h"

class SyncLayout : public BaseSettingsLayout {
public:
    static constexpr size_t MIN_CODE_LENGTH = 6;  // characters, after trimming
    static const char* const NOTICE_KEY;  // the timer of a notice waiting for a screen change

    // The code as it would be stored: white space trimmed at both ends.
    static std::string trim_code(const std::string& text);
    // Characters (code points) of a UTF-8 text.
    static size_t code_length(const std::string& text);

    ~SyncLayout() override;

    // The settings page's set-up, then the listeners.
    bool init() override;
    // The stack's end, the running sync cancelled, the listeners removed.
    void term() override;
    void onBackKeyDown() override;
    std::string getHeaderName() const override { return "Sync"; }
    const std::string& get_layout_name() const override;

    // The view for the stored identity.
    kelo::Node* createContent() override;
    kelo::Node* createSync();
    kelo::Node* createFacebook();
    kelo::Node* createCode();

    void getUserEmail();
    void getSyncCode();
    // Cancels a running sync and starts a new one for the current game id.
    void makeSync();
    void cancel();
    void setListeners();

    // Event handlers (the bus calls them).
    void on_text(const kelo::value& data);
    void on_email(const kelo::value& data);
    void on_sync_complete(const kelo::value& data);

    // The loading dialog while it covers the page, else null.
    LoadingDialogLayout* get_loading_dialog() const;
    Sync* get_sync() const { return _sync.get(); }
    // The view's buttons by their text key, or null.
    kelo::Button* get_button(const std::string& key) const;

private:
    kelo::Node* make_view();
    kelo::Text* add_text(kelo::Node* view, const std::string& key, bool top_margin);
    kelo::Button* add_button(kelo::Node* view, const std::string& key, float width, float scale);
    void show_loading();
    // The notification on the page, in place of the loading dialog; while another screen change
    // runs (which would drop it) it waits for that change to end.
    void notify(const std::string& text);
    void show_notice();
    static void rebuild();
    void remove_listeners();

    engine::RefPtr<LoadingDialogLayout> _loading_dialog;
    engine::RefPtr<Sync> _sync;
    std::shared_ptr<kelo::Listener> _text_listener;
    std::shared_ptr<kelo::Listener> _email_listener;
    std::shared_ptr<kelo::Listener> _sync_listener;
    std::vector<std::pair<std::string, kelo::Button*>> _buttons;
    std::string _notice;  // waiting to be shown
};
