#include "scan/ContourRing.h"
#include "scan/ContourSeries.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPrism.h"
#include "scan/ContourStretch.h"
#include "Geometry/base/Arrays.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "ring_items.h"
#include "ContourShapes.h"

#include "Device/StationState.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"
#include "document/PropertySet.h"
#include "scan/ModelBuildSettings.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace contour_series_test {

constexpr double PI = M_PI;

using contourshapes::Chain;
using contourshapes::MakeContour;

// The photo point in the outline's units: x - 255.5, 255.5 - y.
DEVORU2 Picture(int x, int y) { return DEVORU2(x - 255.5, 255.5 - y); }

void ExpectOutline(const DEVORU2_ARRAY& got, const std::vector<DEVORU2>& want, const char* name)
{
    ASSERT_EQ(got.count, static_cast<int>(want.size())) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got.data[i].x, want[i].x, 1e-9) << name << " point " << i;
        EXPECT_NEAR(got.data[i].y, want[i].y, 1e-9) << name << " point " << i;
    }
}

// A stone standing on the bottom edge of the photo: up the left side, a
// bevel, across the top, down the right side.
std::vector<PIXEL_POINT> Stone(int left, int right, int top, int bevel)
{
    return {{static_cast<int16_t>(left), 511},
            {static_cast<int16_t>(left), static_cast<int16_t>(top + bevel)},
            {static_cast<int16_t>(left + bevel), static_cast<int16_t>(top)},
            {static_cast<int16_t>(right - bevel), static_cast<int16_t>(top)},
            {static_cast<int16_t>(right), static_cast<int16_t>(top + bevel)},
            {static_cast<int16_t>(right), 511}};
}

TEST(ContourToPolyline, RunsAlongTheFrameAndIntoPictureUnits)
{
    CONTOUR_BODY_PARAMS options;
    DEVORU2_ARRAY out;

    // Cut off by the bottom edge: closed along it.
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    ContourToPolyline(out, *stone, options);
    ExpectOutline(out,
                  {Picture(200, 511), Picture(200, 400), Picture(250, 350), Picture(300, 350), Picture(350, 400),
                   Picture(350, 511)},
                  "bevelled stone");

    // Zoom scales the heights only.
    stone->zoom = 2;
    ContourToPolyline(out, *stone, options);
    ASSERT_EQ(out.count, 6);
    EXPECT_NEAR(out.data[1].x, -55.5, 1e-9);
    EXPECT_NEAR(out.data[1].y, (255.5 - 400) / 2, 1e-9);

    // Entering at the bottom and leaving on the right: the join from the
    // right edge to the bottom one passes the top right, top left and
    // bottom left corners.
    auto corner = MakeContour({{400, 511}, {400, 300}, {511, 300}}, 0);
    ContourToPolyline(out, *corner, options);
    ExpectOutline(
        out, {Picture(400, 511), Picture(400, 300), Picture(511, 300), Picture(511, 0), Picture(0, 0), Picture(0, 511)},
        "right to bottom");
}

TEST(ContourToPolyline, TheHolderCutsOffThePartAroundTheLowestPoint)
{
    // The camera unturned, scale 256: the outline point (x, y) is the world
    // point (0, x, y).
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    const std::vector<DEVORU2> whole = {Picture(200, 511), Picture(200, 400), Picture(250, 350),
                                        Picture(300, 350), Picture(350, 400), Picture(350, 511)};
    struct CASE {
        const char* name;
        PLANE holder;
        uint8_t extendEnds;
        std::vector<DEVORU2> want;
    };
    const std::vector<DEVORU2> cut = {DEVORU2(-55.5, -200), Picture(200, 400), Picture(250, 350),
                                      Picture(300, 350),    Picture(350, 400), DEVORU2(94.5, -200)};
    // From the lowest point on: the bottom right corner first.
    const std::vector<DEVORU2> rotated = {whole[5], whole[0], whole[1], whole[2], whole[3], whole[4]};
    const CASE cases[] = {
        {"z = -200", PLANE(DEVORU(0, 0, 1), 200), 1, cut},
        {"z = -200, normal down, ends kept", PLANE(DEVORU(0, 0, -1), -200), 0, cut},
        {"below the stone", PLANE(DEVORU(0, 0, 1), 300), 1, rotated},
    };
    for (const CASE& c : cases) {
        CONTOUR_BODY_PARAMS options;
        options.holderPlane = &c.holder;
        options.extendEnds = c.extendEnds;
        DEVORU2_ARRAY out;
        ContourToPolyline(out, *stone, options);
        ExpectOutline(out, c.want, c.name);
    }
}

TEST(ContourToPolyline, NothingWithoutARunAcrossTheFrame)
{
    CONTOUR_BODY_PARAMS options;
    DEVORU2_ARRAY out;
    struct CASE {
        const char* name;
        std::vector<PIXEL_POINT> corners;
        double halfSize;
    };
    const CASE cases[] = {
        {"inside the frame, never touching it", {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 101}}, 256},
        {"one point", {{100, 511}}, 256},
        {"no half size", Stone(200, 350, 350, 50), 0},
    };
    for (const CASE& c : cases) {
        auto contour = MakeContour(c.corners, 0);
        contour->halfSize = c.halfSize;
        out.resize(3);
        ContourToPolyline(out, *contour, options);
        EXPECT_EQ(out.count, 0) << c.name;
    }

    // A gap of more than a pixel splits the chain; the piece that does not
    // reach the frame goes.
    auto broken = MakeContour(Stone(200, 350, 350, 50), 0);
    const std::vector<PIXEL_POINT> island = Chain({{10, 10}, {20, 10}, {20, 20}});
    broken->points.insert(broken->points.end(), island.begin(), island.end());
    ContourToPolyline(out, *broken, options);
    EXPECT_EQ(out.count, 6);
}

TEST(ContourToPolyline, ToleranceZeroKeepsEveryPointOfTheRun)
{
    CONTOUR_BODY_PARAMS options;
    options.tolerance = 0;
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    DEVORU2_ARRAY out;
    ContourToPolyline(out, *stone, options);
    EXPECT_EQ(out.count, static_cast<int>(stone->points.size()));
}

// ---------------------------------------------------------------------------

struct CONTOURS {
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList list;

    CONTOUR* add(std::unique_ptr<CONTOUR> c)
    {
        list.add(c.get());
        owned.push_back(std::move(c));
        return owned.back().get();
    }
};

// Answers with contours of its own (made by make, or none), recording the
// angles asked for.
class Requester : public CONTOUR_REQUESTER {
public:
    using MAKE = std::unique_ptr<CONTOUR> (*)(double angle);
    explicit Requester(MAKE make = nullptr) : make_(make) {}
    void request(CONTOUR** result, int* done, double angle) override
    {
        asked.push_back(angle);
        made.push_back(make_ ? make_(angle) : nullptr);
        *result = made.back().get();
        if (done)
            *done = 1;
    }
    std::vector<double> asked;
    std::vector<std::unique_ptr<CONTOUR>> made;

private:
    MAKE make_;
};

