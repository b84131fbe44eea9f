/*
 * Drives the pen input mode with simulated touches on an opened board and checks the cells, the
 * highlight, the pens and the undo history. A tap on the board summons the pens with their tips on
 * the tapped cell; dragging a pen by its body then paints the cells its tip passes. Touch points
 * are world coordinates taken from a cell or a pen, and frames run between the touch steps so that
 * the game can react. Lifting the finger hides the pens and closes the stroke as one history step.
 * Further fixtures cover scrolling at the screen edge, the pens' looks and the choice of input
 * mode.
 */
#include "game/board/controls_filler.h"

#include <functional>
#include <limits>

#include "game/board/filler.h"
#include "game/widgets/num.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using V = engine::Vec2;

class Pens : public PlayFixture {
protected:
    void SetUp() override {
        start();
        open(make_puzzle(blank(10, 10)), 2);
    }
    // The unchecked cast holds only because SetUp() opens the puzzle with version 2; other
    // versions give a different input class.
    ControlsFiller* mode() { return static_cast<ControlsFiller*>(input); }
    Filler* fill_pen() { return hud->getFillerFill(); }
    Filler* cross_pen() { return hud->getFillerCross(); }
    // A pen's position is relative to its parent, so the parent converts it into the world
    // coordinates that touches use.
    V centre_of(const Filler* pen) const {
        return pen->getParent()->convertToWorldSpace(pen->getPosition());
    }
    V tip_of(const Filler* pen) const {
        return pen->getParent()->convertToWorldSpace(pen->getTip());
    }
    // The cell size on screen: the layout's size times the current zoom of the board.
    float cell() const { return field->get_sizes().cell * field->get_container()->getScale(); }
    std::string board() {
        std::string s;
        // -2 is an empty cell, -1 a cross, and any other value a colour index, drawn as '#'.
        for (int v : states()) s += v == -2 ? '.' : v == -1 ? 'x' : '#';
        return s;
    }
    // Works for boards ten cells wide only: row 3 is characters 30 to 39.
    std::string row(int r) { return board().substr(size_t(r * 10), 10); }
    // Presses a pen and drags it by `offset` (the first small move passes the threshold).
    void stroke(Filler* pen, const V& offset, bool lift = true) {
        // The offset counts from the point after the small nudge, so it is the full drag distance.
        // With `lift` false the finger stays down, and the caller must continue and release the
        // stroke itself.
        const V from = centre_of(pen);
        press(from);
        frames(1);
        move(from + V(0.5f, 0));
        frames(1);
        drag(from + V(0.5f, 0), from + V(0.5f, 0) + offset, 8);
        if (lift) {
            release(from + V(0.5f, 0) + offset);
            frames(1);
        }
    }
    void summon(int column, int r) {
        // A tap while the pens are shown hides them, so this must be called only when they are
        // hidden.
        tap(cell_point(column, r));
        run_for(0.2f);
    }
    // The last entry is the step still open, so two entries mean one closed step.
    size_t closed_steps() const { return mode_const()->get_history().steps().size() - 1; }
    const ControlsFiller* mode_const() const { return static_cast<const ControlsFiller*>(input); }
};

TEST_F(Pens, SummonMoveAndHide) {
    summon(2, 2);
    ASSERT_TRUE(mode()->is_shown());
    EXPECT_TRUE(fill_pen()->isShown());
    EXPECT_TRUE(cross_pen()->isShown());
    EXPECT_NEAR(tip_of(fill_pen()).x, cell_point(2, 2).x, 0.5f);
    EXPECT_NEAR(tip_of(fill_pen()).y, cell_point(2, 2).y, 0.5f);
    EXPECT_NEAR(tip_of(cross_pen()).y, cell_point(2, 2).y, 0.5f) << "both tips on the cell";
    EXPECT_EQ(field->get_highlighted_column(), 2);
    EXPECT_EQ(field->get_highlighted_row(), 2);
    // A drag on the board moves the pens like a cursor.
    const V start = cell_point(6, 0);  // clear of the pens, which hang below their tip
    press(start);
    move(start + V(0.5f, 0));
    drag(start + V(0.5f, 0), start + V(0.5f + 4 * cell(), 0));
    // The pens follow the finger's shift, not its place: four cells to the right take them from
    // column 2 to 6, and they stay in row 2 although the finger slides along row 0.
    EXPECT_EQ(field->get_highlighted_column(), 6);
    EXPECT_EQ(field->get_highlighted_row(), 2);
    EXPECT_NEAR(tip_of(fill_pen()).x, cell_point(6, 2).x, 3.0f);  // a block gap crossed
    EXPECT_TRUE(field->get_highlight()->get_units()->isVisible()) << "five cells: a count";
    release(start + V(0.5f + 4 * cell(), 0));
    frames(1);
    EXPECT_TRUE(mode()->is_shown()) << "a drag keeps the pens";
    EXPECT_EQ(board(), std::string(100, '.'));
    // A tap hides them.
    tap(cell_point(8, 8));
    run_for(0.2f);
    EXPECT_FALSE(mode()->is_shown());
    EXPECT_FALSE(fill_pen()->isShown());
    EXPECT_FALSE(cross_pen()->isShown());
}

