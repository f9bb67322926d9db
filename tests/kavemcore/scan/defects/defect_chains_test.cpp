/*
 * Checks the geometry and the reference counts behind chains of defects on small shapes whose
 * results can be worked out by hand. Builders stretch a cube into boxes and strips, wrap them in
 * bodies and areas and join two areas into a link; the first tests measure these and compare the
 * numbers. The later tests build sets of blocks with links, let a chain extend itself into the
 * blocks after its own, and compare order, contents and counts. Areas, bodies and chains leave
 * their builders with one reference, which the receiver takes over or the test releases.
 */
#include "scan/defects/DefectChains.h"

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/defects/DefectFinderObjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace defect_chains_test {

// The box with the given centre and half sides, carried by the placement.
POLYHEDRON* ChainBox(const DEVORU& centre, const DEVORU& half, const BASIS& placement = BASIS())
{
    POLYHEDRON* box = vt_test::MakeCube(1.0);
    // The cube's corners lie at plus and minus 1 on each axis, so the factors are half sides:
    // half.x = 2 gives a box 4 wide along x.
    for (int i = 0; i < box->vertexCount; ++i) {
        const DEVORU& v = box->vertices[i];
        box->vertices[i] = placement(centre + DEVORU(v.x * half.x, v.y * half.y, v.z * half.z));
    }
    box->computeSidePlanes();
    return box;
}

DF_BODY* ChainBody(POLYHEDRON* polyhedron)
{
    auto* body = new DF_BODY;
    body->addRef();
    // The box and strip builders have already moved the vertices into place, so the body itself
    // gets an identity BASIS.
    body->set(polyhedron, DEVORU(0, 0, 0), BASIS(), true);
    return body;
}

// An area looking along direction (model frame) with a box as its prism.
DF_AREA* ChainArea(const DEVORU& direction, POLYHEDRON* prism)
{
    auto* area = new DF_AREA;
    area->addRef();
    area->direction = direction;
    if (prism)
        area->body = ChainBody(prism);
    return area;
}

// A link of the two areas (their references move to it).
struct ChainLink {
    ChainLink(DF_AREA* first, DF_AREA* last) : defect(new DF_DEFECT)
    {
        defect->addRef();
        defect->areas.add(first);
        defect->areas.add(last);
    }
    // This is the struct's one release; a copy of the struct would repeat it, so keep a single
    // ChainLink per defect.
    ~ChainLink() { defect->release(); }
    DF_DEFECT* defect;
};

// A strip of width 1 (across) along the direction in the xy plane.
POLYHEDRON* ChainStrip(double angle, const BASIS& placement)
{
    POLYHEDRON* box = vt_test::MakeCube(1.0);
    const DEVORU along(std::cos(angle), std::sin(angle), 0), across(-std::sin(angle), std::cos(angle), 0);
    for (int i = 0; i < box->vertexCount; ++i) {
        const DEVORU& v = box->vertices[i];
        // With y from -1 to 1 the factor 0.5 makes the strip 1 wide, and 5 makes it 10 long, so
        // the ends stay well clear of the crossing.
        box->vertices[i] = placement(5 * v.x * along + 0.5 * v.y * across + DEVORU(0, 0, v.z));
    }
    box->computeSidePlanes();
    return box;
}

}  // namespace defect_chains_test

using namespace defect_chains_test;

// Two strips of width 1 at an angle a cross in a rhombus of side 1 / sin a. At 60 degrees the side
// is 1.1547 and the long diagonal 2 * 1.1547 * cos 30 = 2.
TEST(ChainSpread, TwoStripsGiveTheLongDiagonalOfTheirParallelogramInTheWorldFrame)
{
    const BASIS turned(SPIN(DEVORU(1, -2, 0.5), 0.9), DEVORU(3, 1, -2), 2.5, 7);
    struct Case {
        double angle;  // between the two directions
        double expected;
    } cases[] = {
        {M_PI / 2, std::sqrt(2.0)},  // unit strips crossing at right angles
        {M_PI / 3, 2.0},             // rhombus of 60 degrees: long diagonal 2
    };
    for (const Case& c : cases)
        for (const BASIS& placement : {BASIS(), turned}) {
            // The directions stay in the model frame while the prisms carry the placement, so
            // ChainSpread has to bring the two together. With the turned placement of scale 2.5
            // the 60 degree case must give 5.
            ChainLink link(ChainArea(DEVORU(1, 0, 0), ChainStrip(0, placement)),
                           ChainArea(DEVORU(std::cos(c.angle), std::sin(c.angle), 0), ChainStrip(c.angle, placement)));
            EXPECT_NEAR(ChainSpread(*link.defect, placement), c.expected * placement.scale, 1e-9) << c.angle;
        }
}