TEST(SortContoursByAngle, FromTheSmallestNameWithDuplicatesSetAside)
{
    CONTOURS in;
    CONTOUR* b = in.add(MakeContour(Stone(200, 350, 350, 50), 1.0));
    CONTOUR* a1 = in.add(MakeContour(Stone(200, 350, 350, 40), 2.0));
    CONTOUR* same = in.add(MakeContour(Stone(200, 350, 350, 40), 2.5));  // a1's points
    CONTOUR* a2 = in.add(MakeContour(Stone(200, 352, 350, 40), 0.5));
    in.add(MakeContour(Stone(200, 351, 350, 40), 1.5, 0));  // not closed: left out
    b->setName("b");
    a1->setName("a");
    same->setName("c");
    a2->setName("a");

    LIST ring, duplicates;
    SortContoursByAngle(ring, in.list, duplicates);
    // Of the two named "a" the later one starts the ring.
    EXPECT_EQ(RingContours(ring), (std::vector<CONTOUR*>{a2, b, a1}));
    const std::vector<double> angles = RingAngles(ring);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[0], 0.5, 1e-12);
    EXPECT_NEAR(angles[1], 1.0, 1e-12);
    EXPECT_NEAR(angles[2], 2.0, 1e-12);
    ASSERT_EQ(duplicates.listSize, 1u);
    EXPECT_EQ(static_cast<RING_ITEM*>(duplicates.fPtr)->contour, same);

    // Sub-pixel data makes the points differ.
    same->subpixel = {5, 0, 0, 0, 0};
    SortContoursByAngle(ring, in.list, duplicates);
    EXPECT_EQ(ring.listSize, 4u);
}

TEST(CoversFullTurn, ClosedContoursOnlyAndTheLargestGapStrictlyBelowASixthOfPi)
{
    struct CASE {
        const char* name;
        int count;
        int unclosed;  // of them, every unclosed-th is not closed (0: none)
        bool covers;
    };
    const CASE cases[] = {
        {"8 evenly spaced", 8, 0, false},
        {"12 at pi / 6", 12, 0, false},
        {"13 evenly spaced", 13, 0, true},
        {"24, every second not closed", 24, 2, false},
    };
    for (const CASE& c : cases) {
        CONTOURS in;
        for (int i = 0; i < c.count; ++i)
            in.add(MakeContour(Stone(200, 350, 350, 50), i * 2 * PI / c.count, c.unclosed && i % c.unclosed ? 0 : 1));
        EXPECT_EQ(CoversFullTurn(in.list), c.covers) << c.name;
    }
}

std::unique_ptr<CONTOUR> FreshStone(double angle) { return MakeContour(Stone(190, 360, 340, 45), angle); }

TEST(BuildContourRing, IdenticalNeighboursArePhotographedAgainAndTheRingClosesAtZero)
{
    CONTOURS in;
    in.add(MakeContour(Stone(200, 350, 350, 50), 1.0));
    in.add(MakeContour(Stone(200, 350, 350, 50), 2.0));  // the same silhouette
    CONTOUR* last = in.add(MakeContour(Stone(200, 340, 350, 50), 2 * PI - 1e-10));
    Requester requester(FreshStone);
    LIST ring;
    BuildContourRing(ring, in.list, requester);
    ASSERT_EQ(requester.asked.size(), 1u);
    EXPECT_NEAR(requester.asked[0], 2.0, 1e-12);
    const std::vector<double> angles = RingAngles(ring);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_EQ(RingContours(ring)[0], last);
    EXPECT_EQ(angles[0], 0);
    EXPECT_NEAR(angles[1], 1.0, 1e-12);
    EXPECT_NEAR(angles[2], 2.0, 1e-12);
    EXPECT_EQ(RingContours(ring)[2], requester.made[0].get());

    // A refused photo leaves the duplicate out.
    Requester refusing;
    BuildContourRing(ring, in.list, refusing);
    EXPECT_EQ(ring.listSize, 2u);
}

TEST(BuildHalfTurnRing, TheFarHalfFoldsOntoTheNearOne)
{
    CONTOURS in;
    for (int i = 0; i < 12; ++i)
        in.add(MakeContour(Stone(200, 300 + 3 * i, 350, 40), i * PI / 6));
    Requester requester;
    LIST ring;
    BuildHalfTurnRing(ring, in.list, requester);
    // The views at pi + k pi / 6 land on k pi / 6 and are dropped there.
    const std::vector<double> angles = RingAngles(ring);
    ASSERT_EQ(angles.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(angles[static_cast<size_t>(k)], k * PI / 6, 1e-9);
    EXPECT_TRUE(requester.asked.empty());
}

// ---------------------------------------------------------------------------

// A square pillar with a bevelled top turning about the vertical axis: its
// width is least when a face looks at the camera. A speck away from the
// frame, as long as the angle in thousandths (modulo 300), keeps the point
// data of neighbouring photos apart; the outline leaves it out.
std::unique_ptr<CONTOUR> Pillar(double angle)
{
    const int half = static_cast<int>(std::lround(60 * (std::fabs(std::cos(angle)) + std::fabs(std::sin(angle)))));
    auto c = MakeContour(Stone(256 - half, 256 + half, 300, 30), angle);
    const int speck = 2 + static_cast<int>(std::lround(angle * 1000) % 300);
    for (int x = 0; x < speck; ++x)
        c->points.push_back(PIXEL_POINT{static_cast<int16_t>(20 + x), 20});
    return c;
}

struct SETTINGS_GUARD {
    int32_t* add = static_cast<int32_t*>(RegistryValue("Add Contours"));
    int32_t* holder = static_cast<int32_t*>(RegistryValue("findHolder"));
    int32_t savedAdd = *add, savedHolder = *holder;
    ~SETTINGS_GUARD()
    {
        *add = savedAdd;
        *holder = savedHolder;
    }
};

TEST(PhotoProfileSeries, TwentyRingItemsMakeASeries)
{
    for (int size : {19, 20}) {
        CONTOURS in;
        LIST ring;
        for (int i = 0; i < size; ++i)
            ring.addLast(new RING_ITEM(in.add(Pillar(i * 2 * PI / size)), i * 2 * PI / size));
        Requester requester;
        PHOTO_PROFILE_SERIES series(ring, true, requester, nullptr);
        EXPECT_EQ(series.profiles.count, size == 20 ? 20 : 0) << size;
        EXPECT_EQ(series.halves.count, size == 20 ? 20 : 0) << size;
        if (size == 20) {
            EXPECT_EQ(series.profiles.data[3].contour, in.owned[3].get());
            EXPECT_EQ(series.profiles.data[3].points.count, 6);
        }
        EXPECT_TRUE(requester.asked.empty());
    }
}

TEST(PhotoProfileSeries, MissingKeysAreAskedForOnceAtTheirStep)
{
    CONTOURS in;
    LIST ring;
    for (int i = 0; i < 20; ++i)
        ring.addLast(new RING_ITEM(in.add(Pillar(i * 2 * PI / 20)), i * 2 * PI / 20));

    // Key 160 is the profile at 2 pi / 20; 7 and 9 are missing, 7 twice.
    const double wanted[] = {7 * PROFILE_ANGLE_STEP, 160 * PROFILE_ANGLE_STEP, 9 * PROFILE_ANGLE_STEP,
                             7 * PROFILE_ANGLE_STEP + 1e-6};
    const DOUBLE_ARRAY_REF arrays[] = {DOUBLE_ARRAY_REF{const_cast<double*>(wanted), 4}};

    Requester refusing;
    PHOTO_PROFILE_SERIES dry(ring, true, refusing, nullptr);
    dry.ensureProfiles(arrays, 1);
    ASSERT_EQ(refusing.asked.size(), 2u);
    EXPECT_DOUBLE_EQ(refusing.asked[0], 7 * PROFILE_ANGLE_STEP);
    EXPECT_DOUBLE_EQ(refusing.asked[1], 9 * PROFILE_ANGLE_STEP);
    EXPECT_EQ(dry.index.count, 20u);
    EXPECT_EQ(dry.extraProfiles.listSize, 0u);

    Requester answering(Pillar);
    PHOTO_PROFILE_SERIES series(ring, true, answering, nullptr);
    series.ensureProfiles(arrays, 1);
    ASSERT_EQ(answering.asked.size(), 2u);
    EXPECT_EQ(series.index.count, 22u);
    const PROFILE* p = series.profileOfKey(9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->contour, answering.made[1].get());
    EXPECT_DOUBLE_EQ(p->angle, 9 * PROFILE_ANGLE_STEP);
    // Asked again, nothing is missing.
    series.ensureProfiles(arrays, 1);
    EXPECT_EQ(answering.asked.size(), 2u);
}

TEST(PhotoProfileSeries, HalfTurnFoldsTheFarSideMirrored)
{
    CONTOURS in;
    LIST ring;
    for (int i = 0; i < 20; ++i)
        ring.addLast(new RING_ITEM(in.add(MakeContour(Stone(200, 330, 350, 40), 0.1 * i)), 0.1 * i));
    CONTOUR* far = in.add(MakeContour(Stone(200, 300, 350, 40), 4.0));
    ring.addLast(new RING_ITEM(far, 4.0));
    Requester requester;
    PHOTO_PROFILE_SERIES series(ring, false, requester, nullptr);
    const PROFILE* p = series.profileOfKey(ProfileStepKey(4.0 - PI));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->contour, far);
    EXPECT_NEAR(p->angle, 4.0 - PI, 1e-12);
    // Mirrored: the right side (x 300 - 255.5) now lies on the left, and
    // the order is reversed.
    ASSERT_EQ(p->points.count, 6);
    EXPECT_NEAR(p->points.data[0].x, -(300 - 255.5), 1e-9);
    EXPECT_NEAR(p->points.data[5].x, -(200 - 255.5), 1e-9);
}

