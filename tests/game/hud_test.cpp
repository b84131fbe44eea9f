/*
 * Drives the heads-up display of an opened board, mostly by touches, and checks where its buttons
 * stand, what they choose and when they show. The fixture starts a window, sets the app type and
 * then opens a puzzle, in that order, and steps frames before positions are read. Touches are
 * aimed at world points worked out from the nodes; their effects are read back from the display,
 * the controls and the counts kept in play. Tests that open several boards call TearDown() at the
 * end of each pass so that the next one starts afresh.
 */
#include "game/board/hud.h"

#include "game/board/control_switcher.h"
#include "game/board/controls_original.h"
#include "game/board/filler.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using V = engine::Vec2;

// A picture with some of every colour position.
Picture pattern(int w, int h, int colours) {
    Picture p(size_t(h), std::string(size_t(w), '.'));
    // Row 0 begins filled, empty, empty, filled, empty, filled, as 7x % 5 gives 0, 2, 4, 1, 3, 0.
    // With three colours those filled cells are a, a and c, from (x + y) % 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3 + x * y) % 5 < 2)
                p[size_t(y)][size_t(x)] = colours == 1 ? '#' : char('a' + (x + y) % colours);
    return p;
}

// The bounding box is in the parent's coordinates, so the node must have a parent. Two opposite
// corners are converted, which brings in the scale of the nodes above; the minimum and the
// absolute difference keep the size positive if an axis is flipped. Two corners are not enough for
// a parent turned at a slant.
engine::Rect world_box(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const V a = node->getParent()->convertToWorldSpace(box.origin);
    const V b =
        node->getParent()->convertToWorldSpace(box.origin + V(box.size.width, box.size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y));
}

