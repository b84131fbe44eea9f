/*
 * Drives the tap-and-paint input mode with simulated touches on a mostly blank board and checks
 * the cell states, the hit counter and the undo history that result. A touch is a press, timed
 * frames, moves and a release; how long the finger rests before moving decides between painting
 * and panning. The finished line leaves a last cell behind, from which the next touch may continue
 * while its time window lasts. Cell states read -2 for empty, -1 for crossed and 0 for filled, and
 * a cell's index is row * columns + column. The parameterised tests run once per touch path.
 */
#include "game/board/controls_original.h"

#include <cmath>
#include <limits>

#include "game/board/logic/controls_rules.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using V = engine::Vec2;

// A tutorial that only listens.
class QuietTutorial : public Tutorial {
public:
    // The controls get a tutorial that does nothing, so a test can show what its mere presence
    // changes, here how long a line may be continued.
    QuietTutorial() : Tutorial(nullptr) {}
    void prepare() override {}
    int getNextPuzzleId() override { return -1; }
};

class TapAndPaint : public PlayFixture, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override { start(); }

    // The cast is unchecked. It suits boards opened with version 0; version 2 gives a
    // ControlsFiller instead, as the pens test in controls_undo_test.cpp shows.
    ControlsOriginal* mode() { return static_cast<ControlsOriginal*>(input); }
    void open_board(int version = 0, int w = 10, int h = 10) {
        open(make_puzzle(blank(w, h)), version, GetParam());
    }
    // Holds the finger still on `p` until painting starts.
    void hold(const V& p) {
        // The finger stays down afterwards, so the caller has to release it. 0.45 s is past the
        // long press, which paints the cell under the finger without waiting for a move.
        press(p);
        run_for(0.45f);
    }
    // The history ends with an open step that has not been filled yet, so an untouched board has
    // one step and this gives 0. The subtraction is unsigned and relies on that open step being
    // there.
    size_t closed_steps() const { return mode_steps() - 1; }
    size_t mode_steps() const {
        return static_cast<const ControlsOriginal*>(input)->get_history().steps().size();
    }
    // Which cells of the board are not empty, as a row-major string ('#' filled, 'x' crossed).
    std::string board() {
        std::string s;
        // Any colour index from 0 up becomes '#', so the string tells filled from crossed but not
        // one colour from another.
        for (int v : states()) s += v == -2 ? '.' : v == -1 ? 'x' : '#';
        return s;
    }
    // The width 10 is fixed here: row(3) takes characters 30 to 39. On the 30-column board of the
    // edge scrolling test it would cut the wrong cells.
    std::string row(int r) { return board().substr(size_t(r * 10), 10); }
};

