/*
 * Swaps one child layout for another and keeps the registry of layouts by name. showLayout names
 * the newcomer; hideCurrentLayout then takes the old layout out and showNextLayout brings the new
 * one in. Animated changes finish in a callback at the end of an action sequence, and until it
 * runs one layout of the pair holds the other through _partner. endChild finishes a layout that
 * leaves for good. The flag layoutChanging is shared by all layouts, so a path that sets it must
 * also see it cleared.
 */
#include "kelo/ui/common_layouts.h"

#include <exception>
#include <utility>

#include "engine/actions/actions.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/actions.h"

namespace kelo {

// ---- Common_layouts ------------------------------------------------------------------------

Common_layouts::~Common_layouts() = default;

// Repeated names are not merged: a name registered twice stands twice in _lasts, and an eleventh
// registration pushes out the oldest entry.
void Common_layouts::registerLayout(Common_base_layout* layout) {
    if (layout == nullptr) return;
    const std::string& name = layout->get_layout_name();
    _layouts[name] = layout;
    // Remembered for the destructor, where the virtual get_layouts() no longer reaches the derived
    // class. The registry therefore has to outlive the layouts registered in it.
    layout->_registry = this;
    _lasts.insert(_lasts.begin(), name);
    if (_lasts.size() > MAX_LASTS) _lasts.pop_back();
}

void Common_layouts::unregisterLayout(Common_base_layout* layout) {
    if (layout == nullptr) return;
    auto it = _layouts.find(layout->get_layout_name());
    if (it == _layouts.end()) return;
    // The key stays with a null value, so get() answers null for an ended layout just as for an
    // unknown name.
    if (it->second == layout) it->second = nullptr;
}

Common_base_layout* Common_layouts::get(const std::string& name) const {
    auto it = _layouts.find(name);
    return it == _layouts.end() ? nullptr : it->second;
}

// Compares pointers instead of looking up the name, because the destructor calls this when the
// derived part that supplies get_layout_name() is already gone.
void Common_layouts::forget(const Common_base_layout* layout) {
    for (auto& entry : _layouts) {
        if (entry.second == layout) entry.second = nullptr;
    }
}

// ---- Common_base_layout ------------------------------------------------------------------------

const std::string Common_base_layout::LAYOUT_CURRENT = "layout_current";
// Carried from the start of the exit until endChild removes the layout or KEEP_HIDDEN blanks the
// name.
const std::string Common_base_layout::LAYOUT_PREVIOUS = "layout_previous";
// Carried by a newcomer while the old layout leaves; showNextLayout changes it to LAYOUT_CURRENT.
const std::string Common_base_layout::LAYOUT_NEXT = "layout_next";

Common_base_layout::Common_base_layout() = default;

Common_base_layout::~Common_base_layout() {
    // The listener captures this layout, so it must not stay on the bus once the layout is gone.
    removeKeyDownListener();
    if (_registry != nullptr) _registry->forget(this);
}

// Leaves the layout hidden; showNextLayout makes it visible, at once or through its enter action.
// A kept-hidden layout that is shown again does not come through here a second time.
bool Common_base_layout::init() {
    Node::init();
    _initialized = true;
    logger::addEvent(__PRETTY_FUNCTION__, get_layout_name());
    setRelativePositionByParent(0.5f, 0.5f);
    setRelativeSizeByParent(1.0f, 1.0f);
    setVisible(false);
    if (Common_layouts* layouts = get_layouts()) layouts->registerLayout(this);
    return true;
}

Common_base_layout* Common_base_layout::get_child_layout(const std::string& name) const {
    // The cast gives null both for no child and for a child that is not a layout.
    return dynamic_cast<Common_base_layout*>(getChildByName(name));
}

void Common_base_layout::resumeLayout() {
    // A hook may add or remove children, so the walk uses a copy whose references keep removed
    // children alive until it ends.
    std::vector<engine::RefPtr<engine::Node>> children(getChildren().begin(), getChildren().end());
    for (auto& child : children) {
        if (auto* layout = dynamic_cast<Common_base_layout*>(child.get())) layout->resumeLayout();
    }
    onResume();
}

void Common_base_layout::pauseLayout() {
    std::vector<engine::RefPtr<engine::Node>> children(getChildren().begin(), getChildren().end());
    for (auto& child : children) {
        if (auto* layout = dynamic_cast<Common_base_layout*>(child.get())) layout->pauseLayout();
    }
    onPause();
}

void Common_base_layout::enterLayout() {
    addKeyDownListener();
}

void Common_base_layout::exitLayout() {
    // Follows the current child alone, so layouts kept hidden, which have already exited, do not
    // exit twice.
    if (Common_base_layout* current = get_child_layout(LAYOUT_CURRENT)) current->exitLayout();
    removeKeyDownListener();
}

void Common_base_layout::exitComplete() {
    if (Common_base_layout* current = get_child_layout(LAYOUT_CURRENT)) current->exitComplete();
    onExitComplete();
}

void Common_base_layout::showLayout(Common_base_layout* layout, Transition transition) {
    if (layout == nullptr) return;
    if (layoutChanging && transition != IMMEDIATE) {
        logger::addEvent(__PRETTY_FUNCTION__, "dropped " + layout->get_layout_name());
        return;
    }
    // Branches off before the flag is set: the loading screen comes in through a change of its
    // own, which a set flag would drop.
    if (transition == THROUGH_LOADING) {
        handleThroughLoadingTransition(layout);
        return;
    }
    engine::RefPtr<Common_base_layout> keep(layout);
    layoutChanging = true;
    layout->setName(LAYOUT_NEXT);
    // A layout kept hidden by an earlier KEEP_HIDDEN change still has its parent, so it is renamed
    // but not added again.
    if (layout->getParent() == nullptr) addChild(layout);
    if (Common_base_layout* current = get_child_layout(LAYOUT_CURRENT)) {
        hideCurrentLayout(current, layout, transition);
        return;
    }
    showNextLayout(layout, transition, nullptr);
    // With nothing to replace, the flag covers just this call. The enter animation goes on with
    // the flag clear, so another show is accepted and hideCurrentLayout cuts the arrival short.
    layoutChanging = false;
}

void Common_base_layout::showOn(const std::string& parent_name, Transition transition) {
    Common_layouts* layouts = get_layouts();
    if (layouts == nullptr) return;
    // An unknown or ended name gives null, which the other overload ignores.
    showOn(layouts->get(parent_name), transition);
}

void Common_base_layout::showOn(Common_base_layout* parent, Transition transition) {
    if (parent != nullptr) parent->showLayout(this, transition);
}

void Common_base_layout::hide() {
    if (auto* parent = dynamic_cast<Common_base_layout*>(getParent())) parent->hideChildLayout();
}

void Common_base_layout::hideChildLayout() {
    if (Common_base_layout* current = get_child_layout(LAYOUT_CURRENT)) {
        // Does not touch layoutChanging itself. A second call during the exit finds no current
        // child, since the leaving one is already named LAYOUT_PREVIOUS.
        hideCurrentLayout(current, nullptr, SEQUENTIAL);
    }
}

void Common_base_layout::term() {
    logger::addEvent(__PRETTY_FUNCTION__, get_layout_name());
    if (Common_layouts* layouts = get_layouts()) layouts->unregisterLayout(this);
    removeKeyDownListener();
    std::vector<engine::RefPtr<engine::Node>> children(getChildren().begin(), getChildren().end());
    // Goes through all child layouts, not just the current one, so those kept hidden end here too.
    for (auto& child : children) {
        if (auto* layout = dynamic_cast<Common_base_layout*>(child.get())) layout->term();
    }
}

// A newly initialised layout is still invisible when this action starts, so an override has to
// make it visible. Null is accepted and just leaves the step out.
engine::FiniteTimeAction* Common_base_layout::getEnterAction() {
    return ShowAndFadeIn::create(consts::ANIMATION_DURATION);
}

// An override may return null; a sequential exit then consists of the delay and the final
// callback.
engine::FiniteTimeAction* Common_base_layout::getExitAction() {
    return FadeOut::create(consts::ANIMATION_DURATION);
}

// The order matters: exitComplete runs while the child is still attached and visible, so its hook
// can use its parent, and removal comes last. The local reference keeps the child alive if the
// parent held the last one.
void Common_base_layout::endChild(Common_base_layout* child) {
    engine::RefPtr<Common_base_layout> keep(child);
    child->exitComplete();
    child->setVisible(false);
    child->term();
    removeChild(child, true);
}

void Common_base_layout::showNextLayout(Common_base_layout* layout, Transition transition,
                                        Common_base_layout* previous) {
    // hideCurrentLayout passes null here when a layout is taken out without a successor.
    if (layout == nullptr) return;
    engine::RefPtr<Common_base_layout> keep(layout);
    if (!layout->is_initialized()) {
        if (layout->getLocalZOrder() == 0) layout->setLocalZOrder(2);
        // The size is set before init, so an overriding init can already arrange its content by
        // it.
        layout->setContentSize(getContentSize());
        layout->init();
    }
    layout->setName(LAYOUT_CURRENT);
    layout->enterLayout();
    if (transition == IMMEDIATE) {
        // A layout kept hidden earlier was faded out: show it whole.
        layout->setOpacity(255);
        layout->setVisible(true);
        layout->onEnterComplete();
        return;
    }
    // The actions hold no references (releasing an action must not free a node); the layout
    // that leaves is kept by the one that arrives until the change ends.
    Common_base_layout* parent = this;
    layout->_partner.reset(previous);
    auto arrived = engine::CallFunc::create([parent, layout]() {
        // The field is emptied before endChild and the hook run, because a hook may start a change
        // that stores a new partner in it.
        engine::RefPtr<Common_base_layout> leaving = layout->_partner;
        layout->_partner.reset();
        if (leaving) {
            parent->endChild(leaving.get());
            // Cleared before onEnterComplete, so that hook can start the next change without
            // having it dropped. When no layout was leaving, the flag is left to the caller that
            // set it.
            layoutChanging = false;
        }
        layout->onEnterComplete();
    });
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::DelayTime::create(2 * consts::DELAY_DURATION));
    if (engine::FiniteTimeAction* enter = layout->getEnterAction()) steps.push_back(enter);
    steps.push_back(engine::DelayTime::create(consts::DELAY_DURATION));
    steps.push_back(arrived);
    engine::Action* sequence = engine::Sequence::create(steps);
    // hideCurrentLayout recognises an unfinished arrival by this tag.
    sequence->setTag(ENTER_ACTION_TAG);
    layout->runAction(sequence);
}

