// The heads-up display over the board of the puzzle screen: the undo and hint buttons, the tool
// buttons and colour palette, the fill-mode switcher, the filler pens, the two arrows that reveal
// off-screen clue numbers, the run counter shown while painting, and the places of the
// expandable menu, its dimmer, the house-ad panel and the one-time tips (hud_menu.cpp).
// Hud is the interface the puzzle screen, the input modes and the tutorials use; HudOriginal is
// the only implementation. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/render/sprite.h"
#include "game/board/logic/game_entity.h"
#include "kelo/ui/button.h"
#include "kelo/ui/node.h"
#include "kelo/ui/touch_node.h"

class ControlSwitcher;
class Filler;
class MenuSwitcher;

namespace kelo {
class Darken_node;
class Label_batch;
class Scale9Sprite;
}  // namespace kelo

class Hud : public kelo::Node, public Game_entity {
public:
    // A HudOriginal for the screen; null on failure; autoreleased.
    static Hud* create(GameLayout* owner);

    virtual void showTopArrow(bool shown) = 0;
    virtual void showLeftArrow(bool shown) = 0;
    // Hides everything, with a short fade when animated.
    virtual void onComplete(bool animated) = 0;
    virtual bool isMenuOpened() = 0;
    virtual void toggleMenu() = 0;
    // The run counter's number; 0 hides it.
    virtual void setCounterNum(int n) = 0;
    // Places the run counter by the finger (a screen point).
    virtual void setCounterPosition(const engine::Vec2& position) = 0;
    // A hint's answer arrived: the hint button stops waiting.
    virtual void updateHintsCount() = 0;
    virtual Filler* getFillerFill() = 0;
    virtual Filler* getFillerCross() = 0;
    virtual void show_load_icon() = 0;
    virtual void set_dot_visible(bool visible) { (void)visible; }
    virtual void set_empty_visible(bool visible) { (void)visible; }
    virtual bool is_hint_showing() = 0;
    virtual void hide_hint() = 0;
    // Ends a pending hint confirmation (any touch down on the screen).
    virtual void cancel() = 0;

protected:
    explicit Hud(const Game_entity* master) : Game_entity(master) {}
};

class HudOriginal : public Hud {
public:
    static constexpr int ICON_TAG = 1;
    static constexpr int SPINNER_TAG = 3;
    static constexpr int CONFIRM_TAG = 6;
    static constexpr int COLOR_TAG = 0;
    static constexpr int TOOL_TAG = 10;  // the empty and cross tools
    // Opacities (0 to 255): the buttons, the menu, the run counter and the marking tool's icon;
    // the plate under a button in ui version 1 and under the run counter; the tools; the house-ad
    // panel's background.
    static constexpr uint8_t BUTTON_OPACITY = 200;
    static constexpr uint8_t PLATE_OPACITY = 220;
    static constexpr uint8_t TOOL_OPACITY = 225;
    static constexpr uint8_t AD_BACKGROUND_OPACITY = 150;
    static const std::string COUNTER_KEY;

    static HudOriginal* create(const Game_entity* master);

    bool init() override;
    void onNodeChanged() override;
    void onExit() override;

    // ---- Hud ----------------------------------------------------------------------------
    void showTopArrow(bool shown) override;
    void showLeftArrow(bool shown) override;
    void onComplete(bool animated) override;
    bool isMenuOpened() override;
    void toggleMenu() override;
    void setCounterNum(int n) override;
    void setCounterPosition(const engine::Vec2& position) override;
    void updateHintsCount() override;
    Filler* getFillerFill() override { return _filler_fill; }
    Filler* getFillerCross() override { return _filler_cross; }
    void show_load_icon() override;
    void set_dot_visible(bool visible) override;
    void set_empty_visible(bool visible) override;
    bool is_hint_showing() override;
    void hide_hint() override;
    void cancel() override;

    // ---- Building steps and handlers ----------------------------------------------------
    // Builds the display from back to front, one step a part (load_undo ... load_menu).
    void load();
    // One catch-up step of the counter (the keyed timer).
    void setCounterPosition(float dt);
    // A HUD button: the background (its lower-left corner at the origin) and an optional icon
    // (tag 1) at `icon_anchor` of the size, scaled in ui version 0 only.
    kelo::ScalableNode* getHudNode(engine::SpriteFrame* frame, const engine::Vec2& icon_anchor,
                                   float icon_scale);
    // The same look as a kelo::Button on the HUD_BUTTON nine-slice, the icon at its centre.
    kelo::Button* get_hud_node(engine::SpriteFrame* frame, float scale);
    kelo::Button* get_arrow_node(float rotation);
    void undo();
    void hint();
    void arrowTop(bool shown);
    void arrowLeft(bool shown);
    // Hides the pens other than `pen` (both with null).
    void hideFillers(Filler* pen);
    void hide(engine::Node* node, bool animated);
    void show_hint_element(int tag);
    void hide_hint_element(int tag);
    void update_switchers_position();

