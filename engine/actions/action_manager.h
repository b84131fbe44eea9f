// Runs the actions of every node, once a frame. Safe against actions stopped, and targets
// removed or destroyed, from inside an action's own update. Depends on engine/actions.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` at once (startWithTarget) and retains it until it is done or
    // removed. The target is not retained; a node removes its actions when destroyed.
    // An action added during update() gets its first step in the next update().
    void addAction(Action* action, Node* target, bool paused);

    // Removal stops a started action (stop()) before dropping it.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);  // the first with that tag
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // Drops the target's actions without stopping them (the target is being destroyed).
    void forgetTarget(const Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target; finished actions are stopped and dropped.
    void update(float dt);

private:
    struct Entry;
    struct Element;
    Element* find(const Node* target) const;
    Element* findOrAdd(Node* target);
    void dropEntry(Entry& entry, bool stop);
    void purge();

    std::vector<std::unique_ptr<Element>> _elements;  // in the order targets first got actions
    std::unordered_map<const Node*, Element*> _by_target;
    bool _updating = false;
    bool _purging = false;
};

}  // namespace engine
