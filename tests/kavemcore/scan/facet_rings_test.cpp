// Corner signals and patterns, facet planes between two levels and the
// edge check of planes against the silhouettes, on rings made by hand.

#include "RingZones.h"
#include "scan/FacetRings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace facet_rings_test {

using ringzones::FacetRing;
using ringzones::kPi;

// The keys come out in link order from the head, so the comparisons below check the order of a
// list as well as its content.
std::vector<int> Keys(const LIST& list)
{
    std::vector<int> k;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr)
        k.push_back(it->key);
    return k;
}

// The keys are appended as given, not sorted, so a stray peak such as the 30 after 300 can stand
// at the end of the list.
void AddPeaks(LIST& list, const std::vector<int>& keys)
{
    for (int k : keys)
        list.addLast(new PEAK_ITEM(k));
}

// Eight facets widening upward.
FacetRing Ring8() { return FacetRing(std::vector<double>(8, 0.3), {1.0, 1.02, 0.98, 1.01, 1.0, 0.99, 1.03, 1.0}); }

// The runs of items that see each ridge, in ridge order.
void RidgeRuns(const FacetRing& ring, int n, LIST& runs)
{
    // Both ends of a range belong to the run: a run of three items starting at 100 is 100 to 102.
    for (const auto& [first, last] : ring.runs(n))
        runs.addLast(new RANGE_VERTEX(first, last));
}

// The true plane of facet j (between ridges j and j + 1), unit normal,
// the axis on its negative side.
PLANE_ITEM TruePlane(const FacetRing& ring, int j, const std::vector<double>& hw, const std::vector<double>& hv)
{
    // At height z the facet lies at distance hv + z * hw from the axis along nrm, which gives
    // nrm.x * x + nrm.y * y - hw * z - hv = 0; dividing by sqrt(1 + hw * hw) makes the normal
    // unit. For hw = 0.3 and hv = 1 the length is 1.044, c = -0.287 and d = -0.958, so the axis at
    // z = 0.5 gives about -1.10.
    const DEVORU2 nrm = FacetRing::normal(j, ring.m);
    const double len = std::sqrt(1 + hw[j] * hw[j]);
    return PLANE_ITEM(nrm.x / len, nrm.y / len, -hw[j] / len, -hv[j] / len);
}

TEST(CornerSignals, PlateauGivesOneCandidateAtItsFirstIndex)
{
    // Indices 2 and 3 share the top value 3. Reporting both would double one corner, and reporting
    // neither would lose it.
    const double v[10] = {0, 1, 3, 3, 1, 0, 0, 0, 0, 0};
    LIST peaks;
    pickCyclicPeaks(peaks, 0, v, 10, 1);
    EXPECT_EQ(Keys(peaks), std::vector<int>({2}));
}

TEST(CornerSignals, DefaultSeparationOf380ItemsIsFive)
{
    // The two spikes bracket the default separation, which the last argument 0 asks for. At a
    // distance of 5 the lower spike is dropped in favour of the higher one at 100; at 6 both stay.
    for (int gap : {5, 6}) {
        std::vector<double> v(380, 0);
        v[100] = 2;
        v[100 + gap] = 1;
        LIST peaks;
        pickCyclicPeaks(peaks, 0.5, v.data(), 380, 0);
        EXPECT_EQ(peaks.listSize, gap == 5 ? 1u : 2u) << gap;
        EXPECT_EQ(peaks.fPtr->key, 100);
    }
}

TEST(CornerSignals, RobustPhaseDropsTheWorstFifth)
{
    // A fifth of five peaks is one, so the 30, which lies 30 items off the spacing of 100, is left
    // out and the phase equals that of the four exact peaks.
    LIST five, four, fourExact;
    AddPeaks(five, {0, 100, 200, 300, 30});
    AddPeaks(fourExact, {0, 100, 200, 300});
    // Phase advance per item for 4 corners in 400 items: 100 items make one full turn, so 0, 100,
    // 200 and 300 agree in phase.
    const double omega = 2 * kPi * 4 / 400;
    EXPECT_NEAR(robustPatternPhase(4, five, 400), patternPhase(fourExact, omega), 1e-9);
    // Shows that the stray peak matters: with it the plain phase is off by more than 1, so the
    // equality above can hold only if the peak was dropped.
    EXPECT_GT(std::fabs(patternPhase(five, omega) - patternPhase(fourExact, omega)), 1);
    // A fifth of four peaks is less than one, so nothing is dropped: the 350 stays in and the
    // robust phase equals the plain one, error included.
    AddPeaks(four, {0, 100, 200, 350});
    EXPECT_NEAR(robustPatternPhase(4, four, 400), patternPhase(four, omega), 1e-12);
    LIST none;
    // An empty list must give exactly 0, not the NaN of a mean over no peaks.
    EXPECT_EQ(robustPatternPhase(4, none, 400), 0);
}

