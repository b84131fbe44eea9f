// Frames are drawn only when something on screen changed: every kind of change to a shown node
// draws the next frame, a still scene is not drawn again, changes nobody can see draw nothing,
// and the scheduler keeps running on the frames that are not drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::RenderFixture;

constexpr float DT = 1.0f / 60;

// Every byte, alpha included, gets the same value, so solidTexture(200) is a slightly see-through
// light grey. The RefPtr takes its own reference to the new object, so release() drops the one
// from creation and leaves t as the sole owner. A failed upload yields an empty pointer, which the
// ASSERT in SetUp catches.
RefPtr<Texture2D> solidTexture(uint8_t grey) {
    std::vector<uint8_t> px(4 * 4 * 4, grey);
    RefPtr<Texture2D> t;
    t = new Texture2D();
    t->release();
    if (!t->initWithRGBA8888(px.data(), px.size(), 4, 4)) return {};
    return t;
}

// The node pointers are plain borrowed ones: the nodes live as long as the scene graph holds them,
// and SetUp assigns them all again. Only the textures are held by counted references, so they
// outlast any sprite that drops them.
class Redraw : public RenderFixture {
public:
    // A 64 x 32 scene holding a group with a sprite, a hidden sprite, and a label; then frames
    // until the first picture is shown.
    void SetUp() override {
        scene_ = makeView(64, 32);
        ASSERT_NE(scene_, nullptr);
        texture_ = solidTexture(200);
        other_texture_ = solidTexture(90);
        ASSERT_TRUE(texture_ && other_texture_);
        group_ = Node::create();
        scene_->addChild(group_);
        sprite_ = Sprite::createWithTexture(texture_.get());
        sprite_->setPosition(16, 16);
        group_->addChild(sprite_);
        hidden_ = Sprite::createWithTexture(texture_.get());
        hidden_->setVisible(false);
        group_->addChild(hidden_);
        label_ = Label::create();
        label_->setString("a");
        scene_->addChild(label_);
        step(2);
    }

    // Frames advance by a fixed DT rather than by the wall clock, so frame counts translate
    // exactly into time: 60 steps are one second.
    void step(int frames) { Director::getInstance()->stepFrames(frames, DT); }
    uint64_t presented() const { return view_->getPresentedFrames(); }
    GLView* view() const { return view_.get(); }

    Scene* scene_ = nullptr;
    RefPtr<Texture2D> texture_;
    RefPtr<Texture2D> other_texture_;
    Node* group_ = nullptr;
    Sprite* sprite_ = nullptr;
    Sprite* hidden_ = nullptr;
    Label* label_ = nullptr;
};

TEST_F(Redraw, AStillSceneIsDrawnOnceAndNotAgain) {
    uint64_t before = presented();
    step(120);
    EXPECT_EQ(presented(), before);
    // The lower bounds leave room for frames counted before the test body. SetUp steps 2 frames
    // and this test 120, hence at least 122 in total.
    EXPECT_GE(view_->getUnchangedFrames(), 120u);
    // The frame clock runs on: the frames count and their time adds up.
    EXPECT_GE(Director::getInstance()->getTotalFrames(), 122u);
}

