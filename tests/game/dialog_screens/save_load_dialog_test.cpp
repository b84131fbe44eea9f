// The save/load dialog: the four slots topped up once and kept, their 2 x 2 order, a tap that
// hides the dialog before handing over that slot's save, the badge of each mode, and the
// thumbnails that arrive from the worker.
#include <memory>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "game/screens/save_load_dialog.h"
#include "kelo/core/async_task.h"
#include "kelo/core/base/singleton.h"
#include "kelo/ui/image.h"
#include "tests/support/gate.h"

using dialog_test::DialogFixture;

namespace {

// Opens the dialog for a puzzle in save or load mode and checks it against the saves the table
// holds. The slot callback records each save handed over and, in step with it, whether the dialog
// was still shown at that moment. Tests that wait on thumbnails or hold the worker run under a
// second suite name for the same fixture. Where a dialog is reopened in one test, the previous one
// is closed and given 40 frames first.
class SaveLoadDialog : public DialogFixture {
protected:
    SaveLoadDialogLayout* open(int puzzle_id, bool save_mode) {
        auto* dialog = t_create<SaveLoadDialogLayout>::create();
        dialog->set_puzzle_id(puzzle_id);
        dialog->set_save_mode(save_mode);
        dialog->set_slot_callback([this](const std::shared_ptr<Save>& save) {
            chosen.push_back(save);
            chosen_while_shown.push_back(shown() != nullptr);
        });
        return show(dialog);
    }
    static Saves* saves() { return t_singleton<Saves>::i(); }

    std::vector<std::shared_ptr<Save>> chosen;
    std::vector<bool> chosen_while_shown;
};

// The thumbnails are drawn on the worker.
using SaveLoadDialogThreaded = SaveLoadDialog;

}  // namespace

TEST_F(SaveLoadDialog, FirstOpenCreatesFourEmptySlotsAndLaterOpensKeepThem) {
    // Starting with no slots shows that the four found later were made by opening the dialog.
    ASSERT_TRUE(saves()->get(10, false).empty());
    // A main save is not a slot.
    Save::create(10, "1..1", false, true, "", false);
    SaveLoadDialogLayout* dialog = open(10, true);
    const auto slots = saves()->get(10, false);
    ASSERT_EQ(slots.size(), 4u);
    for (const auto& slot : slots) {
        EXPECT_EQ(slot->getData(), "");
        EXPECT_FALSE(slot->solved);
    }
    EXPECT_EQ(dialog->get_slot_buttons().size(), 4u);
    dialog->onBackKeyDown();
    frames(40);

    SaveLoadDialogLayout* again = open(10, false);
    EXPECT_EQ(saves()->get(10, false).size(), 4u);
    ASSERT_EQ(again->get_saves().size(), 4u);
    // Comparing ids position by position shows that the second open reused the same rows in the
    // same order, not four fresh ones.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(again->get_saves()[i]->id, slots[i]->id);
    // The main save is still there and still single, so topping up neither counted nor copied it.
    EXPECT_EQ(saves()->get(10, true).size(), 1u);
}

TEST_F(SaveLoadDialog, ExistingSlotsAreToppedUpInTableOrder) {
    auto first = Save::create(12, "1...", false, false, "", false);
    SaveLoadDialogLayout* dialog = open(12, true);
    ASSERT_EQ(dialog->get_saves().size(), 4u);
    // With one slot stored beforehand, three are added after it, and the old one keeps index 0 and
    // its board.
    EXPECT_EQ(dialog->get_saves()[0]->id, first->id);
    EXPECT_EQ(dialog->get_saves()[0]->getData(), "1...");
}

