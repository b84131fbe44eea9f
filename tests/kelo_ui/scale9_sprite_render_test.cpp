// A nine-slice picture drawn offscreen at three sizes, plain, mirrored and grey, compared with
// the reference picture.
#include <gtest/gtest.h>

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
