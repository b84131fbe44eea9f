/*
 * Builds the common parts of the menu's pages and keeps two tiled papers, the menu's and the
 * page's, lined up as one gives way to the other. A page's init runs from the base downwards: the
 * back button is made first, because the settings page reads its size to reserve room under the
 * list. On entering, the page's paper is shifted to match the menu's; once the exit completes, the
 * menu's paper is shifted to match the page's. The menu is looked up in the Layouts registry at
 * each use, and these steps do nothing when it is absent.
 */
#include "game/screens/base_layout.h"

#include <cmath>

#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "game/screens/loading_layout.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/t_create.h"

namespace {

// The menu's paper through the registry, or null.
kelo::Image* menu_paper() {
    // The cast gives null both for an unregistered menu and for one that does not implement
    // Menu_paper, so callers need a single check.
    auto* menu = dynamic_cast<Menu_paper*>(Layouts::i()->get(Layouts::MENU));
    return menu != nullptr ? menu->getPaper() : nullptr;
}

// The world y of the node's bottom edge.
float world_bottom(const engine::Node* node) {
    // The position is that of the anchor point in the parent's space, so the part of the scaled
    // height below the anchor is taken off before converting. With y 100, height 40, scale 0.5 and
    // anchor 0.5 the bottom is 100 - 20 * 0.5 = 90. A node without a parent is taken to be in
    // world space already.
    const engine::Node* parent = node->getParent();
    const float height = node->getContentSize().height * node->getScaleY();
    const engine::Vec2 bottom(node->getPosition().x,
                              node->getPosition().y - height * node->getAnchorPoint().y);
    return parent != nullptr ? parent->convertToWorldSpace(bottom).y : bottom.y;
}

// Moves `moved` so that its bottom edge meets `fixed`'s bottom edge modulo the tile height.
void align_paper(kelo::Image* moved, kelo::Image* fixed) {
    if (moved == nullptr || fixed == nullptr) return;
    const float tile = moved->getTileSize().height;
    // The negated test refuses NaN as well as zero; fmod by zero would put NaN into the position.
    if (!(tile > 0.0f)) return;  // a missing picture
    // Adds the gap between the bottoms to the present offset, then drops whole tiles. With tile
    // 100, offset 30 and bottoms at 250 (fixed) and 20 (moved), 260 becomes 60: the moved bottom
    // goes to 50, exactly two tiles from 250. fmod keeps the sign, so the offset stays within one
    // tile either way and the paper never drifts far.
    const float r =
        std::fmod(moved->getAbsolutePosition().y + world_bottom(fixed) - world_bottom(moved), tile);
    moved->setAbsolutePosition(0.0f, r);
}

}  // namespace

// ---- BaseLayout ----------------------------------------------------------------------------

kelo::Common_loading_layout* BaseLayout::make_loading_layout() const {
    return t_create<LoadingLayout>::create();
}

kelo::Common_layouts* BaseLayout::get_layouts() const {
    return Layouts::i();
}

// Does nothing when no menu is registered.
void set_menu_paper_visible(bool visible) {
    if (auto* menu = dynamic_cast<Menu_paper*>(Layouts::i()->get(Layouts::MENU)))
        menu->set_paper_visible(visible);
}

// ---- BaseMenuLayout ------------------------------------------------------------------------

BaseMenuLayout::Rate_check& BaseMenuLayout::rate_check() {
    // Built on first use, so the check can be installed at any point of start-up. It is one
    // function shared by all pages and stays empty until set_rate_check is called.
    static Rate_check check;
    return check;
}

