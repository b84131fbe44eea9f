// The tutorials on the real puzzle screen: the version chosen for each setting, what prepare
// puts into the banner and changes on the board, the end paths undoing it, the lesson check of
// the switch tutorial, chaining into the next lesson, and the controls dialog.
#include <string>
#include <vector>

#include "game/board/cell.h"
#include "game/board/controls.h"
#include "game/board/controls_filler.h"
#include "game/board/controls_original.h"
#include "game/board/field.h"
#include "game/board/hud.h"
#include "game/board/tutorial.h"
#include "game/data/distribution.h"
#include "game/data/logic/puzzle.h"
#include "game/data/saves.h"
#include "game/screens/controls_dialog.h"
#include "game/tutorials/tutorial_original.h"
#include "game/tutorials/tutorial_switch.h"
#include "kelo/ui/button.h"
#include "kelo/ui/text.h"
#include "kelo/ui/touch_node.h"
#include "tests/game/tutorials/lesson_fixture.h"

namespace {

using lesson_test::LessonFixture;
using screen_test::Named_layout;

// Fixture for lessons on the real puzzle screen. A test stores its settings first and opens the
// screen afterwards, because the expected kind of tutorial depends on what the preferences hold at
// that time.
class TutorialScreen : public LessonFixture {
protected:
    // Cell::skipCrosses is static, so its value would outlive a test that stops at a failed
    // assertion with a lesson still open. Clearing it here keeps the next test from starting with
    // it on.
    void TearDown() override {
        Cell::skipCrosses = false;
        LessonFixture::TearDown();
    }
    void settings(int controls, int version) {
        prefs()->set_controls_version(controls);
        prefs()->setTutorialVersion(version);
    }
};

// Names the concrete class of a tutorial. A dynamic_cast also succeeds for a base class, so the
// order of the questions decides the answer: the image and animation kinds are asked before the
// plain Original and TextFiller, and the first match wins. A null pointer gives "none".
std::string kind_of(Tutorial* t) {
    if (t == nullptr) return "none";
    if (dynamic_cast<TutorialImageOriginal*>(t)) return "ImageOriginal";
    if (dynamic_cast<TutorialTextAnimation*>(t)) return "TextAnimation";
    if (dynamic_cast<TutorialOriginal*>(t)) return "Original";
    if (dynamic_cast<TutorialImageFiller*>(t)) return "ImageFiller";
    if (dynamic_cast<TutorialTextAnimationFiller*>(t)) return "TextAnimationFiller";
    if (dynamic_cast<TutorialTextFiller*>(t)) return "TextFiller";
    if (dynamic_cast<Tutorial_switch*>(t)) return "switch";
    return "other";
}

TEST_F(TutorialScreen, OpeningALessonCreatesTheVersionOfTheSettings) {
    struct Case {
        int controls, version;
        const char* kind;
    };
    // Version 7 with controls 0 falls back to the plain Original, as version 0 does. With controls
    // 1 both versions tried give the same switch tutorial.
    const Case cases[] = {
        {0, 0, "Original"},   {0, 1, "ImageOriginal"}, {0, 2, "TextAnimation"},
        {0, 7, "Original"},   {1, 0, "switch"},        {1, 2, "switch"},
        {2, 0, "TextFiller"}, {2, 1, "ImageFiller"},   {2, 2, "TextAnimationFiller"},
    };
    for (const Case& c : cases) {
        settings(c.controls, c.version);
        GameLayout* screen = open(450);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(kind_of(screen->tutorial), c.kind) << c.controls << " " << c.version;
        EXPECT_EQ(screen->field->tutorial, screen->tutorial) << "every copy knows it";
        EXPECT_EQ(screen->hud->tutorial, screen->tutorial);
    }
    // An ordinary puzzle has none.
    GameLayout* screen = open(455);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tutorial, nullptr);
}

