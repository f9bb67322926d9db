/*
 * Checks the routines that turn one facet of a cut stone into a shaded polygon, from its centroid,
 * its vertices, random samples, fixed sample points or an aperture spot, and the choice among them
 * by render mode. The fixture builds the stone, its body, a facet table and a scene, then prepares
 * a trace context and a vertex list for the first facing facet. Expected colours come from tracing
 * the same rays directly, or from calling another routine that must agree. The last test shades
 * all facing facets on one thread and on eight, with one scene shared between them.
 */
#include "Brilliant.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Lighting.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/shade/ShadingModes.h"
#include "gemrender/shade/PathColour.h"
#include "gemrender/trace/LightSize.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shading_modes_test {

using namespace gemrender;

namespace {

// No turn, no shift and a factor of 1, so the tests can use the stone's own vertex coordinates
// directly as points in the scene.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// A brilliant seen from above, its polygons the facets facing the eye.
class ShadingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Body body;
        test::BuildBrilliant(body);
        std::string error;
        stone = Body::ToPolyhedron(body, error);
        ASSERT_TRUE(stone) << error;
        renderBody = std::make_unique<RenderBody>(kIdentity, stone.get(), &diamond);
        table = std::make_unique<FacetPlaneTable>(*stone);
        // The limit of 0.1 leaves out facets that face away and also those seen nearly edge-on.
        for (int j = 0; j < stone->SideCount(); ++j)
            if (stone->sides[j].plane.normal.z > 0.1)
                facing.push_back(j);
        // Tests use the first two entries directly. A failure here ends the setup, and the test
        // body is then not run.
        ASSERT_GT(facing.size(), 8u);
        // The lighting sorts its drawing order on the first query.
        lighting.GetRadiance(0, 0, DEVORU(0, 0, 0), DEVORU(0, 0, 1));
        scene.SetLighting(&lighting);
        scene.SetRenderBody(renderBody.get());
        scene.SetCamera(&camera);
        // Starts with no sampling bits. The tests add what they need: 1 for area samples, 2 for
        // the cone, 4 for path evaluation.
        scene.SetChannelMode(0);
        context = Context(facing[0]);
        Vertices(facing[0], vertices);
    }

    // The context of facet j: its centroid, looking down.
    TraceContext Context(int j) const
    {
        TraceContext c;
        c.facetTable = table.get();
        c.entryFacet = j;
        c.SetPathCapacity(8);
        const auto& loop = stone->sides[j].loop;
        DEVORU sum(0, 0, 0);
        // The loop repeats its first vertex at the end. The last entry is left out of both the sum
        // and the divisor, or that vertex would count twice.
        for (size_t k = 0; k + 1 < loop.size(); ++k)
            sum = sum + stone->vertices[loop[k]];
        c.centroid = sum / double(loop.size() - 1);
        return c;
    }
    void Vertices(int j, RList& out) const
    {
        out.Clear();
        const auto& loop = stone->sides[j].loop;
        // Each item holds a vertex and the one after it. The repeated vertex at the end of the
        // loop makes k + 1 valid for the last edge as well.
        for (size_t k = 0; k + 1 < loop.size(); ++k)
            out.Append(new Rebro(stone->vertices[loop[k]], stone->vertices[loop[k + 1]]));
    }
    // The light of one direct ray from S along d.
    double Direct(const DEVORU& S, const DEVORU& d, int resolution, int wavelength) const
    {
        // The entry facet comes from the fixture's context, so a test that replaces the context
        // changes these rays too. The 8 below equals the path capacity given in Context; with
        // another number the reference would follow paths of a different length.
        TraceSpectrum sp;
        sp.resolution = resolution;
        sp.wavelength = wavelength;
        return TraceFacetRay(diamond, d, 8, context.entryFacet, table->Facets(),
                             renderBody->Sides().data(), lighting, sp, S - d);
    }
    DEVORU EyeRay(const DEVORU& S) const
    {
        // The eye lies eyeDistance back from the origin against the view direction, so this sum
        // points from the eye to S. The operator | is the dot product, and dividing by the root
        // gives unit length.
        DEVORU D = S + camera.eyeDistance * context.viewDirection;
        return D / std::sqrt(D | D);
    }

    // The body and the scene are given addresses of objects declared above them, and members are
    // destroyed in reverse order, so those objects outlive their users.
    CIsotropicCrystal diamond;
    TestLight lighting{8};
    Camera camera{20, 0, 0};
    std::unique_ptr<POLYHEDRON> stone;
    std::unique_ptr<RenderBody> renderBody;
    std::unique_ptr<FacetPlaneTable> table;
    std::vector<int> facing;
    Scene1 scene;
    TraceContext context;
    RList vertices;
};