TEST(ContourZoneWidths, NinePointsAndTheWholeSilhouetteFirst)
{
    SETTINGS_GUARD guard;
    *guard.holder = 0;
    // Eight corners, the last and the first joined along the bottom edge,
    // make 8 points; a bevel at the lower right makes 9.
    const std::vector<PIXEL_POINT> eight = {{200, 511}, {200, 420}, {230, 390}, {260, 390},
                                            {290, 360}, {320, 390}, {350, 390}, {350, 511}};
    std::vector<PIXEL_POINT> nine(eight.begin(), eight.end() - 1);
    nine.push_back({350, 500});
    nine.push_back({361, 511});

    double axis = 7;
    RANGE_ARRAY left, right;
    GROWABLE_ARRAY<ZONE_WIDTH> widths;
    left.setCount(2);
    right.setCount(1);
    *widths.addNew() = ZONE_WIDTH{1, 2, 3};
    auto c8 = MakeContour(eight, 0);
    EXPECT_FALSE(ContourZoneWidths(*c8, axis, left, right, widths));
    EXPECT_EQ(left.count, 0u);
    EXPECT_EQ(right.count, 0u);
    EXPECT_EQ(widths.count, 0u);

    auto c9 = MakeContour(nine, 0);
    ASSERT_TRUE(ContourZoneWidths(*c9, axis, left, right, widths));
    // The top point.
    EXPECT_NEAR(axis, 290 - 255.5, 1e-9);
    ASSERT_GT(widths.count, 0u);
    EXPECT_EQ(widths.data[0].edge, 0);
    EXPECT_NEAR(widths.data[0].middle, ((255.5 - 511) + (255.5 - 360) - 0.05 * 151) / 2, 1e-9);
    EXPECT_EQ(widths.count, 1u + left.count + right.count);

    // With "findHolder" the station's holder at z = -200 cuts the bottom
    // corners off: 8 points again.
    double* row = static_cast<double*>(RegistryValue("CurrentHolder"));
    const std::vector<double> saved(row, row + 4);
    const double holder[4] = {0, 0, -1, -200};
    SetHolderPlane(holder);
    *guard.holder = 1;
    EXPECT_FALSE(ContourZoneWidths(*c9, axis, left, right, widths));
    EXPECT_EQ(widths.count, 0u);
    SetHolderPlane(saved.data());
}

TEST(RefineContourSeries, SmallSeriesOrAddingSwitchedOffPassEverythingOn)
{
    SETTINGS_GUARD guard;
    struct CASE {
        const char* name;
        int count;
        int addContours;
    };
    const CASE cases[] = {{"49 contours", 49, 1}, {"50 contours, adding off", 50, 0}};
    for (const CASE& c : cases) {
        *guard.add = c.addContours;
        CONTOURS in;
        for (int i = 0; i < c.count; ++i)
            in.add(Pillar(i * 2 * PI / c.count));
        CONTOUR kept;
        LinkList unselected, selected;
        selected.add(&kept);
        Requester requester(Pillar);
        RefineContourSeries(in.list, requester, false, unselected, selected);
        ASSERT_EQ(unselected.getCount(), c.count) << c.name;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(unselected.get(i), in.owned[static_cast<size_t>(i)].get()) << c.name;
            EXPECT_EQ(in.owned[static_cast<size_t>(i)]->contourFlags, 0) << c.name;
        }
        ASSERT_EQ(selected.getCount(), 1) << c.name;
        EXPECT_EQ(selected.get(0), &kept) << c.name;
        EXPECT_TRUE(requester.asked.empty()) << c.name;
    }
}

