/*
 * Turns a UTF-8 string into wrapped lines of font runs, then into a white texture whose alpha
 * holds the glyph coverage, and draws that as one tinted quad. Text is split at newlines into
 * paragraphs; each gets a direction and a font face per character, is broken to the box width by
 * ranked break places, and has its runs put in visual order. updateLayout does this and marks the
 * texture stale; the pixels are made later, when getTexture or draw first asks for them. Alignment
 * changes redo just the texture, and colour changes neither layout nor texture.
 */
#include "engine/render/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_library.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the string counts as malformed.
        bool ok = i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point each length may encode, indexed by extra. The bytes C0 AF decode to
        // 0x2F, below 0x80, so this overlong form is replaced.
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Step over one byte, not the whole sequence, so that the next byte is judged afresh.
            // A lone E3 81 at the end therefore gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Inverse of decodeUtf8 for one code point, needed because the font calls take UTF-8. For example
// 0x3042 becomes E3 81 82. It does no range check, relying on code points that decodeUtf8 has
// already filtered.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Chinese and Japanese lines may break between any two characters of these scripts.
bool breaksAnywhere(char32_t c) {
    // Hangul syllables lie outside these ranges, so Korean text wraps at its spaces like Latin
    // text.
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing marks, small kana, the long-vowel and iteration marks that never begin a line, and
// opening marks that never end one.
bool neverStartsALine(char32_t c) {
    static const std::u32string marks =
        U"、。，．・：；？！ー）」』】〕〉》｝〙〗〟］｠’”ゝゞヽヾ々〻ぁぃぅぇぉっゃゅょゎゕゖァィ"
        U"ゥ"
        U"ェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ‐゠〜～…‥％｡､･ｰｧｨｩｪｫｯｬｭｮ"
        U")]}.,!?:;%»›";
    return marks.find(c) != std::u32string::npos;
}
bool neverEndsALine(char32_t c) {
    // Currency signs count as openers here, which keeps a full-width price sign on the same line
    // as its amount.
    static const std::u32string marks = U"（「『【〔〈《｛〘〖〝［｟“‘([{«‹￥＄";
    return marks.find(c) != std::u32string::npos;
}
// Punctuation after which a Chinese or Japanese line ends best.
bool endsAPhrase(char32_t c) {
    static const std::u32string marks = U"、。，．！？：；）」』】〕〉》｝〙〗〟］｠｡､";
    return marks.find(c) != std::u32string::npos;
}

enum class Kind { KANJI, KATAKANA, HIRAGANA, WIDE_LATIN, OTHER };

// Sorts a character into the groups whose changes hint at word boundaries. 0x3005 and 0x3006 count
// as kanji although they lie outside the ideograph blocks, and the middle dot 0x30FB is left out
// of katakana, so it falls to OTHER and does not glue two katakana words together.
Kind kindOf(char32_t c) {
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005 || c == 0x3006) {
        return Kind::KANJI;
    }
    if ((c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||
        (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)) {
        return Kind::KATAKANA;
    }
    if (c >= 0x3041 && c <= 0x309F) return Kind::HIRAGANA;
    if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
        (c >= 0xFF41 && c <= 0xFF5A)) {
        return Kind::WIDE_LATIN;
    }
    return Kind::OTHER;
}

// Serves the hyphen rule in breakWorth. Digits are not letters, so "3-4" offers no break after its
// hyphen while "well-known" does.
bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return c >= 0xC0 && !breaksAnywhere(c) && c != 0x00D7 && c != 0x00F7 &&
           !(c >= 0x2000 && c <= 0x206F);
}

bool isSpace(char32_t c) {
    return c == ' ' || c == 0x3000 || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A);
}

// What a line break before cps[i] (0 < i < size) is worth: NO_BREAK where none may stand (inside
// a word of a language that separates words with spaces, before a closing mark or small kana,
// after an opening mark); LAST_RESORT inside a run of kanji, katakana or full-width letters (or
// anywhere when asked to break without spaces, or after a small kana); FAIR between other Chinese
// or Japanese characters; GOOD after a hyphen inside a word and where Japanese kana give way to a
// new word; BEST after a space or punctuation.
enum Worth : int { NO_BREAK = -1, LAST_RESORT = 0, FAIR = 1, GOOD = 2, BEST = 3 };

