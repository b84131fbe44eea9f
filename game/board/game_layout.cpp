/*
 * Runs the screen on which one puzzle is played. Opening builds the board, the heads-up display,
 * the controls and, for an unsolved lesson, the tutorial, then puts the saved board and its undo
 * history back. Touches arrive here first and go to the controls for drawing or to the field for
 * panning, decided by _input_owns_touch, _pan_pending and _single_touch. The board is saved on a
 * timer, on pause and in term(), and _completed switches those points from unfinished saves to
 * completion records. Dialog and hint callbacks capture this screen with a weak copy of _alive,
 * which term() resets, and they test it before touching a member.
 */
#include "game/board/game_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "game/board/controls.h"
#include "game/board/field.h"
#include "game/board/hint_request.h"
#include "game/board/hud.h"
#include "game/board/logic/hints.h"
#include "game/board/slashes.h"
#include "game/board/tutorial.h"
#include "game/data/cloud_sync.h"
#include "game/data/logic/puzzle.h"
#include "game/data/logic/puzzle_generator.h"
#include "game/data/preferences.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/screens/complete_dialog.h"
#include "game/screens/controls_dialog.h"
#include "game/screens/dialogs.h"
#include "game/screens/layouts.h"
#include "game/screens/main_layout.h"
#include "game/screens/menu_layout.h"
#include "game/screens/new_puzzle_dialog.h"
#include "game/screens/save_load_dialog.h"
#include "game/screens/settings_layout.h"
#include "kelo/core/analytics.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"
#include "kelo/ui/toast.h"

// Names the autosave callback in the scheduler, so stop_timers() can remove that one and leave
// other callbacks running.
const std::string GameLayout::SAVE_KEY = "SavePuzzle";

namespace {

Preferences* prefs() {
    return t_singleton<Preferences>::i();
}

kelo::common_preferences* common_prefs() {
    return t_singleton<kelo::common_preferences>::i();
}

kelo::FpsManager* fps() {
    return t_singleton<kelo::FpsManager>::i();
}

// Packs level and number into one integer: level 3, number 45 gives 3045. Two puzzles stay
// distinct only while numbers are below 1000, since level 2 with number 1005 would also give 3005.
int analytics_value(const Puzzle& puzzle) {
    return puzzle.level * 1000 + puzzle.number;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------

GameLayout* GameLayout::create(int puzzle_id) {
    // The constructor has already looked the puzzle up, so a missing or invalid one is turned away
    // here. Callers must expect null, and init() may then dereference puzzle without a test.
    auto* layout = new (std::nothrow) GameLayout(puzzle_id);
    if (layout == nullptr) return nullptr;
    if (layout->puzzle == nullptr || !layout->puzzle->is_valid()) {
        logger::addEvent(__PRETTY_FUNCTION__, "no playable puzzle " + std::to_string(puzzle_id));
        delete layout;
        return nullptr;
    }
    // Happens after the checks because the refusal path above deletes the object directly, which
    // must not be done to one already in the autorelease pool. The caller gets a pointer it
    // doesn't own.
    layout->autorelease();
    return layout;
}

// Both ends of the range count as random. Such puzzles take their own path in savePuzzle() and
// set_puzzle_complete().
bool GameLayout::is_random(int puzzle_id) {
    return puzzle_id >= puzzle_generator::FIRST_ID && puzzle_id <= puzzle_generator::LAST_ID;
}

GameLayout::GameLayout() {
    owner = this;
}

// Cell_text needs the puzzle's colours, so it's built only when the lookup succeeds.
// get_board_text() returns an empty string without it.
GameLayout::GameLayout(int puzzle_id) : _puzzle_id(puzzle_id) {
    logger::addEvent(__PRETTY_FUNCTION__, std::to_string(puzzle_id));
    owner = this;
    puzzle = t_singleton<Puzzles>::i()->get(puzzle_id);
    if (puzzle) _cell_text = std::make_unique<Cell_text>(puzzle->getColors());
}

GameLayout::~GameLayout() {
    if (_pending_hint) _pending_hint->cancel();
    // Asks whether the manager exists before using it, so destroying the screen doesn't depend on
    // that singleton still being there.
    if (t_singleton<kelo::FpsManager>::exists()) fps()->remove(this);
}

const std::string& GameLayout::get_layout_name() const {
    return Layouts::GAME;
}

// ---- Opening -----------------------------------------------------------------------------

bool GameLayout::init() {
    // The order matters: the board, display and controls must be in place before loadPuzzle(),
    // which fills the board, gives the controls their history and may show the load icon.
    BaseLayout::init();
    setTouchEnabled(true);
    t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::PUZZLE_OPENED,
                                                 analytics_value(*puzzle));
    // Read once, before this screen writes any save. The flag then keeps a finished puzzle out of
    // the tutorial, the autosave and the completion counts for as long as the screen lives.
    _solved_before = t_singleton<Saves>::i()->isSolved(_puzzle_id);
    if (prefs()->isZoomByVolumeButtons()) set_volume_zoom(true);
    if (!_solved_before && Tutorial::isTutorialPuzzle(_puzzle_id)) {
        _tutorial = Tutorial::create(this);
        if (_tutorial) set_entity(_tutorial.get());
    }

    Field* board = Field::create(this);
    // Success is still reported, so the screen opens without a board. This is why later methods
    // test field, hud and controls before using them.
    if (board == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, "no board");
        return true;
    }
    set_entity(board);
    addChild(board);
    Hud* heads_up = Hud::create(this);
    if (heads_up != nullptr) {
        set_entity(heads_up);
        heads_up->setRelativePositionByParent(0.5f, 0.5f);
        heads_up->setRelativeSizeByParent(1.0f, 1.0f);
        addChild(heads_up, 1);
    }
    // _controls holds the reference, while set_entity() is given the raw pointer. term() clears
    // the handed-out pointer before it drops this one.
    _controls = Controls::create(this);
    set_entity(_controls.get());
    _hints = Hints::create();