TEST(RefineContourSeries, FewUsableContoursGiveTheRingSplitByTheMark)
{
    SETTINGS_GUARD guard;
    *guard.add = 1;
    *guard.holder = 0;
    // 60 photos over the turn, only every fourth one closed: 15 ring items,
    // too few for a series; the unclosed ones drop out.
    CONTOURS in;
    for (int i = 0; i < 60; ++i)
        in.add(MakeContour(Stone(200, 300 + i, 350, 40), i * 2 * PI / 60, i % 4 ? 0 : 1));
    in.owned[8]->contourFlags = CONTOUR_CHOSEN;
    CONTOUR stale;
    LinkList unselected, selected;
    selected.add(&stale);
    Requester requester(Pillar);
    RefineContourSeries(in.list, requester, false, unselected, selected);
    EXPECT_TRUE(requester.asked.empty());
    ASSERT_EQ(selected.getCount(), 1);
    EXPECT_EQ(selected.get(0), in.owned[8].get());
    ASSERT_EQ(unselected.getCount(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(static_cast<CONTOUR*>(unselected.get(i))->status, 1);
}

// The contours of a list, in order.
std::vector<OBJECT*> Objects(const LinkList& list)
{
    std::vector<OBJECT*> out;
    for (int i = 0; i < list.getCount(); ++i)
        out.push_back(list.get(i));
    return out;
}

TEST(RefineContourSeries, TheDryRunMarksOnlyContoursThatAreThere)
{
    SETTINGS_GUARD guard;
    *guard.add = 1;
    *guard.holder = 0;
    struct CASE {
        const char* name;
        int count;
        double span;
    };
    const CASE cases[] = {{"full turn", 800, 2 * PI}, {"half turn", 400, PI}};
    for (const CASE& c : cases) {
        CONTOURS in;
        for (int i = 0; i < c.count; ++i)
            in.add(Pillar(i * c.span / c.count));
        Requester refusing;
        LinkList unselected, selected;
        RefineContourSeries(in.list, refusing, false, unselected, selected);
        EXPECT_FALSE(refusing.asked.empty()) << c.name;
        ASSERT_GT(selected.getCount(), 0) << c.name;
        std::vector<OBJECT*> all = Objects(unselected);
        for (OBJECT* o : Objects(selected)) {
            EXPECT_TRUE(static_cast<CONTOUR*>(o)->contourFlags & CONTOUR_CHOSEN) << c.name;
            all.push_back(o);
        }
        // Nothing new came and nothing was replaced.
        ASSERT_EQ(all.size(), static_cast<size_t>(c.count)) << c.name;
        std::sort(all.begin(), all.end());
        std::vector<OBJECT*> input = Objects(in.list);
        std::sort(input.begin(), input.end());
        EXPECT_EQ(all, input) << c.name;
        for (OBJECT* o : Objects(unselected))
            EXPECT_FALSE(static_cast<CONTOUR*>(o)->contourFlags & CONTOUR_CHOSEN) << c.name;
    }

    CONTOURS in;
    const int n = 800;
    for (int i = 0; i < n; ++i)
        in.add(Pillar(i * 2 * PI / n));
    Requester refusing;
    LinkList unselected, selected;
    RefineContourSeries(in.list, refusing, false, unselected, selected);
    // The dry run leaves the same marks.
    std::vector<int> marks;
    for (auto& c : in.owned) {
        marks.push_back(c->contourFlags);
        c->contourFlags = 0;
    }
    DryRunContourSeries(in.list);
    for (size_t i = 0; i < in.owned.size(); ++i)
        EXPECT_EQ(in.owned[i]->contourFlags, marks[i]) << i;
}

TEST(RefineContourSeries, NewPhotosAreChosenWithTheirOppositesAndReplaceTheirNeighbours)
{
    SETTINGS_GUARD guard;
    *guard.add = 1;
    *guard.holder = 0;
    for (bool addOnly : {false, true}) {
        CONTOURS in;
        const int n = 100;
        for (int i = 0; i < n; ++i)
            in.add(Pillar(i * 2 * PI / n));
        Requester requester(Pillar);
        LinkList unselected, selected;
        RefineContourSeries(in.list, requester, addOnly, unselected, selected);
        ASSERT_FALSE(requester.made.empty()) << addOnly;
        std::vector<double> freshAngles;
        for (OBJECT* o : Objects(selected)) {
            EXPECT_TRUE(static_cast<CONTOUR*>(o)->contourFlags & CONTOUR_CHOSEN) << addOnly;
            for (auto& m : requester.made)
                if (m.get() == o)
                    freshAngles.push_back(ContourViewAngle(m.get()));
        }
        const int fresh = static_cast<int>(freshAngles.size());
        EXPECT_GT(fresh, 0) << addOnly;
        // Every new view chosen has its opposite among the new ones.
        for (double a : freshAngles) {
            double best = 4;
            for (double b : freshAngles) {
                double d = std::fabs(a - b);
                d = d > PI ? 2 * PI - d : d;
                best = std::min(best, std::fabs(d - PI));
            }
            EXPECT_LE(best, 0.0017) << a;
        }
        // Without addOnly each new photo replaces at most one old neighbour,
        // and some do; with it none goes.
        const int total = unselected.getCount() + selected.getCount();
        if (addOnly) {
            EXPECT_EQ(total, n + fresh);
        } else {
            EXPECT_LT(total, n + fresh);
            EXPECT_GE(total, n);
        }
    }
}

// ---------------------------------------------------------------------------

TEST(BuildContourPolygon, BorderJoinsAndPieces)
{
    // A one-segment run from the left edge to the top one keeps its
    // midpoint: two segments, then the corner of the frame.
    CONTOUR_BODY_PARAMS exact;
    exact.tolerance = 0;
    auto chop = MakeContour({{0, 1}, {1, 0}}, 0);
    CONTOUR_POLYGON polygon;
    BuildContourPolygon(polygon, *chop, exact);
    ASSERT_EQ(polygon.count, 4);
    ASSERT_EQ(polygon.points.size(), 5u);
    const DEVORU2 want[] = {Picture(0, 1), DEVORU2(0.5 - 255.5, 255.5 - 0.5), Picture(1, 0), Picture(0, 0),
                            Picture(0, 1)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(polygon.points[static_cast<size_t>(i)].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(polygon.points[static_cast<size_t>(i)].y, want[i].y, 1e-9) << i;
    }
    EXPECT_TRUE(polygon.pieces.empty());
    EXPECT_TRUE(polygon.pointFlags.empty());

    // Group 1 on the bottom edge: both ends go straight out to the limit
    // (2N) and the outline runs along it, with no corner.
    CONTOUR_BODY_PARAMS grouped;
    grouped.flags = 0x1000;
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    BuildContourPolygon(polygon, *stone, grouped);
    // The sides run on down to the limit (their points on the edge merge
    // away): (200, 400), (250, 350), (300, 350), (350, 400), (350, 1024),
    // (200, 1024).
    ASSERT_EQ(polygon.count, 6);
    const DEVORU2 along[] = {Picture(200, 400), Picture(250, 350),  Picture(300, 350),
                             Picture(350, 400), Picture(350, 1024), Picture(200, 1024)};
    const auto start = std::find(polygon.points.begin(), polygon.points.end() - 1, along[0]) - polygon.points.begin();
    ASSERT_LT(start, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(polygon.points[static_cast<size_t>((start + k) % 6)], along[k]) << k;
    EXPECT_EQ(polygon.points[6], polygon.points[0]);

    // With a holder plane a left-to-right chain starting lower than it
    // ends closes as a piece; with no outline left the outline is the
    // stand-in square.
    const PLANE holder(DEVORU(0, 0, 1), 1000);
    CONTOUR_BODY_PARAMS held;
    held.holderPlane = &holder;
    auto arch = MakeContour({{0, 400}, {100, 300}, {411, 300}, {511, 300}}, 0);
    BuildContourPolygon(polygon, *arch, held);
    ASSERT_EQ(polygon.count, 4);
    EXPECT_EQ(polygon.points[0], DEVORU2(1024, 1024));
    EXPECT_EQ(polygon.points[2], DEVORU2(-1024, -1024));
    ASSERT_EQ(polygon.pieces.size(), 1u);
    EXPECT_EQ(polygon.pieces[0].front(), Picture(0, 400));
    EXPECT_EQ(polygon.pieces[0].back(), Picture(511, 300));
    // Without it the same chain is joined along the frame.
    BuildContourPolygon(polygon, *arch, CONTOUR_BODY_PARAMS());
    EXPECT_TRUE(polygon.pieces.empty());
    EXPECT_GT(polygon.count, 4);

    polygon.release();
    EXPECT_EQ(polygon.count, 0);
    EXPECT_TRUE(polygon.points.empty());
}

TEST(BuildContourPolygon, SubpixelBlocksOfTheWrongLengthAreIgnored)
{
    auto plain = MakeContour(Stone(200, 350, 350, 50), 0);
    CONTOUR_POLYGON want;
    BuildContourPolygon(want, *plain, CONTOUR_BODY_PARAMS());
    const uint32_t n = static_cast<uint32_t>(plain->points.size());
    auto block = [](uint32_t length, size_t held, uint8_t bits) {
        std::vector<uint8_t> b(held, 0);
        for (int i = 0; i < 4 && static_cast<size_t>(i) < held; ++i)
            b[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        if (held > 4)
            b[4] = bits;
        return b;
    };
    // Announced as two bytes a point but shorter, longer than what is held,
    // cut inside the length word: each is passed over.
    const std::vector<std::vector<uint8_t>> blocks = {block(2 * n + 5, n + 5, 3), block(2 * n + 5, 2 * n + 4, 3),
                                                      block(n + 4, n + 4, 3), block(5, 3, 3)};
    for (const std::vector<uint8_t>& b : blocks) {
        auto c = MakeContour(Stone(200, 350, 350, 50), 0);
        c->subpixel = b;
        CONTOUR_POLYGON got;
        BuildContourPolygon(got, *c, CONTOUR_BODY_PARAMS());
        ASSERT_EQ(got.count, want.count) << b.size();
        for (int i = 0; i <= got.count; ++i)
            EXPECT_EQ(got.points[static_cast<size_t>(i)], want.points[static_cast<size_t>(i)]) << b.size();
    }
}

// ---------------------------------------------------------------------------

CONTOUR_POLYGON Square(double a, double x0, double y0)
{
    CONTOUR_POLYGON p;
    p.count = 4;
    p.points = {DEVORU2(x0, y0), DEVORU2(x0 + a, y0), DEVORU2(x0 + a, y0 + a), DEVORU2(x0, y0 + a), DEVORU2(x0, y0)};
    return p;
}

BASIS UnitPlacement()
{
    BASIS b;
    b.scale = 1;
    return b;
}

// Every plane leaves the point inside.
void ExpectOutwardPlanes(const FaceMesh& mesh, int firstSide, int lastSide, const DEVORU& inside)
{
    for (int j = firstSide; j < lastSide; ++j) {
        const PLANE& p = mesh.sides[j].plane;
        EXPECT_LT((p.normal | inside) + p.d, 0) << "side " << j;
    }
}

TEST(ContourPrism, ASquareSweptIntoABoxAndAPieceIntoASecondOne)
{
    const double a = 3;
    FaceMesh box;
    ASSERT_TRUE(InitContourPrism(box, UnitPlacement(), Square(a, 0, 0), 1, nullptr));
    EXPECT_EQ(box.nv, 8);
    EXPECT_EQ(box.nb, 12);
    EXPECT_EQ(box.ns, 6);
    EXPECT_NEAR(box.volume(), 2 * a * a, 1e-9);
    ExpectOutwardPlanes(box, 0, 6, DEVORU(0, a / 2, a / 2));
    EXPECT_EQ(CheckFaceMesh(box, MESH_CHECK_ALL & ~MESH_CHECK_SMALL_SIDES, 0), 1);

    CONTOUR_POLYGON two = Square(a, 0, 0);
    two.pieces.push_back({DEVORU2(10, 0), DEVORU2(12, 0), DEVORU2(12, 2), DEVORU2(10, 2)});
    FaceMesh both;
    ASSERT_TRUE(InitContourPrism(both, UnitPlacement(), two, 1, nullptr));
    EXPECT_EQ(both.nv, 16);
    EXPECT_EQ(both.nb, 24);
    EXPECT_EQ(both.ns, 12);
    EXPECT_NEAR(both.volume(), 2 * a * a + 2 * 4, 1e-9);
    ExpectOutwardPlanes(both, 0, 6, DEVORU(0, a / 2, a / 2));
    ExpectOutwardPlanes(both, 6, 12, DEVORU(0, 11, 1));
    // The piece's sides use its own vertices only.
    for (int j = 6; j < 12; ++j)
        for (const uint16_t* v = both.sides[j].loop; v == both.sides[j].loop || *v != both.sides[j].loop[0]; ++v)
            EXPECT_GE(*v, 8);

    // A placement moves every vertex: scale 2, shifted by (5, 0, 0).
    BASIS moved = UnitPlacement();
    moved.scale = 2;
    moved.shift = DEVORU(5, 0, 0);
    FaceMesh big;
    ASSERT_TRUE(InitContourPrism(big, moved, Square(a, 0, 0), 1, nullptr));
    EXPECT_NEAR(big.volume(), 8 * 2 * a * a, 1e-9);
    EXPECT_EQ(big.vertices[0].x, 7);

    // A clockwise outline makes the same box, its sides facing outwards.
    CONTOUR_POLYGON clockwise = Square(a, 0, 0);
    std::reverse(clockwise.points.begin(), clockwise.points.end());
    FaceMesh turned;
    ASSERT_TRUE(InitContourPrism(turned, UnitPlacement(), clockwise, 1, nullptr));
    EXPECT_NEAR(turned.volume(), 2 * a * a, 1e-9);
    ExpectOutwardPlanes(turned, 0, 6, DEVORU(0, a / 2, a / 2));

    FaceMesh none;
    EXPECT_TRUE(InitContourPrism(none, UnitPlacement(), CONTOUR_POLYGON(), 1, nullptr));
    EXPECT_EQ(none.ns, 0);
}

TEST(ContourPrism, ACameraAtAFiniteDistanceMakesACone)
{
    const CONTOUR_POLYGON square = Square(4, 0, 0);
    CAMERA_FRAME frame;
    frame.width = 2;
    frame.height = 1;

    // Below the threshold: the prism.
    frame.distance = 0.005;
    FaceMesh prism;
    ASSERT_TRUE(InitContourPrism(prism, UnitPlacement(), square, 1000, &frame));
    for (int i = 0; i < prism.nv; ++i)
        EXPECT_EQ(std::fabs(prism.vertices[i].x), 1000);

    frame.distance = 500;
    FaceMesh cone;
    ASSERT_TRUE(InitContourPrism(cone, UnitPlacement(), square, 1000, &frame));
    for (int i = 0; i < 4; ++i) {
        const DEVORU2& p = square.points[static_cast<size_t>(i)];
        const DEVORU& top = cone.vertices[2 * i];
        const DEVORU& bottom = cone.vertices[2 * i + 1];
        EXPECT_NEAR(top.x, 495, 1e-9);
        EXPECT_NEAR(top.y, 2 + 0.01 * (p.x - 2), 1e-9);
        EXPECT_NEAR(top.z, 1 + 0.01 * (p.y - 1), 1e-9);
        EXPECT_NEAR(bottom.x, -1000, 1e-9);
        EXPECT_NEAR(bottom.y, 2 + 3 * (p.x - 2), 1e-9);
        EXPECT_NEAR(bottom.z, 1 + 3 * (p.y - 1), 1e-9);
    }
    ExpectOutwardPlanes(cone, 0, 6, DEVORU(0, 2, 1));
}

TEST(ContourPrism, FromAContourWithItsPlacement)
{
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    CONTOUR_BODY_PARAMS params;
    params.halfDepth = 10;
    std::unique_ptr<CONTOUR_POLYGON> polygon;
    std::unique_ptr<FaceMesh> mesh(MakeContourPrism(*stone, params, &polygon));
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->count, 6);
    EXPECT_EQ(mesh->nv, 12);
    EXPECT_EQ(mesh->ns, 8);
    // Scale 256 / 256: the volume is 2S times the outline's area.
    double area = 0;
    for (int i = 0; i < polygon->count; ++i)
        area += polygon->points[static_cast<size_t>(i)] & polygon->points[static_cast<size_t>(i) + 1];
    EXPECT_NEAR(std::fabs(mesh->volume()), 20 * std::fabs(area) / 2, 1e-6);

    // The reduction flags its corners and keeps the outline closed.
    params.simplifyVersion = 1;
    params.tolerance = 1;
    polygon = MakeContourPolygon(*stone, params);
    ASSERT_EQ(polygon->count, 6);
    ASSERT_EQ(polygon->pointFlags.size(), 7u);
    EXPECT_EQ(polygon->points.front(), polygon->points.back());
    EXPECT_EQ(std::count(polygon->pointFlags.begin(), polygon->pointFlags.end(), 2), 2);  // the two bottom corners

    // Two points or fewer: no body. A run of two pixels on the left edge
    // outlines as two points.
    CONTOUR_BODY_PARAMS exact;
    exact.tolerance = 0;
    auto stub = MakeContour({{0, 10}, {0, 11}}, 0);
    polygon.reset();
    EXPECT_EQ(MakeContourPrism(*stub, exact, &polygon), nullptr);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->count, 2);
    auto dot = MakeContour({{100, 511}}, 0);
    EXPECT_EQ(BuildContourBody(*dot, CONTOUR_BODY_PARAMS()), nullptr);
}

TEST(ContourPrism, ThreadsBuildWithTheirOwnCameraFrames)
{
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    double volumes[2] = {0, 0};
    auto build = [&](int k) {
        const CAMERA_FRAME frame = CurrentCameraFrame();
        CONTOUR_BODY_PARAMS params;
        params.cameraFrame = &frame;
        for (int i = 0; i < 20; ++i) {
            std::unique_ptr<FaceMesh> mesh(BuildContourBody(*stone, params));
            volumes[k] = mesh ? mesh->volume() : -1;
        }
    };
    std::thread first(build, 0), second(build, 1);
    first.join();
    second.join();
    EXPECT_NE(volumes[0], 0);
    EXPECT_NE(volumes[0], -1);
    EXPECT_EQ(volumes[0], volumes[1]);
    const CAMERA_FRAME frame = CurrentCameraFrame();
    EXPECT_EQ(frame.axis.x, 1);
    EXPECT_EQ(frame.origin.x, 0);
}

// ---------------------------------------------------------------------------

std::unique_ptr<CONTOUR> MakeTurned(double spinAngle, const char* name)
{
    auto c = std::make_unique<CONTOUR>();
    c->setName(name);
    c->halfSize = 256;
    c->status = 1;
    c->points = Chain(Stone(200, 350, 350, 50));
    FULL_BASIS* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), spinAngle), DEVORU(0, 0, 0), 512, 0));
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), basis);
    return c;
}

