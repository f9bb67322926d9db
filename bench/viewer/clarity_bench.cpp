// Zones, inclusion images and clarity grading of a default brilliant:
// the zones of a brilliant touching an octahedral rough and of one well
// inside it; the images of 50 inclusions of about 30 vertices through the
// facets (defects modes 4 and 5, time per frame, 512 x 512 off screen);
// grading 20 inclusions on one thread, and 8 diamonds on 8 workers.
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "api/ModelFill.h"
#include "platform/GlxContext.h"
#include "document/Inclusion.h"
#include "viewer/gem/ClarityGrading.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/ZoneCalc.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Builds a default brilliant at a chosen scale and place and times three kinds of work on it:
// zones against a rough, pictures of inclusions through its facets, and clarity grading.
// BrilliantPolyhedron supplies the stone throughout; the zone runs first search for the scale at
// which it just fits the rough. Inclusions scatters small convex bodies through the stone from a
// fixed seed, for the pictures directly and for grading through GradingInput, which copies them
// into a self-contained input. Preparation stays outside the timed loops.
std::unique_ptr<POLYHEDRON> BrilliantPolyhedron(double scale, const DEVORU& shift)
{
    std::unique_ptr<DIAMOND_PRICE> model(MakeDefaultBrilliantModel());
    auto out = std::make_unique<POLYHEDRON>();
    model->copyTo(*out);
    for (int i = 0; i < out->vertexCount; ++i)
        out->vertices[i] = scale * out->vertices[i] + shift;
    // The side planes follow from the vertices, so they are computed again after the vertices have
    // moved.
    out->computeSidePlanes();
    return out;
}

Kavem::GeometricModel Model(const POLYHEDRON& polyhedron)
{
    Kavem::GeometricModel model;
    Kavem::FillModelGeometry(model, polyhedron);
    Kavem::SetModelPlacement(model, CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1));
    return model;
}

// Testing the vertices is enough only for a convex rough, such as the octahedron used here: a body
// whose corners all lie in a convex body lies in it whole.
bool Inside(const POLYHEDRON& rough, const POLYHEDRON& diamond)
{
    for (int i = 0; i < diamond.vertexCount; ++i)
        if (!rough.containsPoint(diamond.vertices[i]))
            return false;
    return true;
}

// The largest brilliant (scale within 1e-4) inside the rough: it touches.
double TouchingScale(const POLYHEDRON& rough)
{
    // Bisection: in is the largest scale found to fit, out the smallest found not to. The gap of
    // 10 halves 17 times, to about 0.00008. Returning in gives a stone that touches from inside
    // and does not stick out.
    double in = 0, out = 10;
    while (out - in > 1e-4) {
        const double s = (in + out) / 2;
        (Inside(rough, *BrilliantPolyhedron(s, DEVORU(0, 0, 0))) ? in : out) = s;
    }
    return in;
}

void BM_ZonesOfABrilliant(benchmark::State& state)
{
    const std::unique_ptr<POLYHEDRON> rough(MakeOctahedronPolyhedron(1.0, 1.0, 1.0));
    const double touching = TouchingScale(*rough);
    // Argument 1 gives the touching stone, 0 one of half that size.
    const double scale = state.range(0) ? touching : 0.5 * touching;
    const Kavem::GeometricModel roughModel = Model(*rough);
    const Kavem::GeometricModel diamond = Model(*BrilliantPolyhedron(scale, DEVORU(0, 0, 0)));
    size_t sides = 0;
    for (auto _ : state) {
        ZoneCalc::ZoneModel* zones = nullptr;
        if (!ZoneCalc::ComputeZones(roughModel, diamond, &zones, 0.03)) {
            state.SkipWithError("no zones");
            return;
        }
        // The count is taken before the zones are deleted; ComputeZones hands over a new object in
        // each pass, and this loop has to free it.
        sides = zones->sides.size();
        delete zones;
    }
    state.counters["zone sides"] = double(sides);
}
BENCHMARK(BM_ZonesOfABrilliant)->Arg(1)->Arg(0)->ArgNames({"touching"})->Unit(benchmark::kMillisecond);

