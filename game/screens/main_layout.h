// The root of the only scene: the background, the toast and the notification banner, and as its
// current child the menu or the puzzle screen. It runs the start-up through a loading screen,
// shows the start-up error, rebuilds the interface when the window's size changes by more than
// 5 %, drains the node update queue before every draw and starts a device cloud sync when the
// app returns to the foreground. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/geometry.h"
#include "game/screens/base_layout.h"
#include "kelo/ui/image.h"

namespace engine {
class Scene;
}

class MainLayout : public BaseLayout {
public:
    static constexpr int MENU_DELAY_TICKS = 3;
    static constexpr float REBUILD_RATIO = 0.95f;
    static const char* const MENU_NOT_BUILT;   // the line written when no menu is installed
    static const char* const RELOAD_KEY;       // "main_reload", the timer of a deferred rebuild
    static const char* const ERROR_TEXT_NAME;  // "error_text", the start-up error without images

    // The scene with the root initialised directly, sized to the window and visible.
    static engine::Scene* createScene();
    // Whether a change from `last` to `now` rebuilds the interface: both sums of sides non-zero
    // and the smaller over the larger below REBUILD_RATIO.
    static bool needs_rebuild(const engine::Size& last, const engine::Size& now);

    MainLayout();
    ~MainLayout() override;

    bool init() override;
    const std::string& get_layout_name() const override;

    kelo::MosaicBackgroundImage* get_background() const { return _background; }
    // The waterfall mosaic for version 1 in the black-and-white app, else the plain mosaic of
    // the app type. The same picture again changes nothing; a new one fades in over the old one,
    // which is removed and its texture unloaded 0.2 s later.
    void setBackgroundVersion(int version);

    // The start-up step: runs the start-up; its error goes to standard error, to the Java part
    // and to the error dialog, success adds the toast and the banner and shows the menu three
    // frames later.
    void initialization();
    // A notification dialog with the text whose button quits the app (no button on iOS), and
    // the analytics event of a missing catalogue. Without the dialog's images, the text alone.
    void show_error_dialog(const std::string& text);
    // The error text in the system font, centred on the root (named ERROR_TEXT_NAME).
    void show_error_text(const std::string& text);
    // Destroys the banner and adds a new one at z-order 3.
    void remake_notification();

    // Rebuild after a size change through a loading screen: the puzzle screen again (its own
    // puzzle) or a fresh menu. Deferred while the start-up, another rebuild or a screen change
    // runs; nothing after a failed start-up.
    void reload() override;
    // A device cloud sync.
    void onResume() override;
    // The size check.
    void onNodeChanged() override;
    // Drains the node update queue, then draws.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
               uint32_t parent_flags) override;

    bool is_started() const { return _started; }
    bool is_rebuilding() const { return _rebuilding; }

private:
    void addNotification();
    void showMenu();
    void rebuild(int mode, int puzzle_id);
    void deferReload();

    kelo::MosaicBackgroundImage* _background = nullptr;  // child
    engine::Size _last_size;
    bool _started = false;     // the start-up succeeded and the first screen was asked for
    bool _rebuilding = false;  // a rebuild's loading screen is up
    bool _failed = false;      // the start-up failed: nothing is rebuilt
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for delayed callbacks
};
