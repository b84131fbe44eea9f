// Nine-slice geometry: caps, trimmed and rotated frames drawn exactly like the plain sprite,
// stretching, mirrored copies that never read outside their piece, flips, the grey state, hidden
// slices and the failure message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "image_fixture.h"
#include "kelo/ui/scale9_sprite.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using kelo::Mirrored_sprite;
using kelo::Scale9Sprite;
using pictures_test::drawn;
using pictures_test::texelAt;

namespace {

// Each test builds a nine-slice or mirrored sprite over one 64 x 64 texture, lets the drawn helper
// turn it into textured quads, and checks the geometry of those quads instead of rendered pixels.
// The main check asks which texel lies at a given point and compares that with an ordinary sprite
// of the same frame, so the plain sprite defines what is right. Other tests read the slices,
// scales and insets directly. Node space must equal world space for the point lookups to match, so
// sprites are anchored at the origin before they are compared.
struct FrameCase {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

// Frames of the 64 x 64 test texture: plain, rotated, trimmed, trimmed and rotated.
const FrameCase kFrames[] = {
    {"plain", Rect(0, 0, 30, 30), false, Vec2(0, 0), Size(30, 30)},
    {"rotated", Rect(32, 0, 30, 20), true, Vec2(0, 0), Size(30, 20)},
    {"trimmed", Rect(0, 32, 20, 30), false, Vec2(4, -3), Size(40, 40)},
    {"trimmed rotated", Rect(40, 32, 20, 16), true, Vec2(2, 1), Size(30, 24)},
};

// Holds the shared texture and builds frames and sprites from it. The rectangles in kFrames all
// lie inside 64 x 64, also when rotated: the last one is stored as 16 x 20 pixels from (40, 32),
// so it ends at (56, 52).
class Scale9 : public pictures_test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        texture = pictures_test::makeTexture(64, 64);
    }
    // Each call makes a new frame object, so a test that needs the same frame for two sprites
    // keeps the result in a variable.
    engine::SpriteFrame* frame(const FrameCase& c) {
        return engine::SpriteFrame::createWithTexture(texture, c.rect, c.rotated, c.offset,
                                                      c.original);
    }
    // Anchored at the origin, so node space is world space.
    Scale9Sprite* nineSlice(engine::SpriteFrame* f, const Rect& caps = Rect::ZERO,
                            bool mirrored = false) {
        // A null result is passed on and not asserted here, so the calling test decides whether
        // null is a failure.
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(f, caps, mirrored);
        if (s) s->setAnchorPoint(Vec2::ZERO);
        return s;
    }
    engine::Texture2D* texture = nullptr;
};

// Takes one point per drawing, so that a corner moved by stretching can be compared with its old
// place. Two points that both hit nothing count as equal, which is what lets the transparent
// margin of a trimmed frame match. The ASSERT leaves only this helper, so a caller that wants to
// stop must look at HasFailure itself.
void expectSameTexel(const std::vector<engine::TexturedQuad>& a, const Vec2& pa,
                     const std::vector<engine::TexturedQuad>& b, const Vec2& pb) {
    auto ta = texelAt(a, pa);
    auto tb = texelAt(b, pb);
    ASSERT_EQ(ta.has_value(), tb.has_value()) << "at (" << pa.x << ", " << pa.y << ")";
    if (!ta) return;
    EXPECT_NEAR(ta->x, tb->x, 1e-3) << "at (" << pa.x << ", " << pa.y << ")";
    EXPECT_NEAR(ta->y, tb->y, 1e-3) << "at (" << pa.x << ", " << pa.y << ")";
}

}  // namespace

// The trimmed frame stores 20 x 30 pixels of a 40 x 40 picture. Thirds come from the untrimmed
// size, so a cap is 40 / 3 = 13.33 and not 20 / 3 = 6.67.
TEST_F(Scale9, ZeroCapInsetsUseThirdsOfTheOriginalSize) {
    Scale9Sprite* s = nineSlice(frame(kFrames[2]));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getCapInsetsInUse().equals(Rect(40 / 3.0f, 40 / 3.0f, 40 / 3.0f, 40 / 3.0f)));
    EXPECT_EQ(s->getContentSize(), Size(40, 40));
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ZERO);
    // The helper overwrites the anchor, so the default one can only be seen on a sprite made
    // directly.
    EXPECT_EQ(Scale9Sprite::create()->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
}

