#include "Brilliant.h"
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/etas/EtasTrace.h"
#include "gemrender/trace/Polygons.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

using namespace gemrender;

// Counts the edges made while counting is on: an allocation of an edge's
// size (no other object of the trace has that size).
namespace {
bool countingEdges = false;
long edgesMade = 0;
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingEdges && size == sizeof(Rebro))
        ++edgesMade;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size)
{
    if (void* p = operator new(size, std::nothrow))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);
constexpr double kIndex = 2.417;

struct PlacedStone {
    explicit PlacedStone(const POLYHEDRON& p)
    {
        ProjectStone(p, kIdentity, stone);
        planes = BuildFacetPlanes(stone);
    }
    ProjectedStone stone;
    FacetPlaneTable planes;
};

// A right prism along y over the triangle (-1, -0.5), (1, -0.5), (0, 0.5) of
// the xz plane: 0 the bottom, 1 the left face, 2 the right face, 3 and 4 the ends.
// A beam entering the left face square on meets the bottom at 45 degrees
// and leaves through the right face square on.
POLYHEDRON prism()
{
    return stones::convexBody({{-1, -1, -0.5}, {1, -1, -0.5}, {0, -1, 0.5}, {-1, 1, -0.5}, {1, 1, -0.5}, {0, 1, 0.5}},
                              {{0, 1, 4, 3}, {0, 3, 5, 2}, {1, 2, 5, 4}, {0, 1, 2}, {3, 4, 5}});
}

// A square of half side h about c, counter-clockwise seen from the side N
// points to.
void square(RList& loop, RList& pool, const DEVORU& c, const DEVORU& N, double h)
{
    DEVORU a = std::fabs(N.y) < 0.9 ? DEVORU(0, 1, 0) : DEVORU(1, 0, 0);
    a = a - (a | N) * N;
    a = a / abs(a);
    const DEVORU b = N & a;
    const DEVORU p[4] = {c + h * (a + b), c + h * (b - a), c - h * (a + b), c + h * (a - b)};
    LoopFromPoints(loop, pool, p, 4);
}

std::vector<int> keyOf(const Cone& c)
{
    return c.pathKey ? std::vector<int>(c.pathKey->facets.begin(), c.pathKey->facets.end()) : std::vector<int>{};
}

void Recycle(ConeList& cones, RList& pool)
{
    for (Cone* c = cones.First(); c; c = ConeList::Next(c))
        TarlList::MoveAllTo(c->flashOutline, pool);
    cones.Clear();
}

int outlineEdges(const ConeList& cones)
{
    int n = 0;
    for (const Cone* c = cones.First(); c; c = ConeList::Next(c))
        n += c->flashOutline.count;
    return n;
}

// Settings for a beam traced on its own: no dilation or leaning of the far
// polygons unless a test asks.
struct EtasBeam : ::testing::Test {
    EtasTrace Trace(const PlacedStone& s, double offset = 0, double minArea = 0)
    {
        return EtasTrace{settings, s.stone, s.planes, view, pool, true, offset, minArea};
    }
    // The beam through a square of half side h on facet f, apex at
    // distance H on the facet's outward normal through the square's centre.
    void Aim(const PlacedStone& s, int f, const DEVORU& centre, double h, double H)
    {
        const DEVORU N = s.stone.facets[f].normal;
        square(B, pool, centre, N, h);
        apex = centre + H * N;
    }
    // The cones of the beam into cones, the last run's outlines recycled.
    void Run(const PlacedStone& s, int f, double intensity = 1, int depth = 3)
    {
        Recycle(cones, pool);
        EtasTraceInside(Trace(s), optics, B, f, apex, depth, intensity, cones);
    }

    EtasSettings settings;
    EtasOptics optics{kIndex, 0, 0};
    DEVORU view{0, 0, 1};
    RList pool, B;
    DEVORU apex;
    ConeList cones;
};

const PlacedStone& Prism()
{
    static const PlacedStone s(prism());
    return s;
}
const PlacedStone& Cube()
{
    static const PlacedStone s(stones::cube(1));
    return s;
}

double normalReflectance(double n) { return (n - 1) * (n - 1) / ((n + 1) * (n + 1)); }

}  // namespace

