// Offscreen pictures of the screen widgets compared with checked-in references: a page of
// thumbnails, a button in its three looks, the banner with a text. Within a small tolerance; on a
// mismatch the drawn picture is written into the build folder. KELO_UPDATE_REFERENCES=1 rewrites
// the references instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_library.h"
#include "engine/render/gl_view.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "kelo/core/async_task.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/button.h"
#include "kelo/ui/puzzle_preview.h"
#include "kelo/ui/toast.h"

namespace {

// Each test puts real widgets into an offscreen window of fixed size, advances the engine by fixed
// time steps until the look has settled, and compares the pixels with a stored picture. The
// fixture builds the window, scene, root node and widget defaults before a test and takes down the
// process-wide state afterwards. Only the thumbnail test also waits in real time, because its
// pictures arrive asynchronously.
constexpr int kWidth = 480, kHeight = 320;
// A pixel is an outlier when its worst colour channel differs by more than this: 12 still passes,
// 13 counts.
constexpr int kChannelTolerance = 12;
// Of 480 x 320 = 153600 pixels this allows 460.8, cut to 460, so the 461st outlier fails the test.
constexpr double kOutlierShare = 0.003;

std::string source(const std::string& relative) {
    return std::string(KELO_SOURCE_DIR) + "/" + relative;
}

// Director, caches, singletons and the widgets' default functions outlive a single test, so
// whatever SetUp installs here TearDown removes again.
class ScreensPicture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(source("assets/imgs/width_480"), false);
        files->addSearchPath(source("assets"), false);
        screen::set(kWidth, kHeight);
        screen::setPaper(300);
        // A failed ASSERT in SetUp makes gtest skip the test body but still run TearDown, which
        // therefore also has to work on a half-built fixture.
        ASSERT_TRUE(t_singleton<Resources>::i()->readColorsFromText(readAsset("colors.json")));
        view = engine::GLView::createOffscreen("screens", engine::Size(kWidth, kHeight));
        ASSERT_TRUE(view);
        view->setClearColor(engine::Color4B(90, 110, 130, 255));
        view->attach();
        scene = engine::Scene::createWithSize(engine::Size(kWidth, kHeight));
        engine::Director::getInstance()->runWithScene(scene);
        root = kelo::Node::create();
        root->setAbsoluteSize(kWidth, kHeight);
        root->setAbsolutePosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(root);
        // These defaults belong to the widget classes and not to one widget, so they must be in
        // place before a test creates a button or shows the banner.
        kelo::Button::set_default_text_color_function([] { return -1; });
        kelo::Button::set_default_sprite_9_function(
            [] { return kelo::Sprite_9(menu(), "btn", 0.49f, false, true, 1.0f); });
        kelo::Notification::set_default_paper_function([] { return kelo::Frame(menu(), "paper"); });
        kelo::Notification::set_default_paper_header_function(
            [] { return kelo::Frame(menu(), "paper_header"); });
    }
    // The order matters: singletons such as the banner go while the scene still exists, then the
    // director, then the fixture's hold on the view. The autorelease pool is emptied before the
    // caches are destroyed.
    void TearDown() override {
        t_singletons::destroy_all();
        t_singleton<kelo::AsyncTask>::destroy();
        kelo::Button::set_default_text_color_function({});
        kelo::Button::set_default_sprite_9_function({});
        kelo::Notification::set_default_paper_function({});
        kelo::Notification::set_default_paper_header_function({});
        engine::Director::destroyInstance();
        view.reset();
        engine::AutoreleasePool::instance().clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontLibrary::destroyInstance();
        engine::FileUtils::destroyInstance();
        localization::clear();
        screen::reset();
    }
    static std::string readAsset(const std::string& name) {
        return engine::FileUtils::getInstance()->getStringFromFile(source("assets/" + name));
    }
    static kelo::Texture menu() { return kelo::Texture("menu.png", false); }
    // Time is simulated at 0.02 seconds a frame, so 25 frames are half a second on any machine.
    // Nodes are updated after the loop, so what that update changes is first seen by the next
    // frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Director::getInstance()->mainLoop(0.02f);
            kelo::Node::updateNodes();
        }
    }

    // Compares the drawn frame with tests/data/kelo_ui/<name>.png.
    void expectPicture(const std::string& name) {
        engine::ImageRGBA drawn;
        std::string error;
        ASSERT_TRUE(view->readPixels(drawn, &error)) << error;
        const std::string reference_path = source("tests/data/kelo_ui/" + name + ".png");
        const char* update = std::getenv("KELO_UPDATE_REFERENCES");
        // Only the exact value 1 rewrites the reference. Nothing is compared in that run, so it
        // passes whatever was drawn.
        if (update != nullptr && std::string(update) == "1") {
            ASSERT_TRUE(engine::writePNG(reference_path, drawn, &error)) << error;
            return;
        }
        engine::ImageRGBA reference;
        ASSERT_TRUE(engine::readImageFile(reference_path, reference, &error)) << error;
        // The loop below uses one index for both pictures, so equal sizes are a precondition for
        // reading the reference.
        ASSERT_EQ(drawn.width, reference.width);
        ASSERT_EQ(drawn.height, reference.height);
        size_t outliers = 0;
        // Steps over four bytes per pixel and compares the first three, so a difference in alpha
        // alone goes unnoticed.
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

    engine::RefPtr<engine::GLView> view;
    engine::Scene* scene = nullptr;
    kelo::Node* root = nullptr;
};

