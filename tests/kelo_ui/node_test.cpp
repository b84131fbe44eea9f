// Layout rules, the update queue and its drain, size listeners, links between nodes, culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "kelo/ui/node.h"
#include "node_fixture.h"

using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using kelo::Node;

namespace {

// Logs its layout passes and size changes.
class LoggingNode : public Node {
public:
    // The log is attached after creation, so a layout pass that ran during creation would go
    // unrecorded. The result is a bare pointer: a test adds the node to the scene or keeps it in a
    // RefPtr.
    static LoggingNode* make(std::vector<std::string>* log, const std::string& name) {
        auto* n = engine::create<LoggingNode>();
        n->_log = log;
        n->setName(name);
        return n;
    }
    // The name is logged before the base pass runs, so the log shows the order in which passes
    // start, even when a pass queues further nodes.
    void updateNode() override {
        if (_log) _log->push_back(getName());
        ++passes;
        Node::updateNode();
    }
    void onNodeChanged() override { ++changes; }
    int passes = 0;
    int changes = 0;

private:
    // Borrowed from the test body, not owned. Null turns logging off, while the pass counter still
    // runs.
    std::vector<std::string>* _log = nullptr;
};

class NodeLayout : public SceneTest {
protected:
    // A parent widget of 200 x 100 in the scene.
    Node* makeParent() {
        Node* parent = Node::create();
        // This sets a rule and does not resize directly, so a test has to drain the queue before
        // it relies on 200 x 100.
        parent->setAbsoluteSize(200, 100);
        scene->addChild(parent);
        return parent;
    }
};

}  // namespace

// Each case starts from the same three nodes: a parent of 200 x 100, a reference of 40 x 10 at
// scale 2, and a node of 33 x 33. An axis whose rule values are zero is not governed, so 33 in an
// expected size means the old value was kept.
TEST_F(NodeLayout, EachRuleOnEachAxis) {
    struct Case {
        const char* name;
        std::function<void(Node* node, Node* reference)> rules;
        Size size;
        Vec2 position;
    };
    const Case cases[] = {
        {"absolute",
         [](Node* n, Node*) {
             n->setAbsoluteSize(30, 40);
             n->setAbsolutePosition(5, 7);
         },
         {30, 40},
         {5, 7}},
        {"relative to default size",
         [](Node* n, Node*) {
             n->setDefaultSize(20, 10);
             // The factors multiply the default size, not the current 33 x 33: 20 * 0.5 = 10 and
             // 10 * 2 = 20.
             n->setRelativeSize(0.5f, 2);
         },
         {10, 20},
         {0, 0}},
        {"by parent",
         [](Node* n, Node*) {
             // 200 * 0.5 = 100 and 100 * 0.25 = 25. The position factors use the same parent size:
             // 200 * 0.25 = 50 and 100 * 0.5 = 50.
             n->setRelativeSizeByParent(0.5f, 0.25f);
             n->setRelativePositionByParent(0.25f, 0.5f);
         },
         {100, 25},
         {50, 50}},
        {"by node, scaled",
         [](Node* n, Node* r) { n->setRelativeSizeByNode(r, 0.5f, 1); },
         {40, 20},
         {0, 0}},
        {"terms add up",
         [](Node* n, Node*) {
             n->setAbsoluteSize(10, 0);
             // The width is 10 + 200 * 0.5 = 110. Both height terms are zero, so the height has no
             // rule and stays at 33.
             n->setRelativeSizeByParent(0.5f, 0);
         },
         {110, 33},
         {0, 0}},
        {"relative position uses the new size",
         [](Node* n, Node*) {
             n->setAbsoluteSize(30, 10);
             // The factors apply to the size computed in the same pass: 30 * 0.5 = 15 and 10 * -1
             // = -10. With the old width of 33, x would be 16.5, so the size has to be settled
             // before the position.
             n->setRelativePosition(0.5f, -1);
         },
         {30, 10},
         {15, -10}},
        {"widths truncate, positions keep fractions",
         [](Node* n, Node*) {
             // 200 * 0.4985 = 99.7 is cut to 99, while the position 200 * 0.333 = 66.6 keeps its
             // fraction.
             n->setRelativeSizeByParent(0.4985f, 0);
             n->setRelativePositionByParent(0.333f, 0);
         },
         {99, 33},
         {66.6f, 0}},
        {"minimum wins on its axis only",
         [](Node* n, Node* r) {
             n->setAbsoluteSize(20, 20);
             // The minimum reads the reference without its scale, as 40 x 10: the width rises from
             // 20 to 40, and the height of 20 already exceeds 10. The by-node size rule, in
             // contrast, counts the scale.
             n->setMinimumSizeByNode(r, 1, 1);
         },
         {40, 20},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = makeParent();
        Node* reference = Node::create();
        reference->setAbsoluteSize(40, 10);
        // The scale lets the by-node case tell scaled from unscaled sizes: 40 * 2 * 0.5 = 40 and
        // 10 * 2 * 1 = 20.
        reference->setScale(2);
        scene->addChild(reference);
        Node* node = Node::create();
        node->setContentSize(Size(33, 33));  // what an unspecified axis keeps
        parent->addChild(node);
        c.rules(node, reference);
        // This one drain has to settle the parent and the reference as well as the node whose
        // rules read them.
        Node::updateNodes();
        EXPECT_EQ(node->getContentSize(), c.size);
        // A tolerance is needed because 200 * 0.333f need not equal 66.6f exactly in floating
        // point.
        EXPECT_NEAR(node->getPosition().x, c.position.x, 1e-4);
        EXPECT_NEAR(node->getPosition().y, c.position.y, 1e-4);
        // The node leaves together with its parent, so the next case starts without leftovers in
        // the scene.
        parent->removeFromParent();
        reference->removeFromParent();
    }
}

TEST_F(NodeLayout, ParentThatIsNoWidgetMeansTheNodesOwnSize) {
    engine::Node* plain = engine::Node::create();
    plain->setContentSize(Size(300, 300));
    scene->addChild(plain);
    Node* node = Node::create();
    node->setContentSize(Size(33, 44));
    plain->addChild(node);
    // The factor applies to the node's own width, 33 * 1 = 33, and the plain parent's 300 plays no
    // part. The height factor is 0, so 44 stays.
    node->setRelativeSizeByParent(1, 0);
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(33, 44));
}

