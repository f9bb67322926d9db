/*
 * Checks the optics of a ray at a stone's facets: reflectance, refraction, the packed facet table,
 * the scalar tracers and their energy statistics. Most tests share a fixture that builds one round
 * stone and shoots a ray into facet 0, its table, under a lighting whose answer is either constant
 * or set up light by light. Constant radiance lets the expected value be written as a formula. The
 * two-step route, FindReflectionPath and then TracePathScalar, is held against the single call
 * TraceFacetRay, so all three must use the same refractive index.
 */
#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"

#include "RenderTestUtil.h"
#include "Stones.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace facet_optics_test {

using namespace gemrender;

namespace {

// A lighting of constant radiance that counts its queries.
class CountingLighting : public Lighting {
public:
    explicit CountingLighting(double radiance, double offset = 0, double brightness = 0)
        : radiance_(radiance), offset_(offset), brightness_(brightness)
    {
    }
    double GetBrightness() const override { return brightness_; }
    double GetOffset() const override { return offset_; }
    // Ignores pixel, point and direction, so a traced value depends only on the weights the tracer
    // applies.
    double GetRadiance(int, int, const DEVORU&, const DEVORU&) const override
    {
        ++queries;
        return radiance_;
    }
    void TransformAttached(const LightTransform&) override {}
    void Transform(const LightTransform&) override {}
    void ResetTransform() override {}
    bool IsModified() const override { return false; }
    void SetModified(bool) override {}

    // Mutable because the const query above has to count; atomic so that concurrent queries would
    // not lose a count.
    mutable std::atomic<int> queries{0};

private:
    double radiance_, offset_, brightness_;
};

// No turn, no shift and scale 1, so the body's sides and the facet table built straight from the
// stone share one frame.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// The round stone with its records and table, and a ray into its table.
struct StoneFixture : ::testing::Test {
    // Declaration order matters: body takes the addresses of stone and crystal, and table reads
    // stone, so both must be constructed first.
    POLYHEDRON stone = stones::roundStone();
    CIsotropicCrystal crystal;
    RenderBody body{kIdentity, &stone, &crystal};
    FacetPlaneTable table{stone};
    DEVORU d = DEVORU(0.1, 0.05, -1) / abs(DEVORU(0.1, 0.05, -1));
    DEVORU P = DEVORU(0.05, 0.02, 0.35);  // on the table
    TraceSpectrum white;

    // Reads d, P, white and crystal at the time of the call, so a test changes the ray or material
    // by assigning the members first. The entry index must suit both the facet table and the
    // body's sides.
    double trace(const IDCLighting& lighting, int bounces, int entry = 0)
    {
        return TraceFacetRay(crystal, d, bounces, entry, table.Facets(), body.Sides().data(), lighting, white, P);
    }
};

}  // namespace

TEST(FresnelTest, ReflectanceAndRefraction)
{
    // The cosine is negative going in and positive coming out; head on, both give ((2.4 - 1) /
    // (2.4 + 1))^2 = 0.1696.
    EXPECT_NEAR(FresnelReflectance(-1, 2.4), 0.16955017301038061, 1e-15);
    EXPECT_NEAR(FresnelReflectance(1, 2.4), 0.16955017301038061, 1e-15);
    EXPECT_EQ(FresnelReflectance(0, 2.4), 1.0);
    // The sine is 0.866, and 0.866 * 2.4 = 2.08 exceeds 1, so no ray leaves. At cosine 0.95 the
    // product is 0.75 and some light gets out.
    EXPECT_EQ(FresnelReflectance(0.5, 2.4), 1.0);  // beyond the critical angle
    EXPECT_LT(FresnelReflectance(0.95, 2.4), 1.0);
    EXPECT_EQ(FacetFresnelReflectance(PLANE(DEVORU(0, 0, 1), 0), DEVORU(0, 0, -1), 2.4),
              FresnelReflectance(-1, 2.4));

    const PLANE top(DEVORU(0, 0, 1), 0);
    const DEVORU in(0.6, 0, -0.8);
    // The input has length 2 to show that refraction keeps the length and bends only the
    // direction.
    const DEVORU t = RefractThroughFacet(2 * in, top, 2.4);
    EXPECT_NEAR(abs(t), 2, 1e-12);
    EXPECT_NEAR(t.x / abs(t), 0.6 / 2.4, 1e-12);
    EXPECT_LT(t.z, 0);
    // Leaving multiplies the tangential part by the index: 0.2 * 2.4 = 0.48. Below, 0.6 * 2.4 =
    // 1.44 has no refracted ray, which is reported as the zero vector.
    const DEVORU out = RefractThroughFacet(DEVORU(0.2, 0, 0.9797958971132712), top, 2.4);
    EXPECT_NEAR(out.x, 0.48, 1e-12);
    EXPECT_GT(out.z, 0);
    expectNear(RefractThroughFacet(DEVORU(0.6, 0, 0.8), top, 2.4), DEVORU(0, 0, 0), 0);
}