TEST_F(TutorialScreen, PrepareFillsTheBannerAndAdaptsTheBoard) {
    struct Case {
        int controls, version, id;
        const char* text;  // the banner's text key, or "" for a scene
        bool skip_crosses;
        bool cross_pen;     // filler controls
        bool autocomplete;  // the input mode's, with the setting on
    };
    // The last two columns are compared only where the screen's controls really are a
    // ControlsFiller. In other rows they have no effect on the result.
    const Case cases[] = {
        {0, 0, 450, "Tutorial0", true, true, true},
        {0, 0, 453, "Tutorial3", true, true, true},
        {0, 0, 454, "Tutorial4", false, true, true},
        {0, 2, 452, "", true, true, true},
        {0, 2, 1879, "", false, true, true},
        {2, 0, 451, "TutorialF1", false, false, true},
        {2, 0, 452, "TutorialF2", false, false, false},
        {2, 1, 1879, "", false, true, false},
        {2, 2, 454, "", false, true, false},
    };
    for (const Case& c : cases) {
        settings(c.controls, c.version);
        // The setting is switched on before every open, so a false in the autocomplete column can
        // only come from the lesson: 2/0 with puzzle 452 expects the input mode off although the
        // preference is on.
        prefs()->set_autocomplete_enabled(true);
        GameLayout* screen = open(c.id);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->tutorial, nullptr);
        const std::string name = std::to_string(c.controls) + "/" + std::to_string(c.version) +
                                 " " + std::to_string(c.id);
        kelo::Node* content = banner->get_content();
        ASSERT_NE(content, nullptr) << name;
        // A banner with a scene makes this cast null, which is how the test tells the two kinds of
        // content apart. The content itself must exist in both cases.
        auto* text = dynamic_cast<kelo::Text*>(content);
        if (*c.text != 0) {
            ASSERT_NE(text, nullptr) << name;
            EXPECT_EQ(text->getString(), localization::getString(c.text)) << name;
        } else {
            EXPECT_EQ(text, nullptr) << name;
        }
        EXPECT_EQ(Cell::skipCrosses, c.skip_crosses) << name;
        if (auto* filler = dynamic_cast<ControlsFiller*>(screen->controls)) {
            EXPECT_EQ(filler->is_cross_on(), c.cross_pen) << name;
            EXPECT_EQ(filler->is_autocomplete(), c.autocomplete) << name;
        }
        // Going back through the menu ends the lesson. The flag has to be false again before the
        // next case opens, or that case could pass or fail on a value left by this one.
        screen->menu();
        frames(30);
        EXPECT_FALSE(Cell::skipCrosses) << name << ": cleared on the way back";
    }
}

TEST_F(TutorialScreen, SkipCrossesLastsWhileTheLessonIsOpen) {
    settings(0, 0);
    GameLayout* screen = open(453);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Cell::skipCrosses);
    // Leaving by ending the screen clears it as well.
    root->showLayout(Named_layout::make("other"), kelo::Common_base_layout::IMMEDIATE);
    // The flag is read only after 30 frames, so the test does not demand that showLayout clears it
    // before returning.
    frames(30);
    EXPECT_FALSE(Cell::skipCrosses);
}

TEST_F(TutorialScreen, SwitchLessonsHideToolsAndHoldTheDemonstrationWhenDone) {
    struct Case {
        int id;
        bool dot, empty;
    };
    // The tools appear step by step: 450 shows neither, 452 adds the empty tool, and from 454 both
    // are visible. The dot column is compared with the cross tool.
    const Case cases[] = {
        {450, false, false}, {452, false, true}, {454, true, true}, {1879, true, true}};
    settings(1, 0);
    for (const Case& c : cases) {
        GameLayout* screen = open(c.id);
        ASSERT_NE(screen, nullptr);
        auto* hud = dynamic_cast<HudOriginal*>(screen->hud);
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->get_cross_tool(), nullptr);
        ASSERT_NE(hud->get_empty_tool(), nullptr);
        EXPECT_EQ(hud->get_cross_tool()->isVisible(), c.dot) << c.id;
        EXPECT_EQ(hud->get_empty_tool()->isVisible(), c.empty) << c.id;
    }

    GameLayout* screen = open(452);
    ASSERT_NE(screen, nullptr);
    TutorialScene* scene = screen->tutorial->get_current_scene();
    ASSERT_NE(scene, nullptr);
    // Value 0 in cells 1, 2 and 3 fulfils the task of lesson 452. finishHistory closes the stroke,
    // and the two frames after it give the lesson check time to put the scene's timeline on hold.
    for (int cell : {1, 2, 3}) screen->controls->touchCell(cell, 0, false, false);
    screen->controls->finishHistory();
    frames(2);
    EXPECT_TRUE(scene->getTimeline().is_hold());
    // The demonstration waits just before its reset.
    run_for(10.0f);
    EXPECT_LE(scene->getTimeline().elapsed(), scene->getTimeline().length());
    // The next entry to run is the last one, so everything before it has been played. For example,
    // a timeline of 8 entries would stop with next_index at 7, even after ten seconds.
    EXPECT_EQ(scene->getTimeline().next_index(), static_cast<int>(scene->getTimeline().size()) - 1);
    // Taking back one of the three cells with -1 is enough to make the lesson unfinished again,
    // which must release the hold.
    screen->controls->touchCell(2, -1, false, false);
    screen->controls->finishHistory();
    frames(2);
    EXPECT_FALSE(scene->getTimeline().is_hold());
    // set_paused from the screen leaves the scene running.
    screen->tutorial->set_paused(true);
    EXPECT_FALSE(scene->getTimeline().is_paused());
}