TEST_F(NodeLayout, GovernedAxesIgnoreDirectMovesAndResizes) {
    Node* node = Node::create();
    scene->addChild(node);
    // A zero means no rule for that axis: x and the width are governed here, y and the height stay
    // free.
    node->setAbsolutePosition(5, 0);
    node->setAbsoluteSize(30, 0);
    Node::updateNodes();

    // No drain runs before the check. The setter itself puts the governed x back to 5 and lets y
    // through.
    node->setPosition(100, 100);
    EXPECT_EQ(node->getPosition(), Vec2(5, 100));
    node->setContentSize(Size(80, 80));
    EXPECT_EQ(node->getContentSize(), Size(30, 80));
    // Without rules a node keeps whatever size it is given.
    Node* free_node = Node::create();
    free_node->setContentSize(Size(12, 13));
    Node::updateNodes();
    EXPECT_EQ(free_node->getContentSize(), Size(12, 13));
}

TEST_F(NodeLayout, ForcedSizeLastsUntilARuleRecomputesItsAxis) {
    Node* node = Node::create();
    scene->addChild(node);
    node->setAbsoluteSize(30, 0);
    Node::updateNodes();
    // Forcing overrides the width rule at once. The next drain restores 30 although no rule setter
    // was called in between, so the forced resize itself leaves the node queued. The height has no
    // rule and stays at 50.
    node->setForcedContentSize(Size(70, 50));
    EXPECT_EQ(node->getContentSize(), Size(70, 50));
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(30, 50));
}

TEST_F(NodeLayout, MinimumRaisesTheContentSizeSetterToo) {
    Node* reference = Node::create();
    reference->setContentSize(Size(50, 60));
    Node* node = Node::create();
    node->setMinimumSizeByNode(reference, 1, 0.5f);
    // No drain runs here. The setter applies the minimum itself: 50 * 1 = 50 and 60 * 0.5 = 30.
    node->setContentSize(Size(10, 10));
    EXPECT_EQ(node->getContentSize(), Size(50, 30));
}

