/*
 * Checks the cone view without GL, from the cached cones to the recorded primitives, and the
 * statistics summed over them. The view fixture owns a scene whose cone cache is either filled by
 * hand or traced from a stone; drawing goes into a Picture, which is replayed into a recorder that
 * keeps colours, vertices and blend calls. Drawing traces when a recompute is requested or the
 * cache is empty, and otherwise reuses the cache, so tests that place their own cones clear the
 * request. The statistics tests skip the scene and hand lists or pairs of cones straight to the
 * summing functions.
 */
#include "Brilliant.h"
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/Picture.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/etas/EtasView.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/FacetPass.h"
#include "gemrender/trace/Polygons.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

const CONFORM kEtasViewIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// A cone with a triangle of far points about the centre, on the plane
// z = centre.z.
Cone* makeCone(int kind, double intensity, const DEVORU& centre, double r = 10, std::vector<uint16_t> key = {})
{
    // The caller gets a raw pointer: it goes into a list or is deleted by the test itself.
    auto* c = new Cone();
    c->kind = kind;
    c->intensity = intensity;
    c->centre = centre;
    c->ResizePoints(3);
    for (int i = 0; i < 3; ++i) {
        // Corners at 0, 120 and 240 degrees, counter-clockwise seen from +z, all at the same
        // height as the centre.
        const double a = 2 * M_PI * i / 3;
        c->farPoints[i] = centre + DEVORU(r * std::cos(a), r * std::sin(a), 0);
        c->nearPoints[i] = c->farPoints[i] / 100;
    }
    // An empty key leaves pathKey null; the pairing tests need a key, the drawing tests do not.
    if (!key.empty()) {
        c->pathKey = std::make_unique<PathKey>();
        c->pathKey->facets = key;
    }
    return c;
}

// Area of an equilateral triangle inscribed in a circle of radius r, the shape makeCone builds: r
// = 10 gives about 129.9.
double triangleArea(double r) { return 3 * std::sqrt(3.0) / 4 * r * r; }

// Records the drawing: colours, primitives and 2-D vertices.
class Recorder : public GraphicInterface {
public:
    void EnableBlend() override { ops.push_back("blend on"); }
    void DisableBlend() override { ops.push_back("blend off"); }
    void BlendFunc(int s, int d) override { ops.push_back("blend " + std::to_string(s) + " " + std::to_string(d)); }
    // State calls the tests do not check leave no trace in ops, so the positions of the blend
    // calls in ops stay fixed.
    void DisableCullFace() override {}
    void DisableDepthTest() override {}
    void PolygonMode(int, int) override {}
    void BeginPolygon() override { begin('P'); }
    void BeginLines() override { begin('L'); }
    void End() override {}
    void Color(float r, float g, float b) override { colour = {r, g, b}; }
    // Needs a primitive begun before it, since the vertex goes to the last one recorded.
    void Vertex2(float x, float y) override { prims.back().vertices.push_back({x, y}); }

    struct Prim {
        char type;
        std::array<float, 3> colour;
        std::vector<std::array<float, 2>> vertices;
    };
    std::vector<Prim> Polygons() const
    {
        std::vector<Prim> out;
        for (const Prim& p : prims)
            if (p.type == 'P')
                out.push_back(p);
        return out;
    }
    std::vector<Prim> prims;
    std::vector<std::string> ops;

private:
    // A primitive takes the colour current when it begins; a colour set after that shows only in
    // the next one.
    void begin(char t) { prims.push_back({t, colour, {}}); }
    std::array<float, 3> colour{0, 0, 0};
};

