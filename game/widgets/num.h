// One digit of a clue number: plain, or crossed out when the clue is satisfied. Values outside
// 1 to 9 show the pictures of 0. Also the digits of the filler highlight's count.
#pragma once

#include "engine/render/sprite.h"

class Num : public engine::Sprite {
public:
    // Null when the initialisation fails; autoreleased otherwise.
    static Num* create(int digit, bool light);

    void setSlashed(bool slashed);
    bool isSlashed() const { return _slashed; }
    // Keeps the slashed look.
    void setNumber(int digit);
    int getNumber() const { return _digit; }
    bool isLight() const { return _light; }

protected:
    Num() = default;
    bool initNum(int digit, bool light);
    void show();

    int _digit = 0;
    bool _light = false;
    bool _slashed = false;
};
