#include "scan/ContourRing.h"
#include "scan/ContourSeries.h"
#include "ring_items.h"

#include "Device/StationState.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace contour_series_test {

constexpr double PI = M_PI;

// The pixel chain through the corners, one pixel step at a time (each
// coordinate moving towards the next corner); exact for axis-parallel and
// diagonal sides.
std::vector<PIXEL_POINT> Chain(const std::vector<PIXEL_POINT>& corners)
{
    std::vector<PIXEL_POINT> out{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        PIXEL_POINT p = out.back();
        while (p.x != corners[i].x || p.y != corners[i].y) {
            p.x = static_cast<int16_t>(p.x + (corners[i].x > p.x) - (corners[i].x < p.x));
            p.y = static_cast<int16_t>(p.y + (corners[i].y > p.y) - (corners[i].y < p.y));
            out.push_back(p);
        }
    }
    return out;
}

// A contour of the photo (frame 0 ... 511, half size 256), traced closed,
// seen at angle a (its camera turned by -a about z).
std::unique_ptr<CONTOUR> MakeContour(const std::vector<PIXEL_POINT>& corners, double angle, int status = 1)
{
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 256;
    c->status = status;
    c->points = Chain(corners);
    FULL_BASIS* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), -angle), DEVORU(0, 0, 0), 256, 0));
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), basis);
    return c;
}

// The photo point in the outline's units: x - 255.5, 255.5 - y.
DEVORU2 Picture(int x, int y)
{
    return DEVORU2(x - 255.5, 255.5 - y);
}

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
    POLYLINE_OPTIONS options;
    DEVORU2_ARRAY out;

    // Cut off by the bottom edge: closed along it.
    auto stone = MakeContour(Stone(200, 350, 350, 50), 0);
    ContourToPolyline(out, *stone, options);
    ExpectOutline(out, {Picture(200, 511), Picture(200, 400), Picture(250, 350), Picture(300, 350),
                        Picture(350, 400), Picture(350, 511)},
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
    ExpectOutline(out, {Picture(400, 511), Picture(400, 300), Picture(511, 300), Picture(511, 0),
                        Picture(0, 0), Picture(0, 511)},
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
                                      Picture(300, 350), Picture(350, 400), DEVORU2(94.5, -200)};
    // From the lowest point on: the bottom right corner first.
    const std::vector<DEVORU2> rotated = {whole[5], whole[0], whole[1], whole[2], whole[3], whole[4]};
    const CASE cases[] = {
        {"z = -200", PLANE(DEVORU(0, 0, 1), 200), 1, cut},
        {"z = -200, normal down, ends kept", PLANE(DEVORU(0, 0, -1), -200), 0, cut},
        {"below the stone", PLANE(DEVORU(0, 0, 1), 300), 1, rotated},
    };
    for (const CASE& c : cases) {
        POLYLINE_OPTIONS options;
        options.holderPlane = &c.holder;
        options.extendEnds = c.extendEnds;
        DEVORU2_ARRAY out;
        ContourToPolyline(out, *stone, options);
        ExpectOutline(out, c.want, c.name);
    }
}

TEST(ContourToPolyline, NothingWithoutARunAcrossTheFrame)
{
    POLYLINE_OPTIONS options;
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
    POLYLINE_OPTIONS options;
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
            in.add(MakeContour(Stone(200, 350, 350, 50), i * 2 * PI / c.count,
                               c.unclosed && i % c.unclosed ? 0 : 1));
        EXPECT_EQ(CoversFullTurn(in.list), c.covers) << c.name;
    }
}

std::unique_ptr<CONTOUR> FreshStone(double angle)
{
    return MakeContour(Stone(190, 360, 340, 45), angle);
}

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

}  // namespace contour_series_test
