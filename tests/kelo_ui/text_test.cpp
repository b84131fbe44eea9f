// Texts: localization, font choice, wrapping at a width a rule gives and taking the label's
// height, re-wrapping a new string, fitting inside a parent, size changes; labels; glyph
// batches.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/file_utils.h"
#include "image_fixture.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/text.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using kelo::Text;

namespace {

// Serves as the value of the key Long; it has to be much wider than 200 points on one line,
// because the wrapping and fitting cases depend on that.
const char* const kLong =
    "A longer sentence that cannot stand on one line of two hundred points in this font at this "
    "size";

// Gives each test its own strings file, English as the language and a loaded palette. The strings,
// the screen and the singletons are global, so TearDown resets them, and what one test changes,
// such as the language, does not reach the next.
class Texts : public pictures_test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        screen::setPaper(300);  // nominal sizes are point sizes
        // One folder per test: ctest runs the tests of this suite side by side.
        std::string folder = std::string(KELO_BINARY_DIR) + "/pictures_text/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        engine::FileUtils::getInstance()->createDirectory(folder);
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
            std::string("\"Short\" = \"Play\";\n\"Long\" = \"") + kLong +
                "\";\n\"Sync\" = \"Synchronize\";\n",
            folder + "Localizable.strings"));
        localization::clear();
        ASSERT_TRUE(localization::loadStrings(folder + "Localizable.strings"));
        localization::setCurrentSupportedByRedIduFont("en");
        ASSERT_TRUE(t_singleton<Resources>::i()->readColors());
    }
    void TearDown() override {
        localization::clear();
        screen::reset();
        t_singletons::destroy_all();
        PictureTest::TearDown();
    }
    // A 200 x 300 widget in the scene with the text as its child, width by the parent's.
    Text* wrappedText(const std::string& key) {
        kelo::Node* parent = kelo::Node::create();
        parent->setAbsoluteSize(200, 300);
        scene->addChild(parent);
        Text* text = Text::create(key, 14, 0, Text::FONT_GAME);
        text->setRelativeSizeByParent(1, 0);
        parent->addChild(text);
        kelo::Node::updateNodes();
        return text;
    }
};

}  // namespace

// setString looks its argument up and shows it unchanged when there is no such key. setRawString
// skips the lookup, so the same word Sync stays as it is there and becomes Synchronize through
// setString.
TEST_F(Texts, StringsAreKeysExceptRawOnes) {
    Text* text = Text::create("Short", 14, 0, Text::FONT_GAME);
    EXPECT_EQ(text->getString(), "Play");
    text->setString("No such key");
    EXPECT_EQ(text->getString(), "No such key");
    text->setRawString("Sync");  // user data that happens to be a key
    EXPECT_EQ(text->getString(), "Sync");
    text->setString("Sync");
    EXPECT_EQ(text->getString(), "Synchronize");
}

// Only FONT_BY_LANGUAGE looks at the current language, and it is resolved once at creation:
// getFontType() returns the font in use, not the one asked for. An explicit choice holds in any
// language, as the row with ja and FONT_GAME shows.
TEST_F(Texts, FontTypeFollowsTheLanguageAndSurvivesASizeChange) {
    struct Case {
        const char* language;
        Text::FontType asked;
        Text::FontType used;
    } cases[] = {{"en", Text::FONT_BY_LANGUAGE, Text::FONT_GAME},
                 {"ja", Text::FONT_BY_LANGUAGE, Text::FONT_SYSTEM},
                 {"ja", Text::FONT_GAME, Text::FONT_GAME},
                 {"en", Text::FONT_SYSTEM, Text::FONT_SYSTEM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " asked " + std::to_string(c.asked));
        localization::setCurrentSupportedByRedIduFont(c.language);
        Text* text = Text::create("Short", 14, 0, c.asked);
        EXPECT_EQ(text->getFontType(), c.used);
        EXPECT_EQ(text->getLabel()->isUsingTTF(), c.used == Text::FONT_GAME);
        if (c.used == Text::FONT_SYSTEM) {
            EXPECT_EQ(text->getLabel()->getSystemFontName(), "Helvetica");
        }
        EXPECT_EQ(text->getLabel()->getFontSize(), 14.0f);
        // The language changes; a new size keeps the font chosen at creation.
        localization::setCurrentSupportedByRedIduFont(std::string(c.language) == "en" ? "ja"
                                                                                      : "en");
        text->setSize(18);
        EXPECT_EQ(text->getFontType(), c.used);
        EXPECT_EQ(text->getLabel()->isUsingTTF(), c.used == Text::FONT_GAME);
        EXPECT_EQ(text->getLabel()->getFontSize(), 18.0f);
        // The size change must also keep the string that was already looked up.
        EXPECT_EQ(text->getString(), "Play");
    }
}

