// Images: tiles and their cut edges, repetition, the shared-frame offset, nine-slice images; the
// mosaic backgrounds: grids, offsets, the visibility pass and the overlay hiding.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "image_fixture.h"
#include "kelo/ui/descriptors.h"
#include "kelo/ui/image.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using kelo::Image;
using kelo::MosaicBackgroundImage;

namespace {

class Images : public pictures_test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        texture = pictures_test::makeTexture(64, 64);
    }
    // A 20 x 10 tile at (8, 4).
    engine::SpriteFrame* tileFrame() {
        return engine::SpriteFrame::createWithTexture(texture, Rect(8, 4, 20, 10));
    }
    Image* laidOut(Image* image, const Size& size) {
        image->setAbsoluteSize(size);
        scene->addChild(image);
        kelo::Node::updateNodes();
        return image;
    }
    std::vector<engine::Sprite*> shownTiles(Image* image) {
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : image->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->isVisible()) out.push_back(sprite);
        }
        return out;
    }
    engine::Texture2D* texture = nullptr;
};

}  // namespace

TEST_F(Images, ASpriteImageTakesThePictureSizeAndCentresIt) {
    Image* image = Image::create(tileFrame());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDefaultSize(), Size(20, 10));
    laidOut(image, Size(60, 30));
    EXPECT_EQ(image->getSprite()->getPosition(), Vec2(30, 15));
    image->setColor(engine::Color3B::RED);
    EXPECT_EQ(image->getSprite()->getColor(), engine::Color3B::RED);
    EXPECT_EQ(Image::create(static_cast<engine::Texture2D*>(nullptr)), nullptr);
    EXPECT_EQ(Image::create(static_cast<engine::SpriteFrame*>(nullptr)), nullptr);
    EXPECT_EQ(Image::create(static_cast<kelo::Scale9Sprite*>(nullptr)), nullptr);
}

