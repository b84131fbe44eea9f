// The puzzle pages on the fixture catalogue (level 0: page 0 holds puzzles 10 (irregular), 11 and
// 12, page 1 holds 13): thumbnail order and geometry, labels and header, badges, the irregular
// notice, the back key and the grid's life between entries.
#include <cmath>

#include "game/data/textures.h"
#include "game/screens/dialogs.h"
#include "kelo/core/native/environment.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using Puzzle_pages = MenuFixture;
// Tests that wait for thumbnails drawn on the worker.
using Puzzle_pagesThreaded = MenuFixture;

kelo::value puzzles_launch(int level, int page, int current) {
    kelo::value v = kelo::value::object();
    v["layout"] = "puzzles";
    v["level"] = level;
    v["page"] = page;
    v["current_puzzle_id"] = current;
    return v;
}

std::string label_of(kelo::Node* cell) {
    for (engine::Node* child : cell->getChildren()) {
        if (auto* text = dynamic_cast<kelo::Text*>(child)) return text->getString();
    }
    return "";
}

// The frame of the badge's icon, or null without a badge.
engine::SpriteFrame* badge_icon(kelo::Button* button) {
    kelo::Node* status = button->get_child(PuzzlesLayout::STATUS);
    if (status == nullptr) return nullptr;
    for (engine::Node* child : status->getChildren()) {
        if (auto* image = dynamic_cast<kelo::Image*>(child))
            return image->getSprite()->getSpriteFrame();
    }
    return nullptr;
}

TEST(PuzzlePagesOrder, NearestTheCurrentPuzzleFirst) {
    struct Case {
        int count;
        int current;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {5, -1, {0, 1, 2, 3, 4}},
        {3, 0, {0, 1, 2}},
        {4, 3, {3, 2, 1, 0}},
        {20, 7, {7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1, 13, 0, 14, 15, 16, 17, 18, 19}},
        {0, 3, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PuzzlesLayout::request_order(c.count, c.current), c.expected)
            << c.count << " " << c.current;
    }
}

TEST_F(Puzzle_pages, GridGeometryByDevice) {
    struct Case {
        environment::DeviceType device;
        int columns;
    };
    for (const Case& c : {Case{environment::PHONE, 2}, Case{environment::TABLET, 3}}) {
        SCOPED_TRACE(c.columns);
        environment::setDeviceType(c.device);
        show_menu(puzzles_launch(0, 0, -1));
        auto* page = registered<PuzzlesLayout>(Layouts::PUZZLES);
        EXPECT_EQ(page->get_columns(), c.columns);
        const float d = static_cast<float>(screen::getBorder());
        // Real division; the node's size is truncated to whole points.
        const float e = std::trunc(
            (static_cast<float>(screen::getPaper()) - d * static_cast<float>(c.columns + 2)) /
            c.columns);
        ASSERT_EQ(page->get_buttons().size(), 3u);
        for (const auto& [id, button] : page->get_buttons()) {
            EXPECT_FLOAT_EQ(button->getContentSize().width, e) << id;
            EXPECT_FLOAT_EQ(button->getContentSize().height, e) << id;
        }
    }
}

TEST_F(Puzzle_pages, LabelsAndHeaderTexts) {
    Save::create(13, "", true, true, "", false);
    show_menu(puzzles_launch(0, 1, -1));
    auto* page = registered<PuzzlesLayout>(Layouts::PUZZLES);
    ASSERT_EQ(page->get_cells().size(), 1u);
    EXPECT_EQ(label_of(page->get_cells().at(13)), "#1.4");
    EXPECT_EQ(page->get_level_text()->getString(), "#1.2");
    EXPECT_EQ(page->get_count_text()->getString(), "1/1");
    EXPECT_TRUE(page->get_level_text()->isVisible());

    // A page of generated puzzles: position numbers only, no level number or count.
    show_menu(puzzles_launch(-1, 1, -1));
    page = registered<PuzzlesLayout>(Layouts::PUZZLES);
    ASSERT_FALSE(page->get_ids().empty());
    const int first = page->get_ids().front();
    EXPECT_TRUE(Puzzles::isRandom(first));
    EXPECT_EQ(label_of(page->get_cells().at(first)), "#13");
    EXPECT_FALSE(page->get_level_text()->isVisible());
    EXPECT_FALSE(page->get_count_text()->isVisible());
}

TEST_F(Puzzle_pagesThreaded, BadgesAndThumbnails) {
    Save::create(11, "", true, true, "", false);
    Save::create(10, "10", false, true, "", false);  // irregular, started
    show_menu(puzzles_launch(0, 0, 12));
    auto* page = registered<PuzzlesLayout>(Layouts::PUZZLES);
    EXPECT_EQ(page->getCurrentIndex(), 2);
    EXPECT_EQ(page->get_requested(), (std::vector<int>{12, 11, 10}));

    const auto& buttons = page->get_buttons();
    EXPECT_EQ(badge_icon(buttons.at(11)), textures::PUZZLE_STATUS_SOLVED.get_frame());
    EXPECT_EQ(badge_icon(buttons.at(10)), textures::PUZZLE_STATUS_IRREGULAR.get_frame());
    EXPECT_EQ(badge_icon(buttons.at(12)), nullptr);
    // The badge waits for its thumbnail, then both fade in with the frame behind it.
    kelo::Node* status = buttons.at(11)->get_child(PuzzlesLayout::STATUS);
    kelo::Node* back = buttons.at(11)->get_child(PuzzlesLayout::BACK);
    EXPECT_FALSE(status->isVisible());
    ASSERT_TRUE(frames_until([&] { return back->isVisible() && back->getOpacity() == 255; }));
    EXPECT_TRUE(status->isVisible());
    EXPECT_GT(back->getContentSize().width, 0.0f);
    // A badge spans 0.3 of its button.
    EXPECT_NEAR(status->getContentSize().width * status->getScale(),
                0.3f * buttons.at(11)->getContentSize().width, 1.0f);
}

