// Stepped revolved-model and contour-sector searches, stepped one call per
// turn as the engine's task queue does.

#include "optimise/search/ContourSectorSearch.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/search/RevolvedSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace revolved_search_test {

// A box rough [0, X] x [0, Y] x [0, Z]: its six faces as rough planes,
// then the box faces +x, -x, +y, -y, +z, -z; pieces added before the box.
struct Rough {
    std::vector<PLANE> faces;
    std::vector<std::vector<PLANE>> pieces;
    std::vector<std::vector<PLANE*>> lists;
    std::vector<PLANE**> items;
    PLACEMENT_INPUT input;
    bool roughPlanes = true;  // the faces also as rough planes

    Rough(double x, double y, double z)
    {
        faces = {PLANE(DEVORU(1, 0, 0), -x), PLANE(DEVORU(-1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), -y),
                 PLANE(DEVORU(0, -1, 0), 0), PLANE(DEVORU(0, 0, 1), -z), PLANE(DEVORU(0, 0, -1), 0)};
        input.capacity = 100;
        input.tolerance = 1e-7;
    }
    PLACEMENT_INPUT* build()
    {
        lists.clear();
        if (roughPlanes)
            for (PLANE& f : faces)
                lists.push_back({&f, nullptr});
        for (auto& piece : pieces) {
            lists.push_back({});
            for (PLANE& p : piece)
                lists.back().push_back(&p);
            lists.back().push_back(nullptr);
        }
        for (PLANE& f : faces)  // the box faces
            lists.push_back({&f, nullptr});
        items.clear();
        for (auto& l : lists)
            items.push_back(l.data());
        input.itemCount = static_cast<int>(lists.size()) - 6;
        input.items = items.data();
        return &input;
    }
};

// A cylinder of radius 0.5 s and height 1.5 s above its base point.
const double kCylinderPoints[] = {0.5, 0, 0.5, 1.5};
const double kCylinderLines[] = {1, 0, -0.5, 0, -1, 0, 0, 1, -1.5};
REVOLVED_PROFILE Cylinder()
{
    return {2, kCylinderPoints, 3, kCylinderLines};
}
// The same turned over: heights 0 down to -1.5 s.
const double kDownPoints[] = {0.5, 0, 0.5, -1.5};
const double kDownLines[] = {1, 0, -0.5, 0, 1, 0, 0, -1, -1.5};
REVOLVED_PROFILE CylinderDown()
{
    return {2, kDownPoints, 3, kDownLines};
}

template <class Search>
int RunToEnd(Search& search, int limit = 5000)
{
    int answer = 2;
    for (int turn = 0; turn < limit && answer == 2; ++turn)
        answer = search.step();
    return answer;
}

// Largest value of any profile point of the model (s, C) over the planes.
double WorstPlane(const std::vector<PLANE>& planes, const REVOLVED_PROFILE& p, double s, const DEVORU& c,
                  const DEVORU& axis)
{
    double worst = -1e300;
    for (const PLANE& plane : planes) {
        const double cosine = plane.normal | axis;
        const double q = std::sqrt(std::fmax(0.0, 1 - cosine * cosine));
        for (int k = 0; k < p.pointCount; ++k)
            worst = std::fmax(worst, s * (q * p.points[2 * k] + cosine * p.points[2 * k + 1]) + (plane.normal | c) +
                                         plane.d);
    }
    return worst;
}

std::vector<std::vector<double>> Apexes(const VERTEX_LIST<4>& list)
{
    std::vector<std::vector<double>> out;
    for (const LIST_ITEM* q = list.fPtr; q; q = q->nextPtr) {
        const double* a = static_cast<const CONE_VERTEX<4>*>(q)->apex.v;
        out.push_back({a[0], a[1], a[2], a[3]});
    }
    return out;
}

}  // namespace revolved_search_test

using namespace revolved_search_test;

