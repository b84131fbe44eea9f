/*
 * Builds the root screen and drives what it shows. init() lays the background and puts up a
 * loading screen whose function calls initialization(); success leads to showMenu() a few ticks
 * later, failure to the error dialog or plain error text. Afterwards onNodeChanged() watches the
 * size and calls reload(), which shows another loading screen whose function runs rebuild(). The
 * flags _started, _rebuilding and _failed, together with layoutChanging, decide whether reload()
 * acts, waits through deferReload() or does nothing. Callbacks handed to the loading screens and
 * the delayer hold a weak pointer to _alive, so they do nothing once the root is gone.
 */
#include "game/screens/main_layout.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "game/data/cloud_sync.h"
#include "game/data/distribution.h"
#include "game/data/initialization.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/screens/dialogs.h"
#include "game/screens/layouts.h"
#include "game/screens/loading_layout.h"
#include "kelo/core/analytics.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/delayer.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/scale9_sprite.h"
#include "kelo/ui/text.h"
#include "kelo/ui/toast.h"

const char* const MainLayout::MENU_NOT_BUILT =
    "main: the menu is not built; the loading screen stays";
const char* const MainLayout::RELOAD_KEY = "main_reload";
const char* const MainLayout::ERROR_TEXT_NAME = "error_text";

MainLayout::MainLayout() = default;

MainLayout::~MainLayout() {
    *_alive = false;
}

const std::string& MainLayout::get_layout_name() const {
    return Layouts::MAIN;
}

engine::Scene* MainLayout::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    auto* root = new (std::nothrow) MainLayout();
    if (root == nullptr) return nullptr;
    root->autorelease();
    root->init();
    root->setForcedContentSize(engine::Director::getInstance()->getWinSize());
    root->setVisible(true);
    scene->addChild(root);
    return scene;
}

// The sums of the sides are compared, so turning the window changes nothing: 1000x500 to 500x1000
// gives 1500 / 1500 = 1 and no rebuild. 1000x500 to 1000x400 gives 1400 / 1500 = 0.93, below 0.95,
// and rebuilds; 1000x450 gives 0.97 and does not. Dividing the smaller by the larger treats
// growing and shrinking alike.
bool MainLayout::needs_rebuild(const engine::Size& last, const engine::Size& now) {
    const float s1 = last.width + last.height;
    const float s2 = now.width + now.height;
    // A size that is still zero must not count as a change; the test also keeps the division below
    // from having a zero divisor.
    if (s1 <= 0.0f || s2 <= 0.0f) return false;
    return std::min(s1, s2) / std::max(s1, s2) < REBUILD_RATIO;
}

bool MainLayout::init() {
    if (!BaseLayout::init()) return false;
    auto* preferences = t_singleton<Preferences>::i();
    if (environment::is_ios() && distribution::is_original()) {
        distribution::set_app_type(preferences->get_startup_layout_current_page() == 1
                                       ? kelo::app::COLOR
                                       : kelo::app::ORIGINAL);
    }
    setBackgroundVersion(preferences->get_ui_version());
    if (kelo::Image* shadow = kelo::Image::create(textures::BG_SHADOW.get_sprite())) {
        shadow->setRelativePositionByParent(0.5f, 0.5f);
        shadow->setRelativeSizeByParent(1.002f, 1.002f);
        addChild(shadow);
    }
    if (LoadingLayout* loading = t_create<LoadingLayout>::create()) {
        std::weak_ptr<bool> alive = _alive;
        loading->set_loading_function([this, alive] {
            if (!alive.expired() && *alive.lock()) initialization();
        });
        loading->showOn(this, IMMEDIATE);
    }
    return true;
}