    loadPuzzle();
    scheduleAutoSave();
    onNodeChanged();
    if (_solved_before) {
        // Clears the remembered puzzle only if it is this one, so opening a finished puzzle
        // doesn't make the player lose the unfinished one remembered from before.
        if (prefs()->get_last_puzzle() == _puzzle_id) prefs()->set_last_puzzle(-1);
        handleAlreadyCompleted();
    } else {
        prefs()->set_last_puzzle(_puzzle_id);
        field->checkAllCells(true);
    }
    if (tutorial) {
        kelo::Notification* banner = t_singleton<kelo::Notification>::i();
        // The banner can change size while the lesson runs, and the board's limits have to follow
        // it. The listener is registered under this screen and end_tutorial() removes it with the
        // same key.
        banner->add_on_node_changed_listener(this, [this](kelo::Node* changed, kelo::Node*) {
            update_tutorial_boundaries(changed);
        });
        tutorial->prepare();
        // The listener hears of later changes only, so the present banner height is applied once
        // by hand.
        update_tutorial_boundaries(banner);
    }
    // The board took its first place before the heads-up display existed: offer the arrows of
    // the clue panels that the opening leaves off screen.
    onFieldPositionChanged();
    return true;
}

void GameLayout::update_tutorial_boundaries(kelo::Node* banner) {
    // Reserves the banner's height as it appears on screen: a content height of 120 at scale 0.5
    // reserves 60. The board is then moved back within the new limits, so the offset has to be set
    // first.
    if (field == nullptr || banner == nullptr) return;
    field->set_boundaries_offset(
        engine::Rect(0, 0, 0, banner->getContentSize().height * banner->getScale()));
    field->recover_position_and_scale(false);
}

void GameLayout::enterLayout() {
    BaseLayout::enterLayout();
    // An animated lesson waits while a one-time tip covers the screen.
    if (tutorial && hud && hud->is_hint_showing()) tutorial->set_paused(true);
}

void GameLayout::onEnterComplete() {
    // Power economy stays off during a lesson, and also when the stored version is 0 or less.
    const bool economy = tutorial == nullptr && common_prefs()->get_power_economy_version() > 0;
    fps()->setEnabled(economy);
    if (tutorial) tutorial->show();
    // A puzzle that was already solved has been closed by handleAlreadyCompleted(), so it takes no
    // background overlay and no field start.
    if (_solved_before || field == nullptr) return;
    // The main layout may be absent or of another type. _background is then null, and its later
    // uses test for that.
    auto* root = dynamic_cast<MainLayout*>(Layouts::i()->get(Layouts::MAIN));
    _background = root ? root->get_background() : nullptr;
    if (_background) {
        const FieldSizes& sizes = field->getSizes();
        _background->setOverlayEnabled(common_prefs()->get_power_economy_version() > 0);
        _background->setFrame(
            engine::Vec2(static_cast<float>(sizes.frame_height),
                         static_cast<float>(sizes.frame_height + sizes.palette_band)));
        // The overlay starts empty; onFieldPositionChanged() gives it the board's rectangle.
        _background->setOverlayRect(engine::Rect(), 1.0f);
    }
    field->onEnterComplete();
}

void GameLayout::exitLayout() {
    BaseLayout::exitLayout();
    if (field) field->on_exit_layout();
    release_background();
}

void GameLayout::release_background() {
    // The background belongs to the main layout and outlives this screen, so the overlay is
    // emptied before the pointer is dropped. Afterwards, board movements no longer reach it. A
    // second call does nothing.
    if (_background) _background->setOverlayRect(engine::Rect(), 1.0f);
    _background = nullptr;
}

void GameLayout::onPause() {
    logger::addEvent(__PRETTY_FUNCTION__);
    // A completed puzzle must not go through savePuzzle(false), which would mark its save unsolved
    // again. It is written here only if the earlier completion write failed.
    if (!_completed) {
        savePuzzle(false);
    } else if (_completion_unsaved) {
        savePuzzle(true);
    }
}

void GameLayout::onResume() {
    logger::addEvent(__PRETTY_FUNCTION__);
    if (field) field->onResume();
}

void GameLayout::onNodeChanged() {
    BaseLayout::onNodeChanged();
    if (controls) controls->cancel();
}

void GameLayout::set_volume_zoom(bool enabled) {
    // The key handler is shared by the whole program, so a screen that turns these keys on has to
    // turn them off again, as handleComplete() and term() do.
    auto* keys = t_singleton<kelo::OnKeyDownHandler>::i();
    keys->setKeyHandlerEnabled(kelo::OnKeyDownHandler::VOLUME_DOWN, enabled);
    keys->setKeyHandlerEnabled(kelo::OnKeyDownHandler::VOLUME_UP, enabled);
}

void GameLayout::stop_timers() {
    unschedule(SAVE_KEY);
}

// ---- Saving ------------------------------------------------------------------------------