TEST_F(Redraw, EveryChangeOfAShownNodeDrawsTheNextFrameOnly) {
    struct Case {
        const char* name;
        // The change receives the fixture as an argument instead of capturing nodes, because the
        // loop below rebuilds the scene for each case and an earlier node pointer would be stale
        // by then.
        std::function<void(Redraw&)> change;
        bool drawn;
    };
    // Cases marked false either set a value the node already has (position 16, 16 and the text "a"
    // come from SetUp) or touch something that is not on screen. They prove that setters compare
    // before asking for a redraw.
    const std::vector<Case> cases = {
        {"moved", [](Redraw& t) { t.sprite_->setPosition(20, 16); }, true},
        {"moved to where it is", [](Redraw& t) { t.sprite_->setPosition(16, 16); }, false},
        {"parent moved", [](Redraw& t) { t.group_->setPositionX(3); }, true},
        {"scaled", [](Redraw& t) { t.sprite_->setScale(2); }, true},
        {"scaled in y", [](Redraw& t) { t.sprite_->setScaleY(0.5f); }, true},
        {"rotated", [](Redraw& t) { t.sprite_->setRotation(30); }, true},
        {"anchor", [](Redraw& t) { t.sprite_->setAnchorPoint(Vec2::ZERO); }, true},
        {"hidden", [](Redraw& t) { t.sprite_->setVisible(false); }, true},
        {"parent hidden", [](Redraw& t) { t.group_->setVisible(false); }, true},
        {"shown", [](Redraw& t) { t.hidden_->setVisible(true); }, true},
        {"opacity", [](Redraw& t) { t.sprite_->setOpacity(100); }, true},
        {"same opacity", [](Redraw& t) { t.sprite_->setOpacity(255); }, false},
        {"colour", [](Redraw& t) { t.sprite_->setColor(Color3B(255, 0, 0)); }, true},
        {"cascaded colour",
         [](Redraw& t) {
             // The group draws nothing of its own, so its colour can show only through its
             // children, which is why cascading is switched on first.
             t.group_->setCascadeColorEnabled(true);
             t.group_->setColor(Color3B(0, 0, 255));
         },
         true},
        {"texture", [](Redraw& t) { t.sprite_->setTexture(t.other_texture_.get()); }, true},
        {"texture rectangle", [](Redraw& t) { t.sprite_->setTextureRect(Rect(0, 0, 2, 2)); }, true},
        {"flipped", [](Redraw& t) { t.sprite_->setFlippedX(true); }, true},
        {"greyscale", [](Redraw& t) { t.sprite_->setGreyscale(true); }, true},
        {"blend", [](Redraw& t) { t.sprite_->setBlendFunc(BlendFunc::ADDITIVE); }, true},
        {"content size", [](Redraw& t) { t.group_->setContentSize(Size(5, 5)); }, true},
        {"z order", [](Redraw& t) { t.sprite_->setLocalZOrder(4); }, true},
        {"child added",
         [](Redraw& t) { t.group_->addChild(Sprite::createWithTexture(t.texture_.get())); }, true},
        {"child removed", [](Redraw& t) { t.sprite_->removeFromParent(); }, true},
        {"hidden child removed", [](Redraw& t) { t.hidden_->removeFromParent(); }, false},
        {"label text", [](Redraw& t) { t.label_->setString("b"); }, true},
        {"same label text", [](Redraw& t) { t.label_->setString("a"); }, false},
        {"label colour", [](Redraw& t) { t.label_->setTextColor(Color4B(1, 2, 3, 255)); }, true},
        {"label alignment",
         [](Redraw& t) { t.label_->setHorizontalAlignment(TextHAlignment::RIGHT); }, true},
        {"hidden node turned", [](Redraw& t) { t.hidden_->setRotation(90); }, false},
        {"node outside the scene moved",
         [](Redraw& t) {
             // The sprite is never added to a parent, so moving it cannot affect the picture. The
             // local reference keeps it alive until the lambda returns.
             RefPtr<Sprite> loose(Sprite::createWithTexture(t.texture_.get()));
             loose->setPosition(1, 1);
         },
         false},
        {"clear colour", [](Redraw& t) { t.view()->setClearColor(Color4B(0, 0, 80, 255)); }, true},
        {"frame size", [](Redraw& t) { t.view()->setFrameSize(48, 48); }, true},
        {"scene replaced",
         [](Redraw&) { Director::getInstance()->replaceScene(Scene::createWithSize(Size(8, 8))); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the body, so each case tears that
        // fixture down first and then builds a new one. The last SetUp is matched by the
        // framework's own TearDown.
        TearDown();
        SetUp();
        // Read after SetUp, whose own frames must not count towards the case.
        uint64_t before = presented();
        c.change(*this);
        step(1);
        EXPECT_EQ(presented(), before + (c.drawn ? 1u : 0u));
        // Five further frames without a change must leave the count alone, which shows that the
        // one drawn frame used up the request.
        step(5);
        EXPECT_EQ(presented(), before + (c.drawn ? 1u : 0u)) << "drawn again without a change";
    }
}

TEST_F(Redraw, ARunningActionDrawsEachFrameUntilItEnds) {
    sprite_->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    uint64_t before = presented();
    // The move lasts 0.5 s, or 30 frames of 1/60 s. After 29 it is still under way, so each of
    // these frames shifted the sprite and was presented.
    step(29);
    EXPECT_EQ(presented(), before + 29);
    // The total is now 60 frames, well past the end of the move: x stops at 16 + 30 = 46. The
    // bound of 31 presented frames allows one beyond the nominal 30, for rounding in the summed
    // time.
    step(31);
    EXPECT_FLOAT_EQ(sprite_->getPositionX(), 46.0f);
    EXPECT_LE(presented(), before + 31);
    // An animation of a hidden node draws nothing.
    uint64_t still = presented();
    hidden_->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    step(30);
    EXPECT_EQ(presented(), still);
    // The rotation has advanced although nothing was presented, so actions are stepped
    // independently of drawing.
    EXPECT_NE(hidden_->getRotation(), 0.0f);
}

TEST_F(Redraw, TimersFireOnFramesThatDrawNothing) {
    int fired = 0;
    scene_->schedule([&](float) { ++fired; }, 0.5f, "tick");
    uint64_t before = presented();
    // 121 frames are about 2.017 s, so the 0.5 s timer is due at 0.5, 1.0, 1.5 and 2.0. The extra
    // frame keeps rounding from pushing the fourth call out of the run.
    step(121);  // a little over two seconds
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(presented(), before);
}

TEST_F(Redraw, CapturesAlwaysDrawAndAnExposedWindowIsDrawnAgain) {
    uint64_t before = presented();
    ImageRGBA picture;
    // Reading pixels draws the scene even though nothing changed, and that drawing counts as a
    // presented frame.
    ASSERT_TRUE(view_->readPixels(picture));
    EXPECT_EQ(presented(), before + 1);
    // The capture showed the scene as it is: the next frame has nothing new.
    step(1);
    EXPECT_EQ(presented(), before + 1);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = view_->getWindowId();
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    // SDL_PushEvent returns 1 once the event is queued, 0 if a filter dropped it and a negative
    // value on error, so only 1 lets the test go on.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    step(1);  // the pump reads the event before the frame is drawn
    EXPECT_EQ(presented(), before + 2);
}

// A node whose drawing moves another node (as a layout run while drawing does): the frame
// after it is drawn too, so the move shows.
class MovesWhenDrawn : public Sprite {
public:
    static MovesWhenDrawn* create(Texture2D* texture, Node* other) {
        auto* node = new MovesWhenDrawn();
        node->initWithTexture(texture);
        node->_other = other;
        return static_cast<MovesWhenDrawn*>(node->autorelease());
    }
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override {
        if (_other != nullptr) _other->setPositionY(_other->getPositionY() + 1);
        // Clearing the pointer makes the move happen once. Otherwise every draw would cause
        // another change, and the scene would never become still.
        _other = nullptr;
        Sprite::draw(renderer, transform, flags);
    }

private:
    Node* _other = nullptr;
};

TEST_F(Redraw, AChangeMadeWhileDrawingIsDrawnInTheNextFrame) {
    uint64_t before = presented();
    // The first frame is due to the added child, the second to the move made during the first. By
    // then _other is null, so the three frames after that draw nothing.
    scene_->addChild(MovesWhenDrawn::create(texture_.get(), sprite_), -1);
    step(1);
    EXPECT_EQ(presented(), before + 1);
    step(1);
    EXPECT_EQ(presented(), before + 2);
    step(3);
    EXPECT_EQ(presented(), before + 2);
}

TEST_F(Redraw, ComingBackFromTheBackgroundDrawsAgain) {
    auto* director = Director::getInstance();
    director->stopAnimation();
    uint64_t before = presented();
    step(3);
    EXPECT_EQ(presented(), before);
    director->startAnimation();
    // No node changed while the director was stopped, so this frame is drawn because of
    // startAnimation alone.
    step(1);
    EXPECT_EQ(presented(), before + 1);
}

}  // namespace
