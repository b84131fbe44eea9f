// Puzzle thumbnails: the geometry, exact pixels of small boards (blocks, fractional lines,
// blending, damaged board texts), and the sprite's life around its worker request.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"
#include "kelo/core/async_task.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/puzzle_preview.h"
#include "node_fixture.h"

using kelo::PuzzlePreview;

namespace {

// Background (200, 200, 200), lines (0, 0, 100); game colours: 0 opaque red, 1 blue at 50 %.
const char* kColors = R"({"subtractor": 8,
  "ui_colors": [{"n": "tint", "c": "ffffff"}, {"n": "a", "c": "000000"}, {"n": "b", "c": "000000"},
                {"n": "c", "c": "000000"}, {"n": "back", "c": "c8c8c8"}, {"n": "line", "c": "000064"}],
  "game_colors": [{"n": "red", "c": "ffff0000", "i": false}, {"n": "blue", "c": "800000ff", "i": false}]})";

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Lets gtest print a mismatching colour as readable channel values.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kBack{200, 200, 200}, kLine{0, 0, 100}, kRed{255, 0, 0};

// `over` blended by alpha a over `under`, as the thumbnail does it.
Rgb blend(Rgb over, int alpha, Rgb under) {
    double a = alpha / 255.0;
    // Truncates twice, first the covering share and then the sum. The tests compare pixels
    // exactly, so rounding here could be off by one. For example, the red channel of blue at alpha
    // 127 over the background is 0 + 200 * (1 - 127 / 255) = 100.39, which becomes 100.
    auto ch = [&](int o, int u) { return static_cast<int>(static_cast<int>(o * a) + u * (1 - a)); };
    return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b)};
}

class Thumbnail : public ::testing::Test {
protected:
    // The thumbnails take their colours from the Resources singleton and their size limit from the
    // screen, so both must be set before a preview is made.
    void SetUp() override {
        screen::set(480, 800);
        ASSERT_TRUE(t_singleton<Resources>::i()->readColorsFromText(kColors));
    }
    // Both are global state; clearing them keeps one test's colours and screen size out of the
    // next.
    void TearDown() override {
        t_singletons::destroy_all();
        screen::reset();
    }
    // Reads a pixel from rows stored top to bottom, four bytes each in the order R, G, B, A. In a
    // picture 14 wide, (8, 3) starts at byte (3 * 14 + 8) * 4 = 200. There is no bounds check, so
    // callers assert the picture's size first. The alpha check holds for blended pixels too: the
    // finished thumbnail is opaque.
    static Rgb at(const PuzzlePreview& p, int x, int y) {
        const uint8_t* d =
            p.get_texture_data() + (static_cast<size_t>(y) * p.get_preview_width() + x) * 4;
        EXPECT_EQ(d[3], 255);
        return {d[0], d[1], d[2]};
    }
};

}  // namespace

