// The reconstruction set of a round brilliant's silhouettes with its
// opposite views (kind 2) at 360 and 720 views, the heights measured on it
// and the two zone profiles between them. No outside program builds these
// sets, so there is no peer.
#include "../../tests/kavemcore/scan/BrilliantViews.h"
#include "scan/ProfileZones.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<STORED_PROJECTION_SET> Views(int n)
{
    auto set = std::make_unique<STORED_PROJECTION_SET>(n, PLANE(DEVORU(0, 0, 1), -0.1));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * brilliantviews::kPi * i / n;
        const std::vector<DEVORU2> p = brilliantviews::BrilliantView(a);
        set->setEntry(i, a, static_cast<int>(p.size()), p.data());
    }
    return set;
}

void BM_ReconSetKind2(benchmark::State& state)
{
    const auto views = Views(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RECON_SET rs(*views, PLANE(DEVORU(0, 0, 1), -0.1), 2);
        benchmark::DoNotOptimize(rs.nProj);
    }
}
BENCHMARK(BM_ReconSetKind2)->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

void BM_HeightsAndProfiles(benchmark::State& state)
{
    const auto views = Views(static_cast<int>(state.range(0)));
    RECON_SET rs(*views, PLANE(DEVORU(0, 0, 1), -0.1), 2);
    for (auto _ : state) {
        double low = 0, high = 0, middle = 0;
        if (!measureHeights(rs, low, high, middle)) {
            state.SkipWithError("no heights");
            return;
        }
        const CONSTANT_LEVEL l(low), m(middle), h(high);
        ZONE_PROFILE a, b;
        buildProfile(a, rs, m, h, 2.5e-5);
        buildProfile(b, rs, l, m, 2.5e-5);
        benchmark::DoNotOptimize(a.isValid() && b.isValid());
    }
}
BENCHMARK(BM_HeightsAndProfiles)->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace
