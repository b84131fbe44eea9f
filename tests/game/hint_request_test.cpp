// The hint request on the real worker: the answer comes back on the main thread through the
// callback; a cancel before or while the worker runs it gives no callback; the worker keeps the
// engine alive when the screen drops it mid-run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/director.h"
#include "game/board/hint_request.h"
#include "game/data/logic/puzzle.h"
#include "game/data/logic/puzzle_generator.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "tests/support/gate.h"

namespace {

// A board whose solution is a diagonal band: every line has one clue.
std::shared_ptr<Puzzle> band_puzzle(int side) {
    // Cells start at -1, the empty value, and the band sets its own cells to 0.
    puzzle_generator::Board board;
    board.width = board.height = side;
    board.cells.assign(static_cast<size_t>(side * side), -1);
    // For side 10, row 0 fills columns 0 to 4, row 7 is cut short to columns 7 to 9, and column 6
    // fills rows 2 to 6. The diagonal cell is filled in each line, so no row or column is blank.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (x >= y && x < y + side / 2) board.cells[static_cast<size_t>(y * side + x)] = 0;
    return std::make_shared<Puzzle>(puzzle_generator::encode(1851, board, false, {}));
}

using test_support::Gate;

// Holds the worker at the start of process() until the test opens the gate.
class HeldHintRequest : public HintRequest {
public:
    static HeldHintRequest* create(const std::shared_ptr<Hints>& hints, Callback callback,
                                   Gate& gate) {
        auto* r = new HeldHintRequest(hints, std::move(callback), gate);
        r->autorelease();
        return r;
    }
    // Runs on the worker. The entered flag goes up before the wait, so a test that sees it knows
    // the worker is inside and held; finished goes up after the real process() has returned.
    void process() override {
        entered.store(true);
        _gate.pass();
        HintRequest::process();
        finished.store(true);
    }
    // Atomic because the worker writes these flags while the test thread polls them.
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};

private:
    HeldHintRequest(const std::shared_ptr<Hints>& hints, Callback callback, Gate& gate)
        : HintRequest(hints, std::move(callback)), _gate(gate) {}
    // Held by reference, so the gate must outlive the worker's run. The tests declare it before
    // the request and wait for finished before they leave its scope.
    Gate& _gate;
};

class HintRequestThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        // The puzzle texts are enciphered with the shipped key.
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        t_singleton<kelo::AsyncTask>::i();
    }
    // AsyncTask, the last thing set up, is the first to go, ahead of the director, the autorelease
    // pool and the config.
    void TearDown() override {
        t_singleton<kelo::AsyncTask>::destroy();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::instance().clear();
        kelo::config::i().clear();
        t_singletons::destroy_all();
    }
    static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }
    // Steps frames until done() or 10 s of real time.
    static bool frames_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so one that already holds runs no frame at
        // all.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::yield();
        }
        return true;
    }
    // Steps no frames, unlike frames_until: the test thread just watches what the worker does, and
    // main loop work waits until the test calls frame() itself.
    static bool wait_for(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }
};

TEST_F(HintRequestThreaded, AnswerArrivesOnTheMainThreadAndTheEngineIsDropped) {
    auto hints = Hints::create();
    auto puzzle = band_puzzle(10);
    std::thread::id main = std::this_thread::get_id();
    std::thread::id called_on;
    std::vector<std::pair<int, int>> answer;
    bool called = false;
    // The callback writes to the test's locals by reference. Both threads' ids are compared later
    // to show where it ran.
    engine::RefPtr<HintRequest> request = HintRequest::create(hints, [&](HintRequest* r) {
        called_on = std::this_thread::get_id();
        answer = r->getResponse();
        called = true;
    });
    // One state for each cell of the 10 by 10 board; the count has to match the puzzle's size.
    request->setStates(std::vector<int>(100, -2));
    request->setPuzzle(puzzle);
    ASSERT_TRUE(puzzle->is_valid());
    Hints::addRequest(request.get());
    ASSERT_TRUE(frames_until([&] { return called; }));
    // An empty answer would let the loop below pass without checking a single cell.
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(called_on, main);
    // Every answered cell agrees with the solution (filled or crossed).
    const auto& solution = puzzle->getSolution();
    for (const auto& [cell, state] : answer) {
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, 100);
        // Solution value -1 is an empty cell and must be answered with -1, a filled one with 0. In
        // row 0 of the band, cell 4 expects 0 and cell 5 expects -1.
        EXPECT_EQ(state, solution[static_cast<size_t>(cell)] == -1 ? -1 : 0) << "cell " << cell;
    }
    EXPECT_FALSE(request->hasEngine());
    // The request is still alive here, so a count of one shows that it let go of its own share of
    // the engine and did not merely die with it.
    EXPECT_EQ(hints.use_count(), 1);
}