TEST_F(NodeLayout, QueueDeduplicatesAndSkipsExitedNodes) {
    std::vector<std::string> log;
    RefPtr<LoggingNode> node = LoggingNode::make(&log, "n");
    scene->addChild(node.get());
    Node::updateNodes();
    // Discards the passes of the setup drain, so the counts below start from zero.
    log.clear();

    node->setAbsoluteSize(10, 10);
    node->setAbsoluteSize(10, 10);  // unchanged value: nothing
    node->setAbsolutePosition(3, 3);
    // An explicit request for a node that already waits adds no second entry: the size change, the
    // position change and this call end in a single pass.
    Node::addNodeToUpdateQueue(node.get());
    EXPECT_EQ(Node::getUpdateQueueSize(), 1u);
    Node::updateNodes();
    EXPECT_EQ(log, std::vector<std::string>{"n"});

    node->setAbsoluteSize(20, 20);
    node->removeFromParentAndCleanup(false);  // leaving drops it from the queue
    EXPECT_FALSE(Node::isNodeInUpdateQueue(node.get()));
    // Off the scene even a changed rule does not queue the node, so the drain below has nothing to
    // run for it and the log stays at one entry.
    node->setAbsoluteSize(30, 30);
    EXPECT_FALSE(Node::isNodeInUpdateQueue(node.get()));
    Node::updateNodes();
    EXPECT_EQ(log.size(), 1u);

    // Entering again lets it queue; the new rule applies.
    scene->addChild(node.get());
    // The value must differ from the 30 x 30 set while the node was away, because an unchanged
    // value queues nothing.
    node->setAbsoluteSize(40, 40);
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(40, 40));
}

TEST_F(NodeLayout, DrainRunsChildrenInTheSameDrainAfterWaitingNodes) {
    std::vector<std::string> log;
    LoggingNode* parent = LoggingNode::make(&log, "parent");
    LoggingNode* other = LoggingNode::make(&log, "other");
    LoggingNode* child = LoggingNode::make(&log, "child");
    scene->addChild(parent);
    scene->addChild(other);
    parent->addChild(child);
    child->setRelativeSizeByParent(0.5f, 0.5f);
    Node::updateNodes();
    log.clear();

    // During the drain the parent's new size queues the child behind "other", which is already
    // waiting. A single updateNodes call is still enough to bring the child to 100 * 0.5 = 50 by
    // 60 * 0.5 = 30.
    parent->setAbsoluteSize(100, 60);
    other->setAbsoluteSize(1, 1);
    Node::updateNodes();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "other", "child"}));
    EXPECT_EQ(child->getContentSize(), Size(50, 30));
}

TEST_F(NodeLayout, ListenersHearRealSizeChangesOnlyInKeyOrder) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<Node*> keys;
    for (int i = 0; i < 4; ++i) {
        keys.push_back(Node::create());
        scene->addChild(keys.back());
    }
    std::vector<Node*> heard;
    for (Node* key : keys) {
        node->add_on_node_changed_listener(key, [&heard](Node* changed, Node* k) {
            EXPECT_NE(changed, k);
            heard.push_back(k);
        });
    }
    // A second registration under a key replaces the first.
    int replaced_calls = 0;
    node->add_on_node_changed_listener(keys[2], [&](Node*, Node* k) {
        ++replaced_calls;
        heard.push_back(k);
    });

    node->setAbsolutePosition(10, 10);  // position only
    Node::updateNodes();
    EXPECT_TRUE(heard.empty());

    node->setAbsoluteSize(10, 10);
    Node::updateNodes();
    // Listeners run in the order of their keys' addresses, not of registration, so the expected
    // list is the keys sorted as pointers.
    std::vector<Node*> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(heard, sorted);
    EXPECT_EQ(replaced_calls, 1);

    heard.clear();
    node->setMargin(1, 2, 3, 4);  // listeners called, no layout pass queued
    EXPECT_EQ(heard, sorted);
    EXPECT_FALSE(Node::isNodeInUpdateQueue(node));
    heard.clear();
    // The same four values through the other overload count as unchanged, so no listener is
    // called.
    node->setMargin(kelo::rect(1, 2, 3, 4));
    EXPECT_TRUE(heard.empty());
}

TEST_F(NodeLayout, ListenerRemovedByAnEarlierOneIsNotCalled) {
    Node* node = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // Since listeners run in address order, choosing by address makes the remover run before the
    // listener it removes.
    Node* first = std::min(a, b);
    Node* second = std::max(a, b);
    int second_calls = 0;
    // This changes the listener table while it is being walked. The walk has to survive that and
    // must not call an entry that has gone in the meantime.
    node->add_on_node_changed_listener(
        first, [&](Node* changed, Node*) { changed->remove_on_node_changed_listener(second); });
    node->add_on_node_changed_listener(second, [&](Node*, Node*) { ++second_calls; });
    node->performNodeChanged();
    EXPECT_EQ(second_calls, 0);
    EXPECT_FALSE(node->has_on_node_changed_listener(second));
}

