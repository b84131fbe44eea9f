/*
 * Builds frames in one place: the short form fills in untrimmed defaults and forwards to the full
 * one, which returns an autoreleased frame that a caller must retain to keep.
 */
#include "engine/render/sprite_frame.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& original_size) {
    if (texture == nullptr) return nullptr;
    auto* frame = new SpriteFrame();
    frame->_texture = texture;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_original_size = original_size;
    frame->autorelease();
    return frame;
}

}  // namespace engine