TEST_F(EtasBeam, NoConesWithoutDepthOrWithoutThreeSidePlanes)
{
    const PlacedStone& s = Cube();
    // Depth 0.
    Aim(s, 0, DEVORU(0, 0, 1), 0.1, 5);
    Run(s, 0, 1, 0);
    EXPECT_TRUE(cones.IsEmpty());
    // A triangle one of whose edges is shorter than 1e-4: two usable edges.
    const DEVORU tri[3] = {{-0.1, -0.1, 1}, {0.1, -0.1, 1}, {0.1, -0.1 + 5e-5, 1}};
    LoopFromPoints(B, pool, tri, 3);
    Run(s, 0);
    EXPECT_TRUE(cones.IsEmpty());
    // An apex in the plane of the beam: no side plane at all.
    Aim(s, 0, DEVORU(0, 0, 1), 0.1, 5);
    apex = DEVORU(3, 0, 1);
    Run(s, 0);
    EXPECT_TRUE(cones.IsEmpty());
    // The same beam seen from above gives cones.
    Aim(s, 0, DEVORU(0, 0, 1), 0.1, 5);
    Run(s, 0);
    EXPECT_FALSE(cones.IsEmpty());
}

// Through the prism: total internal reflection at the bottom, out through
// the right face square on. One cone, path right face then bottom, with
// both surface losses, the exit reflectance at normal incidence and the
// absorption over both legs (each sqrt(1/2) long).
TEST_F(EtasBeam, PrismPathCarriesLossFresnelAndAbsorptionPerLeg)
{
    const PlacedStone& s = Prism();
    struct Case {
        double loss, k, gain;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0.1, 0, 1}, Case{0, 0.3, 1}, Case{0.1, 0.3, 2}}) {
        SCOPED_TRACE(testing::Message() << "loss " << c.loss << " k " << c.k << " gain " << c.gain);
        settings.exitGain = c.gain;
        settings.minIntensity = 1e-6;
        optics = {kIndex, c.k, c.loss};
        Aim(s, 1, DEVORU(-0.5, 0, 0), 0.05, 1000);
        Run(s, 1);
        ASSERT_EQ(cones.count, 1);
        const Cone& cone = *cones.First();
        EXPECT_EQ(keyOf(cone), (std::vector<int>{2, 0}));
        const double expected = (1 - normalReflectance(kIndex)) * (1 - c.loss) * (1 - c.loss) * c.gain *
                                std::exp(-c.k * std::numbers::sqrt2);
        EXPECT_NEAR(cone.intensity, expected, 1e-5 * expected);
        // The outline is back on the left face, where the beam came in.
        for (const Rebro* e = cone.flashOutline.First(); e; e = RList::Next(e))
            EXPECT_NEAR(e->start.z - e->start.x, 0.5, 1e-9);
        // Straight out of the right face.
        const DEVORU t = cone.centre / abs(cone.centre);
        EXPECT_NEAR(t.x, std::sqrt(0.5), 1e-3);
        EXPECT_NEAR(t.z, std::sqrt(0.5), 1e-3);
    }
}

// At total internal reflection nothing leaves; the reflected beam goes on
// with the intensity times (1 - loss), which the depth's intensity limit
// sees. A cone that passed at its own level is removed where a higher
// level's factors take it below the limit.
TEST_F(EtasBeam, PruningFollowsTheIntensityAtEveryLevel)
{
    const PlacedStone& s = Prism();
    const double loss = 0.2, T = (1 - normalReflectance(kIndex)) * (1 - loss);
    struct Case {
        double intensity, gain, minIntensity;
        bool cone;
    };
    const Case cases[] = {
        {1, 10, 0.8 - 1e-9, true},         // reflected beam at 0.8 is followed
        {1, 10, 0.8 + 1e-9, false},        // and not when the limit is above it
        {0.5, 10, 0.4 - 1e-9, true},       // the beam's own intensity counts
        {0.5, 10, 0.4 + 1e-9, false},
        {1, 1, T * 0.75, true},            // the exit cone passes at both levels
        {1, 1, T * 0.95, false},           // made at the right face, removed at the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "intensity " << c.intensity << " min " << c.minIntensity);
        settings.exitGain = c.gain;
        settings.minIntensity = c.minIntensity;
        optics = {kIndex, 0, loss};
        Aim(s, 1, DEVORU(-0.5, 0, 0), 0.05, 1000);
        Run(s, 1, c.intensity);
        int through = 0;
        for (const Cone* cone = cones.First(); cone; cone = ConeList::Next(cone)) {
            EXPECT_NE(keyOf(*cone), std::vector<int>{0}) << "an exit cone at total internal reflection";
            through += keyOf(*cone) == std::vector<int>{2, 0};
        }
        EXPECT_EQ(through, c.cone ? 1 : 0);
    }
}