void expectSameColour(const ShadedPolygon& a, const ShadedPolygon& b)
{
    // Compared exactly and not within a tolerance, because the callers expect the same calculation
    // and not merely a close result.
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(a.colour[ch], b.colour[ch]) << ch;
}

class Recolour : public AlternativeShader {
public:
    // Overwrites whatever colour was there with three fixed values that a test can recognise, and
    // counts how often it was asked.
    void Shade(TraceContext&, ShadedPolygon& p) override
    {
        ++calls;
        p.colour[0] = 0.25, p.colour[1] = 0.5, p.colour[2] = 0.75;
    }
    int calls = 0;
};

}  // namespace

TEST_F(ShadingFixture, MissingStoneOrFacetLeavesThePolygonBlack)
{
    ShadedPolygon p;
    // The 7 is a mark: the routine has to write black even when there is nothing it can shade, so
    // that no old colour remains.
    p.colour[0] = 7;
    TraceContext bad = context;
    // Facets are numbered from 0, so the count itself is the first number without a facet.
    bad.entryFacet = table->Count();
    ShadeCentroid(scene, bad, p);
    EXPECT_EQ(p.colour[0], 0);
    scene.SetRenderBody(nullptr);
    p.colour[0] = 7;
    ShadeSampled(scene, context, vertices, p);
    EXPECT_EQ(p.colour[0], 0);
}

TEST_F(ShadingFixture, CentroidDirectTracingWeighsTheScenesWavelengths)
{
    const DEVORU D = EyeRay(context.centroid);
    const int* wl = scene.GetWavelengths();
    const double* w = scene.GetMatchingTable();
    const double* sums = scene.GetWhiteSums();
    // The expected colour repeats the rule by hand: the light at each wavelength times its three
    // weights, summed, and at the end divided by the white sums.
    const int res = int(scene.GetSpectralResolution());
    double expected[3] = {0, 0, 0};
    for (unsigned i = 0; i < scene.GetWavelengthCount(); ++i) {
        const double r = Direct(context.centroid, D, res, wl[i]);
        for (int ch = 0; ch < 3; ++ch)
            expected[ch] += r * w[3 * i + ch];
    }
    ShadedPolygon p;
    ShadeCentroid(scene, context, p);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(p.colour[ch], expected[ch] / sums[ch], 1e-12 * (1 + std::fabs(expected[ch])));
    EXPECT_GT(p.colour[1], 0);

    // Abort: the first sample's unnormalised sum only.
    scene.RequestCancel();
    // A cancelled call still writes a colour, but one made of a single wavelength and not divided
    // by the white sums, so it must not be taken for a finished one.
    ShadeCentroid(scene, context, p);
    const double r0 = Direct(context.centroid, D, res, wl[0]);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_DOUBLE_EQ(p.colour[ch], r0 * w[ch]);
}