TEST(CornerSignals, ThinToPatternKeepsPeaksNearFreePositions)
{
    struct Case {
        std::vector<int> peaks, kept;
    };
    // Five positions in 500 items are 100 apart. In the second case 160 lies midway between 110
    // and 210 and goes, and the empty place near 410 is not filled. In the third, 440 is 30 items
    // off 410 but stays, since no other peak holds that position.
    const Case cases[] = {
        {{10, 110, 210, 310, 410}, {10, 110, 210, 310, 410}},
        {{10, 110, 210, 310, 160}, {10, 110, 210, 310}},
        {{10, 110, 210, 310, 440}, {10, 110, 210, 310, 440}},
    };
    for (const Case& c : cases) {
        LIST peaks;
        AddPeaks(peaks, c.peaks);
        thinToPattern(5, peaks, 500);
        EXPECT_EQ(Keys(peaks), c.kept);
    }
}

TEST(CornerSignals, RebuildPatternTakesCandidatesNearThePattern)
{
    std::vector<double> v(400, 0);
    LIST peaks, candidates;
    AddPeaks(peaks, {0, 100, 200, 300});
    AddPeaks(candidates, {3, 97, 150, 260, 302});
    // The candidates far from the pattern get the higher signal, 5 against 2, so this fails if
    // height wins over position.
    v[3] = v[97] = v[302] = 2;
    v[150] = v[260] = 5;
    rebuildPattern(4, peaks, candidates, v.data(), 400, 0.8);
    // The new peaks are the candidates 3, 97 and 302, each within 3 items of an old position. The
    // old peak at 200 has no candidate near it (the closest are 50 and 60 away) and disappears.
    EXPECT_EQ(Keys(peaks), std::vector<int>({3, 97, 302}));
    // Candidates taken into the pattern leave their list; 150 and 260, which are 50 and 40 items
    // from the nearest position, remain there.
    EXPECT_EQ(Keys(candidates), std::vector<int>({150, 260}));
}

TEST(CornerSignals, SignalsOfAZeroRingStayZero)
{
    auto zone =
        ringzones::MakeZone(200, ringzones::Even(200), [](int, ZONE_LINE& l) { ringzones::SetLine(l, 0, 1, 0.5); });
    // Prefilled with -1 so that the zeros below prove that each entry was written.
    std::vector<double> s(200, -1), c(200, -1);
    sinusoidResidualSignal(zone->profile, s.data(), 0);
    ASSERT_TRUE(centreShiftSignal(zone->profile, 3, c.data()));
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(s[i], 0);
        EXPECT_EQ(c[i], 0);
    }
    // The window has limits at both ends: for 200 items 3 is accepted, while 2 is too small and
    // 101 exceeds half the ring.
    EXPECT_FALSE(centreShiftSignal(zone->profile, 2, c.data()));
    EXPECT_FALSE(centreShiftSignal(zone->profile, 101, c.data()));
}

TEST(CornerSignals, ResidualPeaksFallOnTheCornersOfAnEightFacetRing)
{
    const FacetRing ring = Ring8();
    for (int n : {360, 380, 720}) {
        auto zone = ring.zone(n);
        std::vector<double> s(n);
        sinusoidResidualSignal(zone->profile, s.data(), 0);
        LIST peaks;
        // The threshold scales with the signal's own level and the 0 selects the default
        // separation, which depends on n, so the same call serves the three ring sizes. Surplus
        // peaks are left for thinToPattern to remove.
        pickCyclicPeaks(peaks, 0.64 * peakLevel(s.data(), n), s.data(), n, 0);
        thinToPattern(8, peaks, n);
        const std::vector<int> keys = Keys(peaks);
        ASSERT_EQ(keys.size(), 8u) << n;
        for (int k : keys) {
            // A corner is an index whose ridge differs from that of the item before it; the peak
            // may miss it by two items. Adding n before the modulo keeps the index from going
            // negative: for k = 0, d = -2 and n = 360 the pair is 358 and 357.
            bool near = false;
            for (int d = -2; d <= 2; ++d)
                near = near || ring.ridge((k + d + n) % n, n) != ring.ridge((k + d + n - 1) % n, n);
            EXPECT_TRUE(near) << n << " " << k;
        }
        std::vector<double> c(n);
        ASSERT_TRUE(centreShiftSignal(zone->profile, 3, c.data()));
    }
}

