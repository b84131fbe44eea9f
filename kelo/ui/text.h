// Text on screen. kelo::Text is the layout node for interface text: an engine label whose
// strings are localization keys, in the game font or the system font by language, and whose
// height follows the wrapped label when a rule sets its width. kelo::Label is an engine label
// that localizes every string it is given. kelo::Label_batch draws a short string as one sprite
// per character from a map of glyph frames, on a given parent (a batch node of the board).
// User data (a sync code, an e-mail address) goes through the raw setters, never localized.
// Depends on engine/, kelo/core (resources, localization) and kelo/ui. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "kelo/core/resources.h"
#include "kelo/ui/node.h"

namespace kelo {

extern const char* const SYSTEM_FONT_NAME;  // "Helvetica"

class Text : public Node {
public:
    // A nominal point size (14, 18...), turned into screen points by Resources::getFontSize.
    using Size = float;
    // By language (the game font when the current language supports it, else the system
    // font), the game font "f.ttf", or the system font "Helvetica".
    enum FontType { FONT_BY_LANGUAGE = 0, FONT_GAME = 1, FONT_SYSTEM = 2 };

    // `width` 0: no wrapping until a rule gives the node a width.
    static Text* create(const std::string& text, Size size, float width = 0.0f,
                        FontType font_type = FONT_BY_LANGUAGE);
    using Node::init;
    bool init(const std::string& text, Size size, float width, FontType font_type);

    // A new engine label of the localized text, centred, in interface colour 0. Font type 0 is
    // resolved and stored.
    engine::Label* createLabel(const std::string& text, Size size, float width, FontType font_type);

    // Shows the localized text of `key` (the key itself when it has no text). A text whose width
    // a rule governs wraps the new string at once.
    void setString(const std::string& key);
    // Shows `text` as it stands (user data).
    void setRawString(const std::string& text);
    std::string getString() const;
    // Rebuilds the label at another size, keeping the font type chosen at creation.
    void setSize(Size size);
    void setColor(const engine::Color3B& color) override;
    void setColor(Resources::Color color);
    void setLineBreakWithoutSpace(bool enabled);

    engine::Label* getLabel() const { return _label; }
    // The type in use: 1 or 2.
    FontType getFontType() const { return _font_type; }
    float getWrapWidth() const { return _wrap_width; }
    Size getNominalSize() const { return _size; }

    // A text fitted to its parent (button texts) keeps inside the parent's box: wider than its
    // width it shrinks, to no less than MIN_FIT_SCALE, then wraps at the width that scale
    // allows, never inside a word (a word wider than the width shrinks the whole further);
    // lines taller than the room left inside FIT_HEIGHT_SHARE of the parent, where the text's
    // rules place it, shrink the whole further.
    static constexpr float MIN_FIT_SCALE = 0.7f;
    static constexpr float FIT_HEIGHT_SHARE = 0.8f;  // of the parent's height
    void setFitToParent(bool enabled);
    bool isFitToParent() const { return _fit; }

    // Centres the label and makes it wrap (or fit) at a new width.
    void onNodeChanged() override;
    void updateNode() override;

    Text();

private:
    engine::Label* makeLabel(const std::string& shown, Size size, float width);
    void showString(const std::string& shown);
    void fitLabel(float width);
    // The parent's height in this node's units, 0 when not fitting.
    float fitHeight() const;

    engine::Label* _label = nullptr;  // child
    FontType _font_type = FONT_GAME;
    float _wrap_width = 0.0f;
    Size _size = 0.0f;
    bool _fit = false;
    float _fit_height = 0.0f;  // the parent height the label was last fitted to
};

class Label : public engine::Label {
public:
    using FontType = Text::FontType;
    static constexpr FontType FONT_BY_LANGUAGE = Text::FONT_BY_LANGUAGE;
    static constexpr FontType FONT_GAME = Text::FONT_GAME;
    static constexpr FontType FONT_SYSTEM = Text::FONT_SYSTEM;
    // A nominal size (see Text::Size); distinct from a point size.
    struct Size {
        explicit constexpr Size(float nominal_) : nominal(nominal_) {}
        float nominal;
    };

    static Label* create(const std::string& text, float point_size, float width,
                         FontType font_type);
    static Label* create(const std::string& text, Size size, float width, FontType font_type);
    static Label* create(const std::string& text, Size size, FontType font_type);

    // Every string is localized before the engine label gets it.
    void setString(const std::string& text) override;
    // Shows `text` as it stands (user data).
    void setRawString(const std::string& text);

    Label() = default;

private:
    bool configure(const std::string& text, float point_size, float width, FontType font_type);
};

class Label_batch {
public:
    using GlyphMap = std::map<char, engine::SpriteFrame*>;

    // `parent` receives the glyph sprites and must outlive their use through this batch.
    static std::shared_ptr<Label_batch> create(engine::Node* parent, const GlyphMap& glyphs);
    Label_batch(engine::Node* parent, const GlyphMap& glyphs);
    ~Label_batch();
    Label_batch(const Label_batch&) = delete;
    Label_batch& operator=(const Label_batch&) = delete;

    // Replaces the glyphs; characters without a frame are left out.
    void set_string(const std::string& text);
    const std::string& get_string() const { return _text; }
    // A space advances 0.3 x the tallest glyph so far; glyphs stand 0.1 x that height apart.
    void add_char(char character);
    void set_position(const engine::Vec2& position);
    void set_scale(float scale);
    // The fraction of the whole text's size by which it is shifted left and down.
    void set_anchor_point(const engine::Vec2& anchor);
    void set_color(Resources::Color color);
    void set_visible(bool visible);
    void run_for_all(const std::function<void(engine::Sprite*)>& function);

    // The unscaled extent of the text.
    const engine::Size& get_size() const { return _size; }
    const engine::Vec2& get_position() const { return _position; }
    // One entry per character; null for a space.
    std::vector<engine::Sprite*> get_sprites() const;

private:
    engine::Node* _parent;
    std::map<char, engine::RefPtr<engine::SpriteFrame>> _glyphs;
    std::string _text;
    engine::Color3B _color = engine::Color3B::BLACK;
    float _scale = 1.0f;
    engine::Vec2 _anchor;
    engine::Vec2 _position;
    engine::Size _size;
    std::vector<engine::RefPtr<engine::Sprite>> _sprites;
};

}  // namespace kelo
