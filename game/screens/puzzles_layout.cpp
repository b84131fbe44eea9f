/*
 * Shows one page of a level as a scrolling grid of puzzle thumbnails and opens the one that is
 * touched. init() builds the empty frame; on entry enterLayout() calls updateData(), which
 * refreshes the texts, fills the grid through createPreviews(), settles the layout and then
 * scrolls to the current puzzle. The maps _buttons, _cells, _puzzles and _saves, keyed by puzzle
 * id, tie these steps together. On leaving, onExitComplete() stores the scroll position and
 * cleanPreviews() empties the grid, so the level, page and current puzzle must be set before the
 * next entry.
 */
#include "game/screens/puzzles_layout.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "game/data/levels.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/textures.h"
#include "game/screens/dialogs.h"
#include "game/screens/layouts.h"
#include "game/screens/menu_layout.h"
#include "game/screens/thumbnails.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"

const std::string PuzzlesLayout::BACK = "back";
const std::string PuzzlesLayout::STATUS = "status";

namespace {

Preferences* prefs() {
    return t_singleton<Preferences>::i();
}

// Halving the difference as a whole number keeps the two side gaps equal. For min 1080 and a paper
// of 1000 the column is 1000; for a paper of 1001, 79 / 2 is 39 and the column is 1080 - 78 =
// 1002, one wider than the paper.
float paper_column() {
    const int min = screen::getMin();
    return static_cast<float>(min - 2 * ((min - screen::getPaper()) / 2));
}

}  // namespace

// Sorts the positions by distance from the current one, so the thumbnails near it are requested
// first. For count 5 and current 2 the distances are 2, 1, 0, 1, 2 and the result is 2, 1, 3, 0,
// 4; the stable sort keeps the lower position first on a tie. With current -1 the plain order 0 to
// 4 stays, and a negative count gives an empty list.
std::vector<int> PuzzlesLayout::request_order(int count, int current) {
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (current != -1) {
        std::stable_sort(order.begin(), order.end(), [current](int a, int b) {
            return std::abs(a - current) < std::abs(b - current);
        });
    }
    return order;
}

bool PuzzlesLayout::init() {
    if (!BaseMenuLayout::init()) return false;
    _columns = environment::getDeviceType() == environment::TABLET ? 3 : 2;

    _scroller = kelo::Scroller::create(kelo::Scroller::Direction::VERTICAL);
    _scroller->setAbsoluteSize(paper_column(), static_cast<float>(screen::get_height()));
    _scroller->setRelativePositionByParent(0.5f, 0.5f);
    addChild(_scroller);

    kelo::Node* content = kelo::Node::create();
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setMargin(0.0f, 0.0f, 0.0f, getBackButtonSize().height);

    _paper = kelo::Image::create(textures::PAPER.get_frame());
    if (_paper != nullptr) {
        _paper->setTiled(true);
        _paper->setRelativePositionByParent(0.5f, 0.5f);
        _paper->setRelativeSizeByParent(1.0f, 4.0f);
        _paper->setCascadeOpacityEnabled(false);
        content->addChild(_paper);
    }

    _list = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    _list->setRelativeSizeByParent(1.0f, 0.0f);
    _list->setRelativePositionByParent(0.5f, 0.5f);
    // The list is at least as tall as the scroller, and the content at least as tall as the list,
    // so a page with few puzzles still fills the view.
    _list->setMinimumSizeByNode(_scroller, 0.0f, 1.0f);
    _list->addChild(createHeader());
    _grid_container = kelo::StretchLayout::create();
    _grid_container->setWeight(1.0f);
    _grid_container->setRelativePositionByParent(0.5f, 0.0f);
    _grid_container->setMargin(0.0f, 0.0f, 0.0f, static_cast<float>(screen::getBorder()));
    _list->addChild(_grid_container);
    content->addChild(_list);
    content->setMinimumSizeByNode(_list, 0.0f, 1.0f);

    _scroller->setContent(content);
    _scroller->setContainerPosition(engine::Vec2(0.0f, prefs()->getPuzzlesLayerPosition()));
    return true;
}

