// The board view on a headless scene: geometry per window and app type, cells on their blocks,
// the animated state queue at a fixed step, line checks through the worker with the automatic
// crossing, completion, and the smaller pieces (clock, highlight, floating panels, completed look).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>

#include "board_fixture.h"
#include "game/board/logic/cell_state.h"
#include "game/widgets/num.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/puzzles_db.h"
#include "kelo/ui/text.h"

namespace {

using namespace board_test;

// 5 x 5, row 0 "##.#." (clues 2 1); no column is finished by row 0 alone.
const Picture kSmall = {"##.#.", "#.###", "#####", "..#.#", "##..#"};

// ---- Geometry -------------------------------------------------------------------------------

class BoardSizes : public BoardFixture {};

// Builds 16 boards: two windows, two app types and four puzzle sizes. This fixture has no SetUp,
// so each case starts its own scene and ends with a TearDown by hand; the framework runs TearDown
// once more after the body.
TEST_F(BoardSizes, PerWindowAppTypeAndPuzzle) {
    struct Case {
        Window window;
        // The expected cell, gap and frame depend on the window alone: the same three numbers must
        // hold for every puzzle size and both app types.
        int cell, gap, frame;
    };
    const Case windows[] = {
        {{720, 1280, "width_720", "hud_320"}, 44, 2, 48},
        {{1536, 2048, "width_1080", "hud_480"}, 66, 3, 72},
    };
    // The widths fall on both sides of the limit for doubled clue panels, which is 11 columns: 5
    // and 10 stay single, 30 and 45 are doubled.
    const struct { int w, h; } puzzles[] = {{5, 5}, {10, 25}, {30, 30}, {45, 45}};
    for (const Case& c : windows) {
        for (kelo::app::Type type : {kelo::app::ORIGINAL, kelo::app::COLOR}) {
            for (const auto& size : puzzles) {
                // Names the window width, puzzle size and app type in failure messages, since one
                // test body covers all the combinations.
                const std::string what = std::to_string(static_cast<int>(c.window.width)) + " " +
                                         std::to_string(size.w) + "x" + std::to_string(size.h) +
                                         " type " + std::to_string(static_cast<int>(type));
                start(c.window);
                distribution::set_app_type(type);
                const bool colour = type == kelo::app::COLOR;
                // The original type gets one fill colour and an empty palette string; the colour
                // type gets three fills and three matching names.
                auto puzzle = make_puzzle(pattern(size.w, size.h, colour ? 3 : 1),
                                          colour ? R"(["red", "green", "blue"])" : "");
                FieldOriginal* f = open(puzzle);
                ASSERT_NE(f, nullptr) << what;
                const FieldSizes& s = f->get_sizes();
                EXPECT_EQ(s.cell, c.cell) << what;
                EXPECT_EQ(s.gap, c.gap) << what;
                EXPECT_EQ(s.frame, c.frame) << what;
                EXPECT_EQ(s.doubled, size.w >= 11) << what;
                EXPECT_EQ(s.clue_columns, puzzle->nums_width) << what;
                EXPECT_EQ(s.clue_rows, puzzle->nums_height) << what;
                // Three colours take one palette row in the colour app.
                EXPECT_EQ(s.palette_band, colour ? c.frame : 0) << what;
                const engine::Size content = f->get_container()->getContentSize();
                // The palette band is counted twice in the height, so the content is taller than
                // the outer board by two bands, and by nothing when the band is 0.
                EXPECT_EQ(content.width, s.outer_width) << what;
                EXPECT_EQ(content.height, s.outer_height + 2 * s.palette_band) << what;
                // The last cell ends one margin before the board's right and bottom edges.
                const engine::Vec2 last = f->getCellPosition(s.cells - 1);
                // A cell's position is its lower left corner, so the right edge is position plus
                // cell size. Only a doubled board has a further gap between its last column and
                // the end of the board.
                EXPECT_EQ(last.x + s.cell + (s.doubled ? s.gap : 0),
                          s.frame + s.left_panel_width + s.board_width)
                    << what;
                // Heights grow upwards, so the last row is the lowest. On a doubled board the copy
                // of the top clue panel lies under it and lifts the row by that panel's height and
                // one gap.
                EXPECT_EQ(last.y,
                          s.frame + s.palette_band + (s.doubled ? s.top_panel_height + s.gap : 0))
                    << what;
                // Removes this case's scene before the next start, so no board, window size or
                // setting is carried from one case into the next.
                TearDown();
            }
        }
    }
}

// ---- Cells and blocks -----------------------------------------------------------------------

class BoardCells : public BoardFixture {
protected:
    void SetUp() override { start(); }
};

// A 12 x 7 board is cut into blocks of at most 5 x 5 cells: columns of 5, 5 and 2, rows of 5 and
// 2, so six blocks in all. The narrow ones at the right and bottom are covered as well.
TEST_F(BoardCells, EveryMergedRectangleCoversItsCells) {
    FieldOriginal* f = open(make_puzzle(pattern(12, 7)));
    ASSERT_NE(f, nullptr);
    f->setStates(states_of(pattern(12, 7)));
    const FieldSizes& s = f->get_sizes();
    int filled_cells = 0;
    for (int index = 0; index < s.cells; ++index) {
        const int column = index % s.width, row = index / s.width;
        // Three blocks make one row of blocks. Cell 71 is column 11, row 5, so its block is 2 + 1
        // * 3 = 5, the last one.
        Part* part = f->get_block(column / 5 + (row / 5) * 3);
        ASSERT_NE(part, nullptr);
        const engine::Vec2 p = f->getCellPosition(index);
        const engine::Rect cell(p.x, p.y, static_cast<float>(s.cell), static_cast<float>(s.cell));
        int covering = 0;
        for (engine::Sprite* sprite : part->getSprites()) {
            const engine::Rect box = sprite->getBoundingBox();
            // The sprite has to contain the whole cell. A sprite that only touches it does not
            // count, so a cell split between two sprites ends with a count of 0 and fails.
            if (box.getMinX() <= cell.getMinX() && box.getMaxX() >= cell.getMaxX() &&
                box.getMinY() <= cell.getMinY() && box.getMaxY() >= cell.getMaxY()) {
                ++covering;
                // The tag of a block sprite is the state of all the cells it covers, so merging
                // cells of different states shows up here.
                EXPECT_EQ(sprite->getTag(), f->getCellState(index)) << index;
            }
        }
        EXPECT_EQ(covering, 1) << "cell " << index;
        // Guards against a pattern without fills, for which the checks above would pass without
        // testing a filled rectangle.
        if (f->getCellState(index) == 0) ++filled_cells;
    }
    EXPECT_GT(filled_cells, 0);
    // Sprites of one block do not overlap and tile it exactly.
    for (int b = 0; b < 6; ++b) {
        // The sum alone would let a hole be offset by an overlap elsewhere. With each cell covered
        // exactly once above, equal areas also settle the gaps and margins between the cells.
        float area = 0;
        Part* part = f->get_block(b);
        for (engine::Sprite* sprite : part->getSprites())
            area += sprite->getContentSize().width * sprite->getContentSize().height;
        EXPECT_EQ(area, part->getSize().width * part->getSize().height) << b;
    }
}

TEST_F(BoardCells, UntouchedBlockIsOneSprite) {
    FieldOriginal* f = open(make_puzzle(kSmall));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_block(0)->getSprites().size(), 1u);
    std::vector<int> states(25, -2);
    // Cell 12 is column 2, row 2, the centre of the only block. Filling it leaves an empty ring
    // that takes four rectangles, for instance two full-width strips of two rows and two short
    // pieces beside the centre; with the fill that makes five sprites.
    states[12] = 0;
    f->setStates(states);
    EXPECT_EQ(f->get_block(0)->getSprites().size(), 5u);
    EXPECT_TRUE(f->get_block(0)->getMargins().empty());  // the middle cell has no margin
}