TEST_F(ShadingFixture, CentroidPathEvaluationUsesTheAlternativeShaderAndTheCone)
{
    // With bit 4 the light is evaluated along the path, and the scene's extra object is then asked
    // to shade.
    scene.SetChannelMode(4);
    Recolour shader;
    scene.SetExtraObject(static_cast<AlternativeShader*>(&shader));
    ShadedPolygon p;
    ShadeCentroid(scene, context, p);
    EXPECT_EQ(shader.calls, 1);
    EXPECT_EQ(p.colour[2], 0.75);

    // The cone adds four evaluated directions; the five are averaged, and
    // the polygon's statistics too.
    scene.SetChannelMode(4 | 2);
    scene.SetConeAngle(2);
    p.statistics = std::make_unique<PathStatistics>(context.PathCapacity(), 0.5);
    ShadeCentroid(scene, context, p);
    // One more call and not five, so the shader recolours just the central direction.
    EXPECT_EQ(shader.calls, 2);
    for (int ch = 0; ch < 3; ++ch) {
        // The recoloured centre has a fifth of the weight, so channel 1 holds at least 0.2 * 0.5 =
        // 0.1. The other four directions can only add light.
        EXPECT_GE(p.colour[ch], 0.2 * (0.25 * (ch + 1)));
        EXPECT_TRUE(std::isfinite(p.colour[ch]));
    }
    EXPECT_TRUE(std::isfinite(p.statistics->meanPathLength));
}

TEST_F(ShadingFixture, VerticesModeAgainstTheVertexAngle)
{
    scene.SetChannelMode(4);
    ShadedPolygon centre;
    ShadeCentroid(scene, context, centre);
    // If the facet were black, the comparisons below would also pass for a routine that shades
    // nothing.
    ASSERT_GT(centre.colour[1], 0);

    // Half a turn: the first walked vertex is already within it.
    ShadedPolygon p;
    // The angle is in minutes of arc: 10800 / 60 is 180 degrees. No vertex can lie outside that,
    // so the centroid's colour is enough and no vertex colours are allocated.
    scene.SetVertexAngle(10800);
    ShadeVertices(scene, context, vertices, p);
    EXPECT_FALSE(p.vertexColours);
    expectSameColour(p, centre);

    // No angle: every vertex is evaluated, the last list item first.
    scene.SetVertexAngle(0);
    ShadeVertices(scene, context, vertices, p);
    // The vertex colours are an addition: the polygon's own colour must still be that of the
    // centroid.
    ASSERT_TRUE(p.vertexColours);
    expectSameColour(p, centre);
    const DEVORU last = static_cast<const Rebro*>(vertices.last)->start;
    TraceContext at = context;
    // A vertex is not shaded at the corner itself but a quarter of the way from it towards the
    // centroid. Shading that point as a centroid must give the first three vertex colours.
    at.centroid = 0.75 * last + 0.25 * context.centroid;
    ShadedPolygon lastOnly;
    ShadeCentroid(scene, at, lastOnly);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(p.vertexColours[ch], lastOnly.colour[ch]);

    // A path selector of 0 or more shades as the centroid mode.
    scene.SetPathSelector(0);
    ShadedPolygon fallback;
    ShadeVertices(scene, context, vertices, fallback);
    expectSameColour(fallback, centre);
    EXPECT_FALSE(fallback.vertexColours);
}

