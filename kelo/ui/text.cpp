#include "kelo/ui/text.h"

#include <algorithm>
#include <cmath>

#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"

namespace kelo {

const char* const SYSTEM_FONT_NAME = "Helvetica";

namespace {

bool usesGameFont(Text::FontType type) {
    if (type == Text::FONT_GAME) return true;
    if (type == Text::FONT_BY_LANGUAGE) return localization::isCurrentSupportedByRedIduFont();
    return false;
}

engine::Color4B interfaceColor(Resources::Color color) {
    return engine::Color4B(t_singleton<Resources>::i()->getColor(color), 255);
}

}  // namespace

// ---- Text ----------------------------------------------------------------------------------

Text::Text() = default;

Text* Text::create(const std::string& text, Size size, float width, FontType font_type) {
    return engine::create<Text>(text, size, width, font_type);
}

bool Text::init(const std::string& text, Size size, float width, FontType font_type) {
    if (!Node::init()) return false;
    _size = size;
    _label = createLabel(text, size, width, font_type);
    if (_label == nullptr) return false;
    addChild(_label);
    setDefaultSize(_label->getContentSize());
    _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    return true;
}

engine::Label* Text::createLabel(const std::string& text, Size size, float width,
                                 FontType font_type) {
    _font_type = usesGameFont(font_type) ? FONT_GAME : FONT_SYSTEM;
    return makeLabel(localization::getString(text), size, width);
}

engine::Label* Text::makeLabel(const std::string& shown, Size size, float width) {
    const float points = static_cast<float>(Resources::getFontSize(size));
    const engine::Size dimensions(width, 0);
    engine::Label* label = nullptr;
    if (_font_type == FONT_GAME) {
        label = engine::Label::createWithTTF(shown, Resources::getFontName(), points, dimensions,
                                             engine::TextHAlignment::CENTER,
                                             engine::TextVAlignment::CENTER);
    }
    if (label == nullptr) {  // the system font, or the game font file is missing
        label = engine::Label::createWithSystemFont(shown, SYSTEM_FONT_NAME, points, dimensions,
                                                    engine::TextHAlignment::CENTER,
                                                    engine::TextVAlignment::CENTER);
    }
    if (label == nullptr) return nullptr;
    label->setTextColor(interfaceColor(0));
    label->setCascadeOpacityEnabled(true);
    return label;
}

void Text::setString(const std::string& key) {
    showString(localization::getString(key));
}

void Text::setRawString(const std::string& text) {
    showString(text);
}

void Text::showString(const std::string& shown) {
    _wrap_width = 0.0f;
    _label->setDimensions(0, 0);
    _label->setString(shown);
    // A width given by a rule does not change, so no layout pass would wrap the new string:
    // wrap it here.
    if (isWidthSpecified() && getContentSize().width > 0) {
        fitLabel(getContentSize().width);
        return;
    }
    _label->setScale(1.0f);
    if (_label->getContentSize() != getContentSize()) setContentSize(_label->getContentSize());
    _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void Text::setFitToParent(bool enabled) {
    _fit = enabled;
    _wrap_width = 0.0f;  // the next layout pass fits the label again
    addNodeToUpdateQueue(this);
}

float Text::fitHeight() const {
    const engine::Node* parent = getParent();
    const float scale = std::fabs(getScaleY());
    if (!_fit || parent == nullptr || scale <= 0.0f) return 0.0f;
    // The picture of a button keeps a margin around its text. The text's centre stands where
    // its rules put it, which may move with its own height (an offset in factors of it): the
    // tallest text whose box stays between the margins.
    const float height = parent->getContentSize().height;
    if (!isYSpecified()) return height * FIT_HEIGHT_SHARE / scale;  // placed by hand: centred
    const float margin = height * (1.0f - FIT_HEIGHT_SHARE) * 0.5f;
    const float at = getAbsolutePosition().y + getRelativePositionByParent().y * height;
    const float own = getRelativePosition().y;  // the centre moves by own x the text's height
    const float anchor = getAnchorPoint().y;
    float tallest = height;
    const float below = anchor * scale - own;  // the box's bottom lies this x h under `at`
    if (below > 0.0f) tallest = std::min(tallest, (at - margin) / below);
    const float above = (1.0f - anchor) * scale + own;
    if (above > 0.0f) tallest = std::min(tallest, (height - margin - at) / above);
    return std::max(tallest, 1.0f);
}

// Wraps the label at `width`. Fitting, a line wider than the width shrinks (down to
// MIN_FIT_SCALE), then wraps at the width that scale allows; the whole shrinks further until
// its widest word fits the width and its lines fit the parent's height, wrapping again at each
// smaller scale: the label never leaves the box and never breaks inside a word.
void Text::fitLabel(float width) {
    _wrap_width = width;
    _fit_height = fitHeight();
    if (!_fit || width <= 0.0f) {
        _label->setScale(1.0f);
        _label->setDimensions(width, 0);
        setContentSize(_label->getContentSize());
        _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        return;
    }
    _label->setDimensions(0, 0);
    const float natural = _label->getContentSize().width;
    // The label at a scale: on one line when it fits, else wrapped at the width that scale
    // allows. Its laid-out size.
    auto lay = [this, width, natural](float scale) {
        _label->setDimensions(natural * scale > width ? width / scale : 0.0f, 0);
        return _label->getContentSize();
    };
    float scale = 1.0f;
    if (natural > width) {
        scale = std::max(width / natural, MIN_FIT_SCALE);
        const float word = _label->getLongestWordWidth();
        if (word * scale > width && word > 0.0f) scale = width / word;
    }
    engine::Size laid = lay(scale);
    if (_fit_height > 0.0f && laid.height * scale > _fit_height && laid.height > 0.0f) {
        // Smaller, the text wraps at a wider width into fewer lines: the largest scale at which
        // its lines fit, between the one that fits the present lines and the present one.
        const float wrapped_at = _label->getDimensions().width;
        float low = _fit_height / laid.height, high = scale;
        const float sure = low;
        for (int step = 0; step < 8; ++step) {
            const float mid = (low + high) * 0.5f;
            const engine::Size size = lay(mid);
            if (size.height * mid <= _fit_height) {
                low = mid;
            } else {
                high = mid;
            }
        }
        scale = low;
        laid = lay(scale);
        if (laid.height * scale > _fit_height) {  // the sure fit: the present lines, smaller
            scale = sure;
            _label->setDimensions(wrapped_at, 0);
            laid = _label->getContentSize();
        }
    }
    _label->setScale(scale);
    setContentSize(engine::Size(width, laid.height * scale));
    _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

std::string Text::getString() const {
    return _label->getString();
}

void Text::setSize(Size size) {
    _size = size;
    const std::string shown = _label->getString();
    const float wrap = _label->getDimensions().width;
    const engine::Color4B color = _label->getTextColor();
    const bool break_anywhere = _label->isLineBreakWithoutSpace();
    engine::Label* label = makeLabel(shown, size, wrap);
    if (label == nullptr) return;
    removeChild(_label, true);
    _label = label;
    _label->setTextColor(color);
    _label->setLineBreakWithoutSpace(break_anywhere);
    addChild(_label);
    if (_label->getContentSize() != getContentSize()) setContentSize(_label->getContentSize());
    if (_fit) _wrap_width = 0.0f;  // fitted again at the new size
    onNodeChanged();
    addNodeToUpdateQueue(this);
}

void Text::setColor(const engine::Color3B& color) {
    _label->setTextColor(engine::Color4B(color, 255));
}

void Text::setColor(Resources::Color color) {
    _label->setTextColor(interfaceColor(color));
}

void Text::setLineBreakWithoutSpace(bool enabled) {
    _label->setLineBreakWithoutSpace(enabled);
    if (_label->getContentSize() != getContentSize()) setContentSize(_label->getContentSize());
}

void Text::onNodeChanged() {
    const engine::Size& size = getContentSize();
    _label->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (size.width != _wrap_width) fitLabel(size.width);
}

void Text::updateNode() {
    engine::RefPtr<Text> keep(this);
    Node::updateNode();
    // A fitted text also follows its parent's height, which does not change its own size.
    if (_fit && _wrap_width > 0.0f && fitHeight() != _fit_height) fitLabel(_wrap_width);
}

// ---- Label ---------------------------------------------------------------------------------

Label* Label::create(const std::string& text, float point_size, float width, FontType font_type) {
    Label* label = engine::create<Label>();
    if (label == nullptr) return nullptr;
    label->configure(text, point_size, width, font_type);
    return label;
}

Label* Label::create(const std::string& text, Size size, float width, FontType font_type) {
    return create(text, static_cast<float>(Resources::getFontSize(size.nominal)), width, font_type);
}

Label* Label::create(const std::string& text, Size size, FontType font_type) {
    return create(text, size, 0.0f, font_type);
}

bool Label::configure(const std::string& text, float point_size, float width, FontType font_type) {
    bool ttf = usesGameFont(font_type) &&
               setTTFConfig(engine::TTFConfig(Resources::getFontName(), point_size));
    if (!ttf) {
        setSystemFontName(SYSTEM_FONT_NAME);
        setSystemFontSize(point_size);
    }
    setDimensions(width, 0);
    setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    setTextColor(interfaceColor(0));
    setString(text);
    return ttf;
}

void Label::setString(const std::string& text) {
    engine::Label::setString(localization::getString(text));
}

void Label::setRawString(const std::string& text) {
    engine::Label::setString(text);
}

// ---- Label_batch ---------------------------------------------------------------------------

std::shared_ptr<Label_batch> Label_batch::create(engine::Node* parent, const GlyphMap& glyphs) {
    return std::make_shared<Label_batch>(parent, glyphs);
}

Label_batch::Label_batch(engine::Node* parent, const GlyphMap& glyphs) : _parent(parent) {
    for (const auto& entry : glyphs) {
        if (entry.second != nullptr)
            _glyphs.emplace(entry.first, engine::RefPtr<engine::SpriteFrame>(entry.second));
    }
}

Label_batch::~Label_batch() = default;

void Label_batch::set_string(const std::string& text) {
    _text = text;
    for (auto& sprite : _sprites) {
        if (sprite) sprite->removeFromParentAndCleanup(true);
    }
    _sprites.clear();
    _size = engine::Size::ZERO;
    for (char c : text) add_char(c);
    set_position(_position);
}

void Label_batch::add_char(char character) {
    if (character == ' ') {
        _sprites.emplace_back();
        _size.width += 0.3f * _size.height;
        return;
    }
    auto it = _glyphs.find(character);
    if (it == _glyphs.end()) return;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(it->second.get());
    if (sprite == nullptr) return;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setColor(_color);
    sprite->setScale(_scale);
    if (_parent != nullptr) _parent->addChild(sprite);
    _sprites.emplace_back(sprite);
    const engine::Size& glyph = sprite->getContentSize();
    _size.width += glyph.width + 0.1f * _size.height;
    _size.height = std::max(_size.height, glyph.height);
}

void Label_batch::set_position(const engine::Vec2& position) {
    float advance = 0.0f, height = 0.0f;
    for (auto& sprite : _sprites) {
        if (!sprite) {
            advance += 0.3f * height;
            continue;
        }
        const float scale = sprite->getScaleX();
        sprite->setPosition(position.x + advance + 0.1f * height - _anchor.x * _size.width * scale,
                            position.y - _anchor.y * _size.height * scale);
        const engine::Size& glyph = sprite->getContentSize();
        advance += 0.1f * height + glyph.width * scale;
        height = std::max(height, glyph.height * scale);
    }
    _position = position;
}

void Label_batch::set_scale(float scale) {
    _scale = scale;
    for (auto& sprite : _sprites) {
        if (sprite) sprite->setScale(scale);
    }
    set_position(_position);
}

void Label_batch::set_anchor_point(const engine::Vec2& anchor) {
    _anchor = anchor;
    set_position(_position);
}

void Label_batch::set_color(Resources::Color color) {
    _color = t_singleton<Resources>::i()->getColor(color);
    for (auto& sprite : _sprites) {
        if (sprite) sprite->setColor(_color);
    }
}

void Label_batch::set_visible(bool visible) {
    for (auto& sprite : _sprites) {
        if (sprite) sprite->setVisible(visible);
    }
}

void Label_batch::run_for_all(const std::function<void(engine::Sprite*)>& function) {
    for (auto& sprite : _sprites) {
        if (sprite) function(sprite.get());
    }
}

std::vector<engine::Sprite*> Label_batch::get_sprites() const {
    std::vector<engine::Sprite*> out;
    out.reserve(_sprites.size());
    for (const auto& sprite : _sprites) out.push_back(sprite.get());
    return out;
}

}  // namespace kelo
