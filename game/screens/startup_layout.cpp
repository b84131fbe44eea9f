/*
 * Builds the title screen as a horizontal page scroller with a row of pages: two app types on iOS,
 * a single page without scrolling elsewhere. Entering the screen restores the stored page on iOS,
 * lines the pages' paper up with the menu's paper and picks how the paper fades; leaving it stores
 * the current page. A page turn ends in on_page_changed, which hands the new app type to the data
 * singletons. Play resumes the last puzzle or falls back to the level list, and each way out sets
 * the paper's fade mode before the next layout is shown.
 */
#include "game/screens/startup_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "game/data/cloud_sync.h"
#include "game/data/distribution.h"
#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "game/screens/main_layout.h"
#include "game/screens/menu_layout.h"
#include "kelo/core/audio_manager.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"

const std::string StartupLayout::PLAY_BUTTON = "play_button";
const std::string StartupLayout::PAPER = "paper";
const std::string StartupLayout::MUSIC_BUTTON = "music_button";

namespace {

// Used both when a page is built and when the music is toggled, so a rebuilt page looks the same
// as a tapped one.
constexpr uint8_t MUSIC_OFF_OPACITY = 160;

Preferences* prefs() {
    return t_singleton<Preferences>::i();
}

// The width of the paper column: the shorter side less the side margins around the paper.
float paper_column() {
    // The margin is halved as an integer, so an odd difference leaves the column one pixel wider
    // than the paper: 1080 and 1000 give 1080 - 2 * 40 = 1000, but 1081 and 1000 give 1081 - 2 *
    // 40 = 1001.
    const int min = screen::getMin();
    return static_cast<float>(min - 2 * ((min - screen::getPaper()) / 2));
}

// Null for a null page, a missing child or a child that is no kelo node, so callers need only one
// check.
kelo::Node* named_child(kelo::Node* page, const std::string& name) {
    return page != nullptr ? dynamic_cast<kelo::Node*>(page->getChildByName(name)) : nullptr;
}

}  // namespace

// The function-local static is built on the first call, so a factory can be installed at any point
// of the start-up. It is empty until then, which is why settings() tests it before calling.
StartupLayout::Settings_factory& StartupLayout::settings_factory() {
    static Settings_factory factory;
    return factory;
}

// Empty until a check is installed; enterLayout then skips the rate dialog.
StartupLayout::Rate_check& StartupLayout::rate_check() {
    static Rate_check check;
    return check;
}

bool StartupLayout::init() {
    if (!BaseLayout::init()) return false;
    _scroller = kelo::PageScroller::create(kelo::Scroller::Direction::HORIZONTAL);
    _scroller->setRelativePositionByParent(0.5f, 0.5f);
    _scroller->setRelativeSizeByParent(1.0f, 1.0f);
    addChild(_scroller);

    kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    row->setRelativeSizeByParent(0.0f, 1.0f);
    _scroller->setContent(row);

    std::vector<kelo::app::Type> types;
    if (environment::is_ios()) {
        // The order matters: on_page_changed takes index 1 for COLOR and any other index for
        // ORIGINAL.
        types = {kelo::app::ORIGINAL, kelo::app::COLOR};
        _scroller->set_on_current_page_changed([this](int page) { on_page_changed(page); });
    } else {
        // With one page there is nothing to turn, and no page callback is set, so the app type
        // stays the one the distribution reports.
        _scroller->set_disable_scrolling(true);
        types = {distribution::get_app_type()};
    }
    for (kelo::app::Type type : types) {
        if (kelo::Node* page = make_page(type)) {
            row->addChild(page);
            _pages.push_back(page);
        }
    }
    return true;
}

