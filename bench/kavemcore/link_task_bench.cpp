// The link task over one photo block: 20 photos taken 2 degrees apart
// around a cube stone 2 units across with 30 inclusions (fixed seed), each
// photo with one square area of 7 x 7 pixels per inclusion. Time per block
// (prisms of all areas and the tests of all neighbouring area pairs) and
// per area pair tested, one thread.
#include "../../tests/common/CubePolyhedron.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/LinkTask.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kLinkBenchPhotos = 20;
constexpr int kLinkBenchInclusions = 30;

// Inclusion points inside the cube, away from its faces.
std::vector<DEVORU> LinkBenchInclusions()
{
    std::mt19937 draw(17);
    std::uniform_real_distribution<double> at(-0.7, 0.7);
    std::vector<DEVORU> points;
    for (int i = 0; i < kLinkBenchInclusions; ++i) {
        const double x = at(draw), y = at(draw), z = at(draw);
        points.emplace_back(x, y, z);
    }
    return points;
}

// The block: photo i looks from the horizontal angle -19 + 2 i degrees.
DF_PHOTO_BLOCK* LinkBenchBlock(const std::vector<DEVORU>& inclusions)
{
    auto* block = new DF_PHOTO_BLOCK;
    block->addRef();
    const double c = 255.5;
    for (int i = 0; i < kLinkBenchPhotos; ++i) {
        const double a = (-19.0 + 2.0 * i) * M_PI / 180;
        SPIN spin;
        spin.setRotation(DEVORU(1, 0, 0), DEVORU(std::cos(a), std::sin(a), 0));
        auto* photo = new DF_PHOTO;
        photo->addRef();
        photo->camera = BASIS(spin, DEVORU(0, 0, 0), 2.0, 7);
        for (const DEVORU& p : inclusions) {
            const DEVORU q = (~static_cast<const CONFORM&>(photo->camera))(p);
            const int px = static_cast<int>(std::lround(c + c * q.y)), py = static_cast<int>(std::lround(c - c * q.z));
            auto* area = new DF_AREA;
            area->addRef();
            auto* box = new Gr_box[1];
            box[0] = {px - 3, py - 3, px + 3, py + 3};
            area->rectangles.add(box);
            area->centreX = px;
            area->centreY = py;
            area->pixelCount = 49;
            photo->areas.add(area);
        }
        block->photos.add(photo);
    }
    return block;
}

void BM_LinkTaskBlock(benchmark::State& state)
{
    const std::vector<DEVORU> inclusions = LinkBenchInclusions();
    POLYHEDRON_ENTRY stone(vt_test::MakeCube(1.0));
    auto* parameters = new PROPERTY_SET;
    parameters->addRef();
    MakeDefectFinderParameters(parameters);
    double pairs = 0, links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DF_PHOTO_BLOCK* block = LinkBenchBlock(inclusions);
        state.ResumeTiming();
        std::unique_ptr<LINK_TASK> task(MakeLinkTask(block, &stone, parameters));
        // A step that stops in state 14 has tested one pair.
        int tested = 0;
        while (task->step() != 1)
            tested += task->state == 14;
        pairs += tested;
        links += block->links.getCount();
        state.PauseTiming();
        task.reset();
        block->release();
        state.ResumeTiming();
    }
    parameters->release();
    state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
    state.counters["links"] = benchmark::Counter(links, benchmark::Counter::kAvgIterations);
    state.counters["per_pair"] = benchmark::Counter(pairs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_LinkTaskBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
