// The puzzle screen's dialogs on the fixture catalogue, on a started game
// (test_support::Started_screens): a stand-in puzzle screen registered as "game" on the root, on
// which the dialogs are shown. Touches are given in world points.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "game/screens/layouts.h"
#include "kelo/core/t_create.h"
#include "kelo/ui/button.h"
#include "kelo/ui/node.h"
#include "tests/support/started_screens.h"

namespace dialog_test {

constexpr float kWidth = test_support::kScreensWidth;
constexpr float kHeight = test_support::kScreensHeight;

using screen_test::Named_layout;

class DialogFixture : public test_support::Started_screens {
protected:
    void SetUp() override {
        Started_screens::SetUp();
        game = Named_layout::make(Layouts::GAME);
        root->showLayout(game, kelo::Common_base_layout::IMMEDIATE);
        frames(5);
    }

    // Shows the dialog on the stand-in puzzle screen and lets it settle.
    template <class D>
    D* show(D* dialog) {
        dialog->showOn(game, kelo::Common_base_layout::SEQUENTIAL);
        frames(40);
        return dialog;
    }
    // The dialog now shown on the puzzle screen, or null.
    kelo::Common_base_layout* shown() const {
        return game->get_child_layout(kelo::Common_base_layout::LAYOUT_CURRENT);
    }

    // A tap at the middle of a node (the view is the world upside down).
    void tap(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        const engine::Vec2 p =
            node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        const engine::TouchPoint touch{1, {p.x, kHeight - p.y}};
        dispatcher->handleTouchesBegin({touch});
        dispatcher->handleTouchesEnd({touch});
    }

    Named_layout* game = nullptr;
};

}  // namespace dialog_test