V centre(const engine::Node* node) {
    const engine::Rect r = world_box(node);
    return V(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

class HudPlay : public PlayFixture {
protected:
    // The colour count must be 1 or 3, since the list of names has three entries. Names are passed
    // on in the colour app alone. The two frames at the end let the display lay itself out before
    // a test measures it.
    void open_hud(int version, kelo::app::Type type = kelo::app::ORIGINAL, int colours = 1,
                  const Window& window = Window()) {
        start(window);
        distribution::set_app_type(type);
        const char* names = colours == 1 ? "" : R"(["red", "green", "blue"])";
        open(make_puzzle(pattern(15, 15, colours), type == kelo::app::COLOR ? names : ""), version);
        frames(2);
    }
    // In child order, which the tests use as the order of the tools. The cast is unchecked and
    // relies on the tools layer holding nothing but ScalableNode children.
    std::vector<kelo::ScalableNode*> visible_tools() const {
        std::vector<kelo::ScalableNode*> tools;
        for (engine::Node* child : hud->get_tools_layer()->getChildren())
            if (child->isVisible()) tools.push_back(static_cast<kelo::ScalableNode*>(child));
        return tools;
    }
    // The point is worked out once, so the release lands where the press did even if the button
    // scales or moves in between. The frame after each half lets the engine act on it.
    void press_node(const engine::Node* node) {
        const V p = centre(node);
        press(p);
        frames(1);
        release(p);
        frames(1);
    }
    // The cast is unchecked, so this is for boards whose controls are a ControlsOriginal.
    int fill_mode() { return static_cast<ControlsOriginal*>(input)->get_fill_mode(); }
};

// Three windows, two app types and three controls versions make 18 boards, each opened and torn
// down in turn.
TEST_F(HudPlay, LayoutPerWindowAppTypeAndControls) {
    struct Win {
        Window window;
        kelo::rect insets;
    };
    const Win windows[] = {
        {{720, 1280, "width_720", "hud_320"}, {}},
        {{1080, 1920, "width_1080", "hud_480"}, {}},
        {{1536, 2048, "width_1080", "hud_480"}, {60, 40, 50, 30}},
    };
    for (const Win& w : windows) {
        for (kelo::app::Type type : {kelo::app::ORIGINAL, kelo::app::COLOR}) {
            for (int version : {0, 1, 2}) {
                const bool colour = type == kelo::app::COLOR;
                SCOPED_TRACE(std::to_string(int(w.window.width)) + (colour ? " colour" : " bw") +
                             " v" + std::to_string(version));
                // Set before the board opens, because the layout reads the insets, and cleared at
                // the end of the pass so that they do not leak into later tests.
                screen::set_edge_insets(w.insets);
                open_hud(version, type, colour ? 3 : 1, w.window);
                const float i = w.insets.left * 0.7f;
                const float b = float(screen::getBorder());
                auto* undo = hud->get_undo_button();
                const engine::Size us = undo->getContentSize();
                // Positions are button centres: the undo button's left edge stands at 0.7 of the
                // left inset and its lower edge at the bottom of the window.
                EXPECT_NEAR(undo->getPosition().x, i + us.width / 2, 0.01f);
                EXPECT_NEAR(undo->getPosition().y, us.height / 2, 0.01f);
                // The board keeps a margin as wide as the undo button, cut to whole units, which
                // is the room the buttons stand in.
                EXPECT_EQ(field->get_sizes().edge_margin, int(us.width));
                auto* hint = hud->get_hint_button();
                ASSERT_NE(hint, nullptr);
                // The hint button stands on top of the undo button with one border between them.
                EXPECT_NEAR(hint->getPosition().y,
                            us.height + b + hint->getContentSize().height / 2, 0.01f);
                // Which tools: v1 empty, cross and the colours; colours in the colour app.
                const size_t colours = colour ? 3 : 1;
                // The switch controls give 3 tools in black and white and 5 with three colours;
                // the other versions give 3 in the colour app and none in black and white.
                const size_t expected = version == 1 ? 2 + colours : colour ? colours : 0;
                const auto tools = visible_tools();
                EXPECT_EQ(tools.size(), expected);
                // The first colour is chosen except with the switch controls.
                int locked = 0;
                for (auto* t : tools) locked += t->isSelectionLocked();
                EXPECT_EQ(locked, version == 1 || expected == 0 ? 0 : 1);
                EXPECT_EQ(hud->getFillerFill() != nullptr, version == 2);
                // Everything on screen and clear of the undo button and of the board's cells.
                const engine::Rect screen_box(0, 0, w.window.width, w.window.height);
                const engine::Rect undo_box = world_box(undo);
                // A cell's position is its lower left corner. So the right edge of the board needs
                // one more cell width after the last cell, and the top edge one more cell height
                // above cell 0, scaled by the container because the box is in world units.
                const V top_left = field->convert_to_world(field->getCellPosition(0));
                const FieldSizes& s = field->get_sizes();
                const V corner = field->getCellPosition(s.cells - 1);
                const V bottom_right = field->convert_to_world(corner + V(float(s.cell), 0));
                const engine::Rect board(
                    top_left.x, bottom_right.y, bottom_right.x - top_left.x,
                    top_left.y + s.cell * field->get_container()->getScale() - bottom_right.y);
                std::vector<const engine::Node*> buttons{undo, hint};
                for (auto* t : tools) buttons.push_back(t);
                for (const engine::Node* n : buttons) {
                    const engine::Rect r = world_box(n);
                    EXPECT_GE(r.origin.x, -0.5f);
                    EXPECT_GE(r.origin.y, -0.5f);
                    EXPECT_LE(r.origin.x + r.size.width, w.window.width + 0.5f);
                    EXPECT_LE(r.origin.y + r.size.height, w.window.height + 0.5f);
                    EXPECT_FALSE(r.intersectsRect(board)) << "a button over the board";
                    // The undo button would meet its own box, and the hint button's place above it
                    // is already checked, so just the tools are compared.
                    if (n != undo && n != hint) {
                        EXPECT_FALSE(r.intersectsRect(undo_box));
                    }
                }
                (void)screen_box;
                screen::set_edge_insets({});
                // Ends this pass's board before the next start(). The test framework calls
                // TearDown() once more after the body, so it has to bear a second call with
                // nothing open.
                TearDown();
            }
        }
    }
}

TEST_F(HudPlay, SwitchToolsInTheBlackAndWhiteApp) {
    open_hud(1);
    // The empty tool, the cross and the single colour.
    ASSERT_EQ(visible_tools().size(), 3u);
    auto* colour = hud->get_color_tools().front();
    EXPECT_EQ(fill_mode(), Controls::FILL_AUTO) << "no tool: the finger pans";
    press_node(colour);
    EXPECT_TRUE(colour->isSelectionLocked());
    EXPECT_EQ(fill_mode(), Controls::FILL_COLOR);
    press_node(hud->get_cross_tool());
    EXPECT_EQ(fill_mode(), Controls::FILL_CROSS);
    EXPECT_FALSE(colour->isSelectionLocked()) << "one tool at a time";
    press_node(hud->get_empty_tool());
    EXPECT_EQ(fill_mode(), Controls::FILL_EMPTY);
    // A second press on the chosen tool lets it go, and the finger goes back to panning.
    press_node(hud->get_empty_tool());
    EXPECT_EQ(fill_mode(), Controls::FILL_AUTO) << "the same tool again: none";
    press_node(colour);
    press_node(colour);
    EXPECT_FALSE(colour->isSelectionLocked());
    EXPECT_EQ(fill_mode(), Controls::FILL_AUTO);
    // A tutorial hides tools and lays the grid out again.
    hud->set_empty_visible(false);
    // One of the three tools is hidden, so two are left.
    EXPECT_EQ(visible_tools().size(), 2u);
    // The cross moves up into the first place of the grid, half a button width from its left edge,
    // rather than leaving a gap.
    EXPECT_NEAR(hud->get_cross_tool()->getPosition().x,
                textures::HUD_BUTTON.get_original_size().width / 2, 0.01f);
}

TEST_F(HudPlay, ColourButtonsKeepAColour) {
    // Version 1 is left out because there a second press does release the colour, as the test
    // above shows.
    for (int version : {0, 2}) {
        SCOPED_TRACE(version);
        open_hud(version, kelo::app::COLOR, 3);
        const auto tools = hud->get_color_tools();
        ASSERT_EQ(tools.size(), 3u);
        const int second = play->puzzle->get_colors()[1];
        // The first colour is chosen from the start, so pressing the second shows a real change of
        // choice.
        press_node(tools[1]);
        EXPECT_TRUE(tools[1]->isSelectionLocked());
        EXPECT_FALSE(tools[0]->isSelectionLocked());
        press_node(tools[1]);
        EXPECT_TRUE(tools[1]->isSelectionLocked()) << "a colour stays chosen";
        // The choice ends up in a different object for each version: the controls themselves in
        // version 0, the filler in version 2.
        if (version == 0) {
            EXPECT_EQ(static_cast<ControlsOriginal*>(input)->get_color(), second);
        } else {
            EXPECT_EQ(hud->getFillerFill()->getMode(), second);
        }
        TearDown();
    }
}

TEST_F(HudPlay, CounterWidthAndPlace) {
    open_hud(0);
    const float h = hud->get_counter_background()->getContentSize().height;
    // The background's width is a multiple of its height. Both 12 and 25 have two digits yet get
    // different widths, so the digit count alone does not settle it.
    const std::pair<int, float> widths[] = {{9, 1.0f}, {12, 1.25f}, {25, 1.5f}};
    for (const auto& [n, factor] : widths) {
        hud->setCounterNum(n);
        EXPECT_EQ(hud->get_counter_text(), std::to_string(n));
        EXPECT_FLOAT_EQ(hud->get_counter_background()->getContentSize().width, factor * h) << n;
    }
    // Zero hides the counter, but not at once, hence the short run before the check.
    hud->setCounterNum(0);
    run_for(0.2f);
    EXPECT_FALSE(hud->get_counter()->isVisible());
    const float w = hud->get_counter()->getContentSize().width;
    struct Place {
        const char* name;
        V finger;
        V target;
    };
    // The counter goes one width to the left of the finger and one width up. At x = 10 the left
    // side would fall off the window, so it flips to the right; near the top it flips to below the
    // finger.
    const Place places[] = {
        {"upper left of the finger", {240, 400}, {240 - w, 400 + w}},
        {"near the left edge: upper right", {10, 400}, {10 + w, 400 + w}},
        {"near the top: lower left", {240, 790}, {240 - w, 790 - w}},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        hud->setCounterNum(3);
        hud->setCounterPosition(p.finger);
        EXPECT_NEAR(hud->get_counter()->getPosition().x, p.target.x, 0.01f);
        EXPECT_NEAR(hud->get_counter()->getPosition().y, p.target.y, 0.01f);
        // Hiding the counter between places matters: the first position after it shows again is
        // taken in one jump, while a later one would be approached in steps.
        hud->setCounterNum(0);
        run_for(0.2f);
    }
    // Later places catch up a fortieth of the width per step.
    hud->setCounterNum(4);
    hud->setCounterPosition(V(240, 400));
    hud->setCounterPosition(V(440, 400));
    // The first position jumped to 240 - w. The second asks for 200 more but moves by 480 / 40 =
    // 12 in this call.
    EXPECT_NEAR(hud->get_counter()->getPosition().x, 240 - w + 480 / 40.0f, 0.01f);
    // The 188 still to go takes 16 more steps of 12, well within half a second of short steps.
    run_for(0.5f, 0.01f);
    EXPECT_NEAR(hud->get_counter()->getPosition().x, 440 - w, 0.01f);
}

TEST_F(HudPlay, CounterFollowsTheFingersLine) {
    open_hud(0);
    const V from = cell_point(2, 7);
    press(from);
    run_for(0.45f);
    // The size of a cell as seen on screen, so that the drag is measured in whole cells whatever
    // the zoom.
    const float c = field->get_sizes().cell * field->get_container()->getScale();
    drag(from, from + V(3 * c, 0), 6);
    run_for(0.3f, 0.01f);
    // Three cells to the right of column 2 ends on column 5, and the starting cell counts too: 2,
    // 3, 4 and 5 make four.
    EXPECT_EQ(hud->get_counter_number(), 4);
    const V at = hud->get_counter()->getPosition();
    const float w = hud->get_counter()->getContentSize().width;
    EXPECT_NEAR(at.x, from.x + 3 * c - w, 1.0f) << "beside the finger";
    EXPECT_NEAR(at.y, from.y + w, 1.0f);
    release(from + V(3 * c, 0));
    run_for(0.2f);
    EXPECT_FALSE(hud->get_counter()->isVisible());
}

TEST_F(HudPlay, HintButtonStates) {
    for (bool confirmation : {false, true}) {
        SCOPED_TRACE(confirmation);
        start();
        // Set after start() and before open(), so that the display is made with this setting.
        t_singleton<kelo::common_preferences>::i()->setHintConfirmationDialogEnabled(confirmation);
        open(make_puzzle(pattern(10, 10, 1)), 0);
        auto* hint = hud->get_hint_button();
        auto* spinner = hint->getChildByTag(HudOriginal::SPINNER_TAG);
        auto* confirm = hint->getChildByTag(HudOriginal::CONFIRM_TAG);
        press_node(hint);
        run_for(0.3f);
        // With the confirmation on, the first press just asks and sends nothing. After the board
        // touch has dropped the question, it takes two fresh presses to send one request.
        if (confirmation) {
            EXPECT_TRUE(confirm->isVisible());
            EXPECT_EQ(play->hints, 0);
            // A touch on the board ends the confirmation.
            tap(cell_point(5, 5));
            run_for(0.3f);
            EXPECT_FALSE(confirm->isVisible());
            press_node(hint);
            run_for(0.3f);
            press_node(hint);
            run_for(0.3f);
        }
        // Both ways arrive here with exactly one request sent and the spinner turning.
        EXPECT_EQ(play->hints, 1);
        EXPECT_TRUE(spinner->isVisible());
        press_node(hint);
        EXPECT_EQ(play->hints, 1) << "no second request while waiting";
        // This call ends the wait: the spinner goes and the icon comes back.
        hud->updateHintsCount();
        run_for(0.3f);
        EXPECT_FALSE(spinner->isVisible());
        EXPECT_TRUE(hint->getChildByTag(HudOriginal::ICON_TAG)->isVisible());
        TearDown();
    }
}

TEST_F(HudPlay, UndoButtonAndArrows) {
    open_hud(0);
    tap(cell_point(1, 1));
    // Column 1 of row 1 on a board 15 wide is cell 1 * 15 + 1 = 16.
    ASSERT_EQ(state(16), 0);
    press_node(hud->get_undo_button());
    EXPECT_EQ(state(16), -2);
    EXPECT_EQ(play->vibrations, 1);
    auto* top = hud->get_top_arrow();
    // The hidden place of the arrow, kept to show that it comes back to it at the end.
    const V rest = top->getPosition();
    hud->showTopArrow(true);
    run_for(0.3f);
    EXPECT_LT(top->getPosition().y, rest.y) << "slides in from the top";
    EXPECT_GT(world_box(top).origin.y, -1.0f);
    // Press and release are made apart here, not with press_node, because the top panel is shown
    // just while the finger stays on the arrow and that has to be checked in between.
    press(centre(top));
    frames(1);
    EXPECT_TRUE(field->is_top_shown());
    release(centre(top));
    frames(1);
    EXPECT_FALSE(field->is_top_shown());
    hud->showTopArrow(false);
    run_for(0.3f);
    EXPECT_NEAR(top->getPosition().y, rest.y, 0.01f);
}

// A board that opens with its clue panels off screen offers the arrows in the frame the display
// is made, before the display's first layout pass: they still slide all the way in.
TEST_F(HudPlay, ArrowsOfferedBeforeTheFirstLayoutSlideIn) {
    open_hud(0);
    const engine::Node* laid_out_top = hud->get_top_arrow();
    const engine::Node* laid_out_left = hud->get_left_arrow();
    // A second display on the same play. The first one, already laid out and with its arrows at
    // rest, gives the positions to measure from. No frame may run before the arrows are offered,
    // or the case under test is lost.
    Hud* fresh = Hud::create(play.get());
    ASSERT_NE(fresh, nullptr);
    fresh->setRelativePositionByParent(0.5f, 0.5f);
    fresh->setRelativeSizeByParent(1, 1);
    host->addChild(fresh, 2);
    fresh->showTopArrow(true);
    fresh->showLeftArrow(true);
    run_for(0.5f);
    auto* opened = static_cast<HudOriginal*>(fresh);
    const engine::Size size = laid_out_top->getContentSize();
    // With a height of zero the expected slide would be zero as well, and an arrow that never
    // moved would pass.
    ASSERT_GT(size.height, 0);
    // The top arrow comes down by 0.55 of its height and the left one comes in by 0.59 of its
    // width.
    EXPECT_NEAR(opened->get_top_arrow()->getPosition().y,
                laid_out_top->getPosition().y - 0.55f * size.height, 0.5f);
    EXPECT_NEAR(opened->get_left_arrow()->getPosition().x,
                laid_out_left->getPosition().x + 0.59f * laid_out_left->getContentSize().width,
                0.5f);
    // The second display was given a plain pointer to play, so it is taken off before the fixture
    // ends the board.
    fresh->removeFromParent();
}

TEST_F(HudPlay, SwitcherChoosesByButtonAndByDirection) {
    start();
    // The setting must be on before open(), since the switcher is looked up on the display made
    // there.
    preferences()->setFillModeSwitcherEnabled(true);
    open(make_puzzle(pattern(10, 10, 1)), 0);
    ControlSwitcher* sw = hud->get_switcher();
    ASSERT_NE(sw, nullptr);
    const V c = centre(sw);
    // The distance from the switcher's centre to a point on each of its fanned-out buttons.
    const float d = 0.7f * sw->get_cross()->getContentSize().height;
    struct Case {
        const char* name;
        V release;
        int mode, fill;
    };
    // Up is cross, right is fill, down is empty and the centre is automatic. Beyond the buttons
    // the direction decides, so an exact diagonal up and to the left still gives the cross. The
    // mode carries over from case to case, and each expected mode differs from the one before, so
    // a release that did nothing would be noticed.
    const Case cases[] = {
        {"on the cross button", c + V(0, d), 2, Controls::FILL_CROSS},
        {"on the fill button", c + V(d, 0), 3, Controls::FILL_COLOR},
        {"on the empty button", c + V(0, -d), 1, Controls::FILL_EMPTY},
        {"on the centre", c, 0, Controls::FILL_AUTO},
        {"far up and to the left", c + V(-3 * d, 3 * d), 2, Controls::FILL_CROSS},
        {"far to the right", c + V(4 * d, 0.5f), 3, Controls::FILL_COLOR},
        {"far down", c + V(0.5f, -4 * d), 1, Controls::FILL_EMPTY},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The press has to be held for a while before the buttons fan out; the drag starts after
        // that.
        press(c);
        run_for(0.3f);
        EXPECT_TRUE(sw->get_cross()->isVisible()) << "the fan is out";
        drag(c, k.release, 4);
        release(k.release);
        run_for(0.3f);
        EXPECT_EQ(sw->getMode(), k.mode);
        EXPECT_EQ(fill_mode(), k.fill);
        EXPECT_FALSE(sw->get_cross()->isVisible());
        EXPECT_EQ(sw->getOpacity(), k.mode == 0 ? 100 : 200) << "automatic shows dimmer";
        const bool fill_icon =
            sw->get_centre()->getChildByTag(ControlSwitcher::FILL_ICON_TAG)->isVisible();
        const bool cross_icon =
            sw->get_centre()->getChildByTag(ControlSwitcher::CROSS_ICON_TAG)->isVisible();
        // Modes 0 and 1 show neither of these two icons.
        EXPECT_EQ(fill_icon, k.mode == 3);
        EXPECT_EQ(cross_icon, k.mode == 2);
    }
}

TEST_F(HudPlay, CompletionHidesEverything) {
    open_hud(1);
    hud->onComplete(false);
    // No frame has run since onComplete(), so the hiding must be immediate.
    EXPECT_FALSE(hud->get_undo_button()->isVisible());
    EXPECT_FALSE(hud->get_hint_button()->isVisible());
    EXPECT_FALSE(hud->get_tools_layer()->isVisible());
    EXPECT_FALSE(hud->get_top_arrow()->isVisible());
    tap(V(-100, -100));
    // A hidden node still has a place, so the touch lands where the button was, and the undo count
    // must stay at zero.
    press_node(hud->get_undo_button());
    EXPECT_EQ(play->undos, 0) << "the buttons lost their callbacks";
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// A tutorial without steps of its own: it exists so that a board can be opened with a tutorial
// present, and any effect comes from that presence alone.
class QuietTutorial : public Tutorial {
public:
    QuietTutorial() : Tutorial(nullptr) {}
    void prepare() override {}
    int getNextPuzzleId() override { return -1; }
};

TEST_F(HudPlay, WithATutorialOrWithoutTheSettingNoCounter) {
    struct Case {
        const char* name;
        bool tutorial;
        bool setting;
    };
    // The tutorial case has the setting on, so it shows that a tutorial is enough by itself to
    // turn the counter off.
    const Case cases[] = {{"setting off", false, false}, {"tutorial", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        preferences()->set_cell_counter_enabled(c.setting);
        // Lives on this pass's stack and is handed over by pointer, so the board must be closed
        // before the pass ends.
        QuietTutorial tutorial;
        open(make_puzzle(pattern(10, 10, 1)), 1, Path::ENGINE, c.tutorial ? &tutorial : nullptr);
        frames(2);
        hud->setCounterNum(4);
        // The number is not merely hidden: setting 4 leaves it at 0.
        EXPECT_EQ(hud->get_counter_number(), 0);
        EXPECT_FALSE(hud->get_counter()->isVisible());
        if (c.tutorial) {
            // The tutorial screen keeps the board clear: no undo, hint, arrows; the first colour
            // is chosen even with the switch controls.
            EXPECT_FALSE(hud->get_undo_button()->isVisible());
            EXPECT_FALSE(hud->get_hint_button()->isVisible());
            EXPECT_FALSE(hud->get_top_arrow()->isVisible());
            EXPECT_TRUE(hud->get_color_tools().front()->isSelectionLocked());
            // Without a tutorial the same controls start with no tool and FILL_AUTO.
            EXPECT_EQ(fill_mode(), Controls::FILL_COLOR);
        }
        close();
        TearDown();
    }
}

}  // namespace
}  // namespace play_test
