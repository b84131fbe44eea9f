// Textures, the texture store and the sprite-frame cache with its atlas descriptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::dataPath;
using render_test::RenderFixture;

// Base for tests that write their own atlas descriptions. It overrides SetUp only; the caches are
// dropped by the TearDown of RenderFixture, so one test's frames and textures do not reach the
// next.
class Atlas : public RenderFixture {
protected:
    // A folder of its own per test, holding a copy of the atlas image.
    void SetUp() override {
        // The test name keeps folders apart, so write() may use the same file name in two tests.
        // Nothing deletes the folder; a rerun overwrites the files.
        dir_ = ::testing::TempDir() + "render_atlas_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        FileUtils::getInstance()->createDirectory(dir_);
        std::ifstream in(dataPath("atlas.png"), std::ios::binary);
        // plist() names the image without a folder, so it has to lie beside the descriptions.
        std::ofstream out(dir_ + "atlas.png", std::ios::binary);
        out << in.rdbuf();
    }
    // The temporary stream is closed at the end of its statement, so the text is written out
    // before the path is returned. An older file of that name is replaced.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + name) << text;
        return dir_ + name;
    }
    std::string dir_;
};

// Wraps ready-made frame entries in a whole description that always claims a 128 x 128 image.
// frames is pasted in unescaped, which lets a test pass entries frame() would not produce, such as
// a string in place of a dictionary.
std::string plist(const std::string& frames, const std::string& image = "atlas.png") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>image</key><string>" +
           image +
           "</string>"
           "<key>width</key><integer>128</integer><key>height</key><integer>128</integer>"
           "<key>frames</key><dict>" +
           frames + "</dict></dict></plist>";
}

// One frame entry in the form plist() expects. w and h are the size before rotation, and no value
// is checked, so negative positions and zero sizes can be written on purpose.
std::string frame(const std::string& name, int x, int y, int w, int h, bool rotated = false) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) +
           "</integer><key>w</key><integer>" + std::to_string(w) +
           "</integer><key>h</key><integer>" + std::to_string(h) + "</integer><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "</dict>";
}

TEST_F(Atlas, FramesAreFoundOnlyAfterTheirDescriptionIsLoaded) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->getSpriteFrameByName("arrow.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(dataPath("atlas.plist")));
    std::string error;
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dataPath("atlas.plist"), &error)) << error;
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(dataPath("atlas.plist")));

    SpriteFrame* square = cache->getSpriteFrameByName("square.png");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getRect(), Rect(0, 0, 32, 32));
    EXPECT_EQ(square->getTexture()->getPixelsWide(), 128);
    SpriteFrame* arrow = cache->getSpriteFrameByName("arrow.png");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isRotated());
    EXPECT_EQ(arrow->getRect(), Rect(64, 0, 24, 40));  // unrotated size
    SpriteFrame* star = cache->getSpriteFrameByName("star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getOffset(), Vec2(4, -6));
    EXPECT_EQ(star->getOriginalSize(), Size(48, 48));
    // Every frame of one description shares one texture from the store.
    EXPECT_EQ(square->getTexture(), star->getTexture());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);

    // Loading again changes nothing.
    size_t count = cache->getSpriteFrameCount();
    EXPECT_TRUE(cache->addSpriteFramesWithFile(dataPath("atlas.plist")));
    EXPECT_EQ(cache->getSpriteFrameCount(), count);
    EXPECT_EQ(cache->getSpriteFrameByName("square.png"), square);
}

TEST_F(Atlas, DescriptionsAreFoundThroughTheSearchPaths) {
    // The description is asked for by its bare name, so dir_ has to come from the search path.
    FileUtils::getInstance()->setSearchPaths({dir_});
    write("menu.plist", plist(frame("button.png", 0, 0, 32, 32)));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("menu.plist"));
    EXPECT_NE(Sprite::createWithSpriteFrameName("button.png"), nullptr);
    // Drops the search path, which would otherwise still apply in later tests; RenderFixture does
    // not reset FileUtils.
    FileUtils::destroyInstance();
}