// Without pieces the search only cuts: one cone throughout, ending at the
// linear programme's optimum. Planes along the axis hold the radii, planes
// across it the heights; every profile point is tested, the fifth too.
TEST(RevolvedModelSearch, BoxWithoutPiecesEndsAtTheOptimumOfRadiiAndHeights)
{
    const double fivePoints[] = {0.5, 0, 0.5, 0.3, 0.5, 0.6, 0.5, 0.9, 0.25, 1.5};
    struct Case {
        const char* name;
        double x, z;
        REVOLVED_PROFILE profile;
        double size;
    } cases[] = {
        {"radius bound", 1, 100, Cylinder(), 1},
        {"height bound", 100, 0.3, Cylinder(), 0.2},
        {"both", 4, 3, Cylinder(), 2},
        {"fifth point", 100, 3, {5, fivePoints, 3, kCylinderLines}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rough rough(c.x, c.x, c.z);
        std::unique_ptr<RevolvedModelSearch> search(makeRevolvedModelSearch(rough.build(), &c.profile));
        ASSERT_NE(search, nullptr);
        int answer = 2, turns = 0;
        while (answer == 2 && turns++ < 1000) {
            answer = search->step();
            EXPECT_LE(search->vertices().listSize, 1u);
        }
        ASSERT_EQ(answer, 0);
        CONFORM placed;
        MODEL_PLACEMENT_OUT out;
        out.status = 77;
        out.conform = &placed;
        out.extra[0] = 5;
        EXPECT_EQ(search->writeSolution(&out), 1);
        EXPECT_EQ(out.status, 77);
        EXPECT_EQ(out.extra[0], 0);
        EXPECT_NEAR(placed.scale, c.size, 1e-6);
        EXPECT_LE(WorstPlane(rough.faces, c.profile, placed.scale, placed.shift, DEVORU(0, 0, 1)), 1e-6);
    }
}

// The placement's rotation is SPIN::setAxes of the frame.
TEST(RevolvedModelSearch, WrittenRotationIsTheFramesSpin)
{
    Rough rough(6, 2, 2);
    rough.input.axis1 = DEVORU(0, 1, 0);
    rough.input.axis2 = DEVORU(0, 0, 1);
    rough.input.mainAxis = DEVORU(1, 0, 0);
    const REVOLVED_PROFILE profile = Cylinder();
    std::unique_ptr<RevolvedModelSearch> search(makeRevolvedModelSearch(rough.build(), &profile));
    ASSERT_EQ(RunToEnd(*search), 0);
    CONFORM placed;
    MODEL_PLACEMENT_OUT out;
    out.conform = &placed;
    ASSERT_EQ(search->writeSolution(&out), 1);
    SPIN expected;
    expected.setAxes(DEVORU(0, 1, 0), DEVORU(0, 0, 1), DEVORU(1, 0, 0));
    EXPECT_EQ(placed.spin.w, expected.w);
    EXPECT_EQ(placed.spin.x, expected.x);
    EXPECT_EQ(placed.spin.y, expected.y);
    EXPECT_EQ(placed.spin.z, expected.z);
    EXPECT_NEAR(placed.scale, 2, 1e-6);  // radius 1 in a 2 x 2 section
}

// Two pieces overlap the model: whichever comes first, only the deeper one
// branches the list, as if it were alone.
TEST(RevolvedModelSearch, OnlyTheDeeperPieceIsBranched)
{
    // Corners of the box cut off by two planes each; the +x +y corner
    // reaches deeper into the start model.
    const std::vector<PLANE> deep = {PLANE(DEVORU(1, 0, 0), -2), PLANE(DEVORU(0, 1, 0), -2)};
    const std::vector<PLANE> shallow = {PLANE(DEVORU(-1, 0, 0), 0.5), PLANE(DEVORU(0, -1, 0), 0.5)};
    const REVOLVED_PROFILE profile = Cylinder();
    auto branched = [&](std::vector<std::vector<PLANE>> pieces) {
        Rough rough(4, 4, 3);
        rough.pieces = std::move(pieces);
        std::unique_ptr<RevolvedModelSearch> search(makeRevolvedModelSearch(rough.build(), &profile));
        int answer = 2;
        for (int turn = 0; turn < 1000 && answer == 2; ++turn) {
            const uint32_t before = search->vertices().listSize;
            answer = search->step();
            if (search->vertices().listSize > before)
                break;
        }
        return Apexes(search->vertices());
    };
    const auto alone = branched({deep});
    ASSERT_GT(alone.size(), 1u);
    EXPECT_EQ(branched({deep, shallow}), alone);
    EXPECT_EQ(branched({shallow, deep}), alone);
    EXPECT_NE(branched({shallow}), alone);
}

// With capacity 0 the first branch leaves no cone: the next step answers 1
// and writeSolution answers 0, the record untouched.
TEST(RevolvedModelSearch, CapacityZeroEndsWithoutSolution)
{
    Rough rough(4, 4, 3);
    rough.pieces = {{PLANE(DEVORU(1, 0, 0), -2), PLANE(DEVORU(0, 1, 0), -2)}};
    rough.input.capacity = 0;
    const REVOLVED_PROFILE profile = Cylinder();
    std::unique_ptr<RevolvedModelSearch> search(makeRevolvedModelSearch(rough.build(), &profile));
    int answer = 2;
    while (answer == 2)
        answer = search->step();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(search->vertices().listSize, 0u);
    CONFORM placed(SPIN(), DEVORU(1, 2, 3), 9);
    MODEL_PLACEMENT_OUT out;
    out.conform = &placed;
    out.extra[1] = 4;
    EXPECT_EQ(search->writeSolution(&out), 0);
    EXPECT_EQ(placed.scale, 9);
    EXPECT_EQ(out.extra[1], 4);
}

// A piece in the rough: the placement found keeps clear of it.
TEST(RevolvedModelSearch, PlacementKeepsClearOfThePiece)
{
    Rough rough(4, 4, 3);
    rough.pieces = {{PLANE(DEVORU(1, 0, 0), -2.5), PLANE(DEVORU(0, 1, 0), -2.5)}};
    const REVOLVED_PROFILE profile = Cylinder();
    std::unique_ptr<RevolvedModelSearch> search(makeRevolvedModelSearch(rough.build(), &profile));
    ASSERT_EQ(RunToEnd(*search), 0);
    CONFORM placed;
    MODEL_PLACEMENT_OUT out;
    out.conform = &placed;
    ASSERT_EQ(search->writeSolution(&out), 1);
    EXPECT_GT(placed.scale, 1);
    const double start[4] = {2, 4, 4, 3};
    const double sizeBase[4] = {placed.scale, placed.shift.x, placed.shift.y, placed.shift.z};
    const PLANE* piece[] = {&rough.pieces[0][0], &rough.pieces[0][1], nullptr};
    double depth[4] = {0, 0, 0, 0};
    pieceDepthInRevolved(start, sizeBase, DEVORU(0, 0, 1), 3, kCylinderLines, piece, 1e-5, depth);
    EXPECT_LE(depth[0], 1e-5);
}

TEST(RevolvedModelSearch, MissingInputOrProfileMakesNoSearch)
{
    Rough rough(1, 1, 1);
    const REVOLVED_PROFILE profile = Cylinder();
    const REVOLVED_PROFILE empty{0, nullptr, 0, nullptr};
    EXPECT_EQ(makeRevolvedModelSearch(nullptr, &profile), nullptr);
    EXPECT_EQ(makeRevolvedModelSearch(rough.build(), &empty), nullptr);
    EXPECT_EQ(makeRevolvedPairSearch(rough.build(), &profile, &profile), nullptr);  // no pair objective
}

// ---- Pair ------------------------------------------------------------------------------------

// The separation and model 1's top face have the same value at the start
// cone: the separation cut is made.
TEST(RevolvedPairSearch, SeparationCutWinsTies)
{
    Rough rough(1, 1, 1);
    const double diagonal = std::sqrt(3.0);
    const double objective[3] = {diagonal * 1.5, 1, 1};
    rough.input.pairObjective = objective;
    const REVOLVED_PROFILE up = Cylinder(), down = CylinderDown();
    std::unique_ptr<RevolvedPairSearch> search(makeRevolvedPairSearch(rough.build(), &up, &down));
    ASSERT_EQ(search->step(), 2);
    const double* a = search->vertices().first()->apex.v;
    const double separation = -a[3] + a[7] + objective[0];
    EXPECT_NEAR(separation, 0, 1e-9);
    EXPECT_GT(std::fabs(a[0] * 1.5 + a[3] - 1), 1e-6);
}

// Weights (1, 0): the second size does not count, yet both models stay in
// the rough and the gap apart.
TEST(RevolvedPairSearch, ZeroWeightKeepsBothInsideAndApart)
{
    Rough rough(4, 4, 3);
    const double objective[3] = {1, 1, 0};
    rough.input.pairObjective = objective;
    const REVOLVED_PROFILE up = Cylinder(), down = CylinderDown();
    std::unique_ptr<RevolvedPairSearch> search(makeRevolvedPairSearch(rough.build(), &up, &down));
    ASSERT_EQ(RunToEnd(*search), 0);
    const double* a = search->vertices().first()->apex.v;
    const DEVORU axis(0, 0, 1), c1(a[1], a[2], a[3]), c2(a[5], a[6], a[7]);
    EXPECT_NEAR(a[0], 4.0 / 3, 1e-6);  // model 2's top at 0 at the lowest, model 1 from 1 to 3
    EXPECT_LE(WorstPlane(rough.faces, up, a[0], c1, axis), 1e-6);
    EXPECT_LE(WorstPlane(rough.faces, down, a[4], c2, axis), 1e-6);
    EXPECT_GE(c1.z - c2.z, 1 - 1e-6);
}

// A gap as tall as the rough leaves model 1 no room: its size 0 is
// reported, and stored, as 1e-10; both records get status 0 and zeros.
TEST(RevolvedPairSearch, SizeZeroIsReportedAndStoredAsTiny)
{
    Rough rough(4, 4, 3);
    const double objective[3] = {3, 1, 0};
    rough.input.pairObjective = objective;
    const REVOLVED_PROFILE up = Cylinder(), down = CylinderDown();
    std::unique_ptr<RevolvedPairSearch> search(makeRevolvedPairSearch(rough.build(), &up, &down));
    ASSERT_EQ(RunToEnd(*search), 0);
    ASSERT_LE(search->vertices().first()->apex.v[0], 1e-10);
    CONFORM p1, p2;
    MODEL_PLACEMENT_OUT o1, o2;
    o1.status = o2.status = 5;
    o1.conform = &p1;
    o2.conform = &p2;
    o2.extra[4] = 3;
    EXPECT_EQ(search->writeSolutions(&o1, &o2), 1);
    EXPECT_EQ(o1.status, 0);
    EXPECT_EQ(o2.status, 0);
    EXPECT_EQ(o2.extra[4], 0);
    EXPECT_EQ(p1.scale, 1e-10);
    EXPECT_EQ(search->vertices().first()->apex.v[0], 1e-10);
}

// Two equal models at the start cone (no rough planes, gap 0) overlap a
// piece equally deeply: model 1 is branched, model 2's coordinates stay.
TEST(RevolvedPairSearch, EqualOverlapsBranchModelOne)
{
    Rough rough(4, 4, 3);
    rough.roughPlanes = false;
    rough.pieces = {{PLANE(DEVORU(1, 0, 0), -2), PLANE(DEVORU(0, 1, 0), -2)}};
    const double objective[3] = {0, 1, 1};
    rough.input.pairObjective = objective;
    const REVOLVED_PROFILE up = Cylinder();
    std::unique_ptr<RevolvedPairSearch> search(makeRevolvedPairSearch(rough.build(), &up, &up));
    const double start[8] = {std::sqrt(41.0), 4, 4, 3, std::sqrt(41.0), 4, 4, 3};
    ASSERT_EQ(search->step(), 2);
    ASSERT_GT(search->vertices().listSize, 1u);
    for (const LIST_ITEM* q = search->vertices().fPtr; q; q = q->nextPtr) {
        const double* a = static_cast<const CONE_VERTEX<8>*>(q)->apex.v;
        for (int k = 4; k < 8; ++k)
            EXPECT_EQ(a[k], start[k]);
        EXPECT_LT(a[0] + a[1] + a[2] + a[3], start[0] + 11);
    }
}

// ---- Contour sectors -------------------------------------------------------------------------

namespace revolved_search_test {

struct Contours {
    std::vector<double> a, b;
    SECTOR_CONTOURS block;
    LIST lines;
    SECTOR_PARAMETERS parameters;

    Contours()
    {
        a = {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5};
        b.assign(a.size(), 0);
        block.count = 4;
        block.weightU = 1;
        block.weightV = 0;
        block.a = a.data();
        block.b = b.data();
        parameters.lines = &lines;
        parameters.tolerance = 1e-7;
        parameters.bound = 1;
    }
    void line(double nx, double ny, double c)
    {
        lines.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(nx, ny), c));
    }
};