void GameLayout::scheduleAutoSave() {
    // The interval is passed as the initial delay too, so the first save comes one full interval
    // after opening and not at once.
    schedule(
        [this](float) {
            // Saving a finished puzzle from here would store it as unsolved.
            if (_solved_before || _completed) return;
            savePuzzle(false);
        },
        SAVE_INTERVAL, engine::Scheduler::REPEAT_FOREVER, SAVE_INTERVAL, SAVE_KEY);
}

std::string GameLayout::get_board_text() const {
    if (field == nullptr || !_cell_text) return "";
    return _cell_text->write(field->getStates());
}

namespace {

// Writes a board and its undo history into a stored save, dated now; true when the row was
// written. The stored forms are cleared so that the write encodes the new texts.
bool write_board(Save& save, const std::string& board, const std::string& undo, bool synced) {
    save.data = board;
    save.stored_data.clear();
    save.undo = undo;
    save.stored_undo.clear();
    save.synced = synced;
    save.date = utils::getCurrentTimeInMilliseconds();
    // The object already carries the new texts and date at this point, even if the update then
    // reports failure.
    return save.update();
}

}  // namespace

void GameLayout::savePuzzle(bool solved) {
    // Updates the puzzle's main save, or creates it if there is none. Without a board there is
    // nothing to write, and the stored save is left as it was.
    if (field == nullptr || puzzle == nullptr) return;
    // A solved save carries no board text, because loadPuzzle() takes the finished board from the
    // puzzle itself.
    const std::string text = solved ? std::string() : get_board_text();
    const std::string undo = controls ? controls->getUndo() : std::string();
    // Random puzzles are stored as already synced, other puzzles as not yet synced.
    const bool synced = is_random(_puzzle_id);
    Saves* saves = t_singleton<Saves>::i();
    Saves::SaveList mains = saves->get(_puzzle_id, true);
    bool written = false;
    // With no main save to consult, a solve counts as the first one. An existing save corrects
    // this below from its solved_once mark.
    bool first_solve = solved;
    if (mains.empty()) {
        written = Save::create(_puzzle_id, text, solved, true, undo, synced)->id >= 0;
    } else {
        const Saves::SavePtr& save = mains.front();
        // solved_once has to be read before the next line sets it; in the other order no solve of
        // an existing save would count as the first.
        first_solve = solved && !save->solved_once;
        if (solved) save->solved_once = true;
        save->solved = solved;
        written = write_board(*save, text, undo, synced);
    }
    // Remembers a failed completion write, so onPause() and term() try it again. Ordinary saves
    // leave this flag alone.
    if (solved) _completion_unsaved = !written;
    if (written) {
        // The count grows only once the row is written, and not for a puzzle whose save says it
        // was solved before.
        if (first_solve) common_prefs()->append_solved_count(1);
        return;
    }
    // The board stays as it is; the next save point writes it again.
    logger::addEvent(__PRETTY_FUNCTION__, "not saved");
    say_save_failed();
}

void GameLayout::say_save_failed() {
    // The autosave may fail again at each interval, so the message is shown once per screen. Later
    // failures go to the log alone.
    if (_save_failure_said) return;
    _save_failure_said = true;
    t_singleton<kelo::EventManager>::i()->dispatch_event(
        kelo::Toast::SHOW_TOAST_ID, kelo::value(Cloud_sync::DATABASE_UNAVAILABLE_TEXT));
}

std::vector<int> GameLayout::read_board(const std::string& text, bool fill_wrong_length) const {
    // A board must hold exactly one state per cell, so 10 by 15 needs 150. Text that doesn't load
    // yields an empty vector, which callers take as a refusal, or a blank board of that size if
    // fill_wrong_length is set.
    const std::size_t cells = static_cast<std::size_t>(puzzle->width * puzzle->height);
    if (auto states = _cell_text->load(text, cells)) return *states;
    if (!text.empty()) {
        logger::addEvent(__PRETTY_FUNCTION__,
                         "saved board refused: " + std::to_string(text.size()) + " bytes for " +
                             std::to_string(cells) + " cells, or damaged");
    }
    return fill_wrong_length ? std::vector<int>(cells, cell_state::EMPTY) : std::vector<int>();
}

void GameLayout::loadPuzzle() {
    if (field == nullptr) return;
    Saves* saves = t_singleton<Saves>::i();
    // The second argument selects the kind of save: true for the main one kept by savePuzzle(),
    // false for the others, whose presence turns the load icon on below.
    Saves::SaveList mains = saves->get(_puzzle_id, true);
    std::vector<int> states;
    if (!mains.empty()) {
        const Saves::SavePtr& save = mains.front();
        // Solved saves are written without board text, so the finished board comes from the
        // puzzle's own data.
        const std::string text = save->solved ? puzzle->get_solved_data() : save->getData();
        states = read_board(text, false);
        // The board goes in before its undo history, which belongs to it: a refused board
        // drops its history, and a refused history leaves the board as it was saved.
        if (!states.empty()) {
            field->setStates(states);
            if (controls) controls->setUndo(save->getUndo());
        }
    }
    if (!saves->get(_puzzle_id, false).empty() && hud) hud->show_load_icon();
}