void MainLayout::setBackgroundVersion(int version) {
    const bool waterfall = version == 1 && distribution::is_original();
    const kelo::Texture& texture =
        waterfall ? textures::WATERFALL
                  : (distribution::is_color() ? textures::BG_COLOR : textures::BG);
    if (_background != nullptr && _background->getTexture().get_path() == texture.get_path())
        return;

    kelo::MosaicBackgroundImage* background = nullptr;
    if (waterfall) {
        // The macro turns each name in the list into a pointer to that frame. The list must hold
        // at least 25 names, since the loop below reads frames[0] to frames[24] and files them
        // under the numbers 1 to 25.
        const kelo::Frame* frames[] = {
#define MAIN_LAYOUT_FRAME(name) &textures::name,
            TEXTURES_WATERFALL_FRAMES(MAIN_LAYOUT_FRAME)
#undef MAIN_LAYOUT_FRAME
        };
        std::map<int, kelo::Frame> numbered;
        for (int i = 0; i < 25; ++i) numbered.emplace(i + 1, *frames[i]);
        background = kelo::MosaicBackgroundImage::create(texture, numbered);
    } else {
        background = kelo::MosaicBackgroundImage::create(texture);
    }
    if (background == nullptr) return;
    background->setRelativePositionByParent(0.5f, 0.5f);
    background->setRelativeSizeByParent(1.0f, 1.0f);
    addChild(background, -1);

    kelo::MosaicBackgroundImage* old = _background;
    _background = background;
    if (old == nullptr) return;
    old->setLocalZOrder(-2);
    background->setOpacity(0);
    background->runAction(engine::FadeIn::create(consts::ANIMATION_DURATION));
    old->stopAllActions();
    // The texture object is copied into the callback, so unloading needs no access to the image.
    // The delay equals the fade-in, so the old texture is kept until the new picture has finished
    // appearing.
    const kelo::Texture old_texture = old->getTexture();
    old->runAction(
        engine::Sequence::create(engine::DelayTime::create(consts::ANIMATION_DURATION),
                                 engine::CallFunc::create([old_texture] { old_texture.unload(); }),
                                 engine::RemoveSelf::create()));
}

void MainLayout::initialization() {
    const std::string error = ::initialization::init();
    ::initialization::report(error.empty() ? std::cout : std::cerr, error);
    if (!error.empty()) {
        // With _failed set, reload() returns at once, so a later size change cannot replace the
        // error with a menu.
        _failed = true;
        native::startup_failed(error);
        show_error_dialog(error);
        return;
    }
    if (kelo::Toast* toast = kelo::Toast::create()) addChild(toast, 5);
    addNotification();
    std::weak_ptr<bool> alive = _alive;
    kelo::delayer::delay_by_ticks(
        [this, alive] {
            if (!alive.expired() && *alive.lock()) showMenu();
        },
        MENU_DELAY_TICKS);
}

void MainLayout::showMenu() {
    // Set even when no menu can be made, so that reload() no longer waits for it; with neither
    // menu nor game registered, a later rebuild runs in mode 0 and tries make_menu() again.
    _started = true;
    BaseLayout* menu = Layouts::make_menu();
    if (menu == nullptr) {
        std::cout << MENU_NOT_BUILT << std::endl;
        return;
    }
    menu->showOn(this, SIMULTANEOUS);
}

void MainLayout::show_error_dialog(const std::string& text) {
    // The deferred rebuild waits for _started, which a failed start-up leaves false, so its timer
    // would otherwise go on ticking without reaching reload().
    engine::Director::getInstance()->getScheduler()->unschedule(RELOAD_KEY,
                                                                this);  // no rebuild follows
    // Without the dialog's images the text alone stands on the screen, in the system font.
    if (textures::PAPER.get_frame() == nullptr) {
        show_error_text(text);
        t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::PUZZLES_NOT_FOUND);
        return;
    }
    NotificationDialogLayout* dialog = t_create<NotificationDialogLayout>::create();
    if (dialog != nullptr) {
        dialog->set_message(text);
        if (environment::is_ios()) {
            dialog->set_no_button(true);
        } else {
            dialog->confirm_callback = [] { environment::finish(); };
        }
        dialog->showOn(this, SEQUENTIAL);
    }
    t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::PUZZLES_NOT_FOUND);
}

void MainLayout::show_error_text(const std::string& text) {
    kelo::Text* label = kelo::Text::create("", 18, 0.0f, kelo::Text::FONT_SYSTEM);
    if (label == nullptr) return;
    label->setRawString(text);
    label->setName(ERROR_TEXT_NAME);
    label->setRelativePositionByParent(0.5f, 0.5f);
    label->setRelativeSizeByParent(0.9f, 0.0f);
    label->setColor(engine::Color3B::WHITE);
    addChild(label, 4);
}

void MainLayout::addNotification() {
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    if (banner->getParent() != nullptr) return;
    banner->init();
    addChild(banner, 3);
}