TEST(ChainSpread, SameDirectionsOrMissingBodiesGiveAMillion)
{
    {
        // The directions are about 1e-4 radians apart, which counts as the same, although the
        // strips themselves lie 1 radian apart: the directions decide, not the shapes.
        ChainLink link(ChainArea(DEVORU(0, 0, 1), ChainStrip(0, BASIS())),
                       ChainArea(DEVORU(0, 1e-4, 1), ChainStrip(1, BASIS())));
        EXPECT_EQ(ChainSpread(*link.defect, BASIS()), 1e6);
    }
    {
        ChainLink link(ChainArea(DEVORU(1, 0, 0), ChainStrip(0, BASIS())), ChainArea(DEVORU(0, 1, 0), nullptr));
        EXPECT_EQ(ChainSpread(*link.defect, BASIS()), 1e6);
    }
    DF_DEFECT empty;
    EXPECT_EQ(ChainSpread(empty, BASIS()), 1e6);
}

TEST(PrismWidthAcross, MeasuresAcrossUOrAlongWWhenParallel)
{
    DF_AREA* area = ChainArea(DEVORU(1, 0, 0), ChainBox(DEVORU(0, 0, 0), DEVORU(2, 1, 0.5)));
    // The box has sides 4, 2 and 1. The width is taken along the part of the last argument at
    // right angles to the middle one: (1, 1, 0) leaves y and gives 2, (5, 0, 3) leaves z and gives
    // 1. For (2, 0, 0) nothing is left, so it is measured along itself, and 4 instead of 8 shows
    // that its length does not count.
    EXPECT_NEAR(PrismWidthAcross(*area, DEVORU(1, 0, 0), DEVORU(2, 0, 0)), 4, 1e-12);
    EXPECT_NEAR(PrismWidthAcross(*area, DEVORU(1, 0, 0), DEVORU(1, 1, 0)), 2, 1e-12);
    EXPECT_NEAR(PrismWidthAcross(*area, DEVORU(1, 0, 0), DEVORU(5, 0, 3)), 1, 1e-12);
    DF_AREA* bare = ChainArea(DEVORU(1, 0, 0), nullptr);
    EXPECT_EQ(PrismWidthAcross(*bare, DEVORU(1, 0, 0), DEVORU(0, 1, 0)), 0);
    area->release();
    bare->release();
}

TEST(AreaMismatch, IdenticalAcrossTheViewIsZeroDisjointOrMissingIsOne)
{
    const DEVORU half(0.3, 0.4, 0.5);
    struct Case {
        const char* what;
        DEVORU bodyCentre;  // of the defect; the area's box is at the origin
        bool noResult;
        double expected;
    } cases[] = {
        {"identical", DEVORU(0, 0, 0), false, 0},
        {"moved along the view", DEVORU(0, 0, 7), false, 0},
        {"apart on every direction", DEVORU(10, 27, 0), false, 1},
        {"no result polyhedron", DEVORU(0, 0, 0), true, 1},
    };
    // The view is along z, so the shift by 7 drops out. The far box is moved in both x and y,
    // because a shift along x alone would leave the extents along y overlapping.
    for (const Case& c : cases) {
        DF_AREA* area = ChainArea(DEVORU(0, 0, 1), ChainBox(DEVORU(0, 0, 0), half));
        DF_DEFECT defect;
        // With noResult the body exists but its polyhedron is null, so a check of defect.result
        // alone would not catch this case.
        defect.result = c.noResult ? ChainBody(nullptr) : ChainBody(ChainBox(c.bodyCentre, half));
        EXPECT_NEAR(AreaMismatch(defect, *area), c.expected, 1e-12) << c.what;
        area->release();
    }
    // Half the width apart along x: a value strictly between.
    DF_AREA* area = ChainArea(DEVORU(0, 0, 1), ChainBox(DEVORU(0, 0, 0), half));
    DF_DEFECT defect;
    // The box is 0.6 wide in x, so a shift of 0.3 leaves half of it overlapping while y stays
    // aligned. The loose bounds do not pin down how the overlap is weighed.
    defect.result = ChainBody(ChainBox(DEVORU(0.3, 0, 0), half));
    const double value = AreaMismatch(defect, *area);
    EXPECT_GT(value, 0.05);
    EXPECT_LT(value, 0.95);
    DF_AREA* bare = ChainArea(DEVORU(0, 0, 1), nullptr);
    EXPECT_EQ(AreaMismatch(defect, *bare), 1);
    area->release();
    bare->release();
}

TEST(ProjectExtents, GivesTheExtremeDotProductsPerDirection)
{
    std::unique_ptr<POLYHEDRON> box(ChainBox(DEVORU(1, 2, 3), DEVORU(1, 1, 1)));
    const DEVORU directions[2] = {DEVORU(0, 0, 1), DEVORU(1, 1, 0)};
    double low[2], high[2];
    // The results are plain dot products, not lengths along a unit vector: x + y runs from 0 + 1
    // to 2 + 3, where a normalised direction would give about 0.707 and 3.536.
    ProjectExtents(*box, directions, low, high, 2);
    EXPECT_EQ(low[0], 2);
    EXPECT_EQ(high[0], 4);
    EXPECT_EQ(low[1], 1);
    EXPECT_EQ(high[1], 5);
}