void GameLayout::showSaveDialog() {
    auto* dialog = t_create<SaveLoadDialogLayout>::create();
    if (dialog == nullptr) return;
    dialog->set_puzzle_id(_puzzle_id);
    dialog->set_save_mode(true);
    // The dialog's callback holds a bare pointer to this screen. The weak copy expires when term()
    // resets _alive, and it must be tested before anything else in the callback.
    std::weak_ptr<char> alive = _alive;
    dialog->set_slot_callback([this, alive](const std::shared_ptr<Save>& save) {
        if (alive.expired() || save == nullptr) return;
        // The board and history are read when a slot is chosen, not when the dialog opens. A slot
        // save is marked unsynced, for random puzzles as well.
        if (!write_board(*save, get_board_text(), controls ? controls->getUndo() : std::string(),
                         false)) {
            logger::addEvent(__PRETTY_FUNCTION__, "slot not saved");
            say_save_failed();
            return;
        }
        if (hud) hud->show_load_icon();
    });
    dialog->showOn(this, SEQUENTIAL);
}

void GameLayout::showLoadDialog() {
    auto* dialog = t_create<SaveLoadDialogLayout>::create();
    if (dialog == nullptr) return;
    dialog->set_puzzle_id(_puzzle_id);
    dialog->set_save_mode(false);
    std::weak_ptr<char> alive = _alive;
    dialog->set_slot_callback([this, alive](const std::shared_ptr<Save>& save) {
        // A load is refused once the puzzle is completed, since replacing the board would
        // contradict the recorded result.
        if (alive.expired() || save == nullptr || field == nullptr || _completed) return;
        const std::vector<int> states = read_board(save->getData(), false);
        const bool refused = states.empty();
        // A refused save gives a blank board here, whereas loadPuzzle() leaves the board alone.
        // The history below is emptied with it, because its steps belong to a board that was never
        // loaded.
        field->setStates(refused ? read_board("", true) : states);
        field->checkAllCells(false);
        if (controls) controls->setUndo(refused ? std::string() : save->getUndo());
    });
    dialog->showOn(this, SEQUENTIAL);
}

// ---- Touches -----------------------------------------------------------------------------

void GameLayout::setTouchEnabled(bool enabled) {
    // The stored listener doubles as the on/off state. Asking for the present state returns at
    // once, so a second listener is never added and a missing one is never removed.
    if (enabled == (_touch_listener != nullptr)) return;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (enabled) {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onTouchesBegan(t, e);
        };
        listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onTouchesMoved(t, e);
        };
        listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onTouchesEnded(t, e);
        };
        listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t,
                                              engine::Event* e) { onTouchesCancelled(t, e); };
        _touch_listener = listener;
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    } else {
        dispatcher->removeEventListener(_touch_listener.get());
        _touch_listener = nullptr;
    }
}

void GameLayout::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    logger::addEvent(__PRETTY_FUNCTION__);
    // One finger with id 0 goes to the controls as a possible stroke. Two fingers, or a finger
    // with another id, cancel that stroke and leave the gesture waiting to become a pan.
    if (touches.empty()) return;
    if (hud) hud->cancel();
    // Counted before the completed check, so that touch_ended() finds matching numbers. The
    // frame-rate registration made next lasts until the count is back at zero.
    _fingers_down += static_cast<int>(touches.size());
    fps()->add(this);
    _fps_registered = true;
    if (_completed || field == nullptr || controls == nullptr) return;
    engine::Touch* first = touches.front();
    if (first->getId() == 0) {
        _pan_pending = 1;
        // Provisional: the branch below switches the field off again for a lone finger. With two
        // fingers landing together it stays on, and the field has the gesture from the start.
        field->set_touch_enable(true);
        _single_touch = true;
        _touch_start = first->getLocation();
    }
    if (touches.size() > 1 || first->getId() != 0) {
        // The controls hear of the cancellation only if they had been given the touch, and before
        // ownership is cleared.
        if (_input_owns_touch) controls->onTouchCancelled(first, event);
        _input_owns_touch = false;
        _pan_pending = 1;
        field->highlightCell(-1, -1);
    } else {
        _input_owns_touch = true;
        field->set_touch_enable(false);
    }
    if (_input_owns_touch) controls->onTouchBegan(first, event);
}

void GameLayout::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    logger::addEvent(__PRETTY_FUNCTION__);
    if (touches.empty() || _completed || field == nullptr || controls == nullptr) return;
    // Once the field has taken the gesture, the controls get no more moves from it.
    if (field->is_touch_enabled()) return;
    engine::Touch* first = touches.front();
    if (_input_owns_touch) controls->onTouchMoved(first, event);
    // A gesture can turn into a pan only while one is pending. chooseMoveMode() clears that, which
    // keeps the stroke with the controls however far the finger travels.
    if (_pan_pending != 1 || !_single_touch) return;
    // Finger 0 must travel beyond the field's minimum distance from where it landed, so a slight
    // tremble during a tap doesn't drag the board.
    const bool moved_away =
        first->getId() == 0 && field->is_exceeded_touch_min(first->getLocation() - _touch_start);
    if (moved_away || touches.size() > 1 || first->getId() != 0) {
        field->set_touch_enable(true);
        field->perform_move();
        field->highlightCell(-1, -1);
        // The controls get a cancel and not an end, because the finger is still down and the
        // stroke was not completed.
        if (_input_owns_touch) controls->onTouchCancelled(first, event);
        _input_owns_touch = false;
    }
}

void GameLayout::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    logger::addEvent(__PRETTY_FUNCTION__);
    touch_ended(touches, event, true);
}

void GameLayout::onTouchesCancelled(const std::vector<engine::Touch*>& touches,
                                    engine::Event* event) {
    logger::addEvent(__PRETTY_FUNCTION__);
    touch_ended(touches, event, false);
}

