// The inclusion container: geometry and its states, contours, planes and
// parts, placement, attributes and special models.

#include "CubePolyhedron.h"
#include "document/Inclusion.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/VitrelInclusion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace container_test {

using Poly = std::unique_ptr<POLYHEDRON>;

// One arbitrary key shared by the custom parameter test and the special model test. Each builds
// its own container, so the two uses do not meet.
constexpr GUID ModelId = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

// Lends the polyhedron inside an inclusion without passing ownership: callers compare or read it
// and do not delete it. The result is null when the inclusion is not polyhedral or getPolyhedron
// reports failure.
POLYHEDRON* HeldPolyhedron(IInclusion* inclusion)
{
    POLYHEDRON* p = nullptr;
    PolyhedronInclusion* solid = AsPolyhedronInclusion(inclusion);
    return solid && solid->getPolyhedron(&p) ? p : nullptr;
}

TEST(InclusionContainer, NewContainerHoldsTheInitialValues)
{
    C3DInclusionContainer a, b;
    EXPECT_EQ(std::memcmp(&a.GetTypeId(), &DefaultInclusionTypeId, 16), 0);
    EXPECT_NE(std::memcmp(&a.GetInstanceId(), &b.GetInstanceId(), 16), 0);
    // The top four bits of data3 hold the GUID version: 0x4ABC >> 12, for example, gives 4.
    EXPECT_EQ(a.GetInstanceId().data3 >> 12, 4);  // version 4
    EXPECT_EQ(a.GetAllocationStatus(), 1);
    EXPECT_EQ(a.GetActiveContourIndex(), -1);
    EXPECT_EQ(a.GetRangeLow(), 1000000);
    EXPECT_EQ(a.GetRangeHigh(), 1000000);
    EXPECT_EQ(a.GetAuxFactor(), 1.0f);
    EXPECT_TRUE(a.IsTopLevel());
    EXPECT_TRUE(IsIdentityPlacement(*a.GetConform()));
    EXPECT_EQ(a.GetContainerKind(), 2);
    EXPECT_FALSE(a.SetValueAt(0, 1.0));
}

TEST(InclusionContainer, OnlyPolyhedralObjectsAreTaken)
{
    C3DInclusionContainer c;
    Poly cube(vt_test::MakeCube(1));
    // The Poly goes on owning the cube. The inclusion made from it passes to the container once
    // accepted, so the test does not destroy it.
    IInclusion* convex = MakeViewerInclusion(INCLUSION_CONVEX, cube.get());
    ASSERT_TRUE(c.SetInclusion(convex));
    for (IInclusion* wrong : {MakeInclusionGroup(), MakePointInclusion()}) {
        // A refused inclusion stays with the caller, which is why the loop destroys it, and the
        // object held before must remain as the same pointer.
        EXPECT_FALSE(c.SetInclusion(wrong));
        EXPECT_EQ(c.GetInclusion(), convex);
        wrong->destroy();
    }
    EXPECT_TRUE(c.SetInclusion(nullptr));
    EXPECT_EQ(c.GetInclusion(), nullptr);
}

// Part and divided cannot be exchanged directly: the container has to return to whole in between,
// and a refused change keeps the old state.
TEST(InclusionContainer, GeometryStatesChangeOnlyThroughWhole)
{
    C3DInclusionContainer c;
    Poly cube(vt_test::MakeCube(1));
    c.SetInclusion(MakeViewerInclusion(INCLUSION_NON_CONVEX, cube.get()));
    ASSERT_TRUE(c.SetGeometryState(GEOMETRY_PART));
    EXPECT_FALSE(c.SetGeometryState(GEOMETRY_DIVIDED));
    EXPECT_EQ(c.GetGeometryState(), GEOMETRY_PART);
    ASSERT_TRUE(c.SetGeometryState(GEOMETRY_WHOLE));
    ASSERT_TRUE(c.SetGeometryState(GEOMETRY_DIVIDED));
    EXPECT_FALSE(c.SetGeometryState(GEOMETRY_PART));
    // Divided: the working copy of the object's polyhedron.
    ASSERT_TRUE(c.GetWorkingPolyhedron());
    // Entering the divided state copies the object's polyhedron, so the pointer differs and the
    // volume does not. MakeCube takes half the edge: MakeCube(1) has edge 2 and volume 2 * 2 * 2 =
    // 8.
    EXPECT_NE(c.GetWorkingPolyhedron(), HeldPolyhedron(c.GetInclusion()));
    EXPECT_NEAR(c.GetWorkingPolyhedron()->volume(), 8, 1e-9);
    EXPECT_FALSE(c.SetGeometryState(7));
}