TEST_F(HintRequestThreaded, CancelledBeforeOrWhileRunningGivesNoCallback) {
    // In both passes the worker is already inside process() and held at the gate when the test
    // goes on. What differs is whether cancel() comes before or after the real work is let loose.
    for (bool while_running : {false, true}) {
        SCOPED_TRACE(while_running ? "while running" : "before it runs");
        auto hints = Hints::create();
        Gate gate;
        bool called = false;
        engine::RefPtr<HeldHintRequest> request = HeldHintRequest::create(
            hints, [&](HintRequest*) { called = true; }, gate);
        request->setStates(std::vector<int>(400, -2));
        request->setPuzzle(band_puzzle(20));
        Hints::addRequest(request.get());
        ASSERT_TRUE(wait_for([&] { return request->entered.load(); }));
        if (while_running) {
            gate.open();
            // The worker is running by now, so the cancel can land at any point of its work, even
            // after the end. The checks below have to hold for each of these timings.
            request->cancel();
        } else {
            request->cancel();
            gate.open();
        }
        ASSERT_TRUE(wait_for([&] { return request->finished.load(); }));
        // Gives the main loop several chances to deliver a callback; without these frames the
        // check for none would prove little.
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_FALSE(called);
        EXPECT_TRUE(request->isCancelled());
        EXPECT_FALSE(request->hasEngine());
        // A cancel made before the gate opened leaves no result. In the other pass the worker may
        // have stored one before it saw the cancel, so nothing is claimed about it.
        if (!while_running) {
            EXPECT_TRUE(request->getResponse().empty());
        }
    }
}

TEST_F(HintRequestThreaded, ScreenDroppingTheEngineMidRunLeavesTheWorkerItsCopy) {
    // The screen ends while the worker runs: it cancels the request and drops its engine.
    auto hints = Hints::create();
    // A weak pointer sees whether the engine is alive without adding to its owners.
    std::weak_ptr<Hints> watch = hints;
    Gate gate;
    engine::RefPtr<HeldHintRequest> request = HeldHintRequest::create(
        hints, [](HintRequest*) { ADD_FAILURE() << "answered"; }, gate);
    request->setStates(std::vector<int>(45 * 45, -2));
    request->setPuzzle(band_puzzle(45));
    Hints::addRequest(request.get());
    ASSERT_TRUE(wait_for([&] { return request->entered.load(); }));
    gate.open();
    request->cancel();
    // Drops the test's only owning pointer, so from here the engine lives on just as long as the
    // request side holds it.
    hints.reset();
    ASSERT_TRUE(wait_for([&] { return request->finished.load(); }));
    for (int i = 0; i < 5; ++i) frame();
    // The request object itself still exists, so the engine can be gone only if the request gave
    // up its copy after the run.
    EXPECT_TRUE(watch.expired());
}

TEST_F(HintRequestThreaded, BoardOfTheWrongSizeOrNoPuzzleAnswersEmpty) {
    // The board has 100 cells: no states at all, one too few and one too many are each refused.
    // Unlike a cancel, a refusal still calls back, with an empty answer.
    for (int cells : {0, 99, 101}) {
        auto hints = Hints::create();
        bool called = false;
        // Starts at 1 so that the expected 0 can come only from the callback.
        size_t size = 1;
        engine::RefPtr<HintRequest> request = HintRequest::create(hints, [&](HintRequest* r) {
            called = true;
            size = r->getResponse().size();
        });
        request->setStates(std::vector<int>(static_cast<size_t>(cells), -2));
        request->setPuzzle(band_puzzle(10));
        Hints::addRequest(request.get());
        ASSERT_TRUE(frames_until([&] { return called; })) << cells;
        EXPECT_EQ(size, 0u) << cells;
    }
    // Now the number of states is right for a 10 by 10 board but setPuzzle() is never called.
    bool called = false;
    engine::RefPtr<HintRequest> request =
        HintRequest::create(Hints::create(), [&](HintRequest*) { called = true; });
    request->setStates(std::vector<int>(100, -2));
    Hints::addRequest(request.get());
    ASSERT_TRUE(frames_until([&] { return called; }));
    EXPECT_TRUE(request->getResponse().empty());
}

}  // namespace