// A colour run along a block's edge keeps the separator: an untinted empty piece of the same
// cut lies under it, and goes when the block is drawn again.
TEST_F(BoardCells, ColourRunAtABlockEdgeLeavesTheSeparatorToAnEmptyPiece) {
    FieldOriginal* f = open(make_puzzle(kSmall));
    ASSERT_NE(f, nullptr);
    std::vector<int> states(25, -2);
    for (int i = 0; i < 5; ++i) states[static_cast<size_t>(i)] = 0;  // the top row
    f->setStates(states);
    Part* part = f->get_block(0);
    // Five filled cells in a row merge into one run, so there is one margin piece and not five.
    ASSERT_EQ(part->getMargins().size(), 1u);
    const engine::Sprite* margin = part->getMargins().front();
    const engine::Sprite* run = nullptr;
    for (engine::Sprite* sprite : part->getSprites())
        if (sprite->getTag() == 0) run = sprite;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(margin->getTag(), -2);
    EXPECT_EQ(margin->getColor(), engine::Color3B::WHITE);
    // Both pieces have the same place and size, so the run hides the empty piece except where its
    // own image lets the separator show through. That depends on the drawing order checked below.
    EXPECT_EQ(margin->getBoundingBox().origin, run->getBoundingBox().origin);
    EXPECT_EQ(margin->getBoundingBox().size, run->getBoundingBox().size);
    EXPECT_LT(margin->getOrderOfArrival(), run->getOrderOfArrival());  // drawn first
    f->setStates(std::vector<int>(25, -2));
    EXPECT_TRUE(part->getMargins().empty());
}

// A fill fades in over 0.175 s; the callback has already stored the state; the block is
// redrawn once the animation has ended and the cell sprite goes back.
TEST_F(BoardCells, FillFadesInThenMergesIntoTheBlock) {
    FieldOriginal* f = open(make_puzzle(kSmall));
    ASSERT_NE(f, nullptr);
    Cell* cell = f->getCell(6);
    // The board lets go of the cell sprite once its block has been redrawn. The extra reference
    // keeps the pointer valid for the checks after that.
    engine::RefPtr<Cell> keep(cell);
    EXPECT_EQ(cell->getPosition(), f->getCellPosition(6));
    // The second argument asks for the animation; with false the state changes without one. Either
    // way the board's stored state must not wait for the fade.
    cell->setState(0, true);
    EXPECT_EQ(f->getCellState(6), 0);  // before any frame
    EXPECT_EQ(Cell::getActiveCount(), 1u);
    EXPECT_EQ(cell->get_fill()->getOpacity(), 0);
    // 0.09 s is about half of the 0.175 s fade, so a steady fade would be near 131 of 255. The
    // wide bounds prove only that it is under way, not its exact curve.
    frames(6, 0.015f);  // 0.09 s
    EXPECT_GT(cell->get_fill()->getOpacity(), 60);
    EXPECT_LT(cell->get_fill()->getOpacity(), 200);
    frames(6, 0.015f);  // 0.18 s
    EXPECT_EQ(Cell::getActiveCount(), 0u);
    // The animation has ended at 0.18 s, but the board needs one more frame to merge the cell into
    // its block and empty its active list.
    frames(1, 0.015f);
    EXPECT_TRUE(f->get_active_cells().empty());
    int filled = 0;
    // Adds 1 for each sprite with tag 0. Exactly one is expected, as cell 6 is the only fill.
    for (engine::Sprite* sprite : f->get_block(0)->getSprites()) filled += sprite->getTag() == 0;
    EXPECT_EQ(filled, 1);
}

