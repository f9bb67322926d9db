/*
 * Follows beams of light through a cube and a brilliant and checks the recorded beams, from the
 * bare tracers up to the finished picture. BeamFixture prepares the facet planes and a square of
 * light above the cube, and calls the polarised or the ray-based tracer directly. ProbeFixture
 * adds a scene, a camera and a probe whose public fields the tests set before tracing or drawing.
 * Results arrive as lists of PolyRay, whose order the tests rely on: the incoming beam first, then
 * what leaves a facet, then the segment inside. Points 0 to 3 are one end of a beam, 4 to 7 the
 * other.
 */
#include "Brilliant.h"
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/Ray.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/probe/BeamTracing.h"
#include "gemrender/probe/RayPathProbe.h"
#include "gemrender/render/Render.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"
#include "platform/GlxContext.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace probe_test {

using namespace gemrender;

namespace {

// No turn, no shift, scale 1: stone and scene coordinates agree.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);
const double kN = 2.417;

// A square of side s about centre, across the plane z = centre.z.
void lightSquare(RList& loop, const DEVORU& c, double s)
{
    const double h = s / 2;
    const DEVORU p[4] = {c + DEVORU(-h, -h, 0), c + DEVORU(h, -h, 0), c + DEVORU(h, h, 0), c + DEVORU(-h, h, 0)};
    // Emptied first, as tests call this again on the loop that SetUp has filled.
    loop.Clear();
    for (int k = 0; k < 4; ++k)
        loop.Append(new Rebro(p[k], p[(k + 1) % 4]));
}

// Lists the beams in order of recording, for access by index. The pointers are borrowed, so the
// list has to outlive the vector.
std::vector<const PolyRay*> beams(const PolyRayList& list)
{
    std::vector<const PolyRay*> v;
    for (const PolyRay* b = list.First(); b; b = PolyRayList::Next(b))
        v.push_back(b);
    return v;
}

// Fresnel reflectance at normal incidence, the same for both polarisations. For n = 2.417 it is
// (1.417 / 3.417)^2, about 0.172.
double normalReflectance(double n) { return ((n - 1) / (n + 1)) * ((n - 1) / (n + 1)); }

// The cube of half side 1 and a beam square of side 0.5 coming down onto
// its top.
class BeamFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the facet planes are built from the projected stone.
        ProjectStone(cube, kIdentity, stone);
        planes = BuildFacetPlanes(stone);
        lightSquare(light, DEVORU(0, 0, 3), 0.5);
    }
    // Runs the polarised tracer for two states of light, each given by its s and p amplitudes.
    // Intensities are squared amplitudes summed over both states, so 1, 0, 0, 0 is pure s light of
    // intensity 1.
    std::unique_ptr<PolyRayList> Polarized(int depth, double threshold, double s1, double p1, double s2, double p2,
                                           const DEVORU& d = DEVORU(0, 0, -1))
    {
        auto out = std::make_unique<PolyRayList>();
        TraceBeamPolarized(planes, lightPlane, light, d, depth, *out, kN, s1, p1, s2, p2, {threshold, 10});
        return out;
    }
    // Runs the ray-based tracer straight down. The edge pool lasts for this call only, while the
    // recorded beams live on in the returned list.
    std::unique_ptr<PolyRayList> Rays(int depth, const CCrystal& crystal)
    {
        auto out = std::make_unique<PolyRayList>();
        RList pool;
        TraceBeamRays(planes, crystal, lightPlane, light, CRay(DEVORU(0, 0, -1), 0, 1.0), depth, pool, *out, true,
                      {0.001, 10});
        return out;
    }

    POLYHEDRON cube = stones::cube(1);
    ProjectedStone stone;
    FacetPlaneTable planes;
    RList light;
    PLANE lightPlane{DEVORU(0, 0, -1), 3};  // z = 3, the light going down
    CIsotropicCrystal diamond;
};

}  // namespace

