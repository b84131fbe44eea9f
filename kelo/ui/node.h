// kelo::Node: the widget with a declarative layout. Width, height and position are described by
// rules (absolute terms, factors of the default size, of the parent, of a reference node, and a
// minimum bound to another node); the actual size and position are worked out lazily by a
// process-wide update queue, drained once a frame before drawing and on demand. A node whose
// axis is governed by a rule ignores direct moves and resizes on that axis. Containers learn of
// size changes through listeners keyed by the listening node.
//
// Links between nodes never dangle: a listener keyed by a node goes when that node is destroyed,
// and a node that is destroyed clears itself from the nodes using it as their reference.
// Depends on engine/ and kelo/ui/base_node.h. Main thread only (the queue is unguarded).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/math/geometry.h"
#include "kelo/core/base/rect.h"
#include "kelo/ui/base_node.h"

namespace kelo {

class Node : public Base_node {
public:
    // Called with (the node whose size changed, the key the listener was added under).
    using NodeChangedCallback = std::function<void(Node* changed, Node* key)>;

    // Null when allocation or init() fails; autoreleased otherwise.
    static Node* create();
    // Cascades opacity to children, then the widget base's init.
    bool init() override;

    Node();
    ~Node() override;

    // ---- Rules ---------------------------------------------------------------------------
    // An unchanged value does nothing; a new one is stored and the node queued.
    void setAbsolutePosition(float x, float y) { setAbsolutePosition(engine::Vec2(x, y)); }
    virtual void setAbsolutePosition(const engine::Vec2& position);
    // Factors of the node's own width and height.
    void setRelativePosition(float x, float y) { setRelativePosition(engine::Vec2(x, y)); }
    virtual void setRelativePosition(const engine::Vec2& factors);
    // Factors of the parent's size.
    void setRelativePositionByParent(float x, float y) {
        setRelativePositionByParent(engine::Vec2(x, y));
    }
    virtual void setRelativePositionByParent(const engine::Vec2& factors);

    // Applies the size bypassing the rules and the minimum; lasts until a layout pass
    // recomputes an axis that a rule governs.
    void setForcedContentSize(float width, float height) {
        setForcedContentSize(engine::Size(width, height));
    }
    virtual void setForcedContentSize(const engine::Size& size);

    void setAbsoluteSize(float width, float height) {
        setAbsoluteSize(engine::Size(width, height));
    }
    virtual void setAbsoluteSize(const engine::Size& size);
    // Factors of the default size.
    void setRelativeSize(float width, float height) {
        setRelativeSize(engine::Size(width, height));
    }
    virtual void setRelativeSize(const engine::Size& factors);
    // Factors of `node`'s scaled size; this node is laid out again whenever `node` changes size.
    void setRelativeSizeByNode(Node* node, float width, float height) {
        setRelativeSizeByNode(node, engine::Size(width, height));
    }
    virtual void setRelativeSizeByNode(Node* node, const engine::Size& factors);
    // Factors of the parent's size.
    void setRelativeSizeByParent(float width, float height) {
        setRelativeSizeByParent(engine::Size(width, height));
    }
    virtual void setRelativeSizeByParent(const engine::Size& factors);
    // Stored without comparison, applied through the content-size setter, node queued.
    void setDefaultSize(float width, float height) { setDefaultSize(engine::Size(width, height)); }
    virtual void setDefaultSize(const engine::Size& size);
    // Each axis at least factor x `node`'s size; laid out again whenever `node` changes size.
    void setMinimumSizeByNode(Node* node, float width, float height) {
        setMinimumSizeByNode(node, engine::Size(width, height));
    }
    virtual void setMinimumSizeByNode(Node* node, const engine::Size& factors);
    // Read by the layout containers. A new margin calls every size listener (the node itself
    // is not laid out again).
    void setMargin(float left, float top, float right, float bottom) {
        setMargin(kelo::rect(left, top, right, bottom));
    }
    virtual void setMargin(const kelo::rect& margin);

    // The node's share of free space in a linear layout; queues nothing.
    void setWeight(float weight) { _weight = weight; }
    float getWeight() const { return _weight; }
    const kelo::rect& getMargin() const { return _margin; }
    const engine::Vec2& getAbsolutePosition() const { return _absolute_position; }
    const engine::Vec2& getRelativePosition() const { return _relative_position; }
    const engine::Vec2& getRelativePositionByParent() const { return _relative_position_by_parent; }
    const engine::Size& get_absolute_size() const { return _absolute_size; }
    const engine::Size& getRelativeSize() const { return _relative_size; }
    const engine::Size& getRelativeSizeByParent() const { return _relative_size_by_parent; }
    const engine::Size& getRelativeSizeByNodeFactors() const { return _relative_size_by_node; }
    const engine::Size& getMinimumSizeByNodeFactors() const { return _minimum_size_by_node; }
    const engine::Size& getDefaultSize() const { return _default_size; }
    Node* getRelativeSizeNode() const { return _relative_size_node; }
    Node* getMinimumSizeNode() const { return _minimum_size_node; }

