// The lesson widgets on a running scene: the mini board's geometry, digits and contents, the
// hand's and the filler's timings, every lesson script's finished picture and its return to the
// starting picture, and a bounded node count over ten minutes of looping.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/data/textures.h"
#include "game/screens/controls_dialog.h"
#include "game/tutorials/black_white_lessons.h"
#include "game/tutorials/color_lessons.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_switch.h"
#include "game/widgets/lesson.h"
#include "game/widgets/num.h"
#include "kelo/core/resources.h"
#include "tests/game/tutorials/lesson_fixture.h"
#include "tools/lesson_snapshot/lesson_stage.h"

namespace {

using lesson_test::count_nodes;
using lesson_test::LessonFixture;

// Leaves colour_app() at false, so the colour lessons tested below also run on the black-and-white
// start-up and catalogue.
class LessonWidgets : public LessonFixture {};

// Searches depth first with the parent before its children, so a node that is itself the scene is
// returned at once. Null passes through as null, and the callers assert on the result.
TutorialScene* scene_in(engine::Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* scene = dynamic_cast<TutorialScene*>(node)) return scene;
    for (engine::Node* child : node->getChildren())
        if (TutorialScene* scene = scene_in(child)) return scene;
    return nullptr;
}

// Same walk as scene_in, for the board. The pointer belongs to the node tree and must not be used
// once the test has removed the lesson's holder.
TutorialField* field_in(engine::Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* field = dynamic_cast<TutorialField*>(node)) return field;
    for (engine::Node* child : node->getChildren())
        if (TutorialField* field = field_in(child)) return field;
    return nullptr;
}

// False both for a cell without content and for hidden content. Opacity is not looked at, so a
// sprite that is still fading in counts as shown.
bool shows(const TutorialField* field, int cell) {
    const engine::Sprite* s = field->getContent(cell);
    return s != nullptr && s->isVisible();
}

// Judges a clue by its first stored digit, which for a two-digit clue is the units. A cell without
// digits counts as not slashed, so any board cell may be asked about.
bool slashed(const TutorialField* field, int cell) {
    const auto& digits = field->getDigits(cell);
    return !digits.empty() && digits.front()->isSlashed();
}

// Cells are numbered row by row from 0, so on this board of 6 by 2 cell 7 is the second cell of
// the second row. The clue 12 stands in cell 0 and the clue 1 in cell 7.
TEST_F(LessonWidgets, BoardPlacesCellsBetweenBordersAndDrawsClueDigits) {
    TutorialField* field =
        TutorialField::create(6, 2, black_white::board(1).areas, {{0, 12}, {7, 1}}, {}, {});
    ASSERT_NE(field, nullptr);
    host(field);
    const float c = static_cast<float>(field->getCellSize());
    const float g = static_cast<float>(field->getGap());
    ASSERT_GT(c, 0.0f);
    ASSERT_GT(g, 0.0f);
    // Halved before the conversion to float, so a whole-number size of 41 counts as 20 and not
    // 20.5. The exact comparisons below depend on the board rounding the same way.
    const float half = static_cast<float>(field->getCellSize() / 2);
    // One gap lies outside the first column and two gaps separate it from the next. With a cell of
    // 40 and a gap of 2, cell 1 is centred at x = 4 + 40 + 2 + 20 = 66 and y = 2 + 20 = 22, and
    // cell 7, one row on, at y = 22 + 40 + 4 = 66.
    EXPECT_EQ(field->getCellPosition(1), engine::Vec2(2 * g + c + g + half, g + half));
    EXPECT_EQ(field->getCellPosition(7), engine::Vec2(2 * g + c + g + half, g + half + c + 2 * g));
    EXPECT_EQ(field->getCellPosition(0), engine::Vec2(g + half, g + half));
    // Cells inside an area touch, so the width adds gaps just at the two edges and at the border
    // after the first column. With the same 40 and 2 the board measures 240 + 8 = 248 by 80 + 8 =
    // 88.
    EXPECT_EQ(field->getDefaultSize(), engine::Size(6 * c + 4 * g, 2 * c + 4 * g));

    // 12: the tens left of the centre, the units right of it; 1 at the centre.
    const auto& twelve = field->getDigits(0);
    // Digits are stored from the units upwards: index 0 holds the 2 of 12 and index 1 the 1.
    ASSERT_EQ(twelve.size(), 2u);
    EXPECT_EQ(twelve[0]->getNumber(), 2);
    EXPECT_EQ(twelve[1]->getNumber(), 1);
    // With 0.45 of a width to either side, the centres of the two digits stand 0.9 of a digit's
    // width apart.
    const float w = twelve[0]->getContentSize().width;
    EXPECT_FLOAT_EQ(twelve[1]->getPosition().x, field->getCellPosition(0).x - 0.45f * w);
    EXPECT_FLOAT_EQ(twelve[0]->getPosition().x, field->getCellPosition(0).x + 0.45f * w);
    ASSERT_EQ(field->getDigits(7).size(), 1u);
    EXPECT_EQ(field->getDigits(7)[0]->getPosition(), field->getCellPosition(7));

    // One call crosses out the whole clue, both digits of it.
    field->slash(0, true);
    EXPECT_TRUE(twelve[0]->isSlashed() && twelve[1]->isSlashed());
    field->slash(3, true);  // no digits there: nothing
    field->empty(3);        // no content: nothing
    EXPECT_EQ(field->getContent(3), nullptr);
}

