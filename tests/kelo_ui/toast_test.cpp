// The toast (timing of "show_toast", re-arming, bad payloads) and the notification banner
// (slides, content replacement, paper scale, destroy and remake).
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/file_utils.h"
#include "image_fixture.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/toast.h"

using kelo::Notification;
using kelo::Toast;

namespace {

// Drives the toast and the banner in a running 480 x 320 scene, stepping time by hand and reading
// back visibility, opacity, position and size. The fixture supplies artwork through static default
// functions and owns a root node that covers the screen; both widgets hang from that root. Texts
// reach the toast as events, while the banner is a singleton called directly and attached to the
// root on first use. Sizes are valid only after a layout drain, so a test runs some frames before
// it reads them.
class Messages : public pictures_test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(
            std::string(KELO_SOURCE_DIR) + "/assets/imgs/width_480", true);
        screen::set(480, 320);
        screen::setPaper(300);
        Toast::set_default_sprite_9_function(
            [] { return kelo::Sprite_9(menu(), "bg_tutorial_message", 0.45f, false, true, 1.0f); });
        Notification::set_default_paper_function([] { return kelo::Frame(menu(), "paper"); });
        Notification::set_default_paper_header_function(
            [] { return kelo::Frame(menu(), "paper_header"); });
        root = kelo::Node::create();
        root->setAbsoluteSize(480, 320);
        root->setAbsolutePosition(240, 160);
        scene->addChild(root);
        kelo::Node::updateNodes();
    }
    // The singletons go first, while the scene is still there. The default functions are static
    // and would otherwise leak into the next test, so each is replaced by an empty one.
    void TearDown() override {
        t_singletons::destroy_all();
        Toast::set_default_sprite_9_function({});
        Notification::set_default_paper_function({});
        Notification::set_default_paper_header_function({});
        PictureTest::TearDown();
        engine::FileUtils::destroyInstance();
        localization::clear();
        screen::reset();
        environment::reset();
    }
    static kelo::Texture menu() { return kelo::Texture("menu.png", false); }
    // Goes through the event manager rather than a method of the toast, so the toast's own
    // subscription is tested too.
    void toast(const kelo::value& payload) {
        t_singleton<kelo::EventManager>::i()->dispatch_event(Toast::SHOW_TOAST_ID, payload);
    }
    // Frames of 10 ms, each followed by the root's layout drain.
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count: 0.3 s gives 30.5, cut to 30. Without it a
        // product just under a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) {
            frames(1);
            kelo::Node::updateNodes();
        }
    }
    // Initialises and attaches the singleton only while it has no parent, so repeated calls return
    // the same banner. After a destroy, the next call sets up a fresh one.
    Notification* banner() {
        Notification* n = t_singleton<Notification>::i();
        if (!n->getParent()) {
            n->init();
            root->addChild(n, 3);
        }
        return n;
    }

    kelo::Node* root = nullptr;
};

}  // namespace

TEST_F(Messages, ToastShowsForTwoSecondsAfterTheLastText) {
    Toast* t = Toast::create();
    ASSERT_NE(t, nullptr);
    root->addChild(t, 5);
    run(0.05f);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getContentSize().width, 3 * 480);

    toast("Hello");
    run(0.3f);
    EXPECT_TRUE(t->isVisible());
    // 200 of 255 is the toast's full opacity, so the fade-in has ended within 0.3 s.
    EXPECT_EQ(t->getOpacity(), 200);
    EXPECT_EQ(t->get_text()->getString(), "Hello");

    run(0.7f);  // 1 s after the first: a second text
    toast("Again");
    run(0.05f);
    EXPECT_EQ(t->get_text()->getString(), "Again");
    EXPECT_EQ(t->getOpacity(), 200);  // no second fade
    // By now the first text's two seconds are over; staying visible shows that the second text
    // restarted the countdown.
    run(1.0f);                        // 2.05 s after the first, 1.05 s after the second
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->getOpacity(), 200);
    // 0.05 + 1.0 + 1.25 = 2.3 s, which leaves 0.3 s after the two seconds for the toast to
    // disappear.
    run(1.25f);  // 2.3 s after the second
    EXPECT_FALSE(t->isVisible());

    // A payload that is not a string is ignored.
    toast(kelo::value(7));
    run(0.1f);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->get_text()->getString(), "Again");
}

