/*
 * Runs actions on nodes. Each target has one Element that lists its actions in the order they were
 * added, and update steps them. Steps and stops can call back into the manager, so while _updating
 * is set a removal only marks its entry; purge takes out marked entries and unused elements later,
 * which keeps indices valid. Elements hold their target as a plain pointer, so a node that is
 * going away has to be reported through forgetTarget.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace engine {

// A removed entry stays in its list, ignored by lookups and steps, until purge takes it out.
struct ActionManager::Entry {
    RefPtr<Action> action;
    bool removed = false;
    bool fresh = false;  // added during the running update
};

// The pause flag covers all actions of the target. A null target means the node was forgotten and
// the element awaits purge.
struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<Entry> actions;
    bool paused = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    if (target == nullptr) return nullptr;
    auto it = _by_target.find(target);
    return it == _by_target.end() ? nullptr : it->second;
}

ActionManager::Element* ActionManager::findOrAdd(Node* target) {
    if (Element* element = find(target)) return element;
    auto element = std::make_unique<Element>();
    element->target = target;
    // The map holds plain pointers to elements owned by _elements. They stay valid when that
    // vector grows, because each element is its own heap object.
    _by_target[target] = element.get();
    _elements.push_back(std::move(element));
    return _elements.back().get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) return;
    Element* element = findOrAdd(target);
    for (const Entry& entry : element->actions) {
        if (!entry.removed && entry.action.get() == action) return;  // already running
    }
    // The paused argument counts only for an empty list; an action joining others takes on the
    // target's current state.
    if (element->actions.empty()) element->paused = paused;
    Entry entry;
    entry.action.reset(action);
    entry.fresh = _updating;
    element->actions.push_back(std::move(entry));
    // Comes last because starting may call back into the manager, after which element may no
    // longer be valid.
    action->startWithTarget(target);
}

// The mark is set before stop, so a nested removal of the same entry returns at once. The local
// pointer keeps the action alive through stop and purge. The entry itself is not touched after
// stop, which may add actions and move the list.
void ActionManager::dropEntry(Entry& entry, bool stop) {
    if (entry.removed) return;
    entry.removed = true;
    RefPtr<Action> action = entry.action;
    if (stop && action->getTarget() != nullptr) action->stop();
    if (!_updating) purge();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* element = _elements[i].get();
        for (size_t j = 0; j < element->actions.size(); ++j) {
            if (!element->actions[j].removed && element->actions[j].action.get() == action) {
                dropEntry(element->actions[j], true);
                // The search must end here, since dropEntry may have purged and so changed both
                // lists.
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Element* element = find(target);
    if (element == nullptr) return;
    for (size_t j = 0; j < element->actions.size(); ++j) {
        Entry& entry = element->actions[j];
        if (!entry.removed && entry.action->getTag() == tag) {
            dropEntry(entry, true);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    bool was_updating = _updating;
    _updating = true;  // purge once, after every stop has run
    if (Element* element = find(target)) {
        for (size_t j = 0; j < element->actions.size(); ++j) {
            Entry& entry = element->actions[j];
            if (!entry.removed && entry.action->getTag() == tag) dropEntry(entry, true);
            // Looked up again because stop may have led to forgetTarget, which takes the target
            // out of the map.
            element = find(target);
            if (element == nullptr) break;
        }
    }
    // Inside a running update the flag stays set, and the purge is left to that update.
    _updating = was_updating;
    if (!_updating) purge();
}

// The list size is read anew on each pass, so actions that a stop adds to this target are removed
// too.
void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr) return;
    bool was_updating = _updating;
    _updating = true;
    if (Element* element = find(target)) {
        for (size_t j = 0; j < element->actions.size(); ++j) {
            dropEntry(element->actions[j], true);
            element = find(target);
            if (element == nullptr) break;
        }
    }
    _updating = was_updating;
    if (!_updating) purge();
}

// Marks the actions without stopping them, so none reaches into a node that is being destroyed.
// Erasing the map entry lets a later node at the same address start with its own element.
void ActionManager::forgetTarget(const Node* target) {
    Element* element = find(target);
    if (element == nullptr) return;
    for (Entry& entry : element->actions) entry.removed = true;
    _by_target.erase(target);
    element->target = nullptr;
    if (!_updating) purge();
}

void ActionManager::removeAllActions() {
    // Targets are copied first because removal changes _elements. One stop may also remove another
    // target, hence the lookup before each removal.
    std::vector<Node*> targets;
    for (const auto& element : _elements) {
        if (element->target != nullptr) targets.push_back(element->target);
    }
    for (Node* target : targets) {
        if (find(target) != nullptr) removeAllActionsFromTarget(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* element = find(target);
    if (element == nullptr) return nullptr;
    for (const Entry& entry : element->actions) {
        if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (element == nullptr) return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const Entry& e) { return !e.removed; }));
}

// Has no effect on a target without an element: the pause is not remembered for actions added
// later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element != nullptr && element->paused;
}

void ActionManager::purge() {
    // Releasing an action can free a node whose destructor calls back in (forgetTarget), so
    // finished actions leave the lists first and are released only once the lists are settled.
    if (_purging) return;
    _purging = true;
    bool again = true;
    while (again) {
        std::vector<RefPtr<Action>> released;
        for (auto& element : _elements) {
            auto& list = element->actions;
            // The stable partition keeps the remaining actions in the order they were added, which
            // is the order update steps them.
            auto keep = std::stable_partition(list.begin(), list.end(),
                                              [](const Entry& e) { return !e.removed; });
            for (auto it = keep; it != list.end(); ++it) released.push_back(std::move(it->action));
            list.erase(keep, list.end());
        }
        _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                       [this](const std::unique_ptr<Element>& e) {
                                           if (e->target != nullptr && !e->actions.empty())
                                               return false;
                                           if (e->target != nullptr) _by_target.erase(e->target);
                                           return true;
                                       }),
                        _elements.end());
        // Destructors run here and may mark more entries or forget targets. Their nested purge
        // calls return at once, so the scan below decides whether another pass is needed.
        released.clear();
        again = false;
        for (const auto& element : _elements) {
            for (const Entry& entry : element->actions) again = again || entry.removed;
            again = again || element->target == nullptr || element->actions.empty();
        }
    }
    _purging = false;
}

void ActionManager::update(float dt) {
    bool was_updating = _updating;
    _updating = true;
    // Elements are only appended while updating (removal marks and purges after), so
    // indices stay valid; the count is fixed so new targets start next frame.
    size_t count = _elements.size();
    for (size_t i = 0; i < count && i < _elements.size(); ++i) {
        if (_elements[i]->paused || _elements[i]->target == nullptr) continue;
        // Holds the node so that it outlives the steps of its own actions, even if one of them
        // drops the last other reference.
        RefPtr<Node> target(_elements[i]->target);
        // Fixed before the loop: with three actions listed, a fourth added by a step waits for the
        // next update.
        size_t actions = _elements[i]->actions.size();
        for (size_t j = 0; j < actions; ++j) {
            Element* element = _elements[i].get();
            // An earlier action's step may have paused or forgotten this target, which ends its
            // turn for this frame.
            if (element->target == nullptr || element->paused) break;
            if (j >= element->actions.size()) break;
            if (element->actions[j].removed || element->actions[j].fresh) continue;
            RefPtr<Action> action = element->actions[j].action;
            action->step(dt);
            element = _elements[i].get();
            // The step removed its own action, and that removal has already dealt with stopping
            // it.
            if (element->actions[j].removed) continue;
            if (action->isDone()) {
                // Marked before stop, as in dropEntry, so that a removal made from within stop
                // finds nothing left to do.
                element->actions[j].removed = true;
                if (action->getTarget() != nullptr) action->stop();
            }
        }
    }
    for (auto& element : _elements) {
        for (Entry& entry : element->actions) entry.fresh = false;
    }
    _updating = was_updating;
    if (!_updating) purge();
}

}  // namespace engine
