// Offscreen pictures of the board with its heads-up display, compared with checked-in references
// in tests/data/game: each controls version in both app types, mid-gesture so that the counter
// and the pens show. On a mismatch the drawn picture is written into the build folder;
// KELO_UPDATE_REFERENCES=1 rewrites the references instead.
#include <cstdlib>

#include "engine/render/image_io.h"
#include "game/board/filler.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using V = engine::Vec2;

constexpr int kChannelTolerance = 24;
constexpr float kOutlierShare = 0.002f;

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

    void expect_picture(const std::string& name) {
        frames(2);
        engine::ImageRGBA drawn;
        std::string error;
        ASSERT_TRUE(view->readPixels(drawn, &error)) << error;
        const std::string reference_path =
            std::string(KELO_SOURCE_DIR) + "/tests/data/game/" + name + ".png";
        const char* update = std::getenv("KELO_UPDATE_REFERENCES");
        if (update != nullptr && std::string(update) == "1") {
            ASSERT_TRUE(engine::writePNG(reference_path, drawn, &error)) << error;
            return;
        }
        engine::ImageRGBA reference;
        ASSERT_TRUE(engine::readImageFile(reference_path, reference, &error)) << error;
        ASSERT_EQ(drawn.width, reference.width);
        ASSERT_EQ(drawn.height, reference.height);
        size_t outliers = 0;
        for (size_t i = 0; i < drawn.pixels.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(drawn.pixels[i + c] - reference.pixels[i + c]));
            if (d > kChannelTolerance) ++outliers;
        }
        const size_t pixels = drawn.pixels.size() / 4;
        if (outliers > static_cast<size_t>(pixels * kOutlierShare)) {
            const std::string out = std::string(KELO_BINARY_DIR) + "/" + name + "_drawn.png";
            engine::writePNG(out, drawn);
            ADD_FAILURE() << outliers << " of " << pixels << " pixels differ; drawn picture in "
                          << out;
        }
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

}  // namespace
}  // namespace play_test
