/*
 * Cuts a large cube by planes and checks that what remains is a closed convex solid. The usual
 * path is MakeCube, then one or more calls of CutByPlane, which keeps the side where (n | p) + d
 * <= 0, then expectClosed, which converts the linked body to a polyhedron and compares volumes
 * computed in two ways. ToPolyhedron reports failure by a null pointer and a text. The remaining
 * tests cover polygon widths, plane angles, ownership of attached objects, and the angle scale
 * with its byte stream.
 */
#include "Brilliant.h"

#include "gemrender/Polyhedron.h"
#include "gemrender/geometry/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

using namespace gemrender;

namespace {

// The volume of a polyhedron as a sum of tetrahedra from its vertex mean.
double tetrahedronVolume(const POLYHEDRON& p)
{
    // The vertex mean lies inside a convex body, so every tetrahedron built from it counts with
    // the same sign and little is lost to cancellation.
    DEVORU c(0, 0, 0);
    for (const DEVORU& v : p.vertices)
        c = c + v;
    c = c / double(p.vertices.size());
    double volume = 0;
    // A fan of triangles from the first corner. The loop repeats its first index at the end, hence
    // k + 2: a quad has 5 entries and gives k = 1 and 2, two triangles.
    for (const PolySide& s : p.sides)
        for (size_t k = 1; k + 2 < s.loop.size(); ++k) {
            const DEVORU a = p.vertices[s.loop[0]] - c, b = p.vertices[s.loop[k]] - c,
                         d = p.vertices[s.loop[k + 1]] - c;
            volume += ((a & b) | d) / 6;
        }
    return volume;
}

// A closed convex body: two different sides per bone, Euler's formula,
// every vertex on its sides' planes, and the volume both ways.
void expectClosed(Body& body, const char* what)
{
    SCOPED_TRACE(what);
    DEVORU centroid;
    const double volume = Body::VolumeAndCentroid(body, centroid);
    std::string error;
    auto p = Body::ToPolyhedron(body, error);
    // A fatal failure leaves this helper only; the calling test goes on.
    ASSERT_NE(p, nullptr) << error;
    for (const PolyBone& b : p->bones)
        EXPECT_NE(b.firstSide, b.secondSide);
    // For the cube this is 8 - 12 + 6 = 2.
    EXPECT_EQ(p->VertexCount() - p->BoneCount() + p->SideCount(), 2);
    for (const PolySide& s : p->sides) {
        // A triangle is the smallest side: three corners and the repeated first one.
        ASSERT_GE(s.loop.size(), 4u);
        EXPECT_EQ(s.loop.front(), s.loop.back());
        // Dividing by the normal's length turns the plane's value into a true distance even if the
        // normal is not a unit vector.
        const double len = abs(s.plane.normal);
        for (uint16_t i : s.loop)
            EXPECT_NEAR(((s.plane.normal | p->vertices[i]) + s.plane.d) / len, 0, 1e-7);
    }
    EXPECT_GT(volume, 0);
    // The tolerance is relative because the bodies range from a stone of radius 1 to a cube of
    // volume 8e9.
    EXPECT_NEAR(volume, tetrahedronVolume(*p), 1e-9 * std::fabs(volume));
}

}  // namespace

TEST(BodyCutTest, CubeVolumeAndCentroid)
{
    Body body;
    Body::MakeCube(body, 1000);
    DEVORU c;
    EXPECT_NEAR(Body::VolumeAndCentroid(body, c), 8e9, 1e-3);
    EXPECT_NEAR(abs(c), 0, 1e-9);
    expectClosed(body, "cube");
}

TEST(BodyCutTest, CutKeepsCountsAndNamesTheNewFace)
{
    Body body;
    Body::MakeCube(body, 1000);
    // Keeps z <= 500. Four corners go and four new ones appear, so the counts equal those of the
    // uncut cube; only the tag, the volume and the centroid show that the cut took place.
    Body::CutByPlane(body, DEVORU(0, 0, 1), -500, 77);
    EXPECT_EQ(body.vertices.count, 8);
    EXPECT_EQ(body.bones.count, 12);
    EXPECT_EQ(body.sides.count, 6);
    int tagged = 0;
    for (TarlItem* p = body.sides.first; p; p = p->next) {
        const Side* s = static_cast<Side*>(p);
        if (s->info == 77) {
            ++tagged;
            // Exact comparison: the new side carries the normal and offset as they were passed in.
            EXPECT_EQ(s->normal.z, 1);
            EXPECT_EQ(s->offset, -500);
        }
    }
    EXPECT_EQ(tagged, 1);
    DEVORU c;
    EXPECT_NEAR(Body::VolumeAndCentroid(body, c), 2000.0 * 2000 * 1500, 1e-2);
    // The body now spans z from -1000 to 500, whose middle is -250.
    EXPECT_NEAR(c.z, -250, 1e-9);
    expectClosed(body, "half cube");
}