// Through a parallel slab the light leaves as the eye's ray came in: near
// the axis the exit rays spread as from a point H + T / n above the exit
// face (eye H above the slab of thickness T).
TEST_F(EtasBeam, ExitRaysThroughAParallelSlabKeepTheViewDirection)
{
    const PlacedStone& s = Cube();
    settings.cone.minFlashSize = 0;
    settings.offsetFarPoints = false;
    settings.minIntensity = 1e-6;
    const double H = 1, Tk = 2;
    Aim(s, 0, DEVORU(0, 0, 1), 0.01, H);
    CIsotropicCrystal crystal;
    crystal.SetRefractiveIndex(0, kIndex);
    std::vector<DEVORU> corners;
    for (const Rebro* e = B.First(); e; e = RList::Next(e))
        corners.push_back(e->start);
    ASSERT_TRUE(crystal.ShiftByIndex(corners, DEVORU(0, 0, 1), apex, 0, false));
    Run(s, 0, 1, 1);
    ASSERT_EQ(cones.count, 1);
    const Cone& c = *cones.First();
    EXPECT_EQ(keyOf(c), std::vector<int>{1});
    EXPECT_EQ(c.upward, 0);
    ASSERT_GE(c.vertexCount, 4);
    for (int j = 0; j < c.vertexCount; ++j) {
        const DEVORU V = c.nearPoints[j];
        EXPECT_NEAR(V.z, -1, 1e-12);
        const DEVORU d = c.farPoints[j] - V;
        const double rho = std::hypot(V.x, V.y), slope = std::hypot(d.x, d.y) / -d.z;
        EXPECT_NEAR(slope, rho / (H + Tk / crystal.GetRefractiveIndex(0, false)), 1e-3 * slope);
    }
}

// Kind, upward flag and weight of the cone that leaves the cube straight up
// (light entering by the top face) or straight down (by the bottom face).
TEST_F(EtasBeam, KindUpwardAndWeightOfTheExitCone)
{
    const PlacedStone& s = Cube();
    struct Case {
        bool up;
        double tableCosine, headCosine, exponent;
        DEVORU view;
        int kind, upward;
        double weight;
    };
    const DEVORU z(0, 0, 1), slant(std::sqrt(0.5), 0, std::sqrt(0.5));
    const Case cases[] = {
        {true, 1, 0.99, 0, z, 3, 1, 1},       // inside the head cone whatever the facet
        {true, 1, 1, 0, z, 1, 1, 1},
        {true, 0.1736, 1, 0, z, 1, 1, 1},     // at the crown limit
        {true, 0.1735, 1, 0, z, 4, 1, 1},
        {true, -0.1736, 1, 0, z, 4, 1, 1},    // at the pavilion limit
        {true, -0.1737, 1, 0, z, 2, 1, 1},
        {false, -1, -0.5, 0, z, 2, 0, 1},     // from below: never the head cone
        {true, 1, 1, 2, z, 1, 1, 1},
        {true, 1, 1, 2, slant, 1, 1, 0.5},
        {true, 1, 1, 2, -z, 1, 1, 0},         // behind the view: no weight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up " << c.up << " table " << c.tableCosine << " head "
                                        << c.headCosine << " exponent " << c.exponent);
        // The exit facet's normal is +-z, so its cosine with the table
        // normal is exactly the z component given here (up) or its negative.
        const double e = c.tableCosine;
        settings.tableNormal = DEVORU(std::sqrt(1 - e * e), 0, c.up ? e : -e);
        settings.headConeCosine = c.headCosine;
        settings.weightExponent = c.exponent;
        view = c.view;
        const int in = c.up ? 1 : 0;
        Aim(s, in, DEVORU(0, 0, c.up ? -1 : 1), 0.05, 100);
        Run(s, in, 1, 1);
        ASSERT_EQ(cones.count, 1);
        const Cone& cone = *cones.First();
        EXPECT_EQ(keyOf(cone), std::vector<int>{c.up ? 0 : 1});
        EXPECT_EQ(cone.kind, c.kind);
        EXPECT_EQ(cone.upward, c.upward);
        EXPECT_NEAR(cone.weight, c.weight, 1e-6);
    }
}