bool BaseMenuLayout::init() {
    if (!BaseLayout::init()) return false;
    // When either condition fails the button stays null and getBackButtonSize answers zero, so no
    // room is kept for it. Failing to create the button does not fail init.
    if (screen::isFullscreen() && t_singleton<Preferences>::i()->isBackButtonEnabled()) {
        _back_button = kelo::Button::create(textures::ICON_BACK.get_frame());
        if (_back_button != nullptr) {
            const int border = screen::getBorder();
            const int paper = screen::getPaper();
            _back_button->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            _back_button->setRelativePositionByParent(0.5f, 0.0f);
            // Counted from the parent's middle: with border 20 and paper 600 the left edge is at
            // -280, which is one border inside the left edge of a centred column 600 wide.
            _back_button->setAbsolutePosition(static_cast<float>(border - paper / 2),
                                              static_cast<float>(border));
            // Holds a bare pointer to the page, so it must not run after the page is gone.
            _back_button->setOnTouchUpFunction([this](kelo::Button*) { onBackKeyDown(); });
            addChild(_back_button, 1);
        }
    }
    return true;
}

void BaseMenuLayout::enterLayout() {
    BaseLayout::enterLayout();
    // The test is needed because calling an empty std::function throws. The answer, whether the
    // dialog was shown, is not used here.
    if (rate_check()) rate_check()(this, IMMEDIATE);
}

