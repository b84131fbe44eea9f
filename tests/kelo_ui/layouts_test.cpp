// Layout containers: placement as tables of child sizes, margins and weights; following child
// size changes; the arrange layout's lines and its scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelo/ui/layouts.h"
#include "node_fixture.h"

using engine::Size;
using engine::Vec2;
using kelo::ArrangeLayout;
using kelo::LinearLayout;
using kelo::Node;
using kelo::StretchLayout;
using kelo::TableLayout;

namespace {

struct Child {
    Size size;
    kelo::rect margin;
    float weight = 0.0f;
    bool visible = true;
    float scale = 1.0f;
};

// A child whose size is not governed by a rule, so layouts may resize it.
Node* makeChild(const Child& c) {
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setMargin(c.margin);
    node->setWeight(c.weight);
    node->setVisible(c.visible);
    node->setScale(c.scale);
    return node;
}

class Layouts : public SceneTest {
protected:
    template <class L>
    std::vector<Node*> fill(L* layout, const std::vector<Child>& children) {
        std::vector<Node*> out;
        for (const auto& c : children) {
            out.push_back(makeChild(c));
            layout->addChild(out.back());
        }
        scene->addChild(layout);
        Node::updateNodes();
        return out;
    }
};

}  // namespace

TEST_F(Layouts, LinearPlacement) {
    struct Case {
        const char* name;
        LinearLayout::Type type;
        Size absolute;  // the layout's own rule, zero for none
        std::vector<Child> children;
        std::vector<Vec2> positions;
        std::vector<Size> sizes;
        Size extent;
    } cases[] = {
        {"vertical: first child on top",
         LinearLayout::VERTICAL,
         Size::ZERO,
         {{Size(50, 20), {}}, {Size(30, 10), {}}, {Size(40, 30), {}}},
         {Vec2(25, 50), Vec2(15, 35), Vec2(20, 15)},
         {Size(50, 20), Size(30, 10), Size(40, 30)},
         Size(50, 60)},
        {"horizontal with margins",
         LinearLayout::HORIZONTAL,
         Size::ZERO,
         {{Size(20, 10), {2, 1, 3, 4}}, {Size(30, 20), {}}},
         {Vec2(12, 9), Vec2(40, 10)},
         {Size(20, 10), Size(30, 20)},
         Size(55, 20)},
        {"weights 1 and 3 share the free 300 of 400",
         LinearLayout::HORIZONTAL,
         Size(400, 0),
         {{Size(100, 20), {}}, {Size(10, 20), {}, 1}, {Size(10, 20), {}, 3}},
         {Vec2(50, 10), Vec2(137.5f, 10), Vec2(287.5f, 10)},
         {Size(100, 20), Size(75, 20), Size(225, 20)},
         Size(400, 20)},
        {"an invisible child takes no space",
         LinearLayout::HORIZONTAL,
         Size::ZERO,
         {{Size(20, 10), {}}, {Size(500, 500), {}, 0, false}, {Size(20, 10), {}}},
         {Vec2(10, 5), Vec2(0, 0), Vec2(30, 5)},
         {Size(20, 10), Size(500, 500), Size(20, 10)},
         Size(40, 10)},
        {"scale counts in the extent",
         LinearLayout::VERTICAL,
         Size::ZERO,
         {{Size(20, 10), {}, 0, true, 2}, {Size(20, 10), {}}},
         {Vec2(20, 20), Vec2(10, 5)},
         {Size(20, 10), Size(20, 10)},
         Size(40, 30)},
        {"a weighted child at scale 0 gets no share",
         LinearLayout::HORIZONTAL,
         Size(100, 0),
         {{Size(10, 10), {}, 1, true, 0}, {Size(20, 10), {}}},
         {Vec2(0, 0), Vec2(10, 5)},
         {Size(10, 10), Size(20, 10)},
         Size(100, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinearLayout* layout = LinearLayout::create(c.type);
        if (c.absolute != Size::ZERO) layout->setAbsoluteSize(c.absolute);
        int placements = 0;
        layout->setOnChildrenLayoutFunction([&](LinearLayout* l) {
            EXPECT_EQ(l, layout);
            ++placements;
        });
        auto children = fill(layout, c.children);
        for (size_t i = 0; i < children.size(); ++i) {
            if (!children[i]->isVisible()) continue;
            EXPECT_TRUE(children[i]->getPosition().fuzzyEquals(c.positions[i], 1e-4f))
                << i << ": " << children[i]->getPositionX() << ", " << children[i]->getPositionY();
            EXPECT_EQ(children[i]->getContentSize(), c.sizes[i]) << i;
        }
        EXPECT_EQ(layout->getContentSize(), c.extent);
        EXPECT_GT(placements, 0);
        EXPECT_EQ(Node::getUpdateQueueSize(), 0u);
        layout->removeFromParent();
    }
}

// The children after a weighted one stand after its share, not after its own size, in the same
// placement: a header above a growing body stays on top.
TEST_F(Layouts, ChildrenAfterAShareStandAfterItInOnePlacement) {
    LinearLayout* layout = LinearLayout::create(LinearLayout::VERTICAL);
    layout->setAbsoluteSize(Size(50, 300));
    Node* header = makeChild({Size(50, 20), {}});
    Node* body = makeChild({Size(50, 40), {}, 1});
    layout->addChild(header);
    layout->addChild(body);
    scene->addChild(layout);
    layout->updateNode();  // one placement, before the queue runs
    EXPECT_EQ(body->getContentSize(), Size(50, 280));
    EXPECT_FLOAT_EQ(header->getPositionY(), 290.0f);
    Node::updateNodes();
    EXPECT_FLOAT_EQ(header->getPositionY(), 290.0f);
}

TEST_F(Layouts, LinearFollowsChildrenAddedThroughIt) {
    LinearLayout* layout = LinearLayout::create(LinearLayout::HORIZONTAL);
    auto children = fill(layout, {{Size(20, 10), {}}, {Size(30, 10), {}}});
    children[0]->setContentSize(Size(50, 10));
    Node::updateNodes();
    EXPECT_EQ(children[1]->getPosition(), Vec2(65, 5));
    EXPECT_EQ(layout->getContentSize(), Size(80, 10));
    children[1]->setMargin(5, 0, 5, 0);
    Node::updateNodes();
    EXPECT_EQ(layout->getContentSize(), Size(90, 10));
    EXPECT_EQ(children[1]->getPosition(), Vec2(70, 5));

    layout->removeFromParent();  // leaving the scene stops the listening
    EXPECT_FALSE(children[0]->has_on_node_changed_listener(layout));
}

// 5 children in 2 columns: 3 rows, the fifth alone in the bottom row, left column.
TEST_F(Layouts, TablePlacement) {
    TableLayout* table = TableLayout::create(2);
    std::vector<Child> cells(5, Child{Size(10, 10), {1, 1, 1, 1}});
    auto children = fill(table, cells);
    const Vec2 expected[] = {Vec2(6, 30), Vec2(18, 30), Vec2(6, 18), Vec2(18, 18), Vec2(6, 6)};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(children[i]->getPosition(), expected[i]) << i;
    EXPECT_EQ(table->getContentSize(), Size(24, 36));
    EXPECT_EQ(TableLayout::create(0)->getColumns(), 1);

    for (Node* child : children) child->setContentSize(Size(20, 10));
    Node::updateNodes();
    EXPECT_EQ(table->getContentSize(), Size(44, 36));
    EXPECT_EQ(children[1]->getPosition(), Vec2(33, 30));
}

TEST_F(Layouts, StretchFollowsItsLargestChildBothWays) {
    StretchLayout* stretch = StretchLayout::create();
    auto children = fill(stretch, {{Size(30, 20), {}}, {Size(10, 50), {}}});
    EXPECT_EQ(stretch->getContentSize(), Size(30, 50));
    children[1]->setContentSize(Size(60, 10));
    Node::updateNodes();
    EXPECT_EQ(stretch->getContentSize(), Size(60, 20));
    children[1]->setContentSize(Size(5, 5));
    Node::updateNodes();
    EXPECT_EQ(stretch->getContentSize(), Size(30, 20));
    // A plain engine child counts once it is added, but is not followed.
    engine::Node* plain = engine::Node::create();
    plain->setContentSize(Size(100, 1));
    stretch->addChild(plain, 0);
    EXPECT_EQ(stretch->getContentSize(), Size(100, 20));
}

TEST_F(Layouts, ArrangeFillsLinesFromTheTopAndCentresShortOnes) {
    ArrangeLayout* arrange = ArrangeLayout::create();
    std::vector<Node*> cells;
    for (int i = 0; i < 7; ++i) {
        cells.push_back(makeChild({Size(20, 10), {}}));
        arrange->addChild(cells.back());
    }
    Node* hidden = makeChild({Size(20, 10), {}, 0, false});
    arrange->addChild(hidden, 0);
    scene->addChild(arrange);
    // Room for 2 lines of 4: 4 cells on the top line, 3 centred below.
    arrange->setAbsoluteSize(80, 20);
    Node::updateNodes();
    const Vec2 expected[] = {Vec2(10, 15), Vec2(30, 15), Vec2(50, 15), Vec2(70, 15),
                             Vec2(20, 5),  Vec2(40, 5),  Vec2(60, 5)};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(cells[i]->getPosition(), expected[i]) << i;
    EXPECT_EQ(arrange->getScale(), 1.0f);

    // With margins, a cell is the child and its margins.
    for (Node* cell : cells) cell->setMargin(2, 1, 2, 1);
    arrange->setAbsoluteSize(96, 24);
    Node::updateNodes();
    EXPECT_EQ(cells[0]->getPosition(), Vec2(12, 18));
    EXPECT_EQ(cells[4]->getPosition(), Vec2(24, 6));
}

TEST_F(Layouts, ArrangeScalesDownWhenTheCellsDoNotFitAndNeverUp) {
    struct Case {
        int cells;
        Size size;
        float scale;
    } cases[] = {
        {10, Size(60, 20), 2.0f / 3.0f}, {3, Size(500, 500), 1.0f}, {1, Size(10, 10), 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cells) + " cells");
        ArrangeLayout* arrange = ArrangeLayout::create();
        for (int i = 0; i < c.cells; ++i) arrange->addChild(makeChild({Size(20, 10), {}}));
        scene->addChild(arrange);
        arrange->setAbsoluteSize(c.size);
        Node::updateNodes();
        EXPECT_NEAR(arrange->getScale(), c.scale, 1e-5);
        for (engine::Node* child : arrange->getChildren())
            EXPECT_TRUE(child->getPosition().isFinite());
        arrange->removeFromParent();
    }
    // Too low for one line: nothing moves.
    ArrangeLayout* flat = ArrangeLayout::create();
    Node* cell = makeChild({Size(20, 10), {}});
    cell->setPosition(3, 4);
    flat->addChild(cell);
    scene->addChild(flat);
    flat->setAbsoluteSize(100, 5);
    Node::updateNodes();
    EXPECT_EQ(cell->getPosition(), Vec2(3, 4));
}