TEST_F(ShadingFixture, MonteCarloSampleCounts)
{
    // Without area samples or cone every sample is the same ray: no
    // spread, so sampling stops at the minimum unless the maximum is lower.
    struct Case {
        int minimum;
        uint32_t maximum;
        int samples;
    } cases[] = {{10, 4, 4}, {3, 50, 3}, {0, 0, 1}, {1, 1, 1}};
    // Resolution 0 and wavelength 0 trace one light without a spectrum, so the three channels must
    // come out equal.
    const double r = Direct(context.centroid, EyeRay(context.centroid), 0, 0);
    for (const Case& c : cases) {
        scene.SetSmoothing(0.01, c.minimum, c.maximum);
        ShadedPolygon p;
        // The result is the number of samples taken. The maximum wins over a larger minimum, so 10
        // and 4 give 4, and one sample is taken even when both limits are 0.
        EXPECT_EQ(ShadeMonteCarlo(scene, context, vertices, p), c.samples) << c.minimum << " " << c.maximum;
        EXPECT_NEAR(p.colour[0], r, 1e-12);
        EXPECT_EQ(p.colour[0], p.colour[2]);
    }

    // Three bands go through the colour matrix.
    scene.SetSmoothing(0.01, 2, 2);
    // This flag has each sample traced at three wavelengths, 700, 546 and 436, in place of one
    // grey value.
    scene.SetDisplayFlags(scene.GetDisplayFlags() | SEVERAL_WAVELENGTHS);
    const double bands[3] = {Direct(context.centroid, EyeRay(context.centroid), 1, 700),
                             Direct(context.centroid, EyeRay(context.centroid), 1, 546),
                             Direct(context.centroid, EyeRay(context.centroid), 1, 436)};
    ShadedPolygon p;
    ShadeMonteCarlo(scene, context, vertices, p);
    for (int row = 0; row < 3; ++row) {
        // Each output channel is one row of the matrix times the three traced lights.
        double e = 0;
        for (int c = 0; c < 3; ++c)
            e += CIE_RGB_TO_XYZ[3 * row + c] * bands[c];
        EXPECT_NEAR(p.colour[row], e, 1e-12);
    }
}

TEST_F(ShadingFixture, MonteCarloAreaSamplesWithoutVerticesUseTheCentroid)
{
    scene.SetSmoothing(0.01, 2, 2);
    scene.SetChannelMode(1);
    // An empty list offers no area to spread samples over. The area mode must then use the
    // centroid and match the plain mode exactly.
    RList none;
    ShadedPolygon a, b;
    ShadeMonteCarlo(scene, context, none, a);
    scene.SetChannelMode(0);
    ShadeMonteCarlo(scene, context, none, b);
    expectSameColour(a, b);
    // With vertices the samples spread over the polygon.
    scene.SetChannelMode(1);
    // Equal limits fix the count at 8, whatever spread the samples show.
    scene.SetSmoothing(0, 8, 8);
    EXPECT_EQ(ShadeMonteCarlo(scene, context, vertices, a), 8);
    EXPECT_TRUE(std::isfinite(a.colour[0]));
}

TEST_F(ShadingFixture, SampledModeMeansItsPointsAndStopsADirectionOnAbort)
{
    scene.SetChannelMode(1);
    // The sample points are the centroid and, for each vertex, the point halfway to it, so a facet
    // with 8 vertices has 9 points. All are traced along the view direction and not from the eye.
    std::vector<DEVORU> points{context.centroid};
    for (const Rebro* v = vertices.First(); v; v = RList::Next(v))
        points.push_back(0.5 * (context.centroid + v->start));
    double sum = 0;
    for (const DEVORU& S : points)
        sum += Direct(S, context.viewDirection, 0, 0);
    ShadedPolygon p;
    ShadeSampled(scene, context, vertices, p);
    // Makes sure that the comparison of means is not one of 0 with 0.
    EXPECT_GT(sum, 0);
    EXPECT_NEAR(p.colour[0], sum / points.size(), 1e-12);
    EXPECT_EQ(p.colour[0], p.colour[1]);

    scene.RequestCancel();
    ShadeSampled(scene, context, vertices, p);
    // After a cancel one point's light is left, not divided by the number of points. It is that of
    // the last vertex, so the routine begins at the end of the list.
    EXPECT_DOUBLE_EQ(p.colour[0], Direct(points.back(), context.viewDirection, 0, 0));
}