TEST_F(Thumbnail, Geometry) {
    struct Case {
        const char* name;
        int w, h, size;
        float ratio;
        int screen_min;
        int cell, line, pitch, width, height;
    };
    // The minimum cell size wins over the requested size: 30 cells of 2 pixels make 60 although 10
    // was asked for. In the 25 x 0.08 case precision matters: 0.08f lies slightly below 0.08, so a
    // product taken in double would truncate to 1, while float arithmetic rounds it to 2.
    const Case cases[] = {
        {"10x10 on a large screen", 10, 10, 100, 0.08f, 480, 10, 0, 10, 100, 100},
        {"cell capped by the screen", 10, 10, 100, 0.08f, 240, 5, 0, 5, 50, 50},
        {"whole lines", 2, 2, 14, 0.5f, 480, 4, 2, 6, 14, 14},
        {"12 wide: three block lines", 12, 3, 117, 0.5f, 480, 6, 3, 9, 117, 30},
        {"tiny preview: cell at least 2", 30, 30, 10, 0.08f, 480, 2, 0, 2, 60, 60},
        {"25 x 0.08 is two whole pixels", 1, 1, 29, 0.08f, 1200, 25, 2, 27, 29, 29},
        {"no cells", 0, 5, 100, 0.08f, 480, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = PuzzlePreview::geometry(c.w, c.h, c.size, c.ratio, c.screen_min);
        EXPECT_EQ(g.cell, c.cell);
        EXPECT_EQ(g.whole_line, c.line);
        EXPECT_EQ(g.pitch, c.pitch);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
    }
}

TEST_F(Thumbnail, PixelsOfABoardWithWholeLines) {
    // 2 x 2, cell 4, lines 2, pitch 6: lines at 0-1, 6-7 and the closing one at 12-13.
    PuzzlePreview p("0.1/", 2, 2, {0, 1}, 14, 0.5f);
    // Draws on the calling thread, so the pixels can be read as soon as it returns.
    p.make();
    // Has to stop the test on failure, because the pixel reads below index the buffer with this
    // size.
    ASSERT_EQ(p.get_preview_width(), 14);
    ASSERT_EQ(p.get_preview_height(), 14);
    // The colour text gives blue an alpha of 80 hex, which is 128, yet the blended pixels are
    // expected at 127.
    const Rgb blue_on_back = blend({0, 0, 255}, 127, kBack);
    // Cells are painted after the lines, so a half-transparent cell lets the line before it show
    // through. This value tells that order apart from lines painted last.
    const Rgb blue_on_line = blend({0, 0, 255}, 127, kLine);
    struct Px {
        int x, y;
        Rgb want;
        const char* what;
    } expect[] = {
        {0, 0, kRed, "a filled cell covers the line before it"},
        {5, 5, kRed, "filled cell"},
        {8, 3, kBack, "empty cell"},
        {7, 3, kLine, "line between columns"},
        {9, 1, kLine, "line above the first row"},
        {13, 13, kLine, "closing line"},
        {3, 9, blue_on_back, "half-transparent cell over the background"},
        {3, 7, blue_on_line, "half-transparent cell over its line"},
        {9, 9, kBack, "crossed cell is blank"},
    };
    for (const Px& e : expect) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(at(p, e.x, e.y), e.want);
    }
}

TEST_F(Thumbnail, FractionalLinesOfATenByTen) {
    // Lines of 0.8 px: single pixels of alpha 204, after the position, or before it at block
    // boundaries and at the end.
    PuzzlePreview p(std::string(100, '.'), 10, 10, {0}, 100, 0.08f);
    p.make();
    ASSERT_EQ(p.get_preview_width(), 100);
    // 204 is 0.8 * 255: the part of a pixel that the line covers becomes its alpha.
    const Rgb faint = blend(kLine, 204, kBack);
    const int y = 5;  // no horizontal line here
    // Column 5 starts a new block, so its boundary has two faint pixels, 49 before the position
    // and 50 after it. At the right end just the one before, 99, is inside the picture.
    for (int x : {0, 10, 40, 49, 50, 60, 90, 99}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(p, x, y), faint);
    }
    // The direct neighbours must be plain background, which shows that a fractional line is not
    // spread over two pixels.
    for (int x : {1, 9, 11, 48, 51, 98}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(p, x, y), kBack);
    }
    // Where two faint lines cross, the second is blended over the first.
    EXPECT_EQ(at(p, 0, 0), blend(kLine, 204, faint));
}

TEST_F(Thumbnail, TwelveWideBoardClosesItsGrid) {
    // The third block line (at 114-116) lies inside the picture; the last cell ends at 113.
    PuzzlePreview p(std::string(36, '0'), 12, 3, {0}, 117, 0.5f);
    p.make();
    ASSERT_EQ(p.get_preview_width(), 117);
    // The picture ends with the 3-pixel line: 117 - 3 = 114. Row 10 lies in the line above the
    // second row of cells, but filled cells cover that line, so the red checks below hold there as
    // well.
    for (int x : {114, 115, 116}) EXPECT_EQ(at(p, x, 10), kLine) << x;
    EXPECT_EQ(at(p, 113, 10), kRed);
    EXPECT_EQ(at(p, 45, 10), kRed);  // the block line inside is covered by the cell before it
}

