/*
 * Fits a loaded thumbnail into the button that holds it, and builds the preview of a saved-board
 * text. The fitting starts at the sprite, reads the size limit from the tag of its parent image,
 * then climbs the parents to the nearest button, where the frame and the badge are looked up by
 * name.
 */
#include "game/screens/thumbnails.h"

#include <algorithm>

#include "game/board/logic/cell_state.h"
#include "game/data/logic/puzzle.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/actions.h"
#include "kelo/ui/button.h"

namespace {

kelo::Button* owning_button(engine::Node* node) {
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (auto* button = dynamic_cast<kelo::Button*>(n)) return button;
    }
    return nullptr;
}

}  // namespace

void show_loaded_thumbnail(kelo::AsyncSprite* sprite, const std::string& back_name,
                           const std::string& status_name) {
    if (sprite == nullptr) return;
    auto* image = dynamic_cast<kelo::AsyncImage*>(sprite->getParent());
    if (image == nullptr) return;
    const engine::Size sprite_size = sprite->getContentSize();
    const float longest = std::max(sprite_size.width, sprite_size.height);
    // Only ever shrinks: a tag of 200 with a sprite of 400 by 300 gives 0.5, while one of 150 by
    // 100 stays at 1. A sprite without size also gets 1, which avoids dividing by zero.
    const float scale =
        longest > 0.0f ? std::min(1.0f, static_cast<float>(image->getTag()) / longest) : 1.0f;
    image->setScale(scale);
    if (kelo::Button* button = owning_button(image)) {
        const float pad = 0.0285f * static_cast<float>(screen::getPaper());
        if (kelo::Node* back = button->get_child(back_name)) {
            back->setAbsoluteSize(sprite_size.width * scale + pad,
                                  sprite_size.height * scale + pad);
            // Ends a fade still running on the frame, so that two do not overlap.
            back->stopAllActions();
            back->runAction(kelo::ShowAndFadeIn::create(0.2f));
        }
        if (kelo::Node* status = button->get_child(status_name)) {
            status->stopAllActions();
            status->runAction(kelo::ShowAndFadeIn::create(0.2f));
        }
    }
    sprite->runAction(kelo::ShowAndFadeIn::create(0.2f));
}

kelo::PuzzlePreview make_thumbnail(Puzzle& puzzle, const std::string& board_text, int size) {
    // The cell count is multiplied as size_t, so the product is not formed in int.
    const std::string cells = Cell_text(puzzle.getColors())
                                  .as_loaded(board_text, static_cast<size_t>(puzzle.width) *
                                                             static_cast<size_t>(puzzle.height));
    return kelo::PuzzlePreview(cells, puzzle.width, puzzle.height, puzzle.get_colors(), size,
                               0.08f);
}
