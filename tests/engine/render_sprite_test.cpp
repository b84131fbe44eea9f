// Sprites on screen: texture rectangles with the rotated flag, flips, node rotation, tint,
// greyscale, trim offsets, culling, and what the renderer is handed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "engine/render/texture2d.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::RenderFixture;

// Six distinct colours for the cells (u, v) of a 2 x 3 frame, v from the top.
const Color4B kCells[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                           {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
// Cells are stored row by row, two to a row, so cell(1, 2) is kCells[5], the bottom right one.
// There is no range check: u must be 0 or 1 and v 0 to 2.
Color4B cell(int u, int v) {
    return kCells[u + 2 * v];
}

// The 2 x 3 frame as an image of 8 x 8 texels a cell, either as it stands or stored turned
// clockwise (3 x 2 cells). Cells are large because SDL's software renderer may sample up to a
// texel short of a texture's far edge.
constexpr int kTexels = 8;

// The image is 16 x 24 texels as it stands and 24 x 16 when turned. Both hold the same picture, so
// a sprite that honours the rotated flag must look the same with either.
RefPtr<Texture2D> frameTexture(bool rotated) {
    int w = (rotated ? 3 : 2) * kTexels, h = (rotated ? 2 : 3) * kTexels;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
            int cx = tx / kTexels, cy = ty / kTexels;
            // Stored clockwise: frame cell (u, v) lies at (2 - v, u).
            int u = rotated ? cy : cx, v = rotated ? 2 - cx : cy;
            // For example, the turned image's cell at cx = 0, cy = 1 gives u = 1, v = 2: the
            // frame's bottom right corner is stored at the bottom left.
            const Color4B& c = cell(u, v);
            uint8_t* p = &px[(static_cast<size_t>(ty) * w + tx) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    RefPtr<Texture2D> t;
    auto* raw = new Texture2D();
    t = raw;
    // The RefPtr already holds a reference, so the one from creation is given up here and the
    // texture dies with its last RefPtr.
    raw->release();
    EXPECT_TRUE(t->initWithRGBA8888(px.data(), px.size(), w, h));
    // Nearest-texel sampling keeps neighbouring cells from blending when the sprite is scaled or
    // turned, so the test can compare colours exactly.
    t->setAliasTexParameters();
    return t;
}

// This is the upright size, 16 x 24, and it is used for the turned texture as well: the rotated
// flag, not the rectangle, tells the sprite that width and height are swapped in storage.
const Rect kFrameRect(0, 0, 2 * kTexels, 3 * kTexels);

// A 2 x 3 texture for tests that look at geometry only.
RefPtr<Texture2D> smallTexture() {
    std::vector<uint8_t> px(2 * 3 * 4, 255);
    RefPtr<Texture2D> t;
    auto* raw = new Texture2D();
    t = raw;
    raw->release();
    EXPECT_TRUE(t->initWithRGBA8888(px.data(), px.size(), 2, 3));
    return t;
}

// World y points up while image rows run down from the top, so in an 80 pixel high image y = 40
// falls in row 39. Fractions are cut off, and the point must lie inside the image because nothing
// checks it.
Color4B pixelAt(const ImageRGBA& image, const Vec2& world) {
    int x = static_cast<int>(world.x);
    int y = image.height - 1 - static_cast<int>(world.y);
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Turns a colour into readable numbers, so a failed comparison prints "255,0,0,255" rather than
// raw bytes.
std::string str(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

class SpritePixels : public RenderFixture {};

TEST_F(SpritePixels, EveryCellLandsWhereTheTransformPutsIt) {
    struct Case {
        const char* name;
        bool rotated_frame;
        bool flip_x;
        bool flip_y;
        float rotation;
    } cases[] = {
        {"plain", false, false, false, 0},
        {"flipped x", false, true, false, 0},
        {"flipped y", false, false, true, 0},
        {"rotated frame", true, false, false, 0},
        {"rotated frame flipped x", true, true, false, 0},
        {"rotated frame flipped y", true, false, true, 0},
        {"node turned 90", false, false, false, 90},
        {"rotated frame, node turned 90", true, false, false, 90},
        {"node turned 30", false, false, false, 30},
        {"rotated frame, node turned 210", true, true, false, 210},
    };
    Scene* scene = makeView(80, 80);
    ASSERT_NE(scene, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> texture = frameTexture(c.rotated_frame);
        Sprite* sprite = Sprite::createWithTexture(texture.get(), kFrameRect, c.rotated_frame);
        ASSERT_NE(sprite, nullptr);
        // Each cell of 8 texels becomes 10 points wide, making the sprite 20 x 30. Its half
        // diagonal is about 18, so around (40, 40) it stays inside the 80 x 80 scene at any
        // rotation.
        sprite->setScale(10.0f / kTexels);
        sprite->setPosition(40, 40);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flip_x);
        sprite->setFlippedY(c.flip_y);
        scene->addChild(sprite);
        ImageRGBA image;
        ASSERT_TRUE(view_->readPixels(image));
        AffineTransform to_world = sprite->getNodeToWorldTransform();
        for (int v = 0; v < 3; ++v) {
            for (int u = 0; u < 2; ++u) {
                // v counts from the top but node space has y upwards, so cell (0, 0) has its
                // centre at (4, 20) in a node 16 x 24 in size.
                Vec2 centre((u + 0.5f) * kTexels, (3.0f - (v + 0.5f)) * kTexels);  // node space
                // Flipping changes which cell shows at a place, not the node's transform, so the
                // expected cell is mirrored here: with flip_x the left column shows u = 1.
                int su = c.flip_x ? 1 - u : u, sv = c.flip_y ? 2 - v : v;
                EXPECT_EQ(str(pixelAt(image, to_world.apply(centre))), str(cell(su, sv)))
                    << "cell " << u << "," << v;
            }
        }
        // The next case reads the whole scene again, and a leftover sprite at the same position
        // could cover or surround the new one.
        scene->removeChild(sprite);
    }
}

TEST_F(SpritePixels, TintOpacityAndGreyscale) {
    Scene* scene = makeView(40, 20);
    ASSERT_NE(scene, nullptr);
    // Over opaque black a half-transparent sprite leaves only its own colour scaled by its
    // opacity, which keeps the expected values simple.
    view_->setClearColor(Color4B(0, 0, 0, 255));
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    std::vector<uint8_t> red(4 * 4 * 4);
    // Only red and alpha are set; green and blue keep the zeros from the vector, giving opaque
    // (200, 0, 0).
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 200, red[i + 3] = 255;
    RefPtr<Texture2D> tw, tr;
    tw = new Texture2D();
    tw->release();
    tr = new Texture2D();
    tr->release();
    ASSERT_TRUE(tw->initWithRGBA8888(white.data(), white.size(), 4, 4));
    ASSERT_TRUE(tr->initWithRGBA8888(red.data(), red.size(), 4, 4));

    Sprite* tinted = Sprite::createWithTexture(tw.get());
    tinted->setScale(4);
    // Scaled by 4 the sprites are 16 points wide, covering 2 to 18 and 22 to 38, so neither
    // affects the pixel sampled in the other.
    tinted->setPosition(10, 10);
    tinted->setColor(Color3B(0, 128, 255));
    tinted->setOpacity(128);
    scene->addChild(tinted);
    Sprite* grey = Sprite::createWithTexture(tr.get());
    grey->setScale(4);
    grey->setPosition(30, 10);
    grey->setGreyscale(true);
    scene->addChild(grey);

    ImageRGBA image;
    ASSERT_TRUE(view_->readPixels(image));
    Color4B t = pixelAt(image, Vec2(10, 10));
    EXPECT_EQ(t.r, 0);
    EXPECT_NEAR(t.g, 64, 2);  // 128 tint at half opacity over black
    EXPECT_NEAR(t.b, 128, 2);
    Color4B g = pixelAt(image, Vec2(30, 10));
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Red weighs 0.299 in the usual luma formula, and 200 x 0.299 = 59.8.
    EXPECT_NEAR(g.r, 60, 2);  // luma of (200, 0, 0)
    // The colour texture itself is untouched by its greyscale copy.
    EXPECT_EQ(tr->getImage().pixels[0], 200);
    EXPECT_TRUE(tr->getGreyscaleTexture()->isGreyscaleCopy());
}

// Records the quads a visit hands over.
class RecordingRenderer : public Renderer {
public:
    // The base call comes first so the renderer's normal handling still takes place; the quad is
    // then copied for the test. Quads pile up over several visits until the test clears them.
    void drawQuad(const TexturedQuad& q) override {
        Renderer::drawQuad(q);
        quads.push_back(q);
    }
    std::vector<TexturedQuad> quads;
};

class SpriteQuads : public RenderFixture {};

TEST_F(SpriteQuads, TrimOffsetPlacesTheTrimmedRectangleInsideTheUntrimmedSize) {
    RefPtr<Texture2D> texture = smallTexture();
    // A 2 x 3 piece of a 10 x 10 frame whose centre sits 1 right and 2 down of the frame's.
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 2, 3),
                                                               false, Vec2(1, -2), Size(10, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    // With this anchor, the default position and an identity parent transform, node space equals
    // the space of the recorded corners, so offsets can be read off directly.
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    RecordingRenderer r;
    sprite->visit(&r, AffineTransform::IDENTITY, 0);
    ASSERT_EQ(r.quads.size(), 1u);
    // Centred: (10 - 2) / 2 + 1 = 5 across, (10 - 3) / 2 - 2 = 1.5 up.
    EXPECT_EQ(r.quads[0].corners[0], Vec2(5, 1.5f));
    // Corner 0 is the bottom left and corner 3 the top right, so this is (5 + 2, 1.5 + 3).
    EXPECT_EQ(r.quads[0].corners[3], Vec2(7, 4.5f));
    // Flipped, the offset mirrors too.
    sprite->setFlippedX(true);
    r.quads.clear();
    sprite->visit(&r, AffineTransform::IDENTITY, 0);
    // The piece covered 5 to 7 of 10 across; mirrored, it covers 3 to 5. The height is unchanged
    // because only x is flipped.
    EXPECT_EQ(r.quads[0].corners[0], Vec2(3, 1.5f));
}

TEST_F(SpriteQuads, NodesWhollyOutsideTheScreenAreCulledAndEdgesCount) {
    RefPtr<Texture2D> texture = smallTexture();
    struct Case {
        const char* name;
        Vec2 position;  // bottom-left corner of a 2 x 3 sprite
        bool drawn;
    } cases[] = {
        {"inside", {10, 10}, true},
        {"right edge touching", {100, 10}, true},
        {"just past the right", {100.5f, 10}, false},
        {"left of the screen", {-2.5f, 10}, false},
        {"touching from the left", {-2, 10}, true},
        {"above", {10, 101}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(texture.get());
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        s->setPosition(c.position);
        // A new recorder for each case starts both the quad list and the culled count at zero.
        RecordingRenderer r;
        // Touching the edge still counts as visible: a 2 wide sprite at x = -2 ends exactly at 0
        // and is drawn, while at -2.5 it ends at -0.5 and is culled.
        r.setVisibleRect(Rect(0, 0, 100, 100));
        s->visit(&r, AffineTransform::IDENTITY, 0);
        EXPECT_EQ(r.quads.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(r.getCulledCount(), c.drawn ? 0u : 1u);
    }
}

TEST_F(SpriteQuads, RepeatingTextureIsCutIntoPiecesInsideTheTexture) {
    RefPtr<Texture2D> texture = smallTexture();  // 2 x 3 pixels
    texture->setTexParameters(
        {TextureFilter::LINEAR, TextureFilter::LINEAR, TextureWrap::REPEAT, TextureWrap::REPEAT});
    Sprite* s = Sprite::createWithTexture(texture.get());
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setTextureRect(Rect(0, 0, 5, 3));  // two and a half copies across
    RecordingRenderer r;
    s->visit(&r, AffineTransform::IDENTITY, 0);
    // A width of 5 over a 2 pixel texture is cut into pieces of 2, 2 and 1.
    ASSERT_EQ(r.quads.size(), 3u);
    float covered = 0;
    for (const auto& q : r.quads) {
        for (const auto& t : q.tex_coords) {
            EXPECT_GE(t.x, 0.0f);
            // The coordinates are in pixels, not in 0 to 1, so the upper limit is the texture's
            // width of 2.
            EXPECT_LE(t.x, 2.0f);
        }
        covered += q.corners[1].x - q.corners[0].x;
    }
    EXPECT_FLOAT_EQ(covered, 5.0f);
    // The last piece spans just one texture pixel, the remaining half copy, instead of squeezing
    // the full width into the space.
    EXPECT_FLOAT_EQ(r.quads[2].tex_coords[1].x - r.quads[2].tex_coords[0].x, 1.0f);
}

TEST_F(SpriteQuads, MissingPicturesGiveNullSpritesAndEmptySpritesDrawNothing) {
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("no/such/atlas.png"), nullptr);
    // Unlike the failed lookups above, creating a sprite with no arguments succeeds; it simply has
    // no texture, and visiting it hands over no quads.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    RecordingRenderer r;
    empty->visit(&r, AffineTransform::IDENTITY, 0);
    EXPECT_TRUE(r.quads.empty());
    // A sprite without a texture takes the whole texture it is given.
    RefPtr<Texture2D> texture = smallTexture();
    empty->setTexture(texture.get());
    EXPECT_EQ(empty->getTextureRect(), Rect(0, 0, 2, 3));
    EXPECT_EQ(empty->getContentSize(), Size(2, 3));
}

TEST_F(SpriteQuads, BatchNodeTakesOnlySpritesOfItsTexture) {
    // Both textures hold the same pixels, so the batch can tell them apart only by the object, not
    // by the contents.
    RefPtr<Texture2D> a = smallTexture(), b = smallTexture();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(a.get(), 4);
    ASSERT_NE(batch, nullptr);
    batch->addChild(Sprite::createWithTexture(a.get()));
    batch->addChild(Sprite::createWithTexture(b.get()), 0, 7);
    batch->addChild(Node::create());
    // Only the first child is kept: the second uses another texture and the third is a plain node,
    // not a sprite. Both are turned away without stopping the test.
    EXPECT_EQ(batch->getChildrenCount(), 1u);
}

}  // namespace