TEST_F(ShadingFixture, ApertureCoverOfTheSpot)
{
    scene.SetChannelMode(4);
    // The fixture's context is replaced because this test needs a centroid away from the axis.
    // With the spot radius at 0.1, the check on rho below keeps the inner edge of the spot off the
    // axis too.
    context = Context(facing[1]);  // a crown facet off the axis
    const double rs = 0.1;
    const double rho = std::hypot(context.centroid.x, context.centroid.y);
    ASSERT_GT(rho, 0.2);
    struct Case {
        double ra;
        bool lit;
    } cases[] = {{rho - rs - 1e-6, false}, {rho - rs + 1e-3, true}, {rho + rs, true}, {10, true}};
    for (const Case& c : cases) {
        // The third number is the spot radius and the fourth the aperture radius. The spot spans
        // the distances rho - rs to rho + rs from the axis, so an aperture just below the first
        // lets nothing through and one just above it lets in some light.
        const double record[4] = {30, 0, rs, c.ra};
        scene.SetApertureRecord(record);
        ShadedPolygon p;
        ShadeThroughAperture(scene, context, p);
        EXPECT_EQ(p.colour[1] > 0, c.lit) << c.ra;
    }

    // At rho = ra half the spot is inside, and the ray aims midway between
    // the spot's inner edge and the rim: the full colour of a centroid
    // scaled to that point, halved.
    const double half[4] = {30, 0, rs, rho};
    scene.SetApertureRecord(half);
    ShadedPolygon p;
    ShadeThroughAperture(scene, context, p);
    const double full[4] = {30, 0, rs, 10};
    scene.SetApertureRecord(full);
    TraceContext moved = context;
    // With the aperture radius at rho, the lit part runs from rho - rs to rho. Its middle is rho -
    // rs / 2, and dividing by rho turns that distance into a factor on the centroid.
    moved.scale = (rho - rs / 2) / rho;
    ShadedPolygon q;
    ShadeThroughAperture(scene, moved, q);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(p.colour[ch], 0.5 * q.colour[ch], 1e-12);

    // A spot wider than the aperture, at its centre: the point stays.
    const double wide[4] = {30, 0, 1, 0.5};
    scene.SetApertureRecord(wide);
    TraceContext centre = context;
    // Scale 0 puts the point on the axis, where its distance is 0 and gives no direction to move
    // in. The colour must still be finite.
    centre.scale = 0;
    ShadeThroughAperture(scene, centre, p);
    for (double c : p.colour)
        EXPECT_TRUE(std::isfinite(c));
}

TEST_F(ShadingFixture, RenderModeChoosesTheRoutine)
{
    scene.SetChannelMode(4);
    scene.SetVertexAngle(0);
    scene.SetSmoothing(0.01, 2, 2);
    const double record[4] = {30, 0, 0.1, 10};
    struct Case {
        int mode;
        bool aperture;
        // A plain function pointer. The lambdas capture nothing and so convert to it; they drop a
        // vertex list that a routine does not take, or the sample count that it returns.
        void (*expected)(Scene1&, TraceContext&, const RList&, ShadedPolygon&);
    } cases[] = {
        {0, false, [](Scene1& s, TraceContext& c, const RList&, ShadedPolygon& p) { ShadeCentroid(s, c, p); }},
        {1, false, ShadeVertices},
        {3, false, [](Scene1& s, TraceContext& c, const RList& v, ShadedPolygon& p) { ShadeMonteCarlo(s, c, v, p); }},
        {2, false, ShadeSampled},
        {4, false, ShadeSampled},
        {4, true, ShadeSampled},
        {0, true, [](Scene1& s, TraceContext& c, const RList&, ShadedPolygon& p) { ShadeThroughAperture(s, c, p); }},
    };
    for (const Case& c : cases) {
        scene.SetRenderMode(c.mode);
        // A record alone does not choose the aperture routine: mode 0 follows it, while mode 4
        // goes to the sampled routine with or without one.
        scene.SetApertureRecord(c.aperture ? record : nullptr);
        ShadedPolygon got, want;
        ShadePolygon(scene, context, vertices, got);
        c.expected(scene, context, vertices, want);
        // Even the Monte Carlo mode can be compared exactly, because without area samples or cone
        // each of its samples is the same ray.
        expectSameColour(got, want);
        EXPECT_EQ(bool(got.vertexColours), bool(want.vertexColours)) << c.mode;
    }
}

