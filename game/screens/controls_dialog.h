// The controls dialog: the three input modes as cards with a looping demonstration each (only
// the chosen one plays), and toggles for autocompletion, dots instead of crosses and the cell
// counter. Every choice is written at once; the puzzle screen rebuilds itself when the dialog
// changed anything. Main thread only.
#pragma once

#include <string>

#include "game/screens/dialogs.h"

namespace kelo {
class Button;
class Node;
}  // namespace kelo
class TutorialScene;

class ControlsDialog : public BaseDialogLayout {
public:
    bool init() override;
    const std::string& get_layout_name() const override;

    bool is_modified() const { return _modified; }

    kelo::Button* make_auto_complete_button() const;
    kelo::Button* make_dot_switch_button() const;
    kelo::Button* make_counter_button() const;
    // The demonstrations of the tap, paint and filler modes.
    TutorialScene* make_classic() const;
    TutorialScene* make_switch() const;
    TutorialScene* make_filler() const;

    kelo::Button* get_card(int mode) const {
        return mode >= 0 && mode < 3 ? _cards[mode] : nullptr;
    }
    // The demonstration on a card.
    TutorialScene* get_demonstration(int mode) const;
    kelo::Button* get_toggle(int i) const { return i >= 0 && i < 3 ? _toggles[i] : nullptr; }

private:
    kelo::Button* make_card(int mode, TutorialScene* demonstration);
    void set_card_look(int mode, bool selected, bool animated);
    void choose(int mode);

    kelo::Button* _cards[3] = {nullptr, nullptr, nullptr};
    kelo::Button* _toggles[3] = {nullptr, nullptr, nullptr};
    mutable bool _modified = false;
};