TEST_F(Atlas, ACropOfTheSharedFrameShowsInEveryLaterUse) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dataPath("atlas.plist")));
    Sprite* before = Sprite::createWithSpriteFrameName("square.png");
    ASSERT_NE(before, nullptr);

    // The cache hands out its own frame object, not a copy, so the two setters below change what
    // later lookups and sprites get.
    SpriteFrame* shared = cache->getSpriteFrameByName("square.png");
    shared->setRect(Rect(3, 3, 26, 26));
    shared->setOriginalSize(Size(26, 26));

    Sprite* after = Sprite::createWithSpriteFrameName("square.png");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getTextureRect(), Rect(3, 3, 26, 26));
    EXPECT_EQ(after->getContentSize(), Size(26, 26));
    EXPECT_EQ(cache->getSpriteFrameByName("square.png")->getRect(), Rect(3, 3, 26, 26));
    // A sprite made before keeps what it took.
    EXPECT_EQ(before->getTextureRect(), Rect(0, 0, 32, 32));
    // Setting the frame again brings the crop to it too.
    before->setSpriteFrame("square.png");
    EXPECT_EQ(before->getTextureRect(), Rect(3, 3, 26, 26));
}

TEST_F(Atlas, RemovingADescriptionRemovesOnlyTheFramesItStillOwns) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // two.png is in both files, at x = 8 in a and x = 16 in b. Loading b second makes it the
    // owner, so removing a takes away one.png but leaves two.png with b's rect.
    std::string a =
        write("a.plist", plist(frame("one.png", 0, 0, 8, 8) + frame("two.png", 8, 0, 8, 8)));
    std::string b =
        write("b.plist", plist(frame("three.png", 0, 8, 8, 8) + frame("two.png", 16, 0, 8, 8)));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(a));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(b));  // takes "two.png" over
    cache->removeSpriteFramesFromFile(a);
    EXPECT_EQ(cache->getSpriteFrameByName("one.png"), nullptr);
    ASSERT_NE(cache->getSpriteFrameByName("two.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("two.png")->getRect().origin, Vec2(16, 0));
    EXPECT_NE(cache->getSpriteFrameByName("three.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(a));
    // Loaded again after removal, it is read again.
    EXPECT_TRUE(cache->addSpriteFramesWithFile(a));
    EXPECT_NE(cache->getSpriteFrameByName("one.png"), nullptr);
}

TEST_F(Atlas, DamagedDescriptionsFailOrLoseOnlyTheirBadFrames) {
    // loads tells whether the file as a whole is accepted; it can be true with no usable frame
    // left. For the 128 pixel wide image, far.png ends at 120 + 16 = 136 and is dropped. rot.png
    // would fit unrotated (120 + 4 = 124), but rotation swaps its sides, so it too ends at 136.
    // ok.png and fine.png show that a bad neighbour does not cost a good frame.
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"not a property list", "this is not xml", false, {}, {}},
        {"empty file", "", false, {}, {}},
        {"no frames", plist("").substr(0, 60) + "</dict></plist>", false, {}, {}},
        {"image missing", plist(frame("x.png", 0, 0, 8, 8), "nowhere.png"), false, {}, {"x.png"}},
        {"frame outside the image",
         plist(frame("ok.png", 0, 0, 8, 8) + frame("far.png", 120, 0, 16, 8)),
         true,
         {"ok.png"},
         {"far.png"}},
        {"rotated frame outside the image",
         plist(frame("rot.png", 120, 0, 4, 16, true)),
         true,
         {},
         {"rot.png"}},
        {"negative position", plist(frame("neg.png", -4, 0, 8, 8)), true, {}, {"neg.png"}},
        {"zero size", plist(frame("flat.png", 0, 0, 0, 8)), true, {}, {"flat.png"}},
        {"a frame that is not a dictionary",
         plist("<key>odd.png</key><string>x</string>" + frame("fine.png", 0, 0, 8, 8)),
         true,
         {"fine.png"},
         {"odd.png"}},
        {"missing keys",
         plist("<key>bare.png</key><dict><key>x</key><integer>0</integer></dict>"),
         true,
         {},
         {"bare.png"}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own path, because a description already loaded is not read again.
        // The cache is not emptied between cases, so the frame names differ as well: a name left
        // by an earlier case would spoil an absent check.
        std::string path = write("case" + std::to_string(i++) + ".plist", c.text);
        std::string error;
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path, &error), c.loads);
        if (!c.loads) {
            EXPECT_FALSE(error.empty());
        }
        for (const char* n : c.present)
            EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(n), nullptr) << n;
        for (const char* n : c.absent)
            EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName(n), nullptr) << n;
    }
    std::string error;
    EXPECT_FALSE(
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir_ + "absent.plist", &error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

class Textures : public Atlas {};

TEST_F(Textures, RawRGBA8888BytesMakeATexture) {
    std::vector<uint8_t> px(3 * 2 * 4);
    // Bytes 0 to 23, each different, so a swapped channel or row shows up when the whole buffer is
    // compared.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i);
    RefPtr<Texture2D> t;
    t = new Texture2D();
    // The RefPtr holds its own reference, so giving up the one from new leaves it the sole owner,
    // and the texture goes when it does.
    t->release();
    // The content size is given apart from the pixel size: 3 x 2 pixels stand for a 6 x 4 area.
    ASSERT_TRUE(t->initWithRGBA8888(px.data(), px.size(), 3, 2, Size(6, 4)));
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_EQ(t->getContentSize(), Size(6, 4));
    EXPECT_EQ(t->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(t->getImage().pixels, px);
    EXPECT_FALSE(t->hasPremultipliedAlpha());

    // Each entry spoils one argument of the valid call (24 bytes, 3 x 2), so a wrong result points
    // at that check.
    struct Bad {
        const char* name;
        size_t length;
        int w, h;
    } bad[] = {{"short buffer", px.size() - 1, 3, 2},
               {"zero width", px.size(), 0, 2},
               {"negative height", px.size(), 3, -2}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        RefPtr<Texture2D> u;
        u = new Texture2D();
        u->release();
        EXPECT_FALSE(u->initWithRGBA8888(px.data(), b.length, b.w, b.h));
    }
    RefPtr<Texture2D> none;
    none = new Texture2D();
    none->release();
    EXPECT_FALSE(none->initWithRGBA8888(nullptr, 24, 3, 2));
}

TEST_F(Textures, TheStoreLoadsOnceReportsFailuresAndKeepsRemovedTexturesAlive) {
    TextureCache* store = TextureCache::getInstance();
    std::string detail;
    // A failed load gives null and tells the reason through the callback; the two failures differ,
    // no file here and an unreadable picture below.
    EXPECT_EQ(store->addImage(dir_ + "missing.png", [&](const std::string& d) { detail = d; }),
              nullptr);
    EXPECT_NE(detail.find("not found"), std::string::npos) << detail;
    std::string garbage = write("garbage.png", "not a picture at all");
    detail.clear();
    EXPECT_EQ(store->addImage(garbage, [&](const std::string& d) { detail = d; }), nullptr);
    EXPECT_NE(detail.find("decode"), std::string::npos) << detail;
    EXPECT_EQ(store->getTextureCount(), 0u);

    Texture2D* first = store->addImage(dir_ + "atlas.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(store->addImage(dir_ + "atlas.png"), first);
    EXPECT_EQ(store->getTextureForKey(dir_ + "atlas.png"), first);
    Sprite* user = Sprite::createWithTexture(first);
    ASSERT_NE(user, nullptr);
    // Held by hand until the release at the end, so the sprite's reference to the texture outlives
    // the store's.
    user->retain();
    store->removeTextureForKey(dir_ + "atlas.png");
    EXPECT_EQ(store->getTextureForKey(dir_ + "atlas.png"), nullptr);
    EXPECT_EQ(user->getTexture()->getPixelsWide(), 128);  // still valid for its sprite
    Texture2D* again = store->addImage(dir_ + "atlas.png");
    EXPECT_NE(again, nullptr);
    user->release();
}

TEST_F(Textures, PixelFormatMipmapsAndFiltersAreRecorded) {
    TextureCache* store = TextureCache::getInstance();
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
    Texture2D* opaque = store->addImage(dir_ + "atlas.png");
    // The default is global, so it is restored right after the load, before an assertion can leave
    // the test.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->getPixelFormat(), PixelFormat::RGB565);
    // Byte 4 * 127 + 3 = 511 is the alpha of column 127 in the first row. RGB565 has no alpha
    // bits.
    EXPECT_EQ(opaque->getImage().pixels[4 * 127 + 3], 255);  // transparent corner loads opaque

    EXPECT_FALSE(opaque->hasMipmaps());
    opaque->generateMipmap();
    EXPECT_TRUE(opaque->hasMipmaps());
    opaque->setAntiAliasTexParameters();
    EXPECT_EQ(opaque->getTexParameters().min_filter, TextureFilter::LINEAR_MIPMAP_LINEAR);
    EXPECT_TRUE(opaque->isSmoothSampling());
    TexParams nearest{TextureFilter::NEAREST_MIPMAP_LINEAR, TextureFilter::LINEAR,
                      TextureWrap::CLAMP_TO_EDGE, TextureWrap::CLAMP_TO_EDGE};
    opaque->setTexParameters(nearest);
    EXPECT_EQ(opaque->getTexParameters(), nearest);
    // The magnifying filter is linear here, yet a nearest minifying filter is enough to count as
    // not smooth.
    EXPECT_FALSE(opaque->isSmoothSampling());
}

}  // namespace
