// The CPU geometry of one caustics frame of the 57-facet test brilliant:
// every facet's exit beam projected for the three channels and drawn as
// colour bands, then the shadow and facet reflection triangles, into a
// sink that only counts. The counter gives the polygons per frame.
#include "Brilliant.h"
#include "gemrender/Polyhedron.h"
#include "radiel/renderer/CausticsGeometry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class CountingSink : public radiel::CausticSink {
public:
    void ColourPolygon(const std::vector<DEVORU>&, const double*) override { ++polygons; }
    void AlphaPolygon(const std::vector<DEVORU>&, const std::vector<double>&) override { ++polygons; }
    void Triangle(const DEVORU*, const double (*)[4]) override { ++polygons; }
    long polygons = 0;
};

void BM_CausticsFrameGeometry(benchmark::State& state)
{
    std::string error;
    const auto stone = gemrender::test::BrilliantPolyhedron(error);
    if (!stone) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The paper 1.5 below the stone, its normal up; beams leave each facet
    // downwards, spread a little by wavelength.
    const DEVORU corners[4] = {DEVORU(-5, -5, -1.5), DEVORU(5, -5, -1.5), DEVORU(5, 5, -1.5), DEVORU(-5, 5, -1.5)};
    const radiel::PaperGeometry paper = radiel::PaperFromCorners(corners, 10, -1.5);
    std::vector<gemrender::TraceBuffers> records[3];
    for (int channel = 0; channel < 3; ++channel)
        for (const gemrender::PolySide& side : stone->sides) {
            if (side.loop.size() < 4)
                continue;
            gemrender::TraceBuffers r;
            std::vector<DEVORU> loop;
            for (size_t i = 0; i + 1 < side.loop.size(); ++i)
                loop.push_back(stone->vertices[side.loop[i]]);
            r.deliveredCount = int32_t(loop.size());
            r.filled = 1;
            r.nearCorners = {loop};
            const DEVORU n = side.plane.normal;
            const double spread = 0.02 * channel;
            r.exitDirections = {std::vector<DEVORU>(loop.size(), DEVORU(0.2 * n.x + spread, 0.2 * n.y, -1))};
            r.exitFlags = {1};
            r.exitWeights = {0.5};
            records[channel].push_back(r);
        }
    double toBeam[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const radiel::StoneInBeamFrame placed = radiel::PlaceStone(*stone, toBeam);
    const double light[3] = {1, 0.9, 0.8};
    const radiel::Defocus defocus{0.5, 0.55};
    long polygons = 0;
    for (auto _ : state) {
        CountingSink sink;
        radiel::CausticBins bins;
        for (size_t facet = 0; facet < records[0].size(); ++facet)
            for (int channel = 0; channel < 3; ++channel)
                radiel::GatherFacetPaths(int32_t(facet), records[channel][facet], 1, channel, paper, light, defocus,
                                         bins, sink);
        radiel::DrawChannelBins(bins, defocus, sink);
        radiel::DrawShadow(placed, DEVORU(3, 2, 40), paper, defocus, sink);
        radiel::DrawFacetReflections(placed, DEVORU(3, 2, 40), light, 2.42, paper, defocus, sink);
        polygons = sink.polygons;
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = double(polygons);
}
BENCHMARK(BM_CausticsFrameGeometry)->Unit(benchmark::kMillisecond);

}  // namespace