TEST_F(TutorialScreen, ASolvedLessonOpensWithoutTutorial) {
    settings(0, 2);
    GameLayout* first = open(451);
    ASSERT_NE(first, nullptr);
    solve(first);
    // Completion arrives some frames after the last move, so the test waits for it and stops here
    // if it never comes. The 60 frames that follow let the end of the puzzle run before the same
    // lesson is opened again.
    ASSERT_TRUE(frames_until([&] { return first->is_completed(); }));
    frames(60);
    GameLayout* again = open(451);
    ASSERT_NE(again, nullptr);
    // Puzzle and settings are the same as in the first opening. Only the solved state differs, so
    // that alone must suppress the tutorial.
    EXPECT_EQ(again->tutorial, nullptr);
}

TEST_F(TutorialScreen, CompletingALessonOpensTheNextOneAndTheLastShowsTheDialog) {
    settings(0, 0);
    GameLayout* screen = open(452);
    ASSERT_NE(screen, nullptr);
    engine::RefPtr<GameLayout> keep(screen);  // it leaves the stack for the next lesson
    ASSERT_NE(screen->tutorial, nullptr);
    EXPECT_EQ(screen->tutorial->getNextPuzzleId(), 453);
    EXPECT_TRUE(screen->tutorial->is_next_tutorial_puzzle());
    solve(screen);
    ASSERT_TRUE(frames_until([&] { return screen->is_completed(); }));
    // This is read as soon as the puzzle counts as completed, before the frames in which the next
    // lesson opens and may set the flag for itself.
    EXPECT_FALSE(Cell::skipCrosses) << "the ended lesson cleared it";
    frames(30);
    EXPECT_EQ(screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT), nullptr)
        << "no game-complete dialog";
    GameLayout* next = next_screen(screen);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->get_puzzle_id(), 453);
    EXPECT_NE(next->tutorial, nullptr);

    GameLayout* last = open(1879);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->tutorial, nullptr);
    // The end of the chain is marked by the id -1, and is_next_tutorial_puzzle must agree with it.
    EXPECT_EQ(last->tutorial->getNextPuzzleId(), -1);
    EXPECT_FALSE(last->tutorial->is_next_tutorial_puzzle());
}

TEST_F(TutorialScreen, ControlsDialogChoosesAModeAndPlaysOnlyItsDemonstration) {
    settings(0, 0);
    // The switcher starts enabled, so its later false shows that picking another card turned it
    // off, while a touch on the card already chosen leaves it alone.
    prefs()->setFillModeSwitcherEnabled(true);
    auto* dialog = t_create<ControlsDialog>::create();
    ASSERT_NE(dialog, nullptr);
    dialog->showOn(root, kelo::Common_base_layout::IMMEDIATE);
    frames(30);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(dialog->get_card(k), nullptr);
        ASSERT_NE(dialog->get_demonstration(k), nullptr);
        // Controls version 0 is stored, so only demonstration 0 may run and the other two start
        // paused.
        EXPECT_EQ(dialog->get_demonstration(k)->getTimeline().is_paused(), k != 0);
    }
    dialog->get_card(0)->performTouchUp();
    EXPECT_FALSE(dialog->is_modified()) << "the chosen card again changes nothing";
    EXPECT_TRUE(prefs()->isFillModeSwitcherEnabled());

    dialog->get_card(2)->performTouchUp();
    frames(30);
    EXPECT_EQ(prefs()->get_controls_version(), 2);
    EXPECT_FALSE(prefs()->isFillModeSwitcherEnabled());
    EXPECT_TRUE(dialog->is_modified());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(dialog->get_demonstration(k)->getTimeline().is_paused(), k != 2) << k;
    // Full opacity marks the chosen card and 150 a card that is not chosen. Both cards changed
    // roles here, so both directions of the change are covered.
    EXPECT_EQ(dialog->get_card(2)->getOpacity(), 255);
    EXPECT_EQ(dialog->get_card(0)->getOpacity(), 150);
    // The playing demonstration fills its row; a paused one stays at its start.
    run_for(6.0f);
    EXPECT_GT(dialog->get_demonstration(2)->getTimeline().next_index(), 0);
    // Demonstration 0 was the running one until card 2 was touched, so an elapsed time of exactly
    // zero means that the change rewound it and did not merely pause it.
    EXPECT_EQ(dialog->get_demonstration(0)->getTimeline().elapsed(), 0.0f);
}

