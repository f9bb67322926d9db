// Plane and facet slicers of an inclusion below a diamond's surface.
#include "../crystal/SandwichTestSupport.h"
#include "scan/InclusionSize.h"
#include "scan/SandwichSlicers.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sandwich_slicers_test {

using sandwich_support::Box;
using sandwich_support::List;
using sandwich_support::TreePolyhedra;
using sandwich_support::TreeVolume;

using InclusionHolder = std::unique_ptr<IInclusion, DestroyInclusion>;

// One step of a slicer, its outputs held.
struct Step {
    // The defaults describe a call that made nothing: null holders, an empty grade and a threshold
    // of -1, which no test passes in.
    bool made = false;
    InclusionHolder remainder, cut;
    std::string grade;
    double threshold = -1;
};

// nextPart hands out its remainder and cut as raw pointers that the caller must destroy. The
// holders take them at once, so a test that stops early does not leak them. When no part is made,
// the pointers stay null and the holders empty.
Step NextPart(SandwichSlicer& slicer)
{
    Step step;
    IInclusion* remainder = nullptr;
    IInclusion* cut = nullptr;
    step.made = slicer.nextPart(&remainder, &cut, &step.grade, &step.threshold);
    step.remainder.reset(remainder);
    step.cut.reset(cut);
    return step;
}

// Each entry is dereferenced, so the list may not contain null.
double ListVolume(const PtrArray& list)
{
    double v = 0;
    for (int i = 0; i < list.getCount(); ++i)
        v += static_cast<POLYHEDRON*>(list.get(i))->volume();
    return v;
}

// Measures the common bounding box of the bodies in the tree. The list only refers to them, so the
// tree must outlive the call. If measuring fails, the test is marked failed and zeroed figures are
// returned.
BoxStats TreeStats(IInclusion* tree)
{
    PtrArray list;
    for (POLYHEDRON* p : TreePolyhedra(tree))
        list.add(p);
    BoxStats stats{};
    EXPECT_TRUE(PolyhedraBoxStats(stats, list));
    return stats;
}

// The cube diamond [-3, 3]^3 (figure at the identity) and an inclusion of
// 0.05 x 0.02 x 0.1 mm starting 1.5 below its top.
class CubeSandwich : public ::testing::Test {
protected:
    DIAMOND_ENTRY diamond{sandwich_support::CubeDiamond()};
    std::unique_ptr<POLYHEDRON> inclusion = Box({0, 0, 1.5}, {0.05, 0.02, 1.6});
    // The slicers are locals of the test bodies, so they are gone before TearDown deletes this
    // object. The polyhedra list likewise only refers to the inclusion held above.
    INCLUSION_3D* object = new INCLUSION_3D;
    PtrArray polyhedra;

    void SetUp() override { List(polyhedra, {inclusion.get()}); }
    void TearDown() override { delete object; }
};

