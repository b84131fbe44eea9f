/*
 * Builds the save or load dialog of one puzzle: init makes sure the slots exist, then
 * createPreview turns each into a button with a hidden frame, a thumbnail and a hidden badge. The
 * puzzle id and the mode must be set before init, which reads both while it builds the buttons.
 * Thumbnails arrive later through onPreviewLoad, which reveals the frame and badge by name.
 */
#include "game/screens/save_load_dialog.h"

#include <algorithm>

#include "game/data/puzzles.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "game/screens/thumbnails.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"

const std::string SaveLoadDialogLayout::BACK = "back";
const std::string SaveLoadDialogLayout::STATUS = "status";

const std::string& SaveLoadDialogLayout::get_layout_name() const {
    return Layouts::SAVE_LOAD_DIALOG;
}

bool SaveLoadDialogLayout::init() {
    if (!init_with_close_button()) return false;

    Saves* saves = t_singleton<Saves>::i();
    Saves::SaveList slots = saves->get(_puzzle_id, false);
    if (slots.size() < SLOTS) {
        // Only the missing slots are created: a puzzle with one save gets three empty ones. The
        // list is then read again so that _saves holds the new entries too.
        for (size_t i = slots.size(); i < SLOTS; ++i)
            Save::create(_puzzle_id, "", false, false, "", false);
        slots = saves->get(_puzzle_id, false);
    }
    _saves = slots;

    const float half = static_cast<float>(screen::getBorder()) / 2.0f;
    _table = kelo::TableLayout::create(2);
    _table->setRelativePositionByParent(0.5f, 0.5f);
    _table->setMargin(half, half, half, half);
    for (int j = 0; j < SLOTS && j < static_cast<int>(_saves.size()); ++j) {
        if (kelo::Button* slot = createPreview(j, _saves[static_cast<size_t>(j)])) {
            _table->addChild(slot);
            _slot_buttons.push_back(slot);
        }
    }
    setContent(_table);
    return true;
}

kelo::Button* SaveLoadDialogLayout::createPreview(int j, const std::shared_ptr<Save>& save) {
    const float b = static_cast<float>(screen::getBorder());
    const float p = static_cast<float>(screen::getPaper());
    // The side of a slot: 80% of the paper less four borders, split between two columns. With a
    // paper of 1000 and a border of 20 it is (800 - 80) / 2 = 360.
    const float d = (0.8f * p - 4.0f * b) * 0.5f;

    kelo::Button* button = kelo::Button::create(false);
    if (button == nullptr) return nullptr;
    button->setAbsoluteSize(d, d);
    // Slots 0 and 1 form the top row and take the full border above; the bottom row takes it
    // below.
    if (j < 2) {
        button->setMargin(b / 2.0f, b, b / 2.0f, b / 2.0f);
    } else {
        button->setMargin(b / 2.0f, b / 2.0f, b / 2.0f, b);
    }
    // The handler holds its own shared pointer to the save, and the local reference keeps the
    // dialog alive after hide(), since _slot_callback is a member read after that call.
    button->setOnTouchUpFunction([this, save](kelo::Button*) {
        engine::RefPtr<BaseDialogLayout> keep(this);
        hide();
        if (_slot_callback) _slot_callback(save);
    });

    if (kelo::Image* back = kelo::Image::create(textures::BUTTON_PREVIEW.get_sprite())) {
        back->setName(BACK);
        back->setRelativePositionByParent(0.5f, 0.5f);
        back->setVisible(false);
        button->addChild(back);
    }

    std::string cells = save != nullptr ? save->getData() : std::string();
    std::shared_ptr<Puzzle> puzzle = t_singleton<Puzzles>::i()->get(_puzzle_id);
    // Without the puzzle there is no thumbnail and nothing reveals the frame or badge, but the
    // button still works.
    if (puzzle != nullptr) {
        const int size = static_cast<int>(d - b);
        kelo::PuzzlePreview preview = make_thumbnail(*puzzle, cells, size);
        if (kelo::AsyncImage* image = kelo::AsyncImage::create(preview)) {
            image->setRemoveTextureOnExit(true);
            image->setOnTextureChangedListener(
                [this](kelo::AsyncSprite* sprite) { onPreviewLoad(sprite); });
            image->setRelativePositionByParent(0.5f, 0.5f);
            // The requested side, one border less than the button (340 in the example above),
            // travels with the image.
            image->setTag(size);
            button->addChild(image);
        }
    }

    if (kelo::Image* badge = kelo::Image::create(textures::BG_PUZZLE_STATUS.get_frame())) {
        badge->setName(STATUS);
        badge->setRelativePositionByParent(0.9f, 0.1f);
        const float width = badge->getContentSize().width;
        // Scales the badge to 30% of the slot's side; the test avoids dividing by zero when the
        // frame has no width.
        if (width > 0.0f) badge->setScale(0.3f * d / width);
        badge->setVisible(false);
        const kelo::Frame& mark_frame =
            _save_mode ? textures::PUZZLE_STATUS_SAVE : textures::PUZZLE_STATUS_LOAD;
        if (kelo::Image* mark = kelo::Image::create(mark_frame.get_frame())) {
            mark->setRelativePositionByParent(0.5f, 0.5f);
            badge->addChild(mark);
        }
        button->addChild(badge, 1);
    }
    return button;
}

void SaveLoadDialogLayout::onPreviewLoad(kelo::AsyncSprite* sprite) {
    show_loaded_thumbnail(sprite, BACK, STATUS);
}