TEST_F(LessonWidgets, ContentsFadeAndLeaveTheBoard) {
    prefs()->setDotsEnabled(true);
    TutorialField* field = TutorialField::create(5, 1, {{0, 0, 5, 1}}, {}, {}, {});
    ASSERT_NE(field, nullptr);
    host(field);
    prefs()->setDotsEnabled(false);  // read once, at creation
    // The baseline includes whatever the board builds for itself, so the later counts measure
    // contents alone.
    const int bare = count_nodes(field);
    field->fill(0, 0);
    field->dot(1);
    // Fifteen frames are a quarter of a second. The sprites stay attached for good here, since
    // nothing has replaced or emptied them yet.
    frames(15);
    ASSERT_TRUE(shows(field, 0));
    EXPECT_EQ(field->getContent(0)->getColor(),
              t_singleton<Resources>::i()->get_game_color(0).get_for_field());
    // A board created with dots enabled marks a cell with the dot frame. The script tests further
    // down leave the preference alone and expect the cross frame instead.
    EXPECT_TRUE(field->getContent(1)->isFrameDisplayed(textures::FIELD_CELL_DOT.get_frame()));
    // Filling again replaces the content; the old sprite fades and goes.
    field->fill(0, 0);
    // The cell reads as empty at once, while its sprite stays in the tree until it has faded. That
    // is why getContent() is checked before stepping and the node count after it.
    field->empty(1);
    EXPECT_EQ(field->getContent(1), nullptr);
    frames(20);
    // A third of a second later both the replaced fill and the emptied dot are gone, which leaves
    // the second fill of cell 0 as the one extra node.
    EXPECT_EQ(count_nodes(field), bare + 1);
    field->empty(0);
    frames(20);
    EXPECT_EQ(count_nodes(field), bare);
}

