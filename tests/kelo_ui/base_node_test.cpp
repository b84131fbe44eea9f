// Widget base: press states, hit tests, acceptance by ancestors, propagation up the widget chain,
// flips, listener bookkeeping. Touches go through the engine's dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelo/ui/base_node.h"
#include "kelo/ui/node.h"
#include "node_fixture.h"

using engine::Size;
using engine::Vec2;
using kelo::Base_node;
using Type = kelo::Base_node::TouchEventType;

namespace {

// Logs its press-state hooks and touch events as text.
class Widget : public kelo::Node {
public:
    // The log is kept as a pointer both here and in the listener, so it must outlive the widget.
    // Setters called after _log is set may already write to it, which is why tests clear the log
    // once their widgets are in place.
    static Widget* make(std::vector<std::string>* log, const std::string& name, Vec2 center,
                        Size size = Size(100, 100)) {
        auto* w = engine::create<Widget>();
        w->_log = log;
        w->setName(name);
        w->setContentSize(size);
        w->setPosition(center);
        w->setTouchEnabled(true);
        w->addTouchEventListener([log, name](Base_node*, Type type) {
            // The event value is used as an index, so the names must stay in the order of the
            // enum.
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            log->push_back(name + " " + names[static_cast<int>(type)]);
        });
        return w;
    }

protected:
    void onPressStateChangedToNormal() override { note("normal"); }
    void onPressStateChangedToPressed() override { note("pressed"); }
    void onPressStateChangedToDisabled() override { note("disabled"); }

private:
    void note(const char* state) {
        // The widget is built before make() sets _log, so a hook that runs that early finds null
        // and writes nothing.
        if (_log) _log->push_back(getName() + " " + state);
    }
    std::vector<std::string>* _log = nullptr;
};

// A scroller-like container: it hears its children's events and, once a drag goes beyond 10
// points, takes it over by turning the child's highlight off.
class Dragger : public kelo::Node {
public:
    static Dragger* make(std::vector<std::string>* log) {
        auto* d = engine::create<Dragger>();
        d->_log = log;
        d->setContentSize(Size(480, 320));
        // With the anchor at the corner, the container covers the area from the origin up to its
        // size. It never enables touches for itself and hears only what its children pass up.
        d->setAnchorPoint(Vec2::ZERO);
        return d;
    }
    // The highlight is turned off before the event goes on to the base class, so the child is
    // already out of its pressed state when its own listener hears the move. The flag is never
    // cleared, so every later event repeats this.
    void interceptTouchEvent(Type type, Base_node* sender, engine::Touch* touch) override {
        static const char* names[] = {"began", "moved", "ended", "canceled"};
        _log->push_back(std::string("dragger hears ") + names[static_cast<int>(type)]);
        EXPECT_NE(getHittingCamera(), nullptr);
        if (type == Type::MOVED && touch->getLocation().distance(touch->getStartLocation()) > 10) {
            dragging = true;
        }
        if (dragging) sender->setHighlighted(false);
        Base_node::interceptTouchEvent(type, sender, touch);
    }
    bool dragging = false;

private:
    std::vector<std::string>* _log = nullptr;
};

class BaseNodeTouch : public SceneTest {
protected:
    // Widgets keep a pointer to this log, which a fresh fixture provides for each test.
    std::vector<std::string> log;
};

}  // namespace

TEST_F(BaseNodeTouch, PressStatesFollowTheFinger) {
    Widget* w = Widget::make(&log, "w", {200, 150});
    scene->addChild(w);
    log.clear();

    down(200, 150);
    move(300, 150);  // off the widget
    move(210, 150);  // back on
    up(210, 150);
    // The widget spans x from 150 to 250, so 300 is off it and 210 is on it. A change of state is
    // logged ahead of the event that caused it, and the release returns the widget to normal
    // before reporting the end.
    EXPECT_EQ(log, (std::vector<std::string>{"w pressed", "w began", "w normal", "w moved",
                                             "w pressed", "w moved", "w normal", "w ended"}));
    log.clear();
    down(200, 150);
    move(300, 150);
    up(300, 150);
    // Only a release on the widget counts as ended; this one at 300 is canceled, and the camera
    // kept for the touch is dropped.
    EXPECT_EQ(log.back(), "w canceled");
    EXPECT_EQ(w->getHittingCamera(), nullptr);
    EXPECT_FALSE(w->isHighlighted());
}