TEST_F(NodeLayout, ByNodeRuleFollowsItsReferenceAndIsDroppedOnLeaving) {
    Node* reference = Node::create();
    reference->setAbsoluteSize(40, 20);
    scene->addChild(reference);
    Node* node = Node::create();
    scene->addChild(node);
    // The rule registers the node as a listener on the reference, with the node itself as key. A
    // later resize of the reference reaches the node through that entry.
    node->setRelativeSizeByNode(reference, 1, 1);
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(40, 20));

    reference->setAbsoluteSize(60, 30);
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(60, 30));

    // Pointing at another reference leaves the old one.
    Node* other = Node::create();
    other->setAbsoluteSize(8, 8);
    scene->addChild(other);
    node->setRelativeSizeByNode(other, 1, 1);
    EXPECT_FALSE(reference->has_on_node_changed_listener(node));
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(8, 8));

    // Out of the scene and back: the factors stay, the reference is gone until set again.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(node->getRelativeSizeNode(), nullptr);
    EXPECT_FALSE(other->has_on_node_changed_listener(node));
    scene->addChild(node);
    node->setAbsoluteSize(0, 0);
    // The setter above may see an unchanged value and queue nothing, so the pass is requested by
    // hand.
    Node::addNodeToUpdateQueue(node);
    Node::updateNodes();
    // The factors still govern both axes, but without a reference their term is 0. The size
    // therefore collapses to 0 x 0 instead of staying at 8 x 8.
    EXPECT_EQ(node->getContentSize(), Size(0, 0));
    node->setRelativeSizeByNode(other, 1, 1);
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(8, 8));
}

TEST_F(NodeLayout, MinimumReferenceComparesFactorsOnlyButComesBackAfterLeaving) {
    Node* a = Node::create();
    a->setAbsoluteSize(50, 50);
    Node* b = Node::create();
    b->setAbsoluteSize(90, 90);
    scene->addChild(a);
    scene->addChild(b);
    Node* node = Node::create();
    scene->addChild(node);
    node->setMinimumSizeByNode(a, 1, 1);
    Node::updateNodes();
    EXPECT_EQ(node->getContentSize(), Size(50, 50));

    node->setMinimumSizeByNode(b, 1, 1);  // same factors: nothing changes
    EXPECT_EQ(node->getMinimumSizeNode(), a);
    EXPECT_FALSE(b->has_on_node_changed_listener(node));

    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(node->getMinimumSizeNode(), nullptr);
    scene->addChild(node);
    // The same factors are accepted this time, because leaving the scene cleared the link. The
    // minimum then raises the node from 50 x 50 to 90 x 90.
    node->setMinimumSizeByNode(b, 1, 1);
    Node::updateNodes();
    EXPECT_EQ(node->getMinimumSizeNode(), b);
    EXPECT_EQ(node->getContentSize(), Size(90, 90));
}

TEST_F(NodeLayout, SameReferenceForBothRulesKeepsItsListenerWhenOneMoves) {
    Node* shared = Node::create();
    Node* other = Node::create();
    Node* node = Node::create();
    // Both rules share one listener entry on the reference, keyed by the node. It has to stay
    // until neither rule uses that reference.
    node->setRelativeSizeByNode(shared, 1, 1);
    node->setMinimumSizeByNode(shared, 1, 1);
    node->setRelativeSizeByNode(other, 1, 1);
    EXPECT_TRUE(shared->has_on_node_changed_listener(node));
    // The factors differ from the earlier 1, 1. With equal factors the minimum setter would ignore
    // the new reference and the shared listener would remain.
    node->setMinimumSizeByNode(other, 2, 2);
    EXPECT_FALSE(shared->has_on_node_changed_listener(node));
}