TEST(FacetPlanes, NeedsNinetyNineItemsAndThreeRuns)
{
    const FacetRing ring = Ring8();
    // 98 and 99 lie on either side of the smallest accepted item count. The refused call must also
    // leave the plane list empty.
    for (int n : {98, 99}) {
        auto zone = ring.zone(n);
        LIST runs, planes;
        RidgeRuns(ring, n, runs);
        EXPECT_EQ(facetPlanesBetweenLevels(zone->profile, 0.1, 0.9, runs, planes), n == 99);
        EXPECT_EQ(planes.listSize, n == 99 ? 8u : 0u);
    }
    auto zone = ring.zone(120);
    // Two ranges cover the 120 items without a gap, so it is the number of runs that is refused
    // here, not their coverage.
    LIST two, planes;
    two.addLast(new RANGE_VERTEX(0, 50));
    two.addLast(new RANGE_VERTEX(51, 119));
    EXPECT_FALSE(facetPlanesBetweenLevels(zone->profile, 0.1, 0.9, two, planes));
    // The runs and the item count would now do; the cleared flag alone has to stop the fit.
    zone->profile.valid = false;
    LIST runs;
    RidgeRuns(ring, 120, runs);
    EXPECT_FALSE(facetPlanesBetweenLevels(zone->profile, 0.1, 0.9, runs, planes));
    EXPECT_EQ(planes.listSize, 0u);
}

TEST(FacetPlanes, ExactRingGivesItsFacetPlanes)
{
    std::vector<double> hw16, hv16;
    for (int j = 0; j < 16; ++j) {
        // The remainders give slopes from 0.30 to 0.34 and offsets from 1.00 to 1.06 in a
        // scattered order (slopes 0.30, 0.32, 0.34, 0.31, ...), so neighbouring facets differ and
        // a plane given to the wrong facet shows up.
        hw16.push_back(0.3 + 0.01 * ((j * 7) % 5));
        hv16.push_back(1.0 + 0.02 * ((j * 3) % 4));
    }
    const std::vector<double> hw8(8, 0.3), hv8{1.0, 1.02, 0.98, 1.01, 1.0, 0.99, 1.03, 1.0};
    for (int m : {8, 16})
        for (int n : {99, 360, 720}) {
            const std::vector<double>& hw = m == 8 ? hw8 : hw16;
            const std::vector<double>& hv = m == 8 ? hv8 : hv16;
            const FacetRing ring(hw, hv);
            auto zone = ring.zone(n);
            LIST runs, planes;
            RidgeRuns(ring, n, runs);
            ASSERT_TRUE(facetPlanesBetweenLevels(zone->profile, 0.1, 0.9, runs, planes)) << n;
            ASSERT_EQ(planes.listSize, static_cast<uint32_t>(m));
            int j = 0;
            // j advances with the list, so the planes must come in facet order, starting with the
            // one between ridges 0 and 1.
            for (LIST_ITEM* it = planes.fPtr; it; it = it->nextPtr, ++j) {
                const PLANE_ITEM& p = *static_cast<PLANE_ITEM*>(it);
                const PLANE_ITEM t = TruePlane(ring, j, hw, hv);
                EXPECT_NEAR(p.a, t.a, 1e-6) << n << " " << j;
                EXPECT_NEAR(p.b, t.b, 1e-6);
                EXPECT_NEAR(p.c, t.c, 1e-6);
                EXPECT_NEAR(p.d, t.d, 1e-6);
                // Evaluates the plane on the axis at mid height. A plane with its sign flipped
                // would describe the same surface but have the stone on the wrong side.
                EXPECT_LT(p.c * 0.5 + p.d, 0);
            }
        }
}