// At its own size a nine-slice sprite shows every pixel exactly where the plain sprite shows
// it, whether the frame is trimmed, rotated or both, with thirds or with uneven caps.
TEST_F(Scale9, AtItsOwnSizeItDrawsLikeThePlainSprite) {
    // The uneven caps leave different borders on all four sides: on the 30 x 30 frame 7 left, 5
    // top, 30 - 7 - 12 = 11 right and 30 - 5 - 9 = 16 bottom. Swapped sides or axes would
    // therefore show.
    const Rect caps[] = {Rect::ZERO, Rect(7, 5, 12, 9)};
    for (const auto& c : kFrames) {
        for (const Rect& cap : caps) {
            SCOPED_TRACE(std::string(c.name) +
                         (cap.equals(Rect::ZERO) ? ", thirds" : ", uneven caps"));
            engine::SpriteFrame* f = frame(c);
            engine::Sprite* plain = engine::Sprite::createWithSpriteFrame(f);
            plain->setAnchorPoint(Vec2::ZERO);
            Scale9Sprite* s = nineSlice(f, cap);
            ASSERT_NE(s, nullptr);
            auto expected = drawn(plain);
            auto got = drawn(s);
            // Sampling at pixel centres keeps the points off the slice edges, where two quads
            // touch and either could answer. The edges here fall on whole numbers or on thirds
            // such as 13.33, never on a half.
            for (float y = 0.5f; y < c.original.height; y += 1.0f) {
                for (float x = 0.5f; x < c.original.width; x += 1.0f) {
                    expectSameTexel(got, Vec2(x, y), expected, Vec2(x, y));
                    // One wrong slice would otherwise report hundreds of points.
                    if (HasFailure()) return;
                }
            }
        }
    }
}

// Both frames are untrimmed, so the drawn bounds can be compared with the whole preferred size.
// The plain 30 x 30 frame grows to 67 x 45, which gives dx = 37 and dy = 15.
TEST_F(Scale9, StretchingKeepsTheCornersAndFillsTheSize) {
    for (const auto& c : {kFrames[0], kFrames[1]}) {
        SCOPED_TRACE(c.name);
        engine::SpriteFrame* f = frame(c);
        engine::Sprite* plain = engine::Sprite::createWithSpriteFrame(f);
        plain->setAnchorPoint(Vec2::ZERO);
        const Rect caps(6, 4, 10, 8);
        Scale9Sprite* s = nineSlice(f, caps);
        const Size big(c.original.width * 2 + 7, c.original.height * 1.5f);
        s->setPreferredSize(big);
        EXPECT_EQ(s->getPreferredSize(), big);
        auto expected = drawn(plain);
        auto got = drawn(s);
        EXPECT_TRUE(pictures_test::boundsOf(got).equals(Rect(Vec2::ZERO, big)));
        // Cap insets are measured from the top left of the picture while node space has y pointing
        // up, so the bottom border B is what remains below the centre part. For the 30 x 30 frame
        // L = 6, T = 4, R = 14 and B = 18.
        const float L = caps.origin.x, T = caps.origin.y;
        const float R = c.original.width - L - caps.size.width,
                    B = c.original.height - T - caps.size.height;
        const float dx = big.width - c.original.width, dy = big.height - c.original.height;
        // The bottom corners: the left one stays where it was and the right one moves by dx
        // without being scaled. In the plain frame x = 16.5 is found again at 53.5.
        for (float y = 0.5f; y < B; y += 1.0f) {
            for (float x = 0.5f; x < L; x += 1.0f)
                expectSameTexel(got, Vec2(x, y), expected, Vec2(x, y));
            for (float x = c.original.width - R + 0.5f; x < c.original.width; x += 1.0f) {
                expectSameTexel(got, Vec2(x + dx, y), expected, Vec2(x, y));
            }
        }
        // The top left corner moves up by dy only, so row 26.5 of the plain frame appears at 41.5.
        for (float y = c.original.height - T + 0.5f; y < c.original.height; y += 1.0f) {
            for (float x = 0.5f; x < L; x += 1.0f)
                expectSameTexel(got, Vec2(x, y + dy), expected, Vec2(x, y));
        }
        // The middle stretches: the centre of the node shows the centre of the middle part.
        expectSameTexel(got, Vec2(L + (big.width - L - R) / 2, B + (big.height - B - T) / 2),
                        expected, Vec2(L + caps.size.width / 2, B + caps.size.height / 2));
    }
}