void MainLayout::remake_notification() {
    t_singleton<kelo::Notification>::destroy();
    addNotification();
}

void MainLayout::reload() {
    if (_failed) return;
    if (!_started || _rebuilding || layoutChanging) {
        deferReload();
        return;
    }
    // exists() is asked first because i() creates the banner when there is none, which
    // remake_notification() relies on.
    if (t_singleton<kelo::Notification>::exists()) t_singleton<kelo::Notification>::i()->hide();

    Layouts* registry = Layouts::i();
    kelo::Common_base_layout* menu = registry->get(Layouts::MENU);
    kelo::Common_base_layout* game = registry->get(Layouts::GAME);
    if (menu != nullptr) {
        // From here the pages' papers take on their parents' opacity, so that they fade together
        // with the menu when the loading screen replaces it.
        for (engine::Node* child : menu->getChildren()) {
            auto* page = dynamic_cast<BaseMenuLayout*>(child);
            if (page != nullptr && page->getPaper() != nullptr)
                page->getPaper()->setCascadeOpacityEnabled(true);
        }
    }
    // Mode 2 is the puzzle screen, 1 the menu, 0 neither. Both values are taken now, since the
    // game screen may be gone by the time the loading function runs; -1 stands for no puzzle.
    const int mode = game != nullptr ? 2 : (menu != nullptr ? 1 : 0);
    const int puzzle_id = game != nullptr ? Layouts::get_game_puzzle(game) : -1;

    LoadingLayout* loading = t_create<LoadingLayout>::create();
    if (loading == nullptr) return;
    // Set before the loading screen is shown, so further size changes are deferred until rebuild()
    // clears the flag. A loading screen that could not be made leaves it false, and the next size
    // change can try again.
    _rebuilding = true;
    std::weak_ptr<bool> alive = _alive;
    loading->set_loading_function([this, alive, mode, puzzle_id] {
        if (!alive.expired() && *alive.lock()) rebuild(mode, puzzle_id);
    });
    loading->showOn(this, SIMULTANEOUS);
}

void MainLayout::rebuild(int mode, int puzzle_id) {
    // The order matters: the old textures go first, then the search paths are set, so images load
    // again from those paths. The paper's width must reach screen::setPaper() before a screen is
    // made, since the puzzle pages compute their column and cell sizes from it.
    textures::MENU.unload();
    textures::GAME.unload();
    textures::TUTORIAL.unload();
    t_singleton<Resources>::i()->setSearchPaths(native::imgResources);
    textures::crop(textures::PAPER, 0, 6);
    screen::setPaper(textures::PAPER.get_original_size().width);
    remake_notification();

    BaseLayout* next = mode == 2 ? Layouts::make_game(puzzle_id) : nullptr;
    if (mode == 2 && next == nullptr)
        logger::addEvent(__PRETTY_FUNCTION__, "puzzle screen not made, menu instead");
    if (next == nullptr) next = Layouts::make_menu();
    if (next != nullptr) {
        next->showOn(this, SIMULTANEOUS);
    } else {
        std::cout << MENU_NOT_BUILT << std::endl;
    }
    _rebuilding = false;
}

void MainLayout::deferReload() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Several size changes during the wait share one timer; its interval of 0 makes it run each
    // frame until the three conditions clear.
    if (scheduler->isScheduled(RELOAD_KEY, this)) return;
    scheduler->schedule(
        [this](float) {
            if (!_started || _rebuilding || layoutChanging) return;
            engine::Director::getInstance()->getScheduler()->unschedule(RELOAD_KEY, this);
            reload();
        },
        this, 0.0f, false, RELOAD_KEY);
}

void MainLayout::onResume() {
    t_singleton<Cloud_sync>::i()->sync();
}

void MainLayout::onNodeChanged() {
    BaseLayout::onNodeChanged();
    const engine::Size current = getContentSize();
    if (needs_rebuild(_last_size, current)) reload();
    // Stored whether or not a rebuild followed, so the next comparison starts from this size.
    _last_size = current;
}

void MainLayout::visit(engine::Renderer* renderer, const engine::AffineTransform& parent_transform,
                       uint32_t parent_flags) {
    kelo::Node::updateNodes();
    BaseLayout::visit(renderer, parent_transform, parent_flags);
}
