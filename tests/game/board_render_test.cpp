// Offscreen pictures of the board compared with checked-in references (tests/data/board): a
// half-solved black-and-white 15 x 15 with slashed clues and crosses, a colour 20 x 20 with its
// colour clue panels, a 45 x 45 zoomed out whole, the completed look, the floating clue panels
// after a pan, the paper frame's corner and strip joints at a zoom between whole pixels, and the
// two-digit clues of a 30 x 30 on a 720 x 1280 screen. On a
// mismatch the drawn and difference pictures are written under the build folder;
// KELO_UPDATE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/widgets/num.h"
#include "kelo/ui/text.h"
#include "tests/kelo_ui/image_fixture.h"

namespace {

using namespace board_test;

class BoardPicture : public BoardFixture {
protected:
    void SetUp() override { start(Window(), true); }

    // The board shown whole (or at `scale` around its centre), a fixed clock, two frames.
    engine::ImageRGBA show(float scale = 0) {
        field->get_container()->setScale(scale > 0 ? scale : field->get_min_possible_scale());
        if (field->get_clock_label()) field->get_clock_label()->set_string("09:05");
        frames(2, 0);
        engine::ImageRGBA image;
        std::string error;
        EXPECT_TRUE(view->readPixels(image, &error)) << error;
        return image;
    }
};

TEST_F(BoardPicture, HalfSolvedBlackAndWhite) {
    const Picture solution = pattern(15, 15);
    ASSERT_NE(open(make_puzzle(solution)), nullptr);
    std::vector<int> states = states_of(solution);
    for (int i = 0; i < 225; ++i)
        if (i / 15 >= 8)
            states[static_cast<size_t>(i)] = -2;  // the lower rows untouched
        else if (states[static_cast<size_t>(i)] == -2 && i % 3 == 0)
            states[static_cast<size_t>(i)] = -1;
    field->setStates(states);
    field->checkAllCells(true);
    ASSERT_GT(field->get_slashed_count(), 0);
    pictures_test::expectMatchesReference(show(), "bw_15x15_half_solved", "board");
}

TEST_F(BoardPicture, ColourCluePanels) {
    distribution::set_app_type(kelo::app::COLOR);
    ASSERT_NE(open(make_puzzle(pattern(20, 20, 4), R"(["red", "green", "sky", "black"])")),
              nullptr);
    pictures_test::expectMatchesReference(show(), "colour_20x20", "board");
}

TEST_F(BoardPicture, LargeBoardZoomedOut) {
    const Picture solution = pattern(45, 45);
    ASSERT_NE(open(make_puzzle(solution)), nullptr);
    std::vector<int> states = states_of(solution);
    for (int i = 0; i < 45 * 45; ++i)
        if ((i / 45) % 10 >= 5) states[static_cast<size_t>(i)] = -2;
    field->setStates(states);
    field->checkAllCells(true);
    pictures_test::expectMatchesReference(show(), "bw_45x45_whole", "board");
}

TEST_F(BoardPicture, CompletedLook) {
    const Picture solution = {"aabb.cc..d", "a.bbccc.dd", "aaa.c.cddd", ".b.bb..ddd", "bbbb.aaa..",
                              "cc..aaaabb", "c.dd..a.bb", "ccddd.aab.", ".c.d.bba..", "cc...bbaaa"};
    ASSERT_NE(open(make_puzzle(solution, R"(["red", "green", "sky", "black"])")), nullptr);
    field->setStates(states_of(solution, field->puzzle->getColors()));
    field->checkAllCells(true);
    ASSERT_TRUE(field->is_complete());
    field->onComplete(false);
    pictures_test::expectMatchesReference(show(), "completed", "board");
}

TEST_F(BoardPicture, FloatingPanelsAfterAPan) {
    ASSERT_NE(open(make_puzzle(pattern(20, 20))), nullptr);
    engine::Node* container = field->get_container();
    container->setScale(1.5f);
    const engine::Vec2 anchor = container->getAnchorPointInPoints();
    // Zoomed in on the board's middle: both clue panels are off screen.
    const FieldSizes& s = field->get_sizes();
    const engine::Vec2 middle(s.frame + s.left_panel_width + s.board_width / 2.0f,
                              s.frame + s.top_panel_height + s.board_height / 2.0f);
    field->set_container_position(engine::Vec2(240, 400) - (middle - anchor) * 1.5f);
    field->showTopNumbers(true);
    field->showLeftNumbers(true);
    run_for(0.3f);
    field->set_container_position(container->getPosition() + engine::Vec2(-60, -80));
    run_for(1.0f);
    pictures_test::expectMatchesReference(show(1.5f), "floating_panels", "board");
}

// The top-left corner at 1.37: both strips end there in their cut pieces, so the picture holds
// the corner piece, the joints of the top and left strips and the clock over them.
TEST_F(BoardPicture, FrameCornerAndStripJointsBetweenWholePixels) {
    ASSERT_NE(open(make_puzzle(pattern(20, 16))), nullptr);
    engine::Node* container = field->get_container();
    const float scale = 1.37f;
    container->setScale(scale);
    const engine::Vec2 anchor = container->getAnchorPointInPoints();
    const FieldSizes& s = field->get_sizes();
    const engine::Vec2 corner(0, static_cast<float>(s.outer_height + 2 * s.palette_band));
    field->set_container_position(engine::Vec2(12, 788) - (corner - anchor) * scale);
    pictures_test::expectMatchesReference(show(scale), "frame_corner_zoomed", "board");
}

// Neighbouring columns with two-digit clues, shown whole on a phone, the first eight columns
// solved so that their clues are slashed: each clue reads as its own number.
class BoardPictureOnAPhone : public BoardPicture {
protected:
    void SetUp() override { start(Window{720, 1280, "width_720", "hud_320"}, true); }
};

TEST_F(BoardPictureOnAPhone, TwoDigitCluesOfA30x30) {
    Picture solution(30, std::string(30, '.'));
    for (int x = 0; x < 30; ++x) {
        const int first = x % 4 == 1 ? 11 : 10 + (x * 7) % 21;
        for (int y = 0; y < first; ++y)
            solution[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
        if (x % 4 == 1)
            for (int y = 13; y < 25; ++y)
                solution[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    }
    ASSERT_NE(open(make_puzzle(solution)), nullptr);
    std::vector<int> states = states_of(solution);
    for (int i = 0; i < 900; ++i)
        if (i % 30 >= 8) states[static_cast<size_t>(i)] = -2;
    field->setStates(states);
    field->checkAllCells(true);
    ASSERT_TRUE(field->get_column_clue(0, 0).front()->isSlashed());
    pictures_test::expectMatchesReference(show(), "two_digit_clues_30x30", "board");
}

}  // namespace