TEST_F(SaveLoadDialog, SlotsZeroAndOneFormTheTopRow) {
    SaveLoadDialogLayout* dialog = open(12, true);
    // Updates the nodes before their world positions are read below.
    kelo::Node::updateNodes();
    const auto& buttons = dialog->get_slot_buttons();
    ASSERT_EQ(buttons.size(), 4u);
    std::vector<engine::Vec2> at;
    for (auto* b : buttons) {
        const engine::Size& s = b->getContentSize();
        // The button's centre is converted, so the comparisons below are between centres in one
        // common space.
        at.push_back(b->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }
    EXPECT_FLOAT_EQ(at[0].y, at[1].y);
    EXPECT_FLOAT_EQ(at[2].y, at[3].y);
    // World y grows upwards, so the larger value is the upper row.
    EXPECT_GT(at[0].y, at[2].y);
    EXPECT_LT(at[0].x, at[1].x);
    EXPECT_FLOAT_EQ(at[0].x, at[2].x);
    // d = (0.8 p - 4 b) / 2.
    const float d = (0.8f * static_cast<float>(screen::getPaper()) -
                     4.0f * static_cast<float>(screen::getBorder())) *
                    0.5f;
    // For example, a paper of 1000 and a border of 20 give (800 - 80) / 2 = 360; one unit is
    // allowed for rounding.
    EXPECT_NEAR(buttons[0]->getContentSize().width, d, 1.0f);
}

TEST_F(SaveLoadDialog, ATapHidesTheDialogThenHandsOverThatSlotsSave) {
    for (bool save_mode : {true, false}) {
        SCOPED_TRACE(save_mode ? "save mode" : "load mode");
        chosen.clear();
        chosen_while_shown.clear();
        SaveLoadDialogLayout* dialog = open(13, save_mode);
        ASSERT_EQ(dialog->get_slot_buttons().size(), 4u);
        // Read before the tap, since the dialog is hidden by the time the result is checked.
        const int expected = dialog->get_saves()[2]->id;
        tap(dialog->get_slot_buttons()[2]);
        frames(40);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0]->id, expected);
        // A single false means the callback ran once, after the dialog had gone.
        EXPECT_EQ(chosen_while_shown, std::vector<bool>{false});
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(SaveLoadDialogThreaded, BadgeFollowsTheModeAndShowsWithTheThumbnail) {
    const struct {
        bool save_mode;
        const kelo::Frame* mark;
    } cases[] = {{true, &textures::PUZZLE_STATUS_SAVE}, {false, &textures::PUZZLE_STATUS_LOAD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save_mode ? "save mode" : "load mode");
        SaveLoadDialogLayout* dialog = open(22, c.save_mode);
        ASSERT_EQ(dialog->get_slot_buttons().size(), 4u);
        for (kelo::Button* button : dialog->get_slot_buttons()) {
            auto* status =
                dynamic_cast<kelo::Image*>(button->get_child(SaveLoadDialogLayout::STATUS));
            ASSERT_NE(status, nullptr);
            kelo::Image* mark = nullptr;
            // The mark is an image nested in the status image; if there were several, the last one
            // would be compared.
            for (auto* child : status->getChildren()) {
                if (auto* image = dynamic_cast<kelo::Image*>(child)) mark = image;
            }
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->getSprite()->getSpriteFrame(), c.mark->get_frame());
        }
        // The thumbnails come back from the worker; each brings its frame and badge in.
        ASSERT_TRUE(frames_until([&] {
            // Waits until the back of every button is visible, as one thumbnail alone says nothing
            // about the other three.
            for (kelo::Button* button : dialog->get_slot_buttons()) {
                if (!button->get_child(SaveLoadDialogLayout::BACK)->isVisible()) return false;
            }
            return true;
        }));
        // Extra frames let the badges reach full opacity before it is compared with 255.
        frames(30);
        for (kelo::Button* button : dialog->get_slot_buttons()) {
            EXPECT_TRUE(button->get_child(SaveLoadDialogLayout::STATUS)->isVisible());
            EXPECT_EQ(button->get_child(SaveLoadDialogLayout::STATUS)->getOpacity(), 255);
        }
        dialog->onBackKeyDown();
        frames(40);
    }
}

TEST_F(SaveLoadDialogThreaded, ClosingBeforeTheThumbnailsArriveIsHarmless) {
    // The worker is held at a gate, so no thumbnail can be drawn before the dialog has gone.
    auto* worker = t_singleton<kelo::AsyncTask>::i();
    test_support::Gate gate;
    // This request occupies the worker until the gate opens; its result is ignored, as it has no
    // callback.
    worker->addRequest(kelo::Pair_async_task_request::create(
        [&gate] {
            gate.pass();
            return std::make_pair(0, 0);
        },
        nullptr));
    // Goes on only once the worker is inside the gate, so the dialog's requests are sure to wait
    // behind it.
    ASSERT_TRUE(test_support::wait_until([&] { return gate.entered(); }));
    SaveLoadDialogLayout* dialog = open(22, false);
    dialog->onBackKeyDown();
    frames(60);
    // Drops what only the pool still holds while the thumbnails are still queued, so their answers
    // come after the dialog's end.
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(shown(), nullptr);
    // Then the worker runs everything queued behind the gate and hands it back; the ended
    // dialog's thumbnails reach nothing.
    bool answered = false;
    // A request with no work, queued last, marks the end of the queue: once it is answered, the
    // thumbnails ahead of it have been dealt with.
    worker->addRequest(kelo::Pair_async_task_request::create(
        nullptr, [&answered](const std::pair<int, int>&) { answered = true; }));
    gate.open();
    // Each poll runs a frame so that answers can be delivered. The wait also keeps the local gate
    // alive until the worker has left it.
    ASSERT_TRUE(test_support::wait_until([&] {
        frames(1);
        return answered;
    }));
    frames(2);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(SaveLoadDialog, ATapWithoutACallbackOnlyHidesTheDialog) {
    // Built without open(), which would set a slot callback; here the tap has to cope with none.
    auto* dialog = t_create<SaveLoadDialogLayout>::create();
    dialog->set_puzzle_id(11);
    show(dialog);
    ASSERT_EQ(dialog->get_slot_buttons().size(), 4u);
    tap(dialog->get_slot_buttons()[0]);
    frames(40);
    EXPECT_EQ(shown(), nullptr);
}