TEST(ContourPlacement, PlacementsAnglesAndNames)
{
    CONTOUR bare;
    bare.setName("C");
    BASIS b;
    ContourPlacement(b, &bare);
    EXPECT_EQ(b.scale, 0.00390625);
    EXPECT_EQ(b.flags, 0);
    EXPECT_EQ(ContourAngle(&bare), 2 * PI);
    NameContourByAngle(&bare);
    EXPECT_STREQ(bare.getName(), "C 000.00  270.00  090.00");

    auto turned = MakeTurned(PI / 6, "P");
    ContourPlacement(b, turned.get());
    EXPECT_EQ(b.scale, 2);
    EXPECT_NEAR(ContourAngle(turned.get()), PI / 6, 1e-12);
    NameContourByAngle(turned.get());
    EXPECT_STREQ(turned->getName(), "P 030.00  240.00  060.00");

    auto nearlyFull = MakeTurned(359.9999999999 / 57.29577951308232, "F");
    NameContourByAngle(nearlyFull.get());
    EXPECT_STREQ(nearlyFull->getName(), "F 000.00  270.00  090.00");

    auto late = MakeTurned(200 * PI / 180, "L");
    NameContourByAngle(late.get());
    EXPECT_STREQ(late->getName(), "L 200.00  070.00  250.00");

    // The plane map of the turned contour: scale 2, turned about the axis.
    CONTOUR_PLANE_TRANSFORM map;
    ContourPlaneTransform(map, turned.get());
    EXPECT_EQ(map.scale, 2);
    EXPECT_NEAR(map.cosine * map.cosine + map.minusSine * map.minusSine, 1, 1e-12);
    BASIS inverse;
    ContourInverseTransform(inverse, turned.get());
    EXPECT_EQ(inverse.scale, 2);
    EXPECT_EQ(inverse.flags, 0);
}