TEST_F(ShadingFixture, LightSizeModelGivesTheLightOfAnIsotropicStone)
{
    scene.SetChannelMode(4);
    scene.SetLightSizeModel(MakeLightSizeDependence(scene, 2));
    ShadedPolygon p;
    ShadeCentroid(scene, context, p);
    TraceSpectrum spectrum;
    // The table, sides, crystal and lighting are those the scene shades with, as the result is
    // compared exactly below.
    const PathLightInputs in{table.get(), renderBody->Sides().data(), &diamond, &lighting, &spectrum};
    const double grey =
        ComputeRayLightAlongPath(scene, in, context.centroid, context.entryFacet, context.PathCapacity(), nullptr);
    // With this model one light value fills the channels, so the polygon is grey.
    EXPECT_EQ(p.colour[0], grey);
    EXPECT_EQ(p.colour[2], grey);

    scene.SetLightSizeModel(MakeLightSizeDependence(scene, 1));
    p.statistics = std::make_unique<PathStatistics>(context.PathCapacity(), 0.5);
    ShadeCentroid(scene, context, p);
    for (double c : p.colour) {
        EXPECT_TRUE(std::isfinite(c));
        EXPECT_GE(c, 0);
    }
}

namespace {

// Shades every facing facet on the given number of threads, each with its
// own context and records.
std::vector<ShadedPolygon> shadeAll(ShadingFixture& f, Scene1& scene, const std::vector<TraceContext>& contexts,
                                    const std::vector<std::unique_ptr<RList>>& loops, int threads)
{
    // Sized before the threads start, so the vector does not grow while they work. Each thread
    // writes to the elements whose index it drew, and no lock is needed.
    std::vector<ShadedPolygon> out(contexts.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        TraceContext ctx;
        // The atomic increment gives each index to one thread. A thread stops when it draws an
        // index past the end, so the counter finishes above the number of contexts.
        for (size_t i; (i = next++) < contexts.size();) {
            ctx = contexts[i];
            ShadePolygon(scene, ctx, *loops[i], out[i]);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    // The threads use locals of this function by reference, so they must all have finished before
    // it returns.
    for (std::thread& t : pool)
        t.join();
    (void)f;
    return out;
}

}  // namespace

TEST_F(ShadingFixture, ModesGiveTheSameColoursOnOneAndEightThreads)
{
    std::vector<TraceContext> contexts;
    std::vector<std::unique_ptr<RList>> loops;
    for (int j : facing) {
        contexts.push_back(Context(j));
        loops.push_back(std::make_unique<RList>());
        Vertices(j, *loops.back());
    }
    scene.SetConeAngle(1);
    scene.SetVertexAngle(1);
    struct Case {
        int mode, sampling;
    } cases[] = {{0, 2}, {0, 4 | 2}, {1, 4}, {2, 1 | 2}, {3, 1 | 2}};
    for (const Case& c : cases) {
        scene.SetRenderMode(c.mode);
        scene.SetChannelMode(c.sampling);
        scene.SetSmoothing(0.001, 2, 6);
        // The run on one thread is the reference for the run on eight.
        const auto one = shadeAll(*this, scene, contexts, loops, 1);
        const auto eight = shadeAll(*this, scene, contexts, loops, 8);
        if (c.mode == 3) {
            // The shared generators move on between runs: only sane.
            for (const ShadedPolygon& p : eight)
                EXPECT_TRUE(std::isfinite(p.colour[0]));
            continue;
        }
        // Which thread took a facet, and what it shaded before, must not matter, so the colours
        // are compared exactly.
        for (size_t i = 0; i < one.size(); ++i) {
            expectSameColour(one[i], eight[i]);
            ASSERT_EQ(bool(one[i].vertexColours), bool(eight[i].vertexColours));
        }
    }
}

}  // namespace shading_modes_test
