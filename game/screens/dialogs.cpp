/*
 * Builds the frame shared by the game's dialogs and three ready ones: a question with two answers,
 * a message and a spinner. init calls setup, which makes the backdrop and the paper body; a dialog
 * then builds its content and hands it to setContent, which fits the body to it. Texts must be in
 * place before init, as they are read there. A dialog ends through hide together with onConfirm or
 * onCancel, and each of these runs its callback if one is set; some paths report first and others
 * hide first. While on screen the dialog is registered with FpsManager.
 */
#include "game/screens/dialogs.h"

#include "engine/actions/actions.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/text.h"

namespace {

float border() {
    return static_cast<float>(screen::getBorder());
}

}  // namespace

// ---- BaseDialogLayout ----------------------------------------------------------------------

BaseDialogLayout::~BaseDialogLayout() {
    // The flag is still set when the dialog dies without onExit, and the manager would then keep a
    // dangling pointer. exists() comes first because the manager may already be gone at shutdown.
    if (_in_fps_manager && t_singleton<kelo::FpsManager>::exists())
        t_singleton<kelo::FpsManager>::i()->remove(this);
}

bool BaseDialogLayout::init() {
    return setup(false, false);
}

bool BaseDialogLayout::init_with_close_button() {
    return setup(true, false);
}

bool BaseDialogLayout::init_with_confirm_button() {
    return setup(false, true);
}

// Has to run before content is added, since setContent does nothing without a body. If both flags
// were set, close would win for icon and handler.
bool BaseDialogLayout::setup(bool close, bool confirm) {
    if (!BaseLayout::init()) return false;

    // The backdrop takes every touch outside the body.
    _backdrop = kelo::Button::create(false);
    if (_backdrop == nullptr) return false;
    _backdrop->setEffect(kelo::Button::EFFECT_NONE);
    _backdrop->setRelativePositionByParent(0.5f, 0.5f);
    _backdrop->setRelativeSizeByParent(1.0f, 1.0f);
    if (kelo::Image* darken = kelo::Image::create(textures::BG_DARKEN.get_sprite())) {
        darken->setRelativePositionByParent(0.5f, 0.5f);
        // Centred and 1.2 percent larger than the backdrop: on a width of 1000 it reaches 6 past
        // each edge.
        darken->setRelativeSizeByParent(1.012f, 1.012f);
        _backdrop->addChild(darken);
    }
    addChild(_backdrop);

    // The first dialog stores the paper width, and later ones share it as long as it is not 0.
    if (screen::getPaper() == 0) screen::setPaper(textures::PAPER.get_original_size().width);

    _body = kelo::Node::create();
    _body->setRelativePositionByParent(0.5f, 0.5f);
    // A provisional height until setContent gives the body that of its content.
    _body->setAbsoluteSize(static_cast<float>(screen::getPaper()), 1.5f * border());
    if (kelo::Image* paper = kelo::Image::create(textures::PAPER.get_frame())) {
        paper->setTiled(true);
        paper->setRelativePositionByParent(0.5f, 0.5f);
        paper->setRelativeSizeByParent(1.0f, 1.0f);
        _body->addChild(paper);
    }
    addChild(_body);

    if (close || confirm) {
        _corner_button = make_button(close ? textures::ICON_CLOSE : textures::ICON_CONFIRM);
        if (_corner_button != nullptr) {
            if (close) {
                _corner_button->setOnTouchUpFunction([this](kelo::Button*) {
                    // Reports while the dialog is still up, then hides; the bottom buttons do it
                    // the other way round.
                    onCancel();
                    hide();
                });
            } else {
                _corner_button->setOnTouchUpFunction([this](kelo::Button*) {
                    onConfirm();
                    hide();
                });
            }
            // Order 1 keeps the corner button and the paper edges below in front of the content,
            // which setContent adds later with the default order.
            _body->addChild(_corner_button, 1);
        }
    }

    if (kelo::Image* top = kelo::Image::create(textures::PAPER_HEADER.get_frame())) {
        top->setRelativePositionByParent(0.5f, 1.0f);
        _body->addChild(top, 1);
    }
    if (kelo::Image* bottom = kelo::Image::create(textures::PAPER_HEADER.get_frame())) {
        bottom->setRelativePositionByParent(0.5f, 0.0f);
        bottom->setRotation(180.0f);
        _body->addChild(bottom, 1);
    }
    return true;
}