// The tests run from strict to lenient and the first match wins, so their order is part of the
// rule.
Worth breakWorth(const std::u32string& cps, size_t i, bool anywhere) {
    const char32_t before = cps[i - 1], after = cps[i];
    // Must come before the space tests: in "non !" the place after the space is refused too, so
    // the mark stays with its word.
    if (neverStartsALine(after) || neverEndsALine(before)) return NO_BREAK;
    if (isSpace(before)) return BEST;
    if (isSpace(after)) return NO_BREAK;  // the break comes after the space
    // One side is enough, so a Latin word next to kanji can be parted from it.
    if (breaksAnywhere(before) || breaksAnywhere(after)) {
        if (endsAPhrase(before)) return BEST;
        // A small kana joins the kana after it into one sound ("しょう").
        static const std::u32string small = U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ";
        if (small.find(before) != std::u32string::npos || (before >= 0x31F0 && before <= 0x31FF))
            return LAST_RESORT;
        const Kind a = kindOf(before), b = kindOf(after);
        // Hiragana often closes a Japanese word or phrase. In "本を読む" the place after を is GOOD,
        // while the one after 本 is just FAIR.
        if (a == Kind::HIRAGANA && b != Kind::HIRAGANA) return GOOD;
        // Two neighbours of one kind are probably inside a single word, as in "東京".
        if (a == b && a != Kind::OTHER && a != Kind::HIRAGANA) return LAST_RESORT;
        return FAIR;
    }
    // The letter before the hyphen is required so that a leading dash or minus sign is not split
    // from what follows it.
    if ((before == '-' || before == 0x2010) && i >= 2 && isLetter(cps[i - 2]) && isLetter(after))
        return GOOD;
    return anywhere ? LAST_RESORT : NO_BREAK;
}

enum class Dir { LTR, RTL, NEUTRAL };

Dir dirOf(char32_t c) {
    // Must precede the right-to-left ranges, since 0x0660 to 0x0669 and 0x06F0 to 0x06F9 lie
    // inside 0x0590 to 0x08FF.
    if ((c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) {
        return Dir::LTR;  // digits read left to right in every script
    }
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
        (c >= 0x1E800 && c <= 0x1EFFF)) {
        return Dir::RTL;
    }
    if (c < 0x80) {
        bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return alpha ? Dir::LTR : Dir::NEUTRAL;
    }
    if ((c >= 0x00A0 && c <= 0x00BF) || (c >= 0x2000 && c <= 0x206F) || c == 0x00D7 ||
        c == 0x00F7) {
        return Dir::NEUTRAL;
    }
    return Dir::LTR;
}

// The script of a run, for shaping ("Zzzz": let the shaper take its default).
const char* scriptOf(const std::u32string& cps, size_t from, size_t to) {
    // Runs are cut by face and direction, so one may mix scripts; the first character that has a
    // script decides for the whole run. In "12 мир" the digits and the space are passed over and
    // the result is "Cyrl".
    for (size_t i = from; i < to; ++i) {
        char32_t c = cps[i];
        if (dirOf(c) == Dir::NEUTRAL || (c >= '0' && c <= '9')) continue;
        if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
        if (c >= 0xFB1D && c <= 0xFB4F) return "Hebr";
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
            (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
            (c >= 0xFE70 && c <= 0xFEFF)) {
            return "Arab";
        }
        if (c >= 0x0400 && c <= 0x052F) return "Cyrl";
        if (c >= 0x0370 && c <= 0x03FF) return "Grek";
        if (c >= 0x0E00 && c <= 0x0E7F) return "Thai";
        if (c >= 0x0900 && c <= 0x097F) return "Deva";
        if (c >= 0xAC00 && c <= 0xD7AF) return "Hang";
        if (c >= 0x3040 && c <= 0x309F) return "Hira";
        if (c >= 0x30A0 && c <= 0x30FF) return "Kana";
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return "Hani";
        if (c < 0x0250) return "Latn";
        return "Zzzz";
    }
    return "Zzzz";
}