// The two side caps need 20 points but get 10, so a middle computed by plain subtraction would be
// -10 wide.
TEST_F(Scale9, ASizeBelowTheCapsShrinksThemInsteadOfTurningThemOver) {
    Scale9Sprite* s = nineSlice(frame(kFrames[0]), Rect(10, 10, 10, 10));
    s->setContentSize(Size(10, 40));
    auto quads = drawn(s);
    EXPECT_TRUE(pictures_test::boundsOf(quads).equals(Rect(0, 0, 10, 40)));
    // The bounds alone would not reveal a negative middle, because a slice turned over across the
    // caps still lies between 0 and 10. The sign of each scale does.
    for (int i = 0; i < 9; ++i) {
        engine::Node* slice = s->getSlice(static_cast<Scale9Sprite::Slice>(i));
        ASSERT_NE(slice, nullptr);
        EXPECT_GE(slice->getScaleX(), 0.0f);
        EXPECT_GE(slice->getScaleY(), 0.0f);
    }
}

TEST_F(Scale9, InsetsAndPreferredSize) {
    Scale9Sprite* s = nineSlice(frame(kFrames[0]));
    s->setPreferredSize(Size(90, 50));
    // Each inset is a distance from its own edge, and the centre is what is left: 30 - 4 - 6 = 20
    // wide and 30 - 3 - 5 = 22 high. The preferred size is set first, so that every new cut has a
    // size to preserve.
    s->setInsetLeft(4);
    s->setInsetTop(3);
    s->setInsetRight(6);
    s->setInsetBottom(5);
    EXPECT_TRUE(s->getCapInsets().equals(Rect(4, 3, 20, 22)));
    EXPECT_EQ(s->getContentSize(), Size(90, 50));  // a new cut keeps the size
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    // Four zero insets mean that no caps were chosen, so the result is the zero rectangle and not
    // a centre of 30 x 30. The caps in use then fall back to thirds, 10 each.
    s->setInsetLeft(0), s->setInsetTop(0), s->setInsetRight(0), s->setInsetBottom(0);
    EXPECT_TRUE(s->getCapInsets().equals(Rect::ZERO));
    EXPECT_TRUE(s->getCapInsetsInUse().equals(Rect(10, 10, 10, 10)));

    // The copy starts from the original picture size, not from the 90 x 50 to which the source
    // sprite was stretched.
    Scale9Sprite* copy = s->resizableSpriteWithCapInsets(Rect(2, 2, 26, 26));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getOriginalSize(), Size(30, 30));
    EXPECT_TRUE(copy->getCapInsetsInUse().equals(Rect(2, 2, 26, 26)));
}

// Switching the mode replaces the nine slices by one sprite scaled to the size already set: 30 x
// 30 becomes 60 x 15, a factor of 2 across and 0.5 up.
TEST_F(Scale9, WithScaleNineOffTheWholePictureFillsTheSize) {
    engine::SpriteFrame* f = frame(kFrames[0]);
    Scale9Sprite* s = nineSlice(f);
    s->setContentSize(Size(60, 15));
    s->setScale9Enabled(false);
    ASSERT_NE(s->getWholeSprite(), nullptr);
    EXPECT_EQ(s->getSlice(Scale9Sprite::CENTER), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(60, 15));
    EXPECT_TRUE(pictures_test::boundsOf(drawn(s)).equals(Rect(0, 0, 60, 15)));
    // The whole sprite has to take over a changed anchor, otherwise the picture would stay at 0 to
    // 60 instead of moving to -60 to 0.
    s->setAnchorPoint(Vec2(1, 1));
    EXPECT_EQ(s->getWholeSprite()->getAnchorPoint(), Vec2(1, 1));
    EXPECT_TRUE(pictures_test::boundsOf(drawn(s)).equals(Rect(-60, -15, 60, 15)));
}