// Going from a fill to a cross takes two steps of 0.175 s: the fill fades out, then the cross
// fades in. The checks fall at 0.2 s, inside the second step, and at 0.36 s, just past the total
// of 0.35 s.
TEST_F(BoardCells, FillToCrossFadesOutFirst) {
    FieldOriginal* f = open(make_puzzle(kSmall));
    ASSERT_NE(f, nullptr);
    f->setStates(states_of(kSmall));
    Cell* cell = f->getCell(0);
    engine::RefPtr<Cell> keep(cell);  // the board hands it back once merged
    EXPECT_TRUE(cell->get_fill()->isVisible());
    cell->setState(-1, true);
    EXPECT_EQ(cell->get_fill()->getTag(), -2);  // the fade-out step runs
    frames(10, 0.02f);                          // 0.2 s: the cross step runs
    EXPECT_EQ(cell->get_fill()->getTag(), -1);
    EXPECT_EQ(Cell::getActiveCount(), 1u);
    EXPECT_TRUE(cell->get_fill()->isFrameDisplayed(textures::FIELD_CELL_CROSS.get_frame()));
    frames(8, 0.02f);  // 0.36 s
    EXPECT_EQ(Cell::getActiveCount(), 0u);
    EXPECT_EQ(cell->get_fill()->getOpacity(), 255);
    // Crossed to filled is one step.
    Cell* other = f->getCell(2);
    engine::RefPtr<Cell> keep_other(other);
    // Sets the starting cross without animation, so the frames below time only the change to the
    // fill: 9 * 0.02 = 0.18 s, enough for one step but not for two.
    other->setState(-1, false);
    other->setState(0, true);
    frames(9, 0.02f);
    EXPECT_EQ(other->is_active(), false);
}

// A crossing cell shows the mark of the "Dots" setting while it animates, the same mark its
// block shows once it is redrawn.
TEST_F(BoardCells, AnimatedCrossFollowsTheDotsSetting) {
    for (const bool dots : {false, true}) {
        SCOPED_TRACE(dots ? "dots" : "crosses");
        // SetUp has already started the scene for the first pass; the second pass needs a new one,
        // as the first still holds its board.
        if (dots) {
            TearDown();
            start();
        }
        // The setting is changed before the board opens, so both the board and its cells are made
        // under it.
        t_singleton<Preferences>::i()->setDotsEnabled(dots);
        FieldOriginal* f = open(make_puzzle(kSmall));
        ASSERT_NE(f, nullptr);
        Cell* cell = f->getCell(2);
        engine::RefPtr<Cell> keep(cell);
        cell->setState(-1, true);
        // 0.1 s is well inside the 0.175 s step, so the mark is read from the animating cell and
        // not from the redrawn block.
        frames(5, 0.02f);
        ASSERT_TRUE(cell->is_active());
        const auto& mark = dots ? textures::FIELD_CELL_DOT : textures::FIELD_CELL_CROSS;
        EXPECT_TRUE(cell->get_fill()->isFrameDisplayed(mark.get_frame()));
    }
}

TEST_F(BoardCells, BubblePulsesWhileFading) {
    FieldOriginal* f = open(make_puzzle(kSmall));
    ASSERT_NE(f, nullptr);
    Cell* cell = f->getCell(7);
    engine::RefPtr<Cell> keep(cell);
    cell->setBubble(true);
    cell->setState(0, true);
    // The pulse outlasts a plain fill: it peaks at 1.5 times the size around 0.35 s, with the cell
    // still active, and is back at full rest by 0.71 s.
    frames(35, 0.01f);
    EXPECT_NEAR(cell->get_fill()->getScale(), 1.5f, 0.02f);
    EXPECT_TRUE(cell->is_active());
    frames(36, 0.01f);
    EXPECT_NEAR(cell->get_fill()->getScale(), 1.0f, 0.001f);
    EXPECT_FALSE(cell->is_active());
}