// The header is returned without a parent, so the caller has to add it. Each call replaces
// _header_content, so getHeaderContent answers the row of the latest header. If the text cannot be
// made, the row is left without a title.
kelo::LinearLayout* BaseMenuLayout::createHeader(const std::string& title) {
    kelo::LinearLayout* header = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    header->setRelativeSizeByParent(1.0f, 0.0f);

    _header_content = kelo::StretchLayout::create();
    _header_content->setRelativeSizeByParent(1.0f, 0.0f);
    if (kelo::Text* text = kelo::Text::create(title, 26, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
        text->setRelativePositionByParent(0.5f, 0.5f);
        _header_content->addChild(text);
    }
    finishHeader(header, _header_content);
    return header;
}

void BaseMenuLayout::finishHeader(kelo::LinearLayout* header, kelo::StretchLayout* content) {
    header->addChild(content);
    if (kelo::Image* divider = kelo::Image::create(textures::DIVIDER.get_frame())) {
        divider->setRelativePositionByParent(0.5f, 0.0f);
        header->addChild(divider);
    }
    // Takes the border plus 0.6 of the top inset: border 20 and inset 50 give a margin of 50. It
    // captures only the row, not the page, and ignores both arguments.
    auto clear_status_bar = [content](kelo::Node*, kelo::Node*) {
        const float top =
            static_cast<float>(screen::getBorder()) + 0.6f * screen::get_edge_insets().top;
        content->setMargin(0.0f, top, 0.0f, 0.0f);
    };
    // Run once by hand so that the margin is already set before any change is reported.
    clear_status_bar(nullptr, nullptr);
    add_on_node_changed_listener(content, clear_status_bar);
}

// Meaningful only after BaseMenuLayout::init, since before it the button is null and the answer is
// zero.
engine::Size BaseMenuLayout::getBackButtonSize() const {
    if (_back_button == nullptr) return engine::Size::ZERO;
    const float border = static_cast<float>(screen::getBorder());
    const engine::Size& size = _back_button->getContentSize();
    return engine::Size(size.width + border, size.height + border);
}

void BaseMenuLayout::syncLayoutPaper() {
    align_paper(getPaper(), menu_paper());
}

// Not the same as align_paper with its arguments swapped, which would divide by the menu's tile
// height. With the menu's offset 10, bottoms at 130 (page) and 40 (menu) and tile 64, 100 becomes
// 36.
void BaseMenuLayout::syncMenuPaper() {
    kelo::Image* own = getPaper();
    kelo::Image* menu = menu_paper();
    if (own == nullptr || menu == nullptr) return;
    // The menu's paper moves by this page's tile height.
    const float tile = own->getTileSize().height;
    if (!(tile > 0.0f)) return;
    const float r =
        std::fmod(menu->getAbsolutePosition().y + world_bottom(own) - world_bottom(menu), tile);
    menu->setAbsolutePosition(0.0f, r);
}

// ---- BaseSettingsLayout --------------------------------------------------------------------

bool BaseSettingsLayout::init() {
    if (!BaseMenuLayout::init()) return false;
    const int min = screen::getMin();
    // Halving in whole numbers keeps the gaps on both sides equal, so the column may be one wider
    // than the paper: min 721 and paper 600 give gaps of 60 and a column of 601.
    const float column = static_cast<float>(min - 2 * ((min - screen::getPaper()) / 2));

    _scroller = kelo::Scroller::create(kelo::Scroller::Direction::VERTICAL);
    if (_scroller == nullptr) return false;
    _scroller->setRelativePositionByParent(0.5f, 0.5f);
    _scroller->setAbsoluteSize(column, 0.0f);
    _scroller->setRelativeSizeByParent(0.0f, 1.0f);
    addChild(_scroller);

    kelo::LinearLayout* list = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    list->setRelativeSizeByParent(1.0f, 0.0f);
    list->setRelativePositionByParent(0.5f, 0.5f);
    // Keeps the list at least as tall as the scroller, so a short page still fills the view; the
    // body's weight lets it take the height left over.
    list->setMinimumSizeByNode(_scroller, 0.0f, 1.0f);
    kelo::LinearLayout* header = createHeader(getHeaderName());
    header->setRelativePositionByParent(0.5f, 0.0f);
    list->addChild(header);
    kelo::StretchLayout* body = kelo::StretchLayout::create();
    const float border = static_cast<float>(screen::getBorder());
    body->setMargin(0.0f, border, 0.0f, border);
    body->setWeight(1.0f);
    body->setRelativePositionByParent(0.5f, 0.0f);
    // The page's hook runs in the middle of init: the scroller, header row and back button can be
    // used, but getPaper is still null. A null result leaves the body empty.
    if (kelo::Node* content = createContent()) body->addChild(content);
    list->addChild(body);

    // Holds the paper and the list one over the other and takes its height from the list. The
    // bottom margin lets the last item scroll clear of the back button.
    kelo::Node* content = kelo::Node::create();
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setRelativeSizeByNode(list, 0.0f, 1.0f);
    content->setMargin(0.0f, 0.0f, 0.0f, getBackButtonSize().height);
    _paper = kelo::Image::create(textures::PAPER.get_frame());
    if (_paper != nullptr) {
        _paper->setTiled(true);
        _paper->setRelativePositionByParent(0.5f, 0.5f);
        // Centred at four times the height of the content, the paper reaches 1.5 heights past each
        // end, which leaves room for the shift made by syncLayoutPaper.
        _paper->setRelativeSizeByParent(1.0f, 4.0f);
        _paper->setCascadeOpacityEnabled(false);
        content->addChild(_paper);
    }
    content->addChild(list);
    _scroller->setContent(content);
    return true;
}

// Can return null, so a page must check before using the button.
kelo::Button* BaseSettingsLayout::createButton(const std::string& text,
                                               kelo::Text::FontType font_type) {
    kelo::Button* button = kelo::Button::create();
    if (button == nullptr) return nullptr;
    button->setRelativePositionByParent(0.5f, 0.0f);
    button->setRelativeSizeByParent(0.7f, 0.0f);
    button->setRelativeSize(0.0f, 1.1f);
    button->setText(text, 18, font_type, 1.0f, engine::Size::ZERO);
    // Halved as an integer before the cast, so a border of 15 gives 7 on each side.
    const float half = static_cast<float>(screen::getBorder() / 2);
    button->setMargin(half, half, half, half);
    return button;
}

void BaseSettingsLayout::setVisible(bool visible) {
    BaseMenuLayout::setVisible(visible);
    // The last call wins: when one settings page replaces another, the old one must be hidden
    // before the new one is shown, or the menu's paper ends up visible.
    set_menu_paper_visible(!visible);
}

void BaseSettingsLayout::enterLayout() {
    BaseMenuLayout::enterLayout();
    // The alignment reads sizes and world positions, so pending layout updates have to be applied
    // first; otherwise the offset would come from stale geometry.
    kelo::Node::updateNodes();
    syncLayoutPaper();
}

void BaseSettingsLayout::onExitComplete() {
    BaseMenuLayout::onExitComplete();
    // The page may have been scrolled since it was entered, so the menu's paper is matched to
    // where the page's paper now stands.
    syncMenuPaper();
}