TEST_F(LessonWidgets, HandPressesHalfASecondInAndMovesTwoCellsASecond) {
    TutorialField* field = TutorialField::create(5, 1, {{0, 0, 5, 1}}, {}, {}, {});
    ASSERT_NE(field, nullptr);
    TutorialHand* hand = TutorialHand::create(field->getCellSize(), TutorialHand::SKIN_0);
    ASSERT_NE(hand, nullptr);
    field->addChild(hand, 2);
    host(field);
    EXPECT_EQ(hand->getAnchorPoint(), engine::Vec2(0.36f, 0.93f));

    // Stays at -1 until the press callback runs, and so also ends the loop below.
    int pressed_at = -1;
    int frame = 0;
    // The callback reads the frame counter by reference, so it records the step during which it
    // runs. At 0.01 s a step, 0.5 s means step 50; the tolerance of one covers counting from 0 and
    // the rounding of summed times.
    hand->touch(field->getCellPosition(2), [&] { pressed_at = frame; });
    for (; frame < 60 && pressed_at < 0; ++frame) frames(1, 0.01f);
    EXPECT_NEAR(pressed_at, 50, 1) << "the press lands 0.5 s in";
    EXPECT_EQ(hand->getPosition(), field->getCellPosition(2));
    // About 50 steps have run by now, so 49 more stay just within the one second of a tap and the
    // next three go past it.
    frames(49, 0.01f);
    EXPECT_GT(hand->getNumberOfRunningActions(), 0u);
    frames(3, 0.01f);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u) << "a tap lasts 1 s";
    EXPECT_EQ(hand->getOpacity(), 0);

    // Over three cells: 0.5 + 0.2 + 1.5 + 0.2 + 0.5 = 2.9 s.
    hand->touchAndMove(field->getCellPosition(0), field->getCellPosition(3));
    // 2.85 s is still inside the gesture, and seven more steps reach 2.92 s, just past its end.
    frames(285, 0.01f);
    EXPECT_GT(hand->getNumberOfRunningActions(), 0u);
    frames(7, 0.01f);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(hand->getPosition().x, field->getCellPosition(3).x, 0.5f);

    // A new gesture replaces the running one and starts at its own point.
    hand->touchAndMove(field->getCellPosition(0), field->getCellPosition(4));
    // One second in, the hand has pressed and waited for 0.7 s and moved for 0.3 s, about 0.6 of a
    // cell. It is therefore away from cell 0, and the check below can only pass if the new tap
    // puts it back there.
    frames(100, 0.01f);
    hand->touch(field->getCellPosition(0), {});
    frames(1, 0.01f);
    EXPECT_EQ(hand->getPosition(), field->getCellPosition(0));
}

TEST_F(LessonWidgets, FillerButtonsAndHighlight) {
    TutorialFiller* filler = TutorialFiller::create(40);
    ASSERT_NE(filler, nullptr);
    host(filler);
    filler->show(engine::Vec2(100, 100));
    // Forty frames, about 0.67 s, outlast the fade. A shown filler rests at opacity 230, slightly
    // see-through, and not at 255.
    frames(40);
    EXPECT_EQ(filler->getOpacity(), 230);
    const engine::Vec2 fill = filler->getFillPosition();
    const engine::Vec2 dot = filler->getDotPosition();
    EXPECT_FLOAT_EQ(fill.x, 100.0f);
    EXPECT_LT(fill.y, 100.0f);
    // A filler may come without a dot button, so its order below the fill button is checked just
    // when there is one.
    if (filler->getDotButton() != nullptr) {
        EXPECT_LT(dot.y, fill.y);
    }
    // -1 selects black; 0 and above are looked up in the colour table. The highlight takes the
    // plain colour of an entry, whereas cells on the board take get_for_field().
    filler->set_highlight_color(-1);
    EXPECT_EQ(filler->getHighlight()->getSprite()->getColor(), engine::Color3B(0, 0, 0));
    filler->set_highlight_color(0);
    EXPECT_EQ(filler->getHighlight()->getSprite()->getColor(),
              t_singleton<Resources>::i()->get_game_color(0).color);
    // The point given to hide() is where the filler ends up, so it moves there while it fades.
    filler->hide(engine::Vec2(10, 10));
    frames(40);
    EXPECT_EQ(filler->getOpacity(), 0);
    EXPECT_EQ(filler->getPosition(), engine::Vec2(10, 10));
}

// The lesson nodes of every version, by name.
struct Builder {
    std::string name;
    // Builds the lesson when called, so a lesson exists only from its own turn in the loop and not
    // from the moment the list is made.
    std::function<kelo::Node*()> make;
};