std::vector<SECTOR_RECORD> Records(int n)
{
    std::vector<SECTOR_RECORD> r(static_cast<size_t>(n));
    for (SECTOR_RECORD& s : r)
        s.status = 4;
    return r;
}

}  // namespace revolved_search_test

// Lines far away: every sector is solved at its first step with its start
// apex; one sector is the angle 0 and advance answers 1 after it.
TEST(ContourSectorSearch, FarLinesSolveEverySectorAtItsStartApex)
{
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        Contours c;
        c.line(1, 0, -100);
        std::vector<SECTOR_RECORD> records = Records(n);
        std::unique_ptr<ContourSectorSearch> search(makeContourSectorSearch(&c.parameters, &c.block, n, records.data()));
        ASSERT_NE(search, nullptr);
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(search->advance(), k == n - 1 ? 1 : 0);
        for (int k = 0; k < n; ++k) {
            const double phi = (2 * M_PI / n) * k;
            const double p = std::cos(phi) + std::sin(phi), q = std::cos(phi) - std::sin(phi);
            EXPECT_EQ(records[k].status, 0);
            const double apex[6] = {p, q, p, q, 1, 1};
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(records[k].variables[i], apex[i], 1e-15);
            EXPECT_NEAR(records[k].value, p * p + q * q, 1e-12);
        }
    }
}