TEST(FacetPlanes, PlanarStartStopsWithoutASolve)
{
    const FacetRing ring = Ring8();
    const int n = 200;
    auto zone = ring.zone(n);
    LIST runs;
    RidgeRuns(ring, n, runs);
    LEVEL_LINES_ARRAY lines(n);
    LIST ridges;
    for (LIST_ITEM* it = runs.fPtr; it; it = it->nextPtr) {
        auto* r = new FACET_RIDGE;
        r->first = static_cast<RANGE_VERTEX*>(it)->first;
        r->last = static_cast<RANGE_VERTEX*>(it)->last;
        ridges.addLast(r);
    }
    // This call fits the ridges in place, and the refinement below starts from that result.
    // Without it there would be no converged start to test.
    ASSERT_TRUE(fitFacetRidges(zone->profile, 0.1, 0.9, ridges));
    // Refit from the fitted ridges' lines: nothing to move, nothing to solve.
    for (int i = 0; i < n; ++i) {
        // In its view an item's line satisfies dy * (u - x) = dx * (level - y), with u = X * sin +
        // Y * cos for a point (X, Y) of the level. Collecting terms gives the coefficients below.
        // Both levels share the direction, and only the constant differs, by 0.8 * dx.
        const ZONE_LINE& z = zone->profile.itemLine(i);
        const double s = std::sin(z.contour->angle), c = std::cos(z.contour->angle);
        LEVEL_LINES& l = lines.data[i];
        l.present = 1;
        l.a[0] = l.b[0] = z.dy * s;
        l.a[1] = l.b[1] = z.dy * c;
        l.a[2] = z.y * z.dx - z.dy * z.x - 0.1 * z.dx;
        l.b[2] = z.y * z.dx - z.dy * z.x - 0.9 * z.dx;
    }
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int solves = -1;
    ASSERT_TRUE(refineFacetRidges(lines.data, n, 0.1, 0.9, ridges, &solves));
    EXPECT_EQ(solves, 0);
    EXPECT_EQ(ridges.listSize, 8u);
}

TEST(FacetPlanes, ShortSpuriousRidgeIsRemoved)
{
    const std::vector<double> hw(8, 0.3), hv{1.0, 1.02, 0.98, 1.01, 1.0, 0.99, 1.03, 1.0};
    const FacetRing ring(hw, hv);
    const int n = 360;
    auto zone = ring.zone(n);
    LIST runs, planes;
    RidgeRuns(ring, n, runs);
    // Ridge 3's run cut in two: the first three items become a ridge of
    // their own between ridges 2 and 3.
    LIST_ITEM* third = runs.fPtr->nextPtr->nextPtr->nextPtr;
    auto* r3 = static_cast<RANGE_VERTEX*>(third);
    // insertBefore works at the list's current item, so the cursor has to be placed on ridge 3
    // first.
    runs.cPtr = third;
    // The new range must be made before r3->first moves, as it is computed from it. A run of 100
    // to 140 becomes 100 to 102 and 103 to 140, with no item lost or shared.
    runs.insertBefore(new RANGE_VERTEX(r3->first, r3->first + 2));
    r3->first += 3;
    ASSERT_TRUE(facetPlanesBetweenLevels(zone->profile, 0.1, 0.9, runs, planes));
    // Nine ridges go in and eight planes come out: the extra ridge has to be merged away, not
    // turned into a sliver facet.
    ASSERT_EQ(planes.listSize, 8u);
    for (LIST_ITEM* it = planes.fPtr; it; it = it->nextPtr) {
        const PLANE_ITEM& p = *static_cast<PLANE_ITEM*>(it);
        // Two ridges at nearly the same place leave the facet between them without a clear
        // direction, which could show up as NaN or infinity.
        EXPECT_TRUE(std::isfinite(p.a) && std::isfinite(p.d));
        EXPECT_LT(p.c * 0.5 + p.d, 0);
    }
}

// A ring's silhouettes as zone points: per view the ring's outline at the
// two levels.
std::unique_ptr<ringzones::Zone> SilhouetteZone(const FacetRing& ring, int n)
{
    // The zone's contours are given two points each, and the count of each item has to be set to
    // match them.
    auto zone = ring.zone(n);
    for (int k = 0; k < n; ++k) {
        RECON_CONTOUR& c = zone->rs->contours.data[k];
        c.points.resize(2);
        c.weights.resize(2);
        c.size = 2;
        const DEVORU2 d(c.sine, c.cosine);
        // The ridge that forms the outline in view k. Its point at height z is v + z * w, and the
        // product with the view's (sine, cosine) is the horizontal coordinate in that view.
        const int j = ring.ridge(k, n);
        for (int i = 0; i < 2; ++i) {
            const double z = i == 0 ? 0.1 : 0.9;
            c.points.data[i] =
                DEVORU2((ring.v[j].x + z * ring.w[j].x) * d.x + (ring.v[j].y + z * ring.w[j].y) * d.y, z);
            c.weights.data[i] = 1;
        }
        zone->profile.items.data[k].count = 2;
    }
    zone->rs->nProj = n;
    return zone;
}

