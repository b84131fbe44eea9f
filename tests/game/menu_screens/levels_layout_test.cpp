// The levels list on the fixture catalogue (levels -1, 0 with 4 puzzles in pages of 3, 1 with 3
// puzzles in pages of 2): page buttons and counters, the order of the count jobs, the counts
// that arrive, the stored level, the page buttons and ending the list with jobs still queued.
#include "menu_fixture.h"
#include "tests/support/gate.h"

namespace menu_test {
namespace {

using Levels_list = MenuFixture;
// Tests that wait for the worker's results.
using Levels_listThreaded = MenuFixture;
using Job = LevelsLayout::Job;
constexpr int H = LevelsLayout::HEADER;

std::vector<const LevelsLayout::Page_entry*> entries_of(LevelsLayout* list, int level_id) {
    std::vector<const LevelsLayout::Page_entry*> out;
    for (const auto& entry : list->get_entries()) {
        if (entry.level_id == level_id) out.push_back(&entry);
    }
    return out;
}

// The page buttons of a level page, in grid order.
std::vector<kelo::Button*> buttons_of(LevelsLayout* list, size_t page_index) {
    std::vector<kelo::Button*> out;
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* arrange = dynamic_cast<kelo::ArrangeLayout*>(child)) {
                for (engine::Node* cell : arrange->getChildren()) {
                    if (auto* button = dynamic_cast<kelo::Button*>(cell)) out.push_back(button);
                }
                return;
            }
            walk(child);
        }
    };
    walk(list->get_pages().at(page_index));
    return out;
}

TEST_F(Levels_list, PageButtonsPerLevel) {
    show_menu(kelo::value());
    auto* list = registered<LevelsLayout>(Layouts::LEVELS);
    list->updateData(0);
    struct Case {
        int level_id;
        size_t buttons;
        size_t visible;
        bool counters;  // header number and count, badges and counts on the buttons
    };
    const Case cases[] = {{-1, 2, 2, false}, {0, 2, 2, true}, {1, 10, 2, true}};
    ASSERT_EQ(list->get_levels().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.level_id);
        ASSERT_EQ(list->get_levels()[i]->level_id, c.level_id);
        const auto buttons = buttons_of(list, i);
        EXPECT_EQ(buttons.size(), c.buttons);
        size_t visible = 0;
        for (auto* b : buttons) visible += b->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(list->get_header_count(c.level_id) != nullptr, c.counters);
        EXPECT_EQ(entries_of(list, c.level_id).size(), c.counters ? c.buttons : 0u);
    }
}

// The numbers of the page buttons stay inside their buttons, margins of a tenth of the height
// kept, at the window sizes of a phone, a large phone and a tablet.
TEST_F(Levels_list, PageNumbersStayInsideTheirButtons) {
    auto box = [](const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                            std::fabs(b.y - a.y));
    };
    const engine::Size windows[] = {{720, 1280}, {1080, 1920}, {1536, 2048}};
    for (const engine::Size& window : windows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(window.width)));
        screen::set(window.width, window.height);
        auto* director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(window));
        root->setContentSize(window);
        show_menu(kelo::value());
        auto* list = registered<LevelsLayout>(Layouts::LEVELS);
        list->updateData(0);
        int checked = 0;
        for (size_t i = 0; i < list->get_levels().size(); ++i) {
            for (kelo::Button* button : buttons_of(list, i)) {
                if (!button->isVisible() || button->get_text() == nullptr) continue;
                engine::Rect face = box(button);
                const float margin = face.size.height * 0.1f;
                face = engine::Rect(face.origin.x, face.origin.y + margin, face.size.width,
                                    face.size.height - 2 * margin);
                const engine::Rect text = box(button->get_text()->getLabel());
                EXPECT_GE(text.getMinX(), face.getMinX() - 1);
                EXPECT_LE(text.getMaxX(), face.getMaxX() + 1);
                EXPECT_GE(text.getMinY(), face.getMinY() - 1);
                EXPECT_LE(text.getMaxY(), face.getMaxY() + 1);
                ++checked;
            }
        }
        EXPECT_EQ(checked, 6);
    }
}

TEST_F(Levels_list, CountJobsNearestTheCurrentLevelFirst) {
    show_menu(kelo::value());
    auto* list = registered<LevelsLayout>(Layouts::LEVELS);
    std::vector<Job> level1;
    for (int p = 0; p < 10; ++p) level1.emplace_back(1, p);

    list->updateData(1);
    std::vector<Job> expected = {{1, H}};
    expected.insert(expected.end(), level1.begin(), level1.end());
    expected.insert(expected.end(), {{0, 0}, {0, 1}, {0, H}});
    EXPECT_EQ(list->get_queued_jobs(), expected);

    // The random level has no counters: it is never counted, even as the current level.
    list->updateData(-1);
    expected = {{0, 0}, {0, 1}};
    expected.insert(expected.end(), level1.begin(), level1.end());
    expected.insert(expected.end(), {{0, H}, {1, H}});
    EXPECT_EQ(list->get_queued_jobs(), expected);
}