TEST_F(Thumbnail, DamagedBoardTextsStayInBounds) {
    struct Case {
        const char* name;
        std::string cells;
        std::vector<int> colors;
    };
    const Case cases[] = {
        {"colour index past the list", "9090", {0}},
        {"characters far past the digits", "zz~~", {0, 1}},
        {"longer than the board", std::string(500, '0'), {0}},
        {"shorter than the board", "0", {0}},
        {"no colours", "0000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture's size comes from the 2 x 2 given here and not from the text, so each
        // damaged text must still give 14 x 14 pixels.
        PuzzlePreview p(c.cells, 2, 2, c.colors, 14, 0.5f);
        p.make();
        ASSERT_EQ(p.get_preview_width(), 14);
        ASSERT_EQ(p.get_texture_data_size(), 14u * 14u * 4u);
        // Only colour 0 (red) can show; cells are read for the board's four cells only.
        auto want = [&](size_t i) {
            return i < c.cells.size() && c.cells[i] == '0' && !c.colors.empty() ? kRed : kBack;
        };
        EXPECT_EQ(at(p, 3, 3), want(0));
        EXPECT_EQ(at(p, 9, 3), want(1));
        // Index 3 is the board's last cell, so this also catches reading past a text that is too
        // short.
        EXPECT_EQ(at(p, 9, 9), want(3));
    }
    // A board without cells gives no buffer at all, so callers have to expect null even after
    // make().
    PuzzlePreview empty("0", 0, 0, {0}, 14, 0.5f);
    empty.make();
    EXPECT_EQ(empty.get_texture_data(), nullptr);
}

TEST_F(Thumbnail, DrawRectClipsToTheBuffer) {
    std::vector<uint32_t> buffer(4 * 3, PuzzlePreview::to_color(0, 0, 0, 255));
    const uint32_t white = PuzzlePreview::to_color(255, 255, 255, 255);
    PuzzlePreview::draw_rect(buffer.data(), 4, 3, -2, -2, 3, 3, white);            // only (0,0)
    PuzzlePreview::draw_rect(buffer.data(), 4, 3, 3, 2, 10, 10, white);            // only (3,2)
    PuzzlePreview::draw_border(buffer.data(), 4, 3, 0, 0.5f, true, false, white);  // at -1: nothing
    std::vector<uint32_t> want(4 * 3, PuzzlePreview::to_color(0, 0, 0, 255));
    // Pixel (3, 2) in a buffer 4 wide has index 2 * 4 + 3 = 11.
    want[0] = want[11] = white;
    EXPECT_EQ(buffer, want);
    // The packed word holds alpha, red, green and blue from the top byte down, which is not the
    // byte order that the finished texture data is read in.
    EXPECT_EQ(PuzzlePreview::to_color(1, 2, 3, 4), 0x04010203u);
}

// ---- The sprite and its request ---------------------------------------------------------------

namespace {

// Holds the worker inside process() until opened.
class Blocker : public kelo::AsyncTaskRequest {
public:
    static Blocker* make() {
        auto* b = new Blocker();
        b->autorelease();
        return b;
    }
    // Runs on the worker thread. The predicate covers an opening that came before the wait, and
    // the 10 s limit frees the worker if a test stops before opening it.
    void process() override {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(10), [this] { return open; });
    }
    void ready() override {}
    void release_worker() {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
    // Guards the flag below, which the test thread sets and the worker reads.
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
};

class ThumbnailSpriteThreaded : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        screen::set(480, 800);
        ASSERT_TRUE(t_singleton<Resources>::i()->readColorsFromText(kColors));
    }
    void TearDown() override {
        // The task queue is taken down before the scene and the Resources singleton, while what
        // its requests work with still exists.
        t_singleton<kelo::AsyncTask>::destroy();
        SceneTest::TearDown();
        t_singletons::destroy_all();
        screen::reset();
    }
    // Frames until `done` or 2 s of wall time.
    template <class F>
    bool frames_until(F done) {
        // Frames have to keep running because the result reaches the sprite through them, while
        // the worker needs real time; the short sleep gives it some. A steady clock keeps the
        // limit independent of changes to the system time.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < end) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    PuzzlePreview board() const { return PuzzlePreview("0.0.", 2, 2, {0}, 14, 0.5f); }
};

}  // namespace

