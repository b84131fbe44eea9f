/*
 * Places the children of four containers and sizes the containers from the result. LinearLayout
 * and TableLayout work in updateNode: the base pass settles the container's own size, then
 * placeChildren positions the children and asks for their extent as content size. StretchLayout
 * lets its minimum size follow its children instead, and ArrangeLayout positions its children in
 * onNodeChanged and scales itself. Except in ArrangeLayout, children added as kelo nodes are
 * listened to with the layout as key; a changed child queues a linear or table layout and resizes
 * a stretch layout directly, and onExit drops those listeners.
 */
#include "kelo/ui/layouts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {

using engine::Size;
using engine::Vec2;

namespace {

// The children that are kelo nodes, in child order, kept alive while they are placed.
std::vector<engine::RefPtr<Node>> nodeChildren(const engine::Node* parent, bool visible_only) {
    // Plain engine nodes fail the cast and are left out; they keep the position they had.
    std::vector<engine::RefPtr<Node>> out;
    for (engine::Node* child : parent->getChildren()) {
        auto* node = dynamic_cast<Node*>(child);
        if (node == nullptr || (visible_only && !node->isVisible())) continue;
        out.emplace_back(node);
    }
    return out;
}

void stopListening(Node* layout) {
    // Hidden children are included, since they were registered when added. Removing a key that a
    // child does not hold does nothing.
    for (auto& child : nodeChildren(layout, false)) child->remove_on_node_changed_listener(layout);
}

void listenForLayout(Node* layout, Node* child) {
    // A child holds one callback per key, so a repeated call replaces the entry. The callback only
    // queues the layout: several children changing before its turn cost one placement.
    child->add_on_node_changed_listener(layout,
                                        [](Node*, Node* key) { Node::addNodeToUpdateQueue(key); });
}

}  // namespace

// ---- LinearLayout --------------------------------------------------------------------------

LinearLayout::LinearLayout() = default;

LinearLayout* LinearLayout::create(Type type) {
    return engine::create<LinearLayout>(type);
}

bool LinearLayout::init(Type type) {
    if (!Node::init()) return false;
    _type = type;
    return true;
}

void LinearLayout::addChild(Node* child) {
    if (child == nullptr) return;
    engine::Node::addChild(child);
    listenForLayout(this, child);
}

void LinearLayout::addChild(Node* child, int local_z_order) {
    if (child == nullptr) return;
    engine::Node::addChild(child, local_z_order);
    listenForLayout(this, child);
}

void LinearLayout::onExit() {
    Node::onExit();
    stopListening(this);
}

void LinearLayout::updateNode() {
    // Holds the layout through placeChildren, whose final callback may drop the last other
    // reference to it.
    engine::RefPtr<LinearLayout> keep(this);
    Node::updateNode();
    placeChildren();
}