void AddTruePlanes(const FacetRing& ring, const std::vector<double>& hw, const std::vector<double>& hv, LIST& list)
{
    // Position in the list equals facet index, which lets the edge test reach facet 2 by two steps
    // from the head.
    for (int j = 0; j < ring.m; ++j) {
        const PLANE_ITEM t = TruePlane(ring, j, hw, hv);
        list.addLast(new PLANE_ITEM(t.a, t.b, t.c, t.d));
    }
}

TEST(EdgeCheck, PlanesOnTheSilhouettesStayAndAShrunkPlaneGoes)
{
    const std::vector<double> hw(8, 0.3), hv{1.0, 1.02, 0.98, 1.01, 1.0, 0.99, 1.03, 1.0};
    const FacetRing ring(hw, hv);
    auto zone = SilhouetteZone(ring, 64);
    LIST a, b;
    AddTruePlanes(ring, hw, hv, a);
    // Facet 7 goes into the second list, so its edges with facets 6 and 0 join planes of different
    // lists. The check has to treat both lists as one ring, or these planes would be lost.
    b.addLast(a.removeLast());
    // Marking and removal are separate steps: a rejected plane gets a negative key and stays
    // linked until removeMarkedItems takes it out.
    markEdgesOutsideSilhouettes(zone->profile, a, b, 0.01);
    removeMarkedItems(a);
    removeMarkedItems(b);
    EXPECT_EQ(a.listSize, 7u);
    EXPECT_EQ(b.listSize, 1u);
    // Facet 2 moved inward by 0.05: the silhouettes reach beyond its edges.
    static_cast<PLANE_ITEM*>(a.fPtr->nextPtr->nextPtr)->d += 0.05;
    markEdgesOutsideSilhouettes(zone->profile, a, b, 0.01);
    // The key has to be read before the removal, which unlinks this item.
    EXPECT_LT(a.fPtr->nextPtr->nextPtr->key, 0);
    removeMarkedItems(a);
    removeMarkedItems(b);
    EXPECT_EQ(a.listSize + b.listSize, 7u);
}

TEST(EdgeCheck, LonePlaneFlatPlaneEmptyZoneAndParallelPlanes)
{
    const std::vector<double> hw(8, 0.3), hv(8, 1.0);
    const FacetRing ring(hw, hv);
    auto zone = SilhouetteZone(ring, 64);
    {
        // A single plane has no neighbour to form an edge with, so nothing can confirm it and it
        // is removed.
        LIST a, b;
        b.addLast(new PLANE_ITEM(1, 0, 0, -1));
        markEdgesOutsideSilhouettes(zone->profile, a, b, 0.01);
        removeMarkedItems(b);
        EXPECT_EQ(b.listSize, 0u);
    }
    {
        LIST a, b;
        AddTruePlanes(ring, hw, hv, a);
        // A horizontal plane at z = 1.5 has no direction around the axis and so no place in the
        // ring. It is marked, and the eight true facets must not suffer from its presence.
        a.addLast(new PLANE_ITEM(0, 0, 1, -1.5));
        markEdgesOutsideSilhouettes(zone->profile, a, b, 0.01);
        EXPECT_LT(a.lPtr->key, 0);
        removeMarkedItems(a);
        EXPECT_EQ(a.listSize, 8u);
    }
    {
        // Without zone points or with zero weights S is 0.
        LIST a, b;
        AddTruePlanes(ring, hw, hv, a);
        // Moved inward by four times the shift that was enough for removal in the test above. It
        // survives here because there is no weighted evidence against it.
        static_cast<PLANE_ITEM*>(a.fPtr)->d += 0.2;
        // Odd views lose their points and even views keep two points of weight 0, so both ways of
        // having no evidence occur. The zone is shared, so the block after this one runs with
        // these values too.
        for (int k = 0; k < 64; ++k) {
            zone->profile.items.data[k].count = k % 2 ? 0 : 2;
            zone->rs->contours.data[k].weights.data[0] = zone->rs->contours.data[k].weights.data[1] = 0;
        }
        markEdgesOutsideSilhouettes(zone->profile, a, b, 0.01);
        removeMarkedItems(a);
        EXPECT_EQ(a.listSize, 8u);
    }
    {
        // At any one level both planes cut lines of direction (0.8, 0.6): the determinant 0.8 *
        // 0.6 - 0.6 * 0.8 is 0 and there is no corner. At level 0.5 the offsets are 1 and 1.95.
        LIST a, b;
        a.addLast(new PLANE_ITEM(0.8, 0.6, 0, -1));
        a.addLast(new PLANE_ITEM(0.8, 0.6, 0.1, -2));
        markEdgesOutsideSilhouettes(zone->profile, a, b, 0.01);
        removeMarkedItems(a);
        EXPECT_EQ(a.listSize, 2u);
        DEVORU2 p;
        EXPECT_FALSE(
            intersectPlanesAtLevel(*static_cast<PLANE_ITEM*>(a.fPtr), *static_cast<PLANE_ITEM*>(a.lPtr), 0.5, p));
    }
}

}  // namespace facet_rings_test