// A beam whose edge grazes the cube's bottom edge: the side face it only
// touches along that edge gives no cone.
TEST_F(EtasBeam, FacetTouchedAlongAnEdgeGivesNoCone)
{
    const PlacedStone& s = Cube();
    settings.minIntensity = 1e-6;
    // Apex (0, 0, 3) through x in [-0.5, 0.5] on the top reaches x = +-1 at
    // the bottom: exactly the lower edges of the faces x = +-1.
    const DEVORU q[4] = {{0.5, 0.5, 1}, {-0.5, 0.5, 1}, {-0.5, -0.5, 1}, {0.5, -0.5, 1}};
    LoopFromPoints(B, pool, q, 4);
    apex = DEVORU(0, 0, 3);
    Run(s, 0, 1, 1);
    ASSERT_EQ(cones.count, 1);
    EXPECT_EQ(keyOf(*cones.First()), std::vector<int>{1});
    EXPECT_GE(cones.First()->vertexCount, 4);
}

// A beam along a body diagonal of the cube meets every face beyond the
// critical angle: reflected for ever, it ends at the depth limit.
TEST_F(EtasBeam, TrappedBeamEndsAtTheDepthLimit)
{
    const PlacedStone& s = Cube();
    settings.minIntensity = 0;
    const DEVORU d = DEVORU(1, 1, -1) / std::sqrt(3.0), c(-0.3, 0.1, 1);
    const DEVORU corners[4] = {c + DEVORU(0.01, 0.01, 0), c + DEVORU(-0.01, 0.01, 0), c + DEVORU(-0.01, -0.01, 0),
                               c + DEVORU(0.01, -0.01, 0)};
    LoopFromPoints(B, pool, corners, 4);
    apex = c - 1000 * d;
    Run(s, 0, 1, 1 << 30);
    EXPECT_TRUE(cones.IsEmpty());
}

namespace {

struct EtasEntry : ::testing::Test {
    void SetUp() override
    {
        crystal.SetRefractiveIndex(0, kIndex);
        settings.minIntensity = 1e-4;
    }
    void Enter(const PlacedStone& s, int f, const DEVORU& eye)
    {
        Recycle(cones, pool);
        const EtasTrace trace{settings, s.stone, s.planes, view, pool, true, 0.01, 0};
        EtasEnterFacet(trace, crystal, f, eye, cones);
    }
    static const Cone* Surface(const ConeList& cones)
    {
        for (const Cone* c = cones.First(); c; c = ConeList::Next(c))
            if (c->surfaceReflection)
                return c;
        return nullptr;
    }

    CIsotropicCrystal crystal;
    EtasSettings settings;
    DEVORU view{0, 0, 1};
    RList pool;
    ConeList cones;
};

}  // namespace

TEST_F(EtasEntry, GrazingViewIsMostlySurfaceReflection)
{
    crystal.blendFactor = 0.1;  // the surface loss
    const DEVORU eye(60, 0, 1.5);
    Enter(Cube(), 0, eye);
    const Cone* surface = Surface(cones);
    ASSERT_NE(surface, nullptr);
    const double u = -0.5 / abs(DEVORU(60, 0, 0.5));
    EXPECT_NEAR(surface->intensity, FresnelReflectance(u, kIndex) * 0.9, 1e-3);
    EXPECT_GT(surface->intensity, 0.8 * 0.9);
    EXPECT_LE(surface->intensity, 0.9);
    EXPECT_EQ(keyOf(*surface), std::vector<int>{0});
    for (const Cone* c = cones.First(); c; c = ConeList::Next(c))
        if (c != surface) {
            EXPECT_LT(c->intensity, 0.2);
        }
}

TEST_F(EtasEntry, NoSurfaceConeAboveTheLossLimit)
{
    crystal.blendFactor = 0.2;
    struct Case {
        DEVORU eye;
        double minIntensity, gain;
        bool surface;
    };
    const Case cases[] = {
        {{600, 0, 1.01}, 0.8 + 1e-9, 1, false},  // even at the most grazing view
        {{600, 0, 1.01}, 0.75, 1, true},
        {{0, 0, 600}, 0.8 + 1e-9, 5, false},     // the gain does not lift it over the limit
        {{0, 0, 600}, 0.5, 5, false},
        {{0, 0, 600}, 0.1, 1, true},             // seen square on: 0.17 (1 - loss)
        {{0, 0, 600}, 0.1, 0.5, false},          // the gain can take it below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "min " << c.minIntensity << " gain " << c.gain);
        settings.minIntensity = c.minIntensity;
        settings.exitGain = c.gain;
        Enter(Cube(), 0, c.eye);
        EXPECT_EQ(Surface(cones) != nullptr, c.surface);
    }
}