// A region that excludes everything fails every sector; sectors never
// reached keep the caller's status 4; no sectors make no search.
TEST(ContourSectorSearch, EmptyRegionFailsEverySectorAndUnreachedRecordsKeepStatusFour)
{
    Contours c;
    c.line(1, 0, 1);   // X <= -1
    c.line(-1, 0, 1);  // X >= 1
    std::vector<SECTOR_RECORD> records = Records(8);
    std::unique_ptr<ContourSectorSearch> search(makeContourSectorSearch(&c.parameters, &c.block, 8, records.data()));
    int calls = 0;
    while (search->advance() == 0 && ++calls < 2000) {
    }
    for (const SECTOR_RECORD& r : records)
        EXPECT_EQ(r.status, 1);

    Contours far;
    far.line(1, 0, -100);
    std::vector<SECTOR_RECORD> few = Records(3);
    std::unique_ptr<ContourSectorSearch> partial(makeContourSectorSearch(&far.parameters, &far.block, 3, few.data()));
    EXPECT_EQ(partial->advance(), 0);
    EXPECT_EQ(few[0].status, 0);
    EXPECT_EQ(few[1].status, 4);
    EXPECT_EQ(few[2].status, 4);
    EXPECT_EQ(makeContourSectorSearch(&far.parameters, &far.block, 0, few.data()), nullptr);
}

