// The bases of the game's screens. BaseLayout ties every screen and dialog to the game's registry
// and loading screen. BaseMenuLayout gives a page of the menu its header, an optional on-screen
// back button and a tiled paper kept seamless with the menu's own paper. BaseSettingsLayout builds
// the scrolling list of the settings pages. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/math/geometry.h"
#include "kelo/ui/button.h"
#include "kelo/ui/common_layouts.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/scroller.h"
#include "kelo/ui/text.h"

class BaseLayout : public kelo::Common_base_layout {
public:
    // A new autoreleased LoadingLayout.
    kelo::Common_loading_layout* make_loading_layout() const override;
    // The Layouts singleton.
    kelo::Common_layouts* get_layouts() const override;
};

// What the menu offers its pages: its tiled paper, and hiding it while a page shows its own.
class Menu_paper {
public:
    virtual ~Menu_paper() = default;
    virtual kelo::Image* getPaper() const = 0;
    virtual void set_paper_visible(bool visible) = 0;
};

class BaseMenuLayout : public BaseLayout {
public:
    // Run on entering a page: the rate dialog's check, installed by the composition.
    // Answers whether the dialog was shown.
    using Rate_check = std::function<bool(BaseLayout* layout, Transition transition)>;
    static void set_rate_check(Rate_check check) { rate_check() = std::move(check); }

    // The screen stack's set-up, then the back button when the device is full-screen and the
    // "BackButton" setting is on.
    bool init() override;
    // The stack's enterLayout, then the rate dialog's check (immediate).
    void enterLayout() override;

    virtual kelo::Image* getPaper() const { return _paper; }
    // A column of the header (the title centred in a stretch layout) over the divider. The header's
    // top margin follows the screen's size so that the title clears the status bar.
    kelo::LinearLayout* createHeader(const std::string& title);
    // (button width + border, button height + border) with the back button, else zero.
    engine::Size getBackButtonSize() const;
    kelo::Button* getBackButton() const { return _back_button; }
    kelo::StretchLayout* getHeaderContent() const { return _header_content; }

    // Move this page's paper (or the menu's) so that both tile without a seam. Nothing without
    // a registered menu, a paper on either side, or a tile height.
    void syncLayoutPaper();
    void syncMenuPaper();

protected:
    // Adds the header's content row and the divider under it to the header, and keeps the row's
    // top margin clear of the status bar.
    void finishHeader(kelo::LinearLayout* header, kelo::StretchLayout* content);

    kelo::StretchLayout* _header_content = nullptr;
    kelo::Image* _paper = nullptr;  // set by the derived page; null when it has none
    kelo::Button* _back_button = nullptr;

private:
    static Rate_check& rate_check();
};

class BaseSettingsLayout : public BaseMenuLayout {
public:
    // The menu's set-up, then the scroller over the paper column holding the tiled paper and the
    // list of the header and the page's content.
    bool init() override;
    // Showing the page hides the menu's paper, hiding it shows it again.
    void setVisible(bool visible) override;
    // The menu's enterLayout, the update queue drained, then the paper aligned with the menu's.
    void enterLayout() override;
    // The stack's hook, then the menu's paper aligned with this page's.
    void onExitComplete() override;

    // The title's localization key.
    virtual std::string getHeaderName() const = 0;
    // The page's content node.
    virtual kelo::Node* createContent() = 0;
    // A standard item button: 0.7 of the parent's width, text of size 18.
    virtual kelo::Button* createButton(const std::string& text, kelo::Text::FontType font_type);

    kelo::Scroller* getScroller() const { return _scroller; }

protected:
    kelo::Scroller* _scroller = nullptr;
};

// Sets or clears the menu's paper visibility (through the registered menu); for the pages.
void set_menu_paper_visible(bool visible);
