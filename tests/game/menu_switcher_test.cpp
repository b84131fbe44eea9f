// The heads-up menu: folded entries hidden and disabled, a tap fans them out one entry height
// apart (below when it opens up, above otherwise), a second tap folds them; the listener hears
// each new state; ui version 1 draws with the second set of frames.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/menu_switcher.h"
#include "screens_fixture.h"

namespace {

using screens_test::centre_of;

// Each test builds its menu through make(), whose callbacks write to the two vectors here, so a
// test checks behaviour by comparing those records.
class MenuSwitcherTest : public screens_test::ScreensTest {
protected:
    MenuSwitcher* make(bool open_up = true) {
        MenuSwitcher* menu = MenuSwitcher::create();
        // Null goes back to the caller because a fatal ASSERT_ cannot stand in a function that
        // returns a value; the tests assert on the result instead.
        if (menu == nullptr) return nullptr;
        menu->setOpenUp(open_up);
        menu->setPosition(240, 400);
        menu->setOnTouchListener([this](bool open) { heard.push_back(open); });
        for (int i = 0; i < 3; ++i)
            menu->addButton(textures::ICON_HUD_TRASH, 1.0f, [this, i] { chosen.push_back(i); });
        host->addChild(menu);
        return menu;
    }
    std::vector<bool> heard;
    std::vector<int> chosen;
};

TEST_F(MenuSwitcherTest, TapFansTheEntriesOutAndFoldsThemBack) {
    for (bool open_up : {true, false}) {
        SCOPED_TRACE(open_up ? "opens up" : "opens down");
        heard.clear();
        MenuSwitcher* menu = make(open_up);
        ASSERT_NE(menu, nullptr);
        const engine::Size size = menu->getContentSize();
        ASSERT_GT(size.height, 0);
        for (auto* b : menu->getButtons()) {
            EXPECT_FALSE(b->isVisible());
            EXPECT_FALSE(b->isEnabled());
        }
        tap(menu);
        frames(30);
        EXPECT_TRUE(menu->isOpen());
        int k = 0;
        for (auto* b : menu->getButtons()) {
            ++k;
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(b->isEnabled());
            const float dy = b->getPosition().y - size.height * 0.5f;
            // Entries rest at half the menu's height and k counts from 1. With a height of 100,
            // the third entry of a menu that opens up lies 3 * 105 = 315 below its rest place, at
            // y = -265.
            EXPECT_NEAR(dy, (open_up ? -1.0f : 1.0f) * k * size.height * 1.05f, 0.5f) << k;
        }
        menu->performTouchUp();
        frames(30);
        EXPECT_FALSE(menu->isOpen());
        for (auto* b : menu->getButtons()) {
            EXPECT_FALSE(b->isVisible());
            EXPECT_FALSE(b->isEnabled());
            EXPECT_NEAR(b->getPosition().y, size.height * 0.5f, 0.01f);
        }
        EXPECT_EQ(heard, (std::vector<bool>{true, false}));
        // Both passes put their menu at the same point, so the first must go before the second is
        // tapped.
        menu->removeFromParent();
    }
}

TEST_F(MenuSwitcherTest, AnOpenEntryRunsItsFunctionAndAFoldedOneDoesNot) {
    MenuSwitcher* menu = make(false);
    ASSERT_NE(menu, nullptr);
    // getOpenPosition counts entries from 1, so 2 is the entry that pushes index 1. The point is
    // taken while folded and tapped in both states, so only the open state can explain the
    // different outcome.
    const engine::Vec2 second = menu->convertToWorldSpace(menu->getOpenPosition(2));
    tap(second);
    frames(30);
    EXPECT_TRUE(chosen.empty());
    menu->performTouchUp();
    frames(30);
    tap(second);
    frames(2);
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    // An entry added while open fans out at once.
    auto* late = menu->addButton(textures::ICON_HUD_LOAD, 1.0f, {});
    frames(30);
    EXPECT_TRUE(late->isEnabled());
    // Three entries came from make(), so the late one takes the fourth place.
    EXPECT_NEAR(late->getPosition().y, menu->getOpenPosition(4).y, 0.5f);
}

TEST_F(MenuSwitcherTest, MaximumOpacityAndTheSecondUiVersion) {
    t_singleton<Preferences>::i()->set_ui_version(1);
    MenuSwitcher* menu = make();
    ASSERT_NE(menu, nullptr);
    menu->set_max_opacity(200);
    EXPECT_EQ(menu->getMaxOpacity(), 200);
    EXPECT_GT(menu->getContentSize().width, 0);
}

}  // namespace
