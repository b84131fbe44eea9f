/*
 * Shows a digit as a sprite and swaps its picture whenever the number or the slashed state
 * changes, both through show.
 */
#include "game/widgets/num.h"

#include <new>

#include "game/data/textures.h"

namespace {

const kelo::Frame& frame_of(int digit, bool slashed) {
    // Keeps the table index within 0 to 9: 7 stays 7, while 12 and -1 become 0.
    const int d = digit >= 1 && digit <= 9 ? digit : 0;
    return slashed ? *textures::GAME_NUMS_SLASHED[d] : *textures::GAME_NUMS[d];
}

}  // namespace

Num* Num::create(int digit, bool light) {
    Num* num = new (std::nothrow) Num();
    if (num == nullptr) return nullptr;
    if (!num->initNum(digit, light)) {
        delete num;
        return nullptr;
    }
    num->autorelease();
    return num;
}

bool Num::initNum(int digit, bool light) {
    _digit = digit;
    _light = light;
    engine::SpriteFrame* frame = frame_of(digit, false).get_frame();
    // A missing picture fails the initialisation, and create then deletes the object.
    return frame != nullptr && initWithSpriteFrame(frame);
}

void Num::show() {
    // If the new picture is missing the old one stays, though the stored digit and state have
    // already changed.
    if (engine::SpriteFrame* frame = frame_of(_digit, _slashed).get_frame()) setSpriteFrame(frame);
}

void Num::setSlashed(bool slashed) {
    _slashed = slashed;
    show();
}

void Num::setNumber(int digit) {
    _digit = digit;
    show();
}