TEST(BodyCutTest, CutThroughVerticesAddsNoVertexThere)
{
    Body body;
    Body::MakeCube(body, 1000);
    // The offset puts four corners 1e-10 outside the plane. They must count as lying on it and be
    // kept; otherwise tiny edges and extra vertices would appear next to them. Two corners inside
    // and four on the plane make the 6 of a triangular prism.
    Body::CutByPlane(body, DEVORU(1, 1, 0), 1e-10, 5);  // x + y <= 0 through four cube corners
    EXPECT_EQ(body.vertices.count, 6);
    for (TarlItem* p = body.vertices.first; p; p = p->next)
        EXPECT_EQ(std::fabs(static_cast<Vert*>(p)->point.x), 1000);
    EXPECT_EQ(body.bones.count, 9);
    EXPECT_EQ(body.sides.count, 5);
    expectClosed(body, "prism");
}

TEST(BodyCutTest, MissingPlaneChangesNothingAndAllRemovedLeavesEmpty)
{
    Body body;
    Body::MakeCube(body, 1000);
    Body::CutByPlane(body, DEVORU(0, 0, 1), -2000, 1);
    EXPECT_EQ(body.vertices.count, 8);
    EXPECT_EQ(body.sides.count, 6);
    expectClosed(body, "uncut");

    Body::CutByPlane(body, DEVORU(0, 0, 1), 2000, 2);
    EXPECT_EQ(body.vertices.count, 0);
    EXPECT_EQ(body.bones.count, 0);
    EXPECT_EQ(body.sides.count, 0);
    std::string error;
    // An empty body is a valid result with zero counts, not an error, so the pointer is not null.
    auto p = Body::ToPolyhedron(body, error);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->VertexCount() + p->BoneCount() + p->SideCount(), 0);
    Body::CutByPlane(body, DEVORU(0, 0, 1), 0, 3);  // an empty body stays empty
    EXPECT_EQ(body.sides.count, 0);
}

TEST(BodyCutTest, RandomTangentPlanesKeepTheBodyClosed)
{
    // The seed is fixed, but normal_distribution may give other numbers in another standard
    // library; the checks therefore hold for any set of directions.
    std::mt19937 rng(12345);
    std::normal_distribution<double> gauss;
    Body body;
    Body::MakeCube(body, 1000);
    for (int k = 0; k < 50; ++k) {
        DEVORU n(gauss(rng), gauss(rng), gauss(rng));
        n = n / abs(n);
        Body::CutByPlane(body, n, -500, k);
    }
    expectClosed(body, "tangent planes");
    DEVORU c;
    const double volume = Body::VolumeAndCentroid(body, c);
    // Every plane touches the sphere of radius 500 from outside, so the sphere is never cut and
    // its volume is a lower bound.
    EXPECT_GT(volume, 4.0 / 3 * M_PI * 500 * 500 * 500);
}

TEST(BodyCutTest, RoundBrilliantHasAllItsFacets)
{
    Body body;
    test::BuildBrilliant(body);
    std::set<int> tags;
    for (TarlItem* p = body.sides.first; p; p = p->next)
        tags.insert(static_cast<Side*>(p)->info);
    // 57 facets and 16 girdle sides. As many different tags as sides means that no facet was cut
    // away entirely by a later plane and none appears twice.
    EXPECT_EQ(body.sides.count, 73);
    EXPECT_EQ(tags.size(), 73u);
    expectClosed(body, "brilliant");
}

TEST(BodyCutTest, PolyhedronRefusesABoneWithOneSide)
{
    Body body;
    Body::MakeCube(body, 1);
    // Breaks the link by hand, since a bone must join two sides for the conversion to succeed.
    static_cast<Bone*>(body.bones.first)->second = nullptr;
    std::string error;
    EXPECT_EQ(Body::ToPolyhedron(body, error), nullptr);
    EXPECT_NE(error.find("one side"), std::string::npos);
}

