// The screen stack. Every screen and dialog is a Common_base_layout: a kelo::Node holding at most
// one current child layout, which it replaces by another with an animated transition. Children
// are found only by their node names ("layout_current", "layout_previous", "layout_next"). The
// innermost current layout receives the hardware keys. Common_layouts is the registry of layouts
// by name; Common_loading_layout is the mixin of a loading screen.
//
// One process-wide flag (layoutChanging) is set while a change runs; a change requested meanwhile
// is dropped with a breadcrumb, unless it is immediate. Depends on kelo/ui/node.h,
// kelo/ui/actions.h and the event bus. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "kelo/core/event_manager.h"
#include "kelo/ui/node.h"

namespace kelo {

class Common_base_layout;
class Common_loading_layout;

// Layouts by name. An entry holds null after its layout has ended.
class Common_layouts {
public:
    static constexpr size_t MAX_LASTS = 10;

    Common_layouts() = default;
    virtual ~Common_layouts();
    Common_layouts(const Common_layouts&) = delete;
    Common_layouts& operator=(const Common_layouts&) = delete;

    // The entry under the layout's name becomes the layout; the name goes to the front of the
    // recent names, of which at most MAX_LASTS are kept.
    void registerLayout(Common_base_layout* layout);
    // Clears the entry under the layout's name when it holds this layout (a newer layout of the
    // same name keeps its entry).
    void unregisterLayout(Common_base_layout* layout);
    // The layout under the name, or null.
    Common_base_layout* get(const std::string& name) const;
    // The most recently registered names, newest first.
    const std::vector<std::string>& getLasts() const { return _lasts; }

private:
    friend class Common_base_layout;
    // Clears every entry holding the layout (it is being destroyed).
    void forget(const Common_base_layout* layout);

    std::map<std::string, Common_base_layout*> _layouts;  // not owned
    std::vector<std::string> _lasts;
};

class Common_base_layout : public Node {
public:
    enum Transition : int {
        SEQUENTIAL = 0,       // old fades out and ends, then the new one fades in
        IMMEDIATE = 1,        // at once; the only one accepted while another change runs
        SIMULTANEOUS = 2,     // new fades in while the old fades out
        THROUGH_LOADING = 3,  // a loading screen first, then the target, both simultaneous
        KEEP_HIDDEN = 4,      // like SEQUENTIAL, but the old one stays as a hidden, nameless child
    };

    static const std::string LAYOUT_CURRENT;         // "layout_current"
    static const std::string LAYOUT_PREVIOUS;        // "layout_previous"
    static const std::string LAYOUT_NEXT;            // "layout_next"
    static constexpr int ENTER_ACTION_TAG = 0x5e17;  // the action of a layout arriving

    // Set while a screen change runs.
    static inline bool layoutChanging = false;

    Common_base_layout();
    ~Common_base_layout() override;

    // Second-phase initialisation, run by the stack on the first show: centred, the parent's
    // size, invisible, registered. Always succeeds.
    bool init() override;
    bool is_initialized() const { return _initialized; }

    // Pause or resume every child layout (current, hidden or leaving), then this one's hook.
    virtual void resumeLayout();
    virtual void pauseLayout();
    // Installs the key listener; overrides call it first.
    virtual void enterLayout();
    // The current child's exitLayout, then removes the key listener.
    virtual void exitLayout();
    // The current child's exitComplete, then onExitComplete.
    virtual void exitComplete();

    // Makes `layout` the current child of this layout.
    virtual void showLayout(Common_base_layout* layout, Transition transition);
    // Shows this layout on the layout registered under `parent_name`; nothing without one.
    virtual void showOn(const std::string& parent_name, Transition transition);
    // Shows this layout on `parent`; nothing when it is null.
    virtual void showOn(Common_base_layout* parent, Transition transition);
    // Asks the parent layout to take this one out (sequentially); nothing when the parent is
    // not a layout.
    virtual void hide();

    virtual const std::string& get_layout_name() const = 0;
    virtual void reload() {}
    // Ends the layout and its child layouts: breadcrumb, unregistered, key listener removed.
    virtual void term();

    virtual void onResume() {}
    virtual void onPause() {}
    virtual void onEnterComplete() {}
    virtual void onExitComplete() {}
    // Show-and-fade-in and fade-out of consts::ANIMATION_DURATION (autoreleased).
    virtual engine::FiniteTimeAction* getEnterAction();
    virtual engine::FiniteTimeAction* getExitAction();
    virtual void onKeyDown(OnKeyDownHandler::KeyCode code) { (void)code; }
    virtual void onBackKeyDown() {}
    virtual void onMenuKeyDown() {}
    // Takes the current child out sequentially, with no successor.
    virtual void hideChildLayout();
    // A new autoreleased loading screen, or null (the base has none).
    virtual Common_loading_layout* make_loading_layout() const { return nullptr; }
    // The registry, or null (the base has none).
    virtual Common_layouts* get_layouts() const { return nullptr; }

    // Brings `layout` in as the current child; `previous`, when given, ends once it has arrived.
    void showNextLayout(Common_base_layout* layout, Transition transition,
                        Common_base_layout* previous);
    // Takes `current` out and then brings `next` in (when given).
    void hideCurrentLayout(Common_base_layout* current, Common_base_layout* next,
                           Transition transition);
    // Shows a loading screen, which shows `target` when its work is done.
    void handleThroughLoadingTransition(Common_base_layout* target);
    void addKeyDownListener();
    void removeKeyDownListener();

    // The child layout under that node name, or null.
    Common_base_layout* get_child_layout(const std::string& name) const;

private:
    friend class Common_layouts;
    void onKeyEvent(const value& data);
    // The end of a take-out: exitComplete, hidden, ended, removed.
    void endChild(Common_base_layout* child);

    bool _initialized = false;
    std::shared_ptr<Listener> _key_listener;
    Common_layouts* _registry = nullptr;  // where this layout was registered
    // The other layout of a change under way: the leaving one for the arriving layout, the
    // next one for the leaving layout.
    engine::RefPtr<Common_base_layout> _partner;
};

// The mixin of a loading screen (beside Common_base_layout). The screen runs its loading
// function when its own work is done.
class Common_loading_layout {
public:
    virtual ~Common_loading_layout() = default;

    void set_loading_function(const std::function<void()>& function) {
        _loading_function = function;
    }
    const std::function<void()>& get_loading_function() const { return _loading_function; }
    // Shows the loading screen on `parent` with the simultaneous transition.
    virtual void show_on_simultaneous(Common_base_layout* parent) = 0;

protected:
    std::function<void()> _loading_function;
};

}  // namespace kelo