// Builds one complete page. Only the logo's colour part, the dots and the arrow depend on the
// type; images that can't be created are left out one by one.
kelo::Node* StartupLayout::make_page(kelo::app::Type type) {
    kelo::Node* page = kelo::Node::create();
    page->setAbsoluteSize(paper_column(), static_cast<float>(screen::get_height()));

    page->addChild(make_paper());

    kelo::Button* play = kelo::Button::create(false);
    if (play != nullptr) {
        // onNodeChanged finds the button by this name to fit it to the height.
        play->setName(PLAY_BUTTON);
        play->setRelativePositionByParent(0.5f, 0.5f);
        if (kelo::Image* ring = kelo::Image::create(textures::BUTTON_PLAY.get_frame())) {
            ring->setRelativePositionByParent(0.5f, 0.5f);
            // One full turn in 40 seconds, repeated without end. Only the ring turns; the icon is
            // its sibling and stays upright.
            ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(40.0f, 360.0f)));
            play->addChild(ring);
            // The button is created without a background image, so it takes its size from the
            // ring.
            play->setDefaultSize(ring->getContentSize());
        }
        if (kelo::Image* icon = kelo::Image::create(textures::ICON_PLAY.get_frame())) {
            icon->setRelativePositionByParent(0.5f, 0.5f);
            icon->setRelativePosition(0.07f, 0.0f);
            play->addChild(icon);
        }
        play->setOnTouchUpFunction([this](kelo::Button*) { this->play(); });
        page->addChild(play);
    }

    if (kelo::Image* logo = kelo::Image::create(textures::LOGO.get_frame())) {
        logo->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        logo->setRelativePositionByParent(0.5f, 1.0f);
        logo->setRelativePosition(0.0f, 0.05f);
        if (type == kelo::app::COLOR) {
            if (kelo::Image* part = kelo::Image::create(textures::LOGO_COLOR_PART.get_frame())) {
                part->setRelativePositionByParent(1.0f, 0.0f);
                part->setRelativePosition(-0.525f, -0.15f);
                logo->addChild(part);
            }
        }
        page->addChild(logo);
        // Below the status bar, whatever the page's size.
        auto below_status_bar = [logo](kelo::Node*, kelo::Node*) {
            // The logo hangs from the top edge by its anchor, so a negative y moves it down. A
            // border of 40 and a top inset of 50 give -(40 + 0.6 * 50) = -70.
            logo->setAbsolutePosition(0.0f, -(static_cast<float>(screen::getBorder()) +
                                              0.6f * screen::get_edge_insets().top));
        };
        // Run once by hand for the first placement; the listener below repeats it when the page
        // changes.
        below_status_bar(nullptr, nullptr);
        page->add_on_node_changed_listener(logo, below_status_bar);
    }

    if (kelo::Button* music = kelo::Button::create(textures::BUTTON_MUSIC.get_frame())) {
        music->setName(MUSIC_BUTTON);
        music->setRelativePositionByParent(0.0f, 0.0f);
        music->setRelativePosition(0.65f, 0.6f);
        if (!t_singleton<kelo::common_preferences>::i()->isMusicEnabled())
            music->setOpacity(MUSIC_OFF_OPACITY);
        // Each page has its own music button, but they all toggle the same setting, and music()
        // updates the look of all of them.
        music->setOnTouchUpFunction([this](kelo::Button* button) { this->music(button); });
        page->addChild(music);
    }

    if (kelo::Button* gear = kelo::Button::create(textures::BUTTON_SETTINGS.get_frame())) {
        gear->setRelativePositionByParent(1.0f, 0.0f);
        gear->setRelativePosition(-0.65f, 0.6f);
        gear->setOnTouchUpFunction([this](kelo::Button*) { settings(); });
        page->addChild(gear);
    }

    if (environment::is_ios()) {
        // Dots and arrows make sense only where there are two pages to turn. The ORIGINAL page
        // gets the arrow forward, the COLOR page the arrow back.
        if (kelo::Node* dots = make_indicator(type)) {
            dots->setScale(environment::is_tablet() ? 0.75f : 1.0f);
            dots->setRelativePositionByParent(0.5f, 0.0f);
            dots->setRelativePosition(0.0f, 0.9f);
            page->addChild(dots);
        }
        if (kelo::Node* arrow = make_next_button(type == kelo::app::ORIGINAL))
            page->addChild(arrow);
    }
    return page;
}

kelo::Node* StartupLayout::make_paper() {
    kelo::Image* paper = kelo::Image::create(textures::PAPER.get_frame());
    if (paper == nullptr) return nullptr;
    paper->setTiled(true);
    // enterLayout and update_paper_transition look the paper up by this name.
    paper->setName(PAPER);
    paper->setRelativePositionByParent(0.5f, 0.5f);
    // Three page heights, centred, leave one spare height above and below, so the paper still
    // covers the page when enterLayout shifts it to the menu paper's position.
    paper->setRelativeSizeByParent(1.0f, 3.0f);
    return paper;
}

