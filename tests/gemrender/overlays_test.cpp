/*
 * Checks how an auxiliary solid near a stone is seen through it, from the geometric steps up to
 * the finished drawing. The first tests cover signed distance, refraction at a plane and
 * silhouettes; the next ones trace light images of a solid that touches the stone or stands apart
 * from it. The last group runs DrawAuxiliarySolid into a recording device and reads back colours
 * and vertices. Nearly all scenes are axis-aligned cubes viewed along z, so expected areas and
 * intensities can be worked out by hand.
 */
#include "Stones.h"

#include "gemrender/GraphicInterface.h"
#include "gemrender/overlays/AuxiliarySolid.h"
#include "gemrender/overlays/LightImages.h"
#include "gemrender/render/Render.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace overlays_test {

using namespace gemrender;

namespace {

// A turn by 0 about z, no shift and scale 1, so bodies stay where they were built.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// Gives an axis-aligned cube with edge 2 * halfSide around centre; halfSide 0.5 therefore means
// facets of area 1.
ProjectedStone placedCube(double halfSide, const DEVORU& centre)
{
    const POLYHEDRON cube = stones::cube(halfSide);
    ProjectedStone out;
    ProjectStone(cube, CONFORM(SPIN(DEVORU(0, 0, 1), 0), centre, 1), out);
    return out;
}

// Returns the first facet whose normal lies within about 2.5 degrees of n, or -1 if none does. n
// must have unit length, as the dot product is compared with 0.999.
int facetFacing(const ProjectedStone& s, const DEVORU& n)
{
    for (int i = 0; i < s.facetCount; ++i)
        if ((s.facets[i].normal | n) > 0.999)
            return i;
    return -1;
}

// Half the summed cross products of edge ends is the area vector of a closed loop, wherever the
// origin lies. Taking the absolute value makes the direction of travel irrelevant; normal must be
// a unit vector across the loop's plane.
double loopArea(const RList& loop, const DEVORU& normal)
{
    DEVORU sum(0, 0, 0);
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        sum = sum + (e->start & e->end);
    return std::fabs(sum | normal) / 2;
}

// Fresnel reflectance for light meeting the surface head-on. For n = 2.417 it is (1.417 / 3.417)
// squared, about 0.172, so about 0.828 passes.
double reflectanceAtNormal(double n) { return ((n - 1) / (n + 1)) * ((n - 1) / (n + 1)); }

}  // namespace

TEST(LightImagesTest, SignedDistanceFromTheStone)
{
    const ProjectedStone cube = placedCube(0.5, DEVORU(0, 0, 0));
    struct Case {
        DEVORU point;
        double expected;
    };
    // Distances are squared, with a minus sign inside: 0.25 below the top facet gives -0.0625.
    // Beside the edge the expected value comes to 2.00000001 and not the plain 1 + 1 = 2; the
    // tolerance of 1e-15 is tight enough to tell the two apart.
    const Case cases[] = {
        {DEVORU(0.1, -0.2, 0.5), 0},                         // on the top facet
        {DEVORU(0, 0, 0.25), -0.0625},                       // inside, nearest the top
        {DEVORU(0.2, 0, 1.5), 1},                            // above the top facet
        {DEVORU(1.5, 1.5, 0), 2 * 1.00000001 - 1e-8 * 1},  // beside a vertical edge
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StoneSignedDistance(cube, c.point), c.expected, 1e-15)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    // A stone without facets gives exactly 0, the same value as a point on the surface.
    EXPECT_EQ(StoneSignedDistance(ProjectedStone(), DEVORU(1, 2, 3)), 0);
}

TEST(LightImagesTest, RefractAtPlaneKeepsLengthAndSnellsRatio)
{
    // A plane holds the points p with (normal | p) + offset = 0, so an offset of -1 with the
    // normal along z means z = 1.
    const PLANE top(DEVORU(0, 0, 1), -1);
    const double n = 2.417;
    // Entering from above (against the normal the ratio multiplies the
    // tangential part): sin(out) = sin(in) / n, the same length.
    const DEVORU in = DEVORU(std::sin(0.6), 0, -std::cos(0.6)) * 3;
    const DEVORU r = RefractAtPlane(in, top, 1 / n);
    EXPECT_NEAR(abs(r), 3, 1e-12);
    EXPECT_NEAR(r.x / 3, std::sin(0.6) / n, 1e-12);
    EXPECT_LT(r.z, 0);
    // Leaving past the critical angle (along the normal the ratio divides):
    // nothing passes.
    const DEVORU grazing(std::sin(0.6), 0, std::cos(0.6));
    // sin(0.6) * 2.417 is about 1.36, above 1, so no refracted direction exists. The zero vector
    // is how total reflection is reported, and callers have to test for it before using the
    // direction.
    EXPECT_EQ(abs(RefractAtPlane(grazing, top, 1 / n)), 0);
    // Straight through.
    const DEVORU straight = RefractAtPlane(DEVORU(0, 0, 1), top, 1 / n);
    EXPECT_NEAR(straight.z, 1, 1e-15);
}