void GameLayout::touch_ended(const std::vector<engine::Touch*>& touches, engine::Event* event,
                             bool ended) {
    if (touches.empty()) return;
    // Held at zero, since an event may end more fingers than were counted: 1 counted and 2 ended
    // gives 0, not -1. A negative count would keep the next release from reaching zero.
    _fingers_down = std::max(0, _fingers_down - static_cast<int>(touches.size()));
    if (_fingers_down == 0) {
        fps()->remove(this);
        _fps_registered = false;
    }
    engine::Touch* first = touches.front();
    if (field && controls && !field->is_touch_enabled() && _input_owns_touch) {
        if (ended)
            controls->onTouchEnded(first, event);
        else
            controls->onTouchCancelled(first, event);
    }
    // Finger 0 leads the gesture. Its release clears the ownership and pan state, even if other
    // fingers are still down.
    if (first->getId() == 0) {
        _input_owns_touch = false;
        if (field) field->set_touch_enable(false);
        _pan_pending = 0;
    }
    // After any finger lifts, onTouchesMoved() can't hand the gesture to the field until finger 0
    // lands again and sets this flag.
    _single_touch = false;
}

void GameLayout::chooseMoveMode() {
    // Keeps the current gesture with the controls: with no pan pending, onTouchesMoved() returns
    // before it would pass the touch to the field.
    _pan_pending = 0;
    if (field) field->set_touch_enable(false);
}

void GameLayout::onFieldPositionChanged() {
    if (field == nullptr) return;
    engine::Node* container = field->get_container();
    if (container == nullptr) return;
    // The other overload works in world coordinates, so the container's position is converted
    // first.
    onFieldPositionChanged(field->convertToWorldSpace(container->getPosition()));
}

void GameLayout::onFieldPositionChanged(const engine::Vec2& position) {
    if (field == nullptr) return;
    engine::Node* container = field->get_container();
    if (container == nullptr) return;
    const float s = container->getScale();
    const engine::Size& size = container->getContentSize();
    const engine::Vec2& anchor = container->getAnchorPoint();
    const FieldSizes& sizes = field->getSizes();
    // Finds the container's lower left corner from its anchor position. With x 300, width 400,
    // anchor 0.5 and scale 0.5, the corner is at 300 - 400 * 0.5 * 0.5 = 200.
    const engine::Vec2 corner(position.x - size.width * anchor.x * s,
                              position.y - size.height * anchor.y * s);
    if (hud) {
        // The arrow shows when the content inside the frame starts left of the screen. With the
        // corner at -30 and a frame of 20, scale 1 gives -10 and shows it; scale 2 gives 10 and
        // hides it.
        hud->showLeftArrow(corner.x + static_cast<float>(sizes.frame) * s < 0);
        const float k = sizes.doubled ? 2.0f : 1.0f;
        // Unscaled height from the container's bottom to the top of the upper panel, which counts
        // twice on a doubled board. It is scaled below before being compared with the visible
        // height.
        const float top = static_cast<float>(sizes.palette_band + sizes.frame) +
                          static_cast<float>(sizes.top_panel_height) * k +
                          static_cast<float>(sizes.board_height);
        hud->showTopArrow(corner.y + top * s >
                          engine::Director::getInstance()->getVisibleSize().height);
    }
    if (controls) controls->update_highlight();
    // The size is passed unscaled with the scale beside it, while the corner already includes the
    // scale.
    if (_background) _background->setOverlayRect(engine::Rect(corner, size), s);
}

// ---- Keys --------------------------------------------------------------------------------

void GameLayout::onBackKeyDown() {
    // Back undoes one layer at a time: an open menu closes first, then a tip, and only with
    // neither showing does the key leave the puzzle.
    if (hud && hud->isMenuOpened()) {
        hud->toggleMenu();
    } else if (hud && hud->is_hint_showing()) {
        hud->hide_hint();
    } else {
        menu();
    }
}

void GameLayout::onMenuKeyDown() {
    if (hud) hud->toggleMenu();
}

void GameLayout::onKeyDown(kelo::OnKeyDownHandler::KeyCode code) {
    if (field == nullptr || field->get_container() == nullptr) return;
    const float scale = field->get_container()->getScale();
    if (code == kelo::OnKeyDownHandler::VOLUME_UP) {
        // Up multiplies and down divides by the same step, so one press reverses the other as long
        // as the field accepts both scales.
        field->scale_to(scale * ZOOM_STEP);
    } else if (code == kelo::OnKeyDownHandler::VOLUME_DOWN) {
        field->scale_to(scale / ZOOM_STEP);
    }
}

// ---- The heads-up display's operations ---------------------------------------------------

void GameLayout::undo() {
    logger::addEvent(__PRETTY_FUNCTION__);
    // The phone vibrates only when the controls report that a step was really taken back.
    if (controls && !_completed && controls->undo()) native::vibrate();
}

void GameLayout::hint() {
    logger::addEvent(__PRETTY_FUNCTION__);
    if (field == nullptr || field->is_complete() || _completed) return;
    t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::HINT_USED,
                                                 analytics_value(*puzzle));
    queue_hint(false);
}

void GameLayout::queue_hint(bool solve) {
    // One request is pending at a time, and a newer one cancels the older.
    if (_pending_hint) _pending_hint->cancel();
    std::weak_ptr<char> alive = _alive;
    _pending_hint = HintRequest::create(_hints, [this, alive](HintRequest* request) {
        if (!alive.expired()) showHint(request);
    });
    // The request carries the states it was asked about, and showHint() compares them with the
    // board when the answer arrives.
    _pending_hint->setStates(field->getStates());
    _pending_hint->setPuzzle(puzzle);
    _pending_hint->setSolve(solve);
    Hints::addRequest(_pending_hint.get());
}