void Common_base_layout::hideCurrentLayout(Common_base_layout* current, Common_base_layout* next,
                                           Transition transition) {
    if (current == nullptr) return;
    engine::RefPtr<Common_base_layout> keep(current);
    // Only a change that brings a layout in set the change flag; taking a layout out alone
    // leaves the flag to whoever set it.
    const bool owns_flag = next != nullptr;
    // A layout that leaves before it has fully arrived (a dialog replaced at once by the next)
    // stops arriving: the end of its arrival would otherwise take the layout it now waits for
    // as the one it replaced, and end it.
    if (current->getActionByTag(ENTER_ACTION_TAG) != nullptr) {
        current->stopActionByTag(ENTER_ACTION_TAG);
        engine::RefPtr<Common_base_layout> replaced = current->_partner;
        current->_partner.reset();
        if (replaced) {
            // Suppose B is replacing A simultaneously and is itself taken out halfway. B's arrival
            // callback will now not run, so A, still held as B's partner, is ended here.
            endChild(replaced.get());
            // The stopped arrival would have cleared the flag. When a next layout follows, the
            // flag stays set for the new change.
            if (!owns_flag) layoutChanging = false;
        }
    }
    // Frees the current name for the next layout and keeps the parent from taking keys while this
    // one leaves.
    current->setName(LAYOUT_PREVIOUS);
    current->exitLayout();

    if (transition == SIMULTANEOUS) {
        showNextLayout(next, transition, current);
        if (next == nullptr) {
            // Nothing arrives to end the leaving layout: end it after its exit.
            transition = SEQUENTIAL;
        } else {
            // This exit is for show alone: the arrival callback of the next layout ends the
            // current one and clears the flag.
            if (engine::FiniteTimeAction* exit = current->getExitAction()) current->runAction(exit);
            return;
        }
    }

    if (transition == IMMEDIATE) {
        // The old layout is fully ended before the new one is initialised and entered.
        endChild(current);
        showNextLayout(next, IMMEDIATE, nullptr);
        if (owns_flag) layoutChanging = false;
        return;
    }

    // The leaving layout keeps the next one until its exit has run.
    Common_base_layout* parent = this;
    current->_partner.reset(next);
    engine::CallFunc* done = nullptr;
    if (transition == KEEP_HIDDEN) {
        done = engine::CallFunc::create([parent, current, owns_flag]() {
            engine::RefPtr<Common_base_layout> arriving = current->_partner;
            current->_partner.reset();
            // Without its name the layout is no longer found as current or previous. It is not
            // ended, so it stays initialised and attached, and a later showLayout can bring it
            // back.
            current->setName("");
            current->exitComplete();
            current->setVisible(false);
            parent->showNextLayout(arriving.get(), KEEP_HIDDEN, nullptr);
            if (owns_flag) layoutChanging = false;
        });
    } else {
        const Transition next_transition = transition;
        done = engine::CallFunc::create([parent, current, owns_flag, next_transition]() {
            // Read before endChild, which may free the leaving layout together with its _partner.
            engine::RefPtr<Common_base_layout> arriving = current->_partner;
            current->_partner.reset();
            parent->endChild(current);
            if (arriving) parent->showNextLayout(arriving.get(), next_transition, nullptr);
            // The flag falls as the enter animation begins, so a show requested during it is
            // accepted and stops the arrival by its tag.
            if (owns_flag) layoutChanging = false;
        });
    }
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::FiniteTimeAction* exit = current->getExitAction()) steps.push_back(exit);
    steps.push_back(engine::DelayTime::create(consts::DELAY_DURATION));
    steps.push_back(done);
    current->runAction(engine::Sequence::create(steps));
}

