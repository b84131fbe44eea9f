// Every text of the settings pages, the sync page's three views and the simple dialogs, in all
// fifteen languages at the window sizes of a phone, a large phone and a tablet: a button's text
// stays inside its button, and no text leaves the paper column.
#include <string>
#include <vector>

#include "game/screens/dialogs.h"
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
            auto* notice = t_create<NotificationDialogLayout>::create();
            notice->set_message("Puzzles are synced successfully");
            const std::vector<engine::RefPtr<BaseDialogLayout>> dialogs = {
                engine::RefPtr<BaseDialogLayout>(confirmation),
                engine::RefPtr<BaseDialogLayout>(t_create<ConfirmationDialogLayout>::create()),
                engine::RefPtr<BaseDialogLayout>(t_create<LoadingDialogLayout>::create()),
                engine::RefPtr<BaseDialogLayout>(notice)};
            for (const auto& dialog : dialogs) {
                dialog->showOn(page, settings_test::T::SEQUENTIAL);
                frames(60);
                expect_fits(dialog.get(), where + " " + dialog->get_layout_name());
                dialog->hide();
                frames(60);
            }
        }
    }
}