TEST_F(BeamFixture, PolarizedDepthZeroRecordsOnlyTheIncomingAndReflectedBeams)
{
    const auto out = Polarized(0, 0.001, 1, 0, 0, 0);
    const auto b = beams(*out);
    ASSERT_EQ(b.size(), 2u);  // the parallel sides are not entered
    EXPECT_DOUBLE_EQ(b[0]->intensity, 1);
    // Off the top facet, about 0.172 for kN.
    EXPECT_NEAR(b[1]->intensity, normalReflectance(kN), 1e-12);
    EXPECT_EQ(b[0]->share, 0);
    // The incoming beam runs from the top facet back to the light plane.
    EXPECT_NEAR(b[0]->points[0].z, 1, 1e-12);
    EXPECT_NEAR(b[0]->points[4].z, 3, 1e-12);
}

TEST_F(BeamFixture, PolarizedThresholdAboveOneKeepsOnlyIncomingBeams)
{
    // The incoming beam is recorded without asking the threshold; all others carry at most 1 and
    // fall under 1.5.
    EXPECT_EQ(Polarized(5, 1.5, 1, 0, 0, 0)->count, 1);
}

TEST_F(BeamFixture, PolarizedOneExitFacetGivesOneExitBeamAndOneInsideSegment)
{
    // Weak reflections fall under the threshold: in through the top, out
    // through the bottom.
    const auto out = Polarized(3, 0.5, 1, 0, 0, 0);
    const auto b = beams(*out);
    ASSERT_EQ(b.size(), 3u);
    const double T = 1 - normalReflectance(kN);
    EXPECT_NEAR(b[1]->intensity, T * T, 1e-9);  // leaving through the bottom
    EXPECT_NEAR(b[2]->intensity, T, 1e-9);      // the segment inside
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(b[2]->points[k].z, -1, 1e-12);     // near polygon on the exit facet
        EXPECT_NEAR(b[2]->points[4 + k].z, 1, 1e-12);  // back on the entry facet
        // At normal incidence nothing shifts sideways, so the half side of 0.25 remains.
        EXPECT_NEAR(std::fabs(b[2]->points[k].x), 0.25, 1e-12);
    }
}

TEST_F(BeamFixture, PolarizationStatesReflectSeparatelyAndTogetherAsUnpolarisedLight)
{
    const DEVORU d = DEVORU(0.8, 0, -1).fix(1);
    lightSquare(light, DEVORU(-2.4, 0, 3), 0.5);  // meets the top facet's middle
    // Amplitude sqrt(0.5) in each state gives intensities of 0.5 + 0.5 = 1.
    const double h = std::sqrt(0.5);
    const auto reflected = [&](double s1, double p1, double s2, double p2) {
        const auto out = Polarized(0, 0, s1, p1, s2, p2, d);
        const auto b = beams(*out);
        // A missing reflection answers -1, which no intensity can equal, so the checks below fail
        // instead of reading past the end.
        return b.size() >= 2 ? b[1]->intensity : -1;
    };
    // Pure s in the first state, pure p in the second, then half of each. The two must add as
    // intensities; adding amplitudes would bring in interference.
    const double first = reflected(1, 0, 0, 0), second = reflected(0, 0, 0, 1), both = reflected(h, 0, 0, h);
    EXPECT_GT(first, second + 0.05);  // s reflects more than p
    EXPECT_NEAR(both, (first + second) / 2, 1e-12);
    // The dot product is negative, -1 / sqrt(1.64) or about -0.78, as the light runs against the
    // facet normal.
    EXPECT_NEAR(both, FresnelReflectance(DEVORU(0, 0, 1) | d, kN), 1e-12);
}

TEST_F(BeamFixture, RayBasedDepthCountsInternalReflectionsAfterTheExits)
{
    struct Case {
        int depth;
        int beams;
    };
    // incoming, reflected; then exit and inside segment per level.
    for (const Case c : {Case{0, 2}, Case{1, 4}, Case{2, 6}}) {
        const auto out = Rays(c.depth, diamond);
        // The low threshold cuts none of these beams, so the count is 2 + 2 * depth.
        EXPECT_EQ(out->count, c.beams) << c.depth;
    }
}