void GameLayout::showHint(HintRequest* request) {
    if (_completed || request == nullptr || field == nullptr || controls == nullptr) return;
    // _pending_hint may hold the last reference, and it is dropped on the next line while the
    // request is still being read.
    engine::RefPtr<HintRequest> keep(request);
    // Compared first, so a late answer doesn't clear a newer request.
    if (_pending_hint.get() == request) _pending_hint = nullptr;
    // The board changed while the worker ran: the answer is for another board, so ask again.
    if (request->getStates() != field->getStates()) {
        queue_hint(false);
        return;
    }
    if (hud) hud->updateHintsCount();
    const auto& response = request->getResponse();
    if (response.empty()) {
        NotificationDialogLayout::show(this, "No hints for this case");
        return;
    }
    for (const auto& [cell, state] : response) controls->touchCell(cell, state, false, true);
    // Called once after the loop, so the cells of one hint are closed together in the history.
    // show_autocompletion() calls it after each cell instead.
    controls->finishHistory();
}

void GameLayout::reset() {
    logger::addEvent(__PRETTY_FUNCTION__);
    hide_tutorial();
    auto* dialog = t_create<ConfirmationDialogLayout>::create();
    if (dialog == nullptr) return;
    dialog->set_message("Are you sure you want to reset the puzzle?");
    dialog->set_confirm_text("OK");
    dialog->set_cancel_text("Cancel");
    std::weak_ptr<char> alive = _alive;
    dialog->confirm_callback = [this, alive] {
        // The puzzle may have been completed while the question was open, and a finished board
        // must not be wiped.
        if (alive.expired() || _completed) return;
        if (controls) controls->reset();
        if (field) {
            field->reset();
            field->checkAllCells(false);
        }
        show_tutorial();
    };
    dialog->cancel_callback = [this, alive] {
        // The lesson was hidden for the dialog, so declining has to bring it back just as
        // confirming does.
        if (!alive.expired()) show_tutorial();
    };
    dialog->showOn(this, SEQUENTIAL);
}

void GameLayout::generate() {
    logger::addEvent(__PRETTY_FUNCTION__);
    hide_tutorial();
    auto* dialog = t_create<GenerateNewPuzzleDialogLayout>::create();
    if (dialog == nullptr) return;
    dialog->set_puzzle_id(_puzzle_id);
    std::weak_ptr<char> alive = _alive;
    dialog->generate_callback = [this, alive](int colors) {
        if (alive.expired()) return;
        // Both flags are set before the puzzle is replaced. The autosave then stops, and term()
        // takes its completed branch, where set_puzzle_complete() returns at once. The old board
        // is neither counted as solved nor saved over the new puzzle.
        _completed = true;
        _completion_recorded = true;
        t_singleton<Puzzles>::i()->updateRandom(_puzzle_id, colors);
        // The random puzzle keeps its id but has new contents, so the pointer is fetched again and
        // passed on to the components.
        puzzle = t_singleton<Puzzles>::i()->get(_puzzle_id);
        update_entities();
        reopen(_puzzle_id);
    };
    dialog->cancel_callback = [this, alive] {
        if (!alive.expired()) show_tutorial();
    };
    dialog->showOn(this, SEQUENTIAL);
}

void GameLayout::show_controls_dialog() {
    hide_tutorial();
    const auto& factory = SettingsGameLayout::get_controls_dialog_factory();
    // The factory may be unset or may return nothing. The lesson hidden above is then shown again,
    // as no dialog will close to do it.
    BaseLayout* dialog = factory ? factory() : nullptr;
    if (dialog == nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, "no controls dialog");
        show_tutorial();
        return;
    }
    // A changed setting needs a new screen (the input mode and the board read them once).
    const int version = prefs()->get_controls_version();
    // Taken before the dialog opens, the version serves as the fallback for a dialog that isn't a
    // ControlsDialog and can't say itself whether something changed.
    if (auto* base = dynamic_cast<BaseDialogLayout*>(dialog)) {
        std::weak_ptr<char> alive = _alive;
        auto* controls_dialog = dynamic_cast<ControlsDialog*>(dialog);
        base->hide_callback = [this, alive, version, controls_dialog] {
            if (alive.expired()) return;
            const bool modified = controls_dialog ? controls_dialog->is_modified()
                                                  : prefs()->get_controls_version() != version;
            if (modified) {
                reopen(_puzzle_id);
            } else {
                show_tutorial();
            }
        };
    }
    dialog->showOn(this, SEQUENTIAL);
}

void GameLayout::reopen(int puzzle_id) {
    // If the new screen can't be created, the present one simply stays.
    if (GameLayout* next = GameLayout::create(puzzle_id))
        next->showOn(Layouts::MAIN, THROUGH_LOADING);
}

// ---- Completion --------------------------------------------------------------------------