TEST(InclusionContainer, DividedWithAnEmptyListYieldsTheWorkingPolyhedron)
{
    C3DInclusionContainer c;
    POLYHEDRON* const* list = nullptr;
    // Starts at -1 so that the 0 below proves that the call wrote the count.
    int count = -1;
    ASSERT_TRUE(c.GetPolyhedra(&list, &count));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(c.SetGeometryState(GEOMETRY_DIVIDED));
    POLYHEDRON* working = vt_test::MakeCube(1);
    // The raw cube passes to the container, which keeps this very pointer instead of a copy, so no
    // Poly may hold it.
    c.SetWorkingPolyhedron(working);
    ASSERT_TRUE(c.GetPolyhedra(&list, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], working);
    EXPECT_EQ(c.GetPolyhedron(), working);

    // Whole again: the working copy goes (its parts links too).
    C3DInclusionContainer part;
    // Being declared after c, part is destroyed first; by then the return to whole has dropped the
    // link to it.
    c.AddPart(&part);
    ASSERT_TRUE(c.SetGeometryState(GEOMETRY_WHOLE));
    EXPECT_EQ(c.GetWorkingPolyhedron(), nullptr);
    EXPECT_EQ(c.GetPartCount(), 0);
}

TEST(InclusionContainer, PolyhedronListIsCopied)
{
    C3DInclusionContainer c;
    Poly a(vt_test::MakeCube(1)), b(vt_test::MakeCube(2));
    const POLYHEDRON* both[2] = {a.get(), b.get()};
    ASSERT_TRUE(c.SetPolyhedra(both, 2));
    POLYHEDRON* const* list = nullptr;
    int count = 0;
    c.GetPolyhedra(&list, &count);
    ASSERT_EQ(count, 2);
    EXPECT_NE(list[0], a.get());
    // MakeCube(2) has edge 4, and 4 * 4 * 4 = 64 tells the second entry from the first, whose
    // volume is 8.
    EXPECT_NEAR(list[1]->volume(), 64, 1e-9);
    EXPECT_EQ(c.GetPolyhedron(), nullptr);  // not exactly one
    // list[1] belongs to the list that this call replaces, so it has to be copied before the old
    // entries are freed. The old list pointer is not read afterwards.
    ASSERT_TRUE(c.SetPolyhedron(list[1]));  // one of its own
    EXPECT_NEAR(c.GetPolyhedron()->volume(), 64, 1e-9);
}

TEST(InclusionContainer, ContoursAndTheCurrentOne)
{
    C3DInclusionContainer c;
    // AddContour takes over the new contour and answers its index, counted from 0.
    EXPECT_EQ(c.AddContour(new InclusionPhotoContour()), 0);
    EXPECT_EQ(c.AddContour(new InclusionPhotoContour()), 1);
    EXPECT_FALSE(c.SetCurrentContour(2));
    EXPECT_FALSE(c.SetCurrentContour(-1));
    EXPECT_EQ(c.GetCurrentContour(), 0);
    ASSERT_TRUE(c.SetCurrentContour(1));
    // The choice is mirrored in a flag on the contours themselves, which must be cleared on the
    // old one and set on the new one.
    EXPECT_EQ(c.GetContour(0)->current, 0);
    EXPECT_EQ(c.GetContour(1)->current, 1);
    EXPECT_EQ(c.GetContour(2), nullptr);
    EXPECT_EQ(c.GetContour(-1), nullptr);
    c.RemoveContour(5);  // out of range: nothing
    EXPECT_EQ(c.GetContourCount(), 2);
    // Contour 0 goes, and the former contour 1, still flagged as current, moves down to index 0.
    c.RemoveContour(-3);  // means 0
    EXPECT_EQ(c.GetContourCount(), 1);
    EXPECT_EQ(c.GetContour(0)->current, 1);
}