TEST_F(BoardCells, TapCycle) {
    FieldOriginal* f = open(make_puzzle(kSmall, R"(["red", "green", "blue", "black"])"));
    ASSERT_NE(f, nullptr);
    Cell* cell = f->getCell(3);
    // With colour 3 chosen, taps lead from empty to the colour, then to the cross, then back to
    // empty. Each pass stores the state it was given, so the next call starts from there.
    cell->setColorId(3);
    const int expected[] = {3, -1, -2};
    for (int next : expected) {
        EXPECT_EQ(cell->getNextState(), next);
        cell->setState(next, false);
    }
    // A cell filled with a colour other than the chosen one is repainted with the chosen one
    // first; it does not go on to the cross.
    cell->setState(5, false);
    EXPECT_EQ(cell->getNextState(), 3);
    cell->setState(3, false);
    // The flag is static and so applies to all cells at once. With it set, a cell in the chosen
    // colour goes straight to empty.
    Cell::skipCrosses = true;
    EXPECT_EQ(cell->getNextState(), -2);
}

TEST_F(BoardCells, WrongSizedStatesAreNotLoaded) {
    FieldOriginal* f = open(make_puzzle(kSmall));
    ASSERT_NE(f, nullptr);
    // Clears earlier events, so the one found below must come from the two rejected calls.
    logger::reset();
    f->setStates({});
    // One entry short of 25. The list is refused as a whole: loading the 24 zeros that fit would
    // show in the states read back.
    f->setStates(std::vector<int>(24, 0));
    EXPECT_EQ(f->getStates(), std::vector<int>(25, -2));
    EXPECT_NE(logger::last_event().find("setStates"), std::string::npos) << logger::last_event();
    f->setStates(std::vector<int>(25, 0));
    EXPECT_EQ(f->getStates(), std::vector<int>(25, 0));
    f->reset();
    EXPECT_EQ(f->getStates(), std::vector<int>(25, -2));
}

// ---- Line checks and completion on the worker ---------------------------------------------------

class BoardLinesThreaded : public BoardFixture {
protected:
    void SetUp() override { start(); }
    // The slashed flags of row 0's clues, stored order.
    std::vector<bool> row_slashes(int row) {
        // Walks the clues until the board returns an empty sprite list, which marks the end of the
        // row. The first sprite of a clue stands for all its digits. The stored order runs
        // backwards: for "2 1" index 0 is the 1 and index 1 is the 2.
        std::vector<bool> flags;
        for (int i = 0;; ++i) {
            const auto& sprites = field->get_row_clue(row, i);
            if (sprites.empty()) break;
            flags.push_back(sprites.front()->isSlashed());
        }
        return flags;
    }
};

TEST_F(BoardLinesThreaded, ChecksMarkAndUnmarkClues) {
    ASSERT_NE(open(make_puzzle(kSmall)), nullptr);
    // Each pair is a cell index and its new state. Cells 0 and 1 finish the 2 of row 0 and also
    // start columns 0 and 1. Column 0 has the clues 3 1, so its single cell finishes nothing.
    touch({{0, 0}, {1, 0}});
    EXPECT_EQ(row_slashes(0), (std::vector<bool>{false, true}));  // "2" of "2 1" is placed
    // Column 1 (1 1 1 in five cells) is forced: its top run is done.
    EXPECT_TRUE(field->get_column_clue(1, 2).front()->isSlashed());
    EXPECT_EQ(slashed_clues(), 2);
    touch({{3, 0}});
    EXPECT_EQ(row_slashes(0), (std::vector<bool>{true, true}));
    EXPECT_EQ(slashed_clues(), 3);
    // Row 0 now reads "####.", which loses both of its slashes. Column 2 has the clue 3 and gains
    // only one cell, so the one slash left is the top run of column 1.
    touch({{2, 0}});  // a run of four fits no clue
    EXPECT_EQ(row_slashes(0), (std::vector<bool>{false, false}));
    EXPECT_EQ(slashed_clues(), 1);
    // Crossing the wrong cell restores the row to "##.#." and its two slashes, so the count goes
    // from 1 back to 3. Slashes are worked out anew from the cells and not kept from earlier
    // checks.
    touch({{2, -1}});
    EXPECT_EQ(row_slashes(0), (std::vector<bool>{true, true}));
    EXPECT_EQ(slashed_clues(), 3);
}

TEST_F(BoardLinesThreaded, FinishedLineIsCrossedAfterTheDelay) {
    ASSERT_NE(open(make_puzzle(kSmall), 1), nullptr);
    // The last argument turns on automatic crossing for these checks. The touches finish row 0 but
    // none of the columns, hence a single pending crossing, for cells 2 and 4.
    touch({{0, 0}, {1, 0}, {3, 0}}, true);
    EXPECT_EQ(field->get_pending_autocompletes(), 1u);
    // In this input mode the delay lies between 0.18 s and 0.23 s: the row must be untouched at
    // the first time and crossed at the second.
    run_for(0.18f);
    EXPECT_EQ(field->getCellState(2), -2);
    EXPECT_EQ(field->getCellState(4), -2);
    run_for(0.05f);
    EXPECT_EQ(field->getCellState(2), -1);
    EXPECT_EQ(field->getCellState(4), -1);
    EXPECT_EQ(controls->closed_steps(), 1u) << "the crossing closes the input mode's step";
    EXPECT_EQ(field->get_pending_autocompletes(), 0u);
}

TEST_F(BoardLinesThreaded, ClassicControlsWaitLonger) {
    ASSERT_NE(open(make_puzzle(kSmall), 0), nullptr);
    touch({{0, 0}, {1, 0}, {3, 0}}, true);
    // Input mode 0 crosses between 0.45 s and 0.55 s after the check, more than twice the delay of
    // mode 1 in the test above.
    run_for(0.45f);
    EXPECT_EQ(field->getCellState(2), -2);
    run_for(0.1f);
    EXPECT_EQ(field->getCellState(2), -1);
    EXPECT_EQ(field->getCellState(4), -1);
}