// A flip is kept as a negative scale in the base node, while the sprite's own getters report the
// positive value. The qualified calls go past those getters to read the stored sign.
TEST_F(Scale9, FlipsHideTheSign) {
    Scale9Sprite* s = nineSlice(frame(kFrames[0]));
    s->setScale(2);
    s->setFlippedX(true);
    EXPECT_EQ(s->getScaleX(), 2.0f);
    EXPECT_EQ(s->getScale(), 2.0f);
    EXPECT_EQ(s->engine::Node::getScaleX(), -2.0f);
    // A new scale given while flipped must keep the flip: 3 is stored as -3 on x, and y stays
    // positive.
    s->setScale(3);
    EXPECT_EQ(s->engine::Node::getScaleX(), -3.0f);
    EXPECT_EQ(s->engine::Node::getScaleY(), 3.0f);
    s->setFlippedX(false);
    s->setFlippedY(true);
    EXPECT_EQ(s->engine::Node::getScaleX(), 3.0f);
    EXPECT_EQ(s->getScaleY(), 3.0f);
    EXPECT_EQ(s->engine::Node::getScaleY(), -3.0f);
}

// The state is set before the frame and the cut change, so it has to be applied again to whatever
// is drawn afterwards.
TEST_F(Scale9, GreyStateSurvivesANewPicture) {
    Scale9Sprite* s = nineSlice(frame(kFrames[0]));
    s->setState(Scale9Sprite::State::GRAY);
    s->setSpriteFrame(frame(kFrames[1]));
    s->setCapInsets(Rect(3, 3, 10, 10));
    for (const auto& q : drawn(s)) EXPECT_TRUE(q.greyscale);
    s->setState(Scale9Sprite::State::NORMAL);
    for (const auto& q : drawn(s)) EXPECT_FALSE(q.greyscale);
}

// The choice to hide a slice must outlast the slice sprites, since new caps cut the picture again
// after the three calls.
TEST_F(Scale9, HiddenTopSlicesLeaveTheOthersAndStayHiddenAfterANewCut) {
    Scale9Sprite* s = nineSlice(frame(kFrames[0]));
    s->setTopLeftVisible(false);
    s->setTopVisible(false);
    s->setTopRightVisible(false);
    s->setCapInsets(Rect(5, 5, 20, 20));
    for (int i = 0; i < 9; ++i) {
        auto slice = static_cast<Scale9Sprite::Slice>(i);
        ASSERT_NE(s->getSlice(slice), nullptr);
        // Relies on the order of the enum: the three top slices have values below LEFT, and the
        // other six start there.
        EXPECT_EQ(s->getSlice(slice)->isVisible(), i >= Scale9Sprite::LEFT) << i;
    }
    s->setCenterVisible(false);
    EXPECT_FALSE(s->getSlice(Scale9Sprite::CENTER)->isVisible());
    EXPECT_TRUE(s->getSlice(Scale9Sprite::LEFT)->isVisible());
}

