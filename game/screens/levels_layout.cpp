/*
 * Builds the whole list once in init and refreshes its numbers on every entry. createPage stacks a
 * header, a button grid and a row of dots for a level, and the builders leave the count texts and
 * badges in _header_counts and _entries. enterLayout scrolls to the remembered level and calls
 * updateData, which hides those nodes and queues one background job for each. A finished job fades
 * in its text or badge through raw pointers, guarded by the shared _alive flag that term and the
 * destructor lower.
 */
#include "game/screens/levels_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "game/screens/puzzles_layout.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"

namespace {

Preferences* prefs() {
    return t_singleton<Preferences>::i();
}

// The halving is in whole pixels, so both side gaps are equal and the column can be one pixel
// wider than the paper: a minimum of 1080 with paper 1001 gives 1080 - 2 * 39 = 1002, with paper
// 1000 exactly 1000.
float paper_column() {
    const int min = screen::getMin();
    return static_cast<float>(min - 2 * ((min - screen::getPaper()) / 2));
}

std::string count_text(int solved, int total) {
    return std::to_string(solved) + "/" + std::to_string(total);
}

// Null is accepted because an entry may lack its badge or count. Actions are stopped first, or a
// fade left from an earlier update would go on working on the hidden node.
void hide_now(engine::Node* node) {
    if (node == nullptr) return;
    node->stopAllActions();
    node->setVisible(false);
}

}  // namespace

// Queued results hold their own share of the flag, so it can still be read after the layout is
// gone.
LevelsLayout::~LevelsLayout() {
    *_alive = false;
}

bool LevelsLayout::init() {
    if (!BaseMenuLayout::init()) return false;
    _scroller = kelo::PageScroller::create(kelo::Scroller::Direction::HORIZONTAL);
    _scroller->setRelativePositionByParent(0.5f, 0.5f);
    _scroller->setRelativeSizeByParent(1.0f, 1.0f);
    addChild(_scroller);
    kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    row->setRelativeSizeByParent(0.0f, 1.0f);
    _scroller->setContent(row);

    // Must be filled before the loop: createPage looks at the first level and createIndicator
    // makes a dot for each one. Pages go in the same order, so an index into _levels is also a
    // scroller page number.
    _levels = t_singleton<Levels>::i()->get_levels();
    for (const auto& level : _levels) {
        kelo::Node* page = createPage(level);
        row->addChild(page);
        _pages.push_back(page);
    }
    return true;
}

kelo::Node* LevelsLayout::createPage(const std::shared_ptr<Level>& level) {
    kelo::Node* page = kelo::Node::create();
    page->setAbsoluteSize(paper_column(), static_cast<float>(screen::get_height()));
    if (kelo::Image* paper = createPaper()) {
        page->addChild(paper);
        _papers.push_back(paper);
        // The first paper made also becomes the inherited _paper; the rest are reached through
        // _papers.
        if (_paper == nullptr) _paper = paper;
    }

    kelo::LinearLayout* column = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    column->setRelativeSizeByParent(1.0f, 1.0f);
    column->setRelativePositionByParent(0.5f, 0.5f);
    kelo::Node* header = createHeader(level);
    column->addChild(static_cast<kelo::Node*>(header));

    kelo::Node* holder = kelo::Node::create();
    // The weight gives the grid the height that the header and the dots leave over.
    holder->setWeight(1.0f);
    holder->setRelativeSizeByParent(1.0f, 0.0f);
    holder->setRelativePositionByParent(0.5f, 0.0f);
    holder->addChild(createContent(level));
    column->addChild(holder);

    kelo::Node* dots = createIndicator(level);
    // The dots row is at least as tall as the header, which keeps the grid between them from
    // sitting too low on the page.
    dots->setMinimumSizeByNode(header, 0.0f, 1.0f);
    column->addChild(dots);
    page->addChild(column);

    // Arrows appear on the page of level 0 alone. The one pointing back is added just when the
    // list starts with a negative id, since otherwise no page comes before this one.
    if (level->level_id == 0) {
        page->addChild(createMoveButton(true));
        if (!_levels.empty() && _levels.front()->level_id < 0)
            page->addChild(createMoveButton(false));
    }
    return page;
}

kelo::Image* LevelsLayout::createPaper() {
    kelo::Image* paper = kelo::Image::create(textures::PAPER.get_frame());
    if (paper == nullptr) return nullptr;
    paper->setTiled(true);
    paper->setName("");
    paper->setRelativePositionByParent(0.5f, 0.5f);
    // Centred and three page heights tall, the paper reaches one page height beyond the page at
    // top and bottom, which leaves room when enterLayout moves it to the menu paper's position.
    paper->setRelativeSizeByParent(1.0f, 3.0f);
    paper->setCascadeOpacityEnabled(false);
    return paper;
}