// A scene over the cube or the test brilliant with the settings the render
// pass runs the view with; its cone cache filled by hand or by a trace.
class EtasView : public ::testing::Test {
protected:
    void SetUp() override
    {
        Use(cube);
        scene.SetCamera(&camera);
        scene.SetLighting(&lighting);
        // Gamma 1 keeps a drawn colour equal to the kind's colour times the intensity.
        scene.SetGamma(1);
        ETAS_par& e = par();
        e.sphereRadius = 2000;
        e.minFlashSize = 5;
        e.lightMode = 0;
        e.minIntensity = 0.005;
        e.drawCircles = 0;
        e.tiltPass = 1;
        e.sizeWeighting = 0;
        e.defocus = 0;
        e.observerDistance = 600;
        e.weightExponent = 0;
        e.tiltAngle = 2;
        e.maxDepth = 3;
    }
    // Swaps the stone under the scene. Assigning the new body destroys the old one, so the scene
    // must get the new pointer before anything is drawn, and the projected stone is freed before
    // it is filled again.
    void Use(const POLYHEDRON& p)
    {
        body = std::make_unique<RenderBody>(kEtasViewIdentity, &p, &diamond);
        scene.SetRenderBody(body.get());
        FreeProjectedStone(stone);
        ProjectStone(p, kEtasViewIdentity, stone);
    }
    ETAS_par& par() { return *scene.GetEtasParams(); }
    TarlList& cache() { return *scene.GetAuxList(); }
    // Cones put into the cache as they are, no trace asked.
    void Cache(std::initializer_list<Cone*> cones)
    {
        cache().Clear();
        for (Cone* c : cones)
            cache().Append(c);
        // Clearing the request makes the next draw use these cones; an empty cache is traced all
        // the same.
        par().recompute = 0;
    }
    // Draws into a Picture and replays it, so the recorder sees the calls in the order in which a
    // real device would.
    Recorder Draw(const CONFORM& view = kEtasViewIdentity)
    {
        Picture picture;
        EtasDrawCones(scene, stone, view, picture);
        Recorder r;
        EXPECT_TRUE(picture.Replay(r));
        return r;
    }

    CIsotropicCrystal diamond;
    TestLight lighting{8};
    Camera camera{600, 0, 0};
    // The cube spans -1 to 1 on each axis, so its top face is at z = 1.
    POLYHEDRON cube = stones::cube(1);
    std::unique_ptr<RenderBody> body;
    ProjectedStone stone;
    Scene1 scene;
};

}  // namespace

TEST_F(EtasView, CachedConesAreDrawnWithoutTracingAndRecomputeRetraces)
{
    // The count is shared by all tests of the program, hence the comparison with its value before
    // the draw.
    const uint64_t before = EtasRebuildCount();
    const Recorder first = Draw();
    EXPECT_EQ(EtasRebuildCount(), before + 1);
    EXPECT_EQ(par().recompute, 0);
    ASSERT_GT(cache().count, 0);
    // The same first item after the second draw shows that the list was kept, not rebuilt with
    // equal cones.
    const TarlItem* firstCone = cache().first;
    const Recorder second = Draw();
    EXPECT_EQ(EtasRebuildCount(), before + 1) << "a cached redraw traced";
    EXPECT_EQ(cache().first, firstCone);
    ASSERT_EQ(first.prims.size(), second.prims.size());
    for (size_t i = 0; i < first.prims.size(); ++i) {
        EXPECT_EQ(first.prims[i].colour, second.prims[i].colour);
        EXPECT_EQ(first.prims[i].vertices, second.prims[i].vertices);
    }
    // Blending is switched on before the first primitive and off after the last, so the view
    // leaves no blending behind for later drawing.
    EXPECT_EQ(first.ops.front(), "blend on");
    EXPECT_EQ(first.ops[1], "blend 1 1");  // additive: overlapping kinds add up
    EXPECT_EQ(first.ops.back(), "blend off");

    // Here the cache is full, so it is the request alone that causes the new trace.
    par().recompute = 1;
    Draw();
    EXPECT_EQ(EtasRebuildCount(), before + 2);
    EXPECT_EQ(par().recompute, 0);
}

TEST_F(EtasView, NoConeTracedStillClearsRecomputeAndTracesAgainNextTime)
{
    par().observerDistance = -600;  // the eye below the cube: no crown facet faces it
    const uint64_t before = EtasRebuildCount();
    Draw();
    EXPECT_EQ(cache().count, 0);
    EXPECT_EQ(par().recompute, 0);
    Draw();
    // Both draws traced: a trace without cones leaves the cache empty, and an empty cache is
    // traced again even though recompute is 0.
    EXPECT_EQ(EtasRebuildCount(), before + 2);
}