TEST_F(Messages, ToastWithoutItsBubbleFailsAtCreation) {
    Toast::set_default_sprite_9_function({});
    // A debug build must die with a message containing "bubble"; with NDEBUG the statement simply
    // runs, and the inner check expects a null result.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(Toast::create(), nullptr), "bubble");
}

TEST_F(Messages, BannerSlidesInAndOut) {
    Notification* n = banner();
    n->set_string("Saved", Notification::SIZE_DEFAULT);
    run(0.05f);
    EXPECT_FALSE(n->isVisible());
    const float h = n->getContentSize().height;
    ASSERT_GT(h, 0);
    // The anchor is the middle of the top edge, so with h = 40 the banner rests at y = 360 and
    // spans 320 to 360, just off the screen. Shown, it sits at 320 and spans 280 to 320.
    EXPECT_EQ(n->getPositionY(), 320 + h);  // resting above the top edge
    EXPECT_EQ(n->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));

    n->hide();  // not shown: nothing
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    n->show();
    run(0.15f);
    const float half_way = n->getPositionY();
    EXPECT_LT(half_way, 320 + h);
    EXPECT_GT(half_way, 320);
    n->show();  // again: restarts from where it is
    run(0.15f);
    // A slide that began again from 320 + h would only be back at half_way after the same 0.15 s;
    // being lower proves that it carried on.
    EXPECT_LT(n->getPositionY(), half_way);
    run(0.3f);
    EXPECT_EQ(n->getPositionY(), 320);
    EXPECT_TRUE(n->isVisible());

    n->hide();
    run(0.3f);
    EXPECT_EQ(n->getPositionY(), 320 + h);
    EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(n->is_shown());
}

TEST_F(Messages, BannerContentReplacedTwiceInARow) {
    Notification* n = banner();
    n->set_string("First", Notification::SIZE_DEFAULT);
    // The extra reference keeps the replaced content alive, so that its parent can still be asked
    // for below.
    engine::RefPtr<kelo::Node> first(n->get_content());
    n->set_string("Second", Notification::SIZE_DEFAULT);
    // No frame runs between the two replacements, so removal of the old content cannot depend on a
    // later update.
    n->set_string("Third", Notification::SIZE_DEFAULT);
    run(0.05f);
    int named = 0;
    for (engine::Node* child : n->getChildren())
        named += child->getName() == Notification::CONTENT_NODE_NAME;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(first->getParent(), nullptr);
    auto* text = dynamic_cast<kelo::Text*>(n->get_content());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Third");
    // Height: the content's, plus twice the border.
    EXPECT_EQ(
        n->getContentSize().height,
        std::trunc(text->getContentSize().height * text->getScale()) + 2 * screen::getBorder());
}

TEST_F(Messages, BannerPaperFollowsAWideParent) {
    root->setAbsoluteSize(384, 320);  // 1.2 x the screen's shorter side
    run(0.01f);
    Notification* n = banner();
    n->set_string("Wide", Notification::SIZE_BY_PARENT);
    run(0.05f);
    ASSERT_NE(n->get_paper(), nullptr);
    EXPECT_FLOAT_EQ(n->get_paper()->getScaleX(), 1.2f);
    EXPECT_NEAR(n->get_paper()->getRelativeSizeByParent().height, 0.87f, 1e-5);
    EXPECT_FLOAT_EQ(n->get_header()->getScaleX(), 1.2f);
    // Only the width follows the parent; the header keeps its height.
    EXPECT_FLOAT_EQ(n->get_header()->getScaleY(), 1.0f);
    EXPECT_EQ(n->getContentSize().width, std::trunc(n->get_paper()->getContentSize().width * 1.2f));
}

TEST_F(Messages, BannerScaleFromDensityAndRemake) {
    environment::setDpi(160);
    environment::set_hud_dpi(320);
    Notification* n = banner();
    // The ratio of the two densities is 160 / 320 = 0.5, which is the x of the formula.
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.75f);  // x = 0.5: 0.5 + 0.5 x 0.5
    EXPECT_EQ(n->getParent(), root);

    t_singleton<Notification>::destroy();
    // Destroying the singleton also detaches it from its parent.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    environment::set_hud_dpi(0);  // no hud folder: scale 1
    Notification* again = banner();
    EXPECT_FLOAT_EQ(again->getScaleX(), 1.0f);
    EXPECT_EQ(again->getParent(), root);
}