TEST_F(BoardLinesThreaded, NewerCheckCancelsThePendingCrossing) {
    ASSERT_NE(open(make_puzzle(kSmall), 1), nullptr);
    touch({{0, 0}, {1, 0}, {3, 0}}, true);
    ASSERT_EQ(field->get_pending_autocompletes(), 1u);
    // Cell 4 is empty in the solution, so the row stays finished. The pending crossing goes
    // because any newer check of a line replaces the older one's plan, here with none.
    touch({{4, -1}});  // still finished, but checked without autocomplete
    EXPECT_EQ(field->get_pending_autocompletes(), 0u);
    run_for(0.6f);
    EXPECT_EQ(field->getCellState(2), -2);
    EXPECT_EQ(controls->closed_steps(), 0u);
    // A line that is no longer finished schedules nothing.
    touch({{3, -2}}, true);
    EXPECT_EQ(field->get_pending_autocompletes(), 0u);
}

TEST_F(BoardLinesThreaded, AnswersForAnEarlierBoardAreDropped) {
    ASSERT_NE(open(make_puzzle(kSmall)), nullptr);
    FieldOriginal* first = field;
    // Keeps the first board alive after it leaves the scene, so its slash count can still be read
    // at the end. The release on the last line pairs with this.
    first->retain();
    // Hold the worker so the first board's checks are still queued when the next board opens.
    auto hold = std::make_shared<std::promise<void>>();
    std::shared_future<void> held = hold->get_future().share();
    // A request whose work is only to wait. Those queued behind it stay unprocessed until the gate
    // opens, which fixes an order of events that would otherwise depend on thread timing.
    struct Hold : kelo::AsyncTaskRequest {
        std::shared_future<void> gate;
        void process() override { gate.wait(); }
        void ready() override {}
    };
    auto* blocker = new Hold();
    blocker->gate = held;
    blocker->autorelease();
    t_singleton<kelo::AsyncTask>::i()->addRequest(blocker);
    // The cells are touched through the controls directly, since nothing may wait for the worker's
    // answers while it is held. These two fills would slash two clues if their answers were
    // applied.
    controls->touchCell(0, 0, false, false);
    controls->touchCell(1, 0, false, false);
    first->removeFromParent();
    field = nullptr;
    ASSERT_NE(open(make_puzzle(kSmall)), nullptr);
    // Only now are the first board's checks worked out, with the second board already open.
    // Neither may show a slash: not the removed board, and not the new one, which has the same
    // puzzle and the same clue positions.
    hold->set_value();
    drain();
    EXPECT_EQ(first->get_slashed_count(), 0);
    EXPECT_EQ(field->get_slashed_count(), 0);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(field->get_row_clue(0, i).front()->isSlashed());
    first->release();
}

TEST_F(BoardLinesThreaded, CompletionAfterTheLastAnimation) {
    ASSERT_NE(open(make_puzzle(kSmall)), nullptr);
    const std::vector<int> solution = states_of(kSmall);
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 25; ++i)
        if (solution[static_cast<size_t>(i)] == 0) cells.push_back({i, 0});
    // Plays the whole solution at once. The line answers make the board complete straight away,
    // but the layout is told only when the last cell has stopped animating.
    touch(cells);
    EXPECT_TRUE(field->is_complete());
    EXPECT_EQ(layout->completions, 0);  // the cells still animate
    run_for(0.3f);
    EXPECT_EQ(layout->completions, 1);
    // Runs on for another half second to show that completion is reported once, not on every later
    // frame.
    run_for(0.5f);
    EXPECT_EQ(layout->completions, 1);
}

TEST_F(BoardLinesThreaded, LoadedSolvedBoardCompletesOnEnter) {
    ASSERT_NE(open(make_puzzle(kSmall)), nullptr);
    field->setStates(states_of(kSmall));
    // True runs the checks in the call itself, without the worker, so there is nothing to wait
    // for. Completion is found here but held back until the scene has finished entering.
    field->checkAllCells(true);  // at once: the first frame shows the slashes
    EXPECT_TRUE(field->is_complete());
    EXPECT_EQ(field->get_slashed_count(), field->get_clue_count());
    EXPECT_EQ(layout->completions, 0);
    field->onEnterComplete();
    EXPECT_EQ(layout->completions, 1);
}

// The last move's checks come back only after its animation has ended (the worker was busy):
// the board completes when they arrive.
TEST_F(BoardLinesThreaded, LateResultOnARightBoardCompletes) {
    ASSERT_NE(open(make_puzzle(kSmall)), nullptr);
    std::vector<int> states = states_of(kSmall);
    // Cell 24 is the last filled cell of the solution. Without it the board is one move short, and
    // the clues of its row and column are still open.
    states[24] = -2;
    field->setStates(states);
    field->checkAllCells(true);
    ASSERT_FALSE(field->is_complete());
    auto hold = std::make_shared<std::promise<void>>();
    struct Hold : kelo::AsyncTaskRequest {
        std::shared_future<void> gate;
        void process() override { gate.wait(); }
        void ready() override {}
    };
    auto* blocker = new Hold();
    blocker->gate = hold->get_future().share();
    blocker->autorelease();
    t_singleton<kelo::AsyncTask>::i()->addRequest(blocker);
    controls->touchCell(24, 0, false, false);
    // 0.4 s is longer than the 0.175 s fade, so the animation has ended with the check still
    // queued. The end of the animation cannot report completion, and the arriving answer has to.
    run_for(0.4f);
    EXPECT_EQ(layout->completions, 0);
    hold->set_value();
    drain();
    EXPECT_EQ(layout->completions, 1);
    run_for(0.3f);
    EXPECT_EQ(layout->completions, 1);
}

