// Scripted input: the parser's refusals, and replays through the window's event path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/script/input_script.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::RenderFixture;

// Each text breaks one rule, and error_part is a fragment of the message rather than all of it, so
// wording may change around it. The "# fine" case shows that comment lines count towards the
// reported line number.
TEST(InputScriptParse, RefusesMalformedStepsWithTheirLine) {
    struct Case {
        const char* text;
        const char* error_part;
    } cases[] = {
        {"jump 1 2", "line 1: unknown step"},
        {"# fine\ntap 1", "line 2:"},
        {"tap 1 2 3 4", "takes"},
        {"tap 1 nan", "not a number"},
        {"wait inf", "not a number"},
        {"tap 1e9 2", "not a number"},
        {"dt 0", "dt"},
        {"dt 2", "dt"},
        {"wait -1", "seconds"},
        {"wait 100000", "seconds"},
        {"frames 2.5", "whole"},
        {"down 10 1 1", "finger"},
        {"move x 1 1", "finger"},
        {"key power", "unknown key"},
        {"key", "one word"},
        {"coords screen", "coords"},
        {"capture ../outside.png", "relative"},
        {"capture /tmp/abs.png", "relative"},
        {"capture shot.jpg", ".png"},
        {"capture a//b.png", "relative"},
        {"pinch 1 1 -5 10 1", "negative"},
        {"wheel 1 1 0.5", "whole"},
        {"wheel 1 1 11", "whole"},
        {"background 1", "takes"},
        {"say", "one word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        // A refusal is an empty optional, with the reason written through the error pointer.
        EXPECT_FALSE(InputScript::parse(c.text, &error).has_value());
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
    std::string error;
    auto ok = InputScript::parse(
        "  # comment only\n\ndt 0.05\ncoords view\ntap 1 2\ntap 1 2 0.5 # held\ndrag 0 0 1 1 0.2\n"
        "pinch 5 5 1 2 0\ndown 3 1 1\nmove 3 2 2\nup 3 2 2\nkey menu\nframes 0\nwait 0\n"
        "capture out/shot.png\nwheel 1 1 -3\nbackground\nforeground\nsay ready\nhold\n",
        &error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->steps().size(), 18u);
    EXPECT_EQ(ok->steps()[6].finger, 3);
    EXPECT_EQ(ok->steps().back().line, 20);
}

// Records every touch that reaches the scene, so tests compare what a listener sees with what the
// script says. log_ and stamps_ grow together, one entry per touch, so equal indexes describe the
// same touch.
class ScriptReplay : public RenderFixture {
protected:
    void SetUp() override {
        scene_ = makeView(200, 100);
        ASSERT_NE(scene_, nullptr);
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds one handler per phase. The inner lambda copies the what pointer, which refers to
        // a string literal and so stays valid after rec itself is gone.
        auto rec = [this](const char* what) {
            return [this, what](const std::vector<Touch*>& ts, Event*) {
                for (Touch* t : ts) {
                    // Positions are rounded to whole points so that the logs compare as plain
                    // strings: 43.33 becomes 43 and 76.67 becomes 77.
                    log_.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                                   std::to_string(std::lround(t->getLocation().x)) + "," +
                                   std::to_string(std::lround(t->getLocation().y)));
                    stamps_.push_back(t->getTimestamp());
                }
            };
        };
        listener->onTouchesBegan = rec("began");
        listener->onTouchesMoved = rec("moved");
        listener->onTouchesEnded = rec("ended");
        listener->onTouchesCancelled = rec("cancelled");
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, scene_);
    }
    // A parse failure returns before the runner exists, leaving time_, frames_ and captured_ as
    // they were. After a failed run they are still copied, since the runner is local and its
    // results would be lost on return. log_ is not cleared between calls.
    bool replay(const std::string& text, std::string* error = nullptr) {
        auto script = InputScript::parse(text, error);
        if (!script) return false;
        ScriptRunner runner(view_.get());
        runner.setCaptureDirectory(::testing::TempDir());
        bool ok = runner.run(*script, error);
        time_ = runner.getTime();
        frames_ = runner.getFrames();
        captured_ = runner.getCapturedFiles();
        return ok;
    }
    Scene* scene_ = nullptr;
    std::vector<std::string> log_;
    std::vector<double> stamps_;
    double time_ = 0;
    long frames_ = 0;
    std::vector<std::string> captured_;
};

