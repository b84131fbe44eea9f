/*
 * Builds the dialog shown over a solved puzzle's board and carries out what its buttons ask. The
 * puzzle, board size and solved-before flag must be set before init, which reads them to choose
 * the texts, the window size and the last button. Laying out the column then calls place_body,
 * which shifts the body so that the window stays in line with the board. Next and reset end in
 * open_puzzle, while the list button and the back key end in the installed hook; next also falls
 * back to that hook when there is no puzzle or no further id.
 */
#include "game/screens/complete_dialog.h"

#include "game/data/distribution.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "kelo/core/analytics.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/image.h"

namespace {

float border() {
    return static_cast<float>(screen::getBorder());
}

// The node's height with its top and bottom margins.
float outer_height(const kelo::Node* node) {
    // Content size is unscaled, so the scale is applied here and the margins are added as they
    // are: height 40 at scale 0.88 with a top margin of 10 gives 45.2.
    if (node == nullptr) return 0.0f;
    const kelo::rect& margin = node->getMargin();
    return node->getContentSize().height * node->getScaleY() + margin.top + margin.bottom;
}

}  // namespace

GameCompleteDialogLayout::Game_menu_function& GameCompleteDialogLayout::game_menu_function() {
    // One hook serves all dialogs of this class. As a local static it is built on first use, so
    // installing it does not depend on static initialisation order.
    static Game_menu_function function;
    return function;
}

std::string GameCompleteDialogLayout::make_share_text(const std::string& text,
                                                      const std::string& name,
                                                      const std::string& app) {
    // With the name Cat and the app name Puzzles, "Solved %NAME% in %APP%" becomes: Solved "Cat"
    // in Puzzles.
    return utils::replace(utils::replace(text, "%NAME%", "\"" + name + "\""), "%APP%", app);
}

const std::string& GameCompleteDialogLayout::get_layout_name() const {
    return Layouts::GAME_COMPLETE_DIALOG;
}