// Rounds to whole pixels and clamps to 1..1000, so a zero or negative size still gives a usable
// font size.
int fontPixels(float size) {
    return std::min(std::max(static_cast<int>(std::lround(size)), 1), 1000);
}

// SDL_ttf keeps these settings on the font object, so they must be set again before each measuring
// and each rendering call. Both places must pass the same values, or the drawn width could differ
// from the measured one.
void prepareFont(TTF_Font* font, bool rtl, const char* script) {
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, script);
}

// One paragraph ready for layout: code points with their face and resolved direction.
struct Paragraph {
    // The three containers run in step, one entry per character, in the order the text was typed.
    std::u32string cps;
    std::vector<size_t> faces;
    std::vector<bool> rtl;
    bool rtl_base = false;
};

// Bound to one font chain and one pixel size. prepare resolves a paragraph once; the other methods
// then measure or build lines from half-open ranges of it and leave it unchanged.
class Layouter {
public:
    Layouter(int chain, int size) : _lib(FontLibrary::getInstance()), _chain(chain), _size(size) {}

    Paragraph prepare(const std::u32string& cps) {
        Paragraph p;
        for (char32_t c : cps) {
            if (c == '\t') c = ' ';
            // Control characters go here, including the CR left over when CRLF text is split at
            // LF. Indexes used later refer to this filtered text, not to the input.
            if (c < 0x20 || c == 0x7F) continue;
            p.cps.push_back(c);
        }
        size_t n = p.cps.size();
        std::vector<Dir> dirs(n);
        for (size_t i = 0; i < n; ++i) dirs[i] = dirOf(p.cps[i]);
        // The first character with a direction of its own sets the paragraph's. ASCII digits have
        // no say, so "12 שלום" is a right-to-left paragraph, and text without such a character is
        // left-to-right.
        for (size_t i = 0; i < n; ++i) {
            if (dirs[i] != Dir::NEUTRAL && !(p.cps[i] >= '0' && p.cps[i] <= '9')) {
                p.rtl_base = dirs[i] == Dir::RTL;
                break;
            }
        }
        Dir base = p.rtl_base ? Dir::RTL : Dir::LTR;
        // Neutrals between two runs of one direction take it; others take the paragraph's.
        p.rtl.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Dir d = dirs[i];
            if (d == Dir::NEUTRAL) {
                // Starting from the paragraph's direction lets a neutral at either edge behave as
                // if text of that direction stood beyond it. The comma in "אבג, דהו" has
                // right-to-left text on both sides and joins it. The scans read dirs, which is not
                // altered here, so earlier results do not influence later ones.
                Dir before = base, after = base;
                for (size_t k = i; k-- > 0;) {
                    if (dirs[k] != Dir::NEUTRAL) {
                        before = dirs[k];
                        break;
                    }
                }
                for (size_t k = i + 1; k < n; ++k) {
                    if (dirs[k] != Dir::NEUTRAL) {
                        after = dirs[k];
                        break;
                    }
                }
                d = before == after ? before : base;
            }
            p.rtl[i] = d == Dir::RTL;
        }
        // Faces: neutrals stay with the face before them when it has the glyph.
        p.faces.resize(n);
        // Keeping spaces and punctuation in the current face avoids cutting a run at each of them.
        // The first character has no predecessor and is looked up in the chain.
        for (size_t i = 0; i < n; ++i) {
            char32_t c = p.cps[i];
            if (i > 0 && dirs[i] == Dir::NEUTRAL &&
                _lib->faceHas(_chain, p.faces[i - 1], c, _size)) {
                p.faces[i] = p.faces[i - 1];
            } else {
                p.faces[i] = _lib->faceFor(_chain, c, _size);
            }
        }
        return p;
    }

    // Runs of [from, to) in logical order, measured.
    std::vector<Label::Run> runs(const Paragraph& p, size_t from, size_t to) {
        // A new run starts wherever the face or the direction changes. An empty range gives no
        // runs.
        std::vector<Label::Run> out;
        size_t i = from;
        while (i < to) {
            size_t j = i + 1;
            while (j < to && p.faces[j] == p.faces[i] && p.rtl[j] == p.rtl[i]) ++j;
            Label::Run run;
            run.face = p.faces[i];
            run.rtl = p.rtl[i];
            for (size_t k = i; k < j; ++k) appendUtf8(run.text, p.cps[k]);
            run.width = measure(run, scriptOf(p.cps, i, j));
            out.push_back(std::move(run));
            i = j;
        }
        return out;
    }

    // Measures the whole range afresh, because kerning and shaping mean that the widths of single
    // characters do not add up to the width of the text.
    int width(const Paragraph& p, size_t from, size_t to) {
        int w = 0;
        for (const auto& r : runs(p, from, to)) w += r.width;
        return w;
    }

    // Builds a finished line: runs in left-to-right screen order, their total width, and the
    // line's height and ascent. Only whole runs are reordered; the text inside each stays in typed
    // order and the font's direction setting takes care of it.
    Label::Line line(const Paragraph& p, size_t from, size_t to) {
        Label::Line line;
        line.runs = runs(p, from, to);
        // Levels: the paragraph's direction is the lower level; reverse from the top level
        // down to the lowest odd level to get the visual order.
        std::vector<int> levels;
        for (const auto& r : line.runs) {
            // Left-to-right runs in a right-to-left paragraph sit at level 2, so they are reversed
            // twice. Levels 1, 2, 2, 1 for A B C D give A C B D after the first pass and D B C A
            // after the second, with B and C still in reading order.
            levels.push_back(p.rtl_base ? (r.rtl ? 1 : 2) : (r.rtl ? 1 : 0));
        }
        int top = 0;
        for (int l : levels) top = std::max(top, l);
        for (int level = top; level >= 1; --level) {
            size_t i = 0;
            while (i < levels.size()) {
                if (levels[i] < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < levels.size() && levels[j] >= level) ++j;
                std::reverse(line.runs.begin() + i, line.runs.begin() + j);
                // The levels move together with their runs, or the next pass would test the wrong
                // ones.
                std::reverse(levels.begin() + i, levels.begin() + j);
                i = j;
            }
        }
        for (const auto& r : line.runs) line.width += r.width;
        metrics(line);
        return line;
    }

    void metrics(Label::Line& line) {
        std::vector<size_t> faces;
        for (const auto& r : line.runs) faces.push_back(r.face);
        // A blank line has no runs, so the chain's first face lends it a height and empty lines
        // still take up space.
        if (faces.empty()) faces.push_back(0);
        for (size_t f : faces) {
            auto* font = static_cast<TTF_Font*>(_lib->open(_chain, f, _size));
            if (!font) continue;
            // Height and ascent are each the largest among the faces, so a line with mixed fonts
            // makes room for the tallest and shares one baseline.
            line.height = std::max(line.height, TTF_FontLineSkip(font));
            line.ascent = std::max(line.ascent, TTF_FontAscent(font));
        }
    }