kelo::Node* PuzzlesLayout::createHeader() {
    kelo::LinearLayout* header = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    header->setRelativeSizeByParent(1.0f, 0.0f);
    header->setMargin(0.0f, 0.0f, 0.0f, static_cast<float>(screen::getBorder()) / 2.0f);
    _header_stretch = kelo::StretchLayout::create();
    _header_stretch->setRelativeSizeByParent(1.0f, 0.0f);

    _title_font = localization::isTitlesSupportedByRedIduFont() ? kelo::Text::FONT_GAME
                                                                : kelo::Text::FONT_SYSTEM;
    _title = kelo::Text::create("", 26, 0.0f, _title_font);
    if (_title != nullptr) {
        _title->setRelativePositionByParent(0.5f, 0.5f);
        _header_stretch->addChild(_title);
    }
    _level_text = kelo::Text::create("", 18, 0.0f, kelo::Text::FONT_GAME);
    if (_level_text != nullptr) {
        _level_text->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        _level_text->setRelativePositionByParent(0.04f, 0.0f);
        _header_stretch->addChild(_level_text);
    }
    _count_text = kelo::Text::create("", 14, 0.0f, kelo::Text::FONT_GAME);
    if (_count_text != nullptr) {
        _count_text->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        _count_text->setRelativePositionByParent(0.96f, 0.0f);
        _header_stretch->addChild(_count_text);
    }
    finishHeader(header, _header_stretch);
    return header;
}

void PuzzlesLayout::enterLayout() {
    BaseMenuLayout::enterLayout();
    updateData();
}

void PuzzlesLayout::updateData() {
    const bool random = _level_id == Puzzles::RANDOM_LEVEL;
    kelo::Text::FontType font = localization::isTitlesSupportedByRedIduFont()
                                    ? kelo::Text::FONT_GAME
                                    : kelo::Text::FONT_SYSTEM;
    // The random level needs a font that covers the current language as well as the titles;
    // failing either test gives the system font.
    if (random && !localization::isCurrentSupportedByRedIduFont()) font = kelo::Text::FONT_SYSTEM;

    _level = t_singleton<Levels>::i()->get(_level_id);
    const std::string name = _level != nullptr ? _level->name : "";
    // The font is given when the text is created, so a change of font replaces the whole node;
    // with the same font the string alone changes.
    if (font != _title_font && _header_stretch != nullptr) {
        if (_title != nullptr) _title->removeFromParent();
        _title_font = font;
        _title = kelo::Text::create(name, 26, 0.0f, font);
        if (_title != nullptr) {
            _title->setRelativePositionByParent(0.5f, 0.5f);
            _header_stretch->addChild(_title);
        }
    } else if (_title != nullptr) {
        _title->setString(name);
    }

    if (_level_text != nullptr) {
        // Both numbers count from 0 and are shown from 1: level 0, page 2 reads "#1.3".
        _level_text->setRawString("#" + std::to_string(_level_id + 1) + "." +
                                  std::to_string(_page + 1));
        _level_text->setVisible(!random);
    }
    if (_count_text != nullptr) {
        const int solved = t_singleton<Saves>::i()->getOnPageSolvedCount(_level_id, _page);
        const int total = t_singleton<Puzzles>::i()->getOnPageCount(_level_id, _page);
        _count_text->setRawString(std::to_string(solved) + "/" + std::to_string(total));
        _count_text->setVisible(!random);
    }

    // The order is needed: the cells must exist before updateNodes() can place them, and
    // setPositionByCurrentPreview() measures where they were placed. It runs after the saved
    // offset is restored, so that it can correct that offset for the current puzzle.
    showPreviews();
    kelo::Node::updateNodes();

    _scroller->setContainerPosition(engine::Vec2(0.0f, prefs()->getPuzzlesLayerPosition()));
    setPositionByCurrentPreview();
    syncLayoutPaper();
}

void PuzzlesLayout::showPreviews() {
    if (_grid_container == nullptr || _grid_container->getChildrenCount() != 0) return;
    createPreviews();
    update_statuses();
}