// n small convex inclusions of about 30 vertices spread through the body's
// box; some cross its surface.
std::vector<std::unique_ptr<C3DInclusionContainer>> Inclusions(const POLYHEDRON& body, int n)
{
    PolyhedronBoundsRecord bounds;
    PolyhedronBounds(&body, &bounds);
    // The fixed seed gives the same inclusions for the same body on every run, so timings stay
    // comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<std::unique_ptr<C3DInclusionContainer>> out;
    const double r = 0.04 * bounds.largest;
    while (int(out.size()) < n) {
        // Centres spread up to 0.45 of the box size from the mean on each axis, so some fall
        // outside the body; those inclusions are sorted out below.
        const DEVORU c(bounds.mean[0] + 0.45 * bounds.size[0] * unit(random),
                       bounds.mean[1] + 0.45 * bounds.size[1] * unit(random),
                       bounds.mean[2] + 0.45 * bounds.size[2] * unit(random));
        std::vector<DEVORU> points;
        while (points.size() < 30) {
            // Directions of length 0.2 or less are drawn again, which keeps the division away from
            // zero. The rest are stretched to length r, so all 30 points lie on one sphere and
            // none ends up inside the hull.
            const DEVORU d(unit(random), unit(random), unit(random));
            if (abs(d) > 0.2)
                points.push_back(c + (r / abs(d)) * d);
        }
        std::unique_ptr<POLYHEDRON> hull(ConvexHullOfPoints(int(points.size()), points.data()));
        // A failed hull or a position of 0 is dropped and tried again, so the loop ends only with
        // n usable inclusions.
        if (!hull || InclusionPosition(&body, hull.get()) == 0)
            continue;
        IInclusion* solid = MakeConvexInclusion();
        static_cast<PolyhedronInclusion*>(solid)->setPolyhedron(hull.get());
        auto container = std::make_unique<C3DInclusionContainer>();
        container->SetInclusion(solid);
        out.push_back(std::move(container));
    }
    return out;
}

void BM_InclusionImages(benchmark::State& state)
{
    // Declared first, so the context outlives everything below that draws with it.
    platform::OffscreenGlx context;
    std::string error;
    if (!context.Create(512, 512, error, false)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::unique_ptr<POLYHEDRON> stone = BrilliantPolyhedron(1.0, DEVORU(0, 0, 0));
    PolyhedronBoundsRecord bounds;
    PolyhedronBounds(stone.get(), &bounds);
    const auto inclusions = Inclusions(*stone, 50);
    glViewport(0, 0, 512, 512);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.2, 1.2, -1.2, 1.2, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Scales the largest extent to 2, which leaves a margin inside the 2.4-wide projection: an
    // extent of 4 gives 0.5.
    const double fit = 2.0 / bounds.largest;
    const CONFORM view(SPIN(DEVORU(1, 0, 0), 0.3), -fit * DEVORU(bounds.mean[0], bounds.mean[1], bounds.mean[2]), fit);
    const int mode = int(state.range(0));
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const auto& inclusion : inclusions)
            DrawInclusionReflections(*inclusion, view, stone.get(), 2.42, mode);
        // Waits for the drawing to finish, so that each pass measures a whole frame.
        glFinish();
    }
}
BENCHMARK(BM_InclusionImages)->Arg(4)->Arg(5)->ArgNames({"mode"})->Unit(benchmark::kMillisecond);

ClarityInput GradingInput(const POLYHEDRON& stone, int n)
{
    ClarityInput input;
    input.diamond = std::make_unique<POLYHEDRON>();
    stone.copyTo(*input.diamond);
    input.refractiveIndex = 2.42;
    int k = 0;
    // The containers live only as long as this loop, so each entry gets its own copy of the
    // polyhedron.
    for (auto& container : Inclusions(stone, n)) {
        POLYHEDRON* own = nullptr;
        static_cast<PolyhedronInclusion*>(container->GetInclusion())->getPolyhedron(&own);
        ClarityInclusionInput entry;
        entry.polyhedron = std::make_unique<POLYHEDRON>();
        own->copyTo(*entry.polyhedron);
        entry.name = "Inclusion " + std::to_string(++k);
        entry.kind = 2;
        input.inclusions.push_back(std::move(entry));
    }
    return input;
}

void BM_GradeTwentyInclusions(benchmark::State& state)
{
    const std::unique_ptr<POLYHEDRON> stone = BrilliantPolyhedron(1.0, DEVORU(0, 0, 0));
    const ClarityInput input = GradingInput(*stone, 20);
    for (auto _ : state) {
        ClarityResult result;
        ComputeClarity(input, &result);
        benchmark::DoNotOptimize(result.lines.data());
    }
}
BENCHMARK(BM_GradeTwentyInclusions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradeEightDiamondsOnWorkers(benchmark::State& state)
{
    const std::unique_ptr<POLYHEDRON> stone = BrilliantPolyhedron(1.0, DEVORU(0, 0, 0));
    // Eight separate inputs with equal contents, thanks to the fixed seed, so the workers carry
    // equal loads and share no input.
    std::vector<ClarityInput> inputs;
    for (int i = 0; i < 8; ++i)
        inputs.push_back(GradingInput(*stone, 20));
    for (auto _ : state) {
        // Sized before the threads start, so each worker writes to its own element and the vector
        // never moves under them. The index is captured by value because the loop goes on changing
        // i.
        std::vector<ClarityResult> results(8);
        std::vector<std::thread> workers;
        for (int i = 0; i < 8; ++i)
            workers.emplace_back([&, i] { ComputeClarity(inputs[size_t(i)], &results[size_t(i)]); });
        // All workers must be joined before the vectors go out of scope: destroying a running
        // std::thread ends the program, and the workers still write to results.
        for (std::thread& worker : workers)
            worker.join();
    }
}
// Wall time, because the main thread spends most of the pass waiting and its CPU time would leave
// out the grading.
BENCHMARK(BM_GradeEightDiamondsOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
