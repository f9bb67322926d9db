/*
 * Checks how a facet's plane turns into an offset, an inclination and an azimuth and back again,
 * and how the same angles are read from a side of a model. A small cube model stands behind the
 * model tests; it counts its builds, which shows when its geometry is first needed. Further tests
 * cover scaling spins to unit length, alone and within a placement, and cutting a polyhedron out
 * of a large box by planes.
 */
#include "document/DiamondPrice.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/polyhedron/PlanePolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = M_PI;

// A unit cube model [0, 1]^3 whose geometry appears only when it is built.
class CubeModel : public DIAMOND_PRICE {
public:
    CubeModel() : DIAMOND_PRICE(Loops()) {}
    int initVertex() override
    {
        // Counted so that a test can tell a refused request, which must not build, from one that
        // needs the geometry.
        ++builds;
        const DEVORU corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        // The corner numbers must match the loops below. The second bound keeps the writes within
        // the vertices the base class holds.
        for (int i = 0; i < 8 && i < vertexCount; ++i)
            vertices[i] = corners[i];
        return 1;
    }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }

    int builds = 0;

private:
    // Bottom, top, front, back, left, right.
    static const uint16_t* Loops()
    {
        // Each loop repeats its first corner to close, and 0xFFFF ends the list. Corners run
        // counterclockwise seen from outside, which makes the normals point outward. The array is
        // static because the base constructor receives only a pointer to it.
        static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                         2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
        return loops;
    }
};

} // namespace

TEST(FacetAngles, OfPlanes)
{
    // A tilt of 0.0005 degrees, expressed in radians. A normal this close to +z is expected to
    // report azimuth 0, although it leans towards 2.0.
    const double off = 0.0005 * kPi / 180;
    const struct {
        PLANE plane;
        double offset, inclination, azimuth;
    } cases[] = {
        {PLANE(DEVORU(0, 0, 1), -2), 2, 0, 0},
        {PLANE(DEVORU(0, 1, 0), 0), 0, kPi / 2, kPi / 2},
        {PLANE(DEVORU(0, -1, 0), 0), 0, kPi / 2, 3 * kPi / 2},
        {PLANE(DEVORU(1, 0, -1), 0), 0, 3 * kPi / 4, 0},
        {PLANE(DEVORU(std::sin(off) * std::cos(2.0), std::sin(off) * std::sin(2.0), std::cos(off)), 0), 0, off, 0},
        {PLANE(DEVORU(2, 0, 0), -3), 3, kPi / 2, 0},
        {PLANE(DEVORU(0, 0, 0), 0), 0, kPi, 0},
        {PLANE(DEVORU(1, -1e-12, 0), 0), 0, kPi / 2, 0},  // just below 2 pi
    };
    for (const auto& c : cases) {
        // No expected value is -1, so an output left unwritten fails.
        double offset = -1, inclination = -1, azimuth = -1;
        FacetAngles(offset, inclination, azimuth, c.plane);
        // The offset is the negated d, exact and not divided by the normal's length: (2, 0, 0)
        // with d = -3 gives 3. The angles ignore length, so (1, 0, -1) gives 135 degrees.
        EXPECT_EQ(offset, c.offset);
        EXPECT_NEAR(inclination, c.inclination, 1e-10) << c.plane.normal.x << " " << c.plane.normal.z;
        EXPECT_NEAR(azimuth, c.azimuth, 1e-15) << c.plane.normal.x << " " << c.plane.normal.y;
    }
}

TEST(FacetAngles, PlaneComesBack)
{
    DEVORU n(0.3, -0.5, 0.8);
    // The angles carry no length, so only a unit normal can come back. Its negative y puts the
    // azimuth in the fourth quadrant.
    n.setLength(1);
    const PLANE plane(n, -1.25);
    double offset, inclination, azimuth;
    FacetAngles(offset, inclination, azimuth, plane);
    PLANE back;
    PlaneFromFacetAngles(back, offset, inclination, azimuth);
    EXPECT_NEAR(back.normal.x, n.x, 1e-15);
    EXPECT_NEAR(back.normal.y, n.y, 1e-15);
    EXPECT_NEAR(back.normal.z, n.z, 1e-15);
    EXPECT_EQ(back.d, -1.25);
}

