// A turning stone's silhouettes: 1,600 outlines over half a turn of a
// faceted model of our own (fixed phase), built into a half-turn series
// with halves, then its zones, mean widths, width valleys and the facet
// edges of every zone; the view detection over the same series, and the
// body series run of the model itself.
#include "Geometry/BodyConversions.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/ProfileFeatures.h"
#include "Geometry/ProfileSeries.h"
#include "Geometry/ViewDetection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int VIEWS = 1600;
constexpr int SIDES = 16;

void SetFace(const std::vector<DEVORU>& points, MESH_FACE& face, const std::vector<int>& ring)
{
    face.count = static_cast<int>(ring.size());
    face.indices = new int[ring.size()];
    DEVORU n(0, 0, 0);
    for (size_t k = 0; k < ring.size(); ++k) {
        face.indices[k] = ring[k];
        const DEVORU& a = points[static_cast<size_t>(ring[k])];
        const DEVORU& b = points[static_cast<size_t>(ring[(k + 1) % ring.size()])];
        n = n + DEVORU((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    n = n / std::sqrt(n | n);
    face.plane = PLANE(n, -(n | points[static_cast<size_t>(ring[0])]));
}

// A round stone of 16 sides with slightly uneven radii: culet, pavilion,
// girdle, and a crown rising to a point; by default in picture units
// (1,000 across the girdle's radius), where neighbouring views step past
// the edge-distance bar.
void MakeStone(BODY& body, double unit = 1)
{
    std::vector<DEVORU> p = {DEVORU(0, 0, 0), DEVORU(0, 0, 900 * unit)};
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < SIDES; ++i) {
            const double a = 2 * PI * i / SIDES;
            const double r = 1000 * unit * (1 + 0.03 * std::sin(3.0 * i));
            p.emplace_back(r * std::cos(a), r * std::sin(a), (ring == 0 ? 430 : 500) * unit);
        }
    auto at = [](int ring, int i) { return 2 + ring * SIDES + (i % SIDES); };
    INDEX_MESH mesh;
    mesh.vertexCount = static_cast<unsigned>(p.size());
    mesh.vertices = new DEVORU[p.size()];
    std::copy(p.begin(), p.end(), mesh.vertices);
    mesh.faceCount = 3 * SIDES;
    mesh.faces = new MESH_FACE[mesh.faceCount];
    for (int i = 0; i < SIDES; ++i) {
        SetFace(p, mesh.faces[i], {0, at(0, i + 1), at(0, i)});
        SetFace(p, mesh.faces[SIDES + i], {at(0, i), at(0, i + 1), at(1, i + 1), at(1, i)});
        SetFace(p, mesh.faces[2 * SIDES + i], {at(1, i), at(1, i + 1), 1});
    }
    MakeBodyFromMesh(mesh, body);
}

// The outline cut into pieces of at most 10 units, as a picture's contour
// gives it.
void Densify(DEVORU2_ARRAY& points)
{
    std::vector<DEVORU2> dense;
    for (int i = 0; i < points.count; ++i) {
        const DEVORU2 a = points.data[i];
        const DEVORU2 d = points.data[(i + 1) % points.count] - a;
        const int m = 1 + static_cast<int>(abs(d) / 10);
        for (int t = 0; t < m; ++t)
            dense.push_back(a + d * (static_cast<double>(t) / m));
    }
    points.resize(static_cast<int>(dense.size()));
    std::copy(dense.begin(), dense.end(), points.data);
}

// The outlines over half a turn, one per angle step, at a fixed phase of
// 0.25 view (the views beyond are these mirrored).
std::vector<SILHOUETTE> Silhouettes(const BODY& body)
{
    std::vector<SILHOUETTE> s(VIEWS);
    for (int i = 0; i < VIEWS; ++i) {
        s[static_cast<size_t>(i)].angle = (i + 0.25) * PI / VIEWS;
        OutlineOfBody(body, SPIN(DEVORU(0, 0, 1), s[static_cast<size_t>(i)].angle), 1e-5,
                      s[static_cast<size_t>(i)].points);
        Densify(s[static_cast<size_t>(i)].points);
    }
    return s;
}

// The series takes the points of its input: every run gets a fresh copy.
std::vector<SILHOUETTE> Copy(const std::vector<SILHOUETTE>& outlines)
{
    std::vector<SILHOUETTE> input(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i) {
        input[i].angle = outlines[i].angle;
        input[i].points = outlines[i].points;
    }
    return input;
}

void BM_ProfileSeriesFeatures(benchmark::State& state)
{
    BODY body;
    MakeStone(body);
    const std::vector<SILHOUETTE> outlines = Silhouettes(body);
    size_t features = 0, edgeCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SILHOUETTE> input = Copy(outlines);
        state.ResumeTiming();

        PROFILE_SERIES series;
        series.build(input.data(), static_cast<int>(input.size()), false);
        ZONE_ARRAY left, right;
        RANGE_ARRAY range;
        series.zones(left, right, range);
        DOUBLE_BUFFER angles, widths;
        series.meanWidths(range, angles, widths);
        LIST valleys;
        FindWidthValleys(angles.data, widths.data, static_cast<int>(angles.count), 0.3, 0.21, PI, valleys);
        GROWABLE_ARRAY<FEATURE_RECORD> edges;
        const int n = series.halves.count;
        DetectZoneEdges(series, false, right.data, static_cast<int>(right.count), 0, n, edges);
        DetectZoneEdges(series, false, left.data, static_cast<int>(left.count), 0, n, edges);
        features = valleys.listSize + edges.count;
        edgeCount = edges.count;
        benchmark::DoNotOptimize(features);
    }
    state.counters["features"] = static_cast<double>(features);
    state.counters["edges"] = static_cast<double>(edgeCount);
}
BENCHMARK(BM_ProfileSeriesFeatures)->Unit(benchmark::kMillisecond);

void BM_DetectViews(benchmark::State& state)
{
    BODY body;
    MakeStone(body);
    const std::vector<SILHOUETTE> outlines = Silhouettes(body);
    size_t views = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SILHOUETTE> input = Copy(outlines);
        PROFILE_SERIES series;
        series.build(input.data(), static_cast<int>(input.size()), false);
        state.ResumeTiming();

        GROWABLE_ARRAY<VIEW_CHOICE> choices;
        series.detectViews(false, choices);
        views = choices.count;
        benchmark::DoNotOptimize(choices.data);
    }
    state.counters["views"] = static_cast<double>(views);
}
BENCHMARK(BM_DetectViews)->Unit(benchmark::kMillisecond);

// The model in millimetres (5 across the girdle's radius), as bodies
// come: the run resamples every outline at 30 points per unit.
void BM_RunBodySeries(benchmark::State& state)
{
    BODY body;
    MakeStone(body, 0.005);
    size_t records = 0;
    for (auto _ : state) {
        GROWABLE_ARRAY<RUN_RECORD> out;
        if (!RunBodySeries(body, out)) {
            state.SkipWithError("the run refused the body");
            break;
        }
        records = out.count;
        benchmark::DoNotOptimize(out.data);
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_RunBodySeries)->Unit(benchmark::kMillisecond);

}  // namespace

