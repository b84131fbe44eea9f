// Text labels drawn with SDL2_ttf: a TTF file (found through the search paths) or a system
// font family (through fontconfig), with fallback faces for characters the first face lacks,
// word wrapping at a width, breaking between any two characters on request, horizontal and
// vertical alignment, a text colour with alpha, and right-to-left runs shaped by HarfBuzz.
// Layout runs when a setter changes it, so the content size is right at once; the picture is
// rasterised when the label is next drawn. Depends on engine/scene/node.h and engine/render.
#pragma once

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
    std::string font_file_path;
    float font_size = 12.0f;

    TTFConfig() = default;
    TTFConfig(const std::string& path, float size) : font_file_path(path), font_size(size) {}
};

class Label : public Node {
public:
    struct Run {
        size_t face = 0;
        std::string text;
        bool rtl = false;
        int width = 0;
    };
    struct Line {
        std::vector<Run> runs;  // in visual order, left to right
        int width = 0;
        int height = 0;
        int ascent = 0;
    };

    // `dimensions`: (width, 0) wraps at width and grows in height; (0, 0) never wraps;
    // a non-zero height fixes the height (text beyond it is cut).
    static Label* createWithSystemFont(const std::string& text, const std::string& font_family,
                                       float font_size, const Size& dimensions = Size::ZERO,
                                       TextHAlignment h_alignment = TextHAlignment::LEFT,
                                       TextVAlignment v_alignment = TextVAlignment::TOP);
    // Null when the font file cannot be found or opened.
    static Label* createWithTTF(const std::string& text, const std::string& font_file,
                                float font_size, const Size& dimensions = Size::ZERO,
                                TextHAlignment h_alignment = TextHAlignment::LEFT,
                                TextVAlignment v_alignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment h_alignment = TextHAlignment::LEFT,
                                float max_line_width = 0.0f);
    // An empty label in the system font "sans-serif" at 12 points.
    static Label* create();

    bool init() override;

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }

    // False (label unchanged) when the file cannot be found or opened.
    virtual bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttf; }
    virtual void setSystemFontName(const std::string& family);
    const std::string& getSystemFontName() const { return _system_font; }
    virtual void setSystemFontSize(float size);
    float getSystemFontSize() const { return _system_size; }
    // The size in use (TTF or system).
    float getFontSize() const { return _uses_ttf ? _ttf.font_size : _system_size; }
    bool isUsingTTF() const { return _uses_ttf; }

    virtual void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }
    // Lines break after spaces and hyphens inside words, and between Chinese or Japanese
    // characters by their usual rules, preferring spaces and punctuation; a word wider than the
    // line is cut. Asked to break without spaces, lines break between any two characters.
    virtual void setLineBreakWithoutSpace(bool enabled);
    bool isLineBreakWithoutSpace() const { return _break_anywhere; }
    // The width of the widest piece of the text that no line break may split (a word, or one
    // Chinese or Japanese character with the marks that cling to it); 0 for an empty text.
    float getLongestWordWidth();

    virtual void setAlignment(TextHAlignment h);
    virtual void setAlignment(TextHAlignment h, TextVAlignment v);
    virtual void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _v_alignment); }
    virtual void setVerticalAlignment(TextVAlignment v) { setAlignment(_h_alignment, v); }
    TextHAlignment getHorizontalAlignment() const { return _h_alignment; }
    TextVAlignment getVerticalAlignment() const { return _v_alignment; }

    // Multiplied with the node's displayed colour and opacity when drawn.
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _text_color; }

    int getStringNumLines() const { return static_cast<int>(_lines.size()); }
    // The laid-out lines, top first.
    const std::vector<Line>& getLines() const { return _lines; }
    // The font files the current text is drawn with, in the order first used.
    std::vector<std::string> getFontFilesUsed() const;

    // The rasterised text (made now if needed); null for an empty text.
    Texture2D* getTexture();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Label() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

    void updateLayout();
    void rasterise();

    std::string _text;
    bool _uses_ttf = false;
    TTFConfig _ttf;
    std::string _ttf_full_path;
    std::string _system_font = "sans-serif";
    float _system_size = 12.0f;
    Size _dimensions;
    bool _break_anywhere = false;
    TextHAlignment _h_alignment = TextHAlignment::LEFT;
    TextVAlignment _v_alignment = TextVAlignment::TOP;
    Color4B _text_color = Color4B::WHITE;

    int _chain = -1;
    std::vector<Line> _lines;
    int _text_height = 0;
    bool _texture_dirty = true;
    RefPtr<Texture2D> _texture;
};

}  // namespace engine