void Common_base_layout::handleThroughLoadingTransition(Common_base_layout* target) {
    if (target == nullptr) return;
    Common_loading_layout* loading = make_loading_layout();
    if (loading == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, "no loading screen");
        showLayout(target, SIMULTANEOUS);
        return;
    }
    // The target has no owner while the loading screen works, so the function holds it. Copies of
    // a std::function share this one reference, and resetting it through one copy releases it for
    // all.
    auto held = std::make_shared<engine::RefPtr<Common_base_layout>>(target);
    Common_base_layout* parent = this;
    loading->set_loading_function([held, parent]() {
        // The reference is emptied after the first run, so running the loading function again does
        // nothing.
        if (!*held) return;
        engine::RefPtr<Common_base_layout> shown = *held;
        // The screen has to run this after its own change has ended: showLayout drops a
        // simultaneous request while the flag is set, and the held reference is released either
        // way.
        parent->showLayout(shown.get(), SIMULTANEOUS);
        held->reset();
    });
    // Comes last, so the loading function is in place before the screen starts its work.
    loading->show_on_simultaneous(this);
}

void Common_base_layout::addKeyDownListener() {
    // Entering twice still leaves one listener, so a key is not handled twice.
    removeKeyDownListener();
    _key_listener = t_singleton<EventManager>::i()->add_listener(
        OnKeyDownHandler::KEY_DOWN_ID, [this](const value& data) { onKeyEvent(data); });
}