TEST_F(EtasView, HiddenAndBehindConesStayOutOfTheView)
{
    struct Case {
        bool keepBehind;
        std::vector<double> drawn;  // centre z of the cones drawn
    };
    // The cone at z = 0 is the border case: it stays in view with either setting, while the one at
    // -1 needs keepBehind.
    for (const Case& c : {Case{false, {0, 500}}, Case{true, {-1, 0, 500}}}) {
        SCOPED_TRACE(c.keepBehind);
        Cache({makeCone(1, 1, DEVORU(0, 0, -1)), makeCone(1, 1, DEVORU(0, 0, 0)), makeCone(1, 1, DEVORU(0, 0, 500)),
               makeCone(1, 1, DEVORU(0, 0, 500))});
        cache().Append(makeCone(1, 1, DEVORU(0, 0, 700)));
        // The hidden cone at 700 lies in front of the viewer's plane, so only its flag can keep it
        // out.
        static_cast<Cone*>(cache().last)->hidden = 1;
        par().keepBehind = c.keepBehind;
        // The run is built from the parameters, so keepBehind has to be set before this line.
        EtasRun run(par(), scene.GetObjective());
        ConeList out;
        EtasViewCones(scene, run, stone, kEtasViewIdentity, out);
        std::vector<double> z;
        for (const Cone* cone = out.First(); cone; cone = ConeList::Next(cone))
            z.push_back(cone->centre.z);
        std::vector<double> expected = c.drawn;
        expected.push_back(500);  // the two cones at 500
        std::sort(expected.begin(), expected.end());
        // The copies come out in cache order, which is already ascending in z here; a changed
        // order would fail as well as a wrong set.
        EXPECT_EQ(z, expected);
        ASSERT_TRUE(out.First());
        EXPECT_FALSE(out.First()->pathKey) << "view copies carry no path key";
    }
}