TEST_F(BeamFixture, SharesAreDividedByTheLitFractionOfTheBeam)
{
    // The ray-based tracer is compared at the index for true, the polarised one further down at
    // the index for false.
    const double R = normalReflectance(diamond.GetRefractiveIndex(0, true));
    struct Case {
        double x;         // centre of the light square
        double expected;  // share of the reflected beam
    };
    // Wholly over the top facet, or half beside the stone: then every
    // share below one half is doubled.
    for (const Case c : {Case{0, R}, Case{1, R}}) {
        lightSquare(light, DEVORU(c.x, 0, 3), 0.5);
        const auto out = Rays(0, diamond);
        const auto b = beams(*out);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0]->direct, 1);
        EXPECT_DOUBLE_EQ(b[0]->share, 1);
        EXPECT_NEAR(b[1]->share, c.expected, 1e-12) << c.x;
    }
    // Without the division the half-lit reflection would carry R / 2.
    lightSquare(light, DEVORU(1, 0, 3), 0.5);
    const auto out = Rays(1, diamond);
    // The division must not push any share above the whole beam.
    for (const PolyRay* b = out->First(); b; b = PolyRayList::Next(b))
        EXPECT_LE(b->share, 1 + 1e-12);
}

namespace {

// An anisotropic crystal for the tests: the isotropic split, told apart by
// its kind, and the arguments it was given.
class TestAnisotropicCrystal : public CIsotropicCrystal {
public:
    // A kind other than the isotropic crystal's, though the splitting below is borrowed from it.
    int GetKind() const override { return 1; }
    // Plane and axis arrive as addresses packed into integers and are cast back here. The axis is
    // noted by address, so a test can tell the caller's own object from an equal copy.
    int SplitRayEx(CRay ray, CRay* a, CRay* b, CRay* c, intptr_t plane, intptr_t axis, intptr_t) const override
    {
        axes.push_back(reinterpret_cast<const DEVORU*>(axis));
        SplitRay(ray, *a, *b, *c, reinterpret_cast<const PLANE*>(plane)->normal, true);
        return 0;
    }
    // Mutable, because the call that fills it is const.
    mutable std::vector<const DEVORU*> axes;
};

}  // namespace

TEST_F(BeamFixture, AnisotropicPairRecordsNoShares)
{
    TestAnisotropicCrystal crystal;
    const DEVORU axis(0, 1, 0);
    PolyRayList out;
    RList pool;
    TraceBeamRaysAnisotropic(CRay(DEVORU(0, 0, -1), 0, 1.0), planes, crystal, lightPlane, light, axis, 2, pool, out,
                             true, {0.001, 10});
    EXPECT_GE(out.count, 4);
    for (const PolyRay* b = out.First(); b; b = PolyRayList::Next(b))
        EXPECT_EQ(b->share, 0);
    ASSERT_FALSE(crystal.axes.empty());
    // Compares addresses: the crystal must be handed the very axis that was passed in.
    for (const DEVORU* a : crystal.axes)
        EXPECT_EQ(a, &axis);
}