// Gives 5 x 6 + 3 x 7 + 3 = 54 lessons. The lambdas keep the version as a plain pointer, which
// stays valid after the loops because it points to a string literal.
std::vector<Builder> every_lesson() {
    std::vector<Builder> all;
    for (const char* version :
         {"animation", "animation_filler", "picture", "picture_filler", "switch"})
        for (int n = 1; n <= 6; ++n)
            all.push_back({std::string(version) + " " + std::to_string(n), [version, n] {
                               // lesson_node needs the address of a size; the tests here make no
                               // use of the value.
                               kelo::Notification::Size size;
                               return lesson_stage::lesson_node(version, n, &size);
                           }});
    for (const char* version : {"color", "color_filler", "color_switch"})
        for (int n = 1; n <= 7; ++n)
            all.push_back({std::string(version) + " " + std::to_string(n), [version, n] {
                               kelo::Notification::Size size;
                               return lesson_stage::lesson_node(version, n, &size);
                           }});
    for (int n = 1; n <= 3; ++n)
        all.push_back({"controls " + std::to_string(n), [n] {
                           kelo::Notification::Size size;
                           return lesson_stage::lesson_node("controls", n, &size);
                       }});
    return all;
}

// Time is stepped at 20 frames a second to keep the run short: 600 s are 12000 frames for each
// lesson.
TEST_F(LessonWidgets, EveryLessonLoopsTenMinutesWithABoundedNodeCount) {
    for (const Builder& b : every_lesson()) {
        kelo::Node* node = b.make();
        ASSERT_NE(node, nullptr) << b.name;
        host(node);
        TutorialScene* scene = scene_in(node);
        ASSERT_NE(scene, nullptr) << b.name;
        // The length sets the measuring window below, so a lesson with an empty timeline has to
        // stop the test here.
        const float loop = scene->getTimeline().length();
        ASSERT_GT(loop, 0.0f) << b.name;
        // The most nodes seen over the first two loops bounds every later moment.
        int most = 0;
        // Two loops in frames of 0.05 s plus one second of margin. A loop of 5 s gives 200 + 20 =
        // 220 frames, or 11 s.
        const int first = static_cast<int>(2 * loop * 20) + 20;
        for (int i = 0; i < first; ++i) {
            frames(1, 0.05f);
            most = std::max(most, count_nodes(node));
        }
        int later = 0;
        // Continues the frame count of the first window, so both windows together make up the ten
        // minutes.
        for (int i = first; i < 600 * 20; ++i) {
            frames(1, 0.05f);
            later = std::max(later, count_nodes(node));
        }
        // A script that left even one node behind per loop would climb past the early peak within
        // the remaining loops.
        EXPECT_LE(later, most) << b.name;
        // The parent is the holder made by host(). Removing it takes the whole lesson off the
        // root, so it does not go on running beside the next one, and node must not be used
        // afterwards.
        node->getParent()->removeFromParent();
    }
}

// The picture a lesson shows just before its last step, and the starting picture after it.
struct Picture {
    const char* name;
    std::function<kelo::Node*()> make;
    std::vector<int> filled;   // cells filled just before the reset
    std::vector<int> dotted;   // cells marked empty just before the reset
    std::vector<int> slashed;  // clue cells crossed out just before the reset
    std::vector<int> start;    // cells filled at the start of every loop
};

// The lesson class is deduced from the member pointer. Each call creates a new lesson object
// without an owner and returns the node its getter builds.
template <class T>
std::function<kelo::Node*()> lesson_of(kelo::Node* (T::*get)()) {
    return [get] { return (T::create(nullptr)->*get)(); };
}
// Needed beside lesson_of because these getters return TutorialScene*, a different member pointer
// type; the result converts to a plain node on return.
std::function<kelo::Node*()> switch_of(TutorialScene* (Tutorial_switch::*get)()) {
    return [get] { return (Tutorial_switch::create(nullptr)->*get)(); };
}