TEST_F(BaseNodeTouch, RefusedTouchesReachTheWidgetBelow) {
    // Each case applies one reason for refusal to the same tree. The last has no function and
    // serves as the control, where the upper widget takes the touch.
    struct Case {
        const char* name;
        void (*spoil)(engine::Node* holder, Widget* widget);
    };
    const Case cases[] = {
        {"disabled widget", [](engine::Node*, Widget* w) { w->setEnabled(false); }},
        {"invisible widget", [](engine::Node*, Widget* w) { w->setVisible(false); }},
        {"disabled widget two levels up",
         [](engine::Node* holder, Widget*) {
             // The holder's parent is the outer widget, created below as a kelo::Node, which makes
             // this cast valid.
             static_cast<Base_node*>(holder->getParent())->setEnabled(false);
         }},
        {"invisible plain node above",
         [](engine::Node* holder, Widget*) { holder->setVisible(false); }},
        {"nothing spoilt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Widget* below = Widget::make(&log, "below", {200, 150}, Size(400, 300));
        scene->addChild(below, 0);
        // widget -> plain node -> outer widget, drawn above `below`.
        kelo::Node* outer = kelo::Node::create();
        scene->addChild(outer, 1);
        engine::Node* holder = engine::Node::create();
        outer->addChild(holder);
        Widget* top = Widget::make(&log, "top", {200, 150});
        holder->addChild(top);
        if (c.spoil) c.spoil(holder, top);
        log.clear();

        down(200, 150);
        up(200, 150);
        std::string expected = c.spoil ? "below ended" : "top ended";
        EXPECT_EQ(log.back(), expected);
        // Exactly one widget may begin: a refused touch falls through to the lower one, and an
        // accepted one goes no further.
        EXPECT_EQ(std::count(log.begin(), log.end(), "top began") +
                      std::count(log.begin(), log.end(), "below began"),
                  1);
        // Both trees go away before the next case, or their widgets would compete for its touch.
        below->removeFromParent();
        outer->removeFromParent();
    }
}

TEST_F(BaseNodeTouch, HitTestUnderRotationAndScale) {
    Widget* w = Widget::make(&log, "w", {200, 150}, Size(40, 40));
    scene->addChild(w);
    w->setRotation(45);
    w->setScale(2);  // a diamond reaching about 56.6 from the centre along the axes
    const kelo::Camera* camera = kelo::Camera::getVisitingCamera();
    struct Case {
        const char* name;
        Vec2 point;
        bool hit;
    };
    // A point is inside while its x and y distances from the centre add up to less than about
    // 56.6. (250,150) gives 50 and hits; (235,185) gives 70 and misses, though it lies in the
    // upright box of 40 each way; (258,150) gives 58 and misses.
    const Case cases[] = {
        {"centre", {200, 150}, true},
        {"along an axis, inside the diamond", {250, 150}, true},
        {"corner of the unturned box", {235, 185}, false},
        {"beyond the diamond's tip", {258, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w->hitTest(c.point, camera), c.hit);
    }
    down(250, 150);
    up(250, 150);
    EXPECT_EQ(log.back(), "w ended");
    // A widget scaled to nothing covers no point.
    w->setScale(0);
    // A scale of 0 has no inverse to map the point back with, so even the centre must answer no.
    EXPECT_FALSE(w->hitTest({200, 150}, camera));
}

TEST_F(BaseNodeTouch, DragTakenOverByAnAncestorEndsInCancel) {
    Dragger* dragger = Dragger::make(&log);
    scene->addChild(dragger);
    // Stands between button and container without touches of its own, so the events reach the
    // container only if this widget passes them on.
    kelo::Node* row = kelo::Node::create();  // the chain climbs through every widget
    row->setContentSize(Size(480, 320));
    row->setAnchorPoint(Vec2::ZERO);
    dragger->addChild(row);
    Widget* button = Widget::make(&log, "b", {200, 150});
    row->addChild(button);
    log.clear();

    down(200, 150);
    move(204, 150);
    move(230, 150);
    up(230, 150);
    // The first move covers 4 points and changes nothing. The second is 30 from the start, beyond
    // the 10 allowed, so the highlight goes off. The release at 230 is still on the button, but
    // without the highlight it counts as canceled.
    EXPECT_EQ(log, (std::vector<std::string>{"b pressed", "dragger hears began", "b began",
                                             "dragger hears moved", "b moved",
                                             "dragger hears moved", "b normal", "b moved",
                                             "dragger hears ended", "b canceled"}));
    EXPECT_EQ(dragger->getHittingCamera(), nullptr);
}

TEST_F(BaseNodeTouch, CallbackMayRemoveItsWidget) {
    Widget* w = Widget::make(&log, "w", {200, 150});
    scene->addChild(w);
    w->addTouchEventListener([&](Base_node* sender, Type type) {
        if (type == Type::ENDED) {
            // This takes away the scene's hold on the widget in the middle of its own event, and
            // the next line still reads its name.
            sender->removeFromParent();
            log.push_back(sender->getName() + " removed");  // still alive during the call
        }
    });
    down(200, 150);
    up(200, 150);
    EXPECT_EQ(log.back(), "w removed");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(BaseNodeTouch, ListenerBookkeeping) {
    size_t before = dispatcher->getListenerCount();
    Widget* w = Widget::make(&log, "w", {200, 150});
    // make() has already enabled touches, so this second call must not add another listener.
    // Likewise, disabling twice below must remove only one.
    w->setTouchEnabled(true);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
    w->setTouchEnabled(false);
    w->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->getListenerCount(), before);

    // Removed with cleanup and added again, a touch-enabled widget takes touches again.
    w->setTouchEnabled(true);
    // Keeps the widget alive between leaving the scene and being added again.
    engine::RefPtr<Widget> keep(w);
    scene->addChild(w);
    w->removeFromParent();
    scene->addChild(w);
    log.clear();
    down(200, 150);
    up(200, 150);
    EXPECT_EQ(log.back(), "w ended");
}

TEST_F(BaseNodeTouch, FlipsKeepTheSignInTheEngineOnly) {
    Base_node* w = Base_node::create();
    w->setScaleX(1.5f);
    w->setFlippedX(true);
    // The engine's own getter shows the stored, signed scale; the widget's getter below hides the
    // sign that the flip put there.
    EXPECT_FLOAT_EQ(w->engine::Node::getScaleX(), -1.5f);
    EXPECT_FLOAT_EQ(w->getScaleX(), 1.5f);
    w->setFlippedX(false);
    EXPECT_FLOAT_EQ(w->engine::Node::getScaleX(), 1.5f);

    w->setFlippedX(true);
    w->setFlippedY(true);
    // Setting a scale while flipped keeps both flips: 2 is stored as -2 on each axis and read back
    // as 2.
    w->setScale(2);
    EXPECT_FLOAT_EQ(w->engine::Node::getScaleX(), -2);
    EXPECT_FLOAT_EQ(w->engine::Node::getScaleY(), -2);
    EXPECT_FLOAT_EQ(w->getScale(), 2);
    EXPECT_FLOAT_EQ(w->getScaleY(), 2);
}

TEST_F(BaseNodeTouch, BrightAndHighlightStates) {
    Widget* w = Widget::make(&log, "w", {200, 150});
    log.clear();
    w->setBright(true);  // always re-runs the normal hook
    w->setHighlighted(true);
    w->setHighlighted(true);
    w->setEnabled(false);
    w->setHighlighted(false);  // not bright: the disabled hook
    // Five calls give four entries, because the second setHighlighted(true) changes nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"w normal", "w pressed", "w disabled", "w disabled"}));
    // Turning the highlight off on the disabled widget ran its disabled hook but left the style as
    // it was.
    EXPECT_EQ(w->getBrightStyle(), Base_node::BrightStyle::HIGHLIGHT);
}