TEST_F(EtasEntry, SurfaceFlashIsTheWholeFacet)
{
    const DEVORU eye(0.3, -0.2, 600);
    Enter(Cube(), 0, eye);
    const Cone* surface = Surface(cones);
    ASSERT_NE(surface, nullptr);
    EXPECT_NEAR(surface->flashArea, 4, 1e-12);
    const double r = std::sqrt(4 / std::numbers::pi), g = abs(DEVORU(0, 0, 1) - eye);
    EXPECT_NEAR(surface->visibility, FlashVisibility(0.5 / (std::atan2(r, g) * 114.59155902616465)), 1e-12);
    // Mirrored in the top, the eye sees the sky straight above.
    EXPECT_EQ(surface->upward, 1);
    EXPECT_GT(surface->centre.z / abs(surface->centre), 0.999);
    for (const Cone* c = cones.First(); c; c = ConeList::Next(c)) {
        ASSERT_TRUE(c->pathKey);
        EXPECT_EQ(c->pathKey->facets.back(), 0) << "the entry facet comes last";
        EXPECT_NEAR(c->flashArea, LoopArea(c->flashOutline), 1e-12);
        EXPECT_LE(c->flashArea, 4 + 1e-9);
    }
}

// The cones that come out are exactly the inner trace's cones times the
// transmission out through the entry facet, those below the limit removed.
TEST_F(EtasEntry, EntryTransmissionRemovesWeakCones)
{
    std::string error;
    const std::unique_ptr<POLYHEDRON> poly = test::BrilliantPolyhedron(error);
    ASSERT_TRUE(poly) << error;
    const PlacedStone s(*poly);
    int f = 0;  // a bezel
    while (f < s.stone.facetCount && std::fabs(s.stone.facets[f].normal.z - std::cos(34.5 * M_PI / 180)) > 1e-6)
        ++f;
    ASSERT_LT(f, s.stone.facetCount);
    const DEVORU eye(0.2, 0.1, 600);
    // Most of the light comes back after three passages at about 0.7
    // inside and 0.55 out; a few cones at 0.65 inside fall below the limit.
    settings.minIntensity = 0.53;
    settings.maxDepth = 4;
    crystal.blendFactor = 0.05;
    Enter(s, f, eye);
    ConeList& entered = cones;

    // The same beam traced inside by hand.
    RList P0;
    FacetEdgeList(P0, s.stone, f, pool);
    std::vector<DEVORU> corners;
    for (const Rebro* e = P0.First(); e; e = RList::Next(e))
        corners.push_back(e->start);
    const DEVORU n = s.stone.facets[f].normal;
    DEVORU in = eye;
    ASSERT_TRUE(crystal.ShiftByIndex(corners, n, in, 0, false));
    const DEVORU u = (RList::Centroid(P0) - eye) / abs(RList::Centroid(P0) - eye);
    const EtasTrace trace{settings, s.stone, s.planes, view, pool, true, 0.01, 0};
    ConeList inner;
    EtasTraceInside(trace, EtasOpticsOf(crystal), P0, f, in, settings.maxDepth,
                    (1 - FresnelReflectance(u | n, kIndex)) * 0.95, inner);
    std::vector<std::pair<std::vector<int>, double>> expected;
    int removed = 0;
    for (const Cone* c = inner.First(); c; c = ConeList::Next(c)) {
        const DEVORU w = in - RList::Centroid(c->flashOutline);
        const double I = c->intensity * (1 - FresnelReflectance((w / abs(w)) | n, kIndex)) * 0.95;
        std::vector<int> key = keyOf(*c);
        key.push_back(f);
        if (I < settings.minIntensity)
            ++removed;
        else
            expected.emplace_back(key, I);
    }
    EXPECT_GT(removed, 0) << "no cone falls below the limit: the case tests nothing";
    std::vector<std::pair<std::vector<int>, double>> got;
    for (const Cone* c = entered.First(); c; c = ConeList::Next(c))
        if (!c->surfaceReflection)
            got.emplace_back(keyOf(*c), c->intensity);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-12);
    }
}

TEST(EtasDepth, FirstDepthAbove100CountsAs100)
{
    EXPECT_EQ(EtasDepthForFirstDepth(0), 1);
    EXPECT_EQ(EtasDepthForFirstDepth(2), 3);
    EXPECT_EQ(EtasDepthForFirstDepth(100), 101);
    EXPECT_EQ(EtasDepthForFirstDepth(4000000000u), kEtasDepthLimit);
}

namespace {

// The test brilliant seen from 600 above, every crown facet facing the eye
// entered.
struct EtasBrilliant : ::testing::Test {
    void SetUp() override
    {
        std::string error;
        poly = test::BrilliantPolyhedron(error);
        ASSERT_TRUE(poly) << error;
        placed = std::make_unique<PlacedStone>(*poly);
        settings.maxDepth = 3;
        settings.tableNormal = DEVORU(0, 0, 1);
        settings.headConeCosine = std::cos(std::atan(0.25));
    }
    // Returns the number of facets entered.
    int TraceAll(ConeList& out, double minArea = 0)
    {
        const EtasTrace trace{settings, placed->stone, placed->planes, DEVORU(0, 0, -1), pool, true, 0.01, minArea};
        int entered = 0;
        for (int i = 0; i < placed->stone.facetCount; ++i) {
            const ProjectedFacet& f = placed->stone.facets[i];
            if ((f.normal | settings.tableNormal) < 0.1736 || (f.normal | eye) + f.offset < 0.01)
                continue;
            ConeList local;
            EtasEnterFacet(trace, crystal, i, eye, local);
            TarlList::MoveAllTo(local, out);
            ++entered;
        }
        return entered;
    }

    std::unique_ptr<POLYHEDRON> poly;
    std::unique_ptr<PlacedStone> placed;
    CIsotropicCrystal crystal;
    EtasSettings settings;
    RList pool;
    const DEVORU eye{0, 0, 600};
};

}  // namespace

TEST_F(EtasBrilliant, ConesLieOnTheSphere)
{
    for (double minArea : {0.0, 2.0}) {
        SCOPED_TRACE(minArea);
        ConeList cones;
        EXPECT_EQ(TraceAll(cones, minArea), 1 + 8 + 8 + 16);
        ASSERT_GE(cones.count, 33);
        int surface = 0, deep = 0;
        for (const Cone* c = cones.First(); c; c = ConeList::Next(c)) {
            EXPECT_NEAR(abs(c->centre), 2000, 1e-6);
            ASSERT_GE(c->vertexCount, 3);
            for (int j = 0; j < c->vertexCount; ++j)
                EXPECT_LE(std::fabs(abs(c->farPoints[j]) - 2000), 5 + 1e-6);
            EXPECT_GE(c->intensity, settings.minIntensity);
            EXPECT_GE(c->kind, 1);
            EXPECT_LE(c->kind, 4);
            ASSERT_TRUE(c->pathKey);
            EXPECT_LE(c->pathKey->count(), settings.maxDepth + 1);
            surface += c->surfaceReflection;
            deep += c->pathKey->count() == settings.maxDepth + 1;
            EXPECT_GT(c->visibility, 0);
            EXPECT_LE(c->visibility, 1);
        }
        EXPECT_EQ(surface, 33);
        if (minArea == 0) {
            EXPECT_GT(deep, 0);
        }
        Recycle(cones, pool);
    }
}

// With a warm pool a trace takes every edge from it: each one ends in a
// flash outline or back in the pool, none is made or lost.
TEST_F(EtasBrilliant, WarmPoolMakesNoEdge)
{
    ConeList cones;
    edgesMade = 0;
    countingEdges = true;
    TraceAll(cones);
    countingEdges = false;
    Recycle(cones, pool);
    const int edges = pool.count;
    ASSERT_GT(edges, 0);
    EXPECT_EQ(edgesMade, edges) << "a cold pool: every edge is made once and kept";
    edgesMade = 0;
    countingEdges = true;
    const int first = TraceAll(cones);
    countingEdges = false;
    EXPECT_EQ(first, 33);
    EXPECT_EQ(edgesMade, 0);
    EXPECT_EQ(pool.count + outlineEdges(cones), edges);
    Recycle(cones, pool);
}

