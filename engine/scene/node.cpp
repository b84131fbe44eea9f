/*
 * Keeps a tree of nodes whose parents retain their children, and carries transforms, colour, scene
 * hooks and drawing down it. Setters store a value, mark what must be recomputed and ask for a
 * redraw if the node is shown; visit() later recomputes, sorts and draws. Ordinary and protected
 * children live in two lists that share insertChild, detachChild and sortList. Actions, timers and
 * listeners belong to the director's managers, with the node as target, so the running state set
 * by onEnter and onExit decides whether they are paused.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"

namespace engine {

bool isRectVisible(const Rect& rect, const AffineTransform& transform, const Rect& visible) {
    if (rect.size.width == 0.0f || rect.size.height == 0.0f) return true;
    // An empty visible area turns culling off instead of hiding everything.
    if (visible.size.width == 0.0f && visible.size.height == 0.0f) return true;
    return transform.apply(rect).intersectsRect(visible);
}

namespace {

// Strict order for std::sort, which is not stable by itself. insertChild gives each node its own
// arrival number, so two nodes in a list do not tie.
bool drawnBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Copies a child list with a reference to each entry. Hooks may add or remove children while the
// caller loops; the copy keeps the iteration valid and removed nodes alive, and callers compare
// _parent again to skip those that have left.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& list) {
    return std::vector<RefPtr<Node>>(list.begin(), list.end());
}

}  // namespace

bool Node::isShown() const {
    const Node* node = this;
    for (; node->_parent != nullptr; node = node->_parent) {
        if (!node->_visible) return false;
    }
    // The loop stops at the root without testing it, so the root's own flag is checked here.
    // `node` is now the root and must be the running scene itself.
    if (!node->_visible) return false;
    Director* director = Director::getInstanceIfExists();
    return director != nullptr && director->getRunningScene() == node;
}

void Node::changed() const {
    if (isShown()) Director::requestRedraw();
}

// One counter serves all nodes, starting at 1. Only the order of the numbers matters, so gaps
// within a list do no harm.
uint64_t Node::nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Node* Node::create() {
    return engine::create<Node>();
}

Node::Node() = default;

bool Node::init() {
    return true;
}

Node::~Node() {
    // The managers refer to this node as a target, so their entries must go before it does. The
    // IfExists form avoids creating a director when nodes are destroyed after it.
    if (Director* director = Director::getInstanceIfExists()) {
        director->getActionManager()->forgetTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    for (auto* list : {&_children, &_protected_children}) {
        std::vector<Node*> children;
        // The member list is emptied first, so code run by a child's destructor does not find
        // entries already released. Children held elsewhere outlive this node, hence the cleared
        // _parent. No exit hooks run here.
        children.swap(*list);
        for (Node* child : children) {
            child->_parent = nullptr;
            child->release();
        }
    }
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// ---- Children ----------------------------------------------------------------------------

void Node::insertChild(std::vector<Node*>& list, bool& dirty, Node* child, int z) {
    // A node sits in at most one list of one parent; a null child, the node itself or a child with
    // a parent is ignored without a message.
    if (child == nullptr || child == this || child->_parent != nullptr) return;
    // Balanced by the release in detachChild or in the destructor.
    child->retain();
    list.push_back(child);
    dirty = true;
    if (child->_visible) changed();
    child->_local_z_order = z;
    child->_order_of_arrival = nextOrderOfArrival();
    child->setParent(this);
    // The child's own matrix is unchanged, but its world transform now depends on a new parent.
    child->_transform_dirty = true;
    // Brings the child's subtree in line with this parent; 255 and white are the neutral factors
    // when nothing cascades.
    child->updateDisplayedOpacity(_cascade_opacity ? _displayed_opacity : 255);
    child->updateDisplayedColor(_cascade_color ? _displayed_color : Color3B::WHITE);
    if (_running) {
        child->onEnter();
        // A child added after the transition gets both hooks at once; one added during it waits
        // for the parent's call. Its onEnter may have removed it, so _parent is tested again.
        if (_transition_finished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child) {
    // Keeps the z the child already has. A null child is passed on and refused by insertChild.
    addChild(child, child ? child->_local_z_order : 0);
}

void Node::addChild(Node* child, int local_z_order) {
    insertChild(_children, _children_dirty, child, local_z_order);
}

void Node::addChild(Node* child, int local_z_order, int tag) {
    if (child == nullptr) return;
    // Set before insertion, so the child's onEnter already sees the tag.
    child->setTag(tag);
    addChild(child, local_z_order);
}

void Node::addChild(Node* child, int local_z_order, const std::string& name) {
    if (child == nullptr) return;
    child->setName(name);
    addChild(child, local_z_order);
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG is what untagged nodes carry, so searching for it would return an arbitrary one.
    // Only direct children are searched, and the first match in list order wins.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

// Shared removal for both lists; `index` must be valid on entry. Exit hooks and cleanup run while
// the child is still linked, so they can reach their parent.
void Node::detachChild(std::vector<Node*>& list, size_t index, bool cleanup) {
    Node* child = list[index];
    // Kept alive until its hooks have run.
    RefPtr<Node> hold(child);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks may have changed the list, so `index` is no longer reliable and the child is
    // looked up again.
    auto at = std::find(list.begin(), list.end(), child);
    if (at == list.end()) return;  // a hook removed it already
    list.erase(at);
    if (child->_visible) changed();
    child->setParent(nullptr);
    // Drops the reference taken by insertChild; `hold` may then be the last one and free the child
    // on return.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    auto at = std::find(_children.begin(), _children.end(), child);
    if (at == _children.end()) return;
    detachChild(_children, static_cast<size_t>(at - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children, _children.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent == nullptr) return;
    // _parent does not say which list holds this node, so the protected one is searched first. The
    // parent may own the last reference: after the detach, `this` may be gone and no member may be
    // touched.
    Node* parent = _parent;
    auto& prot = parent->_protected_children;
    auto at = std::find(prot.begin(), prot.end(), this);
    if (at != prot.end()) {
        parent->detachChild(prot, static_cast<size_t>(at - prot.begin()), cleanup);
    } else {
        parent->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int local_z_order) {
    if (child == nullptr || child->_parent != this) return;
    child->_local_z_order = local_z_order;
    // A fresh number puts the child last among equals: with A, B, C at z 0 numbered 1, 2, 3,
    // reordering A to 0 gives it 4 and the order B, C, A.
    child->_order_of_arrival = nextOrderOfArrival();
    child->changed();
    // Serves both lists, since reorderProtectedChild forwards here; only the list that holds the
    // child is marked for sorting.
    if (std::find(_children.begin(), _children.end(), child) != _children.end()) {
        _children_dirty = true;
    } else {
        _protected_dirty = true;
    }
}

void Node::sortList(std::vector<Node*>& list, bool& dirty) {
    // Visits call this every time, so an unchanged list costs one test.
    if (!dirty) return;
    std::sort(list.begin(), list.end(), drawnBefore);
    dirty = false;
}

void Node::sortAllChildren() {
    sortList(_children, _children_dirty);
    sortList(_protected_children, _protected_dirty);
}

// ---- Protected children ------------------------------------------------------------------

void Node::addProtectedChild(Node* child) {
    addProtectedChild(child, child ? child->_local_z_order : 0);
}

void Node::addProtectedChild(Node* child, int local_z_order) {
    insertChild(_protected_children, _protected_dirty, child, local_z_order);
}

void Node::addProtectedChild(Node* child, int local_z_order, int tag) {
    if (child == nullptr) return;
    child->setTag(tag);
    addProtectedChild(child, local_z_order);
}

Node* Node::getProtectedChildByTag(int tag) const {
    if (tag == INVALID_TAG) return nullptr;
    for (Node* child : _protected_children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

void Node::removeProtectedChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    auto at = std::find(_protected_children.begin(), _protected_children.end(), child);
    if (at == _protected_children.end()) return;
    detachChild(_protected_children, static_cast<size_t>(at - _protected_children.begin()),
                cleanup);
}

void Node::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void Node::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    // The size is read again on each pass, so children added or removed by exit hooks are
    // accounted for.
    while (!_protected_children.empty()) {
        detachChild(_protected_children, _protected_children.size() - 1, cleanup);
    }
}

void Node::reorderProtectedChild(Node* child, int local_z_order) {
    reorderChild(child, local_z_order);
}

// ---- Identity ----------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    // Shown before or after the change: only the ancestors' visibility decides.
    _visible = true;
    // isShown() reads _visible, so it must be true for this call; otherwise showing a hidden node
    // would request no redraw.
    changed();
    _visible = visible;
}

void Node::setLocalZOrder(int z) {
    if (_parent != nullptr) {
        // Setting the same z keeps the node's place among its equals; reorderChild would move it
        // last. Without a parent the value is just stored, and addChild(child) uses it later.
        if (z != _local_z_order) _parent->reorderChild(this, z);
    } else {
        _local_z_order = z;
    }
}

void Node::setUserObject(Ref* object) {
    _user_object.reset(object);
}

// ---- Geometry ----------------------------------------------------------------------------

// Both forms store directly, so an override of one is not re-entered through the other.
void Node::setPosition(const Vec2& position) {
    applyPosition(position.x, position.y);
}

void Node::setPosition(float x, float y) {
    applyPosition(x, y);
}

void Node::applyPosition(float x, float y) {
    if (_position.x == x && _position.y == y) return;
    _position = Vec2(x, y);
    // Two flags with different readers: the local one makes getNodeToParentTransform rebuild its
    // cached matrix, the other makes the next visit recompute the world transform.
    _local_transform_dirty = _transform_dirty = true;
    changed();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchor_point) return;
    _anchor_point = anchor;
    _anchor_in_points = Vec2(_content_size.width * anchor.x, _content_size.height * anchor.y);
    _local_transform_dirty = _transform_dirty = true;
    changed();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignore_anchor) return;
    _ignore_anchor = ignore;
    _local_transform_dirty = _transform_dirty = true;
    changed();
}

void Node::setContentSize(const Size& size) {
    if (size == _content_size) return;
    _content_size = size;
    // This and setAnchorPoint keep _anchor_in_points equal to anchor times size: 200 x 100 with
    // anchor (0.5, 0.5) gives (100, 50).
    _anchor_in_points = Vec2(size.width * _anchor_point.x, size.height * _anchor_point.y);
    _local_transform_dirty = _transform_dirty = true;
    _content_size_dirty = true;
    changed();
}

void Node::setScale(float scale) {
    // Compared before the new values are stored. z is left out, as the 2D transform uses only x
    // and y.
    if (_scale_x != scale || _scale_y != scale) changed();
    _scale_x = _scale_y = _scale_z = scale;
    _local_transform_dirty = _transform_dirty = true;
}

void Node::setScale(float scale_x, float scale_y) {
    if (_scale_x != scale_x || _scale_y != scale_y) changed();
    _scale_x = scale_x;
    _scale_y = scale_y;
    _local_transform_dirty = _transform_dirty = true;
}

void Node::setScaleX(float scale_x) {
    if (_scale_x != scale_x) changed();
    _scale_x = scale_x;
    _local_transform_dirty = _transform_dirty = true;
}

void Node::setScaleY(float scale_y) {
    if (_scale_y != scale_y) changed();
    _scale_y = scale_y;
    _local_transform_dirty = _transform_dirty = true;
}

void Node::setRotation(float degrees) {
    if (_rotation != degrees) changed();
    _rotation = degrees;
    _local_transform_dirty = _transform_dirty = true;
}

// ---- Opacity and colour ------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
    uint8_t parent_opacity = 255;
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled()) {
        // Read through the virtual getters, so a subclass that overrides them decides what its
        // children receive.
        parent_opacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parent_opacity);
}

// Multiplies own and parent opacity as fractions of 255, rounding down: 128 under 128 gives 16384
// / 255 = 64. The children are updated even if the result is unchanged.
void Node::updateDisplayedOpacity(uint8_t parent_opacity) {
    const uint8_t displayed =
        static_cast<uint8_t>(static_cast<unsigned>(_opacity) * parent_opacity / 255u);
    if (displayed != _displayed_opacity) changed();
    _displayed_opacity = displayed;
    updateColor();
    // Without cascading the children get 255, which leaves their own opacity as it is.
    uint8_t passed = _cascade_opacity ? _displayed_opacity : 255;
    for (auto* list : {&_protected_children, &_children}) {
        for (Node* child : *list) child->updateDisplayedOpacity(passed);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == _cascade_opacity) return;
    _cascade_opacity = enabled;
    // Switching cascading off passes 255, which removes this node's share from the children's
    // displayed opacity.
    uint8_t passed = enabled ? _displayed_opacity : 255;
    for (auto* list : {&_protected_children, &_children}) {
        for (Node* child : *list) child->updateDisplayedOpacity(passed);
    }
}

void Node::setColor(const Color3B& color) {
    _color = color;
    Color3B parent_color = Color3B::WHITE;
    if (_parent != nullptr && _parent->isCascadeColorEnabled()) {
        parent_color = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parent_color);
}

void Node::updateDisplayedColor(const Color3B& parent_color) {
    // Product of two channels scaled back to 0..255 and rounded down: 200 with 128 gives 100, and
    // 200 with 255 stays 200. The unsigned cast makes the type explicit before the division.
    auto mul = [](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255u);
    };
    const Color3B displayed(mul(_color.r, parent_color.r), mul(_color.g, parent_color.g),
                            mul(_color.b, parent_color.b));
    if (displayed != _displayed_color) changed();
    _displayed_color = displayed;
    updateColor();
    Color3B passed = _cascade_color ? _displayed_color : Color3B::WHITE;
    for (auto* list : {&_protected_children, &_children}) {
        for (Node* child : *list) child->updateDisplayedColor(passed);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == _cascade_color) return;
    _cascade_color = enabled;
    Color3B passed = enabled ? _displayed_color : Color3B::WHITE;
    for (auto* list : {&_protected_children, &_children}) {
        for (Node* child : *list) child->updateDisplayedColor(passed);
    }
}

// Without `apply_children` only this node changes; with it the whole subtree takes the mask,
// protected children included.
void Node::setCameraMask(unsigned short mask, bool apply_children) {
    _camera_mask = mask;
    if (!apply_children) return;
    for (auto* list : {&_protected_children, &_children}) {
        for (Node* child : *list) child->setCameraMask(mask, true);
    }
}

// ---- Transforms --------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    if (_local_transform_dirty) {
        // Anchor to origin, scale, rotate, then move to the position.
        Vec2 offset = _ignore_anchor ? _position + _anchor_in_points : _position;
        AffineTransform t = AffineTransform::translation(-_anchor_in_points.x, -_anchor_in_points.y)
                                .concat(AffineTransform::scaling(_scale_x, _scale_y));
        if (_rotation != 0.0f) t = t.concat(AffineTransform::rotation(_rotation));
        _local_transform = t.concat(AffineTransform::translation(offset.x, offset.y));
        _local_transform_dirty = false;
    }
    return _local_transform;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const {
    // Built from the local matrices up to and including the root, not from _visit_transform, so
    // moves made since the last visit count.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p != nullptr; p = p->_parent) {
        t = t.concat(p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& world_point) const {
    return getWorldToNodeTransform().apply(world_point);
}

Vec2 Node::convertToWorldSpace(const Vec2& node_point) const {
    return getNodeToWorldTransform().apply(node_point);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world_point) const {
    // With the anchor at (50, 25) in points, node point (60, 25) becomes (10, 0).
    // convertToWorldSpaceAR adds the anchor back before converting.
    return convertToNodeSpace(world_point) - _anchor_in_points;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& node_point) const {
    return convertToWorldSpace(node_point + _anchor_in_points);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, _content_size));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().apply(Rect(Vec2::ZERO, _content_size));
}

// ---- Scene -------------------------------------------------------------------------------

void Node::onEnter() {
    _transition_finished = false;
    // Set before the children are entered, so a child added by one of their hooks is entered by
    // insertChild at once. The !child->_running test below then keeps the loop from entering it
    // again.
    _running = true;
    resume();
    for (auto* list : {&_protected_children, &_children}) {
        for (auto& child : snapshot(*list)) {
            if (child->_parent == this && _running && !child->_running) child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    _transition_finished = true;
    for (auto* list : {&_protected_children, &_children}) {
        for (auto& child : snapshot(*list)) {
            if (child->_parent == this) child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    for (auto* list : {&_protected_children, &_children}) {
        for (auto& child : snapshot(*list)) {
            if (child->_parent == this) child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    for (auto* list : {&_protected_children, &_children}) {
        for (auto& child : snapshot(*list)) {
            if (child->_parent == this && child->_running) child->onExit();
        }
    }
    // Children leave first, while this node still counts as running; its own timers, actions and
    // listeners pause after them.
    pause();
    _running = false;
}

// Clears this node's entries in the three managers, then those of its subtree. The children stay
// attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    getEventDispatcher()->removeEventListenersForTarget(this);
    for (auto* list : {&_protected_children, &_children}) {
        for (auto& child : snapshot(*list)) {
            if (child->_parent == this) child->cleanup();
        }
    }
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent != nullptr) root = root->_parent;
    // A detached node is its own root, so the result is null unless the root is a Scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- Drawing -----------------------------------------------------------------------------

uint32_t Node::processParentFlags(const AffineTransform& parent_transform, uint32_t parent_flags) {
    uint32_t flags = parent_flags;
    if (_transform_dirty) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_content_size_dirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // The flag may come from this node or from any visited ancestor, since `flags` is handed on to
    // the children. Without it, the matrix from the previous visit is kept.
    if (flags & FLAGS_TRANSFORM_DIRTY) {
        _visit_transform = getNodeToParentTransform().concat(parent_transform);
    }
    _transform_dirty = false;
    _content_size_dirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const AffineTransform& parent_transform,
                 uint32_t parent_flags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parent_transform, parent_flags);
    sortAllChildren();
    // Indices are re-checked at each step: drawing code may change the lists.
    size_t p = 0, c = 0;
    // Both lists are sorted, so the negative z values come first; `p` and `c` then stay where they
    // stopped, and the loops after draw() carry on from there.
    for (; p < _protected_children.size() && _protected_children[p]->_local_z_order < 0; ++p) {
        _protected_children[p]->visit(renderer, _visit_transform, flags);
    }
    for (; c < _children.size() && _children[c]->_local_z_order < 0; ++c) {
        _children[c]->visit(renderer, _visit_transform, flags);
    }
    draw(renderer, _visit_transform, flags);
    for (; p < _protected_children.size(); ++p) {
        _protected_children[p]->visit(renderer, _visit_transform, flags);
    }
    for (; c < _children.size(); ++c) _children[c]->visit(renderer, _visit_transform, flags);
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

// ---- Actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action == nullptr) return nullptr;
    // Added paused when the node is not running; onEnter resumes it through resume().
    getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action) {
    // Identified by the action alone, whereas the tag forms also pass this node as target.
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- Timers ------------------------------------------------------------------------------

void Node::schedule(SchedulerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(SchedulerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(SchedulerCallback callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The other timer forms end up here. !_running starts the timer paused until onEnter, and a
    // key is always looked up together with this node as target.
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(SchedulerCallback callback, float delay, const std::string& key) {
    // A repeat count of 0 leaves a single run after `delay`.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare `this`, so it must not outlive the node; cleanup() and the
    // destructor both unschedule it. update() is virtual, so the subclass version runs.
    getScheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

// Affects this node alone; onExit reaches the children by itself. The same three managers must be
// handled in resume(), or a part would stay paused.
void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

}  // namespace engine