TEST_F(Puzzle_pages, IrregularNoticeShowsOnce) {
    struct Case {
        const char* answer;
        std::vector<int> opened;
        bool irregular_after;
    };
    for (const Case& c : {Case{"Leave", {10}, true}, Case{"Hide", {}, false}}) {
        SCOPED_TRACE(c.answer);
        opened.clear();
        prefs()->setIrregularDialogShowed(false);
        prefs()->setIrregularEnabled(true);
        show_menu(puzzles_launch(0, 0, -1));
        auto* page = registered<PuzzlesLayout>(Layouts::PUZZLES);
        page->get_buttons().at(11)->performTouchUp();  // a regular puzzle opens at once
        EXPECT_EQ(opened, std::vector<int>{11});
        frames(120);
        kelo::Common_base_layout::layoutChanging = false;
        opened.clear();

        show_menu(puzzles_launch(0, 0, -1));
        page = registered<PuzzlesLayout>(Layouts::PUZZLES);
        page->openPuzzle(10);
        auto* dialog = registered<ConfirmationDialogLayout>(Layouts::CONFIRMATION_DIALOG);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->get_message(), "This puzzle is irregular");
        frames(30);
        if (std::string(c.answer) == "Leave") {
            dialog->get_confirm_button()->performTouchUp();
        } else {
            dialog->onBackKeyDown();
        }
        frames(120);
        kelo::Common_base_layout::layoutChanging = false;
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(prefs()->isIrregularDialogShowed());
        EXPECT_EQ(prefs()->isIrregularEnabled(), c.irregular_after);
    }
    // Never again: with irregular puzzles shown, the tap opens the puzzle.
    prefs()->setIrregularEnabled(true);
    opened.clear();
    show_menu(puzzles_launch(0, 0, -1));
    registered<PuzzlesLayout>(Layouts::PUZZLES)->openPuzzle(10);
    EXPECT_EQ(opened, std::vector<int>{10});
}

TEST_F(Puzzle_pages, BackKeyAndTheGridBetweenEntries) {
    MenuLayout* menu = show_menu(puzzles_launch(1, 0, -1));
    auto* page = registered<PuzzlesLayout>(Layouts::PUZZLES);
    ASSERT_EQ(page->get_grid_container()->getChildrenCount(), 1u);
    page->onBackKeyDown();
    frames(60);
    EXPECT_EQ(current_page(menu), Layouts::LEVELS);
    EXPECT_EQ(prefs()->get_levels_layout_current_id(), 1);
    // Its exit emptied the grid and stored the scroll position; the next entry builds it anew.
    EXPECT_EQ(page->get_grid_container()->getChildrenCount(), 0u);
    EXPECT_TRUE(page->get_buttons().empty());
    page->set_level(0, 0);
    page->showOn(menu, kelo::Common_base_layout::KEEP_HIDDEN);
    frames(60);
    EXPECT_EQ(current_page(menu), Layouts::PUZZLES);
    EXPECT_EQ(page->get_buttons().size(), 3u);
}

TEST_F(Puzzle_pages, ScrollsTheCurrentPuzzleIntoView) {
    // A page of twelve generated puzzles is taller than the screen.
    show_menu(puzzles_launch(-1, 1, -1));
    const std::vector<int> ids = registered<PuzzlesLayout>(Layouts::PUZZLES)->get_ids();
    ASSERT_EQ(ids.size(), 12u);
    auto on_screen = [](kelo::Node* cell) {
        const engine::Size size = cell->getContentSize();
        const engine::Vec2 low = cell->convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
        const engine::Vec2 high = cell->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return low.y >= 0.0f && high.y <= 1280.0f;
    };
    struct Case {
        float stored;  // the stored scroll position
        size_t current;
    };
    // Off screen: scrolled to; on screen already: left; in the first row: the top.
    for (const Case& c : {Case{0.0f, 11}, Case{0.0f, 3}, Case{400.0f, 1}, Case{400.0f, 0}}) {
        SCOPED_TRACE(c.current);
        // The previous menu stores its own position as it ends.
        root->showLayout(Named_layout::make(Layouts::GAME), kelo::Common_base_layout::IMMEDIATE);
        prefs()->setPuzzlesLayerPosition(c.stored);
        show_menu(puzzles_launch(-1, 1, ids[c.current]));
        auto* page = registered<PuzzlesLayout>(Layouts::PUZZLES);
        EXPECT_EQ(page->getCurrentIndex(), static_cast<int>(c.current));
        EXPECT_TRUE(on_screen(page->get_cells().at(ids[c.current])));
        if (c.current < 4) {
            EXPECT_EQ(page->get_scroller()->getContainerPosition().y, 0.0f);
        }
    }
}

}  // namespace
}  // namespace menu_test