TEST(ContourPlacement, AngleListsSetRepeatedPhotosAside)
{
    CONTOURS scan;
    scan.add(MakeTurned(0.3, "b"));
    scan.add(MakeTurned(0.2, "a"));
    CONTOUR* repeat = scan.add(MakeTurned(0.25, "c"));
    CONTOUR* other = scan.add(MakeTurned(0.1, "d"));
    other->points.pop_back();
    scan.add(MakeTurned(0.4, "e"))->status = 0;
    LIST list;
    SortedContourAngleList(list, scan.list);
    std::vector<std::string> names;
    std::vector<bool> kept;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr) {
        const auto* item = static_cast<CONTOUR_ANGLE_ITEM*>(it);
        kept.push_back(item->contour != nullptr);
        names.push_back(item->contour ? item->contour->getName() : "-");
    }
    // From "a" (0.2): c repeats a's points, b repeats c's; d (0.1) differs.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "-", "-", "d"}));
    EXPECT_EQ(static_cast<CONTOUR_ANGLE_ITEM*>(list.fPtr->nextPtr)->angle, ContourAngle(repeat));
    list.deleteAll();

    LIST ring, duplicates;
    SortContoursByAngle(ring, scan.list, duplicates);
    EXPECT_EQ(ring.listSize + duplicates.listSize, 4);
    EXPECT_GE(duplicates.listSize, 1);
    ring.deleteAll();
    duplicates.deleteAll();
}