// An edge repeats along its length, so top and bottom are HORIZONTAL and left and right VERTICAL,
// while the centre repeats both ways. Corners keep their size and stay ordinary sprites.
TEST_F(Scale9, MirroredEdgesAndCentreAreMirroredSprites) {
    Scale9Sprite* s = nineSlice(frame(kFrames[0]), Rect::ZERO, true);
    const Mirrored_sprite::Position expected[] = {
        Mirrored_sprite::HORIZONTAL, Mirrored_sprite::VERTICAL, Mirrored_sprite::CENTER,
        Mirrored_sprite::VERTICAL, Mirrored_sprite::HORIZONTAL};
    const Scale9Sprite::Slice slices[] = {Scale9Sprite::TOP, Scale9Sprite::LEFT,
                                          Scale9Sprite::CENTER, Scale9Sprite::RIGHT,
                                          Scale9Sprite::BOTTOM};
    for (int i = 0; i < 5; ++i) {
        auto* m = dynamic_cast<Mirrored_sprite*>(s->getSlice(slices[i]));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->getMirrorPosition(), expected[i]);
    }
    for (auto corner : {Scale9Sprite::TOP_LEFT, Scale9Sprite::TOP_RIGHT, Scale9Sprite::BOTTOM_LEFT,
                        Scale9Sprite::BOTTOM_RIGHT}) {
        EXPECT_EQ(dynamic_cast<Mirrored_sprite*>(s->getSlice(corner)), nullptr);
    }
    // With caps of 10, the top edge has to fill 80 points from a piece 10 wide, and the centre 50
    // points in height.
    s->setContentSize(Size(100, 70));
    auto quads = drawn(s);
    EXPECT_TRUE(pictures_test::boundsOf(quads).equals(Rect(0, 0, 100, 70)));
    // Every slice reads inside its own third of the frame.
    for (const auto& q : quads) {
        // The limits are those of the whole 30 x 30 frame. The texture goes on beyond them, so a
        // copy that reads too far would show foreign pixels.
        for (const auto& t : q.tex_coords) {
            EXPECT_GE(t.x, 0.0f);
            EXPECT_LE(t.x, 30.0f);
            EXPECT_GE(t.y, 0.0f);
            EXPECT_LE(t.y, 30.0f);
        }
    }
}

// Lengths in pieces along the repeat axis, with the visible copies and the length of each.
TEST_F(Scale9, MirroredCopiesFillTheirLengthAndNeverReadOutsideThePiece) {
    // In each case copies times copy_pieces gives pieces, for example 4 x 0.75 = 3. Six pieces
    // still use four copies, each 1.5 pieces long, so these are stretched rather than read past
    // the piece.
    struct Case {
        float pieces;
        int copies;
        float copy_pieces;
    } cases[] = {
        {0.5f, 2, 0.25f}, {1.5f, 2, 0.75f}, {2.0f, 4, 0.5f}, {3.0f, 4, 0.75f}, {6.0f, 4, 1.5f}};
    struct Piece {
        const char* name;
        Rect rect;
        bool rotated;
    } pieces[] = {{"plain", Rect(4, 6, 10, 8), false}, {"rotated", Rect(20, 2, 10, 8), true}};
    for (const auto& piece : pieces) {
        for (auto position :
             {Mirrored_sprite::HORIZONTAL, Mirrored_sprite::VERTICAL, Mirrored_sprite::CENTER}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(piece.name) + " position " + std::to_string(position) +
                             " at " + std::to_string(c.pieces) + " pieces");
                Mirrored_sprite* m =
                    Mirrored_sprite::create(position, texture, piece.rect, piece.rotated);
                ASSERT_NE(m, nullptr);
                // HORIZONTAL and CENTER are measured along x, VERTICAL along y. CENTER also gets a
                // fixed 1.5 across, so both of its directions are in use.
                const bool along_x = position != Mirrored_sprite::VERTICAL;
                if (position == Mirrored_sprite::CENTER) {
                    m->setScale(c.pieces, 1.5f);
                } else if (along_x) {
                    m->setScaleX(c.pieces);
                } else {
                    m->setScaleY(c.pieces);
                }
                const float pw = piece.rect.size.width, ph = piece.rect.size.height;
                const float length = c.pieces * (along_x ? pw : ph);
                // Scaling a mirrored sprite changes its content size: 3 pieces of the plain
                // rectangle are 30 points along x or 24 along y.
                EXPECT_FLOAT_EQ(along_x ? m->getContentSize().width : m->getContentSize().height,
                                length);
                int visible = 0;
                for (engine::Sprite* copy : m->getCopies()) {
                    // The list can hold copies that are not needed at the current length, and only
                    // the visible ones count.
                    if (!copy->isVisible()) continue;
                    ++visible;
                    const float extent = along_x
                                             ? copy->getContentSize().width * copy->getScaleX()
                                             : copy->getContentSize().height * copy->getScaleY();
                    EXPECT_FLOAT_EQ(extent, c.copy_pieces * (along_x ? pw : ph));
                }
                // At 1.5 pieces across, the centre has two rows, so its count doubles.
                EXPECT_EQ(visible, position == Mirrored_sprite::CENTER ? 2 * c.copies : c.copies);

                // The stored piece: a rotated piece covers height x width pixels of the image.
                const Rect stored(piece.rect.origin,
                                  piece.rotated ? Size(ph, pw) : piece.rect.size);
                auto quads = drawn(m);
                // Coordinates inside a quad are interpolated between its corners, so checking the
                // corners bounds everything it reads.
                for (const auto& q : quads) {
                    for (const auto& t : q.tex_coords) {
                        EXPECT_TRUE(stored.containsPoint(t)) << t.x << ", " << t.y;
                    }
                }
                const Size drawn_size = m->getContentSize();
                EXPECT_TRUE(pictures_test::boundsOf(quads).equals(Rect(Vec2::ZERO, drawn_size)));
                // Neighbouring copies mirror each other: both sides of a join show the same texel.
                const float cell = c.copy_pieces * (along_x ? pw : ph);
                // For 3 plain pieces along x the cell is 7.5, and the joins are at 7.5, 15 and
                // 22.5. Simple repetition would put opposite ends of the copied part on the two
                // sides of a join, far beyond the tolerance of 0.05.
                for (int j = 1; j < c.copies; ++j) {
                    const float at = j * cell;
                    Vec2 before = along_x ? Vec2(at - 0.01f, 1.0f) : Vec2(1.0f, at - 0.01f);
                    Vec2 after = along_x ? Vec2(at + 0.01f, 1.0f) : Vec2(1.0f, at + 0.01f);
                    auto t1 = texelAt(quads, before), t2 = texelAt(quads, after);
                    ASSERT_TRUE(t1 && t2);
                    EXPECT_NEAR(t1->x, t2->x, 0.05f);
                    EXPECT_NEAR(t1->y, t2->y, 0.05f);
                }
                if (HasFailure()) return;
            }
        }
    }
}

