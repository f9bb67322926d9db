/*
 * Carries a small two-sided mesh through placement maps and checks the resulting points, planes
 * and derived data, first with the free mesh functions and then through an inclusion. The
 * inclusion tests keep three things apart: its own mesh, its placement, and a placed mesh that
 * follows from both. ApplyMap changes the placement for good, while ShowWithMap moves only the
 * placed mesh.
 */
#include "rendering/Inclusion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A unit cube's bottom and top as two sides, enough to carry planes.
TEXTURED_POLYHEDRON twoSides()
{
    TEXTURED_POLYHEDRON m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    m.bones = {{0, 1, 0, 1}};
    // Loops repeat their first index, so four corners take five entries. Points of a side satisfy
    // normal dot p + offset = 0; the top lies at z = 1, hence offset -1.
    m.sides = {{{0, 3, 2, 1, 0}, {0, 0, -1}, 0}, {{4, 5, 6, 7, 4}, {0, 0, 1}, -1}};
    m.textureCoordinates.assign(2, std::vector<std::pair<float, float>>(5, {0.5f, 0.25f}));
    m.flags = 1;
    return m;
}

CONFORM shiftBy(double x, double y, double z)
{
    CONFORM c = IdentityPlacement();
    c.shift = DEVORU(x, y, z);
    return c;
}

}  // namespace

TEST(InclusionMeshTest, CarriedMeshKeepsPointsOnTheirPlanes)
{
    const TEXTURED_POLYHEDRON m = twoSides();
    CONFORM map(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(5, -2, 1), 2.5);
    TEXTURED_POLYHEDRON out;
    CopyMapped(out, m, map);
    ASSERT_EQ(out.vertices.size(), m.vertices.size());
    // The offset has to be carried along with the points and the normal, so each loop corner is
    // put into its side's plane equation.
    for (size_t s = 0; s < out.sides.size(); ++s)
        for (int32_t i : out.sides[s].loop)
            EXPECT_NEAR((out.sides[s].normal | out.vertices[i]) + out.sides[s].offset, 0, 1e-12);
    EXPECT_EQ(out.textureCoordinates, m.textureCoordinates);
    EXPECT_EQ(out.flags, 1u);
    EXPECT_EQ(out.derivedValid, 0);
}

TEST(InclusionMeshTest, DerivedData)
{
    TEXTURED_POLYHEDRON m = twoSides();
    ComputeDerived(m);
    EXPECT_EQ(m.derivedValid, 1);
    // The closing repeat is not counted: five loop entries give length 4.
    EXPECT_EQ(m.loopLengths, (std::vector<int32_t>{4, 4}));
    EXPECT_NEAR(m.centre.x, 0.5, 1e-15);
    // From the centre (0.5, 0.5, 0.5) to a corner is sqrt(3 * 0.25).
    EXPECT_NEAR(m.radius, std::sqrt(0.75), 1e-15);
    TEXTURED_POLYHEDRON empty;
    ComputeDerived(empty);
    EXPECT_EQ(empty.derivedValid, 0);
    EXPECT_FALSE(IsValid(empty));
    EXPECT_TRUE(IsValid(m));
}

TEST(InclusionTest, ApplyMapComposesAndShowWithMapKeepsPlacement)
{
    CInclusion inc(IdentityPlacement(), twoSides());
    inc.ApplyMap(shiftBy(1, 0, 0));
    inc.ApplyMap(shiftBy(1, 0, 0));
    EXPECT_EQ(inc.GetPlacement().shift.x, 2);
    ASSERT_NE(inc.GetPlacedMesh(), nullptr);
    EXPECT_EQ(inc.GetPlacedMesh()->vertices[1].x, 3);
    EXPECT_EQ(inc.GetMesh()->vertices[1].x, 1);  // the mesh itself stays

    // Vertex 1 gets x = 1 + 2 from the kept placement and y = 0 + 10 from the shown map.
    inc.ShowWithMap(shiftBy(0, 10, 0));
    EXPECT_EQ(inc.GetPlacement().shift.y, 0);
    EXPECT_EQ(inc.GetPlacedMesh()->vertices[1].y, 10);
    EXPECT_EQ(inc.GetPlacedMesh()->vertices[1].x, 3);
}

TEST(InclusionTest, WithoutMeshPlacingChangesNothing)
{
    CInclusion inc;
    EXPECT_EQ(inc.IsEnabled(), 1);
    inc.ShowWithMap(shiftBy(1, 1, 1));
    EXPECT_EQ(inc.GetPlacedMesh(), nullptr);
    CInclusion withMesh(IdentityPlacement(), twoSides());
    // Dropping the mesh must also drop the placed mesh made from it.
    withMesh.SetMesh(nullptr);
    EXPECT_EQ(withMesh.GetMesh(), nullptr);
    EXPECT_EQ(withMesh.GetPlacedMesh(), nullptr);
    EXPECT_EQ(inc.GetMaterial().refractiveIndex, 1.000293);
    EXPECT_EQ(inc.GetMaterial().splitFactor, 1.0);
}

TEST(InclusionTest, DefaultViewPlacementIsIdentity)
{
    const CONFORM& c = DefaultViewPlacement();
    const DEVORU p = c(DEVORU(1, 2, 3));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.z, 3);
}