// The dots are fixed for each page and never updated: the page's own type has the full-size dot,
// the other one is shrunk to 0.65. Turning the page brings the other row into view.
kelo::Node* StartupLayout::make_indicator(kelo::app::Type type) {
    kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    const float margin = 0.1f * static_cast<float>(screen::getBorder());
    for (kelo::app::Type dot_type : {kelo::app::ORIGINAL, kelo::app::COLOR}) {
        kelo::Image* dot = kelo::Image::create(textures::DOT.get_frame());
        if (dot == nullptr) continue;
        dot->setRelativePositionByParent(0.0f, 0.5f);
        dot->setMargin(margin, 0.0f, margin, 0.0f);
        if (dot_type != type) dot->setScale(0.65f);
        row->addChild(dot);
    }
    return row;
}

kelo::Node* StartupLayout::make_next_button(bool next) {
    kelo::Button* arrow = kelo::Button::create(textures::BUTTON_NEXT.get_frame());
    if (arrow == nullptr) return nullptr;
    arrow->setScale(0.7f);
    if (next) {
        arrow->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        arrow->setRelativePositionByParent(0.97f, 0.5f);
    } else {
        if (kelo::Image* bg = arrow->get_bg()) {
            // The back arrow is the same picture mirrored.
            if (auto* sprite = bg->getSprite()) sprite->setFlippedX(true);
        }
        arrow->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        arrow->setRelativePositionByParent(0.03f, 0.5f);
        arrow->setRelativePosition(0.7f, 0.0f);
    }
    // The target is counted from the current page at the time of the tap: 0 + 1 on the first page,
    // 1 - 1 on the second, so it stays within the two pages.
    arrow->setOnTouchUpFunction([this, next](kelo::Button*) {
        if (_scroller != nullptr)
            _scroller->scrollToPage(_scroller->getCurrentPage() + (next ? 1 : -1));
    });
    return arrow;
}

// Refits the pages to the current size. Play is scaled down, never up, until 2.1 times its height
// fits the layout: a button of 500 in a height of 840 gets 840 / 1050 = 0.8. A height of zero is
// skipped to avoid the division.
void StartupLayout::onNodeChanged() {
    BaseLayout::onNodeChanged();
    const float height = getContentSize().height;
    for (kelo::Node* page : _pages) {
        kelo::Node* play = named_child(page, PLAY_BUTTON);
        if (play == nullptr) continue;
        const float play_height = play->getContentSize().height;
        if (play_height > 0.0f) play->setScale(std::min(1.0f, height / (play_height * 2.1f)));
    }
    // The side margin that centres the paper, rounded down to whole pixels: a width of 1080 and a
    // paper of 1000 give 40.
    const float c = std::floor(
        (static_cast<float>(screen::get_width()) - static_cast<float>(screen::getPaper())) * 0.5f);
    for (size_t i = 0; i < _pages.size(); ++i) {
        // Each page has the margin on its left and only the last one also on its right, so
        // neighbours are one margin apart, not two.
        _pages[i]->setMargin(c, 0.0f, i + 1 == _pages.size() ? c : 0.0f, 0.0f);
    }
}

void StartupLayout::enterLayout() {
    BaseLayout::enterLayout();
    // When the rate dialog was shown, the rest is skipped, and _launch keeps its value for the
    // next entry.
    if (rate_check() && rate_check()(this, IMMEDIATE)) return;
    if (environment::is_ios() && _scroller != nullptr) {
        const long stored = prefs()->get_startup_layout_current_page();
        // With no page to turn to, the app type is applied directly. Otherwise the scroller is
        // moved to the stored page and the switch is left to its page callback.
        if (stored == -1 || stored == _scroller->getCurrentPage()) {
            on_page_changed(_scroller->getCurrentPage());
        } else {
            _scroller->setCurrentPage(static_cast<int>(stored));
        }
    }
    if (auto* menu = dynamic_cast<Menu_paper*>(Layouts::i()->get(Layouts::MENU))) {
        if (kelo::Image* menu_paper = menu->getPaper()) {
            for (kelo::Node* page : _pages) {
                if (kelo::Node* paper = named_child(page, PAPER)) {
                    // Both papers get the same position, so the pattern doesn't jump when one
                    // takes the place of the other.
                    paper->setAbsolutePosition(menu_paper->getAbsolutePosition());
                }
            }
        }
    }
    // The paper fades in with the page only on the entry marked as the launch; later entries keep
    // it opaque while the rest fades.
    update_paper_transition(_launch);
    _launch = false;
}