kelo::Node* LevelsLayout::createHeader(const std::shared_ptr<Level>& level) {
    kelo::LinearLayout* header = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    header->setRelativeSizeByParent(1.0f, 0.0f);
    kelo::StretchLayout* content = kelo::StretchLayout::create();
    content->setRelativeSizeByParent(1.0f, 0.0f);

    const bool random = level->level_id == Puzzles::RANDOM_LEVEL;
    // A level name is drawn in the game font if that font covers the titles. The random level's
    // name must also pass the check for the current language; failing either, the system font is
    // used.
    bool own_font = localization::isTitlesSupportedByRedIduFont();
    if (random) own_font = own_font && localization::isCurrentSupportedByRedIduFont();
    if (kelo::Text* name = kelo::Text::create(
            level->name, 26, 0.0f, own_font ? kelo::Text::FONT_GAME : kelo::Text::FONT_SYSTEM)) {
        name->setRelativePositionByParent(0.5f, 0.5f);
        content->addChild(name);
    }
    if (!random) {
        if (kelo::Text* number = kelo::Text::create("", 18, 0.0f, kelo::Text::FONT_GAME)) {
            // Ids count from zero and the label from one: level 0 shows "#1".
            number->setRawString("#" + std::to_string(level->level_id + 1));
            number->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            number->setRelativePositionByParent(0.04f, 0.0f);
            content->addChild(number);
        }
        if (kelo::Text* count = kelo::Text::create("", 13, 0.0f, kelo::Text::FONT_GAME)) {
            count->setRawString("0/0");
            count->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
            count->setRelativePositionByParent(0.96f, 0.0f);
            content->addChild(count);
            // Being in this map is what gives a level a header job in updateData, so a text that
            // could not be made, like the random level's, is simply left out.
            _header_counts[level->level_id] = count;
        }
    }
    finishHeader(header, content);
    return header;
}

kelo::Node* LevelsLayout::createContent(const std::shared_ptr<Level>& level) {
    kelo::ArrangeLayout* grid = kelo::ArrangeLayout::create();
    grid->setRelativePositionByParent(0.5f, 0.5f);
    grid->setRelativeSizeByParent(0.92f, 0.95f);
    _contents.push_back(grid);

    const int level_id = level->level_id;
    const bool random = level_id == Puzzles::RANDOM_LEVEL;
    // Buttons are made up front, before the page count is looked at: two for ids below 1, ten for
    // the others. updateData then shows as many as the level has pages, so with 3 pages buttons 0
    // to 2 stay and 3 to 9 are hidden.
    const int buttons = level_id < 1 ? 2 : 10;
    const float margin = static_cast<float>(screen::getBorder() / 3);
    for (int k = 0; k < buttons; ++k) {
        kelo::Button* button = kelo::Button::create();
        if (button == nullptr) continue;
        button->setText(std::to_string(k + 1), 50, kelo::Text::FONT_GAME, 1.0f,
                        engine::Size(1.0f, 1.0f));
        button->setRelativeSize(1.5f, 1.5f);
        button->setMargin(margin, margin, margin, margin);
        // Captures plain numbers, not the layout. The level and page are set before the puzzles
        // screen is shown, so it enters with the right content. The stored position is reset
        // first, so a place kept from another page is not carried over.
        button->setOnTouchUpFunction([level_id, k](kelo::Button*) {
            prefs()->setPuzzlesLayerPosition(0.0f);
            auto* puzzles = dynamic_cast<PuzzlesLayout*>(Layouts::i()->get(Layouts::PUZZLES));
            if (puzzles == nullptr) return;
            puzzles->set_level(level_id, k);
            puzzles->showOn(Layouts::MENU, KEEP_HIDDEN);
        });
        Page_entry entry;
        entry.level_id = level_id;
        entry.page = k;
        entry.button = button;
        // Buttons of the random level get no entry, so updateData neither counts them nor changes
        // their visibility.
        if (!random) {
            if (kelo::Image* badge = kelo::Image::create(textures::BG_PUZZLE_STATUS.get_frame())) {
                badge->setRelativePositionByParent(0.5f, 0.5f);
                badge->setOpacity(230);
                badge->setScale(0.75f);
                // Badge and count both start hidden; the result of the job decides which of the
                // two fades in.
                badge->setVisible(false);
                if (kelo::Image* icon =
                        kelo::Image::create(textures::PUZZLE_STATUS_SOLVED.get_frame())) {
                    icon->setRelativePositionByParent(0.5f, 0.5f);
                    badge->addChild(icon);
                }
                button->addChild(badge);
                entry.badge = badge;
            }
            if (kelo::Text* count = kelo::Text::create("", 14, 0.0f, kelo::Text::FONT_GAME)) {
                count->setRawString("0/0");
                count->setRelativePositionByParent(0.5f, 0.15f);
                count->setOpacity(200);
                count->setColor(static_cast<Resources::Color>(-1));
                count->setScale(0.75f);
                count->setVisible(false);
                button->addChild(count);
                entry.count = count;
            }
            // The entry is kept even if its badge or count could not be made, as the button's
            // visibility still depends on it. The button itself is never null here.
            _entries.push_back(entry);
        }
        grid->addChild(button);
    }
    return grid;
}