void Common_base_layout::removeKeyDownListener() {
    if (!_key_listener) return;
    // A bus that is gone took its listeners with it; none is made just to remove one.
    if (t_singleton<EventManager>::exists()) {
        t_singleton<EventManager>::i()->remove_listener(_key_listener);
    }
    _key_listener.reset();
}

void Common_base_layout::onKeyEvent(const value& data) {
    if (layoutChanging) return;
    // The innermost layout handles the key. The check for a previous child matters when a layout
    // is taken out alone: the flag may be clear then, yet the parent stays deaf until the exit
    // ends.
    if (get_child_layout(LAYOUT_CURRENT) != nullptr ||
        get_child_layout(LAYOUT_PREVIOUS) != nullptr) {
        return;
    }
    int code = 0;
    try {
        code = data["code"];
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
        return;
    }
    // A key handler may hide and thereby release this layout; the reference keeps it alive until
    // the call returns.
    engine::RefPtr<Common_base_layout> keep(this);
    switch (code) {
        case OnKeyDownHandler::BACK:
            onBackKeyDown();
            break;
        case OnKeyDownHandler::MENU:
            onMenuKeyDown();
            break;
        default:
            onKeyDown(static_cast<OnKeyDownHandler::KeyCode>(code));
            break;
    }
}

}  // namespace kelo