TEST_F(ScriptReplay, TapsAndDragsArriveAsTouchesAtScriptTime) {
    std::string error;
    // With dt 0.1 the 0.3 s drag takes three moves of 100 / 3 points each: 43.3, 76.7 and 110.
    ASSERT_TRUE(replay("dt 0.1\ntap 50 50\ndrag 10 10 110 10 0.3\n", &error)) << error;
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 50,50", "ended 0 50,50", "began 0 10,10",
                                              "moved 0 43,10", "moved 0 77,10", "moved 0 110,10",
                                              "ended 0 110,10"}));
    // tap: two frames; drag: down, three moves, up.
    EXPECT_EQ(frames_, 7);
    EXPECT_NEAR(time_, 0.7, 1e-6);
    ASSERT_EQ(stamps_.size(), 7u);
    EXPECT_NEAR(stamps_[0], 0.0, 1e-6);
    EXPECT_NEAR(stamps_[1], 0.1, 1e-6);
    // Each of the 7 frames carries one touch event, stamped with the time before its frame
    // elapses. The last one thus reads 0.6 while the run ends at 0.7.
    EXPECT_NEAR(stamps_.back(), 0.6, 1e-6);
}

TEST_F(ScriptReplay, PinchMovesTwoFingersApart) {
    // The distances are from finger to finger: 20 puts them 10 either side of x = 100. Two frames
    // of 0.1 s widen the gap to 40 and then 60, giving 80 and 120, then 70 and 130.
    ASSERT_TRUE(replay("dt 0.1\npinch 100 50 20 60 0.2\n"));
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 90,50", "began 1 110,50", "moved 0 80,50",
                                              "moved 1 120,50", "moved 0 70,50", "moved 1 130,50",
                                              "ended 0 70,50", "ended 1 130,50"}));
}

// Shares of the visible area, y up: the same script reaches the same places in any window.
TEST_F(ScriptReplay, ShareCoordinatesAreFractionsOfTheVisibleArea) {
    // In a 200 x 100 view, 0.25 and 0.5 become 50, 50, and a height of 0.1 becomes 10. The 0.01 s
    // drag still makes one move, straight to its end point.
    ASSERT_TRUE(replay("coords share\ntap 0.25 0.5\ndrag 0 0.1 1 0.1 0.01\n"));
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 50,50", "ended 0 50,50", "began 0 0,10",
                                              "moved 0 200,10", "ended 0 200,10"}));
}

TEST_F(ScriptReplay, WheelMinimiseAndHoldGoThroughTheWindow) {
    std::vector<bool> told;
    view_->setVisibilityCallback([&](bool shown) { told.push_back(shown); });
    auto script =
        InputScript::parse("dt 0.1\nwheel 100 50 1\nframes 1\nbackground\nhold\nforeground\n");
    ASSERT_TRUE(script.has_value());
    ScriptRunner runner(view_.get());
    int holds = 0;
    // The hold step calls this function, and the script goes on once it returns.
    runner.setHoldFunction([&] { ++holds; });
    ASSERT_TRUE(runner.run(*script));
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(holds, 1);
    // The wheel turn arrives as a two-finger pinch centred on the pointer at x = 100. The fingers
    // start 60 to either side, then stand at 180 and finally 207, and stay symmetrical throughout.
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 40,50", "began 1 160,50", "moved 0 -80,50",
                                              "moved 1 280,50", "moved 0 -107,50", "moved 1 307,50",
                                              "ended 0 -107,50", "ended 1 307,50"}));
}

TEST_F(ScriptReplay, ViewCoordinatesKeysAndCaptures) {
    std::vector<KeyCode> keys;
    Director::getInstance()->getEventDispatcher()->addKeyHook([&](KeyCode k) {
        keys.push_back(k);
        return true;
    });
    std::string error;
    ASSERT_TRUE(replay(
        "coords view\ndown 2 10 10\nup 2 10 10\nkey back\nkey menu\ncapture replay_shot.png\n",
        &error))
        << error;
    // View coordinates count y down from the top, so 10 becomes 100 - 10 = 90. Script finger 2
    // arrives as touch 0, so finger numbers in a script are not touch ids.
    EXPECT_EQ(log_, (std::vector<std::string>{"began 0 10,90", "ended 0 10,90"}));
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::BACK, KeyCode::MENU}));
    ASSERT_EQ(captured_.size(), 1u);
    ImageRGBA shot;
    // The recorded name can be opened as it is, without adding the capture directory again.
    EXPECT_TRUE(readImageFile(captured_[0], shot));
    EXPECT_EQ(shot.width, 200);
}

TEST_F(ScriptReplay, StopsWhenTheDirectorEnds) {
    Director::getInstance()->getEventDispatcher()->addKeyHook([](KeyCode) {
        Director::getInstance()->end();
        return true;
    });
    std::string error;
    EXPECT_FALSE(replay("key back\nwait 1\ntap 1 1\n", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_TRUE(log_.empty());
}

}  // namespace