TEST_F(Levels_listThreaded, CountsArriveAsBadgesAndTexts) {
    Save::create(20, "1", true, true, "", false);
    Save::create(21, "1", true, true, "", false);
    Save::create(10, "", false, true, "", false);  // started, not solved
    show_menu(kelo::value());
    auto* list = registered<LevelsLayout>(Layouts::LEVELS);
    list->updateData(1);
    kelo::Text* header1 = list->get_header_count(1);
    kelo::Text* header0 = list->get_header_count(0);
    ASSERT_TRUE(frames_until([&] { return header0->isVisible() && header0->getOpacity() == 255; }));
    frames(30);
    EXPECT_EQ(header1->getString(), "2/3");
    EXPECT_EQ(header0->getString(), "0/4");

    const auto level1 = entries_of(list, 1);
    // Page 0 of level 1 is wholly solved: the badge instead of the count.
    EXPECT_TRUE(level1[0]->badge->isVisible());
    EXPECT_FALSE(level1[0]->count->isVisible());
    EXPECT_FALSE(level1[1]->badge->isVisible());
    EXPECT_TRUE(level1[1]->count->isVisible());
    EXPECT_EQ(level1[1]->count->getString(), "0/1");
    const auto level0 = entries_of(list, 0);
    EXPECT_EQ(level0[0]->count->getString(), "0/3");
}

TEST_F(Levels_list, EnterRestoresAndExitStoresTheLevel) {
    prefs()->set_levels_layout_current_id(1);
    MenuLayout* menu = show_menu(launch_levels());
    auto* list = registered<LevelsLayout>(Layouts::LEVELS);
    EXPECT_EQ(list->get_scroller()->getCurrentPage(), 2);
    EXPECT_EQ(list->get_queued_jobs().front(), Job(1, H));

    list->get_scroller()->setCurrentPage(1);
    list->onBackKeyDown();  // back to the title page
    frames(60);
    EXPECT_EQ(current_page(menu), Layouts::STARTUP);
    EXPECT_EQ(prefs()->get_levels_layout_current_id(), 0);
}

TEST_F(Levels_list, PageButtonOpensThatPage) {
    prefs()->setPuzzlesLayerPosition(120.0f);
    MenuLayout* menu = show_menu(kelo::value());
    auto* list = registered<LevelsLayout>(Layouts::LEVELS);
    buttons_of(list, 2).at(1)->performTouchUp();
    frames(60);
    auto* puzzles = registered<PuzzlesLayout>(Layouts::PUZZLES);
    EXPECT_EQ(current_page(menu), Layouts::PUZZLES);
    EXPECT_EQ(puzzles->get_level_id(), 1);
    EXPECT_EQ(puzzles->get_page(), 1);
    EXPECT_EQ(prefs()->getPuzzlesLayerPosition(), 0.0f);
}

TEST_F(Levels_listThreaded, ResultsAfterTheListEndedAreDropped) {
    // A request held at a gate keeps the worker busy, so the counts are still queued when the
    // menu ends.
    auto* worker = t_singleton<kelo::AsyncTask>::i();
    test_support::Gate gate;
    worker->addRequest(kelo::Pair_async_task_request::create(
        [&gate] {
            gate.pass();
            return std::pair<int, int>(0, 0);
        },
        {}));
    ASSERT_TRUE(test_support::wait_until([&] { return gate.entered(); }));
    show_menu(launch_levels());
    auto* list = registered<LevelsLayout>(Layouts::LEVELS);
    ASSERT_FALSE(list->get_queued_jobs().empty());
    // A count of the list, kept past the list's end: a result that reached it would change it.
    engine::RefPtr<kelo::Text> count(list->get_header_count(1));
    ASSERT_NE(count.get(), nullptr);
    const std::string before = count->getString();
    // Queued after the counts: when its answer is back, so are theirs.
    bool counts_back = false;
    worker->addRequest(kelo::Pair_async_task_request::create(
        [] { return std::pair<int, int>(0, 0); },
        [&counts_back](const std::pair<int, int>&) { counts_back = true; }));
    frames(1);  // the menu is held by the root alone
    root->showLayout(Named_layout::make(Layouts::GAME), kelo::Common_base_layout::IMMEDIATE);
    EXPECT_EQ(Layouts::i()->get(Layouts::LEVELS), nullptr);
    gate.open();
    ASSERT_TRUE(frames_until([&] { return counts_back; }));
    frames(30);
    EXPECT_EQ(count->getString(), before);  // "2/3" had the result been applied
}

}  // namespace
}  // namespace menu_test
