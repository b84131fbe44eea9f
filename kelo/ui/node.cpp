/*
 * Turns size and position rules into actual sizes and positions through one process-wide queue.
 * Rule setters store a value and queue the node; updateNodes drains the queue in order, and
 * updateNode works out the size first, then the position. When the size differs from the last one
 * laid out, the node queues its children, runs onNodeChanged and calls its listeners, which may
 * queue further nodes in the same drain. References and listeners are raw pointers recorded on
 * both sides, so that a dying node can remove itself from its partners.
 */
#include "kelo/ui/node.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/director.h"
#include "engine/render/renderer.h"

namespace kelo {

namespace {

// The process-wide update queue. Never destroyed, so nodes released late in the process can
// still leave it.
struct UpdateQueue {
    // Raw pointers: the destructor takes a node out, so an entry does not outlive its node.
    std::deque<Node*> order;
    // Covers both order and held_back, so a node waits in one place at most.
    std::unordered_set<const Node*> queued;
    // Passes per node in the drain under way, and the nodes held back for the next drain.
    std::unordered_map<const Node*, int> passes;
    std::vector<Node*> held_back;
    // Above 1 when a callback calls updateNodes during a drain; only the outermost call resets the
    // counts.
    int drain_depth = 0;
};

UpdateQueue& queue() {
    static UpdateQueue* q = new UpdateQueue();
    return *q;
}

bool anyNonZero(float a, float b, float c, float d = 0.0f) {
    // Zero means no rule: an absolute size of 0 with no other factor leaves the axis to
    // setContentSize.
    return a != 0.0f || b != 0.0f || c != 0.0f || d != 0.0f;
}

}  // namespace

Node* Node::create() {
    return engine::create<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Links are cut from both ends, since the partners hold plain pointers to this node. Nodes
    // that used it as a reference keep their factors and from then on measure against size zero.
    removeNodeFromUpdateQueue(this);
    for (Node* referrer : std::vector<Node*>(_referrers.begin(), _referrers.end())) {
        if (referrer->_relative_size_node == this) referrer->_relative_size_node = nullptr;
        if (referrer->_minimum_size_node == this) referrer->_minimum_size_node = nullptr;
    }
    _referrers.clear();
    for (Node* reference : {_relative_size_node, _minimum_size_node}) {
        if (reference != nullptr) reference->_referrers.erase(this);
    }
    _relative_size_node = _minimum_size_node = nullptr;
    for (Node* listened : std::vector<Node*>(_listening_to.begin(), _listening_to.end())) {
        listened->_listeners.erase(this);
    }
    _listening_to.clear();
    std::vector<Node*> keys;
    for (auto& entry : _listeners) keys.push_back(entry.first);
    _listeners.clear();
    for (Node* key : keys) {
        if (key != nullptr) key->_listening_to.erase(this);
    }
}

bool Node::init() {
    setCascadeOpacityEnabled(true);
    return Base_node::init();
}

// ---- Rules -------------------------------------------------------------------------------

void Node::setAbsolutePosition(const engine::Vec2& position) {
    // An equal value returns before queueing and costs no frame. The move itself happens in the
    // next drain; once all factors of an axis are back at 0, the node stays where it was last put.
    if (position == _absolute_position) return;
    _absolute_position = position;
    addNodeToUpdateQueue(this);
}

void Node::setRelativePosition(const engine::Vec2& factors) {
    if (factors == _relative_position) return;
    _relative_position = factors;
    addNodeToUpdateQueue(this);
}

void Node::setRelativePositionByParent(const engine::Vec2& factors) {
    if (factors == _relative_position_by_parent) return;
    _relative_position_by_parent = factors;
    addNodeToUpdateQueue(this);
}

void Node::setForcedContentSize(const engine::Size& size) {
    // Skips the rules and the minimum for the moment. The queued pass applies them again, so the
    // size lasts only on axes without a size rule and not below the minimum.
    Base_node::setContentSize(size);
    addNodeToUpdateQueue(this);
}

void Node::setAbsoluteSize(const engine::Size& size) {
    if (size == _absolute_size) return;
    _absolute_size = size;
    addNodeToUpdateQueue(this);
}

void Node::setRelativeSize(const engine::Size& factors) {
    if (factors == _relative_size) return;
    _relative_size = factors;
    addNodeToUpdateQueue(this);
}

void Node::setRelativeSizeByParent(const engine::Size& factors) {
    if (factors == _relative_size_by_parent) return;
    _relative_size_by_parent = factors;
    addNodeToUpdateQueue(this);
}

void Node::setRelativeSizeByNode(Node* node, const engine::Size& factors) {
    if (node == _relative_size_node && factors == _relative_size_by_node) return;
    setReference(_relative_size_node, node);
    _relative_size_by_node = factors;
    addNodeToUpdateQueue(this);
}

void Node::setMinimumSizeByNode(Node* node, const engine::Size& factors) {
    // The node is not compared, except that a reference lost on leaving the scene can be set
    // again with the same factors.
    bool lost = _minimum_size_node == nullptr && node != nullptr;
    if (factors == _minimum_size_by_node && !lost) return;
    setReference(_minimum_size_node, node);
    _minimum_size_by_node = factors;
    addNodeToUpdateQueue(this);
}

void Node::setReference(Node*& slot, Node* node) {
    Node* old = slot;
    // The slot changes before the old node is unlinked, because unlinkReference checks both slots
    // to see whether that node is still in use.
    slot = node;
    if (old != nullptr && old != node) unlinkReference(old);
    if (node != nullptr) {
        node->_referrers.insert(this);
        // Both rules share one entry keyed by this node; a second registration replaces the first.
        node->add_on_node_changed_listener(this,
                                           [this](Node*, Node*) { addNodeToUpdateQueue(this); });
    }
}

void Node::unlinkReference(Node* node) {
    // Still the reference of the other rule: its listener stays.
    if (node == _relative_size_node || node == _minimum_size_node) return;
    node->_referrers.erase(this);
    node->remove_on_node_changed_listener(this);
}

void Node::setDefaultSize(const engine::Size& size) {
    _default_size = size;
    setContentSize(size);
    // Queued even if the content size did not change, as on a specified axis: the relative factors
    // multiply the default size. With factor 0.5 and a default width of 200, the next pass gives
    // 100.
    addNodeToUpdateQueue(this);
}

void Node::setMargin(const kelo::rect& margin) {
    if (margin == _margin) return;
    _margin = margin;
    // A margin does not alter the node's size, and updateNode calls listeners only for a new size,
    // so they are called here. The reference keeps the node alive if a listener releases it.
    engine::RefPtr<Node> keep(this);
    callListeners();
}

bool Node::isWidthSpecified() const {
    return anyNonZero(_absolute_size.width, _relative_size.width, _relative_size_by_node.width,
                      _relative_size_by_parent.width);
}

bool Node::isHeightSpecified() const {
    return anyNonZero(_absolute_size.height, _relative_size.height, _relative_size_by_node.height,
                      _relative_size_by_parent.height);
}

bool Node::isXSpecified() const {
    return anyNonZero(_absolute_position.x, _relative_position.x, _relative_position_by_parent.x);
}

bool Node::isYSpecified() const {
    return anyNonZero(_absolute_position.y, _relative_position.y, _relative_position_by_parent.y);
}

// ---- Size listeners ----------------------------------------------------------------------

void Node::add_on_node_changed_listener(Node* key, NodeChangedCallback callback) {
    // The back link lets a dying key find this node. A null key has none, so its entry stays until
    // it is removed explicitly or this node is destroyed.
    _listeners[key] = std::move(callback);
    if (key != nullptr) key->_listening_to.insert(this);
}

void Node::remove_on_node_changed_listener(Node* key) {
    if (_listeners.erase(key) == 0) return;
    if (key != nullptr) key->_listening_to.erase(this);
}

void Node::callListeners() {
    // Works on a copy of the keys because callbacks may add or remove listeners. A key added
    // during the round waits for the next one; a key destroyed meanwhile has left the map and is
    // skipped without being touched.
    std::vector<Node*> keys;
    keys.reserve(_listeners.size());
    for (auto& entry : _listeners) keys.push_back(entry.first);
    for (Node* key : keys) {
        auto it = _listeners.find(key);
        if (it == _listeners.end() || !it->second) continue;  // removed by an earlier callback
        // Copied because the callback may remove its own entry while it runs.
        NodeChangedCallback callback = it->second;
        callback(this, key);
    }
}

void Node::performNodeChanged() {
    engine::RefPtr<Node> keep(this);
    onNodeChanged();
    callListeners();
}

// ---- Layout ------------------------------------------------------------------------------

engine::Size Node::getMinimumSize() const {
    engine::Size reference = getNodeSizeForMinimumSize();
    return {_minimum_size_by_node.width * reference.width,
            _minimum_size_by_node.height * reference.height};
}

engine::Size Node::getParentSize() const {
    if (auto* parent = dynamic_cast<Base_node*>(getParent())) return parent->getContentSize();
    // Without a Base_node parent the node's own size stands in.
    return getContentSize();
}

engine::Size Node::getNodeSizeForRelativeSize() const {
    if (_relative_size_node == nullptr) return engine::Size::ZERO;
    // The reference's scale counts here, while the minimum rule uses its unscaled size.
    return _relative_size_node->getContentSize() * _relative_size_node->getScale();
}

engine::Size Node::getNodeSizeForMinimumSize() const {
    if (_minimum_size_node == nullptr) return engine::Size::ZERO;
    return _minimum_size_node->getContentSize();
}

void Node::updateNode() {
    engine::RefPtr<Node> keep(this);
    engine::Size size = getContentSize();
    engine::Vec2 position = getPosition();
    const engine::Size minimum = getMinimumSize();
    const engine::Size parent = getParentSize();
    const engine::Size reference = getNodeSizeForRelativeSize();
    const engine::Size minimum_reference = getNodeSizeForMinimumSize();

    if (isWidthSpecified()) {
        // The terms add up and the fraction is cut: absolute 10 plus half of a parent width of 333
        // is 176.5, which becomes 176.
        size.width = std::trunc(_absolute_size.width + _relative_size.width * _default_size.width +
                                _relative_size_by_parent.width * parent.width +
                                _relative_size_by_node.width * reference.width);
    }
    if (isHeightSpecified()) {
        size.height =
            std::trunc(_absolute_size.height + _relative_size.height * _default_size.height +
                       _relative_size_by_parent.height * parent.height +
                       _relative_size_by_node.height * reference.height);
    }
    // The node factors are applied beside getMinimumSize, so an override that leaves them out does
    // not lose that limit.
    size.width = std::max(
        size.width, std::max(minimum.width, _minimum_size_by_node.width * minimum_reference.width));
    size.height = std::max(size.height, std::max(minimum.height, _minimum_size_by_node.height *
                                                                     minimum_reference.height));
    // Goes to the base because this class's setContentSize would keep the old value on a specified
    // axis.
    if (size != getContentSize()) Base_node::setContentSize(size);

    // Refers to the live size, so the relative positions below use the size just set.
    const engine::Size& laid_out = getContentSize();
    if (isXSpecified()) {
        position.x = _absolute_position.x + _relative_position.x * laid_out.width +
                     _relative_position_by_parent.x * parent.width;
    }
    if (isYSpecified()) {
        position.y = _absolute_position.y + _relative_position.y * laid_out.height +
                     _relative_position_by_parent.y * parent.height;
    }
    // Node::setPosition would ignore the new value on a specified axis.
    if (position != getPosition()) engine::Node::setPosition(position);

    // Compared with the last size laid out, not with the size at the start of this pass:
    // setContentSize may have changed it earlier and left the follow-up to this point. It is
    // recorded before the callbacks, so a nested pass at the same size does not repeat them.
    if (laid_out != _last_size) {
        _last_size = laid_out;
        std::vector<engine::RefPtr<engine::Node>> children(getChildren().begin(),
                                                           getChildren().end());
        for (auto& child : children) {
            if (child->getParent() != this) continue;
            // Children that are not kelo nodes give null, which the queue ignores.
            addNodeToUpdateQueue(dynamic_cast<Node*>(child.get()));
        }
        onNodeChanged();
        callListeners();
    }
}

// ---- Tree --------------------------------------------------------------------------------

Node* Node::get_parent() const {
    return dynamic_cast<Node*>(getParent());
}

Node* Node::get_child(const std::string& name) const {
    return dynamic_cast<Node*>(getChildByName(name));
}

Node* Node::get_child(int tag) const {
    return dynamic_cast<Node*>(getChildByTag(tag));
}

void Node::remove_child(const std::string& name) {
    if (engine::Node* child = getChildByName(name)) removeChild(child, true);
}

// ---- The update queue --------------------------------------------------------------------

void Node::addNodeToUpdateQueue(Node* node) {
    // After onExit a node is refused until it enters again; a rule set meanwhile is stored without
    // a pass.
    if (node == nullptr || node->_exited) return;
    UpdateQueue& q = queue();
    if (!q.queued.insert(node).second) return;
    q.order.push_back(node);
    // The queue is drained while the scene is drawn, so a queued node needs a frame drawn.
    engine::Director::requestRedraw();
}

void Node::removeNodeFromUpdateQueue(Node* node) {
    UpdateQueue& q = queue();
    if (q.queued.erase(node) == 0) return;
    auto it = std::find(q.order.begin(), q.order.end(), node);
    if (it != q.order.end()) q.order.erase(it);
    auto held = std::find(q.held_back.begin(), q.held_back.end(), node);
    if (held != q.held_back.end()) q.held_back.erase(held);
}

bool Node::isNodeInUpdateQueue(const Node* node) {
    return queue().queued.count(node) != 0;
}

size_t Node::getUpdateQueueSize() {
    UpdateQueue& q = queue();
    return q.order.size() + q.held_back.size();
}

void Node::updateNodes() {
    UpdateQueue& q = queue();
    ++q.drain_depth;
    while (!q.order.empty()) {
        Node* node = q.order.front();
        q.order.pop_front();
        // Bounds nodes that keep changing each other. Past the limit a node waits outside order,
        // and its flag makes addNodeToUpdateQueue refuse it, so such a pair cannot keep this drain
        // running.
        if (++q.passes[node] > MAX_PASSES_PER_DRAIN) {
            q.held_back.push_back(node);  // stays flagged as queued
            continue;
        }
        // Cleared before the pass, so that changes made during it can queue the node again.
        q.queued.erase(node);
        node->updateNode();
    }
    if (--q.drain_depth == 0) {
        // Held nodes return to the queue only after the outermost drain, with fresh counts; the
        // redraw request brings the drain that serves them.
        q.passes.clear();
        if (!q.held_back.empty()) engine::Director::requestRedraw();
        for (Node* node : q.held_back) q.order.push_back(node);
        q.held_back.clear();
    }
}

// ---- Engine overrides --------------------------------------------------------------------

void Node::setPosition(const engine::Vec2& position) {
    engine::Vec2 current = getPosition();
    // Callers can move only the axes without a position rule.
    engine::Vec2 target(isXSpecified() ? current.x : position.x,
                        isYSpecified() ? current.y : position.y);
    if (target != current) engine::Node::setPosition(target);
}

void Node::setContentSize(const engine::Size& size) {
    const engine::Size& current = getContentSize();
    // Specified axes keep their size and the others take the request, raised to the minimum: with
    // a minimum width of 50, a request for 30 gives 50. An unchanged result returns without
    // queueing, which lets layouts set their size in each pass. Children and listeners hear of a
    // change only in the queued pass.
    engine::Size target(isWidthSpecified() ? current.width : size.width,
                        isHeightSpecified() ? current.height : size.height);
    engine::Size minimum = getMinimumSize();
    target.width = std::max(target.width, minimum.width);
    target.height = std::max(target.height, minimum.height);
    if (target == current) return;
    Base_node::setContentSize(target);
    addNodeToUpdateQueue(this);
}

void Node::onEnter() {
    // Cleared first, so that work done in Base_node::onEnter can already queue this node.
    _exited = false;
    Base_node::onEnter();
}

void Node::onExit() {
    Base_node::onExit();
    // Set before the references are dropped and the queue entry is removed, so nothing in between
    // can queue the node again.
    _exited = true;
    Node* relative = _relative_size_node;
    Node* minimum = _minimum_size_node;
    // Both slots are emptied before unlinking, or a node shared by the two rules would count as
    // still in use and keep its listener. The factors stay, so setting the same node after
    // re-entry restores the rule.
    _relative_size_node = _minimum_size_node = nullptr;
    for (Node* reference : {relative, minimum}) {
        if (reference != nullptr) unlinkReference(reference);
    }
    removeNodeFromUpdateQueue(this);
}

void Node::visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
                 uint32_t parent_flags) {
    if (!isVisible()) return;
    uint32_t flags = processParentFlags(parent_transform, parent_flags);
    // With clean flags or no renderer, the answer of an earlier visit is used again.
    if ((flags & engine::FLAGS_DIRTY_MASK) != 0 && renderer != nullptr) {
        _inside_view = renderer->isVisible(engine::Rect(engine::Vec2::ZERO, getContentSize()),
                                           getVisitTransform());
    }
    // Skips the whole subtree, judged by this node's content rectangle alone: children reaching
    // beyond it are not drawn either.
    if (!_inside_view) return;
    // The flags carry this node's own changes down to its children.
    Base_node::visit(renderer, parent_transform, flags);
}

}  // namespace kelo