void LinearLayout::placeChildren() {
    const bool horizontal = _type != VERTICAL;
    std::vector<engine::RefPtr<Node>> children = nodeChildren(this, true);
    if (!horizontal) std::reverse(children.begin(), children.end());  // the first child on top

    float weight_sum = 0.0f;
    float used = 0.0f;  // along the main axis
    for (auto& child : children) {
        const kelo::rect& margin = child->getMargin();
        const float weight = child->getWeight();
        // The sum holds weight times scale because a share is set as an unscaled size. A row with
        // 300 free and two children of weight 1 at scales 1 and 2 has the sum 3: both get width
        // 100 and cover 100 + 200 = 300.
        weight_sum += weight * (horizontal ? child->getScaleX() : child->getScaleY());
        if (horizontal) {
            used += margin.left + margin.right;
            if (weight == 0.0f) used += child->getContentSize().width * child->getScaleX();
        } else {
            used += margin.top + margin.bottom;
            if (weight == 0.0f) used += child->getContentSize().height * child->getScaleY();
        }
    }

    // On an axis without a size rule the content size is only the extent of the last placement, so
    // the minimum size serves as available space there.
    Size available = getMinimumSize();
    if (isWidthSpecified()) available.width = getContentSize().width;
    if (isHeightSpecified()) available.height = getContentSize().height;
    // Never negative: an overfull row leaves weighted children their width. With 300 available,
    // 100 used and weights 1 and 3 at scale 1, the widths become 50 and 150.
    Size free(std::max(available.width - (horizontal ? used : 0.0f), 0.0f),
              std::max(available.height - (horizontal ? 0.0f : used), 0.0f));

    Vec2 cursor;
    Size extent;
    for (auto& child : children) {
        Size size = child->getContentSize();
        const kelo::rect& margin = child->getMargin();
        const float weight = child->getWeight();
        // A weighted child at scale 0 makes the sum 0: no shares then.
        if (weight > 0.0f && weight_sum > 0.0f && (free.width != 0.0f || free.height != 0.0f)) {
            Size share = size;
            if (free.width != 0.0f) share.width = free.width * weight / weight_sum;
            if (free.height != 0.0f) share.height = free.height * weight / weight_sum;
            // The child's own size rules and minimum win over the share, which is why the size is
            // read back.
            child->setContentSize(share);
            size = child->getContentSize();  // the next child stands after the share
        }
        const float sx = child->getScaleX(), sy = child->getScaleY();
        const Vec2& anchor = child->getAnchorPoint();
        const float x = cursor.x + margin.left + size.width * sx * anchor.x;
        const float y = cursor.y + margin.bottom + size.height * sy * anchor.y;
        child->setPosition(x, y);
        extent.width = std::max(extent.width, x + size.width * sx * (1 - anchor.x) + margin.right);
        extent.height = std::max(extent.height, y + size.height * sy * (1 - anchor.y) + margin.top);
        if (horizontal) {
            cursor = Vec2(x + margin.right + size.width * sx * (1 - anchor.x), 0);
        } else {
            cursor = Vec2(0, y + margin.top + size.height * sy * (1 - anchor.y));
        }
    }
    // A specified axis keeps its size here even if the children need more. A new extent queues the
    // layout again; with unchanged children the next pass finds the same extent, nothing is queued
    // and the cycle ends.
    setContentSize(extent);
    if (_on_children_layout) _on_children_layout(this);
}

// ---- TableLayout ---------------------------------------------------------------------------

TableLayout::TableLayout() = default;

TableLayout* TableLayout::create(int columns) {
    return engine::create<TableLayout>(columns);
}

bool TableLayout::init(int columns) {
    if (!Node::init()) return false;
    // At least 1, as placeChildren divides by it.
    _columns = std::max(columns, 1);
    return true;
}

void TableLayout::addChild(Node* child) {
    if (child == nullptr) return;
    engine::Node::addChild(child);
    listenForLayout(this, child);
}

void TableLayout::addChild(Node* child, int local_z_order) {
    if (child == nullptr) return;
    engine::Node::addChild(child, local_z_order);
    listenForLayout(this, child);
}

void TableLayout::onExit() {
    Node::onExit();
    stopListening(this);
}

void TableLayout::updateNode() {
    engine::RefPtr<TableLayout> keep(this);
    Node::updateNode();
    placeChildren();
}

void TableLayout::placeChildren() {
    // Hidden children keep their cell, unlike in LinearLayout.
    std::vector<engine::RefPtr<Node>> children = nodeChildren(this, false);
    const int n = static_cast<int>(children.size());
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (n + _columns - 1) / _columns;
    Size extent;
    for (int i = 0; i < n; ++i) {
        Node* child = children[static_cast<size_t>(i)].get();
        const Size& size = child->getContentSize();
        const kelo::rect& m = child->getMargin();
        const Vec2& anchor = child->getAnchorPoint();
        // The cell comes from this child's own unscaled size and margins, so columns line up only
        // when the children are equal. With width 40, margins of 5 and anchor 0.5, column 2 gives
        // 5 + 2 * 50 + 20 = 125.
        const float x = m.left +
                        static_cast<float>(i % _columns) * (size.width + m.left + m.right) +
                        size.width * anchor.x;
        const float y =
            m.bottom +
            static_cast<float>(rows - 1 - i / _columns) * (size.height + m.top + m.bottom) +
            size.height * anchor.y;
        child->setPosition(x, y);
        extent.width = std::max(extent.width, x + size.width * (1 - anchor.x) + m.right);
        extent.height = std::max(extent.height, y + size.height * (1 - anchor.y) + m.top);
    }
    setContentSize(extent);
}

// ---- StretchLayout -------------------------------------------------------------------------

StretchLayout::StretchLayout() = default;

StretchLayout* StretchLayout::create() {
    return engine::create<StretchLayout>();
}

bool StretchLayout::init() {
    return Node::init();
}

void StretchLayout::addChild(engine::Node* child, int local_z_order) {
    Node::addChild(child, local_z_order);
    // Asks for nothing and lets setContentSize raise it to getMinimumSize. Children of 100 x 20
    // and 60 x 80 give 100 x 80, unless a size rule holds an axis.
    setContentSize(Size::ZERO);
}