TEST_P(TapAndPaint, TapCycle) {
    struct Case {
        const char* name;
        bool skip_crosses;
        std::vector<int> states;
    };
    const Case cases[] = {
        {"empty, filled, crossed, empty", false, {0, -1, -2, 0}},
        {"crosses skipped", true, {0, -2, 0, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A static setting shared by every cell, so each case sets it before its board opens
        // instead of inheriting the value of the case before.
        Cell::skipCrosses = c.skip_crosses;
        open_board();
        for (size_t i = 0; i < c.states.size(); ++i) {
            tap(cell_point(3, 4));
            run_for(0.8f);  // no continuation: a plain tap each time
            // Column 3 of row 4 on a ten-column board is index 4 * 10 + 3 = 43.
            EXPECT_EQ(state(43), c.states[i]) << "tap " << i + 1;
        }
        EXPECT_EQ(closed_steps(), c.states.size()) << "one undo step per tap";
        for (int i = 0; i < static_cast<int>(c.states.size()); ++i) play->undo();
        EXPECT_EQ(state(43), -2);
        // Four taps and four undos leave a count of 4. The further undo below finds no step and
        // must not add to it.
        EXPECT_EQ(play->vibrations, static_cast<int>(c.states.size()));
        play->undo();
        EXPECT_EQ(play->vibrations, static_cast<int>(c.states.size())) << "nothing left";
    }
}

TEST_P(TapAndPaint, HoldPaintAlongARowAndDragBack) {
    open_board();
    hold(cell_point(2, 3));
    EXPECT_EQ(state(32), 0) << "the long press fills at once";
    EXPECT_EQ(hud->get_counter_number(), 1);
    EXPECT_TRUE(hud->get_counter()->isVisible());
    // The stroke covers columns 2 to 6, five cells, and the counter follows its length. Dragging
    // back to column 4 gives up columns 5 and 6, which leaves three.
    drag(cell_point(2, 3), cell_point(6, 3));
    EXPECT_EQ(row(3), "..#####...");
    EXPECT_EQ(hud->get_counter_text(), "5");
    drag(cell_point(6, 3), cell_point(4, 3));
    EXPECT_EQ(row(3), "..###.....");
    EXPECT_EQ(hud->get_counter_number(), 3);
    release(cell_point(4, 3));
    frames(1);
    EXPECT_EQ(hud->get_counter_number(), 0);
    // Growing and shrinking happened under one touch, so a single undo has to empty the board,
    // including the cells given up on the way.
    EXPECT_EQ(closed_steps(), 1u);
    EXPECT_TRUE(input->undo());
    EXPECT_EQ(board(), std::string(100, '.'));
}

TEST_P(TapAndPaint, AxisLockHoldsTheRowAroundACorner) {
    open_board();
    hold(cell_point(1, 1));
    drag(cell_point(1, 1), cell_point(4, 1));
    // The finger turns down column 4 to row 5, but the line was already running along row 1. The
    // count over the whole board proves that no cell of column 4 below row 1 was painted.
    drag(cell_point(4, 1), cell_point(4, 5));
    release(cell_point(4, 5));
    frames(1);
    EXPECT_EQ(row(1), ".####.....");
    const std::string b = board();
    EXPECT_EQ(std::count(b.begin(), b.end(), '#'), 4);
}

TEST_P(TapAndPaint, FastStrokeSkipsNoCell) {
    open_board();
    hold(cell_point(0, 5));
    drag(cell_point(0, 5), cell_point(9, 5), 2);  // four and a half cells per move
    // Checked before the release, so the cells between two distant moves must be filled in by the
    // moves themselves and not by the end of the touch.
    EXPECT_EQ(row(5), "##########");
    release(cell_point(9, 5));
}

TEST_P(TapAndPaint, ContinuationFromTheLastCell) {
    struct Case {
        const char* name;
        float wait;
        int column, row;  // where the next touch begins
        bool tutorial;
        bool continues;
    };
    // The first line ends on (5, 2).
    const Case cases[] = {
        {"a diagonal neighbour within 700 ms", 0.5f, 6, 3, false, true},
        {"a diagonal neighbour after 1 s", 1.0f, 6, 3, false, false},
        {"the cell itself after 1 s", 1.0f, 5, 2, false, true},
        {"the cell itself after 1.5 s", 1.5f, 5, 2, false, false},
        {"the cell itself after 1.5 s in a tutorial", 1.5f, 5, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuietTutorial tutorial;
        // The tutorial is declared before the board opens and close() runs at the end of the same
        // pass, so the pointer stays valid as long as the board may use it.
        open(make_puzzle(blank(10, 10)), 0, GetParam(), c.tutorial ? &tutorial : nullptr);
        hold(cell_point(2, 2));
        drag(cell_point(2, 2), cell_point(5, 2));
        release(cell_point(5, 2));
        frames(1);
        // Index 25 is (5, 2), the end of the first line. Without it the touch below would have
        // nothing to continue and the negative cases would pass for the wrong reason.
        ASSERT_EQ(mode()->get_last_cell(), 25);
        run_for(c.wait);
        const V from = cell_point(c.column, c.row);
        press(from);
        frames(1);
        // Straight down from the start: a continued line runs down column 5 from (5, 2).
        drag(from, from + V(0, -2.0f * field->get_sizes().cell), 4);
        // World y grows upwards, so the negative offset leads to higher rows. Starting on (6, 3),
        // the finger stays in column 6, yet a continued line must fill 35 and 45, which are in
        // column 5.
        release(from + V(0, -2.0f * field->get_sizes().cell));
        frames(1);
        if (c.continues) {
            EXPECT_EQ(state(35), 0);
            EXPECT_EQ(state(45), 0);
        } else {
            // Without a continuation this quick drag never reaches the long press, so it paints
            // nothing below the first line.
            EXPECT_EQ(state(35), -2);
            EXPECT_EQ(state(45), -2);
        }
        close();
        frames(1);
    }
}

TEST_P(TapAndPaint, SecondFingerCancelsThePaintedLine) {
    open_board();
    hold(cell_point(2, 3));
    drag(cell_point(2, 3), cell_point(6, 3));
    ASSERT_EQ(row(3), "..#####...");
    // The second argument is the finger's id. A second finger takes back the line still being
    // painted, and no step may be left that an undo could replay.
    press(cell_point(8, 8), 1);
    frames(2);
    EXPECT_EQ(board(), std::string(100, '.'));
    EXPECT_EQ(closed_steps(), 0u) << "no undo step remains";
    EXPECT_TRUE(mode()->get_history().get().empty());
    EXPECT_EQ(hud->get_counter_number(), 0);
    // The first finger is still down after the cancel. Lifting both must not commit the dropped
    // line.
    release(cell_point(6, 3));
    release(cell_point(8, 8), 1);
    frames(1);
    EXPECT_EQ(board(), std::string(100, '.'));
}

TEST_P(TapAndPaint, AQuickDragBeforeTheLongPressMovesTheBoard) {
    open_board();
    const V from = cell_point(4, 4);
    press(from);
    // Two frames are far shorter than the long press, so the movement is read as a pan.
    frames(2);
    drag(from, from + V(90, 60), 4);
    EXPECT_FALSE(play->input_owns) << "the gesture went to the viewport";
    run_for(0.5f);  // past the long press: nothing is painted any more
    release(from + V(90, 60));
    frames(2);
    EXPECT_EQ(board(), std::string(100, '.'));
    EXPECT_EQ(closed_steps(), 0u);
    EXPECT_EQ(mode()->get_last_cell(), -1) << "a cancelled gesture leaves no line to continue";
}

TEST_P(TapAndPaint, EdgeScrollingWhileTheFingerRests) {
    open_board(0, 30, 10);
    field->getSizes();  // the margin the display set
    // At three times the size the 30 columns reach beyond the screen, which gives the edge zone
    // something to scroll. The boundaries are updated after the scale so that they match it.
    field->get_container()->setScale(3.0f);
    field->update_boundaries();
    frames(2);
    // Start near the left edge of the screen and paint leftwards into the edge zone.
    const FieldSizes& s = field->get_sizes();
    int start = -1;
    for (int c = 0; c < 30; ++c) {
        const V p = cell_point(c, 4);
        // Takes the first column on screen that lies at least three enlarged cells right of the
        // edge zone's outer part: the second factor 3 is the scale set above.
        if (p.x > 0.8f * s.edge_margin + 3 * s.cell * 3 && p.x < win.width) {
            start = c;
            break;
        }
    }
    // Rejects both a failed search (-1) and column 0, which would have no cell to its left to
    // paint.
    ASSERT_GE(start, 1);
    const V from = cell_point(start, 4);
    hold(from);
    const V edge(0.4f * s.edge_margin, from.y);
    drag(from, edge, 6);
    EXPECT_EQ(mode()->get_edge_side(), 1);
    const int painted_before = static_cast<int>(std::count(states().begin(), states().end(), 0));
    run_for(4.0f);
    const int painted_after = static_cast<int>(std::count(states().begin(), states().end(), 0));
    EXPECT_GT(painted_after, painted_before) << "the line grows under a still finger";
    // The board's left edge in the field's own coordinates comes after the side panel and the
    // frame; converting it to world units takes in scroll and scale.
    const float board_left = field->convert_to_world(V(float(s.left_panel_width + s.frame), 0)).x;
    EXPECT_NEAR(board_left, s.cell * field->get_container()->getScale(), 2.0f)
        << "the board's left edge ends one cell inside the screen";
    release(edge);
    frames(1);
    EXPECT_EQ(mode()->get_edge_side(), 0);
}

TEST_P(TapAndPaint, SwitchControlsPaintWithTheTool) {
    open_board(1);
    // No tool: a drag moves the board and changes no cell.
    const V before = field->get_container()->getPosition();
    press(cell_point(4, 4));
    drag(cell_point(4, 4), cell_point(4, 4) + V(60, 40));
    release(cell_point(4, 4) + V(60, 40));
    frames(30);
    EXPECT_EQ(board(), std::string(100, '.'));
    if (GetParam() == Path::ENGINE) {
        EXPECT_NE(field->get_container()->getPosition(), before) << "the board panned";
    }
    // A line painted with a tool is not continued once the tool is put away.
    input->setFillMode(Controls::FILL_COLOR);
    // With a tool chosen the drag paints straight away, without the long press needed in the other
    // mode.
    press(cell_point(0, 0));
    drag(cell_point(0, 0), cell_point(2, 0), 4);
    release(cell_point(2, 0));
    frames(1);
    ASSERT_EQ(row(0), "###.......");
    input->setFillMode(Controls::FILL_AUTO);
    // (3, 1) is a diagonal neighbour of the line's end (2, 0) and is touched at once, so only
    // putting the tool away can stop a continuation here.
    press(cell_point(3, 1));
    drag(cell_point(3, 1), cell_point(3, 1) + V(0, -80), 4);
    release(cell_point(3, 1) + V(0, -80));
    frames(30);
    EXPECT_EQ(row(0), "###.......");
    EXPECT_EQ(row(1), "..........");
    input->undo();
    // The cross tool crosses at once.
    input->setFillMode(Controls::FILL_CROSS);
    tap(cell_point(2, 2));
    EXPECT_EQ(state(22), -1);
    press(cell_point(0, 7));
    drag(cell_point(0, 7), cell_point(3, 7));
    release(cell_point(3, 7));
    frames(1);
    EXPECT_EQ(row(7), "xxxx......");
    input->setFillMode(Controls::FILL_COLOR);
    tap(cell_point(2, 2));
    // Tools write their state instead of stepping through the cycle: the cell goes from crossed to
    // filled, where a plain tap would have emptied it, then from filled to empty, where a plain
    // tap would have crossed it.
    EXPECT_EQ(state(22), 0);
    input->setFillMode(Controls::FILL_EMPTY);
    tap(cell_point(2, 2));
    EXPECT_EQ(state(22), -2);
}

TEST_P(TapAndPaint, StrayTouchesAreIgnored) {
    open_board();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const V points[] = {{nan, nan}, {1e9f, -1e9f}, {-5, -5}, {win.width + 50, win.height + 50}};
    for (const V& p : points) {
        press(p);
        // Long enough for a long press, so a point that maps to no cell is tried in the painting
        // path as well as in the press and move handling.
        run_for(0.5f);
        move(p + V(1, 1));
        frames(1);
        release(p);
        frames(1);
    }
    EXPECT_EQ(board(), std::string(100, '.'));
    // A third finger during a line.
    hold(cell_point(1, 1));
    drag(cell_point(1, 1), cell_point(3, 1));
    press(cell_point(8, 8), 1);
    press(cell_point(7, 7), 2);
    frames(1);
    release(cell_point(8, 8), 1);
    release(cell_point(7, 7), 2);
    release(cell_point(3, 1));
    frames(1);
    EXPECT_EQ(board(), std::string(100, '.'));
    // Nothing after completion.
    input->stop();
    tap(cell_point(5, 5));
    hold(cell_point(5, 5));
    release(cell_point(5, 5));
    frames(1);
    EXPECT_EQ(board(), std::string(100, '.'));
}

TEST_P(TapAndPaint, UndoTextRoundTrip) {
    open_board();
    tap(cell_point(0, 0));
    // Waits past the time in which a touch could continue the last cell, so the three actions stay
    // three separate steps.
    run_for(1.5f);
    hold(cell_point(2, 2));
    drag(cell_point(2, 2), cell_point(2, 6));
    release(cell_point(2, 6));
    run_for(1.5f);
    tap(cell_point(0, 0));
    const std::string text = input->getUndo();
    ASSERT_EQ(closed_steps(), 3u);
    const std::vector<int> before = states();
    // A new input mode reads the text and undoes the same steps.
    Controls* other = ControlsOriginal::create(play.get());
    // Takes a reference that the release() at the end of the test gives back, so the second mode
    // outlives the frames run meanwhile.
    other->retain();
    other->setUndo(text);
    EXPECT_EQ(other->getUndo(), text);
    // Both modes work on the same play, so undoing in the new one changes the cells the first one
    // painted. Cell 0 was filled and then crossed, so its first undo brings back the fill.
    EXPECT_TRUE(other->undo());
    EXPECT_EQ(state(0), 0) << "the last tap is undone";
    EXPECT_TRUE(other->undo());
    for (int r = 2; r <= 6; ++r) EXPECT_EQ(state(2 + 10 * r), -2);
    EXPECT_TRUE(other->undo());
    EXPECT_EQ(board(), std::string(100, '.'));
    EXPECT_FALSE(other->undo());
    other->stop();
    other->release();
    (void)before;
}

INSTANTIATE_TEST_SUITE_P(Paths, TapAndPaint, ::testing::Values(Path::ENGINE, Path::DIRECT),
                         [](const auto& info) { return std::string(path_name(info.param)); });

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

class Autocomplete : public PlayFixture {};

TEST_F(Autocomplete, AFinishedLineIsCrossedThroughTheInputMode) {
    start();
    preferences()->set_autocomplete_enabled(true);
    // Row 0 "##.#." has the clues 2 1; no column is finished by row 0 alone.
    open(make_puzzle({"##.#.", "#.###", "#####", "..#.#", "##..#"}), 0);
    // Taps the three filled cells of row 0. On this five-column board cells 2 and 4 are the gaps
    // that the finished row should get crossed.
    for (int c : {0, 1, 3}) {
        tap(cell_point(c, 0));
        run_for(1.5f);  // a plain tap each time
    }
    drain();
    run_for(0.6f);
    EXPECT_EQ(state(2), -1);
    EXPECT_EQ(state(4), -1);
    auto* mode = static_cast<ControlsOriginal*>(input);
    // Three taps, the crossing and the open step at the end make 5. The crossing is a step of its
    // own, so one undo removes both crosses and keeps the last tapped cell filled.
    EXPECT_EQ(mode->get_history().steps().size(), 5u) << "three taps and the crossing";
    EXPECT_TRUE(input->undo());
    EXPECT_EQ(state(2), -2);
    EXPECT_EQ(state(4), -2);
    EXPECT_EQ(state(3), 0);
}

}  // namespace
}  // namespace play_test