TEST(LightImagesTest, SilhouetteKeepsOnlyTheOutlineOfTheFacingFacets)
{
    const ProjectedStone cube = placedCube(0.5, DEVORU(0, 0, 0));
    const PLANE floor(DEVORU(0, 0, 1), 2);  // z = -2
    auto square = ProjectSilhouette(cube, DEVORU(0, 0, 1), floor);
    ASSERT_TRUE(square);
    // Only the top facet faces along z, so its 4 edges are the whole outline. They are dropped
    // onto the floor plane without a change in size.
    EXPECT_EQ(square->count, 4);
    for (const Rebro* e = square->First(); e; e = RList::Next(e))
        EXPECT_NEAR(e->start.z, -2, 1e-12);
    EXPECT_NEAR(loopArea(*square, DEVORU(0, 0, 1)), 1, 1e-12);
    // Seen along a space diagonal three facets face it: a hexagon, their
    // shared edges gone.
    auto hexagon = ProjectSilhouette(cube, DEVORU(1, 1, 1).fix(1), floor);
    ASSERT_TRUE(hexagon);
    // Three facets bring 12 edges; the 3 edges they share occur twice each, and removing both
    // copies leaves 12 - 6 = 6.
    EXPECT_EQ(hexagon->count, 6);
    // With no facet facing the view there is no outline, and the result tests as false.
    EXPECT_FALSE(ProjectSilhouette(ProjectedStone(), DEVORU(0, 0, 1), floor));
}

// A stone from -1 to 1 on each axis, looked at from above. Members are initialised in the order
// they are declared, so stone has to stay before top, which searches its facets.
class LightImageFixture : public ::testing::Test {
protected:
    ProjectedStone stone = placedCube(1, DEVORU(0, 0, 0));
    int top = facetFacing(stone, DEVORU(0, 0, 1));
    const double n = 2.417;
    const DEVORU toEye{0, 0, 1};
};

TEST_F(LightImageFixture, TouchingSolidIsSeenStraightThroughAndByReflections)
{
    const ProjectedStone solid = placedCube(0.5, DEVORU(0, 0, -1.4));  // reaches 0.1 into the stone
    const double R = reflectanceAtNormal(n);

    LightImageList direct;
    // The argument after toEye limits the reflections inside the stone; 0 leaves only the direct
    // view. The solid touches the stone, so its light crosses one surface, the top, and keeps 1 -
    // R, about 0.828. At normal incidence nothing bends, so the image keeps the area 1.
    TraceLightImagesInside(top, stone, solid, toEye, 0, direct, n);
    ASSERT_EQ(direct.count, 1);
    const LightImage& image = *direct.First();
    EXPECT_FLOAT_EQ(image.intensity, float(1 - R));
    EXPECT_NEAR(loopArea(image, DEVORU(0, 0, 1)), 1, 1e-9);
    for (const Rebro* e = image.First(); e; e = RList::Next(e))
        EXPECT_NEAR(e->start.z, 1, 1e-12);  // on the top facet

    // One reflection more: the bottom facet mirrors the solid's top back up.
    LightImageList both;
    TraceLightImagesInside(top, stone, solid, toEye, 1, both, n);
    ASSERT_EQ(both.count, 2);
    std::vector<float> intensities;
    for (const LightImage* i = both.First(); i; i = LightImageList::Next(i))
        intensities.push_back(i->intensity);
    // The direct image comes first in the list. The mirrored one is weakened by the reflection at
    // the bottom and again on leaving through the top: 0.172 * 0.828, about 0.142.
    EXPECT_FLOAT_EQ(intensities[0], float(1 - R));
    EXPECT_NEAR(intensities[1], R * (1 - R), 1e-6);
}

TEST_F(LightImageFixture, SolidApartIsSeenThroughTheFacetItsLightEnters)
{
    // The solid spans z from -3 to -2, a gap of 1 below the stone. Its light enters through the
    // bottom facet and leaves through the top, hence the factor T twice, about 0.686.
    const ProjectedStone solid = placedCube(0.5, DEVORU(0, 0, -2.5));
    LightImageList out;
    TraceLightImagesOutside(top, stone, solid, toEye, out, n);
    ASSERT_EQ(out.count, 1);
    const double T = 1 - reflectanceAtNormal(n);
    EXPECT_NEAR(out.First()->intensity, T * T, 1e-6);
    EXPECT_NEAR(loopArea(*out.First(), DEVORU(0, 0, 1)), 1, 1e-9);
}