private:
    // Gives 0 when the font cannot be opened or measured, so such a run takes no room on the line.
    int measure(const Label::Run& run, const char* script) {
        auto* font = static_cast<TTF_Font*>(_lib->open(_chain, run.face, _size));
        if (font == nullptr || run.text.empty()) return 0;
        prepareFont(font, run.rtl, script);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, run.text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    FontLibrary* _lib;
    int _chain;
    int _size;
};

// Spaces at the end of a line count neither for fitting nor for alignment. A range of nothing but
// spaces shrinks to empty, with the result equal to from.
size_t trimEnd(const Paragraph& p, size_t from, size_t to) {
    while (to > from && isSpace(p.cps[to - 1])) --to;
    return to;
}

}  // namespace

Label* Label::createWithSystemFont(const std::string& text, const std::string& font_family,
                                   float font_size, const Size& dimensions,
                                   TextHAlignment h_alignment, TextVAlignment v_alignment) {
    auto* label = new (std::nothrow) Label();
    if (label == nullptr || !label->init()) {
        delete label;
        return nullptr;
    }
    // The fields are filled directly and laid out once at the end; the setters for text, font and
    // size would each redo the layout.
    label->_system_font = font_family;
    label->_system_size = font_size;
    label->_dimensions = dimensions;
    label->_h_alignment = h_alignment;
    label->_v_alignment = v_alignment;
    label->_text = text;
    label->updateLayout();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& font_file, float font_size,
                            const Size& dimensions, TextHAlignment h_alignment,
                            TextVAlignment v_alignment) {
    auto* label = new (std::nothrow) Label();
    if (label == nullptr || !label->init()) {
        delete label;
        return nullptr;
    }
    label->_dimensions = dimensions;
    label->_h_alignment = h_alignment;
    label->_v_alignment = v_alignment;
    label->_text = text;
    // Text and box must be in place by now, because setTTFConfig performs the layout. A font that
    // cannot be found or loaded makes the whole creation fail with nullptr.
    if (!label->setTTFConfig(TTFConfig(font_file, font_size))) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// A max_line_width of 0 means no wrapping, and the height of 0 lets the label grow with its lines.
Label* Label::createWithTTF(const TTFConfig& config, const std::string& text,
                            TextHAlignment h_alignment, float max_line_width) {
    return createWithTTF(text, config.font_file_path, config.font_size, Size(max_line_width, 0),
                         h_alignment, TextVAlignment::TOP);
}

Label* Label::create() {
    auto* label = engine::create<Label>();
    if (label) label->updateLayout();
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateLayout();
}

// Stores nothing until the file is found and a font chain exists for it, so after a false return
// the label keeps its former font and layout.
bool Label::setTTFConfig(const TTFConfig& config) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(config.font_file_path);
    if (full.empty()) {
        write_log(Log_level::WARNING, Log_area::RENDER, "label: font not found: %s",
                  config.font_file_path.c_str());
        return false;
    }
    if (FontLibrary::getInstance()->chainForFile(full) < 0) return false;
    _ttf = config;
    _ttf_full_path = full;
    _uses_ttf = true;
    updateLayout();
    return true;
}