kelo::Node* LevelsLayout::createIndicator(const std::shared_ptr<Level>& level) {
    kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    row->setRelativePositionByParent(0.5f, 0.0f);
    const float margin = 0.1f * static_cast<float>(screen::getBorder());
    for (const auto& other : _levels) {
        kelo::Image* dot = kelo::Image::create(textures::DOT.get_frame());
        if (dot == nullptr) continue;
        dot->setRelativePositionByParent(0.0f, 0.5f);
        dot->setMargin(margin, 0.0f, margin, 0.0f);
        // The page's own level has the full-size dot. Every page carries its own row, so nothing
        // has to be updated while scrolling.
        if (other->level_id != level->level_id) dot->setScale(0.65f);
        row->addChild(dot);
    }
    return row;
}

kelo::Node* LevelsLayout::createMoveButton(bool next) {
    kelo::Button* arrow = kelo::Button::create(textures::BUTTON_NEXT.get_frame());
    // An empty node stands in for a missing arrow, so createPage can add the result without a
    // check.
    if (arrow == nullptr) return kelo::Node::create();
    arrow->setScale(0.75f);
    if (next) {
        arrow->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        arrow->setRelativePositionByParent(0.96f, 0.5f);
    } else {
        arrow->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        arrow->setRelativePositionByParent(0.04f, 0.5f);
        // Turned half round about its left edge, the arrow would stick out to the left by its
        // scaled width; the offset of 0.75, equal to the scale, brings it back.
        arrow->setRelativePosition(0.75f, 0.0f);
        arrow->setRotation(180.0f);
    }
    arrow->setOnTouchUpFunction([this, next](kelo::Button*) {
        if (_scroller != nullptr)
            _scroller->scrollToPage(_scroller->getCurrentPage() + (next ? 1 : -1));
    });
    return arrow;
}

void LevelsLayout::onNodeChanged() {
    BaseMenuLayout::onNodeChanged();
    // Half of the space beside the paper, in whole pixels. Each page has it on its left and the
    // last one also on its right: a width of 1080 and paper of 900 give 90, so a page is centred
    // and neighbours share one gap of 90.
    const float c = std::floor(
        (static_cast<float>(screen::get_width()) - static_cast<float>(screen::getPaper())) * 0.5f);
    for (size_t i = 0; i < _pages.size(); ++i) {
        _pages[i]->setMargin(c, 0.0f, i + 1 == _pages.size() ? c : 0.0f, 0.0f);
    }
}

void LevelsLayout::enterLayout() {
    BaseMenuLayout::enterLayout();
    // If the stored id is not in the list, the scroller stays where it is, while updateData still
    // uses the id for its order.
    const int current = prefs()->get_levels_layout_current_id();
    for (size_t i = 0; i < _levels.size(); ++i) {
        if (_levels[i]->level_id == current) {
            _scroller->setCurrentPage(static_cast<int>(i));
            break;
        }
    }
    // The papers take the menu paper's place, so the texture does not jump when setVisible swaps
    // one for the other.
    if (auto* menu = dynamic_cast<Menu_paper*>(Layouts::i()->get(Layouts::MENU))) {
        if (kelo::Image* menu_paper = menu->getPaper()) {
            for (kelo::Image* paper : _papers)
                paper->setAbsolutePosition(menu_paper->getAbsolutePosition());
        }
    }
    updateData(current);
}