// Each lesson is looked at three times: at its start, 0.1 s before its timeline ends, and 0.4 s
// into the next loop. The names in the table appear in the failure messages.
TEST_F(LessonWidgets, EveryScriptEndsOnItsLessonAndReturnsToItsStart) {
    using TA = TutorialTextAnimation;
    using TAF = TutorialTextAnimationFiller;
    using IF = TutorialImageFiller;
    using S = Tutorial_switch;
    const std::vector<int> row{1, 2, 3, 4, 5};
    // Cell 6 is left out because it holds the second row's clue.
    const std::vector<int> both_rows{1, 2, 3, 4, 5, 7, 8, 9, 10, 11};
    const std::vector<int> clues_1{0, 7, 8, 9, 10, 11};
    // The lists stand in the order filled, dotted, slashed, start. The fifth lessons begin with 2,
    // 3 and 4 already filled, and what they teach is the crossing of 1 and 5.
    const Picture pictures[] = {
        {"classic 1", lesson_of(&TA::getScene1), row, {}, clues_1, {}},
        {"classic 2", lesson_of(&TA::getScene2), both_rows, {}, {0, 6}, {}},
        {"classic 3", lesson_of(&TA::getScene3), {2, 3, 4}, {}, {0}, {}},
        {"classic 4", lesson_of(&TA::getScene4), {2, 3, 5, 6}, {}, {0, 1}, {}},
        {"classic 5", lesson_of(&TA::getScene5), {2, 3, 4}, {1, 5}, {0}, {2, 3, 4}},
        {"filler 1", lesson_of(&TAF::getScene1), row, {}, clues_1, {}},
        {"filler 2", lesson_of(&TAF::getScene2), both_rows, {}, {0, 6}, {}},
        {"filler 3", lesson_of(&TAF::getScene3), {2, 3, 4}, {}, {0}, {}},
        {"filler 4", lesson_of(&TAF::getScene4), {2, 3, 5, 6}, {}, {0, 1}, {}},
        {"filler 5", lesson_of(&TAF::getScene5), {2, 3, 4}, {1, 5}, {0}, {2, 3, 4}},
        {"picture filler 1", lesson_of(&IF::getScene1), row, {}, clues_1, {}},
        {"switch 1", switch_of(&S::get_scene_1), row, {}, clues_1, {}},
        {"switch 2", switch_of(&S::get_scene_2), both_rows, {}, {0, 6}, {}},
        {"switch 3", switch_of(&S::get_scene_3), {2, 3, 4}, {}, {0}, {}},
        {"switch 4", switch_of(&S::getScene4), {2, 3, 5, 6}, {}, {0, 1}, {}},
        {"switch 5", switch_of(&S::getScene5), {2, 3, 4}, {1, 5}, {0}, {2, 3, 4}},
    };
    for (const Picture& p : pictures) {
        kelo::Node* node = p.make();
        host(node);
        // A failed assertion inside host() leaves just host(), not this test. The searches accept
        // null, so a missing lesson is caught by the two assertions that follow.
        TutorialScene* scene = scene_in(node);
        TutorialField* field = field_in(node);
        ASSERT_NE(scene, nullptr) << p.name;
        ASSERT_NE(field, nullptr) << p.name;
        for (int cell : p.start)
            EXPECT_TRUE(field->getContent(cell) != nullptr) << p.name << " starts with " << cell;
        run_for(scene->getTimeline().length() - 0.1f);
        // A crossed cell is visible too, so the frame has to be checked to tell a fill from a
        // cross.
        for (int cell : p.filled)
            EXPECT_TRUE(shows(field, cell) && !field->getContent(cell)->isFrameDisplayed(
                                                  textures::FIELD_CELL_CROSS.get_frame()))
                << p.name << " fills " << cell;
        for (int cell : p.dotted)
            EXPECT_TRUE(shows(field, cell) && field->getContent(cell)->isFrameDisplayed(
                                                  textures::FIELD_CELL_CROSS.get_frame()))
                << p.name << " crosses " << cell;
        for (int cell : p.slashed)
            EXPECT_TRUE(slashed(field, cell)) << p.name << " slashes " << cell;
        // From 0.1 s before the end this lands 0.4 s into the new loop: after the reset, and
        // before a hand gesture begun at its start could press at 0.5 s.
        run_for(0.5f);
        // The bound is the same for every lesson, so on a board of fewer than 14 cells
        // getContent() must answer null past the end.
        for (int cell = 0; cell < 14; ++cell) {
            const bool start = std::find(p.start.begin(), p.start.end(), cell) != p.start.end();
            EXPECT_EQ(field->getContent(cell) != nullptr, start) << p.name << " resets " << cell;
        }
        // A lesson that starts with its run filled also starts with clue 0 crossed out, so that
        // slash must survive the reset. All others must be cleared.
        for (int cell : p.slashed)
            EXPECT_EQ(slashed(field, cell), !p.start.empty() && cell == 0)
                << p.name << " unslashes " << cell;
        node->getParent()->removeFromParent();
        frames(1);
    }
}

