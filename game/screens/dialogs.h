// The modal dialogs' base and the simple dialogs. A dialog is a child layout shown on a screen:
// it darkens and blocks the screen behind it, shows a paper body sized to its content, may carry
// a close or confirm button in its corner, and reports its outcome through three callbacks. A
// button hides the dialog first and then reports; the back key reports cancel first and then
// hides. Texts are localization keys. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "game/screens/base_layout.h"
#include "kelo/ui/button.h"
#include "kelo/ui/descriptors.h"
#include "kelo/ui/node.h"

class BaseDialogLayout : public BaseLayout {
public:
    // Assigned by the code that creates the dialog; an empty one is skipped.
    std::function<void()> hide_callback;
    std::function<void()> confirm_callback;
    std::function<void()> cancel_callback;

    ~BaseDialogLayout() override;

    // The base set-up without corner button.
    bool init() override;
    // The base set-up with the close button (cancel, then hide) / the confirm button (confirm,
    // then hide) in the body's top-right corner.
    virtual bool init_with_close_button();
    virtual bool init_with_confirm_button();
    // Adds the node to the body, whose height then follows the node's (its width stays the
    // paper's).
    virtual void setContent(kelo::Node* node);
    virtual void onConfirm();
    virtual void onCancel();
    virtual void onHide() {}

    // The stack's hide, then onHide, then the hide callback.
    void hide() override;
    // onCancel, then hide.
    void onBackKeyDown() override;
    // The dialog holds the full frame rate while it is in the scene.
    void onEnter() override;
    void onExit() override;

    kelo::Node* get_body() const { return _body; }
    kelo::Button* get_backdrop() const { return _backdrop; }
    kelo::Button* get_corner_button() const { return _corner_button; }

    // The corner button with the frame as its icon.
    kelo::Button* make_button(const kelo::Frame& frame);
    // A standard button with the default skin.
    kelo::Button* make_base_button();

protected:
    bool setup(bool close, bool confirm);
    // A centred button of half the width under the content: hides the dialog, then reports.
    kelo::Button* make_bottom_button(const std::string& text, void (BaseDialogLayout::*report)());

    kelo::Node* _body = nullptr;
    kelo::Button* _backdrop = nullptr;
    kelo::Button* _corner_button = nullptr;

private:
    bool _in_fps_manager = false;
};

// A message with a cancel and a confirm button.
class ConfirmationDialogLayout : public BaseDialogLayout {
public:
    bool init() override;
    const std::string& get_layout_name() const override;

    void set_message(const std::string& message) { _message = message; }
    void set_confirm_text(const std::string& text) { _confirm_text = text; }
    void set_cancel_text(const std::string& text) { _cancel_text = text; }
    const std::string& get_message() const { return _message; }
    kelo::Button* get_confirm_button() const { return _confirm_button; }
    kelo::Button* get_cancel_button() const { return _cancel_button; }

private:
    std::string _message;
    std::string _confirm_text = "OK";
    std::string _cancel_text = "Cancel";
    kelo::Button* _confirm_button = nullptr;
    kelo::Button* _cancel_button = nullptr;
};

// A message with an OK button, or with no button at all (only the back key leaves it).
class NotificationDialogLayout : public BaseDialogLayout {
public:
    // A dialog with the message and an OK button, shown on `parent` (transition 0); null when
    // it could not be made or there is no parent.
    static NotificationDialogLayout* show(kelo::Common_base_layout* parent,
                                          const std::string& text);

    bool init() override;
    const std::string& get_layout_name() const override;

    void set_message(const std::string& message) { _message = message; }
    void set_no_button(bool no_button) { _no_button = no_button; }
    const std::string& get_message() const { return _message; }
    bool is_no_button() const { return _no_button; }
    kelo::Button* get_ok_button() const { return _ok_button; }

private:
    bool _no_button = false;
    std::string _message;
    kelo::Button* _ok_button = nullptr;
};

// A turning spinner with a Cancel button.
class LoadingDialogLayout : public BaseDialogLayout {
public:
    bool init() override;
    const std::string& get_layout_name() const override;

    kelo::Button* get_cancel_button() const { return _cancel_button; }
    kelo::Image* get_spinner() const { return _spinner; }

private:
    kelo::Button* _cancel_button = nullptr;
    kelo::Image* _spinner = nullptr;
};
