// The input modes' main-thread cost of one touch-move event on a 45 x 45 board in a 720 x 1280
// window: a painted line growing and shrinking by one cell per event (tap and paint), and the
// fill pen dragged the same way (filler pens). Frames run between batches of events, untimed,
// so cell animations and line-check answers do not pile up. Goal: under 1% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/touch.h"
#include "game/board/controls.h"
#include "game/board/filler.h"
#include "game/board/game_layout.h"
#include "game/board/hud.h"
#include "game/data/textures.h"
#include "tools/board_snapshot/board_stage.h"

namespace {

std::shared_ptr<Puzzle> puzzle_45() {
    Puzzle_row r;
    r.id = r.puzzle_id = 100;
    r.level = 2;
    r.width = r.height = 45;
    r.nums_width = r.nums_height = 1;
    catalogue::Lines top(45, {45}), left(45, {45});
    r.nums = catalogue::encode_text(catalogue::join_groups(top, left, {}, {}));
    r.solution = catalogue::encode_text(std::string(45 * 45, '\x01'));
    return std::make_shared<Puzzle>(r);
}

struct Play {
    board_stage::Stage stage;
    FieldOriginal* field = nullptr;
    Hud* hud = nullptr;
    Controls* controls = nullptr;
    engine::RefPtr<engine::Touch> touch{new engine::Touch()};

    bool start(int version) {
        touch->release();
        board_stage::Options options;
        options.assets = std::string(KELO_SOURCE_DIR) + "/assets";
        std::string error;
        if (!stage.start(options, &error)) return false;
        textures::initialization();
        t_singleton<Preferences>::i()->set_controls_version(version);
        field = stage.open(puzzle_45());
        if (field == nullptr) return false;
        GameLayout* owner = field->owner;
        hud = Hud::create(owner);
        owner->set_entity(hud);
        hud->setRelativePositionByParent(0.5f, 0.5f);
        hud->setRelativeSizeByParent(1, 1);
        field->getParent()->addChild(hud, 1);
        controls = Controls::create(owner);
        controls->retain();
        owner->set_entity(controls);
        field->get_container()->setScale(1.5f);
        field->update_boundaries();
        stage.frames(2, 0);
        return true;
    }
    ~Play() {
        if (controls) {
            controls->stop();
            controls->release();
        }
    }
    engine::Vec2 cell_world(int index) const {
        const FieldSizes& s = field->get_sizes();
        return field->convert_to_world(field->getCellPosition(index) +
                                       engine::Vec2(s.cell / 2.0f, s.cell / 2.0f));
    }
    // A frame, untimed, after every 32 events.
    void frame_now_and_then(benchmark::State& state, int i) {
        if (i % 32 != 0) return;
        state.PauseTiming();
        stage.frames(1, 1.0f / 60);
        state.ResumeTiming();
    }
    int filled() const {
        int n = 0;
        for (int v : field->getStates()) n += v >= 0;
        return n;
    }
    void place(const engine::Vec2& p) { touch->setTouchInfo(0, p, engine::Vec2(p.x, 1280 - p.y)); }
};

void BM_PaintMove(benchmark::State& state) {
    Play play;
    if (!play.start(0)) {
        state.SkipWithError("no board");
        return;
    }
    const engine::Vec2 a = play.cell_world(22 * 45 + 10);
    const float c = play.field->get_sizes().cell * 1.5f;
    play.place(a);
    play.controls->onTouchBegan(play.touch.get(), nullptr);
    play.stage.frames(30, 1.0f / 60);  // the long press starts painting
    if (play.filled() != 1) {
        state.SkipWithError("the long press did not paint");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Out by two cells and back by one: the line grows and is restored in turn.
        const float step = (i % 2 == 0) ? 1.0f : 0.0f;
        play.place(a + engine::Vec2(c * (1 + step), 0));
        play.controls->onTouchMoved(play.touch.get(), nullptr);
        play.frame_now_and_then(state, ++i);
    }
    state.counters["filled"] = play.filled();  // the line's cells at the end: 2 or 3
    play.controls->onTouchEnded(play.touch.get(), nullptr);
}
BENCHMARK(BM_PaintMove)->Unit(benchmark::kMicrosecond);

void BM_PenDrag(benchmark::State& state) {
    Play play;
    if (!play.start(2)) {
        state.SkipWithError("no board");
        return;
    }
    // Summon the pens on a cell, then press the fill pen.
    const engine::Vec2 a = play.cell_world(22 * 45 + 10);
    play.place(a);
    play.controls->onTouchBegan(play.touch.get(), nullptr);
    play.controls->onTouchEnded(play.touch.get(), nullptr);
    play.stage.frames(10, 1.0f / 60);
    Filler* pen = play.hud->getFillerFill();
    const engine::Vec2 grip = pen->getParent()->convertToWorldSpace(pen->getPosition());
    engine::RefPtr<engine::Touch> finger(new engine::Touch());
    finger->release();
    finger->setTouchInfo(0, grip, engine::Vec2(grip.x, 1280 - grip.y));
    if (!pen->onTouchBegan(finger.get(), nullptr)) {
        state.SkipWithError("the pen did not take the touch");
        return;
    }
    const float c = play.field->get_sizes().cell * 1.5f;
    int i = 0;
    for (auto _ : state) {
        const float dx = (i % 2 == 0) ? c : -c;
        const engine::Vec2 p = finger->getLocation() + engine::Vec2(dx, 0);
        finger->setTouchInfo(0, p, engine::Vec2(p.x, 1280 - p.y));
        pen->onTouchMoved(finger.get(), nullptr);
        play.frame_now_and_then(state, ++i);
    }
    state.counters["filled"] = play.filled();
    pen->onTouchEnded(finger.get(), nullptr);
}
BENCHMARK(BM_PenDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