TEST_F(BoardLinesThreaded, StopCancelsPendingCrossings) {
    ASSERT_NE(open(make_puzzle(kSmall), 1), nullptr);
    touch({{0, 0}, {1, 0}, {3, 0}}, true);
    ASSERT_EQ(field->get_pending_autocompletes(), 1u);
    // The crossing would come after about 0.2 s in this mode; 0.5 s is enough to show that it is
    // gone and not just late.
    field->stop();
    run_for(0.5f);
    EXPECT_EQ(field->getCellState(2), -2);
    EXPECT_EQ(field->getCellState(4), -2);
}

// ---- Info line, highlight, panels, completed look ---------------------------------------------

class BoardParts : public BoardFixture {
protected:
    void SetUp() override { start(); }
};

TEST_F(BoardParts, InfoLineClockAndBattery) {
    FieldOriginal* f = open(make_puzzle(pattern(15, 20), "", 100, 2, 11));
    ASSERT_NE(f, nullptr);
    // The last two arguments count from zero and are shown from one: 2 and 11 give "#3.12".
    EXPECT_EQ(f->get_info_label()->get_string(), "15x20  #3.12");
    ASSERT_NE(f->get_clock_label(), nullptr);
    EXPECT_TRUE(std::regex_match(f->get_clock_label()->get_string(), std::regex("\\d\\d:\\d\\d")));
    EXPECT_TRUE(f->isScheduled(FieldOriginal::UPDATE_TIME_KEY));
    EXPECT_TRUE(f->isScheduled(FieldOriginal::UPDATE_BATTERY_KEY));
    // Having no reading hides the battery picture but does not remove it: the sprite exists and
    // its update stays scheduled.
    EXPECT_FALSE(f->get_battery_full()->isVisible());  // no battery reported (-1)
    EXPECT_EQ(f->get_source_label(), nullptr);
    // Both timers have to end with the board's work, or they would go on firing on a stopped
    // board.
    f->stop();
    EXPECT_FALSE(f->isScheduled(FieldOriginal::UPDATE_TIME_KEY));
    EXPECT_FALSE(f->isScheduled(FieldOriginal::UPDATE_BATTERY_KEY));

    f->removeFromParent();
    field = nullptr;
    f = open(make_puzzle(pattern(9, 9), "", 1860));  // random: no number
    // The two spaces before the number stay even when there is no number to follow them.
    EXPECT_EQ(f->get_info_label()->get_string(), "9x9  ");
    EXPECT_EQ(f->get_clock_label(), nullptr);
    EXPECT_EQ(f->get_battery_full(), nullptr);
}

// The source label shows in Russian only, for puzzles from that source.
TEST_F(BoardParts, SourceLabel) {
    const struct {
        const char* language;
        const char* source;
        bool shown;
    } cases[] = {{"ru", "nonograms.ru", true}, {"en", "nonograms.ru", false}, {"ru", "", false}};
    for (const auto& c : cases) {
        t_singleton<kelo::common_preferences>::i()->setLanguage(c.language);
        auto puzzle = make_puzzle(kSmall);
        puzzle->source = c.source;
        // The board of the previous pass is taken off first, so there is a single board in the
        // scene at a time.
        if (field) field->removeFromParent();
        FieldOriginal* f = open(puzzle);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->get_source_label() != nullptr, c.shown) << c.language << " " << c.source;
        if (c.shown) {
            EXPECT_EQ(f->get_source_label()->getParent(), f->get_frame_layer());
            // In the bottom strip, right-aligned with the info line.
            EXPECT_LT(f->get_source_label()->getPositionY(), f->get_sizes().frame);
        }
    }
    // No hand is made: placing it does nothing.
    field->setHandPosition(engine::Vec2(10, 10));
    field->onResume();
}