void StretchLayout::addChild(Node* child) {
    if (child == nullptr) return;
    engine::Node::addChild(child);  // through the override above
    child->add_on_node_changed_listener(this,
                                        [](Node*, Node* key) { key->setContentSize(Size::ZERO); });
}

Size StretchLayout::getMinimumSize() const {
    Size largest = Node::getMinimumSize();
    for (engine::Node* child : getChildren()) {
        largest.width = std::max(largest.width, child->getContentSize().width);
        largest.height = std::max(largest.height, child->getContentSize().height);
    }
    return largest;
}

void StretchLayout::onExit() {
    Node::onExit();
    stopListening(this);
}

// ---- ArrangeLayout -------------------------------------------------------------------------

ArrangeLayout::ArrangeLayout() = default;

ArrangeLayout* ArrangeLayout::create() {
    return engine::create<ArrangeLayout>();
}

void ArrangeLayout::onNodeChanged() {
    std::vector<engine::RefPtr<engine::Node>> children;
    for (engine::Node* child : getChildren()) {
        if (child->isVisible()) children.emplace_back(child);
    }
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    auto margin_of = [](engine::Node* node) {
        auto* kelo_node = dynamic_cast<Node*>(node);
        return kelo_node != nullptr ? kelo_node->getMargin() : kelo::rect();
    };

    const Size& size = getContentSize();
    const float W = size.width, H = size.height;
    // The first visible child sets the cell for the others.
    const kelo::rect first_margin = margin_of(children.front().get());
    const Size first = children.front()->getContentSize();
    const float cell_w = first.width + first_margin.left + first_margin.right;
    const float cell_h = first.height + first_margin.top + first_margin.bottom;
    if (cell_w <= 0 || cell_h <= 0) return;

    // Whole lines that fit the height at scale 1. With none, positions and scale stay as they are.
    const int fitting = static_cast<int>(H / cell_h);
    if (fitting == 0) return;
    // Columns needed if only the fitting lines were used, less the columns the width holds. Part
    // of a surplus goes into extra lines. In 300 x 200 with 12 cells of 100 x 100, 2 lines fit,
    // the surplus is 6 - 3 = 3, its root rounds to 2 and there are 4 lines.
    const float excess =
        static_cast<float>(static_cast<int>(std::ceil(static_cast<double>(n) / fitting))) -
        W / cell_w;
    const int lines = fitting + static_cast<int>(std::round(std::sqrt(std::max(excess, 0.0f))));

    // The remainder is spread one cell per line: 7 cells in 3 lines give one line of 3 and two of
    // 2, so the first 3 indices belong to long lines.
    const int long_cells = static_cast<int>(std::ceil(static_cast<double>(n) / lines));
    const int short_cells = n / lines;
    const int in_long_lines = long_cells * (n % lines);
    const float long_start = (W - static_cast<float>(long_cells) * cell_w) * 0.5f;
    const float short_start = (W - static_cast<float>(short_cells) * cell_w) * 0.5f;
    const float block_start = (H - cell_h * static_cast<float>(std::min(n, lines))) * 0.5f;

    // Starts one above the top line, since the first cell of each line steps down before it is
    // placed.
    int line = std::min(lines, n);
    for (int k = 0; k < n; ++k) {
        engine::Node* child = children[static_cast<size_t>(k)].get();
        const bool in_long = k < in_long_lines;
        const int column =
            in_long ? k % long_cells : (k - in_long_lines) % std::max(short_cells, 1);
        if (column == 0) --line;
        const kelo::rect m = margin_of(child);
        const Size& own = child->getContentSize();
        const Vec2& anchor = child->getAnchorPoint();
        child->setPosition(
            (in_long ? long_start : short_start) + static_cast<float>(column) * cell_w + m.left +
                own.width * anchor.x,
            block_start + static_cast<float>(line) * cell_h + m.bottom + own.height * anchor.y);
    }

    // A negative start is half the overhang, so W - 2 * long_start is the full width of a long
    // line. In the example of 4 lines the block is 400 high in 200: block_start is -100 and the
    // scale 200 / 400 = 0.5. Short lines are never wider, so they need no check.
    float scale = 1.0f;
    if (long_start < 0) scale = std::min(scale, W / (W - 2 * long_start));
    if (block_start < 0) scale = std::min(scale, H / (H - 2 * block_start));
    setScale(scale);
}

}  // namespace kelo
