// After every kind of move an undo restores exactly the states before it, in both input modes,
// and the undo text written after the moves reads back into the same history.
#include <functional>

#include "game/board/controls_filler.h"
#include "game/board/controls_original.h"
#include "game/board/filler.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using V = engine::Vec2;

// Runs a list of named moves forwards and then undoes them backwards. The moves build on each
// other, so their order matters.
class EveryMoveUndoes : public PlayFixture {
protected:
    struct Move {
        const char* name;
        // Holds the touches of one move. They run later, inside check(), so positions are worked
        // out on the board as it stands then.
        std::function<void()> play;
    };
    // The size of a cell on screen: the layout's cell size times the current zoom, as touches are
    // given in world points.
    float cell() const { return field->get_sizes().cell * field->get_container()->getScale(); }

    // Plays each move, then undoes them last first, checking the states before each move.
    void check(const std::vector<Move>& moves, const History& history) {
        std::vector<std::vector<int>> before;
        for (const Move& m : moves) {
            SCOPED_TRACE(m.name);
            // The snapshot is taken before the move and kept under the move's own index, where the
            // undo loop looks it up.
            before.push_back(states());
            const size_t steps = history.steps().size();
            m.play();
            // Lets the move settle but stays short, as the move that continues the painted line
            // must still begin within the time allowed for a continuation.
            run_for(0.2f);
            EXPECT_NE(states(), before.back()) << "the move changed something";
            // A move that closed no step, or split into two, would shift every later undo against
            // its snapshot.
            EXPECT_EQ(history.steps().size(), steps + 1) << "one undo step per move";
        }
        const std::string text = input->getUndo();
        History copy;
        // The copy stands apart from any board, so it is told the ten columns by hand; check()
        // therefore fits ten-column boards.
        copy.set_h_box_count(10);
        ASSERT_TRUE(copy.setUndo(text));
        EXPECT_EQ(copy.steps(), history.steps()) << "the undo text reads back the same";
        // Tests i and then lowers it, so seven moves give 6 down to 0 and the unsigned index never
        // wraps inside the body.
        for (size_t i = moves.size(); i-- > 0;) {
            SCOPED_TRACE(moves[i].name);
            EXPECT_TRUE(input->undo());
            EXPECT_EQ(states(), before[i]);
        }
        EXPECT_FALSE(input->undo());
    }
};

TEST_F(EveryMoveUndoes, TapAndPaint) {
    start();
    open(make_puzzle(blank(10, 10)), 0);
    auto* mode = static_cast<ControlsOriginal*>(input);
    const std::vector<Move> moves = {
        {"tap", [&] { tap(cell_point(1, 1)); }},
        {"tap again (cross)", [&] { tap(cell_point(1, 1)); }},
        {"hold and paint a row",
         [&] {
             press(cell_point(2, 3));
             run_for(0.45f);
             drag(cell_point(2, 3), cell_point(7, 3));
             release(cell_point(7, 3));
         }},
        {"continue the line down",
         [&] {
             // Starts on the line's last cell (7, 3) right after the previous move, so no long
             // press is needed to paint down to row 6.
             press(cell_point(7, 3));
             frames(1);
             drag(cell_point(7, 3), cell_point(7, 6));
             release(cell_point(7, 6));
         }},
        {"paint over a painted row with crosses",
         [&] {
             // Waits until the earlier line can no longer be continued. The stroke takes its state
             // from its first cell, filled becoming crossed, and spreads it to columns 4 and 5.
             run_for(1.5f);
             press(cell_point(3, 3));
             run_for(0.45f);  // filled -> crossed
             drag(cell_point(3, 3), cell_point(5, 3));
             release(cell_point(5, 3));
         }},
        {"a hint answer",
         [&] {
             for (int i : {90, 91, 92}) input->touchCell(i, 0, false, true);
             // Closes the step by hand, as no touch ends here. The three cells then count as one
             // move.
             input->finishHistory();
         }},
        {"a chosen fill mode",
         [&] {
             mode->setFillMode(Controls::FILL_EMPTY);
             run_for(1.5f);
             press(cell_point(2, 3));
             run_for(0.45f);
             // Covers one filled cell, (2, 3), and two that an earlier move crossed, so a single
             // undo has to bring back two different states.
             drag(cell_point(2, 3), cell_point(4, 3), 4);
             release(cell_point(4, 3));
             mode->setFillMode(Controls::FILL_AUTO);
         }},
    };
    check(moves, mode->get_history());
}

TEST_F(EveryMoveUndoes, Pens) {
    start();
    open(make_puzzle(blank(10, 10)), 2);
    auto* mode = static_cast<ControlsFiller*>(input);
    auto centre_of = [](const Filler* pen) {
        // A pen's position is relative to its parent, so the parent converts it to the world point
        // a touch needs.
        return pen->getParent()->convertToWorldSpace(pen->getPosition());
    };
    auto stroke = [&](Filler* pen, const V& offset) {
        // Read when the stroke begins, after summon() has brought the pens to the tapped cell. The
        // end point keeps the half-unit of the first move, so the offset is the length of the
        // drag.
        const V from = centre_of(pen);
        press(from);
        frames(1);
        move(from + V(0.5f, 0));
        drag(from + V(0.5f, 0), from + V(0.5f, 0) + offset, 6);
        release(from + V(0.5f, 0) + offset);
        frames(1);
    };
    auto summon = [&](int c, int r) {
        // The tap that calls the pens must add no undo step of its own, as check() allows one step
        // for the summon and the stroke together.
        tap(cell_point(c, r));
        run_for(0.2f);
    };
    const std::vector<Move> moves = {
        {"fill a row",
         [&] {
             summon(1, 2);
             stroke(hud->getFillerFill(), V(4 * cell(), 0));
         }},
        {"cross a column",
         [&] {
             summon(7, 1);
             stroke(hud->getFillerCross(), V(0, -4 * cell()));
         }},
        {"erase part of the row",
         [&] {
             summon(2, 2);
             // Uses the same fill pen as the first move, but begins on a cell that move filled.
             stroke(hud->getFillerFill(), V(2 * cell(), 0));
         }},
        {"a rectangle",
         [&] {
             summon(1, 6);
             // Moves along both axes, two cells right and two and a half down, so the stroke spans
             // several rows as well as columns.
             stroke(hud->getFillerFill(), V(2 * cell(), -2.5f * cell()));
         }},
    };
    check(moves, mode->get_history());
}

}  // namespace
}  // namespace play_test