using ScreensPictureThreaded = ScreensPicture;

}  // namespace

TEST_F(ScreensPictureThreaded, PageOfThumbnails) {
    // Twenty boards of 10 x 10 to 15 x 15, in a 5 x 4 grid, with two colours.
    int arrived = 0;
    for (int i = 0; i < 20; ++i) {
        // Since 7i and i leave the same remainder when divided by 6, width and height are equal: i
        // = 8 gives 12 x 12.
        const int w = 10 + i % 6, h = 10 + (i * 7) % 6;
        std::string cells(static_cast<size_t>(w * h), '.');
        for (int k = 0; k < w * h; ++k) {
            const int x = k % w, y = k / w;
            // The first matching rule wins. Cell (0, 0) of board 0 satisfies all three and becomes
            // '0'; cells that match none stay '.'.
            if ((x * x + y * 3 + i) % 5 == 0)
                cells[k] = '0';
            else if ((x + y + i) % 7 == 0)
                cells[k] = '1';
            else if ((x + 2 * y) % 9 == 0)
                cells[k] = '/';
        }
        // The two colour numbers lie between 0 and 8 and always differ, being 4 apart modulo 9.
        auto* image = kelo::AsyncImage::create(
            kelo::PuzzlePreview(cells, w, h, {i % 9, (i + 4) % 9}, 60, 0.08f));
        ASSERT_NE(image, nullptr);
        image->setRemoveTextureOnExit(true);
        image->setOnTextureChangedListener([&arrived](kelo::AsyncSprite* sprite) {
            sprite->setVisible(true);
            ++arrived;
        });
        // Fills rows of five from the top left: board 0 is at (48, 280) and board 19 at (432, 40).
        image->setAbsolutePosition(48.0f + (i % 5) * 96.0f, kHeight - 40.0f - (i / 5) * 80.0f);
        root->addChild(image);
    }
    // The limit is in real time, because loading does not follow the simulated clock. The short
    // sleep in the loop leaves time for the background work.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived < 20 && std::chrono::steady_clock::now() < end) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops here after a timeout, so an incomplete page is neither compared nor written as a
    // reference.
    ASSERT_EQ(arrived, 20);
    // The last picture may have become visible after its frame was drawn, so one more frame is
    // needed to show it.
    frames(1);
    expectPicture("screens_thumbnails");
}

TEST_F(ScreensPicture, ButtonInItsThreeLooks) {
    kelo::Button* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = kelo::Button::create();
        ASSERT_NE(buttons[i], nullptr);
        buttons[i]->setAbsoluteSize(130, 56);
        buttons[i]->setAbsolutePosition(90.0f + i * 150.0f, kHeight / 2.0f);
        root->addChild(buttons[i]);
        buttons[i]->setText("Play", engine::Size::ZERO);
    }
    frames(2);
    // Pressed: the content shrinks to 0.9. Grey: the skin drawn in greyscale.
    buttons[1]->onTouchEvent(buttons[1], kelo::Base_node::TouchEventType::BEGAN);
    buttons[2]->get_bg()->get_scale_9()->setState(kelo::Scale9Sprite::State::GRAY);
    // 20 frames give the shrinking 0.4 seconds to finish before the pixels are read.
    frames(20);
    expectPicture("screens_button");
}

TEST_F(ScreensPicture, BannerWithAText) {
    // The banner is a shared singleton that the test initialises itself and adds to the root;
    // TearDown destroys it with the other singletons.
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    ASSERT_TRUE(banner->init());
    root->addChild(banner, 3);
    banner->set_string("Puzzle saved", kelo::Notification::SIZE_DEFAULT);
    banner->show();
    // Half a second lets the banner come in, and the check after it makes sure it has not been
    // hidden again before the comparison.
    frames(25);
    ASSERT_TRUE(banner->isVisible());
    expectPicture("screens_banner");
}