namespace {

// Stands in for the user's probe settings: each getter hands out a public field, so a test changes
// a field and traces again.
class TestProbe : public RayPathProbe {
public:
    bool Active() const override { return true; }
    bool PolarisationA() const override { return a; }
    bool PolarisationB() const override { return b; }
    // The index is not checked; it must stay below SourceCount().
    void SourcePoint(int index, DEVORU& out) const override { out = sources[index]; }
    void TargetPoint(DEVORU& out) const override { out = target; }
    void BandSetup(uint8_t e[kProbeBands], double r[kProbeBands], double g[kProbeBands], double bl[kProbeBands],
                   int w[kProbeBands]) const override
    {
        // Bands 0, 1 and 2 are pure red, green and blue, the rest black. This lets the picture
        // test tell bands by colour.
        for (int i = 0; i < kProbeBands; ++i) {
            e[i] = enabled[i];
            r[i] = i == 0;
            g[i] = i == 1;
            bl[i] = i == 2;
            w[i] = wavelengthIndex[i];
        }
    }
    void BeamSize(double& s, double& t, int& d) const override { s = size, t = threshold, d = depth; }
    bool ShowIncoming() const override { return showIncoming; }
    int SourceCount() const override { return int(sources.size()); }
    bool ClosingLine() const override { return false; }
    int LabelledBand() const override { return labelled; }
    bool LabelByIntensity() const override { return false; }
    double StraightLength() const override { return length; }

    bool a = false, b = false, showIncoming = false;
    std::vector<DEVORU> sources{DEVORU(0, 0, 5)};
    DEVORU target{0, 0, 0};
    uint8_t enabled[kProbeBands] = {1, 1, 1, 0, 0, 0};
    double size = 0.5, threshold = 0.001, length = 5;
    // Band -1 is none, so no label is drawn unless a test asks for one.
    int depth = 1, labelled = -1;
    int wavelengthIndex[kProbeBands] = {};
};

// Ignores all drawing and keeps the labels, with position and text at the same index in two lists.
class Labels : public GraphicInterface {
public:
    void Color(float, float, float) override {}
    void BeginPolygon() override {}
    void BeginQuadStrip() override {}
    void BeginLines() override {}
    void Vertex3(float, float, float) override {}
    void End() override {}
    void EnableDepthTest() override {}
    void DepthAlways() override {}
    void EnableBlend() override {}
    void DisableBlend() override {}
    void BlendFunc(int, int) override {}
    void Text3D(float x, float y, float z, const char* text) override
    {
        at.push_back({x, y, z});
        texts.push_back(text);
    }
    std::vector<std::array<float, 3>> at;
    std::vector<std::string> texts;
};

class ProbeFixture : public BeamFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since it fills the planes and the stone used below.
        BeamFixture::SetUp();
        body = std::make_unique<RenderBody>(kIdentity, &cube, &diamond);
        // The scene is handed plain addresses, so body, camera and probe have to stay in place
        // while it is used; the fixture holds them all.
        scene.SetRenderBody(body.get());
        scene.SetCamera(&camera);
        scene.SetRayPathProbe(&probe);
    }
    // Traces the beam of the first source alone. The lists are emptied before, so repeated calls
    // within a test can compare counts.
    void Trace()
    {
        for (int b = 0; b < kProbeBands; ++b)
            scene.RayPathList(b).Clear();
        const int wavelengths[kProbeBands] = {};
        DEVORU d = probe.target - probe.sources[0];
        // Scaled to length 1; source and target must therefore differ.
        d = d / abs(d);
        // The address of band 0's list stands for all bands: results for the others are read back
        // through RayPathList(b).
        TraceProbeBeam(d, probe, probe.target, probe.enabled, wavelengths, diamond, DEVORU(0, 0, 1),
                       probe.showIncoming, planes, &scene.RayPathList(0), false);
    }

    std::unique_ptr<RenderBody> body;
    Camera camera{1e9, 0, 0};  // next to no perspective
    Scene1 scene;
    TestProbe probe;
    Labels labels;
};

}  // namespace

TEST_F(ProbeFixture, AimedPastTheStoneEachEnabledBandGetsOneStraightBeam)
{
    // At x = 5 the beam passes well clear of the cube, which ends at x = 1.
    probe.target = DEVORU(5, 0, 0);
    probe.sources = {DEVORU(5, 0, 5)};
    Trace();
    for (int b = 0; b < kProbeBands; ++b) {
        const PolyRayList& list = scene.RayPathList(b);
        ASSERT_EQ(list.count, probe.enabled[b] ? 1 : 0) << b;
        if (list.count) {
            const PolyRay& beam = *list.First();
            // Without a stone to meet, the beam has the probe's straight length of 5.
            EXPECT_NEAR(beam.points[0].z - beam.points[4].z, probe.length, 1e-12);
        }
    }
}

