// Time per frame of a board-like scene drawn offscreen with the software renderer: a 30 x 30
// board of cells from one atlas (with block lines, about 1,000 sprites) and 150 digit sprites
// for the clues, in a 1080 x 1920 frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/director.h"
#include "engine/render/gl_view.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Builds one synthetic board scene from the test atlas and measures it in two ways. The frame
// benchmark attaches an offscreen view, hands the scene to the director and times whole rendered
// frames. The visit benchmark needs no window: it walks the same scene into a local renderer and
// times that walk alone. Both end with teardown, so the next benchmark starts with new singletons
// and loads the atlas again.
constexpr int kColumns = 30;
constexpr int kRows = 30;
constexpr int kGlyphs = 150;
constexpr float kCell = 32.0f;
const Size kFrame(1080, 1920);

// Returns null when no sprite can be made for the frame name. The anchor is the bottom left
// corner, so x and y place that corner and cells set kCell apart line up.
Sprite* cellSprite(const char* frame, float x, float y, float sx, float sy) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setScale(sx, sy);
    s->setPosition(x, y);
    return s;
}

// Null when the test atlas is missing.
Scene* boardScene() {
    std::string atlas = std::string(KELO_SOURCE_DIR) + "/tests/data/engine/atlas.plist";
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) return nullptr;
    SpriteFrame* tile = SpriteFrameCache::getInstance()->getSpriteFrameByName("tile.png");
    if (!tile) return nullptr;
    Scene* scene = Scene::createWithSize(kFrame);
    // The batch receives up to 900 cells and 14 block lines, 914 sprites, which fits in the 1200
    // asked for.
    SpriteBatchNode* board = SpriteBatchNode::createWithTexture(tile->getTexture(), 1200);
    board->setPosition(100, 500);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // A fixed pattern that fills every fifth cell of a row, 180 in all: columns 0, 5, 10
            // in row 0 and 1, 6, 11 in row 1.
            bool filled = (r * 7 + c * 3) % 5 == 0;
            if (Sprite* s =
                    cellSprite(filled ? "fill.png" : "tile.png", c * kCell, r * kCell, 2, 2)) {
                if (filled) s->setColor(Color3B(40, 40, 60));
                board->addChild(s);
            }
        }
    }
    // Block lines every fifth cell, both ways: thin stretched cells.
    for (int k = 0; k <= kColumns; k += 5) {
        // Cells are drawn at scale 2 in steps of 32, hence the divisor 16: scale 60 spans the 960
        // units of the board and 0.25 gives a thickness of 4. Moving back by 2 centres the line on
        // the cell border. One loop serves both directions because the board is square.
        board->addChild(cellSprite("fill.png", k * kCell - 2, 0, 0.25f, kRows * kCell / 16));
        board->addChild(cellSprite("fill.png", 0, k * kCell - 2, kColumns * kCell / 16, 0.25f));
    }
    scene->addChild(board);
    SpriteBatchNode* clues = SpriteBatchNode::createWithTexture(tile->getTexture(), kGlyphs);
    for (int g = 0; g < kGlyphs; ++g) {
        std::string name = "digit_" + std::to_string(g % 10) + ".png";
        // The first 75 digits stand left of the board in 25 rows of three, the other 75 above it
        // in 25 columns of three. Digit 4 lands at (38, 538) and digit 79 at (138, 1524).
        float x =
            g < kGlyphs / 2 ? 10.0f + (g % 3) * 28.0f : 100.0f + ((g - kGlyphs / 2) / 3) * 38.0f;
        float y =
            g < kGlyphs / 2 ? 500.0f + (g / 3) * 38.0f : 1480.0f + ((g - kGlyphs / 2) % 3) * 44.0f;
        if (Sprite* s = cellSprite(name.c_str(), x, y, 1.5f, 1.5f)) clues->addChild(s);
    }
    scene->addChild(clues);
    return scene;
}

// Each path that has tried to build the scene must end here, or the next benchmark would inherit
// this one's director and caches.
void teardown() {
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}

// Clear, draw every sprite through SDL_RenderGeometry, present.
void BM_BoardFrame(benchmark::State& state) {
    RefPtr<GLView> view = GLView::createOffscreen("bench", kFrame);
    if (!view) {
        state.SkipWithError("no offscreen window");
        return;
    }
    view->attach();
    Scene* scene = boardScene();
    if (!scene) {
        state.SkipWithError("test atlas missing");
        teardown();
        return;
    }
    Director::getInstance()->runWithScene(scene);
    for (auto _ : state) view->renderFrame();
    state.counters["quads"] = static_cast<double>(view->getLastQuads());
    state.counters["draw_calls"] = static_cast<double>(view->getLastDrawCalls());
    teardown();
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

// The visit alone (transforms, culling, quads), with a renderer that only counts.
void BM_BoardVisit(benchmark::State& state) {
    Scene* scene = boardScene();
    if (!scene) {
        state.SkipWithError("test atlas missing");
        teardown();
        return;
    }
    // The director does not run this scene, so the benchmark holds its own reference until the
    // release below.
    scene->retain();
    Renderer counter;
    counter.setVisibleRect(Rect(Vec2::ZERO, kFrame));
    for (auto _ : state) {
        // Without the reset the count would add up over the iterations; with it, the reported
        // quads are those of a single visit.
        counter.resetCounters();
        scene->visit(&counter, AffineTransform::IDENTITY, 0);
    }
    state.counters["quads"] = static_cast<double>(counter.getQuadCount());
    scene->release();
    teardown();
}
BENCHMARK(BM_BoardVisit)->Unit(benchmark::kMicrosecond);

}  // namespace