TEST_F(CubeSandwich, RepeatedThresholdsGiveOneStepEach)
{
    // The thresholds are given out of order and with a repeat. The list comes back sorted with the
    // repeat still in it, yet the two equal values yield a single step. The offset follows from
    // the plane through the lowest vertex, z = 1.5, as d = -1.5.
    PlaneSlicer slicer(*object, &diamond, polyhedra, {0.068, 0.024, 0.024});
    ASSERT_EQ((std::vector<double>{0.024, 0.024, 0.068}), slicer.thresholdList());
    EXPECT_TRUE(polytest::Near(DEVORU(0, 0, 1), slicer.normal(), 1e-12));
    EXPECT_DOUBLE_EQ(-1.5, slicer.offset());

    Step first = NextPart(slicer);
    ASSERT_TRUE(first.made);
    EXPECT_EQ(0.024, first.threshold);
    // The first remainder is the whole inclusion.
    ASSERT_EQ(1u, TreePolyhedra(first.remainder.get()).size());
    EXPECT_NEAR(inclusion->volume(), TreeVolume(first.remainder.get()), 1e-15);
    EXPECT_NEAR(0.05 * 0.02 * 0.024, TreeVolume(first.cut.get()), 1e-15);
    // The cut piece 0.05 x 0.02 x 0.024 measures 0.037 mm.
    EXPECT_EQ("VS1", first.grade);

    Step second = NextPart(slicer);
    ASSERT_TRUE(second.made);
    EXPECT_EQ(0.068, second.threshold);
    // The remainder handed out with a step is what the previous step left, here from 1.524 up to
    // 1.6. The cut is measured from the reference plane again, 1.5 to 1.568, so the two overlap
    // between 1.524 and 1.568.
    EXPECT_NEAR(0.05 * 0.02 * (0.1 - 0.024), TreeVolume(second.remainder.get()), 1e-15);
    EXPECT_NEAR(1.524, TreeStats(second.remainder.get()).minimum[2], 1e-12);
    EXPECT_NEAR(0.05 * 0.02 * 0.068, TreeVolume(second.cut.get()), 1e-15);
    EXPECT_EQ("VS2", second.grade);

    // Only after the last step does remainder() give what lies above the highest threshold, 0.1 -
    // 0.068 = 0.032 high. It is a new tree that the caller must destroy.
    EXPECT_FALSE(NextPart(slicer).made);
    IInclusion* rest = nullptr;
    ASSERT_TRUE(slicer.remainder(&rest));
    const InclusionHolder held(rest);
    EXPECT_NEAR(0.05 * 0.02 * (0.1 - 0.068), TreeVolume(rest), 1e-15);
}

TEST_F(CubeSandwich, AFirstThresholdAboveTheInclusionGivesNoPart)
{
    // The inclusion is 0.1 high, so a plane 0.2 above its lowest vertex leaves nothing over. The
    // call then answers false without touching its outputs, and null may be passed for those not
    // wanted.
    PlaneSlicer slicer(*object, &diamond, polyhedra, {0.2, 0.3});
    IInclusion* remainder = nullptr;
    std::string grade = "unchanged";
    EXPECT_FALSE(slicer.nextPart(&remainder, nullptr, &grade, nullptr));
    EXPECT_EQ(nullptr, remainder);
    EXPECT_EQ("unchanged", grade);
    // The remainder is still the whole inclusion, not owned.
    ASSERT_EQ(1, slicer.workList().getCount());
    // The work list holds the caller's own polyhedron rather than a copy, so it must not be
    // deleted through the list.
    EXPECT_EQ(inclusion.get(), slicer.workList().get(0));
}

TEST_F(CubeSandwich, ReferencePointsAndPartRecords)
{
    // The placement maps z to 2 z - 1.5, so the inclusion spans 1.5 to 1.7 in the diamond.
    object->setPlacement(BASIS(getIdentitySpin(), DEVORU(0, 0, -1.5), 2.0, 6));
    PlaneSlicer slicer(*object, &diamond, polyhedra, {0.024});
    DEVORU point, normal;
    double size = 0;
    ASSERT_TRUE(slicer.referencePoints(&point, &normal, &size));
    // Placed at scale 2 and moved down, the inclusion's lowest vertex lies
    // 1.5 above the cube's centre.
    EXPECT_TRUE(polytest::Near(DEVORU(0, 0, 1.5), point, 1e-12));
    EXPECT_TRUE(polytest::Near(DEVORU(0, 0, 1), normal, 1e-12));
    // The size is in diamond units: twice the inclusion's own height of 0.1.
    EXPECT_NEAR(0.2, size, 1e-12);

    // The part is declared before the record that refers to it, so the record is destroyed first.
    OBJECT part;
    INCLUSION_PARTS record;
    slicer.addPartRecord(record, &part, 0.024);
    ASSERT_EQ(1u, record.parts.size());
    EXPECT_EQ(&part, record.parts[0]->target.get());
    EXPECT_EQ(0.024, record.parts[0]->value);
    ASSERT_EQ(1u, record.parts[0]->planes.size());
    EXPECT_TRUE(polytest::Near(DEVORU(0, 0, 1), record.parts[0]->planes[0].normal, 1e-12));
    // The threshold in inclusion units: 0.024 / 2.
    EXPECT_NEAR(-1.5 - 0.012, record.parts[0]->planes[0].d, 1e-12);

    FacetSlicer facets(*object, &diamond, polyhedra, {0.024});
    facets.addPartRecord(record, &part, 0.068);
    ASSERT_EQ(2u, record.parts.size());
    // A facet cut may be bounded by several planes, and its record carries none.
    EXPECT_TRUE(record.parts[1]->planes.empty());
}