TEST(LightImagesTest, OutsideSkipsAFacetThatReflectsTheViewTotally)
{
    // A prism whose lower facet leans 60 degrees: the view going straight
    // down meets it at 60 degrees of incidence.
    const double low = 1 - 2 * std::tan(std::acos(-1.0) / 3);
    const POLYHEDRON prism = stones::convexBody(
        {DEVORU(-1, -1, 1), DEVORU(1, -1, 1), DEVORU(1, -1, low), DEVORU(-1, 1, 1), DEVORU(1, 1, 1),
         DEVORU(1, 1, low)},
        {{0, 1, 4, 3}, {1, 2, 5, 4}, {0, 3, 5, 2}, {0, 1, 2}, {3, 4, 5}});
    ProjectedStone stone;
    ProjectStone(prism, kIdentity, stone);
    const int top = facetFacing(stone, DEVORU(0, 0, 1));
    const int slope = facetFacing(stone, DEVORU(-std::sqrt(3.0) / 2, 0, -0.5));
    // facetFacing gives -1 when nothing matches, which must not be used as an index below.
    ASSERT_GE(top, 0);
    ASSERT_GE(slope, 0);
    const PLANE slopePlane(stone.facets[slope].normal, stone.facets[slope].offset);
    struct Case {
        double n;
        bool seen;
    };
    // Whether light passes depends on n * sin(60 degrees): 1.1 gives about 0.95 and passes, 2.417
    // gives about 2.09 and is reflected totally.
    for (const Case c : {Case{1.1, true}, Case{2.417, false}}) {
        // The solid put where the refracted view from the slope's middle
        // would meet it at index 1.1.
        const DEVORU d = RefractAtPlane(DEVORU(0, 0, -1), slopePlane, 1 / 1.1);
        // The slope's middle is (0, 0, (1 + low) / 2), and the solid sits 4 units along the
        // refracted view from there. The position does not depend on c.n, so the two cases differ
        // in the index alone.
        const ProjectedStone solid = placedCube(0.3, DEVORU(0, 0, (1 + low) / 2) + 4 * d);
        EXPECT_EQ(abs(RefractAtPlane(DEVORU(0, 0, -1), slopePlane, 1 / c.n)) > 0, c.seen);
        LightImageList out;
        TraceLightImagesOutside(top, stone, solid, DEVORU(0, 0, 1), out, c.n);
        EXPECT_EQ(out.count > 0, c.seen) << c.n;
    }
}

namespace {

// Colours, primitives and vertices as drawn.
class Drawing : public GraphicInterface {
public:
    // One Begin call with what followed it. Vertices go to the latest primitive, so a Vertex3
    // without an earlier Begin would access an empty vector.
    struct Primitive {
        int kind;  // 4 quads, 0 polygon
        std::array<float, 3> colour;
        std::vector<std::array<float, 3>> vertices;
    };
    // The colour is remembered and copied into a primitive when it begins; a change between Begin
    // and End would not be recorded.
    void Color(float r, float g, float b) override { colour = {r, g, b}; }
    void BeginQuads() override { primitives.push_back({4, colour, {}}); }
    void BeginPolygon() override { primitives.push_back({0, colour, {}}); }
    void Vertex3(float x, float y, float z) override { primitives.back().vertices.push_back({x, y, z}); }
    void End() override {}
    void DepthLessEqual() override {}
    void DepthAlways() override {}
    void EnableCullFace() override {}
    void EnableDepthTest() override {}
    int Count(int kind) const
    {
        int k = 0;
        for (const Primitive& p : primitives)
            k += p.kind == kind;
        return k;
    }

    std::array<float, 3> colour{};
    std::vector<Primitive> primitives;
};

}  // namespace

class AuxiliarySolidFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        solid.flags = 1;
        solid.body = placedCube(0.5, DEVORU(0, 0, 0));
        // The colours run from 0.05 to 0.6 in twelve different values, so a drawn colour tells
        // which triple of the record it came from.
        for (int i = 0; i < 12; ++i)
            record.colours[i] = 0.05f * float(i + 1);
        record.refractiveIndex = 2.417;
    }
    // The stone reaches from -1 to 1. The solid's body is centred on the origin, and each test
    // moves it through solid.offset.
    ProjectedStone stone = placedCube(1, DEVORU(0, 0, 0));
    AuxiliarySolid solid;
    AuxiliarySolidRecord record;
    // The first value is the height of the eye on the z axis.
    double viewPair[2] = {20, 0};
    Drawing drawing;
};