void Label::setSystemFontName(const std::string& family) {
    _system_font = family;
    _uses_ttf = false;
    updateLayout();
}

// While a font file is in use the new size is merely remembered, and no layout is run.
void Label::setSystemFontSize(float size) {
    _system_size = size;
    if (!_uses_ttf) updateLayout();
}

// Negative values become 0, which means unlimited: no wrapping for the width, and a size taken
// from the text for either one.
void Label::setDimensions(float width, float height) {
    Size d(std::max(width, 0.0f), std::max(height, 0.0f));
    if (d == _dimensions) return;
    _dimensions = d;
    updateLayout();
}

void Label::setLineBreakWithoutSpace(bool enabled) {
    if (enabled == _break_anywhere) return;
    _break_anywhere = enabled;
    updateLayout();
}

void Label::setAlignment(TextHAlignment h) {
    setAlignment(h, _v_alignment);
}

// Alignment shifts pixels inside the texture but moves no line break, so the layout is kept and
// just the texture is made again.
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _h_alignment && v == _v_alignment) return;
    _h_alignment = h;
    _v_alignment = v;
    _texture_dirty = true;
    changed();
}

// The texture is white and gets its colour in draw, so nothing has to be laid out or rasterised
// again.
void Label::setTextColor(const Color4B& color) {
    if (color == _text_color) return;
    _text_color = color;
    changed();
}

// Lists each file once, in order of first appearance in the current lines. Text that was not laid
// out contributes nothing.
std::vector<std::string> Label::getFontFilesUsed() const {
    std::vector<std::string> out;
    FontLibrary* lib = FontLibrary::getInstance();
    for (const Line& line : _lines) {
        for (const Run& run : line.runs) {
            const std::string& file = lib->face(_chain, run.face).file;
            if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
        }
    }
    return out;
}