void StartupLayout::exitLayout() {
    BaseLayout::exitLayout();
    // Stored on every platform, but read back only on iOS.
    if (_scroller != nullptr) prefs()->set_startup_layout_current_page(_scroller->getCurrentPage());
}

void StartupLayout::setVisible(bool visible) {
    BaseLayout::setVisible(visible);
    set_menu_paper_visible(!visible);
}

const std::string& StartupLayout::get_layout_name() const {
    return Layouts::STARTUP;
}

void StartupLayout::onBackKeyDown() {
    environment::finish();
}

void StartupLayout::update_paper_transition(bool cascade) {
    for (kelo::Node* page : _pages) {
        if (kelo::Node* paper = named_child(page, PAPER)) paper->setCascadeOpacityEnabled(cascade);
    }
}

void StartupLayout::play() {
    int last = prefs()->get_last_puzzle();
    // A stored id that the current puzzle set doesn't know counts as -1, which opens the levels.
    if (last >= 0 && t_singleton<Puzzles>::i()->get(last) == nullptr) last = -1;
    if (last == -2) {
        // The first puzzle of a fresh install; without a screen for it the levels open instead
        // and the next Play tries again.
        if (open_puzzle(t_singleton<Puzzles>::i()->getFirstId())) {
            prefs()->set_last_puzzle(-1);
        } else {
            open_levels();
        }
    } else if (last == -1) {
        open_levels();
    } else if (!open_puzzle(last)) {
        open_levels();
    }
}

// The paper's mode is changed only once the puzzle screen exists, so a failure leaves it as it was
// for the caller's fallback. It has to be set before showOn starts the transition.
bool StartupLayout::open_puzzle(int puzzle_id) {
    BaseLayout* game = Layouts::make_game(puzzle_id);
    if (game == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, "no puzzle screen for " + std::to_string(puzzle_id));
        return false;
    }
    update_paper_transition(true);
    game->showOn(Layouts::MAIN, THROUGH_LOADING);
    return true;
}

void StartupLayout::open_levels() {
    // The levels are shown on the menu, which has a paper of its own in the same place, so this
    // one must not fade.
    update_paper_transition(false);
    if (Common_base_layout* levels = Layouts::i()->get(Layouts::LEVELS))
        levels->showOn(Layouts::MENU, KEEP_HIDDEN);
}

void StartupLayout::settings() {
    update_paper_transition(false);
    BaseLayout* page = settings_factory() ? settings_factory()() : nullptr;
    // Without a factory, or when it returns null, the tap opens nothing.
    if (page != nullptr) page->showOn(Layouts::MENU, SEQUENTIAL);
}

// The tapped button is ignored, since the buttons of all pages must show the same state after a
// page turn.
void StartupLayout::music(kelo::Button* button) {
    (void)button;
    auto* common = t_singleton<kelo::common_preferences>::i();
    const bool on = !common->isMusicEnabled();
    common->setMusicEnabled(on);
    if (on) {
        t_singleton<kelo::AudioManager>::i()->playMusic();
    } else {
        t_singleton<kelo::AudioManager>::i()->stopMusic();
    }
    for (kelo::Node* page : _pages) {
        if (kelo::Node* music_button = named_child(page, MUSIC_BUTTON)) {
            // Ends a fade still running from a quick earlier tap, which would otherwise compete
            // with the new one for the opacity.
            music_button->stopAllActions();
            music_button->runAction(kelo::FadeTo::create(0.2f, on ? 255 : MUSIC_OFF_OPACITY));
        }
    }
}

// Also runs on entering with the type unchanged, so every update below must bear being repeated.
void StartupLayout::on_page_changed(int page) {
    const kelo::app::Type type = page == 1 ? kelo::app::COLOR : kelo::app::ORIGINAL;
    // Set first, so that whatever asks the distribution during the updates below gets the new
    // type.
    distribution::set_app_type(type);
    t_singleton<Puzzles>::i()->update_on_app_type_changed(type);
    t_singleton<Levels>::i()->update_on_app_type_changed(type);
    t_singleton<Saves>::i()->update_on_app_type_changed(type);
    t_singleton<Cloud_sync>::i()->update_on_app_type_changed();
    if (auto* root = dynamic_cast<MainLayout*>(Layouts::i()->get(Layouts::MAIN))) {
        root->setBackgroundVersion(prefs()->get_ui_version());
    }
}