TEST_F(AuxiliarySolidFixture, TouchingSolidInTheFirstColoursWithItsLightOver)
{
    solid.offset = DEVORU(0, 0, -1.4);
    DrawAuxiliarySolid(solid, stone, record, viewPair, drawing);
    ASSERT_FALSE(drawing.primitives.empty());
    const Drawing::Primitive& quads = drawing.primitives[0];
    EXPECT_EQ(quads.kind, 4);
    EXPECT_EQ(quads.colour, (std::array<float, 3>{0.05f, 0.1f, 0.15f}));
    // Six facets with four corners each.
    EXPECT_EQ(quads.vertices.size(), 24u);
    // Only the top facet faces the eye: one image, in the third triple
    // times its intensity.
    ASSERT_EQ(drawing.Count(0), 1);
    const Drawing::Primitive& light = drawing.primitives[1];
    const float f = float(1 - reflectanceAtNormal(2.417));
    EXPECT_FLOAT_EQ(light.colour[0], f * record.colours[6]);
    EXPECT_FLOAT_EQ(light.colour[2], f * record.colours[8]);
}

TEST_F(AuxiliarySolidFixture, SolidApartInTheSecondColours)
{
    solid.offset = DEVORU(0, 0, -2.5);
    DrawAuxiliarySolid(solid, stone, record, viewPair, drawing);
    ASSERT_GE(drawing.primitives.size(), 2u);
    EXPECT_EQ(drawing.primitives[0].colour, (std::array<float, 3>{0.2f, 0.25f, 0.3f}));
    // f is recovered from the first channel and must also explain the third: one intensity scales
    // the fourth triple, colours 9 to 11.
    const float f = drawing.primitives[1].colour[0] / record.colours[9];
    EXPECT_NEAR(drawing.primitives[1].colour[2], f * record.colours[11], 1e-6);
}

// At index 1 no light images are drawn; later tests use this to be left with the solid's own
// quads.
TEST_F(AuxiliarySolidFixture, IndexOneDrawsTheSolidOnly)
{
    solid.offset = DEVORU(0, 0, -1.4);
    record.refractiveIndex = 1.0;
    DrawAuxiliarySolid(solid, stone, record, viewPair, drawing);
    EXPECT_EQ(drawing.primitives.size(), 1u);
}

TEST_F(AuxiliarySolidFixture, OnlyItsFirstVertexInsideStillTouches)
{
    // Vertex 0 of the cube is its (-,-,-) corner: put it just inside the
    // stone's (+,+,+) corner, every other vertex outside.
    solid.offset = DEVORU(1.45, 1.45, 1.45);
    DrawAuxiliarySolid(solid, stone, record, viewPair, drawing);
    EXPECT_EQ(drawing.primitives[0].colour, (std::array<float, 3>{0.05f, 0.1f, 0.15f}));
}

TEST_F(AuxiliarySolidFixture, VertexAtOrBehindTheEyeIsDrawnWithFactorThousand)
{
    record.refractiveIndex = 1.0;
    solid.offset = DEVORU(1, 2, 20.5);  // z from 20 to 21 with the eye at 20
    DrawAuxiliarySolid(solid, stone, record, viewPair, drawing);
    // Distances to the eye are 0 and -1 here, where a perspective division would fail or flip the
    // sign. With the fixed factor, x comes out as 500 or 1500 and y as 1500 or 2500.
    for (const auto& v : drawing.primitives[0].vertices) {
        const double x = v[0] / 1000.0, y = v[1] / 1000.0;
        EXPECT_TRUE(std::fabs(std::fabs(x - 1) - 0.5) < 1e-6) << x;
        EXPECT_TRUE(std::fabs(std::fabs(y - 2) - 0.5) < 1e-6) << y;
    }
}

TEST_F(AuxiliarySolidFixture, PlacementAppliesTheOffsetFirst)
{
    record.refractiveIndex = 1.0;
    record.placement = CONFORM(SPIN(DEVORU(0, 0, 1), std::acos(-1.0) / 2), DEVORU(0, 0, -5), 2);
    solid.offset = DEVORU(3, 0, 0);
    viewPair[0] = 1e12;  // next to no perspective
    DrawAuxiliarySolid(solid, stone, record, viewPair, drawing);
    // (3, 0, 0) turned a quarter about z, doubled, shifted: (0, 6, -5).
    double cx = 0, cy = 0, cz = 0;
    for (const auto& v : drawing.primitives[0].vertices)
        cx += v[0], cy += v[1], cz += v[2];
    // Each cube corner appears in three quads, so the mean of all vertices is the cube's centre.
    const double k = double(drawing.primitives[0].vertices.size());
    EXPECT_NEAR(cx / k, 0, 1e-5);
    EXPECT_NEAR(cy / k, 6, 1e-5);
    EXPECT_NEAR(cz / k, -5, 1e-5);
}

}  // namespace overlays_test
