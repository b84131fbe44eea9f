#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "game/board/logic/solve_machine.h"
#include "tests/game_logic/line_corpus.h"
#include "tests/game_logic/line_reference.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Every allocation of the program passes here and is counted.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Lines of one, two and three words of states, black-and-white and colour, each solved on cells
// revealed step by step after the machine's first solve: no pass allocates.
TEST(LineSolveAllocations, NoneAfterInit) {
    std::mt19937 rng(3);
    std::atomic<bool> cancelled{false};
    long solves = 0;
    for (int length : {12, 45, 100, 127, 190}) {
        for (int colours : {1, 3}) {
            for (int round = 0; round < 20; ++round) {
                auto line = line_reference::random_line(rng, length, colours);
                SolveMachine::Colour_map map;
                if (colours > 1)
                    for (int c = 0; c < colours; ++c)
                        for (int n = 0; n < length; ++n) map[c].push_back(rng() % 4 != 0);
                SolveMachine m;
                m.init(length, line.runs, colours > 1 ? line.colours : std::vector<int>{}, &map);
                std::vector<int> cells(length, -2);
                const long before = allocations;
                for (int step = 0; step < 8; ++step) {
                    m.reset(&cancelled);
                    if (m.solve(cells)) {
                        const int* proven = m.solution();
                        for (int n = 0; n < length; ++n)
                            cells[n] = proven[n] == -2 ? cells[n] : proven[n];
                    }
                    for (int n = 0; n < length; ++n)
                        if (rng() % 6 == 0) cells[n] = line.cells[n];
                    ++solves;
                }
                ASSERT_EQ(allocations - before, 0) << "length " << length << " colours " << colours;
            }
        }
    }
    // The counter sees allocations at all.
    const long before = allocations;
    ::operator delete(::operator new(16));
    EXPECT_EQ(allocations - before, 1);
    EXPECT_GT(solves, 1000);
}

// Lines of the corpora (every 7th, under the sanitizers every 50th): the first solve after init and
// the one after it.
TEST(LineSolveAllocations, NoneOnTheCorpora) {
    for (const char* name : {"bw", "colour"}) {
        const auto lines = line_corpus::read(KELO_SOURCE_DIR, name);
        ASSERT_EQ(lines.size(), 10000u);
        SolveMachine m;
        for (std::size_t i = 0; i < lines.size(); i += std::getenv("KELO_SANITIZER") ? 50 : 7) {
            const auto& l = lines[i];
            m.init(l.length, l.clues, l.colours, l.allowed.empty() ? nullptr : &l.allowed);
            const long before = allocations;
            for (int twice = 0; twice < 2; ++twice) {
                m.reset(nullptr);
                if (m.solve(l.cells)) m.solution();
            }
            ASSERT_EQ(allocations - before, 0) << name << " line " << i + 1;
        }
    }
}

}  // namespace