bool GameCompleteDialogLayout::init() {
    if (!setup(false, false)) return false;
    const int b = screen::getBorder();
    // Integer division keeps whole pixels: a border of 15 gives 7, not 7.5.
    const float half = static_cast<float>(b / 2);

    _content = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    _content->setRelativeSizeByParent(1.0f, 0.0f);
    _content->setRelativePositionByParent(0.5f, 0.5f);

    if (!_solved_before) {
        if (kelo::Text* title =
                kelo::Text::create("CONGRATULATIONS!", 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
            title->setRelativePositionByParent(0.5f, 0.0f);
            title->setRelativeSizeByParent(0.9f, 0.0f);
            title->setMargin(0.0f, border(), 0.0f, 0.0f);
            _content->addChild(title);
            // place_body sums the rows held here, so any text added above the window must be
            // pushed too.
            _text_rows.push_back(title);
        }
    }
    const char* lead = _solved_before ? "Puzzle" : "You just solved puzzle";
    if (kelo::Text* text = kelo::Text::create(lead, 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
        text->setScale(0.88f);
        text->setRelativePositionByParent(0.5f, 0.0f);
        text->setRelativeSizeByParent(1.0f, 0.0f);
        // The first row carries the gap to the paper's top edge, and without a title that is this
        // one.
        if (_text_rows.empty()) text->setMargin(0.0f, border(), 0.0f, 0.0f);
        _content->addChild(text);
        _text_rows.push_back(text);
    }
    if (kelo::Text* name = kelo::Text::create(_puzzle != nullptr ? _puzzle->name : "", 18, 0.0f,
                                              kelo::Text::FONT_GAME)) {
        name->setRelativePositionByParent(0.5f, 0.0f);
        name->setRelativeSizeByParent(0.9f, 0.0f);
        name->setMargin(0.0f, 0.0f, 0.0f, 0.75f * border());
        _content->addChild(name);
        _text_rows.push_back(name);
    }

    // The board shows through this gap.
    _window = kelo::Node::create();
    _window->setAbsoluteSize(_board_size.width, _board_size.height);
    _window->setRelativePositionByParent(0.5f, 0.0f);
    // Equal margins keep the window centred in its slot, which place_body relies on.
    _window->setMargin(0.0f, half, 0.0f, half);
    _content->addChild(_window);

    _row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    _row->setRelativeSizeByParent(1.0f, 0.0f);
    _row->setMargin(0.0f, border(), 0.0f, border());

    _list_button = make_base_button();
    if (_list_button != nullptr) {
        _list_button->add_image(textures::ICON_PUZZLES.get_frame());
        _list_button->setWeight(0.5f);
        _list_button->setRelativePositionByParent(0.0f, 0.5f);
        _list_button->setMargin(2.0f * border(), 0.0f, half, 0.0f);
        _list_button->setOnTouchUpFunction([this](kelo::Button* button) { menu(button); });
        _row->addChild(_list_button);
    }
    _share_button = make_base_button();
    if (_share_button != nullptr) {
        if (kelo::Image* twitter = kelo::Image::create(textures::ICON_TWITTER.get_frame())) {
            twitter->setRelativePositionByParent(0.5f, 0.5f);
            twitter->setRelativePosition(-0.6f, 0.0f);
            _share_button->addChild(twitter);
        }
        if (kelo::Image* facebook = kelo::Image::create(textures::ICON_FACEBOOK.get_frame())) {
            facebook->setRelativePositionByParent(0.5f, 0.5f);
            facebook->setRelativePosition(0.6f, 0.0f);
            _share_button->addChild(facebook);
        }
        _share_button->setWeight(0.5f);
        _share_button->setRelativePositionByParent(0.0f, 0.5f);
        _share_button->setMargin(half, 0.0f, half, 0.0f);
        _share_button->setOnTouchUpFunction([this](kelo::Button* button) { share(button); });
        _row->addChild(_share_button);
    }
    _last_button = make_base_button();
    if (_last_button != nullptr) {
        // Icon and action are chosen together from the flag as it stands now; changing the flag
        // later does not swap the button.
        if (_solved_before) {
            _last_button->add_image(textures::ICON_TRASH.get_frame());
            _last_button->setOnTouchUpFunction([this](kelo::Button* button) { reset(button); });
        } else {
            _last_button->add_image(textures::ICON_NEXT.get_frame());
            _last_button->setOnTouchUpFunction([this](kelo::Button* button) { next(button); });
        }
        _last_button->setWeight(0.5f);
        _last_button->setRelativePositionByParent(0.0f, 0.5f);
        _last_button->setMargin(half, 0.0f, 2.0f * border(), 0.0f);
        _row->addChild(_last_button);
    }
    _content->addChild(_row);
    _content->setOnChildrenLayoutFunction([this](kelo::LinearLayout*) { place_body(); });
    setContent(_content);

    // A random puzzle is made afresh now, so that `next` opens the same id on a new board.
    if (_puzzle != nullptr && Puzzles::isRandom(_puzzle->puzzle_id)) {
        t_singleton<Puzzles>::i()->updateRandom(_puzzle->puzzle_id, 0);
    }
    return true;
}

// Puts the window at the middle of the screen, over the board.
void GameCompleteDialogLayout::place_body() {
    if (_body == nullptr) return;
    float texts = 0.0f;
    for (const kelo::Node* row : _text_rows) texts += outer_height(row);
    const float buttons = outer_height(_row);
    // The body is centred with texts T, window and buttons B stacked, so the window's centre lies
    // (B - T) / 2 above the body's. Moving the body down by that much cancels it: T = 100 and B =
    // 160 give an offset of -30.
    _body->setAbsolutePosition(0.0f, -(buttons - texts) / 2.0f);
}

// Replaces the base behaviour, so onCancel and hide are not called here; menu ignores its button
// argument, hence the null.
void GameCompleteDialogLayout::onBackKeyDown() {
    menu(nullptr);
}

void GameCompleteDialogLayout::menu(kelo::Button*) {
    // The hook may take the dialog off the screen; this reference keeps the object alive until the
    // call returns.
    engine::RefPtr<BaseDialogLayout> keep(this);
    kelo::Common_base_layout* game = Layouts::i()->get(Layouts::GAME);
    if (game != nullptr && game_menu_function()) game_menu_function()(game);
}

void GameCompleteDialogLayout::next(kelo::Button* button) {
    if (_puzzle == nullptr) {
        menu(button);
        return;
    }
    // A random puzzle keeps its id, since init has already renewed the board behind it. Otherwise
    // -1 means no puzzle is left, and the list opens.
    const int id = Puzzles::isRandom(_puzzle->puzzle_id)
                       ? _puzzle->puzzle_id
                       : t_singleton<Puzzles>::i()->get_next_id(_puzzle);
    if (id == -1) {
        menu(button);
        return;
    }
    logger::addEvent(__PRETTY_FUNCTION__, std::to_string(id));
    open_puzzle(id);
}

void GameCompleteDialogLayout::reset(kelo::Button*) {
    if (_puzzle == nullptr) return;
    // The save must go before the puzzle is opened, or the new screen could load the solved state
    // again.
    t_singleton<Saves>::i()->clear(_puzzle->puzzle_id, true);
    open_puzzle(_puzzle->puzzle_id);
}

void GameCompleteDialogLayout::open_puzzle(int id) {
    engine::RefPtr<BaseDialogLayout> keep(this);
    // If no layout can be made for the id, nothing is shown and the dialog stays up.
    if (BaseLayout* layout = Layouts::make_game(id)) layout->showOn(Layouts::MAIN, THROUGH_LOADING);
}

void GameCompleteDialogLayout::share(kelo::Button*) {
    // The stored name is a text key, so it is translated before it goes into the message; without
    // a puzzle the name is empty.
    const std::string name =
        _puzzle != nullptr ? localization::getString(_puzzle->name) : std::string();
    const std::string text = make_share_text(localization::getString("Share puzzle text"), name,
                                             distribution::get_app_name());
    native::share(text, distribution::get_share_link());
    t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::SHARE);
}