void PuzzlesLayout::createPreviews() {
    _columns = environment::getDeviceType() == environment::TABLET ? 3 : 2;
    kelo::TableLayout* table = kelo::TableLayout::create(_columns);
    table->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    table->setRelativePositionByParent(0.5f, 1.0f);

    Puzzles* catalogue = t_singleton<Puzzles>::i();
    const std::vector<std::shared_ptr<Puzzle>> puzzles = catalogue->get(_level_id, _page);
    _ids = catalogue->getIds(_level_id, _page);
    _saves = t_singleton<Saves>::i()->get_map(_ids, true);

    _current_index = -1;
    _buttons.clear();
    _cells.clear();
    _puzzles.clear();

    const float d = static_cast<float>(screen::getBorder());
    // For a paper of 1000, a border of 20 and 3 columns this is (1000 - 20 * 5) / 3 = 300. Each
    // cell adds half a border on both sides, so a row takes 3 * 320 = 960 and leaves 40, one
    // border for either edge.
    const float e =
        (static_cast<float>(screen::getPaper()) - d * static_cast<float>(_columns + 2)) /
        static_cast<float>(_columns);
    for (size_t i = 0; i < puzzles.size(); ++i) {
        const std::shared_ptr<Puzzle>& puzzle = puzzles[i];
        // A missing puzzle gets no cell, but i still counts it, so the labels after it keep the
        // numbers of their positions in the list.
        if (puzzle == nullptr) continue;
        kelo::Node* cell = create_preview(static_cast<int>(i), puzzle, e, d);
        _cells[puzzle->puzzle_id] = cell;
        table->addChild(cell);
        if (puzzle->puzzle_id == _current_puzzle_id) _current_index = static_cast<int>(i);
        _puzzles[puzzle->puzzle_id] = puzzle;
    }
    _grid_container->addChild(table);
    // Runs after the loop, because the images are put into the buttons that create_preview()
    // stored. They are one border smaller than the button: 280 in a button of 300 with a border of
    // 20.
    requestPreviews(puzzles, _saves, _current_index, static_cast<int>(e - d));
}

kelo::Node* PuzzlesLayout::create_preview(int index, const std::shared_ptr<Puzzle>& puzzle,
                                          float size, float spacing) {
    kelo::LinearLayout* cell = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    const float half = spacing / 2.0f;
    cell->setMargin(half, half, half, half);

    const int page_size = _level != nullptr ? _level->page_size : 0;
    // Numbers run on across pages: index 4 on page 2 with a page size of 20 is 4 + 2 * 20 + 1 =
    // 45, shown as "#1.45" in level 0 and as "#45" for a random puzzle. Without a level the page
    // size is 0 and the numbers start at 1 on each page.
    const int n = index + _page * page_size + 1;
    const std::string label = Puzzles::isRandom(puzzle->puzzle_id)
                                  ? "#" + std::to_string(n)
                                  : "#" + std::to_string(_level_id + 1) + "." + std::to_string(n);
    if (kelo::Text* text = kelo::Text::create("", 14, 0.0f, kelo::Text::FONT_GAME)) {
        text->setRawString(label);
        text->setRelativePositionByParent(0.5f, 0.0f);
        const float margin = static_cast<float>(screen::getBorder() / 2);
        text->setMargin(0.0f, margin, 0.0f, margin);
        cell->addChild(text);
    }
    kelo::Button* button = kelo::Button::create(false);
    button->setAbsoluteSize(size, size);
    if (kelo::Image* back = kelo::Image::create(textures::BUTTON_PREVIEW.get_sprite())) {
        back->setName(BACK);
        back->setRelativePositionByParent(0.5f, 0.5f);
        back->setVisible(false);
        button->addChild(back);
    }
    _buttons[puzzle->puzzle_id] = button;
    cell->addChild(button);
    return cell;
}

void PuzzlesLayout::requestPreviews(const std::vector<std::shared_ptr<Puzzle>>& puzzles,
                                    const std::map<int, std::shared_ptr<Save>>& saves,
                                    int current_index, int size) {
    _requested.clear();
    for (int position : request_order(static_cast<int>(puzzles.size()), current_index)) {
        const std::shared_ptr<Puzzle>& puzzle = puzzles[static_cast<size_t>(position)];
        if (puzzle == nullptr) continue;
        auto button = _buttons.find(puzzle->puzzle_id);
        if (button == _buttons.end()) continue;
        std::string cells;
        auto save = saves.find(puzzle->puzzle_id);
        // A solved puzzle is drawn from its solution and an unsolved one from its saved cells;
        // with no save the string stays empty.
        if (save != saves.end() && save->second != nullptr) {
            cells = save->second->solved ? puzzle->get_solved_data() : save->second->getData();
        }
        kelo::PuzzlePreview preview = make_thumbnail(*puzzle, cells, size);
        kelo::AsyncImage* image = kelo::AsyncImage::create(preview);
        if (image == nullptr) continue;
        image->setRemoveTextureOnExit(true);
        image->setOnTextureChangedListener(
            [this](kelo::AsyncSprite* sprite) { onPreviewLoad(sprite); });
        image->setRelativePositionByParent(0.5f, 0.5f);
        image->setTag(size);
        button->second->addChild(image);
        _requested.push_back(puzzle->puzzle_id);
    }
}