TEST(InclusionContainer, PlanesPartsAndChildrenOutOfRange)
{
    C3DInclusionContainer c, part, child;
    c.AddPlane(new DividingPlane{PLANE(DEVORU(0, 0, 1), 2), DEVORU(1, 2, 3), 4});
    // Null is refused with 0 and the first part answers 1, unlike AddContour, which answers index
    // 0 for its first contour.
    EXPECT_EQ(c.AddPart(nullptr), 0);
    EXPECT_EQ(c.AddPart(&part), 1);
    EXPECT_EQ(c.GetPlane(0)->d, 2);
    EXPECT_EQ(c.GetPlane(1), nullptr);
    EXPECT_EQ(c.GetPlane(-1), nullptr);
    EXPECT_EQ(c.GetPart(1), nullptr);
    c.RemovePlane(3);
    EXPECT_EQ(c.GetPlaneCount(), 1);
    // Removing the plane drops the part as well: the part count is 0 below although no call
    // removed the part itself.
    c.RemovePlane(0);
    EXPECT_EQ(c.GetPlaneCount(), 0);
    EXPECT_EQ(c.GetPartCount(), 0);

    EXPECT_EQ(c.AddChild(nullptr), 0);
    EXPECT_EQ(c.AddChild(&child), 1);
    EXPECT_EQ(c.GetChild(1), nullptr);
    EXPECT_FALSE(c.RemoveChild(&part));
    EXPECT_TRUE(c.RemoveChild(&child));
    EXPECT_EQ(c.GetChildCount(), 0);
}

TEST(InclusionContainer, AxisNeedsItsFlagAndEndRecordsAreNeverValid)
{
    C3DInclusionContainer c;
    DEVORU a(9, 9, 9), b(9, 9, 9);
    double width = 9;
    // Without flag bit 2 the axis can be neither stored nor read.
    EXPECT_FALSE(c.SetAxis(1, 2, 3, 4, 5, 6, 7));
    EXPECT_FALSE(c.GetAxis(&a, &b, &width));
    c.SetFlags(2, 2);
    ASSERT_TRUE(c.SetAxis(1, 2, 3, 4, 5, 6, 7));
    ASSERT_TRUE(c.GetAxis(&a, &b, &width));
    // The seven numbers are two points and a width: a is (1, 2, 3), b is (4, 5, 6) and the width
    // is 7.
    EXPECT_EQ(b.z, 6);
    EXPECT_EQ(width, 7);
    // The first argument holds the values and the second the mask. Of 0xFF just bit 0x10 passes,
    // and together with the earlier 2 this gives 0x12.
    c.SetFlags(0xFF, 0x10);
    EXPECT_EQ(c.GetFlags(), 0x12u);
    for (int i : {-1, 0, 1, 2})
        EXPECT_FALSE(c.GetEndRecord(i, &a, &b, &width));
}