TEST_F(ThumbnailSpriteThreaded, ArrivesOnceAndStaysInvisible) {
    auto* image = kelo::AsyncImage::create(board());
    ASSERT_NE(image, nullptr);
    // The size is known from the geometry before any texture exists, so layout does not have to
    // wait for the worker.
    EXPECT_EQ(image->getDefaultSize(), engine::Size(14, 14));
    kelo::AsyncSprite* sprite = image->get_sprite();
    int calls = 0;
    image->setOnTextureChangedListener([&](kelo::AsyncSprite* s) {
        ++calls;
        EXPECT_EQ(s, sprite);
    });
    image->setRemoveTextureOnExit(true);
    scene->addChild(image);
    ASSERT_TRUE(frames_until([&] { return calls > 0; }));
    // A few more frames give a repeated callback the chance to show up before the count is
    // checked.
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(sprite->is_pending());
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 14);
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 14, 14));
    EXPECT_EQ(sprite->getTexture()->getImage().pixels[0], 255);  // red cell at the top left

    // The thumbnail's own reference is dropped once, on the first exit only.
    engine::RefPtr<engine::Texture2D> texture(sprite->getTexture());
    // The count includes the test's own RefPtr, so the texture survives the release that follows.
    const unsigned before = texture->getReferenceCount();
    engine::RefPtr<kelo::AsyncImage> keep(image);
    image->removeFromParent();
    EXPECT_EQ(texture->getReferenceCount(), before - 1);
    // The removal flag is still set on this second round. Another release here would take away a
    // reference that the thumbnail no longer owns.
    scene->addChild(image);
    image->removeFromParent();
    EXPECT_EQ(texture->getReferenceCount(), before - 1);
}

TEST_F(ThumbnailSpriteThreaded, LeavingBeforeTheRequestRanGetsNothing) {
    Blocker* blocker = Blocker::make();
    // The blocker occupies the worker first, so the sprite's request stays waiting until the test
    // opens it.
    t_singleton<kelo::AsyncTask>::i()->addRequest(blocker);
    auto* sprite = kelo::AsyncSprite::create(board());
    int calls = 0;
    sprite->setOnTextureChangedListener([&](kelo::AsyncSprite*) { ++calls; });
    sprite->setRemoveTextureOnExit(true);
    scene->addChild(sprite);
    engine::RefPtr<kelo::AsyncSprite> keep(sprite);
    sprite->removeFromParent();
    // Leaving the scene cancels the request at once, while the worker is still held and cannot
    // have processed it.
    EXPECT_FALSE(sprite->is_pending());
    blocker->release_worker();
    frames(20);
    scene->addChild(sprite);  // back in the scene: the request is gone for good
    frames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

TEST_F(ThumbnailSpriteThreaded, FreedWhilePendingIsNeverCalledBack) {
    Blocker* blocker = Blocker::make();
    t_singleton<kelo::AsyncTask>::i()->addRequest(blocker);
    int calls = 0;
    auto* sprite = kelo::AsyncSprite::create(board());  // never shown: freed at the frame's end
    sprite->setOnTextureChangedListener([&](kelo::AsyncSprite*) { ++calls; });
    // These frames free the sprite while its request still waits behind the blocker. Opening the
    // worker earlier could deliver the texture before the sprite is gone.
    frames(2);
    blocker->release_worker();
    frames(20);
    EXPECT_EQ(calls, 0);  // and the sanitizer build sees any call into the freed sprite
}

TEST_F(ThumbnailSpriteThreaded, LateTextureForASpriteOffTheSceneIsReleased) {
    engine::RefPtr<kelo::AsyncSprite> sprite(kelo::AsyncSprite::create(board()));
    int calls = 0;
    sprite->setOnTextureChangedListener([&](kelo::AsyncSprite*) { ++calls; });
    auto* texture = new engine::Texture2D();
    texture->retain();  // the test's own look
    // The sprite takes over the creator's reference. It is off the scene, so it gives that
    // reference back at once: 1 from new, plus 1 from retain, minus 1 leaves the single count
    // checked below.
    sprite->changeTexture(texture);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    texture->release();
}