#include "FacetStone.h"
#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"

namespace facet_rings_test {

// The plane z = 0.1. The view set, the reconstruction set and the builder are all given this same
// frame.
PLANE BrilliantFrame() { return PLANE(DEVORU(0, 0, 1), -0.1); }

using facetstone::Facet;
using facetstone::StonePlanes;
using facetstone::StoneVertices;
using facetstone::StoneView;

// The facets of the crown by kind, as indices into StonePlanes.
bool IsUpperHalf(size_t i) { return i >= 8 && i < 56 && i % 3 == 1; }
// Indices 56 to 71 alternate between bezel and star, eight of each: 56 is a bezel, 57 a star. The
// upper halves are 10, 13, up to 55, sixteen in all. These counts are the list sizes the tests
// expect.
bool IsBezel(size_t i) { return i >= 56 && i < 72 && i % 2 == 0; }
bool IsStar(size_t i) { return i >= 56 && i < 72 && i % 2 == 1; }

// The largest normal and offset misfit of the list's planes against their
// nearest hull facets, each of which must be of the kind and found once.
void Misfit(const LIST& list, const std::vector<Facet>& hull, bool (*kind)(size_t), double& normal, double& offset)
{
    // An empty list leaves both results at 0, which looks like a perfect fit, so callers have to
    // assert the list size first.
    normal = offset = 0;
    std::vector<int> found(hull.size(), 0);
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr) {
        const PLANE_ITEM& p = *static_cast<PLANE_ITEM*>(it);
        double bestN = 1e9, bestD = 1e9;
        size_t best = 0;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Facet& h = hull[i];
            const double dn =
                std::sqrt((p.a - h.a) * (p.a - h.a) + (p.b - h.b) * (p.b - h.b) + (p.c - h.c) * (p.c - h.c));
            // The nearest facet is chosen by its normal alone; the offset is then compared with
            // that same facet. A plane with the right tilt at the wrong height therefore shows as
            // an offset misfit.
            if (dn < bestN) {
                bestN = dn;
                bestD = std::fabs(p.d - h.d);
                best = i;
            }
        }
        EXPECT_TRUE(kind(best)) << best;
        // Two planes that land on the same hull facet fail here, so a list of the right length
        // cannot hide a duplicate and a gap.
        EXPECT_EQ(++found[best], 1) << best;
        normal = std::max(normal, std::isfinite(bestN) ? bestN : 1e9);
        // std::max would keep the old value when its second argument is NaN, hiding a bad plane;
        // 1e9 makes it exceed the limits instead.
        offset = std::max(offset, std::isfinite(bestD) ? bestD : 1e9);
    }
}

// The members stand in the order in which they are built from one another, so destruction runs
// backwards: lists and profiles go before the reconstruction set, and that before the views.
struct BrilliantRun {
    std::unique_ptr<STORED_PROJECTION_SET> views;
    std::unique_ptr<RECON_SET> rs;
    ZONE_PROFILE a, b;
    LIST list1, list2, list3;
};

std::unique_ptr<BrilliantRun> RunBrilliant(const std::vector<DEVORU>& vertices, int n, double noise)
{
    auto run = std::make_unique<BrilliantRun>();
    run->views = std::make_unique<STORED_PROJECTION_SET>(n, BrilliantFrame());
    // A fixed seed makes the noise the same on each run. It is not reset between views, so the
    // disturbance differs from view to view.
    uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * kPi * i / n;
        std::vector<DEVORU2> p = StoneView(vertices, angle);
        // 0.2 pixel of a 1000-pixel girdle diameter.
        for (DEVORU2& q : p) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^24 give a number in [0, 1), so the shift lies between
            // -noise and +noise. Heights stay exact, and with noise 0 the point does not move.
            q.x += noise * ((seed >> 8) / 16777216.0 - 0.5) * 2;
        }
        run->views->setEntry(i, angle, static_cast<int>(p.size()), p.data());
    }
    run->rs = std::make_unique<RECON_SET>(*run->views, BrilliantFrame(), 0);
    double low, high, middle;
    // If the heights cannot be measured, the run comes back with empty lists and profiles that
    // were never built.
    if (!measureHeights(*run->rs, low, high, middle))
        return run;
    // The two profiles meet at the middle level: a covers middle to high, b covers low to middle.
    buildProfile(run->a, *run->rs, CONSTANT_LEVEL(middle), CONSTANT_LEVEL(high), 2.5e-5);
    buildProfile(run->b, *run->rs, CONSTANT_LEVEL(low), CONSTANT_LEVEL(middle), 2.5e-5);
    // The order matters: this call fills list1 with the bezels, and the lower ring takes them as
    // known planes, refines those it finds again and puts the others into list3.
    reconstructUpperRing(run->a, run->list1, run->list2);
    reconstructLowerRing(run->b, run->list3, run->list1);
    return run;
}