// The side button (colour or mode button) of a lesson board, or null.
kelo::Image* side_button_of(TutorialField* field) {
    // Looks at direct children alone and passes over hands before the image test, so a hand is not
    // taken for the button.
    for (engine::Node* child : field->getChildren())
        if (dynamic_cast<TutorialHand*>(child) == nullptr)
            if (auto* image = dynamic_cast<kelo::Image*>(child)) return image;
    return nullptr;
}

// The colour lessons of every version: just before the reset each shows its lesson in its
// colours, with the side button grown where the lesson taps it; after the reset only the
// starting picture is left and the button is back at 0.8.
TEST_F(LessonWidgets, ColourScriptsEndOnTheirLessonInItsColoursAndReturnToTheStart) {
    const color_lessons::Colors c = color_lessons::colors();
    // If the two were the same colour, the checks below could not tell a sky run from a green one.
    ASSERT_NE(c.sky, c.green) << "the colour table names both";
    struct Lesson {
        int n;
        std::vector<std::pair<int, int>> filled;  // cell, colour just before the reset
        std::vector<int> dotted;
        std::vector<int> slashed;
        std::vector<int> start;  // cells filled at the start of every loop
        bool button;             // the version taps a side button
    };
    // Pairs a list of cells with one colour: run({2, 3}, c.sky) gives (2, sky) and (3, sky).
    auto run = [](std::initializer_list<int> cells, int colour) {
        std::vector<std::pair<int, int>> v;
        for (int cell : cells) v.push_back({cell, colour});
        return v;
    };
    // Lesson 3 ends with the second row in sky and the first in green. The order of the pairs does
    // not matter, since each cell is checked by itself.
    std::vector<std::pair<int, int>> two_colours = run({7, 8, 9, 10, 11}, c.sky);
    for (const auto& f : run({1, 2, 3, 4, 5}, c.green)) two_colours.push_back(f);
    const std::vector<Lesson> lessons = {
        {1, run({1, 2, 3, 4, 5}, c.sky), {}, {0, 7, 8, 9, 10, 11}, {}, false},
        {2, run({1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, c.sky), {}, {0, 6}, {}, false},
        {3, two_colours, {}, {0, 6}, {}, true},
        {4, run({2, 3, 4}, c.sky), {}, {0}, {}, false},
        {5, run({2, 3, 5, 6}, c.green), {}, {0, 1}, {}, false},
        {6, run({2, 3, 4}, c.green), {1, 5}, {0}, {2, 3, 4}, false},
    };
    for (const char* version : {"color", "color_filler", "color_switch"}) {
        for (const Lesson& l : lessons) {
            const std::string name = std::string(version) + " " + std::to_string(l.n);
            kelo::Notification::Size size;
            kelo::Node* node = lesson_stage::lesson_node(version, l.n, &size);
            host(node);
            TutorialScene* scene = scene_in(node);
            TutorialField* field = field_in(node);
            ASSERT_NE(scene, nullptr) << name;
            ASSERT_NE(field, nullptr) << name;
            // Lesson 3 has a side button in all three versions, lesson 6 just in color_switch. The
            // assertion below works both ways and also fails on a button that should not be there.
            const bool button = l.button || (l.n == 6 && std::string(version) == "color_switch");
            kelo::Image* side = side_button_of(field);
            ASSERT_EQ(side != nullptr, button) << name;
            run_for(scene->getTimeline().length() - 0.1f);
            for (const auto& [cell, colour] : l.filled) {
                const engine::Sprite* s = field->getContent(cell);
                ASSERT_TRUE(shows(field, cell)) << name << " fills " << cell;
                EXPECT_FALSE(s->isFrameDisplayed(textures::FIELD_CELL_CROSS.get_frame()))
                    << name << " fills " << cell;
                // The table holds colour indexes. The sprite carries the field variant of the
                // entry, not its plain colour.
                const engine::Color3B want =
                    t_singleton<Resources>::i()->get_game_color(colour).get_for_field();
                EXPECT_TRUE(s->getColor() == want) << name << " colours " << cell;
            }
            for (int cell : l.dotted)
                EXPECT_TRUE(shows(field, cell) && field->getContent(cell)->isFrameDisplayed(
                                                      textures::FIELD_CELL_CROSS.get_frame()))
                    << name << " crosses " << cell;
            for (int cell : l.slashed) EXPECT_TRUE(slashed(field, cell)) << name << " " << cell;
            if (side) {
                EXPECT_NEAR(side->getScale(), 1.0f, 0.01f) << name << " button grown";
            }
            // Again 0.4 s into the next loop, which is also time enough for the button to have
            // gone back to its small size.
            run_for(0.5f);
            for (int cell = 0; cell < 14; ++cell) {
                const bool start = std::find(l.start.begin(), l.start.end(), cell) != l.start.end();
                EXPECT_EQ(field->getContent(cell) != nullptr, start) << name << " resets " << cell;
            }
            for (int cell : l.slashed)
                EXPECT_EQ(slashed(field, cell), !l.start.empty() && cell == 0)
                    << name << " unslashes " << cell;
            if (side) {
                EXPECT_NEAR(side->getScale(), 0.8f, 0.01f) << name << " button shrunk";
            }
            node->getParent()->removeFromParent();
            frames(1);
        }
    }
}

// The filler of the colour lessons carries the lesson's first colour and shows its cross button
// only in the marking lesson; in lesson 3 the pen turns green for the second run.
TEST_F(LessonWidgets, ColourFillerPenColoursAndCrossButton) {
    const color_lessons::Colors c = color_lessons::colors();
    for (int n = 1; n <= 6; ++n) {
        kelo::Notification::Size size;
        kelo::Node* node = lesson_stage::lesson_node("color_filler", n, &size);
        host(node);
        TutorialField* field = field_in(node);
        ASSERT_NE(field, nullptr);
        TutorialFiller* filler = nullptr;
        for (engine::Node* child : field->getChildren())
            if (auto* f = dynamic_cast<TutorialFiller*>(child)) filler = f;
        ASSERT_NE(filler, nullptr) << n;
        // Reads the icon anew on each call, so the same lambda can follow the pen through a change
        // of colour. An icon without a sprite matches no colour.
        auto pen = [&](int colour) {
            const engine::Sprite* icon = filler->getFillIcon()->getSprite();
            return icon != nullptr &&
                   icon->getColor() == t_singleton<Resources>::i()->get_game_color(colour).color;
        };
        // Lesson 3 belongs with the sky ones because it is checked at its start, before the switch
        // to green.
        EXPECT_TRUE(pen(n <= 4 ? c.sky : c.green)) << n;
        ASSERT_NE(filler->getDotButton(), nullptr);
        // The button exists in each of these lessons and is merely hidden outside lesson 6, so
        // visibility is tested and not null.
        EXPECT_EQ(filler->getDotButton()->isVisible(), n == 6) << n;
        if (n == 3) {
            run_for(8.6f);  // the tap at 8 s presses at 8.5 s
            EXPECT_TRUE(pen(c.green));
            // Steps 7 s, from 8.6 s to 15.6 s. With a loop of 14 s that is 1.6 s into the second
            // one, just after its first press.
            run_for(14.0f - 8.6f + 1.6f);  // the next loop's first press, at 1.5 s
            EXPECT_TRUE(pen(c.sky));
        }
        node->getParent()->removeFromParent();
        frames(1);
    }
}

// The first step comes at 1 s and its press at 1.5 s, so the board is looked at shortly before and
// shortly after that moment.
TEST_F(LessonWidgets, FirstLessonPressesEachCellHalfASecondAfterItsStep) {
    kelo::Node* node = TutorialTextAnimation::create(nullptr)->getScene1();
    host(node);
    TutorialField* field = field_in(node);
    ASSERT_NE(field, nullptr);
    run_for(1.45f);
    EXPECT_EQ(field->getContent(1), nullptr);
    run_for(0.15f);
    EXPECT_NE(field->getContent(1), nullptr);
    // Cell 1 alone completes the column under clue 7, while the row's clue 0 has to wait for all
    // five cells.
    EXPECT_TRUE(slashed(field, 7));
    EXPECT_FALSE(slashed(field, 0));
    // Moves 8 s on, from 1.6 s to 9.6 s, just past the fifth press at 9.5 s, which completes the
    // row and the last column.
    run_for(9.5f - 1.6f + 0.1f);
    EXPECT_NE(field->getContent(5), nullptr);
    EXPECT_TRUE(slashed(field, 0) && slashed(field, 11));
    // By 12.1 s the loop has started over and its reset has emptied the cells and cleared the
    // slashes.
    run_for(12.1f - 9.6f);
    EXPECT_EQ(field->getContent(1), nullptr);
    EXPECT_FALSE(slashed(field, 7));
    run_for(13.6f - 12.1f);
    EXPECT_NE(field->getContent(1), nullptr) << "the second loop";
}

TEST_F(LessonWidgets, DragFillsEachCellJustBeforeTheHandReachesIt) {
    // Classic lesson 2: the drag 7-11 starts at 2.5 s; Fill 8 at 3.5 s, the hand over cell 8 at
    // 3.7 s (0.5 s press, 0.2 s wait, 0.5 s a cell).
    kelo::Node* node = TutorialTextAnimation::create(nullptr)->getScene2();
    host(node);
    TutorialField* field = field_in(node);
    TutorialHand* hand = nullptr;
    for (engine::Node* child : field->getChildren())
        if (auto* h = dynamic_cast<TutorialHand*>(child)) hand = h;
    ASSERT_NE(hand, nullptr);
    // The hand passes one cell every 0.5 s, so the later times follow from 3.7 s by adding 0.5 s
    // for each cell.
    for (const auto& [t, cell] :
         std::vector<std::pair<float, int>>{{3.7f, 8}, {4.2f, 9}, {4.7f, 10}}) {
        // Steps from the timeline's own clock to the wanted time, so the longer frame run by
        // host() and rounding do not add up. If 0.0167 s have elapsed, the first wait is 370 - 2 =
        // 368 frames. Rounding keeps a product such as 369.99 from losing a frame.
        frames(static_cast<int>(std::lround(t * 100)) -
                   static_cast<int>(std::lround(scene_in(node)->getTimeline().elapsed() * 100)),
               0.01f);
        EXPECT_NEAR(hand->getPosition().x, field->getCellPosition(cell).x, 1.5f) << cell;
        EXPECT_NE(field->getContent(cell), nullptr) << cell;
    }
}

TEST_F(LessonWidgets, ZoomLessonScalesTheBoardAndSpreadsTheHands) {
    kelo::Node* node = TutorialTextAnimation::create(nullptr)->getScene6();
    host(node);
    TutorialScene* scene = scene_in(node);
    TutorialField* field = field_in(node);
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->getTimeline().length(), 5.0f);
    EXPECT_FLOAT_EQ(field->getScale(), 0.6f);
    std::vector<TutorialHand*> hands;
    // The hands are children of the scene and not of the board, so scaling the board leaves their
    // size and positions alone.
    for (engine::Node* child : scene->getChildren())
        if (auto* h = dynamic_cast<TutorialHand*>(child)) hands.push_back(h);
    ASSERT_EQ(hands.size(), 2u);
    // The starting places serve twice: the hands must have moved apart from them at 2.1 s and be
    // back on them at 3.3 s.
    const float a0 = hands[0]->getPosition().x;
    const float b0 = hands[1]->getPosition().x;
    run_for(2.1f);
    EXPECT_NEAR(field->getScale(), 0.8f, 0.01f);
    EXPECT_LT(hands[0]->getPosition().x, a0);
    EXPECT_GT(hands[1]->getPosition().x, b0);
    // At 3.3 s the loop of 5 s is still running, so the return to 0.6 is made by the script itself
    // and not by the reset.
    run_for(1.2f);
    EXPECT_NEAR(field->getScale(), 0.6f, 0.01f);
    EXPECT_NEAR(hands[0]->getPosition().x, a0, 0.5f);
    EXPECT_NEAR(hands[1]->getPosition().x, b0, 0.5f);
}

}  // namespace