TEST_F(CubeSandwich, WithoutDiamondOrPolyhedraThereIsNoPart)
{
    // With no diamond there is no surface to measure from, so even the threshold list is empty and
    // every query answers false.
    PlaneSlicer noDiamond(*object, nullptr, polyhedra, {0.024});
    EXPECT_TRUE(noDiamond.thresholdList().empty());
    EXPECT_FALSE(noDiamond.referencePoints(nullptr, nullptr, nullptr));
    EXPECT_FALSE(NextPart(noDiamond).made);

    PtrArray none;
    FacetSlicer empty(*object, &diamond, none, {0.024});
    EXPECT_FALSE(NextPart(empty).made);
    EXPECT_FALSE(empty.remainder(nullptr));
}

TEST_F(CubeSandwich, ThePreviewSetUpFindsTheSamePlane)
{
    InclusionHolder geometry(MakeNonConvexInclusion());
    AsPolyhedronInclusion(geometry.get())->setPolyhedron(inclusion.get());
    const BASIS placement(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(0.1, 0, 0), 1.0, 7);
    object->setPlacement(placement);
    // One slicer takes the placement from the object, the other gets the geometry and the
    // placement separately. Both must arrive at the same plane, the offset even bit for bit, or a
    // preview would show other cuts than the final operation makes.
    PlaneSlicer whole(*object, &diamond, polyhedra, {0.024});
    PlaneSlicer preview(geometry.get(), placement, &diamond, {0.024});
    EXPECT_TRUE(polytest::Near(whole.normal(), preview.normal(), 1e-15));
    EXPECT_EQ(whole.offset(), preview.offset());
    // The top's normal seen from the turned inclusion.
    EXPECT_TRUE(polytest::Near((~placement.spin)(DEVORU(0, 0, 1)), whole.normal(), 1e-12));
    FacetSlicer facetWhole(*object, &diamond, polyhedra, {0.024});
    FacetSlicer facetPreview(geometry.get(), placement, &diamond, {0.024});
    ASSERT_EQ(facetWhole.planes().size(), facetPreview.planes().size());
    EXPECT_TRUE(NextPart(facetPreview).made);
}

TEST_F(CubeSandwich, TheFacetSlicerCutsTheSameLayersUnderAFlatTop)
{
    FacetSlicer slicer(*object, &diamond, polyhedra, {0.024, 0.068});
    // The top and the back plane 3 below the centre.
    ASSERT_EQ(2u, slicer.planes().size());
    EXPECT_TRUE(polytest::Near(DEVORU(0, 0, -1), slicer.planes()[1].normal, 1e-12));
    EXPECT_NEAR(-3, slicer.planes()[1].d, 1e-12);

    // The steps run through the thresholds in ascending order. Each cut again starts at 1.5, so
    // the second is 0.068 thick and not 0.044.
    for (double t : {0.024, 0.068}) {
        const Step step = NextPart(slicer);
        ASSERT_TRUE(step.made) << t;
        EXPECT_EQ(t, step.threshold);
        EXPECT_NEAR(0.05 * 0.02 * t, TreeVolume(step.cut.get()), 1e-12) << t;
        const BoxStats cut = TreeStats(step.cut.get());
        EXPECT_NEAR(1.5, cut.minimum[2], 1e-9);
        EXPECT_NEAR(1.5 + t, cut.maximum[2], 1e-9);
        EXPECT_NEAR(0.05, cut.extent[0], 1e-9);
        IInclusion* rest = nullptr;
        // Asked for after the step, the remainder begins where the current cut ends, unlike
        // step.remainder, which was taken before it.
        ASSERT_TRUE(slicer.remainder(&rest));
        const InclusionHolder held(rest);
        EXPECT_NEAR(0.05 * 0.02 * (0.1 - t), TreeVolume(rest), 1e-12) << t;
        EXPECT_NEAR(1.5 + t, TreeStats(rest).minimum[2], 1e-9);
    }
    EXPECT_FALSE(NextPart(slicer).made);
}