TEST_F(Pens, FillDragBackReleaseAndUndo) {
    summon(2, 3);
    // Starting on column 2 and moving four cells covers five, columns 2 to 6. Going back two cells
    // later leaves columns 2 to 4.
    stroke(fill_pen(), V(4 * cell(), 0), false);
    EXPECT_EQ(row(3), "..#####...");
    const V at = centre_of(fill_pen());
    drag(at, at - V(2 * cell(), 0));
    EXPECT_EQ(row(3), "..###.....") << "dragging back clears";
    release(at - V(2 * cell(), 0));
    run_for(0.2f);
    EXPECT_FALSE(mode()->is_shown()) << "the release hides the pens";
    // The way out and the way back belong to one stroke, so a single undo empties the board.
    EXPECT_EQ(closed_steps(), 1u);
    EXPECT_TRUE(input->undo());
    EXPECT_EQ(board(), std::string(100, '.'));
}

TEST_F(Pens, StrokeFromAFilledCellErases) {
    // Fills columns 1 to 6 of row 3 (cells 31 to 36) and closes them as a step of their own, so
    // the undo below takes back the erasing only.
    for (int c = 1; c <= 6; ++c) input->touchCell(30 + c, 0, false, false);
    input->finishHistory();
    summon(1, 3);
    // The first cell decides what the stroke does: column 1 is filled, so columns 1 to 4 are
    // erased and 5 and 6 remain.
    stroke(fill_pen(), V(3 * cell(), 0));
    EXPECT_EQ(row(3), ".....##...");
    EXPECT_EQ(closed_steps(), 2u);
    input->undo();
    EXPECT_EQ(row(3), ".######...");
}

TEST_F(Pens, CrossPenAndRectangle) {
    summon(1, 1);
    // A small wobble across the row stays in it.
    stroke(cross_pen(), V(4 * cell(), 0.6f * cell()));
    // The finger strayed 0.6 of a cell vertically, which is too little to leave the row.
    EXPECT_EQ(row(1), ".xxxxx....");
    EXPECT_EQ(row(2), "..........");
    // A diagonal stroke beyond the snap fills the rectangle (the snap that held it in its row at
    // first keeps its last offset); shrinking it restores the rest.
    summon(2, 4);
    stroke(fill_pen(), V(2 * cell(), -2.5f * cell()), false);
    // Three columns by three rows: the tip went two cells right and, less the snap's offset, two
    // rows down.
    EXPECT_EQ(row(4), "..###.....");
    EXPECT_EQ(row(5), "..###.....");
    EXPECT_EQ(row(6), "..###.....");
    const V at = centre_of(fill_pen());
    drag(at, at + V(-2 * cell(), 0));
    // Two columns back leaves only column 2, still over all three rows.
    EXPECT_EQ(row(4), "..#.......");
    EXPECT_EQ(row(6), "..#.......");
    release(at + V(-2 * cell(), 0));
    frames(1);
    EXPECT_EQ(closed_steps(), 2u);
    input->undo();
    input->undo();
    EXPECT_EQ(board(), std::string(100, '.'));
}