TEST_F(ProbeFixture, IncomingBeamIsShownInFrontOfTheFirstDirectBeam)
{
    probe.showIncoming = true;
    probe.depth = 0;
    Trace();
    const auto b = beams(scene.RayPathList(0));
    ASSERT_EQ(b.size(), 3u);  // incoming to the stone, reflected, shown incoming
    const PolyRay& shown = *b[2];
    // The value -1 marks the shown beam, which no real share can have.
    EXPECT_EQ(shown.share, -1);
    // The direct beam reaches back to z = 2; the shown one starts there and
    // widens threefold 4 sizes further back.
    for (int k = 0; k < 4; ++k) {
        // With size 0.5 the shown beam runs from z = 2 to 2 + 4 * 0.5 = 4, where its half width is
        // 3 * 0.5 / 2 = 0.75.
        EXPECT_NEAR(shown.points[k].z, 2, 1e-12);
        EXPECT_NEAR(shown.points[4 + k].z, 2 + 4 * probe.size, 1e-12);
        EXPECT_NEAR(std::fabs(shown.points[4 + k].x), 3 * probe.size / 2, 1e-12);
    }
    // Without it, only the traced beams.
    probe.showIncoming = false;
    Trace();
    EXPECT_EQ(scene.RayPathList(0).count, 2);
}

TEST_F(ProbeFixture, BothPolarisationBitsGiveEqualAmplitudes)
{
    probe.a = probe.b = true;
    probe.depth = 0;
    Trace();
    const auto b = beams(scene.RayPathList(0));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[0]->intensity, 1, 1e-12);  // 0.5 + 0.5
    // Straight down, s and p reflect alike, so the mixture gives the plain normal reflectance.
    EXPECT_NEAR(b[1]->intensity, normalReflectance(diamond.GetRefractiveIndex(0, false)), 1e-12);
}

TEST_F(ProbeFixture, DepthAboveHundredCountsAsHundred)
{
    probe.a = true;  // polarised: every level reflects back and forth
    // With nothing cut by weakness, depth alone ends the trace.
    probe.threshold = 0;
    auto count = [&](int depth) {
        probe.depth = depth;
        Trace();
        return scene.RayPathList(0).count;
    };
    const int hundred = count(100);
    // Level 100 must still add beams, which shows that the limit is not reached earlier; a depth
    // of 100000 then gives no more.
    EXPECT_GT(hundred, count(99));
    EXPECT_EQ(count(100000), hundred);
}

TEST_F(ProbeFixture, LabelsSitAtTheMidpointOrTwoUnitsOutAndOnlyForAnEnabledBand)
{
    probe.target = DEVORU(5, 0, 0);
    probe.sources = {DEVORU(5, 0, 5)};
    struct Case {
        int labelled;
        double length;
        double z;  // of the label; the beam starts at z = 0 going down
        bool shown;
    };
    // A length of 5 puts the label at the midpoint, 2.5 down. For 20 the midpoint would be 10
    // down, so it sits 2 out instead. The choice goes by the beam's length and not by the nearer
    // point, as 2.5 is already beyond 2.
    const Case cases[] = {
        {0, 5, -2.5, true},
        {0, 20, -2, true},
        {4, 5, 0, false},  // band 4 is off
    };
    for (const Case& c : cases) {
        // Starts a fresh record, since labels from the case before would add to the count.
        labels = Labels();
        probe.labelled = c.labelled;
        probe.length = c.length;
        DrawRayPaths(labels, scene, stone, kIdentity);
        ASSERT_EQ(labels.at.size(), c.shown ? 1u : 0u) << c.labelled;
        if (c.shown) {
            EXPECT_NEAR(labels.at[0][2], c.z, 1e-5);
            EXPECT_EQ(labels.texts[0], "100%");
        }
    }
}

