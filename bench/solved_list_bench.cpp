// The device sync's union of the local solved-id list with a downloaded one of 1,000,000 ids
// (a reply of about 2.6 MB), on the plain lists and through the text form the exchange stores.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "game/data/logic/solved_list.h"

namespace {

constexpr int REMOTE_IDS = 1000000;

std::vector<int> random_ids(int count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> id(1, solved_list::MAX_PUZZLE_ID);
    std::vector<int> out(static_cast<size_t>(count));
    for (auto& n : out) n = id(gen);
    return out;
}

// A device with 2,000 solved puzzles.
std::vector<int> local_list() {
    std::vector<int> out;
    for (int id = 1; id <= 2000; ++id) out.push_back(id);
    return out;
}

void BM_UnionOfLists(benchmark::State& state) {
    const std::vector<int> local = local_list();
    const std::vector<int> remote = random_ids(REMOTE_IDS, 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(solved_list::united(local, remote));
    }
    state.SetItemsProcessed(state.iterations() * REMOTE_IDS);
}
BENCHMARK(BM_UnionOfLists)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnionOfTexts(benchmark::State& state) {
    const std::string local = solved_list::encode(local_list());
    const std::string remote = solved_list::encode(random_ids(REMOTE_IDS, 7));
    for (auto _ : state) {
        benchmark::DoNotOptimize(solved_list::encode(
            solved_list::united(solved_list::decode(local), solved_list::decode(remote))));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(remote.size()));
}
BENCHMARK(BM_UnionOfTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

// Adding the solved ids of a merge of 1,000,000 entries to a list of 2,000.
void BM_AddMany(benchmark::State& state) {
    const std::vector<int> ids = random_ids(REMOTE_IDS, 11);
    for (auto _ : state) {
        std::vector<int> list = local_list();
        solved_list::add(list, ids);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_AddMany)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
