// Every text of the settings pages, the sync page's three views and every dialog with labelled
// buttons (the simple dialogs, the controls dialog of the settings and of the puzzle screen, the
// new-puzzle dialog of both app types, the rate dialog), in all fifteen languages at the window
// sizes of a phone, a large phone and a tablet: a button's text stays inside its button and
// breaks only between words in languages that separate words with spaces, and no text leaves
// the paper column.
#include <string>
#include <vector>

#include "game/data/distribution.h"
#include "game/screens/controls_dialog.h"
#include "game/screens/dialogs.h"
#include "game/screens/new_puzzle_dialog.h"
#include "game/screens/rate_dialog.h"
#include "kelo/core/resources.h"
#include "kelo/ui/text.h"
#include "tests/game/settings_fixture.h"

using settings_test::SettingsFixture;

namespace {

struct Window {
    float width, height;
    environment::DeviceType type;
};
const Window WINDOWS[] = {{720, 1280, environment::PHONE},
                          {1080, 1920, environment::PHONE},
                          {1536, 2048, environment::TABLET}};

const char* const LANGUAGES[] = {"en", "de", "fr", "es", "it", "pt",    "nl",   "ru",
                                 "tr", "ar", "he", "ja", "ko", "zh-CN", "zh-TW"};

// Chinese and Japanese lines may break between characters; the others only between words.
bool separates_words(const std::string& code) {
    return code != "ja" && code != "zh-CN" && code != "zh-TW";
}

// The words of a text (split at spaces and after a hyphen inside a word).
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\n') {
            if (!word.empty()) out.push_back(word);
            word.clear();
            continue;
        }
        word += c;
        if (c == '-' && word.size() > 1 && i + 1 < text.size() && text[i + 1] != ' ') {
            out.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// The words of the label that no line holds whole.
std::vector<std::string> split_words(engine::Label* label) {
    std::vector<std::string> out;
    if (label->getStringNumLines() < 2) return out;
    // A line's runs stand in display order: right-to-left runs come reversed.
    std::vector<std::string> lines;
    for (const engine::Label::Line& line : label->getLines()) {
        std::string forward, backward;
        for (const auto& run : line.runs) forward += run.text;
        for (auto run = line.runs.rbegin(); run != line.runs.rend(); ++run) backward += run->text;
        lines.push_back(forward);
        lines.push_back(backward);
    }
    for (const std::string& word : words_of(label->getString())) {
        bool whole = false;
        for (const std::string& line : lines) whole = whole || line.find(word) != std::string::npos;
        if (!whole) out.push_back(word);
    }
    return out;
}

// A node's box in world points.
engine::Rect world_box(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y));
}

bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1.0f) {
    return inner.getMinX() >= outer.getMinX() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

class TextFit : public SettingsFixture {
protected:
    void resize(const Window& w) {
        environment::setDeviceType(w.type);
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(w.width, w.height)));
        screen::set(w.width, w.height);
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        t_singleton<Resources>::i()->setSearchPaths({"width_480", "width_720", "width_1080",
                                                     "bg_240", "bg_320", "bg_480", "hud_240",
                                                     "hud_320", "hud_480"});
        textures::crop(textures::PAPER, 0, 6);
        screen::setPaper(textures::PAPER.get_original_size().width);
        for (kelo::Common_base_layout* layout : {static_cast<kelo::Common_base_layout*>(host),
                                                 static_cast<kelo::Common_base_layout*>(root),
                                                 static_cast<kelo::Common_base_layout*>(menu)}) {
            layout->setForcedContentSize(w.width, w.height);
        }
        frames(2);
    }

    // Every text under the node that leaves its button or the paper column, as
    // "<text>: <why>".
    std::vector<std::string> misfits(const engine::Node* node, const engine::Rect& column) const {
        std::vector<std::string> out;
        collect(node, nullptr, column, out);
        return out;
    }

    static void collect(const engine::Node* node, const kelo::Button* button,
                        const engine::Rect& column, std::vector<std::string>& out) {
        if (!node->isVisible()) return;
        if (auto* b = dynamic_cast<const kelo::Button*>(node)) button = b;
        if (auto* text = dynamic_cast<const kelo::Text*>(node)) {
            const engine::Rect box = world_box(text->getLabel());
            const std::string shown = text->getString();
            if (button != nullptr && text == button->get_text()) {
                if (separates_words(localization::getCurrentLanguage())) {
                    for (const std::string& word : split_words(text->getLabel()))
                        out.push_back(shown + ": breaks inside \"" + word + "\"");
                }
                // The button's picture: its box less a margin of a tenth of its height.
                engine::Rect face = world_box(button);
                const float margin = face.size.height * 0.1f;
                face = engine::Rect(face.origin.x, face.origin.y + margin, face.size.width,
                                    face.size.height - 2 * margin);
                if (!inside(box, face)) out.push_back(shown + ": leaves its button");
            }
            if (box.getMinX() < column.getMinX() - 1 || box.getMaxX() > column.getMaxX() + 1)
                out.push_back(shown + ": leaves the paper column");
        }
        for (const engine::Node* child : node->getChildren()) collect(child, button, column, out);
    }

    engine::Rect column() const {
        const float paper = static_cast<float>(screen::getPaper());
        const float width = std::min(paper, static_cast<float>(screen::getMin()));
        return engine::Rect((director->getWinSize().width - width) / 2, 0, width,
                            director->getWinSize().height);
    }

    void expect_fits(const engine::Node* node, const std::string& what) {
        for (const std::string& misfit : misfits(node, column()))
            ADD_FAILURE() << what << ": " << misfit;
    }

    // Shows the dialog on the page, checks it and closes it again.
    void expect_dialog_fits(BaseDialogLayout* made, kelo::Common_base_layout* page,
                            const std::string& where, const std::string& name = "") {
        ASSERT_NE(made, nullptr);
        engine::RefPtr<BaseDialogLayout> dialog(made);
        dialog->showOn(page, settings_test::T::SEQUENTIAL);
        frames(60);
        expect_fits(dialog.get(), where + " " + (name.empty() ? dialog->get_layout_name() : name));
        dialog->hide();
        frames(60);
    }

    void TearDown() override {
        distribution::set_app_type(kelo::app::ORIGINAL);
        SettingsFixture::TearDown();
    }
};

}  // namespace