TEST_F(TutorialScreen, ControlsDialogTogglesWriteTheirSettings) {
    prefs()->set_autocomplete_enabled(false);
    prefs()->setDotsEnabled(true);
    auto* dialog = t_create<ControlsDialog>::create();
    ASSERT_NE(dialog, nullptr);
    dialog->showOn(root, kelo::Common_base_layout::IMMEDIATE);
    frames(30);
    kelo::Button* autocomplete = dialog->get_toggle(0);
    kelo::Button* dots = dialog->get_toggle(1);
    ASSERT_NE(autocomplete, nullptr);
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(autocomplete->getOpacity(), 150);
    ASSERT_NE(dots->get_image(), nullptr);
    // The lambda looks up the sprite anew on each call, so it sees the picture as it is after a
    // touch. A missing sprite also reads as "cross", which is why the "dot" answer is checked
    // first.
    auto icon = [&] {
        auto* sprite = dots->get_image()->getSprite();
        return sprite && sprite->isFrameDisplayed(textures::ICON_DOT.get_frame()) ? "dot" : "cross";
    };
    EXPECT_STREQ(icon(), "dot");
    // Two touches bring the setting back to false and the button back to its dimmed 150.
    // is_modified must still be true, since it records that something was touched and not whether
    // the end value differs.
    autocomplete->performTouchUp();
    autocomplete->performTouchUp();
    frames(30);
    EXPECT_FALSE(prefs()->is_autocomplete_enabled());
    EXPECT_EQ(autocomplete->getOpacity(), 150);
    EXPECT_TRUE(dialog->is_modified()) << "flipped twice still counts";
    // No frames run between this touch and the checks, so the preference and the icon must both
    // change within the call.
    dots->performTouchUp();
    EXPECT_FALSE(prefs()->isDotsEnabled());
    EXPECT_STREQ(icon(), "cross");
    // The toggles stand in a row, each after the one before it.
    EXPECT_LT(dialog->get_toggle(0)->getPosition().x, dialog->get_toggle(1)->getPosition().x);
    EXPECT_LT(dialog->get_toggle(1)->getPosition().x, dialog->get_toggle(2)->getPosition().x);
}

TEST_F(TutorialScreen, ChangingTheModeFromThePuzzleScreenRebuildsIt) {
    settings(0, 0);
    GameLayout* screen = open(455);
    ASSERT_NE(screen, nullptr);
    screen->show_controls_dialog();
    frames(40);
    // The dialog is a child layout of the puzzle screen and not of the root, so it has to be
    // looked up there.
    auto* dialog = dynamic_cast<ControlsDialog*>(
        screen->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    ASSERT_NE(dialog, nullptr);
    dialog->get_card(2)->performTouchUp();
    // The new mode reaches the puzzle only after the dialog has closed. The frames cover both the
    // closing and the building of the new screen.
    dialog->hide();
    frames(120);
    auto* rebuilt =
        dynamic_cast<GameLayout*>(root->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT));
    ASSERT_NE(rebuilt, nullptr);
    // The old screen is only compared by address here and no longer used, because another layout
    // has taken its place in the root.
    EXPECT_NE(rebuilt, screen);
    EXPECT_NE(dynamic_cast<ControlsFiller*>(rebuilt->controls), nullptr);
}

}  // namespace