// Width of the widest piece that breakWorth would not split, which is the narrowest box that
// forces no cut inside a word. Every worth other than NO_BREAK ends a piece, LAST_RESORT included,
// so a run of plain kanji counts character by character.
float Label::getLongestWordWidth() {
    if (_chain < 0 || _text.empty()) return 0.0f;
    Layouter layouter(_chain, fontPixels(getFontSize()));
    const std::u32string all = decodeUtf8(_text);
    int widest = 0;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        Paragraph p = layouter.prepare(all.substr(start, end - start));
        const size_t n = p.cps.size();
        size_t from = 0;
        while (from < n && isSpace(p.cps[from])) ++from;
        for (size_t to = from + 1; to <= n; ++to) {
            if (to < n && breakWorth(p.cps, to, _break_anywhere) == NO_BREAK) continue;
            const size_t visible = trimEnd(p, from, to);
            if (visible > from) widest = std::max(widest, layouter.width(p, from, visible));
            from = to;
            while (from < n && isSpace(p.cps[from])) ++from;
            // The loop's own increment turns this into from + 1, so the next piece begins with at
            // least one character.
            to = from;
        }
        if (end == all.size()) break;
        start = end + 1;
    }
    return static_cast<float>(widest);
}

// Rebuilds the lines and content size from the text, font and box. Without a font chain or text
// there are no lines, and a side of the box that is not fixed becomes 0.
void Label::updateLayout() {
    FontLibrary* lib = FontLibrary::getInstance();
    _chain = _uses_ttf ? lib->chainForFile(_ttf_full_path) : lib->chainForFamily(_system_font);
    _lines.clear();
    _texture_dirty = true;
    changed();
    int size = fontPixels(getFontSize());
    float wrap = _dimensions.width;

    if (_chain >= 0 && !_text.empty()) {
        Layouter layouter(_chain, size);
        std::u32string all = decodeUtf8(_text);
        size_t start = 0;
        // The comparison includes the end of the text, so "a\n" gives two lines, the second one
        // blank.
        while (start <= all.size()) {
            size_t end = all.find(U'\n', start);
            if (end == std::u32string::npos) end = all.size();
            Paragraph p = layouter.prepare(all.substr(start, end - start));
            size_t n = p.cps.size();
            if (n == 0) {
                _lines.push_back(layouter.line(p, 0, 0));
            }
            size_t from = 0;
            while (from < n) {
                // With no width limit the paragraph is a single line.
                if (wrap <= 0) {
                    _lines.push_back(layouter.line(p, from, trimEnd(p, from, n)));
                    break;
                }
                // The line ends at the furthest break that fits, preferring a better place
                // (a space or punctuation first) while the line keeps at least half the
                // width; asked to break anywhere, it simply fills the line.
                size_t furthest = 0;
                // Indexed by worth: the furthest fitting break worth at least that much, and the
                // line width there. 0 can stand for none because a break lies at from + 1 or
                // later.
                size_t best_of[BEST + 1] = {0, 0, 0, 0};
                float width_of[BEST + 1] = {0, 0, 0, 0};
                for (size_t to = from + 1; to <= n; ++to) {
                    // The end of the paragraph needs no break rule and is accepted whatever
                    // character stands there.
                    const Worth worth = to == n ? BEST : breakWorth(p.cps, to, _break_anywhere);
                    if (worth == NO_BREAK) continue;
                    size_t visible = trimEnd(p, from, to);
                    const int w = visible > from ? layouter.width(p, from, visible) : 0;
                    // Trailing spaces were trimmed before measuring, so a space that hangs over
                    // the edge does not push its word to the next line.
                    if (w > wrap) break;
                    furthest = to;
                    if (to == n) break;
                    // A break also serves all lower demands, so one worth GOOD fills the slots for
                    // LAST_RESORT, FAIR and GOOD.
                    for (int k = LAST_RESORT; k <= worth; ++k) {
                        best_of[k] = to;
                        width_of[k] = static_cast<float>(w);
                    }
                }
                size_t best = furthest;
                // When the rest of the paragraph fits, furthest is n and no better place is
                // sought.
                if (!_break_anywhere && furthest != n) {
                    // With wrap 200, a BEST break at width 90 is under half and is passed over; a
                    // GOOD one at 150 then beats a LAST_RESORT one at 195. If no slot qualifies,
                    // the furthest break stands.
                    for (int k = BEST; k > LAST_RESORT; --k) {
                        if (best_of[k] != 0 && width_of[k] >= 0.5f * wrap) {
                            best = best_of[k];
                            break;
                        }
                    }
                }
                if (best == 0) {
                    // A word wider than the line: cut it between characters (at least one).
                    best = from + 1;
                    // Starts at two characters because one is taken even if it is too wide;
                    // otherwise from would not advance and the loop would not end.
                    for (size_t to = from + 2; to <= n; ++to) {
                        if (layouter.width(p, from, to) > wrap) break;
                        best = to;
                    }
                    // Still not before a closing mark or after an opening one, when it can.
                    size_t kept = best;
                    while (kept > from + 1 && kept < n &&
                           (neverStartsALine(p.cps[kept]) || neverEndsALine(p.cps[kept - 1]))) {
                        --kept;
                    }
                    // If the cut falls before a mark at index 5 and index 4 is a proper place, the
                    // line keeps four characters. When the walk back ends at a single character,
                    // the fuller cut is kept despite the mark.
                    if (kept > from + 1 || best == n ||
                        !(neverStartsALine(p.cps[best]) || neverEndsALine(p.cps[best - 1]))) {
                        best = kept;
                    }
                }
                _lines.push_back(layouter.line(p, from, trimEnd(p, from, best)));
                from = best;
                while (from < n && isSpace(p.cps[from])) ++from;  // no spaces at a wrapped start
            }
            if (end == all.size()) break;
            start = end + 1;
        }
    }

    int text_w = 0;
    _text_height = 0;
    for (const Line& line : _lines) {
        text_w = std::max(text_w, line.width);
        _text_height += line.height;
    }
    // A fixed side of the box wins over the text's size, so the text may be larger than the
    // content and is then clipped when rasterised.
    Size content(_dimensions.width > 0 ? _dimensions.width : static_cast<float>(text_w),
                 _dimensions.height > 0 ? _dimensions.height : static_cast<float>(_text_height));
    setContentSize(content);
}

