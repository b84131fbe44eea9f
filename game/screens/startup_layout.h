// The title page: logo, the turning play button, the music and settings buttons; on iOS one page
// per app type with page dots and arrows, where turning the page switches the app type.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/screens/base_layout.h"
#include "kelo/core/native/common_distribution.h"
#include "kelo/ui/button.h"
#include "kelo/ui/node.h"
#include "kelo/ui/scroller.h"

class StartupLayout : public BaseLayout {
public:
    static const std::string PLAY_BUTTON;   // "play_button"
    static const std::string PAPER;         // "paper"
    static const std::string MUSIC_BUTTON;  // "music_button"

    // The maker of the settings pages (installed by the composition); a new autoreleased layout
    // or null.
    using Settings_factory = std::function<BaseLayout*()>;
    static void set_settings_factory(Settings_factory factory) {
        settings_factory() = std::move(factory);
    }
    // The rate dialog's check on entering the page: true when it showed the dialog.
    using Rate_check = std::function<bool(BaseLayout* layout, Transition transition)>;
    static void set_rate_check(Rate_check check) { rate_check() = std::move(check); }

    bool init() override;
    void onNodeChanged() override;
    void enterLayout() override;
    void exitLayout() override;
    // Showing the page hides the menu's paper, hiding it shows it again.
    void setVisible(bool visible) override;
    const std::string& get_layout_name() const override;
    // The app quits.
    void onBackKeyDown() override;

    void set_launch(bool launch) { _launch = launch; }
    bool get_launch() const { return _launch; }
    // Whether every page's paper fades with the page.
    void update_paper_transition(bool cascade);
    // False when no puzzle screen could be made for it.
    bool open_puzzle(int puzzle_id);
    void open_levels();
    void settings();
    void play();
    void music(kelo::Button* button);

    kelo::Node* make_page(kelo::app::Type type);
    kelo::Node* make_paper();
    kelo::Node* make_indicator(kelo::app::Type type);
    kelo::Node* make_next_button(bool next);

    kelo::PageScroller* get_scroller() const { return _scroller; }
    const std::vector<kelo::Node*>& get_pages() const { return _pages; }

private:
    static Settings_factory& settings_factory();
    static Rate_check& rate_check();
    void on_page_changed(int page);

    kelo::PageScroller* _scroller = nullptr;
    std::vector<kelo::Node*> _pages;  // children of the scroller's content
    bool _launch = false;
};