void BaseDialogLayout::setContent(kelo::Node* node) {
    if (node == nullptr || _body == nullptr) return;
    _body->addChild(node);
    // Width goes from the paper down to the content and height from the content up to the body, so
    // neither depends on itself: content 300 high gives 0 + 1.0 * 300. A second call would add
    // another node and leave the first in place.
    _body->setAbsoluteSize(static_cast<float>(screen::getPaper()), 0.0f);
    _body->setRelativeSizeByNode(node, 0.0f, 1.0f);
}

void BaseDialogLayout::onConfirm() {
    if (confirm_callback) confirm_callback();
}

void BaseDialogLayout::onCancel() {
    if (cancel_callback) cancel_callback();
}

void BaseDialogLayout::hide() {
    // BaseLayout::hide may drop the last reference, while onHide and hide_callback still need the
    // object.
    engine::RefPtr<BaseDialogLayout> keep(this);
    BaseLayout::hide();
    onHide();
    if (hide_callback) hide_callback();
}

void BaseDialogLayout::onBackKeyDown() {
    // The back key counts as cancel. The reference spans both calls, in case the cancel callback
    // itself removes the dialog.
    engine::RefPtr<BaseDialogLayout> keep(this);
    onCancel();
    hide();
}

void BaseDialogLayout::onEnter() {
    BaseLayout::onEnter();
    // The flag keeps the registration single and lets onExit and the destructor undo just what was
    // added.
    if (!_in_fps_manager) {
        t_singleton<kelo::FpsManager>::i()->add(this);
        _in_fps_manager = true;
    }
}

void BaseDialogLayout::onExit() {
    if (_in_fps_manager) {
        t_singleton<kelo::FpsManager>::i()->remove(this);
        _in_fps_manager = false;
    }
    BaseLayout::onExit();
}

kelo::Button* BaseDialogLayout::make_button(const kelo::Frame& frame) {
    kelo::Button* button = make_base_button();
    if (button == nullptr) return nullptr;
    button->add_image(frame.get_frame());
    button->set_image_relative_position(engine::Vec2(0.0f, -0.5f));
    button->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    button->setRelativePositionByParent(1.0f, 1.003f);
    button->setRelativePosition(-0.2f, 0.2f);
    button->setScale(0.7f);
    button->set_top_enabled(false);
    button->setRelativeSize(1.2f, 1.4f);
    return button;
}

kelo::Button* BaseDialogLayout::make_base_button() {
    return kelo::Button::create();
}

kelo::Button* BaseDialogLayout::make_bottom_button(const std::string& text,
                                                   void (BaseDialogLayout::*report)()) {
    kelo::Button* button = make_base_button();
    if (button == nullptr) return nullptr;
    button->setText(text, 18, kelo::Text::FONT_BY_LANGUAGE, 1.0f, engine::Size::ZERO);
    button->setRelativePositionByParent(0.5f, 0.0f);
    button->setRelativeSizeByParent(0.5f, 0.0f);
    button->setMargin(0.0f, static_cast<float>(screen::getBorder() / 2), 0.0f, border());
    button->setOnTouchUpFunction([this, report](kelo::Button*) {
        // The reference inside hide ends when it returns; this one keeps the dialog valid for the
        // report after it. So hide_callback runs before the confirm or cancel callback. If report
        // points to a virtual method, the override of the actual dialog runs.
        engine::RefPtr<BaseDialogLayout> keep(this);
        hide();
        (this->*report)();
    });
    return button;
}

// ---- ConfirmationDialogLayout --------------------------------------------------------------

const std::string& ConfirmationDialogLayout::get_layout_name() const {
    return Layouts::CONFIRMATION_DIALOG;
}

