// Descriptors: lazy atlas loading, unloading, the shared-frame crop, nine-slice cap insets from
// the inset fraction, sampling filters and missing pictures.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/file_utils.h"
#include "engine/render/image_io.h"
#include "image_fixture.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/descriptors.h"
#include "kelo/ui/scale9_sprite.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using kelo::Frame;
using kelo::Sprite_9;
using kelo::Texture;

namespace {

// A 128 x 64 atlas "pics.png" with the frames "box" (40 x 40) and "strip" (100 x 50, at 10, 10)
// in a folder of the build tree, searched first.
class Descriptors : public pictures_test::PictureTest {
protected:
    // Builds a small atlas on disk with known sizes, so the tests can work out their expected
    // numbers by hand.
    void SetUp() override {
        PictureTest::SetUp();
        // One folder per test: ctest runs the tests of this suite side by side.
        folder = std::string(KELO_BINARY_DIR) + "/pictures_descriptors/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        auto* files = engine::FileUtils::getInstance();
        files->createDirectory(folder);
        engine::ImageRGBA image;
        image.width = 128;
        image.height = 64;
        // Four bytes for each pixel. The tests look at sizes, frames and filters, so one plain
        // value everywhere is enough.
        image.pixels.assign(128 * 64 * 4, 200);
        // If a file cannot be written, the failure here is fatal and gtest skips the test body.
        ASSERT_TRUE(engine::writePNG(folder + "pics.png", image));
        ASSERT_TRUE(files->writeStringToFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>image</key><string>pics.png</string>
  <key>width</key><integer>128</integer><key>height</key><integer>64</integer>
  <key>frames</key><dict>
    <key>box</key><dict>
      <key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>40</integer><key>h</key><integer>40</integer>
      <key>rotated</key><false/>
      <key>offset_x</key><real>0</real><key>offset_y</key><real>0</real>
      <key>source_w</key><integer>40</integer><key>source_h</key><integer>40</integer>
    </dict>
    <key>strip</key><dict>
      <key>x</key><integer>10</integer><key>y</key><integer>10</integer>
      <key>w</key><integer>100</integer><key>h</key><integer>50</integer>
      <key>rotated</key><false/>
      <key>offset_x</key><real>0</real><key>offset_y</key><real>0</real>
      <key>source_w</key><integer>100</integer><key>source_h</key><integer>50</integer>
    </dict>
  </dict>
</dict></plist>
)",
                                             folder + "pics.plist"));
        // Put in front, so "pics.png" is found in this test's folder before any other.
        files->addSearchPath(folder, true);
        // Clears the last event, so the breadcrumb checks cannot match a message left from before
        // the test.
        logger::reset();
    }
    // Destroying FileUtils also drops the search path, so the next test does not look in this
    // folder.
    void TearDown() override {
        PictureTest::TearDown();
        engine::FileUtils::destroyInstance();
        t_singletons::destroy_all();
    }
    std::string folder;
};

}  // namespace

TEST_F(Descriptors, AtlasDescriptionIsTheImageNameWithPlist) {
    struct Case {
        const char* path;
        // The extension starts at the last dot of the file name. In "a.b/tiles" the dot belongs to
        // the folder, so ".plist" is appended, and "x.y.png" loses just its ".png".
        const char* plist;
    } cases[] = {{"menu.png", "menu.plist"},
                 {"bg.jpg", "bg.plist"},
                 {"a.b/tiles", "a.b/tiles.plist"},
                 {"x.y.png", "x.y.plist"}};
    for (const auto& c : cases)
        EXPECT_EQ(Texture(c.path, false).get_plist_path(), c.plist) << c.path;
}

