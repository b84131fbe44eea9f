/*
 * Builds one still picture of the engine's drawing features, plus two sprites in motion, and
 * returns it as a scene. The atlas must load first, because the sprites are looked up by frame
 * name in the shared SpriteFrameCache. A missing frame leaves a gap in the picture, while a failed
 * atlas or scene gives nullptr. The z-order passed to addChild rises from 1 for the grid to 2 for
 * the labels and 3 for the moving sprites.
 */
#include "demo_scene.h"

#include "engine/actions/actions.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "engine/render/sprite_frame_cache.h"

namespace demo {

using namespace engine;

namespace {

// The file name is joined on without a separator, so data_dir must end in one.
bool loadAtlas(const std::string& data_dir) {
    return SpriteFrameCache::getInstance()->addSpriteFramesWithFile(data_dir + "atlas.plist");
}

// Passes on nullptr when no sprite could be made, so callers test the result before using it.
Sprite* frameSprite(const char* name, float x, float y) {
    Sprite* s = Sprite::createWithSpriteFrameName(name);
    if (s) s->setPosition(x, y);
    return s;
}

Label* label(Node* parent, const std::string& text, const char* family, float size, float y,
             const Color4B& color, bool break_anywhere = false) {
    Label* l = Label::createWithSystemFont(text, family, size, Size(300, 0), TextHAlignment::CENTER,
                                           TextVAlignment::CENTER);
    if (!l) return nullptr;
    l->setLineBreakWithoutSpace(break_anywhere);
    l->setTextColor(color);
    // With the anchor at the middle of the top edge, y is the top of the text, and more wrapped
    // lines extend downwards without moving the first.
    l->setAnchorPoint(Vec2::ANCHOR_MIDDLE_TOP);
    l->setPosition(kWidth / 2, y);
    parent->addChild(l, 2);
    return l;
}

}  // namespace

Scene* createDemoScene(const std::string& data_dir) {
    if (!loadAtlas(data_dir)) return nullptr;
    Scene* scene = Scene::createWithSize(Size(kWidth, kHeight));
    if (!scene) return nullptr;

    // A row of frames: plain, rotated in the atlas, trimmed with an offset, flipped.
    const char* row[] = {"square.png", "circle.png", "arrow.png", "star.png"};
    // The centres lie 90 apart, at x = 45, 135, 225 and 315.
    for (int i = 0; i < 4; ++i) {
        if (Sprite* s = frameSprite(row[i], 45.0f + i * 90.0f, 600.0f)) scene->addChild(s);
    }
    if (Sprite* flipped = frameSprite("arrow.png", 315.0f, 545.0f)) {
        flipped->setFlippedY(true);
        flipped->setColor(Color3B(120, 200, 255));
        scene->addChild(flipped);
    }
    if (Sprite* grey = frameSprite("star.png", 225.0f, 545.0f)) {
        grey->setGreyscale(true);
        scene->addChild(grey);
    }

    // Digits under one batch node.
    SpriteFrame* zero = SpriteFrameCache::getInstance()->getSpriteFrameByName("digit_0.png");
    // A batch node draws its children from one texture, so it takes the texture of digit_0, and
    // the other digits must lie in the same atlas image.
    if (SpriteBatchNode* digits =
            SpriteBatchNode::createWithTexture(zero ? zero->getTexture() : nullptr, 10)) {
        digits->setPosition(30.0f, 520.0f);
        for (int d = 0; d < 10; ++d) {
            std::string name = "digit_" + std::to_string(d) + ".png";
            if (Sprite* s = Sprite::createWithSpriteFrameName(name)) {
                s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
                // Positions are relative to the batch node: digit 9 is at 126 in it and so at 156
                // in the scene.
                s->setPosition(d * 14.0f, 0.0f);
                // Red falls from 255 to 75 and blue rises from 80 to 215 over the ten digits, so
                // both casts stay within a byte.
                s->setColor(Color3B(static_cast<uint8_t>(255 - d * 20), 220,
                                    static_cast<uint8_t>(80 + d * 15)));
                digits->addChild(s);
            }
        }
        scene->addChild(digits);
    }

    // Nine sprites: rotated, scaled and tinted, in a 3 x 3 grid.
    const Color3B tints[9] = {{255, 90, 90},  {90, 255, 90},   {90, 90, 255},
                              {255, 255, 90}, {90, 255, 255},  {255, 90, 255},
                              {255, 160, 60}, {160, 160, 160}, {255, 255, 255}};
    for (int i = 0; i < 9; ++i) {
        // i % 3 is the column and i / 3 the row, counted downwards. For i = 5 that is column 2,
        // row 1, so x = 280 and y = 370; odd numbers use the square.
        Sprite* s = frameSprite(i % 2 == 0 ? "arrow.png" : "square.png", 80.0f + (i % 3) * 100.0f,
                                440.0f - (i / 3) * 70.0f);
        if (!s) continue;
        s->setRotation(i * 40.0f);
        // The two axes grow at different rates, from 0.6 to 1.4 and from 0.6 to 1.0, so the later
        // sprites are also stretched.
        s->setScale(0.6f + 0.1f * i, 0.6f + 0.05f * i);
        s->setColor(tints[i]);
        s->setOpacity(static_cast<uint8_t>(255 - i * 12));
        scene->addChild(s, 1);
    }

    // Wrapped labels in four scripts.
    label(scene, "The quick brown fox jumps over the lazy dog.", "DejaVu Sans", 18, 275,
          Color4B(255, 255, 255, 255));
    label(scene, "Съешь же ещё этих мягких французских булок.", "DejaVu Sans", 18, 212,
          Color4B(255, 230, 150, 255));
    label(scene, "مرحبا بالعالم، هذه تجربة للنص العربي", "Noto Sans Arabic", 20, 150,
          Color4B(150, 255, 180, 255));
    // Chinese text has no spaces to wrap at, so this label is allowed to break between any
    // characters.
    label(scene, "你好，世界。这是一个自动换行的中文标签测试。", "Noto Sans CJK SC", 18, 96,
          Color4B(180, 200, 255, 220), true);

    // Running actions: a turning arrow and a circle moving back and forth.
    if (Sprite* spinner = frameSprite("arrow.png", 320.0f, 30.0f)) {
        spinner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360.0f)));
        scene->addChild(spinner, 3);
    }
    if (Sprite* mover = frameSprite("circle.png", 40.0f, 22.0f)) {
        mover->setColor(Color3B(255, 120, 40));
        // The two moves cancel out, 40 to 240 and back in two seconds, so endless repetition does
        // not make the circle drift.
        mover->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(1.0f, Vec2(200.0f, 0.0f)), MoveBy::create(1.0f, Vec2(-200.0f, 0.0f)))));
        scene->addChild(mover, 3);
    }
    return scene;
}

}  // namespace demo
