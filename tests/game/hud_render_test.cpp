// Offscreen pictures of the board with its heads-up display, compared with checked-in references
// in tests/data/game: each controls version in both app types, mid-gesture so that the counter
// and the pens show, the hints tip on a tablet, and the open menu of a random puzzle. On a mismatch
// the drawn and difference pictures are written under the build folder; KELO_UPDATE_REFERENCES=1
// rewrites the references instead.
#include "game/board/filler.h"
#include "kelo/ui/text.h"
#include "play_fixture.h"
#include "tests/kelo_ui/image_fixture.h"

namespace play_test {
namespace {

using V = engine::Vec2;

Picture pattern(int w, int h, int colours) {
    Picture p(size_t(h), std::string(size_t(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 5 + y * 3 + x * y) % 7 < 3)
                p[size_t(y)][size_t(x)] = colours == 1 ? '#' : char('a' + (x + 2 * y) % colours);
    return p;
}

class HudPicture : public PlayFixture {
protected:
    void open_picture(int version, kelo::app::Type type) {
        start(Window(), true);
        distribution::set_app_type(type);
        const bool colour = type == kelo::app::COLOR;
        open(make_puzzle(pattern(15, 15, colour ? 4 : 1),
                         colour ? R"(["red", "green", "blue", "yellow"])" : ""),
             version);
        frames(3);
    }

    // The frame as it is now, with a fixed clock.
    void expect_picture(const std::string& name) {
        if (field->get_clock_label()) field->get_clock_label()->set_string("09:05");
        frames(2);
        engine::ImageRGBA drawn;
        std::string error;
        ASSERT_TRUE(view->readPixels(drawn, &error)) << error;
        pictures_test::expectMatchesReference(drawn, name, "game");
    }

    // Holds a finger on a cell, paints four cells to the right and keeps the finger down.
    void paint_and_hold() {
        const V from = cell_point(3, 9);
        press(from);
        run_for(0.45f);
        const float c = field->get_sizes().cell * field->get_container()->getScale();
        drag(from, from + V(4 * c, 0), 6);
        run_for(0.5f);
    }
};

using HudPictureThreaded = HudPicture;

TEST_F(HudPictureThreaded, ClassicWhilePainting) {
    open_picture(0, kelo::app::ORIGINAL);
    paint_and_hold();
    expect_picture("hud_bw_classic");
}

TEST_F(HudPictureThreaded, SwitchControlsTools) {
    open_picture(1, kelo::app::ORIGINAL);
    tap(V(-10, -10));
    expect_picture("hud_bw_switch");
}

TEST_F(HudPictureThreaded, FillerPensSummoned) {
    open_picture(2, kelo::app::ORIGINAL);
    tap(cell_point(7, 6));
    run_for(0.5f);
    expect_picture("hud_bw_filler");
}

TEST_F(HudPictureThreaded, ColourClassicPalette) {
    open_picture(0, kelo::app::COLOR);
    paint_and_hold();
    expect_picture("hud_colour_classic");
}

TEST_F(HudPictureThreaded, ColourSwitchPalette) {
    open_picture(1, kelo::app::COLOR);
    expect_picture("hud_colour_switch");
}

TEST_F(HudPictureThreaded, ColourFillerPens) {
    open_picture(2, kelo::app::COLOR);
    tap(cell_point(4, 12));
    run_for(0.5f);
    expect_picture("hud_colour_filler");
}

// The hints tip on a 4:3 tablet: its column stands on the hint button at the left edge, the
// bulb and the text centred in it over the arrow.
TEST_F(HudPictureThreaded, HintsTipOnATablet) {
    start(Window{768, 1024, "width_720", "hud_320"}, true);
    open(make_puzzle(pattern(15, 15, 1)), 0, Path::ENGINE, nullptr, true);
    frames(3);
    ASSERT_TRUE(hud->is_hint_showing());
    run_for(1.0f);
    expect_picture("hud_hints_tip_tablet");
}

// Every entry of the menu: a random puzzle (new puzzle) after a slot save (save and load).
TEST_F(HudPictureThreaded, OpenMenuOfARandomPuzzle) {
    start(Window(), true);
    open(make_puzzle(pattern(15, 15, 1), "", 1851, 2, 0), 0);
    frames(3);
    hud->show_load_icon();
    hud->toggleMenu();
    run_for(0.5f);
    ASSERT_TRUE(hud->isMenuOpened());
    expect_picture("hud_menu_random_puzzle");
}

}  // namespace
}  // namespace play_test