void LevelsLayout::exitLayout() {
    BaseMenuLayout::exitLayout();
    // The level's id is stored rather than the page index. The range check covers a missing
    // scroller (-1) and an empty list.
    const int page = _scroller != nullptr ? _scroller->getCurrentPage() : -1;
    if (page >= 0 && page < static_cast<int>(_levels.size())) {
        prefs()->set_levels_layout_current_id(_levels[static_cast<size_t>(page)]->level_id);
    }
}

void LevelsLayout::onBackKeyDown() {
    if (Common_base_layout* title = Layouts::i()->get(Layouts::STARTUP))
        title->showOn(Layouts::MENU, KEEP_HIDDEN);
}

void LevelsLayout::setVisible(bool visible) {
    BaseMenuLayout::setVisible(visible);
    // The menu's paper shows exactly when the list does not, so the two are not drawn over each
    // other.
    set_menu_paper_visible(!visible);
}

const std::string& LevelsLayout::get_layout_name() const {
    return Layouts::LEVELS;
}

void LevelsLayout::term() {
    *_alive = false;
    BaseMenuLayout::term();
}

kelo::Text* LevelsLayout::get_header_count(int level_id) const {
    auto found = _header_counts.find(level_id);
    return found != _header_counts.end() ? found->second : nullptr;
}

// Notes the job in _queued and sends it off. The work part captures numbers alone and touches no
// node; the ready part does the display. Either text or badge may be null.
void LevelsLayout::queue(int level_id, int page, kelo::Text* text, kelo::Image* badge) {
    _queued.emplace_back(level_id, page);
    auto work = [level_id, page]() -> std::pair<int, int> {
        Puzzles* puzzles = t_singleton<Puzzles>::i();
        const std::vector<int> ids =
            page == HEADER ? puzzles->getIds(level_id) : puzzles->getIds(level_id, page);
        return {static_cast<int>(ids.size()), t_singleton<Saves>::i()->getSolvedCount(ids)};
    };
    std::shared_ptr<bool> alive = _alive;
    auto ready = [alive, text, badge](const std::pair<int, int>& counts) {
        if (!*alive) return;  // the list has ended
        const int total = counts.first;
        const int solved = counts.second;
        // A fully solved page shows the badge in place of its count, and 0 of 0 passes as solved
        // too. Headers are queued without a badge, so a finished level still reads, say, "40/40";
        // a page with 12 of 20 solved reads "12/20".
        if (badge != nullptr && total == solved) {
            badge->runAction(kelo::ShowAndFadeIn::create(0.2f));
            return;
        }
        if (text == nullptr) return;
        text->setRawString(count_text(solved, total));
        text->runAction(kelo::ShowAndFadeIn::create(0.2f));
    };
    t_singleton<kelo::AsyncTask>::i()->addRequest(
        kelo::Pair_async_task_request::create(work, ready));
}

void LevelsLayout::updateData(int current_level_id) {
    // Restarts the record alone; requests already handed to the worker are not withdrawn.
    _queued.clear();
    const auto levels = t_singleton<Levels>::i()->get_levels_map();

    // The random level has no header count: only levels with one get a job.
    if (kelo::Text* current = get_header_count(current_level_id)) {
        hide_now(current);
        queue(current_level_id, HEADER, current, nullptr);
    }

    // Pointers into _entries are sorted, so the vector must not change in this method. Equal
    // distances keep their building order: for levels 0, 1, 2, 3 and current level 2, the order is
    // 2, 1, 3, 0, with the pages of a level still in sequence.
    std::vector<const Page_entry*> order;
    for (const Page_entry& entry : _entries) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [current_level_id](const Page_entry* a, const Page_entry* b) {
                         return std::abs(a->level_id - current_level_id) <
                                std::abs(b->level_id - current_level_id);
                     });
    for (const Page_entry* entry : order) {
        hide_now(entry->badge);
        hide_now(entry->count);
        auto level = levels.find(entry->level_id);
        // A level missing from the map counts as having no pages, which hides all its buttons.
        // Jobs are queued for hidden buttons as well.
        const int pages =
            level != levels.end() && level->second ? level->second->getPagesCount() : 0;
        entry->button->setVisible(entry->page < pages);
        queue(entry->level_id, entry->page, entry->count, entry->badge);
    }

    for (const auto& [level_id, text] : _header_counts) {
        // The current level's header was queued at the start and must not be counted twice.
        if (level_id == current_level_id) continue;
        hide_now(text);
        queue(level_id, HEADER, text, nullptr);
    }

    // Button visibility has changed above, so the grids are told to arrange themselves again.
    kelo::Node::updateNodes();
    for (kelo::Node* grid : _contents) grid->onNodeChanged();
}