namespace defect_chains_test {

// A set of blocks with the given numbers of links, one reference each.
struct BlockSet {
    explicit BlockSet(std::initializer_list<int> linkCounts) : set(new DF_BLOCK_SET)
    {
        set->addRef();
        for (int n : linkCounts) {
            auto* block = new DF_PHOTO_BLOCK;
            block->addRef();
            for (int i = 0; i < n; ++i) {
                auto* link = new DF_DEFECT;
                link->addRef();
                block->links.add(link);
            }
            set->blocks.add(block);
        }
    }
    ~BlockSet() { set->release(); }
    DF_PHOTO_BLOCK* block(int i) const { return static_cast<DF_PHOTO_BLOCK*>(set->blocks.get(i)); }
    DF_DEFECT* link(int b, int i) const { return static_cast<DF_DEFECT*>(block(b)->links.get(i)); }
    DF_BLOCK_SET* set;
};

// A chain of one block and its first link, the link as its defect.
DF_CHAIN* ChainOn(const BlockSet& s, int b)
{
    auto* chain = new DF_CHAIN;
    chain->addRef();
    // The chain gives up what it holds when it is released, so each stored pointer gets its own
    // reference first. The link gets two, one for the list and one for defect. Block b must have
    // at least one link.
    s.block(b)->addRef();
    chain->blocks.add(s.block(b));
    s.link(b, 0)->addRef();
    chain->links.add(s.link(b, 0));
    chain->defect = s.link(b, 0);
    chain->defect->addRef();
    return chain;
}

}  // namespace defect_chains_test

TEST(DefectChain, ExtendsIntoEveryLinkOfTheLaterBlocksInOrder)
{
    // The blocks after the chain's own hold 2, 0 and 3 links, which makes five candidates. The
    // block without links adds none, but must not stop the walk before block 3.
    BlockSet s({1, 2, 0, 3});
    DF_CHAIN* chain = ChainOn(s, 0);
    const int before = s.link(3, 1)->references();
    PtrArray candidates;
    chain->extendInto(candidates, *s.set);
    ASSERT_EQ(candidates.getCount(), 5);
    const int expected[5][2] = {{1, 0}, {1, 1}, {3, 0}, {3, 1}, {3, 2}};
    for (int k = 0; k < 5; ++k) {
        auto* c = static_cast<DF_CHAIN*>(candidates.get(k));
        EXPECT_EQ(c->references(), 1);
        ASSERT_EQ(c->blocks.getCount(), 2);
        ASSERT_EQ(c->links.getCount(), 2);
        EXPECT_EQ(c->blocks.get(0), s.block(0));
        EXPECT_EQ(c->links.get(0), s.link(0, 0));
        EXPECT_EQ(c->blocks.get(1), s.block(expected[k][0])) << k;
        EXPECT_EQ(c->links.get(1), s.link(expected[k][0], expected[k][1])) << k;
        // The parent's defect until the finder replaces it.
        EXPECT_EQ(c->defect, chain->defect);
    }
    // Up by one, not two: the candidate lists the new link, but its defect is still the parent's.
    EXPECT_EQ(s.link(3, 1)->references(), before + 1);
    EXPECT_EQ(s.link(0, 0)->references(), 3 + 2 * 5);  // block, chain's link and defect, each copy's two
    ReleaseCountedList(candidates);
    chain->release();
    EXPECT_EQ(s.link(0, 0)->references(), 1);
    EXPECT_EQ(s.link(3, 1)->references(), before);
    EXPECT_EQ(s.block(1)->references(), 1);
}

TEST(DefectChain, TheLastBlockOrOneOutsideTheSetHasNoExtensionAnEmptyChainStartsAtTheFirst)
{
    BlockSet s({2, 1}), other({1});
    PtrArray candidates;
    DF_CHAIN* last = ChainOn(s, 1);
    last->extendInto(candidates, *s.set);
    EXPECT_EQ(candidates.getCount(), 0);
    // This chain's block has index 0 in its own set, so a lookup by position would find a follower
    // in s. What counts is whether the block itself is in the set.
    DF_CHAIN* outside = ChainOn(other, 0);
    outside->extendInto(candidates, *s.set);
    EXPECT_EQ(candidates.getCount(), 0);
    DF_CHAIN empty;
    empty.extendInto(candidates, *s.set);
    // With no block to start after, the 2 + 1 links of the set all become candidates: (0, 0), (0,
    // 1), (1, 0). The count also shows that the two calls before added nothing to the shared list.
    ASSERT_EQ(candidates.getCount(), 3);
    EXPECT_EQ(static_cast<DF_CHAIN*>(candidates.get(2))->links.get(0), s.link(1, 0));
    EXPECT_EQ(static_cast<DF_CHAIN*>(candidates.get(0))->defect, nullptr);
    ReleaseCountedList(candidates);
    last->release();
    outside->release();
}
