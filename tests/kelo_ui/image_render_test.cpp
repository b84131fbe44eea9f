// A paper background: a tiled image whose size is no multiple of its tile, drawn offscreen and
// compared with the reference picture.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/scene/scene.h"
#include "image_fixture.h"
#include "kelo/ui/image.h"

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// A 64 x 48 paper tile: warm grain from a fixed generator, a few fibres, a darker top line so
// the tile seams and cuts can be seen.
Color4B paperPixel(int x, int y) {
    uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
    h = (h ^ (h >> 13)) * 1274126177u;
    const int grain = static_cast<int>((h >> 24) % 18);
    int shade = 228 - grain;
    if ((x + 2 * y) % 29 == 0 || (3 * x - y + 64) % 41 == 0) shade -= 22;
    if (y == 0) shade -= 60;
    if (x == 0) shade -= 40;
    return Color4B(uint8_t(shade), uint8_t(shade - 8), uint8_t(shade - 30), 255);
}

}  // namespace

class ImageRender : public pictures_test::RenderTest {};

TEST_F(ImageRender, PaperBackground) {
    engine::Scene* scene = makeView(320, 240);
    ASSERT_NE(scene, nullptr);
    engine::Texture2D* texture = pictures_test::makeTexture(64, 48, paperPixel);
    kelo::Image* paper =
        kelo::Image::create(engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 64, 48)));
    ASSERT_NE(paper, nullptr);
    paper->setTiled(true, 0);
    paper->setAbsoluteSize(300, 210);  // 4.7 x 4.4 tiles
    paper->setAnchorPoint(Vec2::ZERO);
    paper->setAbsolutePosition(10, 15);
    scene->addChild(paper);
    pictures_test::expectMatchesReference(capture(), "paper_background");
}