TEST(ContourPlacement, ProjectedPolygonsAndSums)
{
    auto stone = MakeTurned(0, "s");
    std::unique_ptr<CONTOUR_POLYGON> p = ProjectedContourPolygon(*stone, CONTOUR_BODY_PARAMS());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 6);
    auto small = MakeTurned(0, "t");
    small->points.resize(49);
    EXPECT_EQ(ProjectedContourPolygon(*small, CONTOUR_BODY_PARAMS()), nullptr);

    // Views of the entries that have a polygon, in the entries' order.
    LIST entries, views;
    entries.addLast(new CONTOUR_ANGLE_ITEM(small.get(), 0.1));
    entries.addLast(new CONTOUR_ANGLE_ITEM(stone.get(), 0.5));
    entries.addLast(new CONTOUR_ANGLE_ITEM(nullptr, 0.7));
    ContourViewList(views, CONTOUR_BODY_PARAMS(), entries);
    ASSERT_EQ(views.listSize, 1);
    const auto* view = static_cast<CONTOUR_VIEW*>(views.fPtr);
    EXPECT_EQ(view->contour, stone.get());
    EXPECT_EQ(view->polygon->count, 6);
    EXPECT_EQ(view->sine, std::sin(0.5));
    EXPECT_EQ(view->cosine, std::cos(0.5));
    views.deleteAll();
    entries.deleteAll();

    int w = 0, h = 0;
    EXPECT_FALSE(ContourFrameSize(nullptr, w, h));
    ASSERT_TRUE(ContourFrameSize(stone.get(), w, h));
    EXPECT_EQ(w, 511);
    EXPECT_EQ(h, 511);
    EXPECT_EQ(ContourName(nullptr), nullptr);
    EXPECT_STREQ(ContourName(stone.get()), "s");
    CONTOUR two;
    two.points = {{1, 2}, {3, 4}};
    EXPECT_EQ(ContourCoordinateSum(&two), 10);
    LinkList list;
    list.add(&two);
    list.add(small.get());
    double sum = 10;
    for (const PIXEL_POINT& q : small->points)
        sum += q.x + q.y;
    EXPECT_EQ(ContourListCoordinateSum(list), sum);
    EXPECT_EQ(ContourListPointCount(list), 51);
}

// A closed box traced from its top middle, at the view angle; below the
// holder's trace (world z = -100 at scale 1) it is width wide and 100 high.
std::unique_ptr<CONTOUR> Box(double angle, int width)
{
    const int16_t l = static_cast<int16_t>(256 - width / 2), r = static_cast<int16_t>(256 + width / 2);
    auto c = MakeTurned(angle, "box");
    c->points = Chain({{256, 100}, {l, 100}, {l, 456}, {r, 456}, {r, 100}, {257, 100}});
    FindLinkedFullBasis(c.get())->placement.scale = 256;
    return c;
}

TEST(DisableOutlierContours, SmallSectionsAmongTheirNeighboursAreSwitchedOff)
{
    // The holder plane z = -100 (-0.2 from the raise), stored as a station
    // stores it: the direction up, so the section is the box above it, whose
    // roundness falls as the box widens.
    double saved[4];
    std::memcpy(saved, RegistryValue("CurrentHolder"), sizeof saved);
    const double holder[4] = {0, 0, 1, 100.2};
    SetHolderPlane(holder);
    struct CASE {
        const char* name;
        int count;
        std::vector<int> outliers;
        int outlierWidth;
        bool off;
    };
    const CASE cases[] = {
        {"400 over a turn", 400, {123}, 440, true},
        {"a slight dip stays", 400, {123}, 338, false},
        {"98 are never thinned", 98, {40}, 200, false},
    };
    for (const CASE& c : cases) {
        CONTOURS scan;
        for (int i = 0; i < c.count; ++i) {
            const bool outlier = std::find(c.outliers.begin(), c.outliers.end(), i) != c.outliers.end();
            scan.add(Box(2 * PI * (i + 0.5) / c.count, outlier ? c.outlierWidth : 300));
        }
        DisableOutlierContours(scan.list);
        for (int i = 0; i < c.count; ++i) {
            const bool outlier = std::find(c.outliers.begin(), c.outliers.end(), i) != c.outliers.end();
            EXPECT_EQ(scan.owned[static_cast<size_t>(i)]->status, outlier && c.off ? 0 : 1) << c.name << " " << i;
        }
    }
    // More than a quarter rejected: nothing changes.
    CONTOURS many;
    for (int i = 0; i < 400; ++i)
        many.add(Box(2 * PI * (i + 0.5) / 400, i % 3 == 1 ? 200 : 300));
    DisableOutlierContours(many.list);
    for (const auto& contour : many.owned)
        EXPECT_EQ(contour->status, 1);
    SetHolderPlane(saved);
}

