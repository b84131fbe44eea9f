// The zoomable viewport's per-frame work during a pinch: two fingers moving in separate events
// (as the window reports them) handed to the viewport's touch entry points, then its update, on a
// board-sized container with a few hundred children.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/ui/node.h"
#include "kelo/ui/zoom_layout.h"

namespace {

constexpr float W = 480.0f, H = 800.0f;

// Gives the touch both forms of one position, the second with y measured from the opposite edge: y
// = 420 becomes 800 - 420 = 380.
void place(engine::Touch* touch, int id, float x, float y) {
    touch->setTouchInfo(id, engine::Vec2(x, y), engine::Vec2(x, H - y));
}

// One iteration is a whole pinch frame: two separate moves, then one update. Everything before the
// loop, including both touch starts, is untimed setup.
void BM_ViewportPinchFrame(benchmark::State& state) {
    engine::Director::destroyInstance();
    screen::set(W, H);
    screen::setTouchMin(10);
    auto* director = engine::Director::getInstance();
    director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(W, H)));
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    t_singleton<kelo::FpsManager>::i()->set_slow_loop([](bool) {});

    auto* parent = kelo::Node::create();
    parent->setContentSize(engine::Size(W, H));
    parent->setPosition(W / 2, H / 2);
    scene->addChild(parent);
    auto* zoom = kelo::ZoomLayout::create();
    parent->addChild(zoom);
    zoom->set_content_size(engine::Size(1200, 1400));
    for (int i = 0; i < 400; ++i) {
        auto* cell = engine::Node::create();
        cell->setContentSize(engine::Size(40, 40));
        // Lays the cells out in 25 columns and 16 rows, the last one at (960, 600), which lies
        // inside the 1200 x 1400 content.
        cell->setPosition(40.0f * static_cast<float>(i % 25), 40.0f * static_cast<float>(i / 25));
        zoom->add_child(cell, 0);
    }
    kelo::Node::updateNodes();

    // The release calls below give up the references left by new, so these two pointers alone keep
    // the touches alive until the function returns.
    engine::RefPtr<engine::Touch> first(new engine::Touch()), second(new engine::Touch());
    first->release();
    second->release();
    // The pinch is centred 20 units off the screen's middle (240, 400) on both axes. The fingers
    // start 120 apart.
    const float cx = 260, cy = 420;
    place(first.get(), 0, cx - 60, cy);
    place(second.get(), 1, cx + 60, cy);
    zoom->touches_began({first.get()}, nullptr);
    zoom->touches_began({second.get()}, nullptr);
    float phase = 0;
    for (auto _ : state) {
        // Spread and squeeze, so the scale stays inside its limits.
        phase += 0.05f;
        // d swings between 40 and 80, so the fingers are 80 to 160 apart, or 2/3 to 4/3 of their
        // starting distance. At 0.05 a frame, a full cycle takes about 126 iterations.
        float d = 60.0f + 20.0f * std::sin(phase);
        place(first.get(), 0, cx - d, cy);
        zoom->touches_moved({first.get()}, nullptr);
        place(second.get(), 1, cx + d, cy);
        zoom->touches_moved({second.get()}, nullptr);
        zoom->update(1.0f / 60.0f);
        benchmark::DoNotOptimize(zoom->get_container()->getScale());
    }
    // Read before the touches end, so the counter shows the state the viewport held during the
    // pinch.
    state.counters["state"] = zoom->get_state();
    zoom->touches_ended({first.get(), second.get()}, nullptr);

    // From here on zoom must not be used: it is a plain pointer that does not keep the layout
    // alive.
    engine::Director::destroyInstance();
    engine::AutoreleasePool::instance().clear();
    t_singleton<kelo::FpsManager>::destroy();
    t_singleton<kelo::EventManager>::destroy();
    t_singleton<kelo::common_preferences>::destroy();
    kelo::Node::updateNodes();
}
BENCHMARK(BM_ViewportPinchFrame);

}  // namespace