TEST_F(Descriptors, NothingLoadsUntilUseAndAFrameLoadsItsAtlas) {
    const Texture pics("pics.png", false);
    const Frame box(pics, "box");
    auto* cache = engine::SpriteFrameCache::getInstance();
    // Creating the two descriptors has not touched either cache.
    EXPECT_EQ(cache->getSpriteFrameByName("box"), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);

    // The conversion to a frame pointer is what loads the atlas and registers its frames.
    engine::SpriteFrame* frame = box;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("box"), frame);
    EXPECT_EQ(box.get_original_size(), Size(40, 40));
    EXPECT_NE(Frame(pics, "strip").get_frame(), nullptr);  // same atlas, no second read
    // A name the atlas does not have gives null and a zero size, even though the atlas itself is
    // loaded.
    EXPECT_EQ(Frame(pics, "nothing").get_frame(), nullptr);
    EXPECT_EQ(Frame(pics, "nothing").get_original_size(), Size::ZERO);

    // Removes the frames as well as the texture. The descriptors hold only names, so `box` stays
    // usable and loads the atlas again.
    pics.unload();
    EXPECT_EQ(cache->getSpriteFrameByName("box"), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("pics.png"), nullptr);
    EXPECT_NE(box.get_frame(), nullptr);  // loaded again on the next use
}

// The texture cache goes by path, so descriptors with different mipmap settings share one texture.
// Asking for mipmaps adds them for the other users too.
TEST_F(Descriptors, MipmapsAndPixelFormat) {
    engine::Texture2D* plain = Texture("pics.png", false).get_texture();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasMipmaps());
    engine::Texture2D* mipmapped = Texture("pics.png", true).get_texture();
    EXPECT_EQ(mipmapped, plain);  // one texture, shared
    EXPECT_TRUE(mipmapped->hasMipmaps());

    // The second argument here is a pixel format and not the mipmap flag, and such a texture has
    // no mipmaps.
    Texture opaque("pics.png", Texture::RGB565);
    EXPECT_FALSE(opaque.get_mipmaps());
    opaque.set_default_pixel_format();
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), engine::PixelFormat::RGB565);
    // A number that is not a known format selects RGBA8888. The setting is global, so this also
    // replaces the RGB565 set above.
    Texture("pics.png", 7).set_default_pixel_format();
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), engine::PixelFormat::RGBA8888);
}

TEST_F(Descriptors, AntiAliasingFilters) {
    using F = engine::TextureFilter;
    struct Case {
        bool mipmaps;
        bool enabled;
        // The minifying filter depends on both settings. The magnifying filter stays linear in all
        // four cases, even with anti-aliasing off.
        F min;
    } cases[] = {{false, true, F::LINEAR},
                 {true, true, F::LINEAR_MIPMAP_LINEAR},
                 {false, false, F::NEAREST},
                 {true, false, F::NEAREST_MIPMAP_LINEAR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mipmaps ? "mipmapped" : "plain") +
                     (c.enabled ? ", on" : ", off"));
        // The texture is shared, so without this the mipmaps and filters of one case would carry
        // over to the next.
        engine::TextureCache::getInstance()->removeAllTextures();
        Texture texture("pics.png", c.mipmaps);
        texture.set_anti_aliasing_enabled(c.enabled);
        const engine::TexParams& params = texture.get_texture()->getTexParameters();
        EXPECT_EQ(params.min_filter, c.min);
        EXPECT_EQ(params.mag_filter, F::LINEAR);
        EXPECT_EQ(params.wrap_s, engine::TextureWrap::CLAMP_TO_EDGE);
        EXPECT_EQ(params.wrap_t, engine::TextureWrap::CLAMP_TO_EDGE);
    }
    Texture("missing.png", false).set_anti_aliasing_enabled(true);  // nothing happens
}

