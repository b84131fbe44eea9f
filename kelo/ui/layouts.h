// Layout containers over kelo::Node's rules, all working inside the update queue's drain.
// kelo::LinearLayout stacks children in a column (first child on top) or a row (first child on
// the left) with margins and weighted shares of the free space; kelo::TableLayout puts equal
// children in a grid of fixed columns, filled from the top; kelo::StretchLayout is at least as
// large as its largest child; kelo::ArrangeLayout spreads equal cells over its area in lines,
// long lines first, short lines centred, and scales itself down (never up) so they fit.
// Children added through a layout's own addChild(kelo::Node*) are listened to: a change of their
// size or margin lays the layout out again. Depends on kelo/ui/node.h. Main thread only.
#pragma once

#include <functional>

#include "kelo/ui/node.h"

namespace kelo {

class LinearLayout : public Node {
public:
    enum Type { VERTICAL = 0, HORIZONTAL = 1 };  // any value but 0 is horizontal
    using ChildrenLayoutCallback = std::function<void(LinearLayout* layout)>;

    static LinearLayout* create(Type type);
    using Node::init;
    virtual bool init(Type type);

    using Node::addChild;
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int local_z_order);

    // Runs at the end of every placement of the children.
    void setOnChildrenLayoutFunction(ChildrenLayoutCallback callback) {
        _on_children_layout = std::move(callback);
    }
    Type getType() const { return _type; }

    void onExit() override;
    void updateNode() override;

    LinearLayout();

private:
    void placeChildren();

    Type _type = VERTICAL;
    ChildrenLayoutCallback _on_children_layout;
};

class TableLayout : public Node {
public:
    // Fewer than one column counts as one.
    static TableLayout* create(int columns);
    using Node::init;
    virtual bool init(int columns);

    using Node::addChild;
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int local_z_order);

    int getColumns() const { return _columns; }

    void onExit() override;
    void updateNode() override;

    TableLayout();

private:
    void placeChildren();

    int _columns = 1;
};

class StretchLayout : public Node {
public:
    static StretchLayout* create();
    bool init() override;

    using Node::addChild;
    // Any child added re-applies the size, which the minimum raises to the largest child.
    void addChild(engine::Node* child, int local_z_order) override;
    // Also follows the child's size changes.
    virtual void addChild(Node* child);

    // The largest content width and height among the children (unscaled).
    engine::Size getMinimumSize() const override;

    void onExit() override;

    StretchLayout();
};

class ArrangeLayout : public Node {
public:
    static ArrangeLayout* create();

    // Rearranges the visible children when the layout's own size changes.
    void onNodeChanged() override;

    ArrangeLayout();
};

}  // namespace kelo
