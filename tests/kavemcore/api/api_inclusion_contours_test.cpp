// Locating an inclusion from its contours on photos.

#include "../Geometry/PolyhedronTestSupport.h"
#include "api/InclusionFromContours.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace polytest;

namespace {

// A photo's cylinder: a square contour of half size h around a centre, in
// the plane through the centre across the viewing direction.
class Cylinder final : public ICylinderInfo, public ICylinderContour {
public:
    // Builds two axes across the direction by cross products. The helper axis is z, or x when the
    // direction is nearly along z, because the product of nearly parallel vectors has almost no
    // length. Only u is normalised, so the direction must have length 1 for v to have it too. With
    // h = 0.2 the square has sides of 0.4.
    Cylinder(const DEVORU& centre, const DEVORU& direction, double h, int corners = 4) : direction_(direction)
    {
        DEVORU u = direction & (std::fabs(direction.z) < 0.9 ? DEVORU(0, 0, 1) : DEVORU(1, 0, 0));
        u = u / abs(u);
        const DEVORU v = direction & u;
        const DEVORU offsets[4] = {u * h + v * h, u * -h + v * h, u * -h + v * -h, u * h + v * -h};
        // Fewer than 4 corners give an incomplete contour; with 2 there is only one edge.
        for (int i = 0; i < corners; ++i)
            points_.push_back(centre + offsets[i % 4]);
    }
    ICylinderContour* getContour() override { return this; }
    void setHitSide(int side) override { hitSide = side; }
    int getHitSide() override { return hitSide; }
    void setDistance(double d) override { distance = d; }
    double getDistance() override { return distance; }
    void setImageDistance(double d) override { imageDistance = d; }
    double getImageDistance() override { return imageDistance; }
    void setStatus(int s) override { status = s; }
    int getStatus() override { return status; }

    bool getDirection(DEVORU& d) override
    {
        d = direction_;
        return true;
    }
    int getCount() override { return static_cast<int>(points_.size()); }
    bool getPoint(DEVORU& p, int i) override
    {
        if (i < 0 || i >= getCount())
            return false;
        p = points_[static_cast<size_t>(i)];
        return true;
    }

    // The starting values are marks: whatever still holds them after a call was not written by it.
    int hitSide = -1;
    int status = 0;
    double distance = -1;
    double imageDistance = -1;

private:
    DEVORU direction_;
    std::vector<DEVORU> points_;
};

class Method final : public ICalculateInclusionInfo {
public:
    explicit Method(int m) : method_(m) {}
    int reserved() override { return 0; }
    int getCentreMethod() override { return method_; }

private:
    int method_;
};

// Inclusions are given back through destroy, not delete, so a plain unique_ptr would not do.
struct InclusionFree {
    void operator()(IInclusion* i) const { i->destroy(); }
};
using Located = std::unique_ptr<IInclusion, InclusionFree>;

// The cast is not checked, so this may be used only for inclusions that are polyhedra. Without a
// body it answers -1, which no volume check here accepts.
double VolumeOf(const IInclusion& inclusion)
{
    POLYHEDRON* body = nullptr;
    EXPECT_TRUE(static_cast<const PolyhedronInclusion&>(inclusion).getPolyhedron(&body));
    return body ? body->volume() : -1;
}

}  // namespace

TEST(CalculateInclusion, OneCylinderGivesItsPrismInsideTheStone)
{
    const auto stone = Cube(-1, 1);
    Cylinder top(DEVORU(0, 0, 0), DEVORU(0, 0, -1), 0.2);
    ICylinderInfo* cylinders[] = {&top};
    Located located(CalculateInclusionDLL(stone.get(), 2.42, cylinders, 1, nullptr));
    ASSERT_TRUE(located);
    EXPECT_EQ(located->getKind(), INCLUSION_CONVEX);
    // The 0.4 x 0.4 contour is drawn through the whole cube, which is 2 high from -1 to 1: 0.32.
    EXPECT_NEAR(VolumeOf(*located), 0.4 * 0.4 * 2, 1e-9);
    EXPECT_EQ(top.status, 1);
    EXPECT_EQ(top.hitSide, 1);  // the top of the cube
    // A distance needs a centre found from several lines of sight, so the mark is still there.
    EXPECT_EQ(top.distance, -1);  // no distance with one cylinder
}