TEST(FacetPlaneTableTest, FacetsOfAStone)
{
    const POLYHEDRON stone = stones::roundStone();
    const FacetPlaneTable table(stone);
    ASSERT_EQ(table.Count(), stone.SideCount());
    EXPECT_EQ(table.Facets()[table.Count()], nullptr);
    const double* top = table.Facets()[0];
    EXPECT_EQ(top[2], 1.0);
    int edges = 0;
    // A facet record is its own plane in four doubles, then four per edge, closed by a first value
    // of 2.0, which no unit normal component can reach.
    for (const double* e = top + 4; e[0] != 2.0; e += 4) {
        ++edges;
        EXPECT_LT(e[0] * 0 + e[1] * 0 + e[3], 0);  // the table's centre is inside
    }
    EXPECT_EQ(edges, 8);
    EXPECT_EQ(FacetPlaneTable().Facets()[0], nullptr);
}

// The zero query count shows that the trace stops at the entry, rather than weighting a lighting
// answer by 0.
TEST_F(StoneFixture, ClosedEntryFacetGivesNothingWithoutAsking)
{
    body.SetChessboard(true);  // side 0 is a black cell
    CountingLighting lighting(1);
    EXPECT_EQ(trace(lighting, 10), 0.0);
    EXPECT_EQ(lighting.queries, 0);
}

TEST_F(StoneFixture, NoBouncesLeaveTheSurfaceTerm)
{
    CountingLighting lighting(0.8, 0.1, 2.0);
    const double R = FresnelReflectance(d.z, crystal.MeanIndex());
    EXPECT_NEAR(trace(lighting, 0), (0.8 + 0.1) * R, 1e-15);
    EXPECT_EQ(lighting.queries, 1);

    // The blend takes a quarter of the result from the offset alone: 0.9 * R * 0.75 + 0.1 * 0.25.
    // Skipping the surface below removes both parts, not just the reflected one.
    crystal.blendFactor = 0.25;
    EXPECT_NEAR(trace(lighting, 0), (0.8 + 0.1) * R * 0.75 + 0.1 * 0.25, 1e-15);
    white.skipSurface = true;
    EXPECT_EQ(trace(lighting, 0), 0.0);

    // The glow weighs the lighting's brightness.
    white.skipSurface = false;
    crystal.blendFactor = 0;
    body.SetFacingWeight(0.5);
    body.SetSideWeight(0.5);  // the table gets none of either
    EXPECT_NEAR(trace(lighting, 0), (0.8 + 0.1) * R, 1e-15);
}

// With 20 bounces allowed, still only the surface term comes back: 0.9 * 0.7 * 0.8 + 0.1 * 0.2 =
// 0.524, where 0.7 is what the 0.3 setting leaves.
TEST_F(StoneFixture, TypedEntryFacetReflectsOnly)
{
    CountingLighting lighting(0.8, 0.1);
    body.SetTypedSetting(TYPED_NON_FRONT, 0.3);
    // Enter through a pavilion facet from below.
    d = DEVORU(0, 0, 1);
    DEVORU hit;
    const int entry = stones::entryFacet(table.Facets(), DEVORU(0.1, 0.1, -5), d, hit);
    ASSERT_GT(entry, 16);
    P = hit;
    crystal.blendFactor = 0.2;
    EXPECT_NEAR(trace(lighting, 20, entry), (0.8 + 0.1) * 0.7 * 0.8 + 0.1 * 0.2, 1e-15);
}

TEST_F(StoneFixture, ScalarTracersAgreeOnOnePath)
{
    TestLight scene(8);
    scene.SetLightFlags(1, LIGHT_ON | LIGHT_SOFT_EDGE);
    scene.SetLightAngles(1, 40, -30);
    scene.SetOffset(0.05);
    crystal.SetAbsorption(500, 0.3);
    crystal.blendFactor = 0.02;
    white = {SPECTRAL_20NM, 500, false, false};

    // The path is searched at the index for 500, the wavelength set in white; another index would
    // bend the ray differently and the two results would part.
    const double n = crystal.GetRefractiveIndex(500, false);
    const DEVORU J = RefractThroughFacet(d, PLANE(DEVORU(0, 0, 1), -0.35), n);
    const int cap = 12;
    DEVORU dirs[cap], exits[cap];
    double lengths[cap];
    int facets[cap];
    // The search starts from the already refracted direction and returns the number of steps
    // filled in. That count then serves as the bounce limit of the direct trace, so both cover the
    // same stretch.
    const int steps = FindReflectionPath(dirs, 0, table.Facets(), cap, lengths, facets, P, J);
    ASSERT_GT(steps, 3);
    for (int i = 0; i < steps; ++i) {
        EXPECT_GT(lengths[i], 0);
        EXPECT_NE(facets[i], i ? facets[i - 1] : 0);
    }
    PathStatistics stats(cap, 0.5);
    const double viaPath = TracePathScalar(d, 0, white, table.Facets(), body.Sides().data(), steps, dirs, lengths,
                                           facets, crystal, scene, &stats, exits, P);
    EXPECT_NEAR(trace(scene, steps), viaPath, 1e-12);
    EXPECT_GT(viaPath, 0.05);
    for (int i = 0; i < 2; ++i)  // the energy lasts for these at least
        EXPECT_NEAR(abs(exits[i]), 1, 1e-12);

    const POLYHEDRON none;
    const FacetPlaneTable empty(none);
    EXPECT_EQ(FindReflectionPath(dirs, 0, empty.Facets(), cap, lengths, facets, P, J), 0);
}