// A missing picture does not throw. Frames and nine-slices built on it give null in turn, so
// callers have to check the result.
TEST_F(Descriptors, AMissingImageGivesNullAndABreadcrumb) {
    Texture missing("missing.png", false);
    EXPECT_EQ(missing.get_texture(), nullptr);
    // The breadcrumb names both the picture and the method that asked for it.
    EXPECT_NE(logger::last_event().find("no texture: missing.png"), std::string::npos)
        << logger::last_event();
    EXPECT_NE(logger::last_event().find("kelo::Texture get_texture"), std::string::npos)
        << logger::last_event();
    EXPECT_EQ(static_cast<engine::Texture2D*>(missing), nullptr);
    EXPECT_EQ(Frame(missing, "box").get_frame(), nullptr);
    EXPECT_EQ(Sprite_9(missing, 0.25f, false, true, 1).get_sprite(), nullptr);
    EXPECT_EQ(Sprite_9(missing, "box", 0.25f, false, true, 1).get_sprite(), nullptr);
    EXPECT_EQ(kelo::common_textures::get_texture_2d("missing.png"), nullptr);

    // load_plist() reports under its own name, so the log tells which call met the missing
    // picture.
    Texture("missing.png", true).load_plist();
    EXPECT_NE(logger::last_event().find("kelo::Texture load_plist no texture: missing.png"),
              std::string::npos)
        << logger::last_event();
}

TEST_F(Descriptors, CropChangesTheSharedFrame) {
    struct Case {
        int dx, dy;
        // The crop is taken off the whole size, and the corner moves by half of it, rounded down.
        // For (5, 0) the width goes from 100 to 95 and x from 10 to 12; for (0, 6) the height goes
        // from 50 to 44 and y from 10 to 13.
        Rect rect;
        Size original;
    } cases[] = {{0, 6, Rect(10, 13, 100, 44), Size(100, 44)},
                 {5, 0, Rect(12, 10, 95, 50), Size(95, 50)},
                 {3, 3, Rect(11, 11, 97, 47), Size(97, 47)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Texture pics("pics.png", false);
        // Throws away the frame cropped by the previous case. Otherwise the crops would add up,
        // since they change the cached frame itself.
        pics.unload();
        Frame strip(pics, "strip");
        kelo::common_textures::crop(strip, c.dx, c.dy);
        engine::SpriteFrame* frame = strip;
        EXPECT_TRUE(frame->getRect().equals(c.rect));
        EXPECT_EQ(frame->getOriginalSize(), c.original);
        // Every later use sees the cropped frame.
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(Frame(pics, "strip"));
        EXPECT_EQ(sprite->getContentSize(), c.original);
    }
    // A null frame is accepted and ignored, so the result of a failed lookup can be passed on.
    kelo::common_textures::crop(static_cast<engine::SpriteFrame*>(nullptr), 0, 6);
}

TEST_F(Descriptors, NineSliceCapInsetsFromTheInset) {
    const Texture pics("pics.png", false);
    Sprite_9 framed(pics, "box", 0.25f, true, false, 0.5f);
    kelo::Scale9Sprite* sprite = framed;
    ASSERT_NE(sprite, nullptr);
    // 0.25 of 40 is an edge of 10 on each side, which leaves a centre of 20 x 20.
    EXPECT_TRUE(sprite->getCapInsets().equals(Rect(10, 10, 20, 20)));
    // The arguments after the inset are mirroring, whether the centre is drawn, and the default
    // size scale.
    EXPECT_TRUE(sprite->is_mirrored_enabled());
    EXPECT_FALSE(sprite->isSliceVisible(kelo::Scale9Sprite::CENTER));
    EXPECT_EQ(sprite->get_default_size_scale(), 0.5f);
    EXPECT_EQ(framed.get_original_size(), Size(40, 40));

    Sprite_9 whole(pics, 0.375f, false, true, 1.0f);
    kelo::Scale9Sprite* image = whole.get_sprite();
    ASSERT_NE(image, nullptr);
    // Without a frame name the whole picture is used, and the inset counts for each direction
    // separately: 0.375 of 128 is 48 and of 64 is 24, leaving a centre of 32 x 16.
    EXPECT_TRUE(image->getCapInsets().equals(Rect(48, 24, 32, 16)));
    EXPECT_EQ(image->getOriginalSize(), Size(128, 64));
    EXPECT_EQ(whole.get_original_size(), Size(128, 64));
    EXPECT_TRUE(image->isSliceVisible(kelo::Scale9Sprite::CENTER));
    // Sprites are not shared the way frames and textures are, so changing one does not affect
    // another made from the same descriptor.
    EXPECT_NE(framed.get_sprite(), sprite);  // a new sprite each time
}