TEST(FacetAngles, ScaledSpinBecomesTheUnitSpinOfItsRotation)
{
    SPIN unit;
    unit.setAxisAngle(DEVORU(1, 2, 3), 1.1);
    SPIN scaled = unit;
    // Multiplying all four components by 3 leaves the rotation unchanged, so both functions must
    // return the unit spin.
    for (double* c : {&scaled.w, &scaled.x, &scaled.y, &scaled.z})
        *c *= 3;
    SPIN a, b;
    SPIN::normalized(a, scaled);
    SPIN::normalizedCopy(b, scaled);
    for (const SPIN* s : {&a, &b}) {
        EXPECT_NEAR(s->w, unit.w, 1e-14);
        EXPECT_NEAR(s->x, unit.x, 1e-14);
        EXPECT_NEAR(s->y, unit.y, 1e-14);
        EXPECT_NEAR(s->z, unit.z, 1e-14);
    }
    SPIN zero;
    // A zero spin has no length to divide by; w is expected to become 1.
    zero.w = zero.x = zero.y = zero.z = 0;
    SPIN::normalized(a, zero);
    EXPECT_EQ(a.w, 1);

    const CONFORM placement(scaled, DEVORU(1, 2, 3), 4);
    // Starts with a different shift and scale, so the checks show that both are carried over from
    // the placement.
    CONFORM out(unit, DEVORU(0, 0, 0), 1);
    NormalizePlacement(out, placement);
    EXPECT_NEAR(out.spin.w, unit.w, 1e-14);
    EXPECT_EQ(out.scale, 4);
    EXPECT_EQ(out.shift.z, 3);
}

TEST(SideFacetAngles, ReadsTheBuiltModelAndOnlyValidSides)
{
    double offset = 7, inclination = 7, azimuth = 7;
    SideFacetAngles(nullptr, 0, offset, inclination, azimuth);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(inclination, 0);
    EXPECT_EQ(azimuth, 0);

    CubeModel model;
    offset = inclination = azimuth = 7;
    // One past the last side and -1 are both refused: the outputs become 0 and the model stays
    // unbuilt.
    SideFacetAngles(&model, model.sideCount, offset, inclination, azimuth);
    SideFacetAngles(&model, -1, offset, inclination, azimuth);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(inclination, 0);
    EXPECT_EQ(model.builds, 0);

    // The top (normal +z through z = 1) after the model was built.
    SideFacetAngles(&model, 1, offset, inclination, azimuth);
    EXPECT_EQ(model.builds, 1);
    EXPECT_NEAR(offset, 1, 1e-15);
    EXPECT_NEAR(inclination, 0, 1e-15);
    EXPECT_EQ(azimuth, 0);
    // The right side (normal +x) faces azimuth 0, the back (+y) pi / 2.
    SideFacetAngles(&model, 3, offset, inclination, azimuth);
    EXPECT_NEAR(inclination, kPi / 2, 1e-15);
    EXPECT_NEAR(azimuth, kPi / 2, 1e-15);
}

TEST(PolyhedronFromPlanes, SixPlanesMakeTheUnitCube)
{
    // The kept side is where normal | p + d is at most 0: the first plane keeps x <= 1, the second
    // x >= 0.
    std::vector<PLANE> planes = {PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(-1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), -1),
                                 PLANE(DEVORU(0, -1, 0), 0), PLANE(DEVORU(0, 0, 1), -1), PLANE(DEVORU(0, 0, -1), 0)};
    // The caller owns the returned polyhedron.
    std::unique_ptr<POLYHEDRON> cube(PolyhedronFromPlanes(planes.data(), static_cast<int>(planes.size())));
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->vertexCount, 8);
    EXPECT_EQ(cube->sideCount, 6);
    EXPECT_NEAR(cube->volume(), 1, 1e-9);

    // A plane that misses the cube on its kept side changes nothing.
    planes.push_back(PLANE(DEVORU(1, 1, 1), -10));
    std::unique_ptr<POLYHEDRON> same(PolyhedronFromPlanes(planes.data(), static_cast<int>(planes.size())));
    EXPECT_EQ(same->vertexCount, 8);
    EXPECT_EQ(same->sideCount, 6);
    EXPECT_NEAR(same->volume(), 1, 1e-9);

    // No plane: the box of half size 1000.
    std::unique_ptr<POLYHEDRON> box(PolyhedronFromPlanes(nullptr, 0));
    // The edges are 2000 long, and 2000 cubed is 8e9.
    EXPECT_NEAR(box->volume(), 8e9, 1e-3);
}