TEST_F(NodeLayout, DestroyedNodesLeaveNoLinksBehind) {
    // A reference destroyed while in use: the referrer forgets it.
    RefPtr<Node> node = Node::create();
    {
        RefPtr<Node> reference = Node::create();
        node->setRelativeSizeByNode(reference.get(), 1, 1);
        node->setMinimumSizeByNode(reference.get(), 1, 1);
    }
    frames(1);  // the deferred release destroys the reference
    EXPECT_EQ(node->getRelativeSizeNode(), nullptr);
    EXPECT_EQ(node->getMinimumSizeNode(), nullptr);
    node->setRelativeSizeByNode(nullptr, 2, 2);  // no use of the old pointer

    // A referrer or a listening key destroyed first: its listeners go with it.
    RefPtr<Node> watched = Node::create();
    int dead_calls = 0;
    {
        RefPtr<Node> referrer = Node::create();
        RefPtr<Node> container = Node::create();
        referrer->setRelativeSizeByNode(watched.get(), 1, 1);
        watched->add_on_node_changed_listener(container.get(), [&dead_calls](Node*, Node* key) {
            ++dead_calls;
            // Touches the key, so a call made with a dead one would read freed memory and not
            // merely raise the count.
            key->getName();
        });
    }
    frames(1);
    watched->setAbsoluteSize(10, 10);
    Node::updateNodes();
    // Runs the listeners directly, so the check does not depend on whether the drain laid out this
    // node, which is not in the scene.
    watched->performNodeChanged();
    EXPECT_EQ(dead_calls, 0);
}

TEST_F(NodeLayout, RulesFeedingEachOtherDoNotHangTheDrain) {
    std::vector<std::string> log;
    LoggingNode* a = LoggingNode::make(&log, "a");
    LoggingNode* b = LoggingNode::make(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    // a = b + 1 and b = a: every pass grows both.
    a->setAbsoluteSize(1, 1);
    a->setRelativeSizeByNode(b, 1, 1);
    b->setRelativeSizeByNode(a, 1, 1);
    // Each new size queues the other node again, so without the limit on passes per node this call
    // would not return.
    Node::updateNodes();
    EXPECT_LE(a->passes, Node::MAX_PASSES_PER_DRAIN);
    EXPECT_LE(b->passes, Node::MAX_PASSES_PER_DRAIN);
    // What was held back is laid out by the next drain.
    EXPECT_GT(Node::getUpdateQueueSize(), 0u);
    float width = a->getContentSize().width;
    // The limit counts per drain, so the waiting entry gets fresh passes and the sizes go on
    // growing.
    Node::updateNodes();
    EXPECT_GT(a->getContentSize().width, width);
    // The loop is cut before teardown, which runs one drain and then expects an empty queue.
    a->setRelativeSizeByNode(nullptr, 0, 0);
    b->removeFromParent();
}

namespace {

// Counts its draw calls.
class DrawCounter : public engine::Node {
public:
    static DrawCounter* make() { return engine::create<DrawCounter>(); }
    void draw(engine::Renderer*, const engine::AffineTransform&, uint32_t) override { ++draws; }
    int draws = 0;
};

}  // namespace

TEST_F(NodeLayout, NodesWhollyOffScreenAreNotDrawnWithTheirSubtree) {
    engine::Renderer renderer;
    renderer.setVisibleRect(engine::Rect(0, 0, 480, 320));
    Node* node = Node::create();
    // With the anchor in the corner, the node spans from its position to its position + 50 on each
    // axis, so the case numbers below can be read directly as edges.
    node->setAnchorPoint(Vec2::ZERO);
    node->setAbsoluteSize(50, 50);
    node->setAbsolutePosition(100, 100);
    scene->addChild(node);
    DrawCounter* inner = DrawCounter::make();
    node->addChild(inner);
    auto draw = [&] { scene->visit(&renderer, engine::AffineTransform::IDENTITY, 0); };

    Node::updateNodes();
    draw();
    EXPECT_EQ(inner->draws, 1);
    EXPECT_TRUE(node->isInsideView());

    struct Case {
        const char* name;
        Vec2 position;
        bool drawn;
    };
    // The expected answers alternate, and the node was drawn just before the first case, so each
    // case also has to flip the remembered answer. Touching counts as inside: x = 480 is drawn and
    // 481 is not. At y = -51 the top edge lies at -1, just outside.
    const Case cases[] = {
        {"wholly right of the screen", {481, 100}, false},
        {"touching the right edge", {480, 100}, true},
        {"wholly below", {100, -51}, false},
        {"partly in", {-25, -25}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setAbsolutePosition(c.position);
        Node::updateNodes();
        int before = inner->draws;
        draw();
        EXPECT_EQ(inner->draws - before, c.drawn ? 1 : 0);
        // Nothing changed since: the last answer holds.
        before = inner->draws;
        draw();
        EXPECT_EQ(inner->draws - before, c.drawn ? 1 : 0);
    }
}