// 2.5 tiles wide and 1.5 high: 3 x 2 tiles; the right column shows the right half of the tile,
// the top row its lower half.
TEST_F(Images, TilesCoverTheNodeAndCutTheLastColumnAndRow) {
    struct Case {
        const char* name;
        int steps;
        Size size;
        std::vector<Rect>
            rects;  // texture rectangles of the shown tiles, row by row from the bottom
        std::vector<Vec2> positions;
    } cases[] = {
        {"no steps",
         0,
         Size(50, 15),
         {Rect(8, 4, 20, 10), Rect(8, 4, 20, 10), Rect(18, 4, 10, 10), Rect(8, 9, 20, 5),
          Rect(8, 9, 20, 5), Rect(18, 9, 10, 5)},
         {Vec2(0, 0), Vec2(20, 0), Vec2(40, 0), Vec2(0, 10), Vec2(20, 10), Vec2(40, 10)}},
        {"steps of a quarter",
         4,
         Size(47, 10),
         {Rect(8, 4, 20, 10), Rect(8, 4, 20, 10), Rect(23, 4, 5, 10)},
         {Vec2(0, 0), Vec2(20, 0), Vec2(40, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image* image = Image::create(tileFrame());
        image->setTiled(true, c.steps);
        laidOut(image, c.size);
        EXPECT_EQ(image->getTileSize(), Size(20, 10));
        auto tiles = shownTiles(image);
        ASSERT_EQ(tiles.size(), c.rects.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_TRUE(tiles[i]->getTextureRect().equals(c.rects[i])) << i;
            EXPECT_EQ(tiles[i]->getPosition(), c.positions[i]) << i;
            EXPECT_EQ(tiles[i]->getContentSize(), c.rects[i].size) << i;
        }
        image->removeFromParent();
    }
}

TEST_F(Images, TilesAreReusedWhenTheNodeShrinksAndGrows) {
    Image* image = Image::create(tileFrame());
    image->setTiled(true);
    laidOut(image, Size(100, 40));
    EXPECT_EQ(shownTiles(image).size(), 20u);
    image->setAbsoluteSize(Size(30, 10));
    kelo::Node::updateNodes();
    EXPECT_EQ(shownTiles(image).size(), 2u);
    EXPECT_EQ(image->getChildrenCount(), 20u);
    EXPECT_TRUE(pictures_test::boundsOf(pictures_test::drawn(image)).size.equals(Size(30, 10)));
    // Tiling switched on after the size was final still lays the tiles out.
    Image* late = laidOut(Image::create(tileFrame()), Size(40, 20));
    late->setTiled(true);
    kelo::Node::updateNodes();
    EXPECT_EQ(shownTiles(late).size(), 4u);
}

TEST_F(Images, ARepeatedImageStretchesItsRectangleOverTheNode) {
    Image* image = Image::create(texture);
    image->setRepeated(true);
    laidOut(image, Size(150, 90));
    EXPECT_TRUE(image->getSprite()->getTextureRect().equals(Rect(0, 0, 150, 90)));
    EXPECT_EQ(image->getSprite()->getPosition(), Vec2(75, 45));
}

TEST_F(Images, AFrameOffsetMovesTheSharedFrame) {
    engine::SpriteFrame* frame = tileFrame();
    Image* moved = Image::create(frame, Vec2(1, 0.5f));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(frame->getRect().equals(Rect(28, 14, 20, 10)));  // both axes in frame widths
    EXPECT_TRUE(moved->getSprite()->getTextureRect().equals(Rect(28, 14, 20, 10)));
    Image* later = Image::create(frame);
    EXPECT_TRUE(later->getSprite()->getTextureRect().equals(Rect(28, 14, 20, 10)));
}

TEST_F(Images, ANineSliceImageUsesTheDefaultSizeScaleAndFollowsTheNode) {
    kelo::Scale9Sprite* nine = kelo::Scale9Sprite::createWithSpriteFrame(tileFrame());
    nine->set_default_size_scale(2.0f);
    Image* image = Image::create(nine);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_scale_9(), nine);
    EXPECT_EQ(image->getSprite(), nullptr);
    EXPECT_EQ(image->getDefaultSize(), Size(40, 20));
    laidOut(image, Size(90, 33));
    EXPECT_EQ(nine->getContentSize(), Size(90, 33));
    EXPECT_EQ(nine->getPosition(), Vec2(45, 16.5f));
    image->setColor(engine::Color3B::BLUE);
    EXPECT_EQ(nine->getColor(), engine::Color3B::BLUE);
}

// ---- Mosaics --------------------------------------------------------------------------------

namespace {

class Mosaics : public Images {
protected:
    // A 100 x 300 tile texture, stored under "tile.png".
    kelo::Texture tileTexture() {
        engine::TextureCache::getInstance()->addTexture(pictures_test::makeTexture(100, 300),
                                                        "tile.png");
        return kelo::Texture("tile.png", false);
    }
    MosaicBackgroundImage* laidOutMosaic(MosaicBackgroundImage* m, const Size& size) {
        m->setAbsoluteSize(size);
        scene->addChild(m);
        kelo::Node::updateNodes();
        return m;
    }
    // (column, row from the top) of every shown tile.
    std::set<std::pair<int, int>> shown(MosaicBackgroundImage* m) {
        std::set<std::pair<int, int>> out;
        const auto& tiles = m->getTiles();
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (tiles[i]->isVisible())
                out.insert({int(i) % m->getColumns(), int(i) / m->getColumns()});
        }
        return out;
    }
    static std::set<std::pair<int, int>> grid(std::initializer_list<int> columns,
                                              std::initializer_list<int> rows) {
        std::set<std::pair<int, int>> out;
        for (int c : columns) {
            for (int r : rows) out.insert({c, r});
        }
        return out;
    }
};

}  // namespace

// 1000 high with 300-high tiles: 5 rows shifted down by 200; the top row lies above the node.
TEST_F(Mosaics, ATextureMosaicCoversTheNodeFromTheTop) {
    MosaicBackgroundImage* m = MosaicBackgroundImage::create(tileTexture());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getTiles().size(), 1u);  // counted for the size at creation
    laidOutMosaic(m, Size(250, 1000));
    EXPECT_EQ(m->getColumns(), 4);
    EXPECT_EQ(m->getRows(), 5);
    EXPECT_EQ(m->getOffset(), Vec2(0, 200));
    EXPECT_EQ(m->getTiles().size(), 20u);
    EXPECT_EQ(m->getTiles()[0]->getPosition(), Vec2(50, 1150));  // column 0, top row
    EXPECT_EQ(m->getTiles()[16]->getPosition(), Vec2(50, -50));  // column 0, bottom row
    EXPECT_EQ(shown(m), grid({0, 1, 2}, {1, 2, 3, 4}));

    // A multiple of the tile: shifted by a whole tile, so the bottom row lies below the node.
    m->setAbsoluteSize(Size(250, 900));
    kelo::Node::updateNodes();
    EXPECT_EQ(m->getRows(), 4);
    EXPECT_EQ(m->getOffset(), Vec2(0, 300));
    EXPECT_EQ(shown(m), grid({0, 1, 2}, {0, 1, 2}));
}

