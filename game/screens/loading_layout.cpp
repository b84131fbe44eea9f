/*
 * Shows an hourglass with a percentage and runs the loading work shortly after the screen has
 * entered. setProgress does not touch the label: it dispatches an event, and the listener added in
 * init writes the text. onEnterComplete schedules runLoadingStep, which starts a cloud sync update
 * and then calls the loading function, if set. The listener holds a raw pointer to the label, so
 * term or the destructor must remove it.
 */
#include "game/screens/loading_layout.h"

#include <algorithm>

#include "engine/base/director.h"
#include "game/data/cloud_sync.h"
#include "game/data/preferences.h"
#include "game/data/textures.h"
#include "game/screens/layouts.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/value.h"
#include "kelo/ui/actions.h"

const std::string LoadingLayout::PROGRESS_CHANGE_ID = "progress_change";
const std::string LoadingLayout::PARAMETER_PROGRESS = "progress";

const std::string& LoadingLayout::get_layout_name() const {
    return Layouts::LOADING;
}

bool LoadingLayout::init() {
    if (!BaseLayout::init()) return false;
    const bool second = t_singleton<Preferences>::i()->get_ui_version() == 1;
    _hourglass =
        kelo::Image::create((second ? textures::HOURGLASS2 : textures::HOURGLASS).get_frame());
    if (_hourglass != nullptr) {
        _hourglass->setRelativePositionByParent(0.5f, 0.5f);
        _hourglass->setCascadeOpacityEnabled(true);
        addChild(_hourglass);
        // Created with its longest normal text to be measured, then emptied. The scale caps it at
        // 0.4 of the hourglass width and never enlarges it: a width of 80 against a limit of 60
        // gives 0.75, a width of 50 gives 1.
        _percent = kelo::Text::create("100%", 14);
        if (_percent != nullptr) {
            _percent->setRelativePositionByParent(0.5f, 0.8f);
            const float width = _percent->getContentSize().width;
            const float limit = 0.4f * _hourglass->getContentSize().width;
            if (width > 0.0f)
                _percent->setScale(std::min(width, limit) / width);  // a font that failed gives 0
            _percent->setString("");
            _hourglass->addChild(_percent);
        }
    }

    auto* events = t_singleton<kelo::EventManager>::i();
    // A repeated init replaces the listener instead of leaving two registered.
    if (_progress_listener) events->remove_listener(_progress_listener);
    kelo::Text* percent = _percent;  // a child: the listener goes before it (term, destructor)
    _progress_listener =
        events->add_listener(PROGRESS_CHANGE_ID, [percent](const kelo::value& data) {
            if (percent == nullptr || !data.is_object() || !data.has(PARAMETER_PROGRESS)) return;
            try {
                percent->setRawString(
                    std::to_string(static_cast<long long>(data[PARAMETER_PROGRESS])) + "%");
            } catch (const std::exception&) {
                // A payload of another kind shows nothing.
            }
        });
    return true;
}

LoadingLayout::~LoadingLayout() {
    // Still set if term never ran. The event manager may already be gone at shutdown, hence the
    // check.
    if (_progress_listener && t_singleton<kelo::EventManager>::exists()) {
        t_singleton<kelo::EventManager>::i()->remove_listener(_progress_listener);
    }
}

void LoadingLayout::term() {
    BaseLayout::term();
    if (_progress_listener) {
        t_singleton<kelo::EventManager>::i()->remove_listener(_progress_listener);
        // Cleared so that the destructor does not remove it a second time.
        _progress_listener.reset();
    }
}

void LoadingLayout::onEnterComplete() {
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [this](float) { runLoadingStep(); }, this, consts::DELAY_DURATION, get_layout_name());
}

void LoadingLayout::runLoadingStep() {
    // The loading function may take this screen down; the reference keeps the object alive until
    // the step returns.
    engine::RefPtr<LoadingLayout> keep(this);
    t_singleton<Cloud_sync>::i()->update(false);
    if (_loading_function) {
        // A copy is called, so replacing _loading_function during the call does not destroy the
        // running function.
        const std::function<void()> function = _loading_function;
        function();
    }
}

void LoadingLayout::show_on_simultaneous(kelo::Common_base_layout* parent) {
    showOn(parent, SIMULTANEOUS);
}

// The number is passed on without clamping: 42 shows as "42%".
void LoadingLayout::setProgress(int progress) {
    kelo::value data = kelo::value::object();
    data[PARAMETER_PROGRESS] = progress;
    t_singleton<kelo::EventManager>::i()->dispatch_event(PROGRESS_CHANGE_ID, data);
}