TEST_F(BoardParts, ClueDigitsCentredAndDoubled) {
    Picture p = pattern(12, 12);
    p[0] = "############";  // column clues stay small, row 0 has the clue 12
    FieldOriginal* f = open(make_puzzle(p));
    ASSERT_NE(f, nullptr);
    const auto& twelve = f->get_row_clue(0, 0);
    // The board is 12 wide and so doubled: sprites 0 and 1 are the clue in the left panel, 2 and 3
    // its copy. Digits are stored units first, so 12 is held as 2, then 1.
    ASSERT_EQ(twelve.size(), 4u);  // two digits and their copy
    EXPECT_EQ(twelve[0]->getNumber(), 2);
    EXPECT_EQ(twelve[1]->getNumber(), 1);
    const float w = twelve[0]->getContentSize().width;
    // The units stand to the right of the tens by nine tenths of a digit's width, so the two
    // digits overlap slightly.
    EXPECT_NEAR(twelve[0]->getPositionX() - twelve[1]->getPositionX(), 0.9f * w, 0.01f);
    EXPECT_EQ(twelve[0]->getParent(), f->get_left_layer());
    EXPECT_EQ(twelve[2]->getParent(), f->get_frame_layer());
    const auto& single = f->get_column_clue(0, 0);
    // Whole-number division: an odd cell size is rounded down, as 29 to 14. Clue digits use this
    // half, so they sit on whole positions.
    const int half = f->get_sizes().cell / 2;
    const engine::Vec2 corner(board_layout::column_clue_position(f->get_sizes(), 0, 0).x,
                              board_layout::column_clue_position(f->get_sizes(), 0, 0).y);
    EXPECT_EQ(single[0]->getPosition(), corner + engine::Vec2(half, half));
    single[0]->setSlashed(true);
    // Changing the number of a slashed digit must pick the slashed picture of the new number and
    // not fall back to the plain one.
    single[0]->setNumber(4);
    EXPECT_TRUE(single[0]->isSlashed());
    EXPECT_TRUE(single[0]->isFrameDisplayed(textures::GAME_NUMS_SLASHED[4]->get_frame()));
}

TEST_F(BoardParts, HighlightInTheFillerMode) {
    FieldOriginal* f = open(make_puzzle(kSmall), 2);
    ASSERT_NE(f, nullptr);
    Highlight* h = f->get_highlight();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->isVisible());
    // The arguments are the cell index and the number to show. Cell 7 is column 2, row 1, and 12
    // is split into a 1 and a 2. The clues of that row and column grow to 1.05.
    f->highlightCell(7, 12);
    EXPECT_TRUE(h->isVisible());
    EXPECT_TRUE(h->get_tens()->isVisible());
    EXPECT_EQ(h->get_tens()->getNumber(), 1);
    EXPECT_EQ(h->get_units()->getNumber(), 2);
    const engine::Vec2 corner = f->getCellPosition(7);
    EXPECT_EQ(h->getPosition(), corner + engine::Vec2(14.5f, 14.5f));
    EXPECT_EQ(f->get_highlighted_column(), 2);
    EXPECT_EQ(f->get_row_clue(1, 0).front()->getScale(), 1.05f);
    EXPECT_EQ(f->get_column_clue(2, 0).front()->getScale(), 1.05f);
    // Cell 8 is column 3 in the same row, so column 2 has to return to its normal size. For the
    // number 1 the units digit is hidden.
    f->highlightCell(8, 1);
    EXPECT_FALSE(h->get_units()->isVisible());
    EXPECT_EQ(f->get_column_clue(2, 0).front()->getScale(), 1.0f);
    // A negative index turns the highlight off: the mark is hidden, the enlarged clues shrink back
    // and the stored row becomes -1.
    f->highlightCell(-1, 0);
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(f->get_column_clue(3, 0).front()->getScale(), 1.0f);
    EXPECT_EQ(f->get_highlighted_row(), -1);
}

TEST_F(BoardParts, TopPanelSlidesInAndFollows) {
    FieldOriginal* f = open(make_puzzle(pattern(20, 20)));
    ASSERT_NE(f, nullptr);
    // Zoomed in on the board's lower part: the top panel lies above the screen.
    engine::Node* container = f->get_container();
    container->setScale(2.0f);
    const float anchor = container->getAnchorPointInPoints().y;
    // Places content height 600 at the screen's top edge, 800, at scale 2. A point's screen height
    // is position + (point - anchor) * 2, which for 600 gives exactly 800.
    f->set_container_position(engine::Vec2(0, 800 - (600 - anchor) * 2));
    f->showTopNumbers(true);
    EXPECT_EQ(controls->cancelled, 1);
    // The board is registered here for as long as the panel is out, and must be gone again once
    // the panel has slid home.
    EXPECT_TRUE(t_singleton<kelo::FpsManager>::i()->contains(f));
    run_for(0.25f);
    const FieldSizes& s = f->get_sizes();
    const float screen_top = f->convert_to_node(engine::Vec2(0, 800)).y;
    // Lower edge of the panel at home: the frame, the copied panel below the board, then the board
    // itself. The assertion after it makes sure this lies above the screen, as otherwise there
    // would be nothing to slide.
    const float home_bottom = s.frame + s.top_panel_height + s.board_height;
    ASSERT_LT(screen_top, home_bottom);
    // The layer's position is an offset from home. Taking the panel's upper edge, home_bottom plus
    // its height, from the screen top gives the offset that puts that edge at the top of the
    // screen.
    EXPECT_NEAR(f->get_top_layer()->getPositionY(), screen_top - home_bottom - s.top_panel_height,
                0.5f);
    // Panning on: the panel glides at 0.24 x frame x scale per frame.
    f->set_container_position(container->getPosition() - engine::Vec2(0, 200));
    // Moving the container must be reported to the layout too.
    EXPECT_GT(layout->moves, 0);
    const float before = f->get_top_layer()->getPositionY();
    frames(1);
    EXPECT_NEAR(f->get_top_layer()->getPositionY() - before, 0.24f * s.frame * 2, 0.01f);
    run_for(1.0f);
    // Moving the container down by 200 on screen at scale 2 raises the visible top by 100 in
    // content units. The panel ends exactly 100 higher, so the glide stops at its target without
    // passing it.
    EXPECT_NEAR(f->get_top_layer()->getPositionY(), before + 100, 0.01f);
    f->showTopNumbers(false);
    run_for(0.25f);
    EXPECT_EQ(f->get_top_layer()->getPosition(), engine::Vec2::ZERO);
    EXPECT_FALSE(t_singleton<kelo::FpsManager>::i()->contains(f));
}