    // ---- For the puzzle screen, the tutorials and the tests -----------------------------
    kelo::ScalableNode* get_undo_button() const { return _undo; }
    kelo::ScalableNode* get_hint_button() const { return _hint; }
    kelo::Button* get_top_arrow() const { return _top_arrow; }
    kelo::Button* get_left_arrow() const { return _left_arrow; }
    engine::Node* get_tools_layer() const { return _tools; }
    kelo::ScalableNode* get_cross_tool() const { return _cross_tool; }
    kelo::ScalableNode* get_empty_tool() const { return _empty_tool; }
    const std::vector<kelo::ScalableNode*>& get_color_tools() const { return _color_tools; }
    ControlSwitcher* get_switcher() const { return _switcher; }
    engine::Node* get_counter() const { return _counter; }
    kelo::Scale9Sprite* get_counter_background() const { return _counter_bg; }
    const std::string& get_counter_text() const;
    int get_counter_number() const { return _counter_num; }
    const engine::Vec2& get_last_counter_position() const { return _last_counter_position; }
    engine::Node* get_menu_node() const;
    kelo::Button* get_ad_panel() const { return _ad; }
    kelo::Button* get_tip() const { return _tip; }
    bool is_top_arrow_out() const { return _top_arrow_out; }
    bool is_left_arrow_out() const { return _left_arrow_out; }

protected:
    explicit HudOriginal(const Game_entity* master);

    // The steps of load, in its order. The undo button, which also sets the board's edge margin.
    void load_undo();
    // The hint button with its spinner and confirmation mark, when hints are on.
    void load_hint();
    // The two arrows that reveal the off-screen clue numbers.
    void load_arrows();
    // The fill-mode switcher, when its setting is on in the black-and-white app.
    void load_switcher();
    // The run counter, hidden until a run is painted.
    void load_counter();
    // The layer the tools lie on (laid out by update_switchers_position).
    void load_tools();
    // The empty and cross (or dot) tools of the switch mode.
    void load_marking_tools();
    // One tool a puzzle colour, in the colour app and the switch mode.
    void load_color_tools();
    // The fill and cross pens of the filler mode.
    void load_pens();
    // The tool toggles (touch-down of a tool).
    void toggle_color(kelo::ScalableNode* tool, int color);
    void toggle_tool(kelo::ScalableNode* tool, int fill_mode);
    void deselect_others(kelo::ScalableNode* tool);
    void set_fill_mode(int mode);
    kelo::ScalableNode* make_tool(engine::SpriteFrame* icon);
    // The menu, dimmer, ad panel and one-time tip (hud_menu.cpp).
    void load_menu();
    // The menu's entries and its open/close listener.
    void menu();
    void reset();
    void generate();
    void show_controls_dialog();
    void showSaveDialog();
    void showLoadDialog();
    void onMenuTouch(bool open);
    kelo::Button* make_hints_tutorial();
    kelo::Button* make_controls_tutorial();
    static engine::Size arrow_size(const kelo::Button* arrow);
    kelo::Button* make_tip(const std::string& name, const kelo::Frame& picture,
                           const std::string& text, const kelo::Frame& pointed);
    void layout_tip(float i);
    // The house-ad panel, or null when no ad may show.
    kelo::Button* make_ad();
    void layout_menu(bool with_tutorial, float i, float r);
    float menu_width() const;
    void complete_menu(bool animated);

    Filler* _filler_fill = nullptr;
    Filler* _filler_cross = nullptr;
    kelo::Button* _left_arrow = nullptr;
    kelo::Button* _top_arrow = nullptr;
    kelo::ScalableNode* _undo = nullptr;
    kelo::ScalableNode* _hint = nullptr;
    MenuSwitcher* _menu = nullptr;
    kelo::Button* _ad = nullptr;
    int _controls_version = 0;
    engine::Node* _tools = nullptr;
    kelo::ScalableNode* _cross_tool = nullptr;
    kelo::ScalableNode* _empty_tool = nullptr;
    std::vector<kelo::ScalableNode*> _color_tools;
    ControlSwitcher* _switcher = nullptr;
    engine::Node* _counter = nullptr;
    kelo::Scale9Sprite* _counter_bg = nullptr;
    std::shared_ptr<kelo::Label_batch> _counter_text;
    int _counter_num = 0;
    bool _counter_enabled = true;
    engine::Vec2 _last_counter_position;
    engine::Vec2 _counter_target;
    kelo::Darken_node* _dimmer = nullptr;
    bool _top_arrow_out = false;
    bool _left_arrow_out = false;
    kelo::Button* _tip = nullptr;
    int _ui_version = 0;
    bool _load_icon_added = false;
    bool _hint_confirmation = false;
    bool _show_tutorial_on_close = true;
    std::set<int> _hint_shown;  // the hint button's elements that show (a fading-out one does not)
    std::string _tip_name;
    kelo::Image* _tip_picture = nullptr;
    kelo::Text* _tip_text = nullptr;
    kelo::Image* _tip_arrow = nullptr;
    kelo::Button* _tip_copy = nullptr;
};