void PuzzlesLayout::onPreviewLoad(kelo::AsyncSprite* sprite) {
    show_loaded_thumbnail(sprite, BACK, STATUS);
}

void PuzzlesLayout::update_statuses() {
    // This can run again on a filled grid: the touch function is replaced and the old badge
    // removed by its name before a new one is made.
    for (const auto& [id, button] : _buttons) {
        // The plain copy is needed because a structured binding cannot be captured by a lambda
        // before C++20.
        const int puzzle_id = id;
        button->setOnTouchUpFunction([this, puzzle_id](kelo::Button*) { openPuzzle(puzzle_id); });
        button->remove_child(STATUS);

        const kelo::Frame* icon = nullptr;
        auto save = _saves.find(id);
        auto puzzle = _puzzles.find(id);
        // Solved is tested first, so a solved irregular puzzle carries the solved mark. A puzzle
        // that is neither gets no badge.
        if (save != _saves.end() && save->second != nullptr && save->second->solved) {
            icon = &textures::PUZZLE_STATUS_SOLVED;
        } else if (puzzle != _puzzles.end() && puzzle->second != nullptr &&
                   puzzle->second->irregular) {
            icon = &textures::PUZZLE_STATUS_IRREGULAR;
        }
        if (icon == nullptr) continue;
        kelo::Image* badge = kelo::Image::create(textures::BG_PUZZLE_STATUS.get_frame());
        if (badge == nullptr) continue;
        badge->setName(STATUS);
        badge->setRelativePositionByParent(0.9f, 0.1f);
        badge->setLocalZOrder(1);
        const float badge_width = badge->getContentSize().width;
        // The grid may not be laid out yet: the button's width is its size rule's.
        const float button_width =
            std::max(button->getContentSize().width, button->get_absolute_size().width);
        // Makes the badge 30 % of the button's width: for a button of 300 and a badge of 60 the
        // scale is 0.3 * 300 / 60 = 1.5, which gives 90. A badge of zero width keeps its own
        // scale.
        if (badge_width > 0.0f) badge->setScale(0.3f * button_width / badge_width);
        kelo::Node* back = button->get_child(BACK);
        badge->setVisible(back != nullptr && back->isVisible());
        if (kelo::Image* mark = kelo::Image::create(icon->get_frame())) {
            mark->setRelativePositionByParent(0.5f, 0.5f);
            badge->addChild(mark);
        }
        button->addChild(badge, 1);
    }
}

void PuzzlesLayout::setPositionByCurrentPreview() {
    if (_current_index >= 0 && _current_index < _columns) {
        _scroller->setContainerPosition(engine::Vec2(0.0f, 0.0f));
        return;
    }
    // With no current puzzle (-1), or one that is not on this page, the restored offset stays.
    auto found = _cells.find(_current_puzzle_id);
    if (found == _cells.end()) return;
    kelo::Node* cell = found->second;
    const engine::Size size = cell->getContentSize();
    const engine::Vec2 bottom_left = cell->convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
    const engine::Vec2 top_right = cell->convertToWorldSpace(engine::Vec2(size.width, size.height));
    const engine::Rect view(0.0f, 0.0f, static_cast<float>(screen::get_width()),
                            static_cast<float>(screen::get_height()));
    if (view.containsPoint(bottom_left) && view.containsPoint(top_right)) return;
    // Brings the cell's top half a cell (and its margin) below the view's top: the offset grows
    // as the content moves up.
    const float view_top =
        _scroller->convertToWorldSpace(engine::Vec2(0.0f, _scroller->getContentSize().height)).y;
    // World y grows upwards. With view_top 1900, a top margin of 10 and a cell height of 340 the
    // target is 1900 - 10 - 170 = 1720: a cell whose top is at 100 moves up by 1620, one at 2000
    // moves down by 280.
    const float up = (view_top - cell->getMargin().top - size.height / 2.0f) - top_right.y;
    const engine::Vec2 offset = _scroller->getContainerPosition();
    _scroller->setContainerPosition(engine::Vec2(offset.x, offset.y + up));
}