// With radiance 1 and no absorption set, whatever the surface does not reflect must turn up once
// in the length bins plus overflow, and once in the exit energies. The bin width may move shares
// between bins and overflow but not change the total.
TEST_F(StoneFixture, ClearStoneBooksEveryShareOnce)
{
    CountingLighting lighting(1);
    const double n = crystal.MeanIndex();
    const DEVORU J = RefractThroughFacet(d, PLANE(DEVORU(0, 0, 1), -0.35), n);
    const int cap = 40;
    DEVORU dirs[cap];
    double lengths[cap];
    int facets[cap];
    const int steps = FindReflectionPath(dirs, 0, table.Facets(), cap, lengths, facets, P, J);
    ASSERT_GT(steps, 0);
    for (double w : {0.05, 1.0, 100.0}) {
        PathStatistics stats(cap, w);
        TracePathScalar(d, 0, white, table.Facets(), body.Sides().data(), steps, dirs, lengths, facets, crystal,
                        lighting, &stats, nullptr, P);
        double sum = stats.overflow;
        for (double b : stats.bins)
            sum += b;
        EXPECT_NEAR(sum, 1 - stats.surfaceReflectance, 1e-12) << w;
        double exits = 0;
        for (double e : stats.exitEnergy)
            exits += e;
        EXPECT_NEAR(exits, 1 - stats.surfaceReflectance, 1e-12) << w;
        EXPECT_GT(stats.meanPathLength, 0);
    }
    // Without a bin width the mean path length stays 0.
    PathStatistics flat(cap, 0);
    TracePathScalar(d, 0, white, table.Facets(), body.Sides().data(), steps, dirs, lengths, facets, crystal,
                    lighting, &flat, nullptr, P);
    EXPECT_EQ(flat.meanPathLength, 0.0);
    EXPECT_EQ(flat.overflow, 0.0);

    PathStatistics twice(cap, 1.0);
    // Adding the same statistics twice and halving gives them back, which is how several rays are
    // averaged. Reset clears the energies but keeps the capacity.
    twice.Add(flat);
    twice.Add(flat);
    twice.Scale(0.5);
    EXPECT_NEAR(twice.exitEnergy[0], flat.exitEnergy[0], 1e-15);
    twice.Reset();
    EXPECT_EQ(twice.exitEnergy[0], 0.0);
    EXPECT_EQ(twice.capacity, cap);
}

TEST_F(StoneFixture, ThreadsTraceLikeOne)
{
    TestLight scene(8);
    for (int i = 1; i < 6; ++i) {
        scene.SetLightFlags(i, LIGHT_ON | LIGHT_SOFT_EDGE | (i == 3 ? LIGHT_OCCLUDES : 0));
        scene.SetLightAngles(i, 60.0 * i, 20.0 * i - 50);
        scene.SetLightDistance(i, 900 - 50 * i);
        scene.SetLightRadius(i, 200);
    }
    // Lights are set and sorted before any thread starts; from then on the threads share the
    // scene, stone and crystal and write only to their own result vector.
    scene.SortLights();
    const std::vector<stones::EyeRay> rays = stones::eyeRays(table.Facets(), 24);
    ASSERT_GT(rays.size(), 200u);
    auto traceAll = [&](std::vector<double>& out) {
        out.resize(rays.size());
        for (size_t i = 0; i < rays.size(); ++i)
            out[i] = TraceFacetRay(crystal, rays[i].direction, 12, rays[i].facet, table.Facets(),
                                   body.Sides().data(), scene, white, rays[i].point);
    };
    std::vector<double> single;
    traceAll(single);
    // Sized in full before the threads start, since each holds a reference to its element and
    // growth would invalidate it.
    std::vector<std::vector<double>> results(8);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back(traceAll, std::ref(r));
    for (auto& t : threads)
        t.join();
    // Compared exactly, without tolerance: the same ray must give the same double on every thread.
    for (const auto& r : results)
        EXPECT_EQ(r, single);
}

}  // namespace facet_optics_test