TEST(WidthAndAnglesTest, MinimumWidthOfABox)
{
    // A 2 by 1 rectangle: the least width is 1, and the extent at right angles to it is 2. A
    // single point has no width at any angle.
    const DEVORU box[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    double perpendicular = 0;
    EXPECT_NEAR(PolygonMinWidth(box, 4, perpendicular), 1, 1e-12);
    EXPECT_NEAR(perpendicular, 2, 1e-12);
    EXPECT_EQ(PolygonWidthAtAngle(box, 1, 0.3), 0);
}

TEST(WidthAndAnglesTest, PlaneAngles)
{
    double distance, azimuth, polar;
    PlaneToAngles(DEVORU(0, 0, 1), -5, distance, azimuth, polar);
    EXPECT_EQ(distance, 5);
    EXPECT_EQ(polar, 0);
    EXPECT_EQ(azimuth, 0);
    // The normal is not of unit length and points along -y. The azimuth comes out as 270 degrees,
    // not -90; for a vertical normal, as above, it is 0.
    PlaneToAngles(DEVORU(0, -2, 0), 0, distance, azimuth, polar);
    EXPECT_NEAR(polar, M_PI / 2, 1e-15);
    EXPECT_NEAR(azimuth, 1.5 * M_PI, 1e-15);
}

TEST(ObjectTest, SlotsAndAttachedObjectsDeletedWithIt)
{
    // Static, because a local struct cannot use an automatic variable of the enclosing function.
    static int alive = 0;
    struct Counted : OBJECT {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    {
        OBJECT o;
        EXPECT_EQ(o.getType(), 0);
        EXPECT_EQ(o.getName(), "");
        EXPECT_STREQ(o.getTypeName(), "OBJECT");
        EXPECT_EQ(o.getSize(nullptr), 0);
        o.Attach(new Counted);
        auto* second = new Counted;
        o.Attach(second);
        o.Attach(new Counted);
        // The middle object is deleted first. It has to unlink itself, or the destructor of o
        // would delete it a second time.
        delete second;  // detaches itself
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

#include "gemrender/Archive.h"
#include "gemrender/geometry/AngleScale.h"

TEST(AngleScaleTest, AngleOfIndex)
{
    AngleScale s;
    InitAngleScale(s);
    EXPECT_NEAR(AngleOfIndex(s, 90), M_PI / 2, 1e-15);
    EXPECT_NEAR(AngleOfIndex(s, -90), 3 * M_PI / 2, 1e-15);
    s.reverse = 1;
    // Reversing negates the angle without wrapping it, unlike the index -90 above, which came out
    // as 270 degrees. With zero steps the angle is 0 and nothing is divided by them.
    EXPECT_NEAR(AngleOfIndex(s, 90), -M_PI / 2, 1e-15);
    s.steps = 0;
    EXPECT_EQ(AngleOfIndex(s, 90), 0);
}

TEST(AngleScaleTest, StreamsThirtyFourBytesAndChecksThem)
{
    AngleScale s;
    s.offset = 1.5;
    s.reverse = 1;
    Archive out = Archive::Storing();
    WriteAngleScale(s, out);
    ASSERT_EQ(out.Bytes().size(), 34u);
    Archive in = Archive::Loading(out.Bytes());
    AngleScale back;
    // A value other than the 360 expected below, so the check proves that the field was really
    // read.
    back.steps = 7;
    ASSERT_TRUE(ReadAngleScale(back, in));
    EXPECT_EQ(back.width, 5.0);
    EXPECT_EQ(back.steps, 360);
    EXPECT_EQ(back.reverse, 1);
    EXPECT_EQ(back.offset, 1.5);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.index, 2.418);

    // One byte short: the read is all or nothing, leaving both the target and the archive's
    // position as they were.
    Archive shortIn = Archive::Loading(out.Bytes().substr(0, 33));
    AngleScale kept;
    kept.steps = 7;
    EXPECT_FALSE(ReadAngleScale(kept, shortIn));
    EXPECT_EQ(kept.steps, 7);
    EXPECT_EQ(shortIn.Position(), 0u);
}

TEST(AngleScaleTest, IndexPlaneTiltsThenTurns)
{
    AngleScale s;
    // The normal is tilted 45 degrees from z first, then turned by index 90, a quarter turn, which
    // brings it to y. In the other order the turn would leave the vertical normal unchanged. The
    // distance 3 becomes d = -3.
    const PLANE p = IndexPlane(M_PI / 4, 3, s, 90);
    EXPECT_NEAR(p.normal.x, 0, 1e-15);
    EXPECT_NEAR(p.normal.y, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(p.normal.z, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(p.d, -3);
}