void GameLayout::handleComplete() {
    logger::addEvent(__PRETTY_FUNCTION__);
    fps()->setEnabled(false);
    // A second report of completion stops here, since _completed is set at the end of the first.
    if (_completed) return;
    release_background();
    stop_timers();
    // The bookkeeping is written at once, so going to the background now loses nothing.
    set_puzzle_complete();
    // A lesson followed by another lesson leads straight on to it.
    const bool next_lesson = tutorial && tutorial->is_next_tutorial_puzzle();
    // The next puzzle's id is read from the tutorial, so this must come before end_tutorial()
    // clears that pointer.
    if (next_lesson) {
        reopen(tutorial->getNextPuzzleId());
    } else {
        showCompleteDialog(true);
    }
    if (field) {
        std::weak_ptr<char> alive = _alive;
        // Records completion again when the bounce ends. The flag in set_puzzle_complete() makes
        // the repeated call harmless.
        field->set_on_bounce_complete([this, alive] {
            if (!alive.expired()) set_puzzle_complete();
        });
        field->onComplete(true);
    }
    if (hud) hud->onComplete(true);
    if (field) field->stop();
    if (controls) controls->stop();
    end_tutorial();
    if (prefs()->isZoomByVolumeButtons()) set_volume_zoom(false);
    // From here on undo, hints, loading and a confirmed reset are refused, and term() no longer
    // saves the board as unfinished.
    _completed = true;
    _input_owns_touch = false;
    setTouchEnabled(false);
}

void GameLayout::set_puzzle_complete() {
    if (_completion_recorded || _solved_before || puzzle == nullptr) return;
    // Set before the work, because handleComplete(), the bounce callback and term() may each call
    // this and the counters must rise once. A puzzle solved on an earlier visit never gets this
    // far.
    _completion_recorded = true;
    t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::PUZZLE_SOLVED,
                                                 analytics_value(*puzzle));
    // Removes the slot saves; the main save stays to carry the solved mark.
    t_singleton<Saves>::i()->remove(_puzzle_id, false);
    if (is_random(_puzzle_id)) {
        // Counted directly, because a random puzzle returns before savePuzzle(true), which does
        // this for the others. It also skips the last-puzzle setting, the solved totals and the
        // cloud.
        common_prefs()->append_solved_count(1);
        return;
    }
    prefs()->set_last_puzzle(-1);
    common_prefs()->setSolvedPuzzlesCount(common_prefs()->getSolvedPuzzlesCount() + 1);
    // Level 0 puzzles add to the general total but not to the premium one.
    if (puzzle->level != 0) {
        common_prefs()->setSolvedPremiumPuzzlesCount(
            common_prefs()->getSolvedPremiumPuzzlesCount() + 1);
    }
    savePuzzle(true);
    t_singleton<Cloud_sync>::i()->set_solved(_puzzle_id, true);
}

void GameLayout::handleAlreadyCompleted() {
    logger::addEvent(__PRETTY_FUNCTION__);
    // Closes the screen to play as handleComplete() does, but without animation, counting or
    // saving, since the result was stored on an earlier visit.
    fps()->setEnabled(false);
    release_background();
    if (field) {
        field->onComplete(false);
        field->stop();
    }
    if (hud) hud->onComplete(false);
    if (controls) controls->stop();
    showCompleteDialog(false);
    // With this set, term() doesn't overwrite the solved save with an unfinished one.
    _completed = true;
    _input_owns_touch = false;
    setTouchEnabled(false);
}

void GameLayout::showCompleteDialog(bool animated) {
    kelo::Node::updateNodes();
    if (field) {
        const FieldSizes& sizes = field->getSizes();
        const float shorter = static_cast<float>(screen::getMin());
        // Takes the smallest of three scales. With a shorter side of 1000, a 1400 by 1000 board
        // and a minimum scale of 0.6, width allows 0.5 and height 0.4, so 0.4 is used. The size
        // tests avoid dividing by zero.
        float s = field->get_min_scale();
        if (sizes.board_width > 0) s = std::min(s, 0.7f * shorter / sizes.board_width);
        if (sizes.board_height > 0) s = std::min(s, 0.4f * shorter / sizes.board_height);
        if (sizes.doubled) {
            field->set_boundaries_offset(engine::Rect());
        } else {
            field->set_boundaries_offset(engine::Rect(static_cast<float>(-sizes.left_panel_width),
                                                      static_cast<float>(sizes.top_panel_height), 0,
                                                      0));
        }
        field->scale_to_and_move(s, animated);
        auto* dialog = t_create<GameCompleteDialogLayout>::create();
        if (dialog == nullptr) return;
        dialog->set_puzzle(puzzle);
        // Passes the size the board will have after scaling, so the dialog doesn't depend on how
        // far the animation has got.
        dialog->set_board_size(engine::Size(sizes.board_width * s, sizes.board_height * s));
        dialog->set_solved_before(_solved_before);
        dialog->setLocalZOrder(-1);
        dialog->showOn(this, animated ? SEQUENTIAL : IMMEDIATE);
    }
}

// ---- Leaving -----------------------------------------------------------------------------

void GameLayout::menu() {
    if (puzzle == nullptr) return;
    // Leads back to the list at the level and page that hold this puzzle.
    menu(puzzle->level, t_singleton<Puzzles>::i()->getPage(_puzzle_id), _puzzle_id);
}

void GameLayout::menu(int level, int page, int puzzle_id) {
    logger::addEvent(__PRETTY_FUNCTION__, std::to_string(puzzle_id));
    auto* next = t_create<MenuLayout>::create();
    if (next == nullptr) return;
    kelo::value parameters = kelo::value::object();
    parameters["layout"] = "puzzles";
    parameters["level"] = level;
    parameters["page"] = page;
    parameters["current_puzzle_id"] = puzzle_id;
    next->set_launch_parameters(parameters);
    next->showOn(Layouts::MAIN, THROUGH_LOADING);
    end_tutorial();
}

