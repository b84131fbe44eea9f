// Draws the demo scene offscreen at a fixed dt and compares it with the checked-in reference
// picture, pixel by pixel within a small tolerance. On a mismatch the drawn picture and a
// difference picture are written into the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "demo_scene.h"
#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_library.h"
#include "engine/render/gl_view.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace {

using namespace engine;

constexpr int kChannelTolerance = 10;    // per channel
// The allowance is cut to whole pixels: a picture of 10,400 pixels may have 20 outliers (20.8 cut
// down).
constexpr double kOutlierShare = 0.002;  // share of pixels allowed past it

std::string source(const std::string& relative) {
    return std::string(KELO_SOURCE_DIR) + "/" + relative;
}

// Looks at the first face found for each family and wants a file name containing file_part, so a
// substitute font counts as missing. Text drawn with other fonts would differ from the reference
// even with a correct renderer.
bool fontsAsExpected() {
    struct Need {
        const char* family;
        const char* file_part;
    } needs[] = {{"DejaVu Sans", "DejaVuSans.ttf"},
                 {"Noto Sans Arabic", "NotoSansArabic-Regular"},
                 {"Noto Sans CJK SC", "NotoSansCJK-Regular"}};
    for (const auto& n : needs) {
        auto faces = systemFontFaces(n.family);
        if (faces.empty() || faces[0].file.find(n.file_part) == std::string::npos) return false;
    }
    return true;
}

TEST(RenderReference, DemoSceneMatchesTheReferencePicture) {
    if (!fontsAsExpected()) {
        GTEST_SKIP() << "fonts-dejavu-core, fonts-noto-core and fonts-noto-cjk are needed";
    }
    ImageRGBA reference;
    std::string error;
    ASSERT_TRUE(readImageFile(source("tests/data/engine/demo_reference.png"), reference, &error))
        << error;

    RefPtr<GLView> view = GLView::createOffscreen("reference", Size(demo::kWidth, demo::kHeight));
    ASSERT_TRUE(view);
    view->setDesignResolutionSize(demo::kWidth, demo::kHeight);
    view->setClearColor(demo::kClearColor);
    view->attach();
    Scene* scene = demo::createDemoScene(source(demo::kDataDir));
    ASSERT_NE(scene, nullptr);
    Director::getInstance()->runWithScene(scene);
    // A fixed number of equal steps brings the scene to the same state on a fast or slow machine.
    Director::getInstance()->stepFrames(demo::kReferenceFrames, demo::kReferenceDt);
    ImageRGBA drawn;
    // The pixels have to be copied out while the view still exists; the comparison below works on
    // drawn alone.
    ASSERT_TRUE(view->readPixels(drawn, &error)) << error;
    // The director goes before the view and the view before the caches, the same order as in
    // RenderFixture.
    Director::destroyInstance();
    view.reset();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FontLibrary::destroyInstance();

    // The loop indexes both pictures with the same i, so a smaller reference would be read past
    // its end.
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    ImageRGBA diff = drawn;
    size_t outliers = 0;
    int worst = 0;
    for (size_t i = 0; i < drawn.pixels.size(); i += 4) {
        // The largest of the red, green and blue errors; alpha is not compared. Drawn (100, 50,
        // 20) against (104, 62, 20) gives 12, which is past the tolerance of 10.
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(drawn.pixels[i + c] - reference.pixels[i + c]));
        worst = std::max(worst, d);
        if (d > kChannelTolerance) ++outliers;
        // Difference picture: grey where equal, red where off, brighter for larger errors.
        uint8_t v = static_cast<uint8_t>(std::min(255, d * 4));
        // Within the tolerance the grey is d * 4, so 40 at the brightest; beyond it the pixel is
        // plain red.
        diff.pixels[i] = d > kChannelTolerance ? 255 : v;
        diff.pixels[i + 1] = diff.pixels[i + 2] = d > kChannelTolerance ? 0 : v;
        diff.pixels[i + 3] = 255;
    }
    size_t pixels = drawn.pixels.size() / 4;
    bool ok = outliers <= static_cast<size_t>(pixels * kOutlierShare);
    if (!ok) {
        std::string dir = std::string(KELO_BINARY_DIR) + "/render_reference/";
        FileUtils::getInstance()->createDirectory(dir);
        writePNG(dir + "drawn.png", drawn);
        writePNG(dir + "difference.png", diff);
        ADD_FAILURE() << outliers << " of " << pixels << " pixels differ by more than "
                      << kChannelTolerance << " (worst " << worst << "); see " << dir
                      << "drawn.png and difference.png";
    }
}

}  // namespace