Texture2D* Label::getTexture() {
    if (_texture_dirty) rasterise();
    return _texture.get();
}

void Label::rasterise() {
    // Cleared before the work, so a label that cannot be drawn is not tried again each frame but
    // after its next change.
    _texture_dirty = false;
    _texture.reset();
    // Fractional sizes round up, so the last partial pixel still has room.
    const Size& content = getContentSize();
    int w = static_cast<int>(std::ceil(content.width));
    int h = static_cast<int>(std::ceil(content.height));
    if (_lines.empty() || w <= 0 || h <= 0 || _chain < 0) return;
    // 1 << 26 is 67,108,864 pixels, or 256 MiB at four bytes each; 8192x8192 just passes. The
    // 64-bit product keeps the test itself from overflowing.
    if (static_cast<int64_t>(w) * h > (int64_t{1} << 26)) {
        write_log(Log_level::WARNING, Log_area::RENDER, "label: %dx%d is too large to draw", w, h);
        return;
    }
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0);
    FontLibrary* lib = FontLibrary::getInstance();
    int size = fontPixels(getFontSize());

    int top = 0;
    // Becomes negative when the text is taller than the box: height 50 with 80 of text gives -15,
    // and the bounds tests below drop the rows outside.
    if (_v_alignment == TextVAlignment::CENTER) top = (h - _text_height) / 2;
    if (_v_alignment == TextVAlignment::BOTTOM) top = h - _text_height;
    const SDL_Color white{255, 255, 255, 255};

    for (const Line& line : _lines) {
        int x = 0;
        if (_h_alignment == TextHAlignment::CENTER) x = (w - line.width) / 2;
        if (_h_alignment == TextHAlignment::RIGHT) x = w - line.width;
        for (const Run& run : line.runs) {
            auto* font = static_cast<TTF_Font*>(lib->open(_chain, run.face, size));
            if (font == nullptr || run.text.empty()) {
                // A run that cannot be drawn still advances by its measured width, which keeps the
                // rest of the line in place.
                x += run.width;
                continue;
            }
            std::u32string cps = decodeUtf8(run.text);
            // The decoded run holds the characters that were measured, so scriptOf gives the same
            // script as during layout.
            prepareFont(font, run.rtl, scriptOf(cps, 0, cps.size()));
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
            if (glyphs == nullptr) {
                write_log(Log_level::WARNING, Log_area::RENDER, "TTF_RenderUTF8_Blended: %s",
                          TTF_GetError());
                x += run.width;
                continue;
            }
            // Fixes the byte order, so that the alpha value can be read as the fourth byte of each
            // pixel below.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(glyphs);
            if (rgba == nullptr) {
                x += run.width;
                continue;
            }
            // Lowers faces with a smaller ascent onto the common baseline: with a line ascent of
            // 20 and a face ascent of 14, the glyphs start 6 pixels further down.
            int y0 = top + (line.ascent - TTF_FontAscent(font));
            SDL_LockSurface(rgba);
            for (int sy = 0; sy < rgba->h; ++sy) {
                int ty = y0 + sy;
                if (ty < 0 || ty >= h) continue;
                const auto* row = static_cast<const uint8_t*>(rgba->pixels) +
                                  static_cast<size_t>(sy) * rgba->pitch;
                for (int sx = 0; sx < rgba->w; ++sx) {
                    int tx = x + sx;
                    if (tx < 0 || tx >= w) continue;
                    unsigned sa = row[sx * 4 + 3];
                    if (sa == 0) continue;
                    uint8_t& da = alpha[static_cast<size_t>(ty) * w + tx];
                    // Joins coverages instead of overwriting, so neighbouring runs that overlap do
                    // not erase each other. 128 over 128 gives 192, and 255 over 255 stays 255, so
                    // the byte cannot overflow.
                    da = static_cast<uint8_t>(sa + da - (sa * da + 127) / 255);
                }
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            x += run.width;
        }
        top += line.height;
    }

    // Transparent pixels are white as well, so samples blended across a glyph's edge do not
    // darken.
    std::vector<uint8_t> pixels(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) pixels[i * 4 + 3] = alpha[i];
    auto* texture = new Texture2D();
    if (texture->initWithRGBA8888(pixels.data(), pixels.size(), w, h)) _texture = texture;
    // Drops the reference that came with new. _texture must have taken hold first; if
    // initialisation failed, the object goes away and _texture stays null.
    texture->release();
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (renderer == nullptr) return;
    const Size& content = getContentSize();
    // Tested before getTexture, so a label outside the view does not cost a rasterisation.
    if (!renderer->isVisible(Rect(Vec2::ZERO, content), transform)) {
        renderer->noteCulled();
        return;
    }
    Texture2D* texture = getTexture();
    if (texture == nullptr) return;
    const Color3B& tint = getDisplayedColor();
    TexturedQuad quad;
    quad.texture = texture;
    // Text colour and node tint multiply, with 255 as neutral: 200 tinted by 128 gives 100.
    // Opacity scales alpha in the same way.
    quad.color = Color4B(static_cast<uint8_t>(_text_color.r * tint.r / 255),
                         static_cast<uint8_t>(_text_color.g * tint.g / 255),
                         static_cast<uint8_t>(_text_color.b * tint.b / 255),
                         static_cast<uint8_t>(_text_color.a * getDisplayedOpacity() / 255));
    float tw = static_cast<float>(texture->getPixelsWide());
    float th = static_cast<float>(texture->getPixelsHigh());
    // The quad has the texture's whole-pixel size, so glyphs are not stretched, and its top edge
    // meets the top of the content. A content height of 20.4 gives a texture of 21 and a y0 of
    // about -0.6.
    float y0 = content.height - th;
    const Vec2 p[4] = {{0, y0}, {tw, y0}, {0, y0 + th}, {tw, y0 + th}};
    // Texture coordinates are in pixels with row 0 at the top, while y grows upwards in the node,
    // so the two lower corners take th.
    const Vec2 t[4] = {{0, th}, {tw, th}, {0, 0}, {tw, 0}};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i] = transform.apply(p[i]);
        quad.tex_coords[i] = t[i];
    }
    renderer->drawQuad(quad);
}

}  // namespace engine