bool ConfirmationDialogLayout::init() {
    if (!setup(false, false)) return false;
    const int b = screen::getBorder();
    kelo::LinearLayout* content = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setRelativePositionByParent(0.5f, 0.5f);

    if (kelo::Text* message =
            kelo::Text::create(_message, 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
        message->setRelativePositionByParent(0.5f, 0.0f);
        message->setRelativeSizeByParent(0.9f, 0.0f);
        message->setMargin(0.0f, border(), 0.0f, border());
        content->addChild(message);
    }

    kelo::LinearLayout* row = kelo::LinearLayout::create(kelo::LinearLayout::HORIZONTAL);
    row->setRelativeSizeByParent(1.0f, 0.0f);
    row->setMargin(0.0f, static_cast<float>(b / 2), 0.0f, border());

    _cancel_button = make_base_button();
    if (_cancel_button != nullptr) {
        _cancel_button->setText(_cancel_text, 18, kelo::Text::FONT_BY_LANGUAGE, 0.97f,
                                engine::Size::ZERO);
        _cancel_button->setWeight(0.5f);
        _cancel_button->setMargin(2.0f * border(), 0.0f, static_cast<float>(b / 2), 0.0f);
        _cancel_button->setOnTouchUpFunction([this](kelo::Button*) {
            // Hides first, so a callback that opens another dialog runs after this one was hidden;
            // the back key reports before hiding.
            engine::RefPtr<BaseDialogLayout> keep(this);
            hide();
            onCancel();
        });
        row->addChild(_cancel_button);
    }
    _confirm_button = make_base_button();
    if (_confirm_button != nullptr) {
        _confirm_button->setText(_confirm_text, 18, kelo::Text::FONT_BY_LANGUAGE, 1.03f,
                                 engine::Size::ZERO);
        _confirm_button->setWeight(0.5f);
        // The bottom margin is an integer division that rounds toward zero, so a border of 20
        // gives -3 and one of 5 gives 0. The cancel button has no such negative margin.
        _confirm_button->setMargin(static_cast<float>(b / 2), 0.0f, 2.0f * border(),
                                   static_cast<float>(b / -6));
        _confirm_button->setOnTouchUpFunction([this](kelo::Button*) {
            engine::RefPtr<BaseDialogLayout> keep(this);
            hide();
            onConfirm();
        });
        row->addChild(_confirm_button);
    }
    content->addChild(row);
    setContent(content);
    return true;
}

// ---- NotificationDialogLayout --------------------------------------------------------------

const std::string& NotificationDialogLayout::get_layout_name() const {
    return Layouts::NOTIFICATION_DIALOG;
}

NotificationDialogLayout* NotificationDialogLayout::show(kelo::Common_base_layout* parent,
                                                         const std::string& text) {
    if (parent == nullptr) return nullptr;
    NotificationDialogLayout* dialog = t_create<NotificationDialogLayout>::create();
    if (dialog == nullptr) return nullptr;
    // init builds the text from _message, so the message has to be set before the dialog is shown.
    dialog->set_message(text);
    dialog->showOn(parent, SEQUENTIAL);
    return dialog;
}

bool NotificationDialogLayout::init() {
    if (!setup(false, false)) return false;
    kelo::LinearLayout* content = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setRelativePositionByParent(0.5f, 0.5f);

    if (kelo::Text* message =
            kelo::Text::create(_message, 18, 0.0f, kelo::Text::FONT_BY_LANGUAGE)) {
        message->setScale(0.9f);
        message->setRelativePositionByParent(0.5f, 0.0f);
        message->setRelativeSizeByParent(1.0f, 0.0f);
        message->setMargin(0.0f, border(), 0.0f, border());
        content->addChild(message);
    }
    // With no button, the dialog is left through the back key or a call to hide.
    if (!_no_button) {
        _ok_button = make_bottom_button("OK", &BaseDialogLayout::onConfirm);
        if (_ok_button != nullptr) content->addChild(_ok_button);
    }
    setContent(content);
    return true;
}

// ---- LoadingDialogLayout -------------------------------------------------------------------

const std::string& LoadingDialogLayout::get_layout_name() const {
    return Layouts::LOADING_DIALOG;
}

bool LoadingDialogLayout::init() {
    if (!setup(false, false)) return false;
    kelo::LinearLayout* content = kelo::LinearLayout::create(kelo::LinearLayout::VERTICAL);
    content->setRelativeSizeByParent(1.0f, 0.0f);
    content->setRelativePositionByParent(0.5f, 0.5f);

    _spinner = kelo::Image::create(textures::LOADING.get_frame());
    if (_spinner != nullptr) {
        _spinner->setRelativePositionByParent(0.5f, 0.0f);
        _spinner->setMargin(0.0f, 2.0f * border(), 0.0f, 2.0f * border());
        // One full turn per second; a turn of 360 degrees ends where it began, so the repeat shows
        // no jump.
        _spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        content->addChild(_spinner);
    }
    // The button hides the dialog and then calls onCancel; nothing here stops the work being
    // waited for, so that is up to the cancel callback.
    _cancel_button = make_bottom_button("Cancel", &BaseDialogLayout::onCancel);
    if (_cancel_button != nullptr) content->addChild(_cancel_button);
    setContent(content);
    return true;
}