// Exactly one piece is the special case: one quad and no mirrored pair, although shorter and
// longer lengths use two copies or more.
TEST_F(Scale9, MirroredSpriteAtItsOwnSizeShowsThePieceOnce) {
    Mirrored_sprite* m =
        Mirrored_sprite::create(Mirrored_sprite::VERTICAL, texture, Rect(4, 6, 10, 8), false);
    engine::Sprite* plain = engine::Sprite::createWithTexture(texture, Rect(4, 6, 10, 8));
    plain->setAnchorPoint(Vec2::ZERO);
    auto got = drawn(m);
    auto expected = drawn(plain);
    ASSERT_EQ(got.size(), 1u);
    for (float y = 0.5f; y < 8; y += 1)
        expectSameTexel(got, Vec2(5.5f, y), expected, Vec2(5.5f, y));
}

// A missing frame, a missing file and a piece of zero width all give null instead of an empty
// sprite.
TEST_F(Scale9, FailuresReturnNullAndTheNamedFormLogs) {
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Scale9Sprite::create("no_such_picture.png"), nullptr);
    EXPECT_EQ(Mirrored_sprite::create(Mirrored_sprite::CENTER, texture, Rect(0, 0, 0, 5), false),
              nullptr);

    // The form with insets fails silently and the form with only a name logs. Each capture must be
    // read before the next one starts, as gtest allows one at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no_such_frame", Rect::ZERO), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Could not allocate"), std::string::npos);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not allocate Scale9Sprite()"),
              std::string::npos);

    // The same form succeeds once the name is registered, so the null above came from the missing
    // name.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame(kFrames[0]), "known");
    EXPECT_NE(Scale9Sprite::createWithSpriteFrameName("known"), nullptr);
}