TEST(InclusionContainer, ApplyConformComposesTheSecondAfterTheFirst)
{
    C3DInclusionContainer c;
    Poly cube(vt_test::MakeCube(1));
    c.SetInclusion(MakeViewerInclusion(INCLUSION_CONVEX, cube.get()));
    const CONFORM t1(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 2);
    const CONFORM t2(SPIN(DEVORU(1, 0, 0), 1.0), DEVORU(-4, 0, 1), 0.5);
    ASSERT_TRUE(c.ApplyConform(&t1, false));
    // Starting from the identity, the first placement must be stored bit for bit, not merely
    // within rounding.
    EXPECT_EQ(std::memcmp(c.GetConform(), &t1, sizeof(CONFORM)), 0);
    ASSERT_TRUE(c.ApplyConform(&t2, false));
    // The scales multiply to 0.5 * 2 = 1, so the cube has volume 64 after the first step and 8
    // again after the second.
    const BASIS expected = BASIS(t2, 0) >> BASIS(t1, 0);
    EXPECT_DOUBLE_EQ(c.GetConform()->scale, expected.scale);
    EXPECT_DOUBLE_EQ(c.GetConform()->shift.x, expected.shift.x);
    EXPECT_DOUBLE_EQ(c.GetConform()->spin.w, expected.spin.w);
    // The object's polyhedron moved with both.
    EXPECT_NEAR(HeldPolyhedron(c.GetInclusion())->volume(), 8, 1e-9);
    // Placement only leaves the geometry.
    const DEVORU before = HeldPolyhedron(c.GetInclusion())->vertices[0];
    ASSERT_TRUE(c.ApplyConform(&t2, true));
    EXPECT_EQ(HeldPolyhedron(c.GetInclusion())->vertices[0].x, before.x);
}

TEST(InclusionContainer, AttributesUserDataAndCustomParameters)
{
    C3DInclusionContainer c;
    EXPECT_FALSE(c.SetWeight(-1));
    EXPECT_EQ(c.GetWeight(), 0);
    EXPECT_TRUE(c.SetWeight(0.3));
    EXPECT_EQ(c.GetWeight(), 0.3);
    ASSERT_TRUE(c.SetRangeValue(4));
    EXPECT_EQ(c.GetRangeHigh(), 4);

    const char data[] = "opaque";
    c.SetUserData(data, 6);
    unsigned length = 0;
    // A null buffer asks for the length alone, so that a caller can size its buffer before the
    // second call.
    c.GetUserData(nullptr, &length);
    ASSERT_EQ(length, 6u);
    char back[6];
    c.GetUserData(back, &length);
    EXPECT_EQ(std::memcmp(back, data, 6), 0);
    // Null data clears the block whatever length comes with it: 3 is passed and 0 is read back.
    c.SetUserData(nullptr, 3);
    c.GetUserData(nullptr, &length);
    EXPECT_EQ(length, 0u);

    // The 99 shows that a failed lookup still writes the length, as 0.
    length = 99;
    EXPECT_FALSE(c.GetCustomParameter(&ModelId, nullptr, &length));
    EXPECT_EQ(length, 0u);
    c.SetCustomParameter(&ModelId, data, 3);
    // Setting the same id again replaces the value, so the length read back is 4 and not 3.
    c.SetCustomParameter(&ModelId, data, 4);
    ASSERT_TRUE(c.GetCustomParameter(&ModelId, back, &length));
    EXPECT_EQ(length, 4u);
}

TEST(InclusionContainer, SpecialModelsAreCopiesRemovedByNull)
{
    C3DInclusionContainer c;
    POLYHEDRON* held = nullptr;
    // Removing a model that is not held counts as success.
    EXPECT_TRUE(c.SetSpecialModel(&ModelId, nullptr, false));
    EXPECT_FALSE(c.GetSpecialModel(&ModelId, &held));
    Poly cube(vt_test::MakeCube(1));
    ASSERT_TRUE(c.SetSpecialModel(&ModelId, cube.get(), true));
    ASSERT_TRUE(c.GetSpecialModel(&ModelId, &held));
    EXPECT_NE(held, cube.get());
    EXPECT_EQ(held->vertexCount, 8);
    EXPECT_TRUE(c.SetSpecialModel(&ModelId, nullptr, false));
    EXPECT_FALSE(c.GetSpecialModel(&ModelId, &held));
}

}  // namespace
