// Transient messages on the root screen. kelo::Toast is a bubble in the lower part of the screen
// that shows the text of the event "show_toast" and fades away 2 s after the last one.
// kelo::Notification is the process-wide banner (a tiled paper strip with a header) holding one
// content node; it slides down from its parent's top edge when shown and back up when hidden.
//
// Skins come from providers the game installs at start: the toast's bubble (required before the
// toast is made; create() returns null without it) and the banner's paper and header (optional).
// Depends on engine/, the event bus, screen metrics and kelo/ui. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kelo/core/event_manager.h"
#include "kelo/ui/descriptors.h"
#include "kelo/ui/image.h"
#include "kelo/ui/node.h"
#include "kelo/ui/text.h"

namespace kelo {

class Toast : public Node {
public:
    static const std::string SHOW_TOAST_ID;  // "show_toast"; payload: a localization key (string)

    static inline std::function<Sprite_9()> get_default_sprite_9_function;
    static void set_default_sprite_9_function(const std::function<Sprite_9()>& provider) {
        get_default_sprite_9_function = provider;
    }

    // Null when the bubble's provider is missing (with a breadcrumb and a debug assertion).
    static Toast* create();
    bool init() override;
    ~Toast() override;

    // Shows the key's text: fades in to opacity 200 when hidden, and (re)arms the hiding 2 s
    // later.
    void set_string(const std::string& key);
    Text* get_text() const { return _text; }

    static const std::string HIDE_KEY;  // "hide_toast"

private:
    Text* _text = nullptr;  // child
    std::shared_ptr<Listener> _listener;
};

class Notification : public Node {
public:
    // SIZE_BY_PARENT: the paper scales with the parent's width (1 to 1.5 times).
    enum Size : int { SIZE_DEFAULT = 0, SIZE_BY_PARENT = 1 };

    static inline std::function<Frame()> get_default_paper_function;
    static inline std::function<Frame()> get_default_paper_header_function;
    static void set_default_paper_function(const std::function<Frame()>& provider) {
        get_default_paper_function = provider;
    }
    static void set_default_paper_header_function(const std::function<Frame()>& provider) {
        get_default_paper_header_function = provider;
    }

    static const std::string CONTENT_NODE_NAME;  // "content_node"

    // The instance is t_singleton<Notification>::i(); the root screen runs init() on it.
    Notification();
    // Leaves its parent first, so t_singleton<Notification>::destroy() leaves nothing dangling.
    ~Notification() override;
    bool init() override;

    // Replaces the content node and lays the banner out at once.
    void set_node(Node* node, Size size);
    // A text of the key (size 18) across the banner.
    void set_string(const std::string& key, Size size);
    Node* get_content() const;

    // Slides down so that its top meets the parent's top (0.3 s).
    void show();
    // Slides up out of view (0.2 s) and hides; nothing when not shown.
    void hide();
    bool is_shown() const { return _shown; }
    Image* get_paper() const { return _paper; }
    Image* get_header() const { return _header; }

    void onNodeChanged() override;
    void updateNode() override;

private:
    float contentOffsetY() const;

    Image* _paper = nullptr;   // child
    Image* _header = nullptr;  // child
    bool _shown = false;
    Size _size = SIZE_DEFAULT;
};

}  // namespace kelo