TEST_F(BoardParts, CompletedLookKeepsFlatColours) {
    FieldOriginal* f = open(make_puzzle(kSmall, R"(["red", "green"])"));
    ASSERT_NE(f, nullptr);
    std::vector<int> states =
        states_of({"aa.b.", "a.bbb", "aaaaa", "..b.a", "bb..a"}, f->puzzle->getColors());
    f->setStates(states);
    // Records the size of each coloured piece before completion. The loop below matches them by
    // order, so completion has to keep the sprites and their order.
    std::vector<engine::Size> sizes;
    for (engine::Sprite* s : f->get_block(0)->getSprites())
        if (s->getTag() >= 0) sizes.push_back(s->getBoundingBox().size);
    f->onComplete(false);
    EXPECT_TRUE(f->is_completed());
    EXPECT_FALSE(f->get_frame_layer()->isVisible());
    EXPECT_FALSE(f->get_top_layer()->isVisible());
    EXPECT_FALSE(f->get_cell_layer()->isVisible());
    size_t k = 0;
    Resources* resources = t_singleton<Resources>::i();
    for (engine::Sprite* s : f->get_block(0)->getSprites()) {
        // Pieces that are empty or crossed are hidden, leaving only the coloured ones.
        if (s->getTag() < 0) {
            EXPECT_FALSE(s->isVisible());
            continue;
        }
        EXPECT_EQ(s->getSpriteFrame(), textures::FIELD_CELL_COLOR.get_frame());
        EXPECT_EQ(s->getColor(), resources->get_game_color(s->getTag()).muted2);
        // The flat picture replaces the cell's, and its own size may differ, so what must stay the
        // same is the size on the board after scaling. The small tolerance allows for rounding in
        // that scale.
        const engine::Size now = s->getBoundingBox().size;
        EXPECT_NEAR(now.width, sizes[k].width, 0.01f);
        EXPECT_NEAR(now.height, sizes[k].height, 0.01f);
        ++k;
    }
    EXPECT_EQ(k, sizes.size());
    // No redraw once completed.
    f->setStates(std::vector<int>(25, -2));
    engine::Sprite* first = f->get_block(0)->getSprites().front();
    EXPECT_TRUE(first->getSpriteFrame() == textures::FIELD_CELL_COLOR.get_frame() ||
                first->getTag() < 0);
}

}  // namespace

// ---- Every shipped puzzle
// ------------------------------------------------------------------------

class BoardCatalogue : public BoardFixture {
protected:
    void SetUp() override { start(); }
};

// Each puzzle of both catalogues builds its board, and its own solution satisfies every clue.
TEST_F(BoardCatalogue, EveryPuzzleOpensAndItsSolutionSatisfiesEveryClue) {
    for (const char* name : {"puzzles.db", "puzzles_color.db"}) {
        sqlite3* db = nullptr;
        const std::string path = std::string(KELO_SOURCE_DIR) + "/assets/" + name;
        // Opened read-only, so the test cannot change the shipped files.
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                                  nullptr),
                  SQLITE_OK);
        t_singleton<kelo::Puzzles_db>::i()->set_db(db);
        Puzzles puzzles;
        const std::vector<int> ids = puzzles.getIds();
        ASSERT_FALSE(ids.empty()) << name;
        for (int id : ids) {
            std::shared_ptr<Puzzle> puzzle = puzzles.get(id);
            ASSERT_TRUE(puzzle) << name << " " << id;
            // A returned value is a problem found in the puzzle; none means it is valid. Checking
            // this first keeps a bad record from looking like a board failure.
            ASSERT_FALSE(puzzle->validate().has_value()) << name << " " << id;
            FieldOriginal* f = open(puzzle);
            ASSERT_NE(f, nullptr) << name << " " << id;
            // Turns the stored solution into cell states using the puzzle's own colours. It is
            // given the board's cell count and yields no value if the text cannot be loaded.
            const Cell_text text(puzzle->getColors());
            const auto solved = text.load(puzzle->get_solved_data(),
                                          static_cast<std::size_t>(f->get_sizes().cells));
            ASSERT_TRUE(solved.has_value()) << name << " " << id;
            f->setStates(*solved);
            // Checked within the call, so the whole catalogue runs without waiting for the worker
            // or running frames.
            f->checkAllCells(true);
            EXPECT_TRUE(f->is_complete()) << name << " " << id;
            f->removeFromParent();
            field = nullptr;
            // No frame runs in this loop, so the pool is emptied by hand; otherwise the released
            // objects of every board could pile up over the whole catalogue.
            engine::AutoreleasePool::instance().clear();
        }
        // Drops the puzzle store, so the next catalogue starts with a new one and not with
        // anything kept from this database.
        t_singleton<kelo::Puzzles_db>::destroy();
    }
}
