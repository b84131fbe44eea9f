// Labels: wrapping and the content size after it, breaking anywhere, alignment, system-font
// coverage of Arabic, Hebrew and CJK, right-to-left run order, colour, missing fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/render/font_library.h"
#include "engine/render/label.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::RenderFixture;

const char* kPangram = "The quick brown fox jumps over the lazy dog";

class Labels : public RenderFixture {
protected:
    void TearDown() override {
        // The base part goes first, so that scene, view and pooled labels are let go before the
        // font library they were drawn with.
        RenderFixture::TearDown();
        FontLibrary::destroyInstance();
    }
    // True when the first face found comes from the expected file. A non-empty result is not
    // enough, as the lookup could answer with a substitute.
    static bool hasFamily(const std::string& family, const std::string& file_part) {
        auto faces = systemFontFaces(family);
        return !faces.empty() && faces[0].file.find(file_part) != std::string::npos;
    }
};

// First and last columns with ink, of the label's rasterised text.
std::pair<int, int> inkColumns(Label* label) {
    // Without a texture, as for empty text, the result is {-1, -1}. An image without ink leaves
    // first at the image width and last at -1.
    Texture2D* t = label->getTexture();
    if (!t) return {-1, -1};
    const ImageRGBA& img = t->getImage();
    int first = img.width, last = -1;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Ink is a pixel with alpha above 0, and the index picks its fourth byte. In a 100
            // wide image x = 5, y = 2 gives (200 + 5) * 4 + 3 = 823.
            if (img.pixels[(static_cast<size_t>(y) * img.width + x) * 4 + 3] > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(Labels, ContentSizeFollowsTheWrapWidth) {
    if (!hasFamily("DejaVu Sans", "DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    Label* one = Label::createWithSystemFont(kPangram, "DejaVu Sans", 18);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->getStringNumLines(), 1);
    Size single = one->getContentSize();
    ASSERT_GT(single.width, 200);
    ASSERT_GT(single.height, 15);

    struct Case {
        float width;
        // A lower bound, as breaking at words wastes some width. At 0.6 of the full width one line
        // is not enough, and at 0.3 three lines hold just 0.9 of the text, so four are needed.
        int min_lines;
    } cases[] = {
        {single.width + 10, 1}, {single.width * 0.6f, 2}, {single.width * 0.3f, 4}, {60, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Label* l = Label::createWithSystemFont(kPangram, "DejaVu Sans", 18, Size(c.width, 0));
        ASSERT_NE(l, nullptr);
        EXPECT_GE(l->getStringNumLines(), c.min_lines);
        // The content is as wide as the wrap width, not as its longest line; with 0 for the
        // height, the height follows from the line count.
        EXPECT_EQ(l->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(l->getContentSize().height, single.height * l->getStringNumLines());
        for (const auto& line : l->getLines()) EXPECT_LE(line.width, c.width);
    }
    // Changing the width afterwards lays out again; (0, 0) unwraps.
    one->setDimensions(single.width * 0.5f, 0);
    EXPECT_GE(one->getStringNumLines(), 2);
    one->setDimensions(0, 0);
    EXPECT_EQ(one->getStringNumLines(), 1);
    EXPECT_EQ(one->getContentSize(), single);
    // A fixed height is kept whatever the text needs.
    one->setDimensions(100, 10);
    EXPECT_EQ(one->getContentSize(), Size(100, 10));
}

TEST_F(Labels, NewlinesAndBreakingBetweenAnyCharacters) {
    if (!hasFamily("DejaVu Sans", "DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    // Three newlines make four lines: the empty one between the doubled newlines counts.
    Label* l = Label::createWithSystemFont("one\ntwo\n\nfour", "DejaVu Sans", 16);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getStringNumLines(), 4);

    // "aaaa bbbbbbbbbbbb": at a width that holds "aaaa bbb", word breaking moves the b's to
    // their own line; breaking anywhere fills the first line.
    const std::string text = "aaaa bbbbbbbbbbbb";
    Label* probe = Label::createWithSystemFont("aaaa bbb", "DejaVu Sans", 16);
    float width = probe->getContentSize().width + 1;
    Label* words = Label::createWithSystemFont(text, "DejaVu Sans", 16, Size(width, 0));
    Label* anywhere = Label::createWithSystemFont(text, "DejaVu Sans", 16, Size(width, 0));
    anywhere->setLineBreakWithoutSpace(true);
    ASSERT_GE(words->getStringNumLines(), 2);
    EXPECT_GT(anywhere->getLines()[0].width, words->getLines()[0].width);
    EXPECT_LE(anywhere->getStringNumLines(), words->getStringNumLines());
    for (const auto& line : anywhere->getLines()) EXPECT_LE(line.width, width);

    // A word longer than the line is cut between characters rather than overflowing.
    Label* longword =
        Label::createWithSystemFont("abcdefghijklmnopqrstuvwxyz", "DejaVu Sans", 16, Size(50, 0));
    EXPECT_GE(longword->getStringNumLines(), 3);
    for (const auto& line : longword->getLines()) EXPECT_LE(line.width, 50);
}

TEST_F(Labels, HorizontalAlignmentPlacesTheInk) {
    if (!hasFamily("DejaVu Sans", "DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case {
        TextHAlignment alignment;
        const char* name;
    } cases[] = {{TextHAlignment::LEFT, "left"},
                 {TextHAlignment::CENTER, "centre"},
                 {TextHAlignment::RIGHT, "right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label* l = Label::createWithSystemFont("Mid", "DejaVu Sans", 20, Size(200, 0), c.alignment);
        auto ink = inkColumns(l);
        ASSERT_GE(ink.first, 0);
        // The label is 200 pixels wide, so 199 is its last column; ink ending at column 197 leaves
        // a right gap of 2. The 3 pixels allowed below cover the blank edge of a glyph.
        int left = ink.first, right = 199 - ink.second;
        switch (c.alignment) {
            case TextHAlignment::LEFT:
                EXPECT_LE(left, 3);
                break;
            case TextHAlignment::RIGHT:
                EXPECT_LE(right, 3);
                break;
            case TextHAlignment::CENTER:
                EXPECT_NEAR(left, right, 3);
                break;
        }
    }
}

TEST_F(Labels, TheSystemFontCoversArabicHebrewAndCjk) {
    if (!hasFamily("Noto Sans Arabic", "Arabic") || !hasFamily("Noto Sans CJK SC", "CJK")) {
        GTEST_SKIP() << "the Noto fonts are not installed";
    }
    struct Case {
        const char* name;
        const char* text;
        const char* file_part;
    } cases[] = {{"Arabic", "مرحبا بالعالم", "Arabic"},
                 {"Hebrew", "שלום עולם", "Hebrew"},
                 {"Chinese", "你好世界", "CJK"},
                 {"Japanese", "こんにちは", "CJK"},
                 {"Korean", "안녕하세요", "CJK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The font asked for is not one of the Noto families, so their files turn up through the
        // fallback for glyphs it lacks.
        Label* l = Label::createWithSystemFont(c.text, "Helvetica", 20);
        ASSERT_NE(l, nullptr);
        auto files = l->getFontFilesUsed();
        ASSERT_FALSE(files.empty());
        bool found = std::any_of(files.begin(), files.end(), [&](const std::string& f) {
            return f.find(c.file_part) != std::string::npos;
        });
        EXPECT_TRUE(found) << files[0];
        EXPECT_GT(l->getContentSize().width, 20);
        EXPECT_NE(inkColumns(l).first, -1);
    }
}

// The runs are joined in stored order, which is left to right on screen; for a line with
// right-to-left runs the result is therefore not in reading order.
std::string textOf(const Label::Line& line) {
    std::string out;
    for (const auto& run : line.runs) out += run.text;
    return out;
}

// Chinese and Japanese wrap between characters, but a closing mark never begins a line, and a
// line rather ends where a phrase does.
TEST_F(Labels, CjkWrapsBetweenCharactersButNotBeforeAClosingMark) {
    if (!hasFamily("Noto Sans CJK SC", "CJK")) GTEST_SKIP() << "the Noto fonts are not installed";
    const std::string body = "進行状況を端末間で同期できます";
    Label* probe = Label::createWithSystemFont(body, "Helvetica", 20);
    // The width holds the 15 characters of body but not the added mark. Moving the mark down alone
    // is not allowed, so the break goes back to the phrase end: 9 characters on the first line, 6
    // and the mark on the second.
    Label* l = Label::createWithSystemFont(body + "。", "Helvetica", 20,
                                           Size(probe->getContentSize().width + 1, 0));
    ASSERT_EQ(l->getStringNumLines(), 2);
    // "。" may not begin the second line; the particle "で" ends a phrase past half the width.
    EXPECT_EQ(textOf(l->getLines()[0]), "進行状況を端末間で");
    EXPECT_EQ(textOf(l->getLines()[1]), "同期できます。");

    Label* chinese =
        Label::createWithSystemFont("你好世界你好世界你好", "Helvetica", 20, Size(70, 0));
    EXPECT_GE(chinese->getStringNumLines(), 3);
    for (const auto& line : chinese->getLines()) EXPECT_LE(line.width, 70);
}

// Hyphens inside a word are a place to break; elsewhere words stay whole, and the widest one
// is what no wrap width below it can keep.
TEST_F(Labels, WordsBreakAtSpacesAndHyphensOnly) {
    if (!hasFamily("DejaVu Sans", "DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    Label* whole = Label::createWithSystemFont("Auto-cross", "DejaVu Sans", 20);
    Label* first = Label::createWithSystemFont("Auto-", "DejaVu Sans", 20);
    Label* second = Label::createWithSystemFont("cross", "DejaVu Sans", 20);
    // Two pixels short of the whole word, so a break is forced and the hyphen is the only place
    // for it.
    Label* l = Label::createWithSystemFont("Auto-cross", "DejaVu Sans", 20,
                                           Size(whole->getContentSize().width - 2, 0));
    ASSERT_EQ(l->getStringNumLines(), 2);
    EXPECT_EQ(textOf(l->getLines()[0]), "Auto-");
    EXPECT_EQ(textOf(l->getLines()[1]), "cross");
    // The hyphen belongs to the part before it, so the candidates are "Auto-" and "cross", not
    // "Auto-cross".
    EXPECT_FLOAT_EQ(l->getLongestWordWidth(),
                    std::max(first->getContentSize().width, second->getContentSize().width));

    // A French "?" stays with its word; a hyphen at a word's edge is no break.
    Label* question = Label::createWithSystemFont("Voulez-vous ?", "DejaVu Sans", 20);
    Label* probe = Label::createWithSystemFont("Voulez-vous", "DejaVu Sans", 20);
    // Wide enough for "Voulez-vous" but not for the "?" as well. The space before the mark is no
    // break, so the line splits at the hyphen and "vous ?" moves down together.
    question->setDimensions(probe->getContentSize().width + 2, 0);
    EXPECT_EQ(textOf(question->getLines().back()), "vous ?");
    Label* edge = Label::createWithSystemFont("- minus", "DejaVu Sans", 20);
    EXPECT_FLOAT_EQ(
        edge->getLongestWordWidth(),
        Label::createWithSystemFont("minus", "DejaVu Sans", 20)->getContentSize().width);
}

// The Chinese and Japanese texts the game ships, wrapped at widths from 6 to 24 characters:
// no line begins with a closing mark, small kana or the long-vowel mark, none ends with an
// opening mark, and the words of the lesson banner and the new-puzzle dialog seen broken stay
// whole where the text has a better place.
TEST_F(Labels, ShippedChineseAndJapaneseTextsBreakByTheirRules) {
    if (!hasFamily("Noto Sans CJK SC", "CJK")) GTEST_SKIP() << "the Noto fonts are not installed";
    const std::u32string never_first =
        U"、。，．・：；？！ー）」』】〕〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    const std::u32string never_last = U"（「『【〔〈《";
    // Decodes UTF-8 so that a mark can be compared as one unit. The lead byte gives the length n,
    // and 0x7F >> n keeps its payload bits. For "。" (E3 80 82) n is 3: the value goes from 0x03 to
    // 0xC0 to 0x3002. A sequence cut short at the end stops at the last byte instead of reading
    // past it.
    auto code_points = [](const std::string& s) {
        std::u32string out;
        for (size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t cp = n == 1 ? c : c & (0x7F >> n);
            for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            out.push_back(cp);
            i += n;
        }
        return out;
    };
    const char* kept_whole[] = {"ランダム", "変更", "しょう。"};
    const float em = 20.0f;
    int texts = 0;
    for (const char* language : {"ja", "zh-CN", "zh-TW"}) {
        std::ifstream in(std::string(KELO_SOURCE_DIR) + "/assets/strings/" + language +
                         "/Localizable.strings");
        ASSERT_TRUE(in) << language;
        std::string row;
        while (std::getline(in, row)) {
            // In a row like "a" = "bc"; eq is the quote closing the key, here 2, and end the one
            // closing the value, here 9. The value starts 5 characters after eq and has 9 - 2 - 5
            // = 2 characters. Rows without this form and empty values are skipped by the test
            // below.
            const size_t eq = row.find("\" = \"");
            const size_t end = row.rfind("\";");
            if (eq == std::string::npos || end == std::string::npos || end <= eq + 5) continue;
            std::string text = row.substr(eq + 5, end - eq - 5);
            // The row is raw file text, where a line break is still a backslash and an n; such
            // texts are left out.
            if (text.find("\\n") != std::string::npos) continue;
            ++texts;
            // Whole numbers this small are exact in a float, so the loop does reach 24: 19 widths
            // for each text, with one character taken as one em wide.
            for (float chars = 6; chars <= 24; chars += 1) {
                SCOPED_TRACE(std::string(language) + " \"" + text + "\" at " +
                             std::to_string(static_cast<int>(chars)) + " characters");
                Label* l = Label::createWithSystemFont(text, "Helvetica", em, Size(chars * em, 0));
                const auto& lines = l->getLines();
                for (size_t k = 0; k < lines.size(); ++k) {
                    const std::u32string cps = code_points(textOf(lines[k]));
                    if (cps.empty()) continue;
                    // The rules are about breaks, so the start of the first line and the end of
                    // the last are left as the text has them.
                    if (k > 0) {
                        EXPECT_EQ(never_first.find(cps.front()), std::u32string::npos);
                    }
                    if (k + 1 < lines.size()) {
                        EXPECT_EQ(never_last.find(cps.back()), std::u32string::npos);
                    }
                }
                // A word is checked just in texts that contain it; one unbroken occurrence in some
                // line is enough.
                for (const char* word : kept_whole) {
                    if (text.find(word) == std::string::npos) continue;
                    bool whole = false;
                    for (const auto& line : lines)
                        whole = whole || textOf(line).find(word) != std::string::npos;
                    std::string shown;
                    for (const auto& line : lines) shown += "[" + textOf(line) + "]";
                    EXPECT_TRUE(whole) << word << " in " << shown;
                }
            }
        }
    }
    // Guards the loops above: if the row format changed and nothing was parsed, they would pass
    // without testing a thing.
    EXPECT_GT(texts, 100);
}

TEST_F(Labels, RightToLeftRunsAreOrderedForDisplay) {
    if (!hasFamily("Noto Sans Hebrew", "Hebrew"))
        GTEST_SKIP() << "Noto Sans Hebrew is not installed";
    // A Latin paragraph keeps its runs in reading order; a Hebrew one shows the first run at
    // the right.
    Label* ltr = Label::createWithSystemFont("abc שלום", "Helvetica", 20);
    Label* rtl = Label::createWithSystemFont("שלום abc", "Helvetica", 20);
    ASSERT_EQ(ltr->getStringNumLines(), 1);
    ASSERT_EQ(rtl->getStringNumLines(), 1);
    const auto& a = ltr->getLines()[0].runs;
    const auto& b = rtl->getLines()[0].runs;
    ASSERT_GE(a.size(), 2u);
    ASSERT_GE(b.size(), 2u);
    EXPECT_FALSE(a.front().rtl);
    EXPECT_TRUE(a.back().rtl);
    EXPECT_FALSE(b.front().rtl);  // "abc" stands at the left
    EXPECT_EQ(b.front().text, "abc");
    EXPECT_TRUE(b.back().rtl);
    // rfind from 0 tests for a prefix, since the run may carry the space beside it too.
    EXPECT_EQ(b.back().text.rfind("שלום", 0), 0u);
}

TEST_F(Labels, TtfFilesMissingFontsAndDamagedText) {
    EXPECT_EQ(Label::createWithTTF("x", "no/such/font.ttf", 12), nullptr);
    auto faces = systemFontFaces("DejaVu Sans");
    if (faces.empty() || faces[0].file.find("DejaVuSans") == std::string::npos) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    Label* l = Label::createWithTTF("Hello", faces[0].file, 14);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isUsingTTF());
    // A configuration that cannot be loaded is refused whole: the size stays 14 instead of
    // becoming 20.
    EXPECT_FALSE(l->setTTFConfig(TTFConfig("no/such/font.ttf", 20)));
    EXPECT_EQ(l->getTTFConfig().font_size, 14);  // unchanged
    // Characters the file lacks are drawn with a system face.
    l->setString("Hello 你好");
    auto files = l->getFontFilesUsed();
    EXPECT_GE(files.size(), 2u);
    // Malformed UTF-8 is drawn as replacement characters, never read past its end.
    l->setString(std::string("ok \xC3", 4));
    EXPECT_EQ(l->getStringNumLines(), 1);
    // Three bytes of a four-byte sequence, two bytes that never occur in UTF-8, a zero byte and a
    // letter. The zero is added as its own string, as a plain literal would end there.
    l->setString(std::string("\xF0\x9F\x98", 3) + "\xFF\xFE" + std::string(1, '\0') + "z");
    EXPECT_NE(l->getTexture(), nullptr);
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size::ZERO);
    EXPECT_EQ(l->getTexture(), nullptr);
}

// Draws as the base class does and keeps a copy of each quad, so a test can inspect what a visit
// emitted.
class RecordingRenderer : public Renderer {
public:
    void drawQuad(const TexturedQuad& q) override {
        Renderer::drawQuad(q);
        quads.push_back(q);
    }
    std::vector<TexturedQuad> quads;
};

TEST_F(Labels, TextColourCombinesWithTheNodeTintAndOpacity) {
    if (!hasFamily("DejaVu Sans", "DejaVuSans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    Label* l = Label::createWithSystemFont("Tint", "DejaVu Sans", 16);
    l->setTextColor(Color4B(200, 100, 50, 128));
    l->setColor(Color3B(255, 0, 255));
    l->setOpacity(128);
    RecordingRenderer r;
    l->visit(&r, AffineTransform::IDENTITY, 0);
    ASSERT_EQ(r.quads.size(), 1u);
    // Channels multiply as fractions of 255: red 200 * 255 / 255 = 200, green 100 * 0 = 0, blue 50
    // * 255 / 255 = 50, and alpha 128 * 128 / 255 = 64.25, which gives 64.
    EXPECT_EQ(r.quads[0].color, Color4B(200, 0, 50, 64));
    EXPECT_EQ(r.quads[0].texture, l->getTexture());
}

}  // namespace
