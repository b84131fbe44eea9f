// The heads-up display's expandable menu: a round button that, when tapped, turns its menu icon
// into an arrow and fans its entries out one entry height apart (below it when it opens up,
// above otherwise); a second tap folds them back.
#pragma once

#include <functional>
#include <vector>

#include "kelo/ui/touch_node.h"

namespace kelo {
class Frame;
}

class MenuSwitcher : public kelo::ScalableNode {
public:
    static constexpr int MENU_ICON_TAG = 0;
    static constexpr int ARROW_ICON_TAG = 1;
    static constexpr float DURATION = 0.1f;

    using Listener = std::function<void(bool open)>;

    // Loaded; null on failure.
    static MenuSwitcher* create();
    bool load();

    // An entry: the frame as its icon at the icon scale, the function run on its touch-up.
    kelo::ScalableNode* addButton(const kelo::Frame& frame, float icon_scale,
                                  std::function<void()> on_touch_up);
    // Fans the entries out (true) or folds them back (false).
    void showButtons(bool show);
    // A tap: flips open, animates, tells the listener.
    void onTouchUp();
    void setOnTouchListener(Listener listener) { _listener = std::move(listener); }
    void set_max_opacity(uint8_t opacity);
    void setOpenUp(bool open_up) { _open_up = open_up; }

    bool isOpen() const { return _open; }
    bool isOpenUp() const { return _open_up; }
    uint8_t getMaxOpacity() const { return _max_opacity; }
    const std::vector<kelo::ScalableNode*>& getButtons() const { return _buttons; }
    // Where the k-th entry (from 1) rests while the menu is open, in the menu's space.
    engine::Vec2 getOpenPosition(int k) const;

private:
    engine::Node* make_background(float scale);

    bool _open = false;
    bool _open_up = true;
    uint8_t _max_opacity = 255;
    bool _second_ui = false;
    Listener _listener;
    std::vector<kelo::ScalableNode*> _buttons;  // children
    engine::Node* _face = nullptr;              // child: background and icons
    engine::Node* _menu_icon = nullptr;         // child of the face
    engine::Node* _arrow_icon = nullptr;        // child of the face
};