    bool isWidthSpecified() const;
    bool isHeightSpecified() const;
    bool isXSpecified() const;
    bool isYSpecified() const;

    // ---- Size listeners ------------------------------------------------------------------
    // At most one callback per key (a second one replaces the first); called in ascending
    // order of key address. A listener removed, or whose key is destroyed, while others are
    // being called is not called.
    void add_on_node_changed_listener(Node* key, NodeChangedCallback callback);
    void remove_on_node_changed_listener(Node* key);
    bool has_on_node_changed_listener(Node* key) const { return _listeners.count(key) != 0; }

    // onNodeChanged(), then every size listener.
    virtual void performNodeChanged();
    // Runs after a layout pass changed the node's size; subclasses re-lay their content here.
    virtual void onNodeChanged() {}
    // One layout pass (see updateNodes).
    virtual void updateNode();

    // Minimum factors x getNodeSizeForMinimumSize(). Containers override it.
    virtual engine::Size getMinimumSize() const;
    // The parent's content size when the parent is a widget, else this node's own.
    virtual engine::Size getParentSize() const;
    // The relative-size reference node's content size x its scale; zero without one.
    virtual engine::Size getNodeSizeForRelativeSize() const;
    // The minimum reference node's content size; zero without one.
    virtual engine::Size getNodeSizeForMinimumSize() const;

    // ---- Tree ----------------------------------------------------------------------------
    // The parent or child when it is a kelo::Node, else null.
    virtual Node* get_parent() const;
    virtual Node* get_child(const std::string& name) const;
    virtual Node* get_child(int tag) const;
    // Removes the named child with cleanup, if there is one.
    virtual void remove_child(const std::string& name);

    // ---- The update queue ----------------------------------------------------------------
    // Appends the node unless it is null, out of the scene since it left it, or queued already.
    static void addNodeToUpdateQueue(Node* node);
    static void removeNodeFromUpdateQueue(Node* node);
    static bool isNodeInUpdateQueue(const Node* node);
    static size_t getUpdateQueueSize();
    // Lays out queued nodes first in, first out, including those queued meanwhile (children,
    // listeners' nodes), until the queue is empty. A node laid out more than
    // MAX_PASSES_PER_DRAIN times in one drain (rules that feed each other) waits for the next.
    static constexpr int MAX_PASSES_PER_DRAIN = 64;
    static void updateNodes();

    // ---- Engine overrides ----------------------------------------------------------------
    // Axes governed by a rule keep their current value; the rest is applied when it differs.
    void setPosition(const engine::Vec2& position) override;
    void setPosition(float x, float y) override { setPosition(engine::Vec2(x, y)); }
    // Governed axes keep their current value, each axis is raised to the minimum; a changed
    // size is applied and the node queued.
    void setContentSize(const engine::Size& size) override;
    void onEnter() override;
    void onExit() override;
    // Draws the node and its subtree only while its content rectangle is on screen; the test is
    // redone whenever its transform or size (or an ancestor's) changed.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
               uint32_t parent_flags) override;
    bool isInsideView() const { return _inside_view; }
    bool isExited() const { return _exited; }

private:
    void setReference(Node*& slot, Node* node);
    void unlinkReference(Node* node);
    void callListeners();

    bool _exited = false;
    engine::Vec2 _absolute_position;
    engine::Vec2 _relative_position;
    engine::Vec2 _relative_position_by_parent;
    engine::Size _default_size;
    engine::Size _absolute_size;
    engine::Size _relative_size;
    engine::Size _relative_size_by_node;
    engine::Size _relative_size_by_parent;
    engine::Size _minimum_size_by_node;
    engine::Size _last_size;
    kelo::rect _margin;
    float _weight = 0.0f;
    Node* _relative_size_node = nullptr;              // not owned
    Node* _minimum_size_node = nullptr;               // not owned
    std::map<Node*, NodeChangedCallback> _listeners;  // by key address
    // The nodes holding a listener keyed by this node, and the nodes using this node as a
    // reference: both are told when this node is destroyed.
    std::set<Node*> _listening_to;
    std::set<Node*> _referrers;
    bool _inside_view = true;
};

}  // namespace kelo