TEST_F(TextFit, EveryTextStaysInItsBoxInEveryLanguage) {
    for (const Window& w : WINDOWS) {
        resize(w);
        for (const char* code : LANGUAGES) {
            const std::string where = std::string(code) + " at " +
                                      std::to_string(static_cast<int>(w.width)) + "x" +
                                      std::to_string(static_cast<int>(w.height));
            SCOPED_TRACE(where);
            t_singleton<kelo::common_preferences>::i()->setLanguage(code);
            localization::reset();
            ASSERT_EQ(localization::getCurrentLanguage(), code);
            expect_fits(open<SettingsLayout>(), where + " Settings");
            expect_fits(open<SettingsGameLayout>(), where + " Game");
            expect_fits(open<SettingsExpLayout>(), where + " Experimental");
            expect_fits(open<SettingsLanguageLayout>(), where + " Language");
            auto* common = t_singleton<kelo::common_preferences>::i();
            for (int view = 0; view < 3; ++view) {
                common->setUserEmail(view == 1 ? "player@example.invalid" : "");
                common->setSyncCode(view == 2 ? "a-rather-long-sync-code-1234567890" : "");
                expect_fits(open<SyncLayout>(), where + " Sync view " + std::to_string(view));
            }
            common->setUserEmail("");
            common->setSyncCode("");

            kelo::Common_base_layout* page = open<SettingsLayout>();
            auto* confirmation = t_create<ConfirmationDialogLayout>::create();
            confirmation->set_message("This puzzle is irregular");
            confirmation->set_confirm_text("Leave");
            confirmation->set_cancel_text("Hide");
            expect_dialog_fits(confirmation, page, where);
            expect_dialog_fits(t_create<ConfirmationDialogLayout>::create(), page, where);
            expect_dialog_fits(t_create<LoadingDialogLayout>::create(), page, where);
            auto* notice = t_create<NotificationDialogLayout>::create();
            notice->set_message("Puzzles are synced successfully");
            expect_dialog_fits(notice, page, where);
            expect_dialog_fits(t_create<RateDialogLayout>::create(), page, where);
            // The controls dialog with its autocomplete toggle, as the settings and the puzzle
            // screen open it.
            expect_dialog_fits(t_create<ControlsDialog>::create(), page, where, "controls dialog");
            for (kelo::app::Type type : {kelo::app::ORIGINAL, kelo::app::COLOR}) {
                distribution::set_app_type(type);
                auto* generate = t_create<GenerateNewPuzzleDialogLayout>::create();
                generate->set_puzzle_id(1851);
                expect_dialog_fits(generate, page, where + " app type " + std::to_string(type));
            }
            distribution::set_app_type(kelo::app::ORIGINAL);
        }
    }
}
