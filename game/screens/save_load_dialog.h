// The four manual save slots of a puzzle as thumbnails in a 2 x 2 table (slots 0 and 1 on top).
// The puzzle screen opens it to save its board into a slot or to load a slot back; a tap hides
// the dialog and hands the chosen slot's save to the callback. Missing slots are created (empty)
// and stay in the user database. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/data/saves.h"
#include "game/screens/dialogs.h"
#include "kelo/ui/puzzle_preview.h"

class SaveLoadDialogLayout : public BaseDialogLayout {
public:
    static constexpr int SLOTS = 4;
    static const std::string BACK;    // "back": a slot's frame
    static const std::string STATUS;  // "status": a slot's badge

    using Slot_callback = std::function<void(const std::shared_ptr<Save>& save)>;

    bool init() override;
    const std::string& get_layout_name() const override;

    void set_puzzle_id(int id) { _puzzle_id = id; }
    int get_puzzle_id() const { return _puzzle_id; }
    // True: the save badge; false: the load badge.
    void set_save_mode(bool save_mode) { _save_mode = save_mode; }
    bool is_save_mode() const { return _save_mode; }
    void set_slot_callback(Slot_callback callback) { _slot_callback = std::move(callback); }

    // The slot button of slot j (0 to 3) for the save.
    kelo::Button* createPreview(int j, const std::shared_ptr<Save>& save);
    // Sizes the thumbnail and fades it in with its frame and badge.
    void onPreviewLoad(kelo::AsyncSprite* sprite);

    kelo::TableLayout* get_table() const { return _table; }
    // The slot buttons and their saves, in table order.
    const std::vector<kelo::Button*>& get_slot_buttons() const { return _slot_buttons; }
    const Saves::SaveList& get_saves() const { return _saves; }

private:
    int _puzzle_id = -1;
    bool _save_mode = true;
    Slot_callback _slot_callback;
    kelo::TableLayout* _table = nullptr;
    std::vector<kelo::Button*> _slot_buttons;
    Saves::SaveList _saves;
};