TEST(SandwichGeometry, SeveralPolyhedraGiveAGroupAndOneAPlainNode)
{
    DIAMOND_ENTRY diamond(sandwich_support::CubeDiamond());
    const std::unique_ptr<POLYHEDRON> low = Box({0, 0, 1.5}, {0.05, 0.02, 1.6});
    const std::unique_ptr<POLYHEDRON> high = Box({0.1, 0, 1.55}, {0.15, 0.02, 1.65});
    PtrArray polyhedra;
    List(polyhedra, {low.get(), high.get()});
    const std::unique_ptr<INCLUSION_3D> object(new INCLUSION_3D);
    // Both boxes share one reference plane, at the lower box's bottom, z = 1.5. The second
    // threshold puts the cut at 1.568, which takes 0.068 of the lower box and 1.568 - 1.55 = 0.018
    // of the upper one.
    PlaneSlicer slicer(*object, &diamond, polyhedra, {0.024, 0.068});

    const Step first = NextPart(slicer);
    ASSERT_TRUE(first.made);
    ASSERT_NE(nullptr, first.remainder);
    EXPECT_EQ(INCLUSION_GROUP, first.remainder->getKind());
    // Only the lower box reaches below 1.524: one plain node.
    ASSERT_NE(nullptr, first.cut);
    EXPECT_EQ(INCLUSION_NON_CONVEX, first.cut->getKind());

    const Step second = NextPart(slicer);
    ASSERT_TRUE(second.made);
    // The kind is asserted before the cast to a group, since the children are read through the
    // result.
    ASSERT_EQ(INCLUSION_GROUP, second.cut->getKind());
    auto* group = AsInclusionGroup(second.cut.get());
    ASSERT_EQ(2, group->getCount());
    // In list order: the lower box's piece first.
    EXPECT_NEAR(0.05 * 0.02 * 0.068, TreeVolume(group->getChild(0)), 1e-15);
    EXPECT_NEAR(0.05 * 0.02 * 0.018, TreeVolume(group->getChild(1)), 1e-15);
}

TEST(SandwichGeometry, PolyhedraToGeometryKeepsUsableBodiesInOrder)
{
    const std::unique_ptr<POLYHEDRON> a = polytest::Cube(0, 1), b = polytest::Cube(0, 2);
    POLYHEDRON empty;
    PtrArray none, one, two;
    List(none, {&empty});
    List(one, {&empty, a.get()});
    List(two, {a.get(), &empty, b.get()});
    // Bodies without content are passed over. What counts is the number that remain: none gives
    // null, one a plain node, more a group.
    EXPECT_EQ(nullptr, PolyhedraToGeometry(none));
    const InclusionHolder single(PolyhedraToGeometry(one));
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(INCLUSION_NON_CONVEX, single->getKind());
    const InclusionHolder group(PolyhedraToGeometry(two));
    ASSERT_EQ(INCLUSION_GROUP, group->getKind());
    ASSERT_EQ(2, AsInclusionGroup(group.get())->getCount());
    // Volumes 1 and 8 tell the two cubes apart and so show that the list order is kept.
    EXPECT_NEAR(1, TreeVolume(AsInclusionGroup(group.get())->getChild(0)), 1e-12);
    EXPECT_NEAR(8, TreeVolume(AsInclusionGroup(group.get())->getChild(1)), 1e-12);
}

