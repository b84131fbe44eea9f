// A nine-slice picture drawn offscreen at three sizes, plain, mirrored and grey, compared with
// the reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/scene.h"
#include "image_fixture.h"
#include "kelo/ui/scale9_sprite.h"

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// 48 x 48 with 12-pixel borders: marked corners, edges shaded along their length (so mirrored
// copies show as a zigzag), a checkered centre.
Color4B framePixel(int x, int y) {
    const bool left = x < 12, right = x >= 36, top = y < 12, bottom = y >= 36;
    if ((left || right) && (top || bottom)) {
        int u = left ? x : 47 - x, v = top ? y : 47 - y;
        return u == v ? Color4B(255, 255, 255, 255) : Color4B(230, 120, 30, 255);
    }
    if (top || bottom) return Color4B(uint8_t(40 + (x - 12) * 8), 180, 90, 255);
    if (left || right) return Color4B(60, uint8_t(40 + (y - 12) * 8), 200, 255);
    return ((x / 4 + y / 4) % 2) ? Color4B(240, 240, 240, 255) : Color4B(50, 90, 200, 200);
}

}  // namespace

class Scale9Render : public pictures_test::RenderTest {};

TEST_F(Scale9Render, ThreeSizesPlainMirroredAndGrey) {
    engine::Scene* scene = makeView(360, 300);
    ASSERT_NE(scene, nullptr);
    engine::Texture2D* texture = pictures_test::makeTexture(48, 48, framePixel);
    engine::SpriteFrame* frame =
        engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 48, 48));
    const Size sizes[] = {Size(48, 48), Size(96, 64), Size(180, 80)};
    const float lefts[] = {8, 66, 172};
    const float rows[] = {250, 155, 55};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            kelo::Scale9Sprite* s =
                kelo::Scale9Sprite::createWithSpriteFrame(frame, Rect(12, 12, 24, 24), row == 1);
            ASSERT_NE(s, nullptr);
            if (row == 2) s->setState(kelo::Scale9Sprite::State::GRAY);
            s->setAnchorPoint(Vec2(0, 0.5f));
            s->setPreferredSize(sizes[col]);
            s->setPosition(lefts[col], rows[row]);
            scene->addChild(s);
        }
    }
    pictures_test::expectMatchesReference(capture(), "scale9_sprite");
}

namespace {

// An opaque 30 x 30 button: a lighter rim of 6 pixels, a darker body. Any pixel of the clear
// colour inside a drawn button is a gap between two slices.
Color4B buttonPixel(int x, int y) {
    const bool rim = x < 6 || y < 6 || x >= 24 || y >= 24;
    return rim ? Color4B(150, 190, 170, 255) : Color4B(110, 150, 130, 255);
}

}  // namespace

// Neighbouring slices meet without a gap at scales that put their edges between pixels.
TEST_F(Scale9Render, SlicesMeetAtNonIntegerScales) {
    const Color4B clear(255, 0, 255, 255);
    engine::Scene* scene = makeView(360, 300, clear);
    ASSERT_NE(scene, nullptr);
    engine::Texture2D* texture = pictures_test::makeTexture(30, 30, buttonPixel);
    texture->setAntiAliasTexParameters();
    engine::SpriteFrame* frame =
        engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30));
    // Scales and sizes chosen so that slice edges fall at many different fractions.
    const float scales[] = {1.0f, 1.37f, 1.5f, 0.83f, 2.25f, 1.13f};
    const Size sizes[] = {Size(47.3f, 33.6f), Size(61.7f, 29.2f), Size(38.45f, 39.9f)};
    std::vector<Rect> boxes;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 3; ++col) {
            kelo::Scale9Sprite* s =
                kelo::Scale9Sprite::createWithSpriteFrame(frame, Rect(6, 6, 18, 18), false);
            ASSERT_NE(s, nullptr);
            s->setAnchorPoint(Vec2::ZERO);
            s->setPreferredSize(sizes[col]);
            s->setScale(scales[row] * 0.5f);
            const Vec2 at(6.3f + col * 118.7f + row * 0.29f, 3.6f + row * 49.1f);
            s->setPosition(at);
            scene->addChild(s);
            boxes.emplace_back(
                at, Size(sizes[col].width * s->getScaleX(), sizes[col].height * s->getScaleY()));
        }
    }
    const engine::ImageRGBA image = capture();
    pictures_test::expectMatchesReference(image, "scale9_seams");
    // The window is 360 x 300 pixels for 360 x 300 points, y down in the picture.
    int gaps = 0;
    for (const Rect& box : boxes) {
        const int x0 = static_cast<int>(std::ceil(box.getMinX())) + 1;
        const int x1 = static_cast<int>(std::floor(box.getMaxX())) - 1;
        const int y0 = static_cast<int>(std::ceil(300.0f - box.getMaxY())) + 1;
        const int y1 = static_cast<int>(std::floor(300.0f - box.getMinY())) - 1;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                if (p[0] > 200 && p[1] < 60 && p[2] > 200) ++gaps;
            }
        }
    }
    EXPECT_EQ(gaps, 0) << "pixels of the background inside the buttons";
}