TEST_F(ProbeFixture, EverySourceKeepsItsBeams)
{
    probe.target = DEVORU(5, 0, 0);
    probe.sources = {DEVORU(5, 0, 5), DEVORU(6, 0, 5)};
    // Goes through DrawRayPaths, which handles all sources, where Trace() above takes just the
    // first.
    DrawRayPaths(labels, scene, stone, kIdentity);
    EXPECT_EQ(scene.RayPathList(0).count, 2);
    // A second drawing traces afresh instead of adding.
    DrawRayPaths(labels, scene, stone, kIdentity);
    EXPECT_EQ(scene.RayPathList(0).count, 2);
}

TEST_F(ProbeFixture, ThreeBandsThroughTheBrilliantOffScreen)
{
    // An off-screen GLX context still needs an X server to connect to.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    platform::OffscreenGlx context;
    std::string error;
    // Has to succeed before the first gl call, which needs a current context.
    ASSERT_TRUE(context.Create(512, 512, error)) << error;
    glViewport(0, 0, 512, 512);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Six units across 512 pixels, about 85 pixels to a unit.
    glOrtho(-3, 3, -3, 3, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::unique_ptr<POLYHEDRON> brilliant = test::BrilliantPolyhedron(error);
    ASSERT_TRUE(brilliant) << error;
    // The body refers to the polyhedron, so brilliant must be declared before it and outlive it.
    RenderBody stoneBody(kIdentity, brilliant.get(), &diamond);
    scene.SetRenderBody(&stoneBody);
    // A real viewing distance here, in place of the fixture's 1e9.
    camera.eyeDistance = 20;
    scene.SetDisplayFlags(0);
    // Red, green and blue bands at the short, middle and long end of the
    // scene's wavelengths, aimed slantwise at the table.
    const int last = int(scene.GetWavelengthCount()) - 1;
    // At least three wavelengths, so that last, last / 2 and 0 differ: for last = 2 they are 2, 1
    // and 0, while last = 1 would give 0 twice.
    ASSERT_GT(last, 1);
    probe.wavelengthIndex[0] = last;
    probe.wavelengthIndex[1] = last / 2;
    probe.wavelengthIndex[2] = 0;
    probe.sources = {DEVORU(2, 0.5, 6)};
    probe.target = DEVORU(0, 0, 0.3);
    probe.size = 0.3;
    probe.depth = 3;
    probe.length = 6;
    // Draws the scene with one band labelled, or none for -1, then reads the pixels back. It
    // returns how many are clearly red, green or blue and puts the number of pure white ones into
    // white.
    auto frame = [&](int labelled, int& white) {
        probe.labelled = labelled;
        RenderRequest request;
        // Both flags, so that changed probe settings reach the picture.
        request.requestFlags = REBUILD_TRACE | REBUILD_PROBE;
        Render(scene, request);
        std::vector<unsigned char> rgb(512 * 512 * 3);
        // Rows without padding, to match the buffer of exactly 3 bytes a pixel.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 512, 512, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        std::array<int, 3> dominant{};
        white = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) {
            // A channel dominates if it beats both others by more than 40: (200, 150, 100) counts
            // as red, (200, 170, 100) does not.
            for (int c = 0; c < 3; ++c)
                dominant[c] += rgb[i + c] > rgb[i + (c + 1) % 3] + 40 && rgb[i + c] > rgb[i + (c + 2) % 3] + 40;
            white += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
        }
        return dominant;
    };
    int plain = 0, labelled = 0;
    const auto dominant = frame(-1, plain);
    EXPECT_GE(dominant[0], 100);
    EXPECT_GE(dominant[1], 100);
    EXPECT_GE(dominant[2], 100);
    frame(1, labelled);
    // Both frames show the same stone and beams, so the extra white pixels come from the label of
    // band 1.
    EXPECT_GT(labelled, plain);
}

}  // namespace probe_test