bool Finite(const LIST& list)
{
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr) {
        const PLANE_ITEM& p = *static_cast<PLANE_ITEM*>(it);
        // Besides NaN and infinity this rejects a zero normal, which is finite but describes no
        // plane.
        if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d) ||
            p.a * p.a + p.b * p.b + p.c * p.c == 0)
            return false;
    }
    return true;
}

TEST(RingDrivers, BrilliantRingsGiveItsCrownFacets)
{
    const std::vector<Facet> hull = StonePlanes();
    const std::vector<DEVORU> vertices = StoneVertices(hull);
    // Girdle diameter 2 seen over 1000 pixels: 0.2 pixel is 0.0004.
    for (double noise : {0.0, 0.0004})
        for (int n : {180, 360, 720}) {
            auto run = RunBrilliant(vertices, n, noise);
            // Between the bezels' side corners and the girdle the bezels
            // and the upper halves, above them the bezels and the stars.
            ASSERT_EQ(run->list1.listSize, 8u) << n << " " << noise;
            ASSERT_EQ(run->list2.listSize, 16u) << n << " " << noise;
            ASSERT_EQ(run->list3.listSize, 8u) << n << " " << noise;
            const std::pair<const LIST*, bool (*)(size_t)> lists[] = {
                {&run->list1, IsBezel}, {&run->list2, IsUpperHalf}, {&run->list3, IsStar}};
            for (const auto& [list, kind] : lists) {
                // Exact views must give normals within 0.001 and offsets within 0.002; noisy ones
                // get ten times as much.
                const double limit = noise == 0 ? 1e-3 : 1e-2;
                EXPECT_TRUE(Finite(*list));
                double normal, offset;
                Misfit(*list, hull, kind, normal, offset);
                EXPECT_LT(normal, limit) << n << " " << noise;
                EXPECT_LT(offset, 2 * limit) << n << " " << noise;
            }
        }
}

TEST(RingDrivers, LowerRingBlendsTheBezelsItFindsAgain)
{
    const std::vector<Facet> hull = StonePlanes();
    auto run = RunBrilliant(StoneVertices(hull), 360, 0);
    ASSERT_TRUE(run->b.isValid());
    // The true bezels moved out by 0.01: of the 16 planes of the ring the
    // 8 bezels pull them back by a fifth, the 8 stars stay in list 3.
    LIST bezels, stars;
    // The normals stay exact and only the offsets are wrong, so the offset misfit measured at the
    // end shows the blending weight directly.
    for (size_t i = 0; i < hull.size(); ++i)
        if (IsBezel(i))
            bezels.addLast(new PLANE_ITEM(hull[i].a, hull[i].b, hull[i].c, hull[i].d - 0.01));
    // The known planes go in as the last argument and are changed in place; newly found ones are
    // added to the list before it.
    reconstructLowerRing(run->b, stars, bezels);
    ASSERT_EQ(stars.listSize, 8u);
    double normal, offset;
    Misfit(stars, hull, IsStar, normal, offset);
    EXPECT_LT(normal + offset, 1e-9);
    ASSERT_EQ(bezels.listSize, 8u);
    Misfit(bezels, hull, IsBezel, normal, offset);
    EXPECT_LT(normal, 1e-9);
    // Four fifths of the old plane and one fifth of the found one leave 0.8 * 0.01 = 0.008 of the
    // shift.
    EXPECT_NEAR(offset, 0.008, 1e-9);
}