// A square contour in the square region [-2, 2]^2: solved sectors place it
// inside; the best reaches the largest square, |u|^2 = 16 up to rotation.
TEST(ContourSectorSearch, SolvedSectorsPlaceTheContourInsideTheRegion)
{
    Contours c;
    c.line(1, 0, -2);
    c.line(-1, 0, -2);
    c.line(0, 1, -2);
    c.line(0, -1, -2);
    c.parameters.bound = 20;
    std::vector<SECTOR_RECORD> records = Records(32);
    std::unique_ptr<ContourSectorSearch> search(makeContourSectorSearch(&c.parameters, &c.block, 32, records.data()));
    int calls = 0;
    while (search->advance() == 0 && ++calls < 2000) {
    }
    double best = 0;
    for (const SECTOR_RECORD& r : records) {
        if (r.status != 0)
            continue;
        const double* x = r.variables;
        for (int i = 0; i < 4; ++i) {
            const double ax = c.a[2 * i], ay = c.a[2 * i + 1];
            const double X = x[0] * ax - x[1] * ay + x[4], Y = x[0] * ay + x[1] * ax + x[5];
            EXPECT_LE(std::fabs(X), 2 + 1e-6);
            EXPECT_LE(std::fabs(Y), 2 + 1e-6);
        }
        best = std::fmax(best, x[0] * x[0] + x[1] * x[1]);
    }
    EXPECT_NEAR(best, 16, 1e-6);
}
