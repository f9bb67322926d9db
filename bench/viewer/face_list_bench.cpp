// Sorting and drawing a frame's translucent faces: 50,000 triangles in 8
// materials with random centroids, per eye of a stereo pair, off screen at
// 512 x 512. The sort is also timed alone, against std::stable_sort on the
// sort key by itself.

#include "platform/GlxContext.h"
#include "viewer/scene/Scene3DDraw.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fills a list with the same random faces for three timings: the face sort alone, a stable sort of
// bare keys as its yardstick, and the drawing of the list for two eyes. FillList builds the faces
// through the scene's drawing interface, and each benchmark calls it on its own list before the
// timed loop, so building them is never timed.
constexpr int FACES = 50000;
constexpr int MATERIALS = 8;

void FillList(TransparentFaceList& list)
{
    list.Clear();
    CVitrel3DSceneDraw draw(nullptr, &list);
    // The fixed seed gives each benchmark the same faces, so their times can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-0.9, 0.9);
    IRenderFigure* figures[MATERIALS];
    for (IRenderFigure*& figure : figures) {
        figure = draw.AddFigure();
        const float colour[4] = {0.8f, 0.6f, 0.4f, 0.3f};
        figure->SetColour(colour);
    }
    for (int i = 0; i < FACES; ++i) {
        IRenderFacet* facet = figures[random() % MATERIALS]->AddFacet();
        // The triangle's right-angled corner, also stored as its centroid. Corners stay between
        // -0.9 and 0.91, inside the -1 to 1 that GL's default matrices show.
        const DEVORU c(at(random), at(random), at(random));
        facet->AddVertexXYZ(c.x, c.y, c.z);
        facet->AddVertexXYZ(c.x + 0.01, c.y, c.z);
        facet->AddVertexXYZ(c.x, c.y + 0.01, c.z);
        facet->SetPrimitive(GL_TRIANGLES);
        *facet->GetCentroid() = c;
    }
}

void BM_SortFaces(benchmark::State& state)
{
    TransparentFaceList list;
    FillList(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(SortFaces(list, DEVORU(0, 0, -1)));
}
BENCHMARK(BM_SortFaces)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The reference: the (material, depth) keys alone, stably sorted.
void BM_StableSortKeysOnly(benchmark::State& state)
{
    TransparentFaceList list;
    FillList(list);
    std::vector<std::pair<int, double>> keys;
    // -z is the centroid's dot product with (0, 0, -1), the direction BM_SortFaces passes: within
    // a material, z = 0.5 gives -0.5 and sorts before z = 0.2.
    for (const TransparentFace& face : list.Faces())
        keys.emplace_back(face.material, -face.centroid.z);
    for (auto _ : state) {
        // The sort works in place, so each pass needs a fresh unsorted copy; the copying is timed
        // too.
        std::vector<std::pair<int, double>> copy = keys;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StableSortKeysOnly)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_SortAndDrawBothEyes(benchmark::State& state)
{
    platform::OffscreenGlx context;
    std::string error;
    if (!context.Create(512, 512, error, false)) {
        state.SkipWithError(error.c_str());
        return;
    }
    glViewport(0, 0, 512, 512);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    TransparentFaceList list;
    FillList(list);
    for (auto _ : state) {
        for (int eye = 0; eye < 2; ++eye) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawTransparentFaces(list);
        }
        // Draw calls may return before GL has finished, so this wait brings both eyes' drawing
        // into the time.
        glFinish();
    }
}
BENCHMARK(BM_SortAndDrawBothEyes)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