void PuzzlesLayout::setCurrentPuzzleId(int id) {
    _current_puzzle_id = id;
    set_paper_cascade_opacity_enabled(id != -1);
}

void PuzzlesLayout::set_paper_cascade_opacity_enabled(bool enabled) {
    if (_paper != nullptr) _paper->setCascadeOpacityEnabled(enabled);
}

void PuzzlesLayout::openPuzzle(int puzzle_id) {
    std::shared_ptr<Puzzle> puzzle = t_singleton<Puzzles>::i()->get(puzzle_id);
    auto open = [this, puzzle_id] {
        set_paper_cascade_opacity_enabled(true);
        BaseLayout* game = Layouts::make_game(puzzle_id);
        if (game == nullptr) {
            logger::addEvent(__PRETTY_FUNCTION__,
                             "no puzzle screen for " + std::to_string(puzzle_id));
            return;
        }
        game->showOn(Layouts::MAIN, THROUGH_LOADING);
    };
    // A puzzle missing from the catalogue takes this path too; make_game() then decides, and a
    // null result is logged. The notice about irregular puzzles comes up until one of its two
    // callbacks has stored that it was shown.
    if (puzzle == nullptr || !puzzle->irregular || prefs()->isIrregularDialogShowed()) {
        open();
        return;
    }
    auto* dialog = t_create<ConfirmationDialogLayout>::create();
    if (dialog == nullptr) return;
    dialog->set_message("This puzzle is irregular");
    dialog->set_confirm_text("Leave");
    dialog->set_cancel_text("Hide");
    dialog->confirm_callback = [open] {
        prefs()->setIrregularDialogShowed(true);
        open();
    };
    const int level_id = _level_id;
    const int page = _page;
    dialog->cancel_callback = [this, level_id, page, puzzle_id] {
        prefs()->setIrregularDialogShowed(true);
        prefs()->setIrregularEnabled(false);
        set_paper_cascade_opacity_enabled(true);
        // A new menu reads the catalogue again, now without irregular puzzles.
        auto* menu = t_create<MenuLayout>::create();
        if (menu == nullptr) return;
        kelo::value parameters = kelo::value::object();
        // parse_launch() reads all three numbers when the layout is "puzzles", so each key is
        // written.
        parameters["layout"] = "puzzles";
        parameters["level"] = level_id;
        parameters["page"] = page;
        parameters["current_puzzle_id"] = puzzle_id;
        menu->set_launch_parameters(parameters);
        menu->showOn(Layouts::MAIN, THROUGH_LOADING);
    };
    dialog->showOn(this, SEQUENTIAL);
}

void PuzzlesLayout::onBackKeyDown() {
    set_paper_cascade_opacity_enabled(false);
    prefs()->set_levels_layout_current_id(_level_id);
    if (Common_base_layout* levels = Layouts::i()->get(Layouts::LEVELS))
        levels->showOn(Layouts::MENU, KEEP_HIDDEN);
}

void PuzzlesLayout::onExitComplete() {
    BaseMenuLayout::onExitComplete();
    // Read before cleanPreviews(), which resets the scroller and empties the content the offset
    // belongs to.
    prefs()->setPuzzlesLayerPosition(_scroller->getContainerPosition().y);
    syncMenuPaper();
    cleanPreviews();
}

void PuzzlesLayout::cleanPreviews() {
    if (_grid_container == nullptr || _grid_container->getChildrenCount() == 0) return;
    _scroller->reset();
    _grid_container->removeAllChildren();
    // The maps point to nodes that left with the table, so they are cleared with it. The current
    // puzzle is forgotten too, and must be set again before the next entry if the page is to
    // scroll to it.
    _buttons.clear();
    _cells.clear();
    _current_puzzle_id = -1;
    set_paper_cascade_opacity_enabled(false);
}

void PuzzlesLayout::setVisible(bool visible) {
    BaseMenuLayout::setVisible(visible);
    // This page brings its own paper, so the menu's shared paper is hidden while the page is
    // visible and shown again otherwise.
    set_menu_paper_visible(!visible);
}

const std::string& PuzzlesLayout::get_layout_name() const {
    return Layouts::PUZZLES;
}