// No rule gives this text a width, so it stays on one line however long it is, and the node takes
// the label's size in both directions.
TEST_F(Texts, WithoutAWidthATextNeverWraps) {
    Text* text = Text::create("Long", 14, 0, Text::FONT_GAME);
    EXPECT_EQ(text->getLabel()->getStringNumLines(), 1);
    EXPECT_EQ(text->getContentSize(), text->getLabel()->getContentSize());
    EXPECT_GT(text->getContentSize().width, 400.0f);
}

// The width flows from parent to node to label, and the height flows back from the label to the
// node. The label gets the dimensions (200, 0), where 0 leaves the height open, so it can grow
// with the number of lines.
TEST_F(Texts, AWidthFromARuleWrapsTheLabelAndTheNodeTakesItsHeight) {
    Text* one_line = Text::create("Short", 14, 0, Text::FONT_GAME);
    Text* text = wrappedText("Long");
    EXPECT_EQ(text->getContentSize().width, 200.0f);
    EXPECT_EQ(text->getWrapWidth(), 200.0f);
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(200, 0));
    EXPECT_GT(text->getLabel()->getStringNumLines(), 2);
    EXPECT_EQ(text->getContentSize().height, text->getLabel()->getContentSize().height);
    EXPECT_GT(text->getContentSize().height, 2 * one_line->getContentSize().height);
    // The label stays centred in the node, so its x is half of 200 and its y must follow the
    // height once the lines are known.
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(100, text->getContentSize().height / 2));
    // Taking over the label's height changes the node's size, which could ask for another layout
    // pass; an empty queue shows that this comes to rest.
    EXPECT_EQ(kelo::Node::getUpdateQueueSize(), 0u);  // the loop settles
}

// The wrap width outlives the string it was first used for. A new string is wrapped by the label
// at once, while the node's height is read only after the next layout pass.
TEST_F(Texts, ALongerNewStringWrapsAtTheRuleWidth) {
    Text* text = wrappedText("Short");
    const float one_line = text->getContentSize().height;
    EXPECT_EQ(text->getLabel()->getStringNumLines(), 1);

    text->setString("Long");
    EXPECT_GT(text->getLabel()->getStringNumLines(), 2);  // at once
    EXPECT_EQ(text->getLabel()->getContentSize().width, 200.0f);
    kelo::Node::updateNodes();
    EXPECT_EQ(text->getContentSize().width, 200.0f);
    EXPECT_EQ(text->getContentSize().height, text->getLabel()->getContentSize().height);
    EXPECT_GT(text->getContentSize().height, 2 * one_line);

    // Going back to the short string must also shrink the node, so the height is not merely the
    // largest one seen so far.
    text->setString("Short");
    kelo::Node::updateNodes();
    EXPECT_EQ(text->getLabel()->getStringNumLines(), 1);
    EXPECT_EQ(text->getContentSize().height, one_line);
}

// The wrap width and the colour are set before the size changes and must both still hold
// afterwards. The larger font needs more height at the same 200 points.
TEST_F(Texts, ANewSizeKeepsTheWrapColourAndTakesTheNewHeight) {
    Text* text = wrappedText("Long");
    const float before = text->getContentSize().height;
    text->setColor(engine::Color3B(10, 20, 30));
    text->setSize(20);
    kelo::Node::updateNodes();
    EXPECT_EQ(text->getLabel()->getDimensions(), Size(200, 0));
    EXPECT_GT(text->getContentSize().height, before);
    EXPECT_EQ(text->getContentSize().height, text->getLabel()->getContentSize().height);
    EXPECT_EQ(text->getLabel()->getTextColor(), engine::Color4B(10, 20, 30, 255));
}