// A second finger ends the stroke at once: its cells stay, it is closed as one step and the pens
// hide. Lifting either finger afterwards must neither paint nor add a step, so one undo is enough.
TEST_F(Pens, SecondFingerKeepsTheStrokeAsOneStep) {
    summon(2, 3);
    stroke(fill_pen(), V(3 * cell(), 0), false);
    ASSERT_EQ(row(3), "..####....");
    press(cell_point(8, 8), 1);
    frames(2);
    EXPECT_EQ(row(3), "..####....") << "the stroke's cells stay";
    EXPECT_EQ(closed_steps(), 1u);
    EXPECT_FALSE(mode()->is_shown());
    release(cell_point(8, 8), 1);
    release(centre_of(fill_pen()));
    frames(2);
    EXPECT_EQ(row(3), "..####....");
    input->undo();
    EXPECT_EQ(board(), std::string(100, '.'));
}

TEST_F(Pens, WithoutTheCrossPenOnlyTheFillPenShows) {
    input->setDotsEnabled(false);
    summon(4, 4);
    EXPECT_TRUE(fill_pen()->isShown());
    EXPECT_FALSE(cross_pen()->isShown());
}

TEST_F(Pens, ThePensStayOnScreen) {
    summon(5, 9);  // the bottom row: the cross pen would reach below the screen
    run_for(0.5f);
    // The lower edge of the pen, half its height below the centre. The cross pen is the critical
    // one, since it hangs farther below its tip than the fill pen.
    const float bottom = centre_of(cross_pen()).y - cross_pen()->getContentSize().height / 2;
    EXPECT_GE(bottom, -0.5f);
    EXPECT_NEAR(tip_of(fill_pen()).y, cell_point(5, 9).y, 1.0f) << "the pens moved with the board";
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// NaN fails every ordered comparison, so a check that only asks whether a point lies outside would
// let it through. The other points are far away or left of the screen.
TEST_F(Pens, StrayTouchesSummonNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const V& p : {V(nan, nan), V(1e9f, -1e9f), V(-5, 400)}) {
        tap(p);
        run_for(0.2f);
        EXPECT_FALSE(mode()->is_shown());
    }
    // Strokes with a broken tip or finger paint nothing.
    summon(3, 3);
    input->fill(V(nan, 0), 0, V(0, 0));
    input->fill(V(0, 0), 0, V(nan, nan));
    input->done();
    EXPECT_EQ(board(), std::string(100, '.'));
    // After completion the pens stay away.
    input->stop();
    tap(cell_point(5, 5));
    run_for(0.2f);
    EXPECT_FALSE(fill_pen()->isShown());
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// Opens no puzzle in advance, because its test needs a board wider than the screen.
class PenEdge : public PlayFixture {};

TEST_F(PenEdge, StrokeScrollsTheBoardAtTheScreenEdge) {
    start();
    open(make_puzzle(blank(30, 10)), 2);
    // At this zoom the 30 columns no longer fit the screen. The boundaries depend on the scale and
    // are updated after it changes.
    field->get_container()->setScale(1.5f);
    field->update_boundaries();
    frames(2);
    auto* mode = static_cast<ControlsFiller*>(input);
    const FieldSizes& s = field->get_sizes();
    const float c = s.cell * 1.5f;
    // A cell in the screen's middle, in a row the pens can reach.
    int column = 0;
    while (column < 29 && cell_point(column, 3).x < 200) ++column;
    tap(cell_point(column, 3));
    run_for(0.5f);
    ASSERT_TRUE(mode->is_shown());
    Filler* pen = hud->getFillerFill();
    const V from = pen->getParent()->convertToWorldSpace(pen->getPosition());
    press(from);
    frames(1);
    move(from + V(0.5f, 0));
    // To the right edge of the screen, inside the edge zone.
    const float to_x = win.width - 0.3f * s.edge_margin;
    // The finger holds the pen's centre while the tip has to reach the edge zone, so the
    // horizontal distance between the two is taken off the target.
    drag(from + V(0.5f, 0), V(to_x - (pen->getTip().x - pen->getPosition().x), from.y), 8);
    EXPECT_EQ(mode->get_edge_side(), 3);
    // Counts cells of colour 0, which is what the fill pen paints by default.
    auto filled = [&] { return std::count(states().begin(), states().end(), 0); };
    const auto before = filled();
    // The finger rests during these four seconds, so new cells can come only from the board moving
    // under the tip.
    run_for(4.0f);
    EXPECT_GT(filled(), before) << "the stroke grows while the board scrolls";
    const V last = cell_point(29, 3);
    EXPECT_LT(last.x + c / 2, win.width) << "the board's right edge came into view";
    release(V(to_x, from.y));
    frames(2);
    EXPECT_EQ(mode->get_edge_side(), 0);
    // Two entries again mean one closed step: the scrolling does not split the stroke.
    EXPECT_EQ(mode->get_history().steps().size(), 2u);
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

class PenLooks : public PlayFixture {
protected:
    void SetUp() override { start(); }
};

TEST_F(PenLooks, TipOffsetsAndModes) {
    struct Case {
        const char* name;
        std::function<Filler*()> make;
        // The offset works out as this factor times the pen's content height. A fill pen 100 units
        // high has its tip 70 above its position, a cross pen of that height 190.
        float tip_factor;  // of the background's height
        float scale;
        // The value the pen paints, as in the board's states: 0 for a fill, -1 for a cross.
        int mode;
    };
    const Case cases[] = {
        {"fill pen", [] { return filler_fill::create(); }, 0.7f, 0.9f, 0},
        {"older fill pen", [] { return filler_fill_original::create(); }, 0.85f, 0.7f, 0},
        {"cross pen", [] { return FillerCross::create(); }, 1.9f, 0.85f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Filler* pen = c.make();
        ASSERT_NE(pen, nullptr);
        EXPECT_FALSE(pen->isVisible()) << "made hidden";
        EXPECT_EQ(pen->getMode(), c.mode);
        const float height = pen->getContentSize().height / c.scale;
        EXPECT_NEAR(pen->getTipOffset().y, c.tip_factor * height * c.scale, 0.01f);
        EXPECT_EQ(pen->getTipOffset().x, 0);
        EXPECT_EQ(pen->getAnchorPoint(), V(0.5f, 0.5f));
    }
    Filler* fill = filler_fill::create();
    const int colour = t_singleton<Resources>::i()->get_game_color_index("red");
    fill->setColor(colour);
    // The mode becomes the colour's index, so the pen now paints that colour, and its tip shows
    // the variant used on the field.
    EXPECT_EQ(fill->getMode(), colour);
    EXPECT_EQ(fill->getTipSprite()->getColor(),
              t_singleton<Resources>::i()->get_game_color(colour).get_for_field());
}

TEST_F(PenLooks, CrossPenShowsTheDotWithDots) {
    for (bool dots : {false, true}) {
        // Set before the pen is made, since the picture is chosen from the preference at creation.
        preferences()->setDotsEnabled(dots);
        Filler* pen = FillerCross::create();
        engine::SpriteFrame* frame = pen->getTipSprite()->getSpriteFrame();
        EXPECT_EQ(frame,
                  dots ? textures::FILLER_DOT.get_frame() : textures::FILLER_CROSS.get_frame())
            << dots;
    }
}

TEST_F(PenLooks, TheCursorFollowsTheBoard) {
    open(make_puzzle(blank(10, 10)), 2);
    tap(cell_point(4, 4));
    run_for(0.5f);
    // The board moves under the pens: the tip now stands over another cell.
    const float c = field->get_sizes().cell * field->get_container()->getScale();
    // The pens stay in place while the board slides right by two cells and a little more, so the
    // tip that stood over column 4 is now over column 2.
    field->get_container()->setPosition(field->get_container()->getPosition() + V(2 * c + 2, 0));
    input->update_highlight();
    EXPECT_EQ(field->get_highlighted_column(), 2);
    EXPECT_EQ(field->get_highlighted_row(), 4);
}

// Only version 2 gives the pen mode. An unknown version such as 7 falls back to another input
// class, yet still reports its own number. The input may be of either class here, so the cast has
// to be a checked one.
TEST_F(PenLooks, TheSettingChoosesTheInputMode) {
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, true}, {7, false}};
    for (const auto& [version, filler] : cases) {
        SCOPED_TRACE(version);
        open(make_puzzle(blank(5, 5)), version);
        EXPECT_EQ(dynamic_cast<ControlsFiller*>(input) != nullptr, filler);
        EXPECT_EQ(input->get_version(), version);
        EXPECT_FALSE(input->is_enabled());
    }
}

}  // namespace
}  // namespace play_test