TEST(RingDrivers, ShortInputsReturnAtOnce)
{
    const FacetRing ring = Ring8();
    auto zone = ring.zone(200);
    LIST five, list3;
    // The zone itself has enough items; five known planes are too few for the lower ring, which
    // must leave both lists as they were.
    for (int k = 0; k < 5; ++k)
        five.addLast(new PLANE_ITEM(std::sin(k), std::cos(k), -0.3, -1));
    reconstructLowerRing(zone->profile, list3, five);
    EXPECT_EQ(list3.listSize, 0u);
    EXPECT_EQ(five.listSize, 5u);
    // -1 means no break; a range spanning just 5 items is too short to look for one.
    EXPECT_EQ(splitAtBreak(zone->profile, 10, 15, 0.5, 0.47, 0), -1);

    const std::vector<DEVORU> vertices = StoneVertices(StonePlanes());
    auto run = RunBrilliant(vertices, 7, 0);
    EXPECT_EQ(run->list1.listSize + run->list2.listSize + run->list3.listSize, 0u);
    // A default-constructed profile is not valid, and both drivers have to return without adding
    // planes.
    ZONE_PROFILE invalid;
    LIST l1, l2;
    reconstructUpperRing(invalid, l1, l2);
    reconstructLowerRing(invalid, l2, l1);
    EXPECT_EQ(l1.listSize + l2.listSize, 0u);
}

TEST(RingDrivers, SplitAtBreakFindsTheRidgeChange)
{
    const FacetRing ring = Ring8();
    const int n = 360;
    auto zone = ring.zone(n);
    LIST runs;
    RidgeRuns(ring, n, runs);
    // Across the boundary of ridges 2 and 3 the break is the first item
    // of ridge 3's run, give or take one.
    const int boundary = static_cast<RANGE_VERTEX*>(runs.fPtr->nextPtr->nextPtr->nextPtr)->first;
    // Eight runs share 360 items, 45 on average, so a window of 20 to either side contains this
    // one boundary and no other.
    const int k = splitAtBreak(zone->profile, boundary - 20, boundary + 20, 0.5, 0.47, 1e-6);
    EXPECT_NEAR(k, boundary, 1);
    // Inside one run nothing breaks.
    EXPECT_EQ(splitAtBreak(zone->profile, boundary + 2, boundary + 30, 0.5, 0.47, 1e-6), -1);
}

TEST(RingDrivers, BuilderCutsTheBodyByTheRings)
{
    const std::vector<Facet> hull = StonePlanes();
    const std::vector<DEVORU> vertices = StoneVertices(hull);
    for (int n : {180, 360, 720}) {
        STORED_PROJECTION_SET views(n, BrilliantFrame());
        for (int i = 0; i < n; ++i) {
            const std::vector<DEVORU2> p = StoneView(vertices, 2 * kPi * i / n);
            views.setEntry(i, 2 * kPi * i / n, static_cast<int>(p.size()), p.data());
        }
        // Read before the build and compared after it: the builder must leave this station-wide
        // setting as it found it.
        const int holder = StationSettingInt("findHolder", 0);
        BODY body;
        MakeBoxBody(body, 1.5, 1.5, 1.5);
        const FACET_RING_RESULT r = BuildFacetRingCuts(views, BrilliantFrame(), body);
        EXPECT_EQ(StationSettingInt("findHolder", 0), holder);
        EXPECT_EQ(r.upperMain, 8) << n;
        EXPECT_EQ(r.upperOther, 16) << n;
        EXPECT_EQ(r.lower, 8) << n;
        // The cuts are the sum of the three groups, 8 + 16 + 8.
        EXPECT_EQ(r.cuts, 32) << n;
        // Counts the body's sides by key: 2 for the upper main facets, 4 for the other upper ones,
        // 5 for the lower ring. Equal numbers mean that each cut left a face on the body, not just
        // that a plane was found. The range test keeps other keys from indexing outside the array.
        int tagged[6] = {};
        for (LIST_ITEM* it = body.sides.fPtr; it; it = it->nextPtr)
            if (it->key >= 0 && it->key < 6)
                ++tagged[it->key];
        EXPECT_EQ(tagged[2], 8) << n;
        EXPECT_EQ(tagged[4], 16) << n;
        EXPECT_EQ(tagged[5], 8) << n;
    }

    // Too few views: nothing found, the body stays a box.
    STORED_PROJECTION_SET few(7, BrilliantFrame());
    BODY box;
    MakeBoxBody(box, 1.5, 1.5, 1.5);
    const FACET_RING_RESULT none = BuildFacetRingCuts(few, BrilliantFrame(), box);
    EXPECT_EQ(none.cuts, 0);
    // The six sides are those of the untouched box.
    EXPECT_EQ(box.sides.listSize, 6u);
}

}  // namespace facet_rings_test
