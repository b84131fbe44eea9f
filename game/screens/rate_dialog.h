// The dialog that asks the player to rate the app once enough puzzles are solved. Every menu
// page asks on entering whether it is due ("RateDialogCount" against the solved count outside
// level 0; -1 means never again). Main thread only.
#pragma once

#include <string>

#include "game/screens/dialogs.h"

class RateDialogLayout : public BaseDialogLayout {
public:
    // Shows the dialog on `parent` when it is due; then "RateDialogCount" is -1 until "Later"
    // sets a new threshold. True when it was shown.
    static bool checkAndShow(kelo::Common_base_layout* parent, Transition transition);
    // Whether the rule would show the dialog now.
    static bool is_due();

    bool init() override;
    const std::string& get_layout_name() const override;

    kelo::Button* get_later_button() const { return _later_button; }
    kelo::Button* get_rate_button() const { return _rate_button; }
    kelo::Button* get_cancel_button() const { return _cancel_button; }

private:
    kelo::Button* _later_button = nullptr;
    kelo::Button* _rate_button = nullptr;
    kelo::Button* _cancel_button = nullptr;
};