void GameLayout::term() {
    // Leaving the scene may release the last outside reference, so the screen holds itself until
    // this method returns.
    engine::RefPtr<GameLayout> keep(this);
    BaseLayout::term();
    if (prefs()->isZoomByVolumeButtons()) set_volume_zoom(false);
    unscheduleAllCallbacks();
    if (_completed) {
        // Does nothing if completion is already recorded; the line after retries a completion
        // write that failed.
        set_puzzle_complete();
        if (_completion_unsaved) savePuzzle(true);
    } else {
        // The last save reads the board from the field and the history from the controls, so it
        // has to come before they are stopped and let go.
        savePuzzle(false);
    }
    if (field) field->stop();
    if (controls) controls->stop();
    // The handed-out pointers are cleared before _controls gives up its reference, so none of them
    // is left pointing at a destroyed object.
    set_entity(static_cast<Controls*>(nullptr));
    _controls = nullptr;
    _hints.reset();
    // No slide-out here, so the lesson leaves the banner immediately.
    end_tutorial(false);
    if (_pending_hint) {
        _pending_hint->cancel();
        _pending_hint = nullptr;
    }
    // The ready function is static and would otherwise remain set after this screen is gone.
    SlashRequest::setReadyFunction({});
    setTouchEnabled(false);
    fps()->setEnabled(false);
    fps()->remove(this);
    _fps_registered = false;
    // Expires the weak copies held by dialog and hint callbacks, which return early from now on.
    _alive.reset();
}

// ---- Never reached from the game ---------------------------------------------------------

void GameLayout::solve() {
    if (field != nullptr) queue_hint(true);
}

void GameLayout::fillBySolution() {
    if (field == nullptr || puzzle == nullptr) return;
    std::vector<int> states;
    // Negative solution values become crossed cells and the rest are kept: 2, -1, 0 turns into 2,
    // CROSSED, 0.
    for (int v : puzzle->getSolution()) states.push_back(v < 0 ? cell_state::CROSSED : v);
    field->setStates(states);
}

void GameLayout::show_autocompletion() {
    if (field == nullptr || puzzle == nullptr || controls == nullptr) return;
    // Solves a blank copy of the board hint by hint with its own Hints object, noting each cell
    // that changes, and afterwards replays the steps on the real board.
    Hints engine_copy;
    std::vector<int> states(static_cast<std::size_t>(puzzle->width * puzzle->height),
                            cell_state::EMPTY);
    std::vector<std::pair<int, int>> steps;
    auto data = std::make_shared<const Puzzle_data>(puzzle->get_data());
    // The bound ends the loop even if the hints kept altering cells back and forth.
    for (int guard = 0; guard < 100000; ++guard) {
        Hint_job job;
        job.states = states;
        job.puzzle = data;
        engine_copy.processRequest(job);
        if (job.response.empty()) break;
        bool changed = false;
        for (const auto& [cell, state] : job.response) {
            if (cell < 0 || static_cast<std::size_t>(cell) >= states.size()) continue;
            if (states[static_cast<std::size_t>(cell)] == state) continue;
            states[static_cast<std::size_t>(cell)] = state;
            steps.emplace_back(cell, state);
            changed = true;
        }
        // If an answer changes nothing, the next job would be identical to this one, so the
        // solving stops here.
        if (!changed) break;
    }
    if (steps.empty()) return;
    field->reset();
    // The position is shared through a pointer because the callback's captures are read-only, and
    // copies of the callback must advance the same counter.
    auto next = std::make_shared<std::size_t>(0);
    // Spreads the replay over about ten seconds whatever its length: 200 steps run 0.05 seconds
    // apart. The empty case has returned above, so the division is never by zero.
    schedule(
        [this, steps, next](float) {
            if (*next >= steps.size() || controls == nullptr) {
                unschedule("Screen");
                return;
            }
            controls->touchCell(steps[*next].first, steps[*next].second, false, true);
            controls->finishHistory();
            ++*next;
        },
        10.0f / static_cast<float>(steps.size()), engine::Scheduler::REPEAT_FOREVER, 0.0f,
        "Screen");
}

// ---- The tutorial ------------------------------------------------------------------------

void GameLayout::hide_tutorial() {
    if (tutorial) tutorial->hide();
}

void GameLayout::show_tutorial() {
    if (tutorial) tutorial->show();
}

void GameLayout::end_tutorial(bool slide_out) {
    if (!_tutorial) return;
    // Keeps the tutorial alive through the calls below, after _tutorial has let go of it.
    engine::RefPtr<Tutorial> ending = _tutorial;
    kelo::Notification* banner = t_singleton<kelo::Notification>::i();
    banner->remove_on_node_changed_listener(this);
    if (slide_out) ending->hide();
    ending->unprepare();
    // Every component's copy forgets it, so no cell change reaches it once it is gone.
    set_entity(static_cast<Tutorial*>(nullptr));
    _tutorial = nullptr;
    // The lesson leaves the banner once the banner is out of sight, so it stops looping.
    engine::RefPtr<kelo::Node> lesson(banner->get_content());
    if (!lesson) return;
    auto detach = [lesson] {
        kelo::Notification* b = t_singleton<kelo::Notification>::i();
        // Another lesson may have filled the banner during the delay, so the content is removed
        // only if it is still this one.
        if (b->get_content() == lesson.get())
            b->remove_child(kelo::Notification::CONTENT_NODE_NAME);
    };
    if (!slide_out) {
        detach();
        return;
    }
    // The delay runs on the lesson's own node and not on this screen, because the screen may be
    // torn down before the banner has finished sliding out.
    lesson->runAction(engine::Sequence::create(
        engine::DelayTime::create(consts::ANIMATION_DURATION), engine::CallFunc::create(detach)));
}
