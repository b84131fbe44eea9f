// Wrapped texts in three scripts (Latin in the game font, Arabic and Chinese in the system
// font) inside widths set by rules, drawn offscreen and compared with the reference picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "image_fixture.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/localization.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"
#include "kelo/ui/text.h"

class TextRender : public pictures_test::RenderTest {
protected:
    // The loaded strings, the screen setting and the singletons are shared by the whole process,
    // so they are cleared here to keep them from reaching another test.
    void TearDown() override {
        pictures_test::RenderTest::TearDown();
        localization::clear();
        screen::reset();
        t_singletons::destroy_all();
    }
};

TEST_F(TextRender, WrappedTextInThreeScripts) {
    // Other fonts would give other glyphs and line breaks, so the test is skipped where the
    // reference fonts are absent and does not fail on the picture.
    if (!pictures_test::referenceFontsInstalled()) {
        GTEST_SKIP() << "fonts-dejavu-core, fonts-noto-core and fonts-noto-cjk are needed";
    }
    screen::setPaper(300);
    const std::string folder = std::string(KELO_BINARY_DIR) + "/pictures_text_render/";
    engine::FileUtils::getInstance()->createDirectory(folder);
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
        "\"Latin\" = \"Fill the cells so that every row and column shows its clue numbers.\";\n"
        "\"Arabic\" = \"املأ الخلايا بحيث يطابق كل صف وعمود أرقام التلميح الخاصة به\";\n"
        "\"Chinese\" = \"填充方格，使每一行和每一列都符合它的提示数字。\";\n",
        folder + "Localizable.strings"));
    localization::clear();
    ASSERT_TRUE(localization::loadStrings(folder + "Localizable.strings"));
    // Texts take their colour by index, 0 below, so the palette must be read before one is
    // created.
    ASSERT_TRUE(t_singleton<Resources>::i()->readColors());

    engine::Scene* scene = makeView(300, 330, engine::Color4B(236, 230, 214, 255));
    ASSERT_NE(scene, nullptr);
    struct Line {
        const char* key;
        kelo::Text::FontType font;
        float y;
    } lines[] = {{"Latin", kelo::Text::FONT_GAME, 270},
                 {"Arabic", kelo::Text::FONT_SYSTEM, 165},
                 {"Chinese", kelo::Text::FONT_SYSTEM, 60}};
    // Each box is 100 high and centred on its y, so the three cover 220 to 320, 115 to 215 and 10
    // to 110 and stay 5 points apart.
    for (const auto& line : lines) {
        kelo::Node* box = kelo::Node::create();
        box->setAbsoluteSize(220, 100);
        box->setAbsolutePosition(150, line.y);
        scene->addChild(box);
        kelo::Text* text = kelo::Text::create(line.key, 18, 0, line.font);
        // The rule fixes only the width, at the box's 220 points; the height of 0 leaves it to the
        // wrapped lines.
        text->setRelativeSizeByParent(1, 0);
        text->setRelativePositionByParent(0.5f, 0.5f);
        box->addChild(text);
    }
    pictures_test::expectMatchesReference(capture(), "wrapped_text");
}