TEST(SandwichGeometry, CutAndIntersectWalks)
{
    const std::unique_ptr<POLYHEDRON> a = polytest::Cube(0, 1), b = polytest::Cube(2, 3);
    PtrArray list;
    List(list, {a.get(), nullptr, b.get()});
    const PLANE plane(DEVORU(1, 0, 0), -0.25);  // x = 0.25
    PtrArray inner, outer;
    bool innerFlag = false, outerFlag = false;
    // The inner side is where n.p + d is negative, here x < 0.25. The first cube is split into
    // 0.25 and 0.75, the second lies wholly outside, and the null entry is skipped.
    CutPolyhedraByPlane(&inner, &innerFlag, &outer, &outerFlag, plane, list);
    EXPECT_TRUE(innerFlag);
    EXPECT_TRUE(outerFlag);
    ASSERT_EQ(1, inner.getCount());
    ASSERT_EQ(2, outer.getCount());
    EXPECT_NEAR(0.25, ListVolume(inner), 1e-12);
    EXPECT_NEAR(0.75 + 1, ListVolume(outer), 1e-12);
    // The pieces are new bodies owned by the caller, and the arrays do not delete them.
    DeletePolyhedra(inner);
    DeletePolyhedra(outer);

    // Only the flag: set by the first counting piece.
    bool flag = false;
    ClipPolyhedraByPlane(nullptr, &flag, PLANE(DEVORU(1, 0, 0), -2.5), list);
    EXPECT_TRUE(flag);
    flag = false;
    // This plane is x = -5, with both cubes on its outer side. The flag is cleared beforehand so
    // that the true from the last call cannot remain.
    ClipPolyhedraByPlane(nullptr, &flag, PLANE(DEVORU(1, 0, 0), 5), list);
    EXPECT_FALSE(flag);

    const std::unique_ptr<POLYHEDRON> body = polytest::Cube(0.5, 2.5);
    PtrArray common;
    IntersectPolyhedraWith(&common, &flag, *body, list);
    ASSERT_EQ(2, common.getCount());
    // The body meets the first cube in [0.5, 1]^3 and the second in [2, 2.5]^3, each with a volume
    // of 0.125.
    EXPECT_NEAR(0.125 + 0.125, ListVolume(common), 1e-12);
    DeletePolyhedra(common);
}

TEST(SandwichGeometry, AtEveryPlaneStepTheInnerAndOuterPiecesMakeTheWhole)
{
    DIAMOND_ENTRY diamond(sandwich_support::CubeDiamond());
    // A skew tetrahedron, turned and moved into the cube.
    const std::unique_ptr<POLYHEDRON> body = polytest::Make(
        {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, polytest::END},
        {{0, 0, 0}, {1.1, 0.2, -0.1}, {0.3, 0.9, 0.2}, {0.2, 0.1, 1.3}});
    PtrArray polyhedra;
    List(polyhedra, {body.get()});
    const std::unique_ptr<INCLUSION_3D> object(new INCLUSION_3D);
    object->setPlacement(BASIS(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(-0.5, 0.3, 0.4), 1.0, 7));
    const double whole = body->volume();
    ASSERT_GT(whole, 0.1);
    PlaneSlicer slicer(*object, &diamond, polyhedra, {0.1, 0.25, 0.4, 0.6});
    int steps = 0;
    for (;;) {
        const Step step = NextPart(slicer);
        if (!step.made)
            break;
        ++steps;
        // This holds at every step only because each cut is taken from the reference plane up and
        // the work list keeps just what lies above it. Adding up the cuts of successive steps
        // would count the lower layers repeatedly.
        EXPECT_NEAR(whole, TreeVolume(step.cut.get()) + ListVolume(slicer.workList()), 1e-9) << step.threshold;
    }
    // Without this count the test would pass even if the first call made no part.
    EXPECT_EQ(4, steps);
}

TEST(SandwichGeometry, ANonConvexDiamondIsCutAgainstItsHull)
{
    DIAMOND_ENTRY diamond(sandwich_support::LDiamond());
    ASSERT_FALSE(diamond.model->convexBoneFlags()->allConvex);
    // In the notch of the L, outside the model but inside its hull, nearer
    // the hull's face x + y = 3 than any other.
    const std::unique_ptr<POLYHEDRON> body = Box({1.2, 1.2, 0.9}, {1.3, 1.3, 1.1});
    PtrArray polyhedra;
    List(polyhedra, {body.get()});
    const std::unique_ptr<INCLUSION_3D> object(new INCLUSION_3D);
    FacetSlicer slicer(*object, &diamond, polyhedra, {0.05});
    DEVORU point, normal;
    ASSERT_TRUE(slicer.referencePoints(&point, &normal, nullptr));
    const double r = std::sqrt(0.5);
    // The hull's face x + y = 3 is 0.4 / sqrt(2) = 0.283 from the body's nearest edge, while x = 2
    // and y = 2 are 0.7 away. The reference point is the corner deepest below that face, where x +
    // y = 2.4.
    EXPECT_TRUE(polytest::Near(DEVORU(r, r, 0), normal, 1e-12));
    EXPECT_TRUE(polytest::Near(DEVORU(1.2, 1.2, 0.9), point, 1e-12));
    // Facets facing that way: x = 2, y = 2 and the hull's diagonal, then
    // the back plane.
    ASSERT_EQ(4u, slicer.planes().size());
    // The diagonal may stand anywhere among the facets, so it is searched for by its normal.
    bool diagonal = false;
    for (const PLANE& plane : slicer.planes())
        diagonal = diagonal || polytest::Near(DEVORU(r, r, 0), plane.normal, 1e-9);
    EXPECT_TRUE(diagonal);
    const Step step = NextPart(slicer);
    ASSERT_TRUE(step.made);
    EXPECT_GT(TreeVolume(step.cut.get()), 0);
    EXPECT_NEAR(body->volume(), TreeVolume(step.cut.get()) + ListVolume(slicer.workList()), 1e-9);
}