TEST_F(EtasView, ColoursOfKindsSweepsAndLimits)
{
    // One tilt angle in radians, matching the tiltAngle of 2 degrees set in SetUp; the sweep
    // colours depend on the sweep measured in this unit.
    const double T = 2 * M_PI / 180;
    struct Case {
        int kind;
        double intensity, sweep;
        bool tiltPass;
        std::array<float, 3> colour;  // empty polygon list when not drawn: colour {-1}
    };
    // Kind 5 goes from blue at no sweep to green at one tilt angle and red from three on. The way
    // to red is not linear: at two tilt angles it is 2/3 red and 1/3 green, not half and half.
    // Kinds 5 and 6 need tiltPass, kind 0 is never drawn, and the intensity limit is inclusive,
    // which the step of one double below 0.005 shows.
    const Case cases[] = {
        {5, 1, T, true, {0, 1, 0}},
        {5, 1, 3 * T, true, {1, 0, 0}},
        {5, 1, 5 * T, true, {1, 0, 0}},
        {5, 1, 0, true, {0, 0, 1}},
        {5, 1, 2 * T, true, {2.0f / 3, 1.0f / 3, 0}},
        {6, 1, 0, true, {1, 1, 1}},
        {6, 1, 0, false, {-1, 0, 0}},
        {5, 1, T, false, {-1, 0, 0}},
        {0, 1, 0, true, {-1, 0, 0}},
        {1, 0.5, 0, true, {0, 0.5, 0}},  // scaled by intensity, gamma 1
        {2, 0.25, 0, true, {0.25, 0, 0}},
        {3, 1, 0, true, {0, 1, 1}},
        {4, 1, 0, true, {1, 1, 0}},
        {1, 0.005, 0, true, {0, 0.005f, 0}},  // exactly the limit is drawn
        {1, std::nextafter(0.005, 0.0), 0, true, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " intensity " << c.intensity << " sweep " << c.sweep
                                        << " tilt " << c.tiltPass);
        Cone* cone = makeCone(c.kind, c.intensity, DEVORU(0, 0, 500));
        cone->sweep = c.sweep;
        Cache({cone});
        par().tiltPass = c.tiltPass;
        const std::vector<Recorder::Prim> polygons = Draw().Polygons();
        // A negative red marks a case in which no polygon may be drawn.
        if (c.colour[0] < 0) {
            EXPECT_TRUE(polygons.empty());
            continue;
        }
        ASSERT_EQ(polygons.size(), 1u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(polygons[0].colour[k], c.colour[k], 1e-6);
        EXPECT_EQ(polygons[0].vertices.size(), 3u);
    }
}

TEST_F(EtasView, FarPointsAreProjectedTowardsTheViewer)
{
    Cone* cone = makeCone(1, 1, DEVORU(0, 0, 500));
    // The expected points fit a viewer at height 1000000, with x and y scaled by 1000000 /
    // (1000000 - z). For z = 500000 the factor is 2 and (3, 4) becomes (6, 8). At the viewer's
    // height and beyond it the quotient is infinite or negative, and the factor is held at 1000,
    // giving (3000, 4000).
    cone->farPoints[0] = DEVORU(3, 4, 1000000);
    cone->farPoints[1] = DEVORU(3, 4, 2000000);
    cone->farPoints[2] = DEVORU(3, 4, 500000);
    Cache({cone});
    const std::vector<Recorder::Prim> polygons = Draw().Polygons();
    ASSERT_EQ(polygons.size(), 1u);
    using V = std::array<float, 2>;
    // Drawn from the last vertex to the first.
    EXPECT_EQ(polygons[0].vertices, (std::vector<V>{{6, 8}, {3000, 4000}, {3000, 4000}}));
}

TEST_F(EtasView, ReferenceCircles)
{
    // An empty cache makes the draw trace the cube, so cone polygons can be recorded too; the loop
    // below therefore counts line primitives only.
    Cache({});
    par().drawCircles = 1;
    struct Case {
        double flagged;
        bool keepBehind;
        int circles, segments;
    };
    // Seen from 600, the circles past 90 degrees are behind the eye.
    for (const Case& c : {Case{0, true, 17, 17 * 36}, Case{50, true, 18, 18 * 36}, Case{0, false, 17, 8 * 36}}) {
        SCOPED_TRACE(testing::Message() << "flagged " << c.flagged << " keepBehind " << c.keepBehind);
        lighting.SetObserverRadius(c.flagged);
        par().keepBehind = c.keepBehind;
        const Recorder r = Draw();
        int circles = 0, segments = 0, white = 0;
        for (const Recorder::Prim& p : r.prims) {
            if (p.type != 'L')
                continue;
            ++circles;
            // Lines are given as separate pairs of points, two vertices to a segment.
            segments += int(p.vertices.size()) / 2;
            white += p.colour == std::array<float, 3>{1, 1, 1};
        }
        EXPECT_EQ(circles, c.circles);
        // The circle of the observer radius is the white one; the 17 fixed circles have another
        // colour.
        EXPECT_EQ(white, c.circles - 17);
        EXPECT_EQ(segments, c.segments);
    }
}

TEST_F(EtasView, TheFacetPassEntersTheCrownFacetsFacingTheEye)
{
    // Loose square facets: the table, two at the selection limit and two
    // at the facing limit of 0.01.
    ProjectedStone s;
    // Adds a square of half side 1 about centre, with corners counter-clockwise seen from the side
    // n points to. The direction a is the y axis made perpendicular to n, so n must not be
    // parallel to y, or a would have no length to divide by.
    auto facet = [&s](const DEVORU& n, const DEVORU& centre) {
        DEVORU a = DEVORU(0, 1, 0) - (n.y) * n;
        a = a / abs(a);
        const DEVORU b = n & a;
        const int base = int(s.vertices.size());
        for (const DEVORU& p : {centre + a + b, centre - a + b, centre - a - b, centre + a - b})
            s.vertices.push_back(p);
        ProjectedFacet f;
        // The loop repeats its first vertex at the end to close the outline.
        f.loop = {base, base + 1, base + 2, base + 3, base};
        f.normal = n;
        // Makes (n | p) + offset zero on the facet and positive on its outer side, the form in
        // which the distance to the eye is tested.
        f.offset = -(n | centre);
        s.facets.push_back(f);
    };
    // Both limits are inclusive. Facets 1 and 2 are more than 4 units below the eye's side of
    // their planes' limit, so only the z of their normals, 0.1736 against 0.1735, separates them;
    // facets 3 and 4 face straight up, so only their distance to the eye at z = 2 does.
    const double c = 0.1736;
    facet(DEVORU(0, 0, 1), DEVORU(0, 0, 1));                                     // 0 the table
    facet(DEVORU(std::sqrt(1 - c * c), 0, c), DEVORU(-5, 0, 0));                 // 1 at the limit
    facet(DEVORU(-std::sqrt(1 - 0.1735 * 0.1735), 0, 0.1735), DEVORU(5, 0, 0));  // 2 just below
    facet(DEVORU(0, 0, 1), DEVORU(10, 10, 1.99));                                // 3: 0.01 from the eye
    facet(DEVORU(0, 0, 1), DEVORU(-10, 10, 1.995));                              // 4: 0.005 from it
    s.facetCount = int(s.facets.size());
    s.vertexCount = int(s.vertices.size());
    const FacetPlaneTable planes = BuildFacetPlanes(s);
    const TraceSetup setup{&s, &planes, DEVORU(0, 0, 2)};
    EtasSettings settings;
    // Low enough that the surface reflection, about 0.17 when seen square on, is not dropped; the
    // loop below relies on that cone to tell which facets were entered.
    settings.minIntensity = 1e-6;
    RList pool;
    ConeList out;
    EtasTraceFacets(scene, settings, setup, out, pool, ETAS_WHITE | ETAS_KEYS, DEVORU(0, 0, -1));
    std::vector<int> entered;
    // The entry facet is the last number of a path key, and surface reflection cones mark the
    // facets entered, listed in facet order.
    for (const Cone* cone = out.First(); cone; cone = ConeList::Next(cone))
        if (cone->surfaceReflection)
            entered.push_back(cone->pathKey->facets.back());
    EXPECT_EQ(entered, (std::vector<int>{0, 1, 3}));
}

// The cones of the stone as placed first, then those of the tilted trace;
// every path of one trace only is kind 6, close pairs make kind 5.
TEST_F(EtasView, BrilliantTraceIsPairedAndSummed)
{
    std::string error;
    const std::unique_ptr<POLYHEDRON> brilliant = test::BrilliantPolyhedron(error);
    ASSERT_TRUE(brilliant) << error;
    Use(*brilliant);
    par().recompute = 1;
    Draw();
    int first = 0, swept = 0, single = 0;
    for (const TarlItem* item = cache().first; item; item = item->next) {
        const Cone& c = *static_cast<const Cone*>(item);
        ASSERT_TRUE(c.pathKey);
        first += c.kind >= 1 && c.kind <= 4;
        swept += c.kind == 5;
        single += c.kind == 6;
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(swept, 0);
    EXPECT_GT(par().crownArea, 0);
    EXPECT_GT(par().crownFlux, 0);
    EXPECT_GT(par().tiltCrownArea, 0);
    // The ratio is not a number without surface reflection, so a finite value also shows that the
    // trace produced some.
    EXPECT_TRUE(std::isfinite(par().flashRatio));
}

namespace {

struct EtasStats : ::testing::Test {
    void SetUp() override
    {
        par.minIntensity = 0.005;
        par.weightByVisibility = 1;
    }
    // The cones in a list, summed.
    void Sum(std::initializer_list<Cone*> cones)
    {
        list.Clear();
        for (Cone* c : cones)
            list.Append(c);
        EtasConeStatistics(list, par);
    }
    // The index must be below the number of cones in the list, as the walk does not check for its
    // end.
    Cone* At(int i)
    {
        TarlItem* item = list.first;
        while (i-- > 0)
            item = item->next;
        return static_cast<Cone*>(item);
    }
    ETAS_par par;
    TarlList list;
    // Turns an area on the sphere of radius 2000 into percent of the whole sphere: 100 / (4 pi
    // R^2) = 25 / (pi R^2).
    const double K = 25 / (M_PI * 2000 * 2000);
};

}  // namespace

TEST_F(EtasStats, ThresholdCountsTheLimitAndHidesWhatIsBelow)
{
    const double t = par.minIntensity;
    Cone* at = makeCone(1, t, DEVORU(0, 0, 2000));
    Cone* below = makeCone(1, std::nextafter(t, 0.0), DEVORU(0, 0, 2000));
    Cone* dim = makeCone(2, 1, DEVORU(0, 0, 2000));
    // The factor becomes 1000 * 0.001 * 0.005 * 0.99 = 0.00495, so even an intensity of 1 ends
    // below the limit of 0.005.
    dim->visibility = 0.001 * t * 0.99;  // f = 1000 visibility takes I f below t
    Sum({at, below, dim});
    EXPECT_EQ(At(0)->hidden, 0);
    EXPECT_EQ(At(1)->hidden, 1);
    EXPECT_EQ(At(2)->hidden, 1);
    EXPECT_NEAR(par.crownArea, K * triangleArea(10), 1e-15);
    EXPECT_NEAR(par.crownFlux, K * triangleArea(10) * t, 1e-15);
    EXPECT_EQ(par.pavilionArea, 0);

    par.weightByVisibility = 0;  // every f is 1
    Sum({makeCone(2, 0.5, DEVORU(0, 0, 2000))});
    // Visibility 0 would hide the cone if it were weighted. The second run over the same list must
    // also give the flux of one cone, not two, so the sums start again from zero.
    At(0)->visibility = 0;
    EtasConeStatistics(list, par);
    EXPECT_NEAR(par.pavilionFlux, K * triangleArea(10) * 0.5, 1e-15);
}

TEST_F(EtasStats, SumsByKindUpwardHistogramAndFlashRatio)
{
    auto cone = [](int kind, double I, bool upward, double flash, double weight = 1) {
        Cone* c = makeCone(kind, I, DEVORU(0, 0, 2000));
        c->upward = upward;
        c->flashArea = flash;
        c->weight = weight;
        return c;
    };
    Cone* surface = cone(0, 0.2, false, 4);
    surface->surfaceReflection = 1;
    // The three kind 1 cones have weights 1, 2 and 1, so the crown area counts 4 triangles and its
    // upward part 3. The surface cone enters none of the area sums by kind.
    Sum({cone(1, 0.1, true, 1), cone(1, 0.1000001, true, 9, 2), cone(1, 0.7, false, 0.25), cone(2, 0.5, true, 1),
         cone(3, 0.5, false, 1), cone(4, 0.5, false, 1), surface});
    const double a = triangleArea(10);
    EXPECT_NEAR(par.crownArea, K * a * 4, 1e-12);
    EXPECT_NEAR(par.upwardArea, K * a * 3, 1e-12);
    EXPECT_NEAR(par.pavilionArea, K * a, 1e-12);
    EXPECT_NEAR(par.headArea, K * a, 1e-12);
    EXPECT_NEAR(par.girdleArea, K * a, 1e-12);
    EXPECT_NEAR(par.crownFlux, K * a * (0.1 + 2 * 0.1000001 + 0.7), 1e-12);
    EXPECT_NEAR(par.crownFluxByFlash, K * a * (0.1 + 2 * 0.1000001 * 9 + 0.7 * 0.25), 1e-12);
    // The size factor is the square root of the flash area passed through the soft clamp: areas 1,
    // 9 and 0.25 give sizes 1, 3 and 0.5, of which only 3 is altered.
    EXPECT_NEAR(par.crownFluxBySize, K * a * (0.1 + 2 * 0.1000001 * EtasSoftClamp(3) + 0.7 * 0.5), 1e-12);
    EXPECT_NEAR(par.upwardFlux, K * a * (0.1 + 2 * 0.1000001), 1e-12);
    // The upward kind-1 area: one third at I = 0.1, two thirds just above.
    EXPECT_NEAR(par.upwardHistogram[0], 100.0 / 3, 1e-9);
    // The upper edge of a bin belongs to it: 0.1 stays in the first bin, 0.1000001 goes to the
    // second. Bins hold percent of the weighted area, 1 and 2 parts out of 3.
    EXPECT_NEAR(par.upwardHistogram[1], 200.0 / 3, 1e-9);
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(par.upwardHistogram[i], 0);
    // Kind 1 flux by flash area over the flash area 4 of the surface reflection: (0.1 + 1.8 +
    // 0.175) / 4 = about 0.519.
    EXPECT_NEAR(par.flashRatio, (0.1 * 1 + 0.1000001 * 2 * 9 + 0.7 * 0.25) / 4, 1e-12);

    Sum({cone(1, 0.5, true, 1)});
    EXPECT_TRUE(std::isnan(par.flashRatio)) << "no surface reflection: not a number, never infinite";
    Sum({});
    EXPECT_EQ(par.crownArea, 0);
}

TEST(EtasSoftClamp, ContinuesThenLevelsOff)
{
    EXPECT_EQ(EtasSoftClamp(1.5), 1.5);
    EXPECT_EQ(EtasSoftClamp(2), 2);
    // Just above 2 the value still follows its argument, so there is no jump or kink at the join;
    // far out it settles at 3.1.
    EXPECT_NEAR(EtasSoftClamp(2.001), 2.001, 1e-6);
    EXPECT_NEAR(EtasSoftClamp(100), 3.1, 1e-9);
}

TEST(EtasPairing, FirstTraceKeepsTheFirstAndTiltedTheLast)
{
    Cone* a = makeCone(1, 1, DEVORU(0, 0, 2000), 10, {3, 1});
    Cone* b = makeCone(1, 1, DEVORU(0, 0, 2000), 10, {3, 1});
    Cone* c = makeCone(1, 1, DEVORU(0, 0, 2000), 10, {3, 1});
    Cone* d = makeCone(1, 1, DEVORU(0, 0, 2000), 10, {3, 1});
    EtasPairMap pairs;
    // All four cones share one key, so they compete for the two places of a single pair.
    EtasPairCone(pairs, *a, 1);
    EtasPairCone(pairs, *b, 1);
    EtasPairCone(pairs, *c, 2);
    EtasPairCone(pairs, *d, 2);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs.begin()->second.first, a);
    EXPECT_EQ(pairs.begin()->second.second, d);
    // Shorter keys first, then by the facet numbers.
    PathKeyOrder less;
    EXPECT_TRUE(less({9}, {1, 2}));
    EXPECT_TRUE(less({1, 2}, {1, 3}));
    // Equal keys must compare false both ways, or the map would not find the entry of the first
    // trace again.
    EXPECT_FALSE(less({1, 2}, {1, 2}));
    // The map only points at the cones, so b and c, which lost their places, are deleted here
    // along with the others.
    for (Cone* x : {a, b, c, d})
        delete x;
}

TEST_F(EtasStats, TiltPairsSweepOrMarkTheirCones)
{
    const double R = par.sphereRadius;
    // Pairs: tilted only, first only, far apart, faint, close.
    Cone* onlyTilted = makeCone(1, 1, DEVORU(0, 0, R), 10, {1});
    Cone* onlyFirst = makeCone(1, 1, DEVORU(0, 0, R), 10, {2});
    Cone* farA = makeCone(2, 1, DEVORU(0, 0, R), 10, {3});
    // Still on the sphere, but asin 0.2 = about 11.5 degrees away, against a tilt of 2 degrees:
    // too far to count as the same flash moved.
    Cone* farB = makeCone(2, 1, DEVORU(0.2 * R, 0, std::sqrt(R * R - 0.04 * R * R)), 10, {3});
    // One cone below the limit of 0.005 is enough to hide both of the pair, though its partner has
    // intensity 1.
    Cone* faintA = makeCone(1, 0.001, DEVORU(0, 0, R), 10, {4});
    Cone* faintB = makeCone(1, 1, DEVORU(1, 0, R), 10, {4});
    const double step = 30;  // the tilted flash 30 further along x
    Cone* closeA = makeCone(1, 0.5, DEVORU(0, 0, R), 10, {5});
    Cone* closeB = makeCone(1, 0.7, DEVORU(step, 0, R), 10, {5});
    closeA->upward = 1;
    closeA->flashArea = 4;
    EtasPairMap pairs;
    for (Cone* c : {onlyFirst, farA, faintA, closeA})
        EtasPairCone(pairs, *c, 1);
    for (Cone* c : {onlyTilted, farB, faintB, closeB})
        EtasPairCone(pairs, *c, 2);
    EtasTiltStatistics(pairs, par, 2);

    EXPECT_EQ(onlyTilted->kind, 6);
    EXPECT_EQ(onlyFirst->kind, 6);
    EXPECT_EQ(farA->kind, 2);
    EXPECT_EQ(farB->kind, 2);
    EXPECT_EQ(par.tiltPavilionArea, 0);
    EXPECT_TRUE(faintA->hidden && faintB->hidden);
    EXPECT_EQ(faintB->kind, 1);
    ASSERT_EQ(closeB->kind, 5);
    // The swept cone keeps its own intensity of 0.7, while the sums below use the first cone's
    // intensity 0.5, flash area 4 and upward flag.
    EXPECT_EQ(closeB->intensity, 0.7);
    EXPECT_NEAR(closeB->sweep, std::acos(R / std::hypot(R, step)), 1e-12);
    // The swept polygon is the hull of the two triangles.
    const double a = triangleArea(10), S = PolygonArea(closeB->vertexCount, closeB->farPoints.get());
    EXPECT_GT(S, a);
    EXPECT_NEAR(par.tiltCrownArea, (S - a) / 2, 1e-9);
    EXPECT_NEAR(par.tiltUpwardArea, (S - a) / 2, 1e-9);
    EXPECT_NEAR(par.tiltCrownFlux, (S - a) * 0.5 / 2, 1e-9);
    EXPECT_NEAR(par.tiltCrownFluxByFlash, (S - a) * 0.5 * 4 / 2, 1e-9);
    EXPECT_NEAR(par.tiltCrownFluxBySize, (S - a) * 0.5 * 2 / 2, 1e-9);
    for (Cone* c : {onlyTilted, onlyFirst, farA, farB, faintA, faintB, closeA, closeB})
        delete c;

    EtasPairMap empty;
    // A stale value shows that the sums are reset even when there is no pair to add.
    par.tiltCrownArea = 7;
    EtasTiltStatistics(empty, par, 2);
    EXPECT_EQ(par.tiltCrownArea, 0);
}

TEST(EtasTiltScale, FromTheSphereEyeAndObjective)
{
    ETAS_par par;
    par.sphereRadius = 2000;
    par.observerDistance = 600;
    par.minFlashSize = 5;
    Objective objective;
    par.offsetFarPoints = 1;
    // With the offset: 2 * 0.05 * 2000 = 200, times 26 + 2 * 11.667 = 49.333, about 9866.7.
    // Without it the last term is only twice the minimum flash size, 10, which gives 200 * 36 =
    // 7200.
    EXPECT_NEAR(EtasTiltScale(par, objective, 0.05), 2 * 0.05 * 2000 * (6 * 2600.0 / 600 + 2 * (5 + 2 * 2000 / 600.0)),
                1e-9);
    par.offsetFarPoints = 0;
    EXPECT_NEAR(EtasTiltScale(par, objective, 0.05), 2 * 0.05 * 2000 * (6 * 2600.0 / 600 + 10), 1e-9);
}
