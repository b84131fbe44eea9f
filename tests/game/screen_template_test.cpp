// The smallest screen the headless runner opens, and its test: copy this file to start a new
// screen. A real screen lives in game/screens/<name>_layout.{h,cpp}, with its id in Layouts.
#include <string>

#include "game/screens/base_layout.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/text.h"
#include "screens_fixture.h"

using screens_test::ScreensTest;
using T = kelo::Common_base_layout::Transition;

namespace {

class Template_layout : public BaseLayout {
public:
    static inline const std::string NAME = "template";  // a real screen's id is in Layouts
    static inline const std::string TITLE = "title";

    // Second phase, run by the screen stack when the screen is first shown: build the widgets,
    // placed by rules relative to the screen.
    bool init() override {
        if (!BaseLayout::init()) return false;
        logger::addEvent(__PRETTY_FUNCTION__);
        kelo::Text* title = kelo::Text::create("Settings", 18);
        title->setName(TITLE);
        title->setRelativePositionByParent(0.5f, 0.8f);
        addChild(title);
        return true;
    }
    const std::string& get_layout_name() const override { return NAME; }
    void onBackKeyDown() override {
        logger::addEvent(__PRETTY_FUNCTION__);
        hide();
    }
};

}  // namespace

TEST_F(ScreensTest, TemplateScreenOpensOnTheHostAndTheBackKeyClosesIt) {
    auto* screen = t_create<Template_layout>::create();
    engine::RefPtr<Template_layout> keep(screen);
    EXPECT_FALSE(screen->is_initialized());  // made, not built: showing builds it
    screen->showOn(host, T::IMMEDIATE);
    frames(5);
    ASSERT_TRUE(screen->is_initialized());
    ASSERT_NE(screen->getParent(), nullptr);
    auto* title = screen->getChildByName(Template_layout::TITLE);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->getPosition().y, 0.8f * screens_test::kHeight, 1.0f);

    back_key();
    frames(40);
    EXPECT_EQ(screen->getParent(), nullptr);
}