// The cube diamond and an inclusion k times larger, thresholds k times
// larger; answers the cut and remainder of every step.
std::vector<std::pair<BoxStats, double>> Slices(bool facets, double k)
{
    DIAMOND_ENTRY diamond(sandwich_support::CubeDiamond());
    // Thresholds are lengths and not fractions, so the diamond, the body and the thresholds must
    // all grow by k for the pieces to stay similar.
    diamond.model->scale(k);
    const std::unique_ptr<POLYHEDRON> body = Box(DEVORU(-0.5, -0.3, 1.5) * k, DEVORU(0.4, 0.2, 2.5) * k);
    PtrArray polyhedra;
    List(polyhedra, {body.get()});
    const std::unique_ptr<INCLUSION_3D> object(new INCLUSION_3D);
    std::vector<double> thresholds = {0.2 * k, 0.5 * k};
    std::unique_ptr<SandwichSlicer> slicer;
    if (facets)
        slicer = std::make_unique<FacetSlicer>(*object, &diamond, polyhedra, thresholds);
    else
        slicer = std::make_unique<PlaneSlicer>(*object, &diamond, polyhedra, thresholds);
    std::vector<std::pair<BoxStats, double>> out;
    for (;;) {
        const Step step = NextPart(*slicer);
        if (!step.made)
            break;
        // Each step appends its cut first and then its remainder, so two steps give four entries:
        // even indices are cuts, odd ones remainders.
        out.emplace_back(TreeStats(step.cut.get()), TreeVolume(step.cut.get()));
        IInclusion* rest = nullptr;
        // Asked for after the step, this is the part above the cut just made.
        slicer->remainder(&rest);
        const InclusionHolder held(rest);
        out.emplace_back(TreeStats(rest), TreeVolume(rest));
    }
    return out;
}

TEST(SandwichGeometry, ALargerDiamondAndInclusionGiveTheSamePiecesScaled)
{
    for (bool facets : {false, true}) {
        const auto small = Slices(facets, 1);
        const auto large = Slices(facets, 100);
        ASSERT_EQ(4u, small.size()) << facets;
        ASSERT_EQ(small.size(), large.size()) << facets;
        for (size_t i = 0; i < small.size(); ++i) {
            // Volumes grow with the cube of the scale, 100^3 = 1e6, and are compared relative to
            // their size; the box limits below grow by 100.
            EXPECT_NEAR(small[i].second * 1e6, large[i].second, 1e-6 * large[i].second) << facets << " " << i;
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(small[i].first.minimum[a] * 100, large[i].first.minimum[a], 1e-6) << facets << i << a;
                EXPECT_NEAR(small[i].first.maximum[a] * 100, large[i].first.maximum[a], 1e-6) << facets << i << a;
            }
        }
        // The large inclusion lies beyond 111 units: the whole of it is
        // kept, 1.5 .. 2.5 times 100 high.
        EXPECT_NEAR(150, large[0].first.minimum[2], 1e-6);
        EXPECT_NEAR(250, large[1].first.maximum[2], 1e-6);
    }
}

}  // namespace sandwich_slicers_test
