// The hourglass screen shown while the start-up runs and during every change through a loading
// screen. Once it has appeared it refreshes the device cloud sync and runs its loading function,
// which usually replaces it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "game/screens/base_layout.h"
#include "kelo/core/event_manager.h"
#include "kelo/ui/common_layouts.h"
#include "kelo/ui/image.h"
#include "kelo/ui/text.h"

class LoadingLayout : public BaseLayout, public kelo::Common_loading_layout {
public:
    static const std::string PROGRESS_CHANGE_ID;  // "progress_change"
    static const std::string PARAMETER_PROGRESS;  // "progress", its payload key

    ~LoadingLayout() override;

    // The stack's set-up, the hourglass and the (empty) percent text listening to the progress.
    bool init() override;
    const std::string& get_layout_name() const override;
    // The stack's term, then the progress listener is removed.
    void term() override;
    // Schedules the loading step (keyed by the layout's name) DELAY_DURATION later.
    void onEnterComplete() override;
    void show_on_simultaneous(kelo::Common_base_layout* parent) override;

    // Dispatches "progress_change" with {"progress": value}.
    static void setProgress(int progress);

    kelo::Text* get_percent_text() const { return _percent; }
    kelo::Image* get_hourglass() const { return _hourglass; }

private:
    // The device cloud sync is refreshed, then the loading function runs.
    void runLoadingStep();

    kelo::Text* _percent = nullptr;
    kelo::Image* _hourglass = nullptr;
    std::shared_ptr<kelo::Listener> _progress_listener;
};
