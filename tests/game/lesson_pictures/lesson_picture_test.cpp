// Lessons drawn offscreen: one chosen moment of every lesson of each version against its
// reference picture (the hand on the cell it presses, the cells and crossed-out clues of that
// moment), and every caption and lesson text inside the banner in all fifteen languages at two
// window sizes. KELO_UPDATE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/kelo_ui/image_fixture.h"
#include "tools/lesson_snapshot/lesson_stage.h"

namespace {

board_stage::Options options(float width, float height,
                             kelo::app::Type app_type = kelo::app::ORIGINAL) {
    board_stage::Options o;
    o.width = width;
    o.height = height;
    o.assets = BOARD_ASSETS_DIR;
    o.app_type = app_type;
    return o;
}

// One moment of a lesson of a version, drawn under the reference name VERSION_LESSON.
struct Case {
    const char* version;
    int lesson;
    float time;
};

// Draws each case at 720x1280 as the app type and compares it with its reference picture.
template <std::size_t N>
void expect_moments(const Case (&cases)[N], kelo::app::Type app_type) {
    board_stage::Stage stage;
    std::string error;
    ASSERT_TRUE(stage.start(options(720, 1280, app_type), &error)) << error;
    lesson_stage::prepare(stage, 720, 1280, "en", false);
    for (const Case& c : cases) {
        engine::ImageRGBA image;
        ASSERT_TRUE(lesson_stage::draw(stage, c.version, c.lesson, c.time, image, &error)) << error;
        const std::string name = std::string(c.version) + "_" + std::to_string(c.lesson);
        SCOPED_TRACE(name);
        pictures_test::expectMatchesReference(image, name, "lessons");
    }
    t_singleton<kelo::Notification>::destroy();
}

// Each at a moment just after a press.
TEST(LessonPictures, OneMomentOfEveryLesson) {
    const Case cases[] = {
        {"animation", 1, 5.6f},        {"animation", 2, 3.7f},        {"animation", 3, 3.6f},
        {"animation", 4, 7.6f},        {"animation", 5, 3.6f},        {"animation", 6, 2.1f},
        {"animation_filler", 1, 6.1f}, {"animation_filler", 2, 4.0f}, {"animation_filler", 3, 3.6f},
        {"animation_filler", 4, 3.6f}, {"animation_filler", 5, 3.1f}, {"picture", 2, 3.7f},
        {"picture", 5, 3.6f},          {"picture_filler", 1, 7.2f},   {"picture_filler", 4, 6.1f},
        {"switch", 1, 5.6f},           {"switch", 2, 2.1f},           {"switch", 4, 4.1f},
        {"switch", 5, 1.6f},           {"switch", 6, 2.1f},           {"text", 1, 0.5f},
        {"text_filler", 5, 0.5f},      {"controls", 1, 3.6f},         {"controls", 2, 2.6f},
        {"controls", 3, 3.6f},
    };
    expect_moments(cases, kelo::app::ORIGINAL);
}

// The colour app's lessons in its three versions, each at a moment that shows what it teaches
// (the hand pressing, the colour or mode button grown, the pen on its way, the pinch).
TEST(LessonPictures, OneMomentOfEveryColourLesson) {
    const Case cases[] = {
        {"color", 1, 5.6f},         {"color", 2, 3.7f},        {"color", 3, 11.6f},
        {"color", 4, 3.7f},         {"color", 5, 6.1f},        {"color", 6, 3.1f},
        {"color", 7, 1.6f},         {"color_filler", 1, 6.6f}, {"color_filler", 2, 4.0f},
        {"color_filler", 3, 10.6f}, {"color_filler", 4, 3.6f}, {"color_filler", 5, 3.1f},
        {"color_filler", 6, 3.1f},  {"color_filler", 7, 1.6f}, {"color_switch", 1, 5.6f},
        {"color_switch", 2, 2.1f},  {"color_switch", 3, 7.6f}, {"color_switch", 4, 2.1f},
        {"color_switch", 5, 4.1f},  {"color_switch", 6, 1.6f}, {"color_switch", 7, 1.6f},
    };
    expect_moments(cases, kelo::app::COLOR);
}

// The horizontal extent of a node's box in window coordinates.
std::pair<float, float> world_span(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const float left = node->convertToWorldSpace(engine::Vec2(0, 0)).x;
    const float right = node->convertToWorldSpace(engine::Vec2(size.width, 0)).x;
    return {std::min(left, right), std::max(left, right)};
}

// The mini boards and their side buttons (the colour and the mode button) stay on the banner's
// paper at both window sizes, with the buttons grown at their largest.
TEST(LessonPictures, ColourLessonBoardsAndButtonsStayOnTheBanner) {
    for (const auto& [w, h] : std::vector<std::pair<float, float>>{{720, 1280}, {1536, 2048}}) {
        board_stage::Stage stage;
        std::string error;
        ASSERT_TRUE(stage.start(options(w, h, kelo::app::COLOR), &error)) << error;
        lesson_stage::prepare(stage, w, h, "en", false);
        kelo::Notification* banner = t_singleton<kelo::Notification>::i();
        for (const char* version : {"color", "color_filler", "color_switch"}) {
            for (int lesson = 1; lesson <= 7; ++lesson) {
                engine::ImageRGBA image;
                // Lesson 3's colour button and lesson 6's mode button are grown at these times.
                const float time = lesson == 3 ? 9.0f : lesson == 6 ? 2.0f : 0.0f;
                ASSERT_TRUE(lesson_stage::draw(stage, version, lesson, time, image, &error));
                const auto [paper_left, paper_right] = world_span(banner);
                std::vector<const engine::Node*> todo{banner->get_content()};
                while (!todo.empty()) {
                    const engine::Node* n = todo.back();
                    todo.pop_back();
                    if (n == nullptr) continue;
                    const bool board = dynamic_cast<const TutorialField*>(n) != nullptr;
                    const bool button = dynamic_cast<const TutorialField*>(n->getParent()) &&
                                        dynamic_cast<const kelo::Image*>(n) != nullptr &&
                                        dynamic_cast<const TutorialHand*>(n) == nullptr;
                    if (board || button) {
                        const auto [left, right] = world_span(n);
                        const std::string what = std::string(version) + " " +
                                                 std::to_string(lesson) + " at " +
                                                 std::to_string(static_cast<int>(w));
                        EXPECT_GE(left, paper_left - 0.5f) << what;
                        EXPECT_LE(right, paper_right + 0.5f) << what;
                    }
                    for (const engine::Node* child : n->getChildren()) todo.push_back(child);
                }
            }
        }
        t_singleton<kelo::Notification>::destroy();
    }
}

// The widest line of every text under a node, against the banner's width.
void expect_inside(kelo::Node* node, float width, const std::string& what) {
    std::vector<engine::Node*> todo{node};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        for (engine::Node* child : n->getChildren()) todo.push_back(child);
        auto* text = dynamic_cast<kelo::Text*>(n);
        if (text == nullptr || text->getLabel() == nullptr) continue;
        const float drawn = text->getLabel()->getContentSize().width *
                            text->getLabel()->getScale() * std::fabs(text->getScale());
        EXPECT_LE(drawn, width + 0.5f) << what;
    }
}