// A fitted text keeps inside its parent: it shrinks on one line while 70 % suffices, wraps at
// 70 % beyond, and shrinks further when its lines are taller than the parent. A new string is
// fitted at once.
TEST_F(Texts, AFittedTextStaysInsideItsParent) {
    Text* probe = Text::create("Long", 14, 0, Text::FONT_GAME);
    // The width on one line at full size, from which the second case derives a parent that is just
    // a little too narrow.
    const Size natural = probe->getLabel()->getContentSize();
    const struct {
        const char* name;
        const char* key;
        float width, height;
        float min_scale, max_scale;
        bool wraps;
    } cases[] = {
        {"room enough", "Short", 200, 100, 1, 1, false},
        {"a little too wide: shrinks", "Long", natural.width * 0.85f, 100, 0.84f, 0.86f, false},
        {"far too wide: wraps at 70 %", "Long", 200, 300, 0.7f, 0.7f, true},
        {"wrapped and too tall: shrinks below 70 %", "Long", 200, 30, 0.05f, 0.69f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kelo::Node* parent = kelo::Node::create();
        // The text is 0.9 of its parent's width, so dividing by 0.9 gives it exactly c.width.
        parent->setAbsoluteSize(c.width / 0.9f, c.height);
        scene->addChild(parent);
        // Starts with the short string, so that the later setString() has to do the fitting
        // itself.
        Text* text = Text::create("Short", 14, 0, Text::FONT_GAME);
        text->setRelativeSizeByParent(0.9f, 0);
        text->setFitToParent(true);
        parent->addChild(text);
        kelo::Node::updateNodes();
        text->setString(c.key);
        // The first pass checks the state right after setString(), the second the state after a
        // layout pass; both must meet the same limits.
        for (int pass = 0; pass < 2; ++pass) {
            const engine::Label* label = text->getLabel();
            EXPECT_GE(label->getScale(), c.min_scale);
            EXPECT_LE(label->getScale(), c.max_scale);
            EXPECT_EQ(label->getStringNumLines() > 1, c.wraps);
            EXPECT_LE(label->getContentSize().width * label->getScale(), c.width + 0.5f);
            EXPECT_LE(text->getContentSize().height, c.height * Text::FIT_HEIGHT_SHARE + 0.5f);
            // The label keeps its unscaled content size, so the node has to take the height as
            // drawn, with the scale applied.
            EXPECT_FLOAT_EQ(text->getContentSize().height,
                            label->getContentSize().height * label->getScale());
            kelo::Node::updateNodes();  // the layout pass keeps what setString fitted
        }
        parent->removeFromParent();
    }
}

// An int is an index into the palette and a Color3B is used directly. Both reach the label as its
// text colour with full opacity.
TEST_F(Texts, Colours) {
    Resources* resources = t_singleton<Resources>::i();
    Text* text = Text::create("Short", 14, 0, Text::FONT_GAME);
    EXPECT_EQ(text->getLabel()->getTextColor(), engine::Color4B(resources->getColor(0), 255));
    text->setColor(2);
    EXPECT_EQ(text->getLabel()->getTextColor(), engine::Color4B(resources->getColor(2), 255));
    text->setColor(engine::Color3B::RED);
    EXPECT_EQ(text->getLabel()->getTextColor(), engine::Color4B(255, 0, 0, 255));
}

// A kelo::Label follows the same rules as a Text: setString looks up a key and setRawString does
// not.
TEST_F(Texts, LabelsLocalizeEveryString) {
    kelo::Label* label = kelo::Label::create("Short", 16.0f, 0, kelo::Label::FONT_GAME);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Play");
    EXPECT_TRUE(label->isUsingTTF());
    EXPECT_EQ(label->getFontSize(), 16.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    label->setString("Sync");
    EXPECT_EQ(label->getString(), "Synchronize");
    label->setRawString("Sync");
    EXPECT_EQ(label->getString(), "Sync");

    // A Label::Size is a nominal size, which equals points only because SetUp sets the paper to
    // 300. The width of 150 makes the long string wrap.
    kelo::Label* nominal =
        kelo::Label::create("Long", kelo::Label::Size(12), 150, kelo::Label::FONT_GAME);
    EXPECT_EQ(nominal->getFontSize(), 12.0f);
    EXPECT_GT(nominal->getStringNumLines(), 1);
    // Arabic is not shown in the game font, so FONT_BY_LANGUAGE falls to the system font here as
    // it does for Japanese.
    localization::setCurrentSupportedByRedIduFont("ar");
    kelo::Label* system =
        kelo::Label::create("Short", kelo::Label::Size(12), kelo::Label::FONT_BY_LANGUAGE);
    EXPECT_FALSE(system->isUsingTTF());
    EXPECT_EQ(system->getSystemFontName(), "Helvetica");
}

// ---- Glyph batches ----------------------------------------------------------------------------

namespace {

// Adds three glyphs cut side by side from one texture, with sizes 10 x 20, 12 x 20 and 8 x 16. The
// 3 is the lower one, so distances that depend on glyph height differ between strings. The batches
// put their sprites straight into parent, which makes its child count a check on what they add and
// remove.
class Batches : public Texts {
protected:
    void SetUp() override {
        Texts::SetUp();
        engine::Texture2D* texture = pictures_test::makeTexture(64, 64);
        glyphs = {{'1', engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 20))},
                  {'2', engine::SpriteFrame::createWithTexture(texture, Rect(10, 0, 12, 20))},
                  {'3', engine::SpriteFrame::createWithTexture(texture, Rect(22, 0, 8, 16))}};
        parent = engine::Node::create();
        scene->addChild(parent);
    }
    // A space has a null entry in the sprite list; it is turned into (-1, -1), a position that no
    // glyph in these cases takes.
    std::vector<Vec2> positions(const kelo::Label_batch& batch) {
        std::vector<Vec2> out;
        for (engine::Sprite* s : batch.get_sprites())
            out.push_back(s ? s->getPosition() : Vec2(-1, -1));
        return out;
    }
    kelo::Label_batch::GlyphMap glyphs;
    engine::Node* parent = nullptr;
};

}  // namespace

