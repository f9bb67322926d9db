// Chaining the cut bones of a plane cut into loops: one loop of n bones
// met in scrambled order, so that many chains stay open at once.
#include "Geometry/BodyCut.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace {

void ChainScrambledLoop(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<BODY_VERTEX> v(static_cast<size_t>(n));
    std::deque<BODY_BONE> bones;
    for (int k = 0; k < n; ++k)
        bones.emplace_back(&v[static_cast<size_t>(k)], &v[static_cast<size_t>((k + 1) % n)]);
    std::vector<BODY_BONE*> order;
    for (BODY_BONE& b : bones)
        order.push_back(&b);
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    for (auto _ : state) {
        LIST cutBones, loops;
        for (BODY_BONE* b : order) {
            b->ref1.nextPtr = b->ref1.prevPtr = nullptr;
            cutBones.addLast(&b->ref1);
        }
        ChainCutBones(cutBones, loops);
        benchmark::DoNotOptimize(loops.listSize);
        while (LIST_ITEM* p = loops.removeFirst()) {
            static_cast<CUT_LOOP*>(p)->forget();
            delete p;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ChainScrambledLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