TEST_F(Mosaics, TheOverlayHidesTilesWhollyUnderIt) {
    MosaicBackgroundImage* m =
        laidOutMosaic(MosaicBackgroundImage::create(tileTexture()), Size(250, 1000));
    m->setFrame(Vec2(10, 10));
    EXPECT_TRUE(m->getFrameSize().equals(Size(10.5f, 10.5f)));
    // Rows 2 and 3 (y 100 to 700) lie inside the rectangle less its frame; the rectangle passes
    // the node's left and right edges, so whole rows go.
    m->setOverlayRect(Rect(-30, 80, 300, 650), 1.0f);
    EXPECT_EQ(shown(m), grid({0, 1, 2}, {1, 4}));
    m->setOverlayRect(Rect(-30, 80, 300, 650), 1.0f);  // unchanged: nothing
    EXPECT_EQ(shown(m), grid({0, 1, 2}, {1, 4}));
    // At scale 2 the size and the frame double, not the origin: the frame now keeps column 2
    // and row 3 partly uncovered.
    m->setOverlayRect(Rect(-30, 80, 150, 325), 2.0f);
    auto scaled = grid({0, 1, 2}, {1, 2, 3, 4});
    scaled.erase({0, 2});
    scaled.erase({1, 2});
    EXPECT_EQ(shown(m), scaled);
    // Narrower than the node: only the column wholly under it (100 to 200).
    m->setOverlayRect(Rect(80, 80, 150, 650), 1.0f);
    auto narrow = grid({0, 1, 2}, {1, 2, 3, 4});
    narrow.erase({1, 2});
    narrow.erase({1, 3});
    EXPECT_EQ(shown(m), narrow);

    m->setOverlayRect(Rect::ZERO, 1.0f);  // the visibility pass only
    EXPECT_EQ(shown(m), grid({0, 1, 2}, {1, 2, 3, 4}));
    m->setOverlayEnabled(false);
    m->setOverlayRect(Rect(-30, 80, 300, 650), 1.0f);
    EXPECT_EQ(shown(m), grid({0, 1, 2}, {1, 2, 3, 4}));
}

TEST_F(Mosaics, ANumberedMosaicIsFiveByFiveCentred) {
    kelo::Texture atlas("bg_test.png", false);
    std::map<int, kelo::Frame> frames;
    engine::Texture2D* sheet = pictures_test::makeTexture(200, 150);
    for (int i = 1; i <= 25; ++i) {
        std::string name = "bg_test_" + std::to_string(i);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(
                sheet, Rect(float((i - 1) % 5) * 40, float((i - 1) / 5) * 30, 40, 30)),
            name);
        frames.emplace(i, kelo::Frame(atlas, name));
    }
    MosaicBackgroundImage* m = MosaicBackgroundImage::create(atlas, frames);
    ASSERT_NE(m, nullptr);
    laidOutMosaic(m, Size(150, 100));
    EXPECT_EQ(m->getColumns(), 5);
    EXPECT_EQ(m->getRows(), 5);
    EXPECT_EQ(m->getOffset(), Vec2(25, 25));
    ASSERT_EQ(m->getTiles().size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(m->getTiles()[size_t(i)]->getSpriteFrame(), frames.at(i + 1).get_frame()) << i;
    }
    EXPECT_EQ(m->getTiles()[0]->getPosition(), Vec2(-5, 110));
    // Columns 0-4 all touch the 150-wide node; row 0 (95 to 125) and row 4 (-25 to 5) do too.
    EXPECT_EQ(shown(m).size(), 25u);
    m->setAbsoluteSize(Size(100, 100));
    kelo::Node::updateNodes();
    EXPECT_EQ(m->getOffset(), Vec2(50, 25));
    EXPECT_EQ(shown(m), grid({1, 2, 3}, {0, 1, 2, 3, 4}));

    frames.erase(13);
    EXPECT_EQ(MosaicBackgroundImage::create(atlas, frames), nullptr);
}

TEST_F(Mosaics, AMissingTextureGivesAnEmptyMosaic) {
    MosaicBackgroundImage* m = MosaicBackgroundImage::create(kelo::Texture("missing.png", false));
    ASSERT_NE(m, nullptr);
    laidOutMosaic(m, Size(300, 300));
    m->setOverlayRect(Rect(0, 0, 100, 100), 1.0f);
    EXPECT_TRUE(m->getTiles().empty());
    EXPECT_EQ(m->getTexture().get_path(), "missing.png");
}