TEST(BuildContourPolygon, EndLinesLeadOutOfTheLimits)
{
    // The run starts on the left edge up a diagonal (group 2 there, the
    // left limit at -1000) and ends on the bottom edge. The start line
    // y = 300 - x leaves the limits leftward through the bottom (y = 511)
    // at x = -211: the lead-in is (L, B) -> P -> S, and S, on the line
    // from P, merges away.
    CONTOUR_BODY_PARAMS params;
    params.flags = 0x2 | 0x10000;
    params.margins[0] = -1000;
    params.endRun = 10;
    auto c = MakeContour({{0, 300}, {100, 200}, {400, 200}, {400, 511}}, 0);
    CONTOUR_POLYGON polygon;
    BuildContourPolygon(polygon, *c, params);
    const std::vector<DEVORU2> want = {Picture(100, 200), Picture(400, 200), Picture(400, 511),   Picture(511, 511),
                                       Picture(511, 0),   Picture(-1000, 0), Picture(-1000, 511), Picture(-211, 511)};
    ASSERT_EQ(polygon.count, static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(polygon.points[i].x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(polygon.points[i].y, want[i].y, 1e-6) << i;
    }

    // Both ends by their lines (groups 2 left and right): the outline runs
    // from the right end along its line to the crossing with the start's.
    CONTOUR_BODY_PARAMS both;
    both.flags = 0x202;
    both.endRun = 10;
    auto v = MakeContour({{0, 300}, {100, 200}, {411, 200}, {511, 300}}, 0);
    BuildContourPolygon(polygon, *v, both);
    // The lines y = 300 - x and y = x - 211 cross at (255.5, 44.5), on the
    // outline's left of E -> S; the ends on them merge away.
    const std::vector<DEVORU2> crossing = {Picture(100, 200), Picture(411, 200), DEVORU2(0, 211)};
    ASSERT_EQ(polygon.count, 3);
    for (size_t i = 0; i < crossing.size(); ++i) {
        EXPECT_NEAR(polygon.points[i].x, crossing[i].x, 1e-6) << i;
        EXPECT_NEAR(polygon.points[i].y, crossing[i].y, 1e-6) << i;
    }
}

TEST(SimplifyContourPoints, TheRefinedPointsFitTheirSpansCloserWithinTheTolerance)
{
    // A slightly bent line of quarter-pixel points.
    std::vector<DEVORU2> line;
    for (int i = 0; i <= 200; ++i)
        line.emplace_back(i * 0.25, 3 * std::sin(i * 0.02) + 0.25 * (i % 3));
    const double tolerance = 0.6;
    const std::vector<DEVORU2> plain = SimplifyContourPoints(line, tolerance);
    const std::vector<DEVORU2> refined = SimplifyContourPointsRefined(line, tolerance, 0.25);
    ASSERT_EQ(plain.size(), refined.size());
    ASSERT_GT(plain.size(), 2u);
    EXPECT_EQ(refined.front(), plain.front());
    EXPECT_EQ(refined.back(), plain.back());
    // Squared distances of every point from its span's chord.
    auto error = [&](const std::vector<DEVORU2>& kept, double& worst) {
        double sum = 0;
        worst = 0;
        size_t k = 0;
        for (const DEVORU2& p : line) {
            while (k + 2 < kept.size() && p.x > kept[k + 1].x)
                ++k;
            const DEVORU2 d = kept[k + 1] - kept[k];
            const double dist = std::fabs(d.x * (p.y - kept[k].y) - d.y * (p.x - kept[k].x)) / abs(d);
            worst = std::max(worst, dist);
            sum += dist * dist;
        }
        return sum;
    };
    double worstPlain = 0, worstRefined = 0;
    const double before = error(plain, worstPlain), after = error(refined, worstRefined);
    EXPECT_LT(after, before);
    EXPECT_LE(worstRefined, tolerance + 1e-9);
    for (size_t k = 0; k < plain.size(); ++k)
        EXPECT_LE(abs(refined[k] - plain[k]), tolerance) << k;
    EXPECT_EQ(SimplifyContourPointsRefined(line, 0, 0.25).size(), line.size());
}

TEST(FillContourBodyParams, FlagsLimitsAndTheDashedLine)
{
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    const double offsets[3] = {1, 2, 3};
    CAMERA_FRAME frame;
    CONTOUR_BODY_PARAMS p;
    // F: bits 2-3 = 2, 4-5 = 1, 12-13 = 3, 14-15 = 2 (bit 15 set, 14 clear).
    const uint32_t F = 0x8 | 0x10 | 0x3000 | 0x8000;
    FillContourBodyParams(p, 0.5, 1000, offsets, &frame, 10, 0.5, F, 0, *stone, nullptr, nullptr);
    EXPECT_EQ(p.tolerance, 0.5);
    EXPECT_EQ(p.halfDepth, 1000);
    EXPECT_EQ(p.cameraOffsets, offsets);
    EXPECT_EQ(p.cameraFrame, &frame);
    EXPECT_EQ(p.flags, 0xF0000u | 0x2 | 0x10 | 0x300 | 0x2000);
    EXPECT_EQ(p.margins[0], -512);
    EXPECT_EQ(p.margins[1], -1536);
    EXPECT_EQ(p.margins[2], 1024);
    EXPECT_EQ(p.margins[3], 1536);
    EXPECT_EQ(p.endRun, 10);
    EXPECT_EQ(p.windowBottom, KEY_UNSET);
    EXPECT_EQ(p.valueFlag, 0);

    // Values 52 and 91 on, the dashed line at row 480 above the frame's
    // bottom; F's bits 0-1 of 2 take the frame's bottom as the limit.
    PROPERTY_SET values;
    values.addInt(52, "v52", 1);
    values.addInt(91, "v91", 1);
    values.addBool(28, "dashed", true);
    values.addInt(29, "row", 480);
    CONTOUR_BODY_PARAMS q;
    FillContourBodyParams(q, 0.5, 1000, nullptr, &frame, 10, 0.5, F | 2, 3, *stone, &values, nullptr);
    EXPECT_EQ(q.flags & 0x180000u, 0x180000u);
    EXPECT_EQ(q.windowBottom, 480);
    EXPECT_EQ(q.margins[3], 511);
    EXPECT_EQ(q.valueFlag, 1);
    EXPECT_EQ(q.cameraFrame, nullptr);

    // A dashed line below the frame's bottom is refused.
    PROPERTY_SET low;
    low.addBool(28, "dashed", true);
    low.addInt(29, "row", 600);
    CONTOUR_BODY_PARAMS r;
    FillContourBodyParams(r, 0.5, 1000, nullptr, nullptr, 10, 0.5, 0, 0, *stone, &low, nullptr);
    EXPECT_EQ(r.windowBottom, KEY_UNSET);
}

TEST(ContourStretchBeyondPlane, TheExcursionAboveTheTraceOrTheWholeContour)
{
    // Far side z > -100: above picture row 355.5; the decoded points start
    // at the bottom right corner, below the trace.
    const PLANE holder(DEVORU(0, 0, -1), -100);
    auto box = Box(0, 300);
    DEVORU2_ARRAY points;
    int first = -1, last = -1, start = -1;
    ASSERT_TRUE(contourStretchBeyondPlaneMapped(*box, holder, points, first, last, start));
    ASSERT_EQ(points.count, static_cast<int>(box->points.size()));
    EXPECT_EQ(box->points[static_cast<size_t>(start)].x, 406);
    EXPECT_EQ(box->points[static_cast<size_t>(start)].y, 456);
    ASSERT_LT(first, last);
    for (int i = first + 1; i < last; ++i)
        EXPECT_GT(points.data[i].y, -100) << i;

    struct CASE {
        const char* name;
        PLANE plane;
    };
    const CASE whole[] = {
        {"nothing beyond the trace", PLANE(DEVORU(0, 0, -1), 300)},
        {"a plane parallel to the picture", PLANE(DEVORU(1, 0, 0), 0)},
        {"the first point beyond the trace", PLANE(DEVORU(0, 0, 1), 100)},
    };
    for (const CASE& c : whole) {
        ASSERT_TRUE(contourStretchBeyondPlaneMapped(*box, c.plane, points, first, last, start)) << c.name;
        EXPECT_EQ(first, 0) << c.name;
        EXPECT_EQ(last, points.count - 1) << c.name;
    }
    box->points.resize(8);
    EXPECT_FALSE(contourStretchBeyondPlaneMapped(*box, holder, points, first, last, start));
    auto open = Box(0, 300);
    open->status = 0;
    EXPECT_FALSE(contourStretchBeyondPlaneMapped(*open, holder, points, first, last, start));
}

// The settings the test source answers: value 52 on in the value object.
PROPERTY_SET* gContourSeriesValues = nullptr;
int ContourSeriesSettings(MODEL_BUILD_SETTINGS& settings, DISTORTION_MAP** transform)
{
    *transform = nullptr;
    gContourSeriesValues->addRef();  // the settings take this one over
    settings.setLevelDeviation(gContourSeriesValues);
    return 1;
}

TEST(ContourPrismFromSettings, TheModelBuildingsSettingsSetUpTheBody)
{
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    const double request[1] = {0.5};
    const MODEL_BUILD_SETTINGS_SOURCE old = SetModelBuildSettingsSource(nullptr);
    EXPECT_FALSE(ModelBuildValue52());
    EXPECT_EQ(ContourPrismFromSettings(*stone, request), nullptr);
    EXPECT_EQ(ContourPolygonFromSettings(*stone, request, nullptr), nullptr);

    auto* values = new PROPERTY_SET;
    values->addRef();
    values->addInt(52, "v52", 1);
    gContourSeriesValues = values;
    SetModelBuildSettingsSource(&ContourSeriesSettings);
    EXPECT_TRUE(ModelBuildValue52());
    std::unique_ptr<FaceMesh> mesh(ContourPrismFromSettings(*stone, request));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->ns, 8);
    // The current camera frame (distance 4000) narrows the body: not a prism.
    EXPECT_NE(std::fabs(mesh->vertices[0].y), std::fabs(mesh->vertices[1].y));
    std::unique_ptr<CONTOUR_POLYGON> polygon = ContourPolygonFromSettings(*stone, request, nullptr);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->count, 6);
    // A polygon of 3 points or fewer is not kept.
    auto chop = MakeContour({{0, 20}, {20, 0}}, 0);
    EXPECT_EQ(ContourPolygonFromSettings(*chop, request, nullptr), nullptr);
    SetModelBuildSettingsSource(old);
    gContourSeriesValues = nullptr;
    values->release();
}

}  // namespace contour_series_test