TEST(CalculateInclusion, TwoCylindersAlongFacetNormalsWithIndexOne)
{
    // Lines x = 0.3, y = 0 (from above) and y = 0.1, z = 0.1 (from the
    // side) pass 0.1 apart: the centre lies 0.05 off each; with index 1 a
    // view along a facet normal has beam factor 1.
    const auto stone = Cube(-1, 1);
    // The lines are closest at x = 0.3, z = 0.1, with y = 0 on one and y = 0.1 on the other. The
    // centre is halfway, at (0.3, 0.05, 0.1).
    Cylinder top(DEVORU(0.3, 0, 0), DEVORU(0, 0, -1), 0.2);
    Cylinder side(DEVORU(0, 0.1, 0.1), DEVORU(-1, 0, 0), 0.2);
    ICylinderInfo* cylinders[] = {&top, &side};
    // With two lines both centre methods must find the same point.
    for (int method : {1, 2}) {
        Method settings(method);
        Located located(CalculateInclusionDLL(stone.get(), 1.0, cylinders, 2, &settings));
        ASSERT_TRUE(located) << method;
        for (const Cylinder* c : {&top, &side}) {
            EXPECT_NEAR(c->distance, 0.05, 1e-12) << method;
            EXPECT_NEAR(c->imageDistance, c->distance, 1e-15) << method;
        }
        EXPECT_GT(VolumeOf(*located), 0);
    }
}

TEST(CalculateInclusion, UnusableCylinders)
{
    const auto stone = Cube(-1, 1);
    // Two contour points: no status, no prism.
    Cylinder thin(DEVORU(0, 0, 0), DEVORU(0, 0, -1), 0.2, 2);
    ICylinderInfo* one[] = {&thin};
    EXPECT_EQ(CalculateInclusionDLL(stone.get(), 2.42, one, 1, nullptr), nullptr);
    EXPECT_EQ(thin.status, 0);

    // No stone: every valid cylinder misses it.
    Cylinder a(DEVORU(0, 0, 0), DEVORU(0, 0, -1), 0.2), b(DEVORU(0, 0, 0), DEVORU(-1, 0, 0), 0.2);
    // The unusable cylinder stands in the middle: it is passed over and keeps status 0, while the
    // one after it is still worked on.
    ICylinderInfo* two[] = {&a, &thin, &b};
    EXPECT_EQ(CalculateInclusionDLL(nullptr, 2.42, two, 3, nullptr), nullptr);
    EXPECT_EQ(a.status, -2);
    EXPECT_EQ(b.status, -2);
    EXPECT_EQ(thin.status, 0);

    // A ray beside the stone misses it too.
    Cylinder beside(DEVORU(5, 0, 0), DEVORU(0, 0, -1), 0.2);
    ICylinderInfo* away[] = {&beside};
    EXPECT_EQ(CalculateInclusionDLL(stone.get(), 2.42, away, 1, nullptr), nullptr);
    EXPECT_EQ(beside.status, -2);
}

TEST(SmallestEnclosingCircle, FixedShuffleFixedCircle)
{
    // The corners of a 2 x 1 rectangle around (1, 0.5) and inner points.
    std::vector<DEVORU2> points = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0.5}, {0.5, 0.2}, {1.5, 0.9}};
    // The routine reorders the array it is given, so it gets a copy and the original order stays
    // for the comparison below.
    std::vector<DEVORU2> shuffled = points;
    DEVORU2 centre(0, 0);
    double r2 = 0;
    ASSERT_TRUE(SmallestEnclosingCircle(shuffled.data(), 7, centre, r2));
    EXPECT_NEAR(centre.x, 1, 1e-15);
    EXPECT_NEAR(centre.y, 0.5, 1e-15);
    // Half the diagonal squared: 1 * 1 + 0.5 * 0.5 = 1.25. The result is the square of the radius,
    // not the radius.
    EXPECT_NEAR(r2, 1.25, 1e-15);
    // The shuffle: a = a * 1103515245 + 12345 (32 bits), j = (a * n) >> 32.
    std::vector<DEVORU2> expected = points;
    // The sequence starts at 0 on each call, so equal input gives equal order. The first a is
    // 12345 and gives j = 0, a swap with itself; the second is 3554416254 and gives j = 5, so
    // points 1 and 5 change places.
    uint32_t a = 0;
    for (int i = 0; i < 7; ++i) {
        a = a * 1103515245u + 12345u;
        // The product needs 64 bits, as its upper half is the result. Since a is below 2^32, j
        // stays within 0 to 6.
        const auto j = static_cast<size_t>((uint64_t{a} * 7u) >> 32);
        std::swap(expected[static_cast<size_t>(i)], expected[j]);
    }
    for (size_t i = 0; i < 7; ++i) {
        // Compared exactly, because the points are only moved and never computed anew.
        EXPECT_EQ(shuffled[i].x, expected[i].x) << i;
        EXPECT_EQ(shuffled[i].y, expected[i].y) << i;
    }

    DEVORU2 one[1] = {{3, 4}};
    ASSERT_TRUE(SmallestEnclosingCircle(one, 1, centre, r2));
    EXPECT_EQ(r2, 0);
    // Two points span the circle: the centre is their midpoint (0, 1) and the squared radius is 1.
    DEVORU2 pair[2] = {{0, 0}, {0, 2}};
    ASSERT_TRUE(SmallestEnclosingCircle(pair, 2, centre, r2));
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(centre.y, 1);
    // No points means no circle, and null is accepted along with a count of 0.
    EXPECT_FALSE(SmallestEnclosingCircle(nullptr, 0, centre, r2));
}
