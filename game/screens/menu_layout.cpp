/*
 * Builds the menu's pages and picks the first one. init() adds the paper, then the title page, the
 * levels list and the puzzle pages as hidden children through add_page(); parse_launch() turns the
 * stored parameters into a choice, and showLayout() shows that page.
 */
#include "game/screens/menu_layout.h"

#include <stdexcept>

#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "game/screens/levels_layout.h"
#include "game/screens/puzzles_layout.h"
#include "game/screens/startup_layout.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/t_create.h"

namespace {

// Adds the page as a hidden child, initialised at once so that it is registered.
template <class T>
T* add_page(MenuLayout* menu) {
    T* page = t_create<T>::create();
    if (page == nullptr) return nullptr;
    page->setLocalZOrder(2);
    menu->addChild(page);
    page->setContentSize(menu->getContentSize());
    // The page gets its parent and size first, so that its init() can already use them.
    page->init();
    page->setVisible(false);
    return page;
}

}  // namespace

MenuLayout::Launch MenuLayout::parse_launch(const kelo::value& parameters) {
    Launch launch;
    if (parameters.empty()) return launch;
    kelo::value copy = parameters;
    // The three numbers are read for "puzzles" alone, so {"layout": "levels"} is complete by
    // itself; empty parameters have already returned the defaults, which lead to the title page.
    if (!copy.has("layout")) throw std::invalid_argument("launch parameters without \"layout\"");
    launch.layout = static_cast<const std::string&>(copy["layout"]);
    if (launch.layout == "puzzles") {
        launch.level = static_cast<int>(copy["level"]);
        launch.page = static_cast<int>(copy["page"]);
        launch.current_puzzle_id = static_cast<int>(copy["current_puzzle_id"]);
    }
    return launch;
}

bool MenuLayout::init() {
    if (!BaseLayout::init()) return false;

    _paper = kelo::Image::create(textures::PAPER.get_frame());
    if (_paper != nullptr) {
        _paper->setTiled(true);
        _paper->setRelativePositionByParent(0.5f, 0.5f);
        _paper->setRelativeSizeByParent(1.0f, 3.0f);
        addChild(_paper);
    }

    StartupLayout* startup = add_page<StartupLayout>(this);
    add_page<LevelsLayout>(this);
    PuzzlesLayout* puzzles = add_page<PuzzlesLayout>(this);

    Launch launch;
    try {
        launch = parse_launch(_launch_parameters);
    } catch (const std::exception& e) {
        // Both writers send every key; a damaged value opens the title page.
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
        launch = Launch();
    }
    Common_base_layout* first = startup;
    // The level, page and puzzle are set before showLayout(), because entering the page loads its
    // previews from them. If the puzzle pages could not be made, the title page is chosen and
    // marked as a launch.
    if (launch.layout == "puzzles" && puzzles != nullptr) {
        puzzles->set_level(launch.level, launch.page);
        puzzles->setCurrentPuzzleId(launch.current_puzzle_id);
        first = puzzles;
    } else if (launch.layout == "levels") {
        first = Layouts::i()->get(Layouts::LEVELS);
    } else if (startup != nullptr) {
        startup->set_launch(true);
    }
    showLayout(first, IMMEDIATE);
    return true;
}

const std::string& MenuLayout::get_layout_name() const {
    return Layouts::MENU;
}

void MenuLayout::set_paper_visible(bool visible) {
    if (_paper != nullptr) _paper->setVisible(visible);
}
