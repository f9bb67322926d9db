// The cell pool of the object links (CellPool_Ours) against new and delete
// of the same payload (CellPool_Peer): n cells taken, then given back in
// the order they came; the job ring's append-and-run throughput; and one
// DeleteObject of 10,000 linked objects shown in one list control.

#include "document/DeleteObjects.h"
#include "document/ObjectNames.h"
#include "mainlib/CellPool.h"
#include "mainlib/JobRing.h"
#include "mainlib/Object.h"
#include "ui/toolkit/ListControl.h"
#include "ui/desktop/TrashZone.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace cell_pool_bench {
namespace {

// A link cell's payload: four pointers and the vtable.
struct LinkPayload {
    void* words[5];
};

void CellPool_Ours(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    CELL_POOL pool(sizeof(LinkPayload), 256, 1);
    std::vector<void*> cells(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            cells[i] = pool.allocate();
        benchmark::DoNotOptimize(cells.data());
        for (std::size_t i = 0; i < n; ++i)
            pool.free(cells[i]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void CellPool_Peer(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<LinkPayload*> cells(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            cells[i] = new LinkPayload;
        benchmark::DoNotOptimize(cells.data());
        for (std::size_t i = 0; i < n; ++i)
            delete cells[i];
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

BENCHMARK(CellPool_Ours)->ArgName("cells")->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(CellPool_Peer)->ArgName("cells")->Arg(100)->Arg(10000)->Arg(1000000);

int CellPoolBenchStep(int32_t*, void* data)
{
    ++*static_cast<int*>(*static_cast<void**>(data));
    return 1;
}

// n jobs appended, then the ring runs until it is empty.
void BM_JobRingAppendAndRun(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int ran = 0;
    int* counter = &ran;
    for (auto _ : state) {
        JOB_RING ring;
        for (int i = 0; i < n; ++i)
            ring.append(&CellPoolBenchStep, &counter, sizeof counter, i);
        while (ring.runOnce() != 0) {
        }
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_JobRingAppendAndRun)->ArgName("jobs")->Arg(1000)->Arg(100000);

// 10,000 named objects, each with a plain link to a neighbour, all in one
// list control's model: one call deletes them, their entries and refreshes
// the list.
void BM_DeleteObjectOf10000Listed(benchmark::State& state)
{
    InstallObjectDeletionViews();
    constexpr int kObjects = 10000;
    LIST_MODEL model;
    LIST_CONTROL list(nullptr, 0, 0, 200, 0, nullptr);
    list.setModel(&model);
    for (auto _ : state) {
        state.PauseTiming();
        OBJECT set;
        std::vector<NAMED_OBJECT*> objects;
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(new NAMED_OBJECT("stone"));
            if (i > 0)
                LinkObjects(objects[i - 1], objects[i]);
            model.add(objects.back());
            LinkObjects(&set, objects.back());
        }
        state.ResumeTiming();
        DeleteObject(&set);
        benchmark::DoNotOptimize(model.count());
    }
    SetObjectDeletionViews(nullptr);
}
BENCHMARK(BM_DeleteObjectOf10000Listed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cell_pool_bench
