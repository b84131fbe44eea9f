// The board view: a whole frame of a 30 x 30 and of a 45 x 45 board (every layer, the clue panels
// and the info line, half solved, zoomed out whole) next to a bare batch of as many textured quads
// drawn from one batch node in the same run; and the main-thread cost of one cell change with its
// two line checks queued on a 45 x 45 board, against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <string>

#include "engine/render/gl_view.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch_node.h"
#include "game/board/cell.h"
#include "game/data/textures.h"
#include "tests/support/board_puzzles.h"
#include "tools/board_snapshot/board_stage.h"

namespace {

using board_puzzles::make_puzzle;
using board_puzzles::pattern;

board_stage::Options options() {
    board_stage::Options o;
    o.assets = std::string(KELO_SOURCE_DIR) + "/assets";
    return o;
}

// Half of the solution's rows filled, the other half's empty cells crossed.
std::vector<int> half_solved(int size) {
    std::vector<int> states = board_puzzles::states_of(pattern(size, size));
    for (int i = 0; i < size * size; ++i)
        if ((i / size) % 2 == 1) states[static_cast<size_t>(i)] = states[i] == 0 ? -2 : -1;
    return states;
}

// A half-solved size x size board on the stage; null (the benchmark skipped) on failure.
FieldOriginal* open_half_solved(board_stage::Stage& stage, int size, benchmark::State& state) {
    std::string error;
    if (!stage.start(options(), &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    FieldOriginal* field = stage.open(make_puzzle(pattern(size, size)));
    if (field == nullptr) {
        state.SkipWithError("no board");
        return nullptr;
    }
    field->setStates(half_solved(size));
    return field;
}

double frame_ms(engine::GLView* view, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) view->renderFrame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           frames;
}

void BM_BoardFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    board_stage::Stage stage;
    FieldOriginal* field = open_half_solved(stage, size, state);
    if (field == nullptr) return;
    field->checkAllCells(true);
    field->get_container()->setScale(field->get_min_possible_scale());
    stage.frames(2, 0);
    engine::GLView* view = stage.view();
    for (auto _ : state) view->renderFrame();
    const double board = frame_ms(view, 20);
    const size_t quads = view->getLastQuads();
    const size_t calls = view->getLastDrawCalls();

    // The same number of quads of the board's atlas, one batch node, same window.
    field->removeFromParent();
    engine::SpriteBatchNode* batch =
        engine::SpriteBatchNode::createWithTexture(textures::GAME.get_texture(), quads);
    engine::SpriteFrame* frame = textures::FIELD_CELL_FILL.get_frame();
    const int per_row = 40;
    for (size_t i = 0; i < quads; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        sprite->setScale(0.5f);
        sprite->setPosition(static_cast<float>(i % per_row) * 17.5f,
                            static_cast<float>(i / per_row) * 17.5f);
        batch->addChild(sprite);
    }
    stage.scene()->addChild(batch);
    stage.frames(1, 0);
    const double bare = frame_ms(view, 20);
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["draw_calls"] = static_cast<double>(calls);
    state.counters["board_ms"] = board;
    state.counters["bare_batch_ms"] = bare;
    state.counters["board_over_bare"] = bare > 0 ? board / bare : 0;
}
BENCHMARK(BM_BoardFrame)->Arg(30)->Arg(45)->ArgName("size")->Unit(benchmark::kMillisecond);

// One cell change as an input mode makes it: the cell sprite taken, its state set with animation,
// the row and column checks queued. The worker's time is not counted; its queue is drained (and
// the cells merged) between batches, outside the timing.
void BM_CellChangeMainThread(benchmark::State& state) {
    const int size = 45;
    board_stage::Stage stage;
    FieldOriginal* field = open_half_solved(stage, size, state);
    if (field == nullptr) return;
    int index = 0;
    int batch = 0;
    double spent = 0;  // seconds of the measured steps
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int cell = index;
        index = (index + 97) % (size * size);
        Cell* sprite = field->getCell(cell);
        sprite->setState(sprite->getState() == 0 ? -1 : 0, true);
        field->checkCell(cell, false);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (++batch == 256) {
            state.PauseTiming();
            batch = 0;
            stage.wait_for_worker();
            stage.frames(3, 0.2f);  // answers back, animations over, blocks merged
            state.ResumeTiming();
        }
    }
    const double per_change =
        state.iterations() ? spent / static_cast<double>(state.iterations()) : 0;
    state.counters["us_per_change"] = per_change * 1e6;
    state.counters["percent_of_16.7ms_frame"] = per_change * 100.0 / 0.0167;
}
BENCHMARK(BM_CellChangeMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace
