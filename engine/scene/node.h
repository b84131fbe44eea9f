// The scene-graph node: transform, colour, children (ordinary and protected), scene hooks,
// actions and timers per node, and the drawing seam (visit/draw) that renderers implement
// against. Depends on engine/base and engine/math; never on SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/scheduler.h"
#include "engine/math/geometry.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;  // defined by the drawing module (engine/render)
class Scene;
class Touch;

// Flags passed down a visit.
enum NodeFlags : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,     // the world transform changed since the last visit
    FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,  // the content size changed since the last visit
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

// Visibility test used when culling: false only when the world box of `rect` under
// `transform` lies wholly outside `visible`. Touching edges count as visible; a zero-size
// `rect` is never culled.
bool isRectVisible(const Rect& rect, const AffineTransform& transform, const Rect& visible);

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A plain node; null when init() fails.
    static Node* create();
    virtual bool init();

    // ---- Children ------------------------------------------------------------------------
    // The parent retains its children. A child that already has a parent is refused.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int local_z_order);
    virtual void addChild(Node* child, int local_z_order, int tag);
    virtual void addChild(Node* child, int local_z_order, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Children in their current order (the draw order once sorted).
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void setParent(Node* parent) { _parent = parent; }

    // Removal with cleanup stops the child's actions, timers and touch listeners first.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);

    // Changes a child's z order; among equal z the reordered child goes last.
    virtual void reorderChild(Node* child, int local_z_order);
    // Stable sort by local z, then order of arrival. visit() calls it.
    virtual void sortAllChildren();

    // ---- Protected children --------------------------------------------------------------
    // A second child list, drawn with the node but untouched by the ordinary child operations
    // (widgets keep their renderers here). Drawn order: protected z < 0, children z < 0,
    // the node itself, protected z >= 0, children z >= 0.
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int local_z_order);
    virtual void addProtectedChild(Node* child, int local_z_order, int tag);
    virtual Node* getProtectedChildByTag(int tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int local_z_order);
    const std::vector<Node*>& getProtectedChildren() const { return _protected_children; }

    // ---- Identity ------------------------------------------------------------------------
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _local_z_order; }
    // Increases each time the node is added or reordered; breaks ties between equal z.
    uint64_t getOrderOfArrival() const { return _order_of_arrival; }
    virtual void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _user_data = data; }
    void* getUserData() const { return _user_data; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _user_object.get(); }

    // ---- Geometry ------------------------------------------------------------------------
    // Each form sets the value itself: a subclass that overrides one form overrides the others
    // it needs too.
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    virtual void setPositionX(float x) { setPosition(x, _position.y); }
    virtual void setPositionY(float y) { setPosition(_position.x, y); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchor_point; }
    // The anchor in points (anchor x content size).
    const Vec2& getAnchorPointInPoints() const { return _anchor_in_points; }
    // When ignored, the position places the node's origin rather than its anchor; scale and
    // rotation still turn around the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignore_anchor; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _content_size; }

    virtual void setScale(float scale);  // x, y and z
    virtual void setScale(float scale_x, float scale_y);
    virtual void setScaleX(float scale_x);
    virtual void setScaleY(float scale_y);
    virtual void setScaleZ(float scale_z) { _scale_z = scale_z; }
    virtual float getScale() const { return _scale_x; }  // the x scale
    virtual float getScaleX() const { return _scale_x; }
    virtual float getScaleY() const { return _scale_y; }
    virtual float getScaleZ() const { return _scale_z; }

    // Degrees; positive turns clockwise on screen.
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return _rotation; }

    // An invisible node is not drawn, nor its subtree; it keeps running actions and timers
    // and keeps its touch listeners (listeners test visibility themselves).
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // Whether the node is drawn: visible, with every ancestor, in the director's running scene
    // (culling aside).
    bool isShown() const;

    // ---- Opacity and colour --------------------------------------------------------------
    // displayed = own x parent's displayed / 255 when the parent cascades, else own.
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _opacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayed_opacity; }
    virtual void updateDisplayedOpacity(uint8_t parent_opacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascade_opacity; }

    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _color; }
    virtual const Color3B& getDisplayedColor() const { return _displayed_color; }
    virtual void updateDisplayedColor(const Color3B& parent_color);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascade_color; }

    // Stored and handed to protected children by subclasses; the renderer has one camera.
    virtual void setCameraMask(unsigned short mask, bool apply_children = true);
    unsigned short getCameraMask() const { return _camera_mask; }

    // ---- Transforms and conversions ------------------------------------------------------
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& world_point) const;
    Vec2 convertToWorldSpace(const Vec2& node_point) const;
    // The same, with the anchor point (in points) as the origin of node space.
    Vec2 convertToNodeSpaceAR(const Vec2& world_point) const;
    Vec2 convertToWorldSpaceAR(const Vec2& node_point) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned box).
    virtual Rect getBoundingBox() const;
    // The content rectangle in world space (axis-aligned box).
    Rect getWorldBoundingBox() const;

    // ---- Scene ---------------------------------------------------------------------------
    // Called down the tree when the node joins or leaves the running scene. Overrides must
    // call the base. onEnter resumes the node's timers, actions and listeners; onExit pauses
    // them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers and removes touch listeners, down the tree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // The scene this node is in (the root when it is a Scene), or null.
    Scene* getScene() const;

    // ---- Drawing -------------------------------------------------------------------------
    // Skips an invisible node with its subtree. Otherwise works out this node's world
    // transform (parent_transform x node-to-parent), sorts the children and draws in the
    // order given under "Protected children", calling draw() for the node itself.
    virtual void visit(Renderer* renderer, const AffineTransform& parent_transform,
                       uint32_t parent_flags);
    // Draws this node alone; empty for a plain node.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);
    // The world transform computed by the last visit.
    const AffineTransform& getVisitTransform() const { return _visit_transform; }

    // ---- Actions -------------------------------------------------------------------------
    // Runs `action` on this node (retained by the action manager); paused while the node is
    // not running. Returns the action.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    virtual void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- Timers --------------------------------------------------------------------------
    // Keyed timers through the director's scheduler with this node as target (see Scheduler
    // for interval, repeat and delay). Paused while the node is not running.
    void schedule(SchedulerCallback callback, const std::string& key);
    void schedule(SchedulerCallback callback, float interval, const std::string& key);
    void schedule(SchedulerCallback callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(SchedulerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();  // timers and the per-frame update

    // Per-frame update(dt) through the scheduler (lower priority first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Pauses or resumes this node's timers, update, actions and touch listeners.
    virtual void pause();
    virtual void resume();

    EventDispatcher* getEventDispatcher() const;
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    Node();
    ~Node() override;

protected:
    // Hook run when the displayed opacity or colour has changed (sprites refresh their tint).
    virtual void updateColor() {}

    // What the node shows has changed: when it is shown, the next frame is drawn
    // (Director::requestRedraw).
    void changed() const;

    // The node's world transform needs recomputing at the next visit.
    void setTransformDirty() { _transform_dirty = true; }
    uint32_t processParentFlags(const AffineTransform& parent_transform, uint32_t parent_flags);

    std::vector<Node*> _children;
    std::vector<Node*> _protected_children;
    Node* _parent = nullptr;

private:
    void applyPosition(float x, float y);
    void insertChild(std::vector<Node*>& list, bool& dirty, Node* child, int z);
    void detachChild(std::vector<Node*>& list, size_t index, bool cleanup);
    void sortList(std::vector<Node*>& list, bool& dirty);
    static uint64_t nextOrderOfArrival();

    Vec2 _position;
    Vec2 _anchor_point;
    Vec2 _anchor_in_points;
    Size _content_size;
    bool _ignore_anchor = false;
    float _scale_x = 1.0f;
    float _scale_y = 1.0f;
    float _scale_z = 1.0f;
    float _rotation = 0.0f;
    bool _visible = true;

    uint8_t _opacity = 255;
    uint8_t _displayed_opacity = 255;
    bool _cascade_opacity = false;
    Color3B _color;
    Color3B _displayed_color;
    bool _cascade_color = false;
    unsigned short _camera_mask = 1;

    int _local_z_order = 0;
    uint64_t _order_of_arrival = 0;
    bool _children_dirty = false;
    bool _protected_dirty = false;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _user_data = nullptr;
    RefPtr<Ref> _user_object;

    bool _running = false;
    bool _transition_finished = false;
    bool _transform_dirty = true;
    bool _content_size_dirty = true;
    mutable bool _local_transform_dirty = true;
    mutable AffineTransform _local_transform;
    AffineTransform _visit_transform;
};

}  // namespace engine
