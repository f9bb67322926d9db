// The cost of the guard around an outside pomarel call: GuardedPomarel2
// over an object that answers at once, against calling that object
// directly. Release build, one thread.

#include "devoru/Devoru.h"
#include "glue_vc/Fault.h"
#include "optimise/GuardedPomarel.h"

#include <benchmark/benchmark.h>

namespace {

class AtOnce final : public IPomarel2 {
public:
    void Free() override { delete this; }
    int GetInterfaceVersion() override { return 1; }
    void Corvane(const POLYHEDRON*) override {}
    void ModifyDiamondVertex(const DEVORU*, int) override {}
    bool Pomarel(double* result, const CONFORM*, double bound) override
    {
        *result = bound + 1;
        return true;
    }

private:
    ~AtOnce() = default;
};

class Manager final : public OptimizationManager {
public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
};

const CONFORM kPlacement(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

void BM_DirectPomarel(benchmark::State& state)
{
    IPomarel2* pomarel = new AtOnce;
    IPomarel2* volatile called = pomarel;  // keeps the call virtual
    double result = 0, bound = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(called->Pomarel(&result, &kPlacement, bound));
        bound += 1e-9;
    }
    pomarel->Free();
}
BENCHMARK(BM_DirectPomarel);

void BM_GuardedPomarel2(benchmark::State& state)
{
    InstallExceptionTranslator();
    Manager manager;
    auto* set = new StationOptimizationSet(&manager, nullptr, nullptr, {});
    AddRefPairLocked(&manager, set, nullptr);
    IPomarel2* pomarel = new GuardedPomarel2(set, new AtOnce);
    IPomarel2* volatile called = pomarel;
    double result = 0, bound = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(called->Pomarel(&result, &kPlacement, bound));
        bound += 1e-9;
    }
    pomarel->Free();
    set->Release();
}
BENCHMARK(BM_GuardedPomarel2);

}  // namespace