TEST(LessonPictures, CaptionsAndTextsFitTheBannerInEveryLanguage) {
    const char* languages[] = {"en", "de", "es", "fr",    "it",    "nl", "pt", "ru",
                               "tr", "ja", "ko", "zh-CN", "zh-TW", "ar", "he"};
    for (const auto& [w, h] : std::vector<std::pair<float, float>>{{720, 1280}, {1536, 2048}}) {
        for (const char* lang : languages) {
            board_stage::Stage stage;
            std::string error;
            ASSERT_TRUE(stage.start(options(w, h), &error)) << error;
            lesson_stage::prepare(stage, w, h, lang, false);
            kelo::Notification* banner = t_singleton<kelo::Notification>::i();
            for (const char* version : {"animation", "animation_filler", "text", "text_filler"}) {
                for (int lesson = 1; lesson <= 6; ++lesson) {
                    engine::ImageRGBA image;
                    ASSERT_TRUE(lesson_stage::draw(stage, version, lesson, 0.0f, image, &error));
                    kelo::Node::updateNodes();
                    const float width = banner->getContentSize().width;
                    ASSERT_GT(width, 0.0f);
                    expect_inside(banner->get_content(), width,
                                  std::string(lang) + " " + version + " " + std::to_string(lesson) +
                                      " at " + std::to_string(static_cast<int>(w)));
                }
            }
            t_singleton<kelo::Notification>::destroy();
        }
    }
}

}  // namespace