// For 1 2 the second glyph starts at 10 + 0.4 x 20 = 18 and the size is 18 + 12 = 30 by 20. At
// scale 2 it stands at 5 + 2 x 18 = 41, while get_size() stays unscaled. An anchor of 0.5 moves
// everything by half the size, (-15, -10).
TEST_F(Batches, GlyphsAndSpacesAdvanceByTheTallestGlyph) {
    const Vec2 none(-1, -1);
    struct Case {
        const char* text;
        float scale;
        Vec2 anchor;
        Vec2 at;
        Size size;
        std::vector<Vec2> positions;
    } cases[] = {
        // The 2 stands (width of the 1 + 0.4 x its height) x scale right of the 1.
        {"1 2", 1, Vec2(0, 0), Vec2(0, 0), Size(30, 20), {Vec2(0, 0), none, Vec2(18, 0)}},
        {"1 2", 2, Vec2(0, 0), Vec2(5, 7), Size(30, 20), {Vec2(5, 7), none, Vec2(41, 7)}},
        {"1 2",
         1,
         Vec2(0.5f, 0.5f),
         Vec2(0, 0),
         Size(30, 20),
         {Vec2(-15, -10), none, Vec2(3, -10)}},
        // A leading space advances nothing; a glyph without a frame is left out.
        {" 3", 1, Vec2(0, 0), Vec2(0, 0), Size(8, 16), {none, Vec2(0, 0)}},
        {"3x1", 1, Vec2(0, 0), Vec2(0, 0), Size(19.6f, 20), {Vec2(0, 0), Vec2(9.6f, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at scale " + std::to_string(c.scale));
        auto batch = kelo::Label_batch::create(parent, glyphs);
        batch->set_scale(c.scale);
        batch->set_anchor_point(c.anchor);
        batch->set_position(c.at);
        batch->set_string(c.text);
        EXPECT_EQ(batch->get_string(), c.text);
        EXPECT_TRUE(batch->get_size().equals(c.size))
            << batch->get_size().width << " x " << batch->get_size().height;
        auto got = positions(*batch);
        // Stops the test on a wrong count, since the loop below indexes both lists together.
        ASSERT_EQ(got.size(), c.positions.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].fuzzyEquals(c.positions[i], 1e-4f))
                << i << ": " << got[i].x << ", " << got[i].y;
        }
        // An empty string removes the sprites from parent, which the next case uses again.
        batch->set_string("");
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_EQ(batch->get_size(), Size::ZERO);
    }
}

// Settings have to work in both directions: changed after the string, they reach the sprites
// already there, and a later string creates new sprites that take them over.
TEST_F(Batches, ANewStringReplacesTheGlyphsAndSettingsReachEverySprite) {
    auto batch = kelo::Label_batch::create(parent, glyphs);
    batch->set_string("123");
    batch->set_string("21");
    // Two children, not five: the sprites of 123 are gone from the parent.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // The pointers are used without a null check, which holds only because the string contains no
    // space.
    for (engine::Sprite* s : batch->get_sprites()) {
        EXPECT_EQ(s->getParent(), parent);
        EXPECT_EQ(s->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(s->getColor(), engine::Color3B::BLACK);
    }
    batch->set_color(3);
    batch->set_visible(false);
    batch->set_scale(1.5f);
    int count = 0;
    batch->run_for_all([&](engine::Sprite* s) {
        ++count;
        EXPECT_EQ(s->getColor(), t_singleton<Resources>::i()->getColor(3));
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(s->getScale(), 1.5f);
    });
    // Without the count the checks inside the callback would also pass if it never ran.
    EXPECT_EQ(count, 2);
    batch->set_string("3");  // new glyphs take the colour and scale
    EXPECT_EQ(batch->get_sprites()[0]->getColor(), t_singleton<Resources>::i()->getColor(3));
    EXPECT_EQ(batch->get_sprites()[0]->getScale(), 1.5f);
}
