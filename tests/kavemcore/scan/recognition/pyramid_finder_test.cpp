// The calibration pyramid from silhouettes: side planes, axis, ratio, the
// refinement of the sides, the scores and peaks, and the property-set entry.

#include "scan/recognition/PyramidFinder.h"
#include "PrintCapture.h"
#include "PyramidViews.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SupportPlanes.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/LinkList.h"
#include "scan/ReconSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pyramid_finder_test {

using namespace pyramidviews;

// Prints into a string while it lives.
class Printed {
public:
    Printed() : saved_(GetPrintFunction())
    {
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    ~Printed() { SetPrintFunction(saved_); }
    const std::string& text() const { return vt_test::CapturedPrint(); }

private:
    PRINT_FUNCTION saved_;
};

struct PyramidRun {
    bool ok = false;
    PLANE holder = Holder();
    BODY body;
    double ratio = 0;
};

void Build(PyramidRun& run, const RECON_SET& set, const std::vector<double>& nominal, int sideMode = 0, int cap = 0)
{
    PYRAMID_INPUT in;
    in.nominal = nominal.data();
    in.silhouettes = &set;
    in.sideMode = sideMode;
    in.capFlag = cap;
    in.holderPlane = &run.holder;
    in.body = &run.body;
    run.ok = BuildPyramidModel(in);
    run.ratio = in.ratio;
}

int SidesWithKey(const BODY& body, int key)
{
    int n = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        n += s->key == key;
    return n;
}

TEST(PyramidFinder, APerfectPyramidOnTheTurningAxisGivesRatioOneAndTheAxis)
{
    const std::vector<double> tilts{60, 60, 60, 60}, azimuths{20, 110, 200, 290};
    BODY pyramid;
    MakePyramid(pyramid, tilts, azimuths);
    for (int n : {200, 400}) {
        const auto views = Views(pyramid, n);
        const RECON_SET set(*views, Holder(), 0);
        PyramidRun run;
        Build(run, set, Nominal(tilts, azimuths));
        ASSERT_TRUE(run.ok) << n;
        EXPECT_NEAR(run.ratio, 1, 1e-6) << n;
        EXPECT_NEAR(run.holder.normal.x, 0, 1e-6) << n;
        EXPECT_NEAR(run.holder.normal.y, 0, 1e-6) << n;
        EXPECT_NEAR(run.holder.normal.z, -1, 1e-6) << n;
        EXPECT_EQ(run.holder.d, 0) << n;
        EXPECT_EQ(SidesWithKey(run.body, 1), 4) << n;
        EXPECT_NEAR(run.body.volume(), pyramid.volume(), 1e-4) << n;
    }
}


// A pyramid whose sides differ, so that the adjacency angles tell the sides
// apart; listed in the order the views meet them as their angle grows.
const std::vector<double> kTilts{52, 45, 48, 41}, kAzimuths{275, 190, 95, 10};

TEST(PyramidFinder, NominalAnglesTurnedByTwoSidesAreMatchedWithTheShift)
{
    BODY pyramid;
    MakePyramid(pyramid, kTilts, kAzimuths);
    const auto views = Views(pyramid, 400);
    const RECON_SET set(*views, Holder(), 0);
    for (int turn : {0, 1, 2, 3}) {
        std::vector<double> tilts, azimuths;
        for (int k = 0; k < 4; ++k) {
            tilts.push_back(kTilts[static_cast<size_t>((k + turn) % 4)]);
            azimuths.push_back(kAzimuths[static_cast<size_t>((k + turn) % 4)]);
        }
        PyramidRun run;
        Build(run, set, Nominal(tilts, azimuths));
        ASSERT_TRUE(run.ok) << turn;
        EXPECT_NEAR(run.ratio, 1, 1e-6) << turn;
        EXPECT_NEAR(run.holder.normal.z, -1, 1e-6) << turn;
    }
    // The measured angles turned by two sides.
    const std::vector<double> nominal = Nominal(kTilts, kAzimuths);
    double measured[4];
    for (int j = 0; j < 4; ++j)
        measured[(j + 2) % 4] = nominal[static_cast<size_t>(4 + j)];
    EXPECT_EQ(MatchAdjacencyShift(measured, nominal.data()), 2);
    const double equal[4] = {90, 90, 90, 90};
    EXPECT_EQ(MatchAdjacencyShift(equal, nominal.data()), 0);  // a tie: the lowest shift
}

TEST(PyramidFinder, ATiltedPyramidGivesItsAxisAndATallerPictureItsRatio)
{
    // Stood 1.5 degrees off the turning axis (and lifted so that its base
    // stays above the holder plane): the holder normal follows.
    BODY pyramid;
    MakePyramid(pyramid, kTilts, kAzimuths);
    const SPIN tilt(DEVORU(1, 0, 0), 1.5 * kPi / 180);
    for (LIST_ITEM* v = pyramid.vertices.fPtr; v; v = v->nextPtr) {
        DEVORU& p = static_cast<BODY_VERTEX*>(v)->position;
        p = tilt(p) + DEVORU(0, 0, 0.05);
    }
    auto views = Views(pyramid, 400);
    {
        const RECON_SET set(*views, Holder(), 0);
        PyramidRun run;
        Build(run, set, Nominal(kTilts, kAzimuths));
        ASSERT_TRUE(run.ok);
        // Within 0.001 of a tilt of 0.026: views next to an edge change
        // may see the other edge.
        const DEVORU axis = tilt(DEVORU(0, 0, -1));
        EXPECT_NEAR(run.holder.normal.x, axis.x, 1e-3);
        EXPECT_NEAR(run.holder.normal.y, axis.y, 1e-3);
        EXPECT_NEAR(run.holder.normal.z, axis.z, 1e-5);
    }
    // Heights shown 1.05 times too tall: equal tilts give tan ratio 1.05.
    const std::vector<double> tilts{60, 60, 60, 60};
    std::vector<double> tall;
    for (double t : tilts)
        tall.push_back(std::atan(1.05 * std::tan(t * kPi / 180)) * 180 / kPi);
    BODY tallPyramid;
    MakePyramid(tallPyramid, tall, kAzimuths);
    views = Views(tallPyramid, 400);
    const RECON_SET set(*views, Holder(), 0);
    PyramidRun run;
    Build(run, set, Nominal(tilts, kAzimuths));
    ASSERT_TRUE(run.ok);
    EXPECT_NEAR(run.ratio, 1.05, 1e-6);
}

double HighestZ(const BODY& body)
{
    double z = -1e300;
    for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr)
        z = std::max(z, static_cast<const BODY_VERTEX*>(v)->position.z);
    return z;
}

TEST(PyramidFinder, TheCapFlagCutsTheModelAtTheSilhouettesTop)
{
    // A pyramid worn flat 0.1 below its apex: its sides still meet at 1.
    BODY worn;
    MakePyramid(worn, kTilts, kAzimuths);
    BODY spare;
    worn.cutByPlane(PLANE(DEVORU(0, 0, 1), -0.9), spare, 0);
    const auto views = Views(worn, 400);
    const RECON_SET set(*views, Holder(), 0);
    const double width = ReferenceTableWidth();
    ReferenceTableWidth() = 0;
    for (int cap : {0, 1}) {
        PyramidRun run;
        Build(run, set, Nominal(kTilts, kAzimuths), 0, cap);
        ASSERT_TRUE(run.ok) << cap;
        EXPECT_NEAR(HighestZ(run.body), cap ? 0.9 : 1.0, 1e-3) << cap;
        EXPECT_EQ(SidesWithKey(run.body, 1), 4) << cap;
    }
    ReferenceTableWidth() = width;
}

TEST(PyramidFinder, OtherThanFourSidesPrintTheirCountAndFail)
{
    struct Case {
        std::vector<double> tilts, azimuths;
        const char* line;
    };
    const Case cases[] = {
        {{60, 60, 60}, {0, 120, 240}, "nsides = 3 need 4 \n"},
        {{60, 60, 60, 60, 60}, {0, 72, 144, 216, 288}, "nsides = 5 need 4 \n"},
    };
    for (const Case& c : cases) {
        BODY solid;
        MakePyramid(solid, c.tilts, c.azimuths);
        const auto views = Views(solid, 400);
        const RECON_SET set(*views, Holder(), 0);
        PyramidRun run;
        Printed printed;
        Build(run, set, Nominal({60, 60, 60, 60}, {0, 90, 180, 270}));
        EXPECT_FALSE(run.ok) << c.line;
        EXPECT_EQ(printed.text(), c.line);
        EXPECT_EQ(run.holder.normal.z, -1);
    }
}

// Views that give no plane: the count printed is 0, nothing is NaN.
TEST(PyramidFinder, TooManyFailedFitsTooFewViewsOrOneAngleGiveNoPlane)
{
    const std::vector<double> tilts{60, 60, 60, 60}, azimuths{20, 110, 200, 290};
    BODY pyramid;
    MakePyramid(pyramid, tilts, azimuths);
    auto third = Views(pyramid, 400);
    const DEVORU2 same[3] = {{0.1, 0.2}, {0.1, 0.2}, {0.1, 0.2}};
    for (int i = 0; i < 400; i += 3)
        third->setEntry(i, third->entries.data[i].angle, 3, same);  // one point: its fit fails
    auto few = Views(pyramid, 180);
    auto oneAngle = std::make_unique<STORED_PROJECTION_SET>(400, Holder());
    const std::vector<DEVORU2> outline = DenseOutline(pyramid, 0.3);
    for (int i = 0; i < 400; ++i)
        oneAngle->setEntry(i, 0.3, static_cast<int>(outline.size()), outline.data());
    const STORED_PROJECTION_SET* sets[] = {third.get(), few.get(), oneAngle.get()};
    for (const STORED_PROJECTION_SET* views : sets) {
        const RECON_SET set(*views, Holder(), 0);
        LIST planes;
        FindSidePlanes(set, 1, planes);
        EXPECT_EQ(planes.listSize, 0u);
        planes.deleteAll();
        PyramidRun run;
        Printed printed;
        Build(run, set, Nominal(tilts, azimuths));
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(printed.text(), "nsides = 0 need 4 \n");
        EXPECT_EQ(run.holder.normal.z, -1);
    }
    // One view in eleven failing still gives the pyramid.
    auto some = Views(pyramid, 400);
    for (int i = 0; i < 400; i += 11)
        some->setEntry(i, some->entries.data[i].angle, 3, same);
    const RECON_SET set(*some, Holder(), 0);
    PyramidRun run;
    Build(run, set, Nominal(tilts, azimuths));
    ASSERT_TRUE(run.ok);
    EXPECT_NEAR(run.ratio, 1, 1e-4);  // the filled views' lines are blends
}

TEST(PyramidFinder, TheScoreWindowAndItsPeaks)
{
    EXPECT_EQ(SlopeWindowHalfWidth(400), 2);
    EXPECT_EQ(SlopeWindowHalfWidth(200), 1);
    EXPECT_EQ(SlopeWindowHalfWidth(189), 0);
    // Slopes that follow one cos/sin curve score 0 and are not scaled.
    const int n = 12;
    double angles[n], slopes[n], scores[n];
    for (int i = 0; i < n; ++i) {
        angles[i] = 2 * kPi * i / n;
        slopes[i] = 0;
    }
    SlopeScores(n, slopes, angles, 1, scores);
    for (double r : scores)
        EXPECT_EQ(r, 0);
    // A window of one view has no fit: 0, not NaN.
    slopes[4] = 5;
    SlopeScores(n, slopes, angles, 0, scores);
    for (double r : scores)
        EXPECT_EQ(r, 0);
    // The scaled scores have mean 1.
    SlopeScores(n, slopes, angles, 1, scores);
    double sum = 0;
    for (double r : scores)
        sum += r;
    EXPECT_NEAR(sum, n, 1e-9);

    struct Case {
        std::vector<double> scores;
        int w;
        std::vector<int> peaks;
    };
    const Case cases[] = {
        {{0, 5, 0, 0, 0, 0, 0, 6, 0, 0}, 1, {1, 7}},
        {{0, 5, 6, 0, 0, 0, 0, 0, 0, 0}, 1, {2}},           // within the window: the larger
        {{0, 6, 5, 0, 0, 0, 0, 0, 0, 0}, 1, {1}},
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 6}, 1, {9}},           // round the end: one peak, the larger
        {{6, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 1, {0}},
        {{0, 3.9, 0, 0, 0, 0, 0, 0, 0, 0}, 1, {}},          // below 4
        {{0, 5, 5, 0, 0, 0, 0, 0, 0, 0}, 1, {1}},           // a plateau: its first view
    };
    for (const Case& c : cases) {
        std::vector<int> peaks(c.scores.size());
        peaks.resize(static_cast<size_t>(ScorePeaks(static_cast<int>(c.scores.size()), c.scores.data(), c.w, peaks.data())));
        EXPECT_EQ(peaks, c.peaks);
    }
}

TEST(PyramidFinder, RefiningSidesKeepsExactPlanesAndTurnsWrongOnesToTheSilhouettes)
{
    BODY pyramid;
    MakePyramid(pyramid, kTilts, kAzimuths);
    const auto views = Views(pyramid, 400);
    const RECON_SET set(*views, Holder(), 0);
    auto planesOf = [](const BODY& body) {
        std::vector<PLANE> planes;
        for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
            if (s->key == 1)
                planes.push_back(static_cast<const BODY_SIDE*>(s)->plane);
        return planes;
    };
    const std::vector<double> nominal = Nominal(kTilts, kAzimuths);
    PyramidRun plain, refined;
    Build(plain, set, nominal, 0);
    Build(refined, set, nominal, 2);
    ASSERT_TRUE(plain.ok && refined.ok);
    const std::vector<PLANE> a = planesOf(plain.body), b = planesOf(refined.body);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(a[k].normal.x, b[k].normal.x, 1e-9);
        EXPECT_NEAR(a[k].normal.y, b[k].normal.y, 1e-9);
        EXPECT_NEAR(a[k].normal.z, b[k].normal.z, 1e-9);
        EXPECT_NEAR(a[k].d, b[k].d, 1e-9);
    }

    // A side tilted 0.3 degrees off and pushed out: one refinement brings
    // it much closer to the true side.
    auto offBy = [](BODY& body, double degrees) {
        std::vector<double> wrong = kTilts;
        wrong[1] += degrees;
        MakeCubeBody(body, 100);
        BODY spare;
        for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
            s->key = 0;
        for (size_t k = 0; k < 4; ++k) {
            const DEVORU n = SideNormal(wrong[k], kAzimuths[k]);
            body.cutByPlane(PLANE(n, -n.z * 1 - (k == 1 ? 0.01 : 0)), spare, 1);
        }
    };
    BODY body;
    offBy(body, 0.3);
    const DEVORU truth = SideNormal(kTilts[1], kAzimuths[1]);
    const double before = std::acos(std::min(1.0, planesOf(body)[1].normal | truth));
    RefineSidePlanes(set, body, 1);
    const std::vector<PLANE> after = planesOf(body);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_LT(std::acos(std::min(1.0, after[1].normal | truth)), before / 4);
    EXPECT_NEAR(after[1].d, -truth.z, 0.005);

    // Two degrees off: turned about its centroid far below the silhouettes
    // the side would leave them; it keeps its plane.
    BODY far;
    offBy(far, 2);
    const PLANE old = planesOf(far)[1];
    RefineSidePlanes(set, far, 1);
    const PLANE kept = planesOf(far)[1];
    EXPECT_NEAR(kept.normal | old.normal, 1, 1e-12);
    EXPECT_NEAR(kept.d, old.d, 1e-12);
}

TEST(OutlineChordAtHeight, CrossingsOfAClosedOutline)
{
    // A square with a notch: (0,0) (4,0) (4,2) (3,2) (3,3) (1,3) (1,2) (0,2).
    const std::vector<DEVORU2> notch{{0, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 3}, {1, 3}, {1, 2}, {0, 2}};
    struct Case {
        double h;
        bool crosses;
        double min, max;
    };
    const Case cases[] = {
        {1, true, 0, 4},
        {0, false, 0, 0},    // the right wall starts here (p.y <= h), the left ends above it
        {2.5, true, 1, 3},
        {2, true, 0, 3},     // the notch's right wall starts, the outer right wall has ended
        {3, false, 0, 0},    // only the notch's left wall reaches its top (q.y < h <= p.y)
        {3.5, false, 0, 0},
        {-1, false, 0, 0},
    };
    for (const Case& c : cases) {
        double lo = -99, hi = -99;
        EXPECT_EQ(OutlineChordAtHeight(static_cast<int>(notch.size()), notch.data(), c.h, lo, hi), c.crosses) << c.h;
        if (c.crosses) {
            EXPECT_DOUBLE_EQ(lo, c.min) << c.h;
            EXPECT_DOUBLE_EQ(hi, c.max) << c.h;
        } else {
            EXPECT_EQ(lo, -99);
        }
    }
    const DEVORU2 one[1] = {{1, 1}};
    double lo = -99, hi = -99;
    EXPECT_FALSE(OutlineChordAtHeight(1, one, 1, lo, hi));
    EXPECT_FALSE(OutlineChordAtHeight(0, nullptr, 1, lo, hi));
    // A closing edge that is the only way back: a triangle.
    const DEVORU2 tri[3] = {{0, 0}, {2, 0}, {1, 2}};
    EXPECT_TRUE(OutlineChordAtHeight(3, tri, 1, lo, hi));
    EXPECT_DOUBLE_EQ(lo, 0.5);
    EXPECT_DOUBLE_EQ(hi, 1.5);
}

TEST(FindPyramid, MissingInputsOrAFailedRunLeaveRatioAndPlane)
{
    const std::vector<double> nominal = Nominal({60, 60, 60, 60}, {0, 90, 180, 270});
    LinkList contours;
    PLANE holder(DEVORU(0.1, 0, -1), 0.25);
    for (int missing = 0; missing < 4; ++missing) {
        PROPERTY_SET p;
        if (missing != 0)
            p.addPointer(0, "nominal", const_cast<double*>(nominal.data()));
        if (missing != 1)
            p.addPointer(1, "contours", &contours);
        if (missing != 2)
            p.addPointer(2, "holder", &holder);
        p.addInt(3, "side mode", 2);
        p.addInt(4, "cap", 1);
        p.addDouble(5, "ratio", 3, 7.5);
        Printed printed;
        POLYHEDRON* pyramid = FindPyramid(p);
        EXPECT_EQ(pyramid, nullptr) << missing;
        double ratio = 0;
        p.getValue(5, PROPERTY_DOUBLE, &ratio);
        EXPECT_EQ(ratio, 7.5) << missing;
        EXPECT_EQ(holder.normal.x, 0.1);
        EXPECT_EQ(holder.d, 0.25);
        // Without contours the run itself fails and says so.
        EXPECT_EQ(printed.text(), missing == 3 ? "nsides = 0 need 4 \n" : "") << missing;
    }
    PROPERTY_SET p;
    p.addPointer(0, "nominal", nullptr);
    p.addPointer(1, "contours", &contours);
    p.addPointer(2, "holder", &holder);
    EXPECT_EQ(FindPyramid(p), nullptr);
}


TEST(FindPyramid, PhotoContoursGiveThePyramidItsRatioAndTheAxis)
{
    const std::vector<double> tilts{45, 45, 45, 45}, azimuths{290, 200, 110, 20};
    BODY pyramid;
    MakePyramid(pyramid, tilts, azimuths);
    PhotoSeries photos(pyramid, 400, 170);
    const std::vector<double> nominal = Nominal(tilts, azimuths);
    // The base row 400 lies 144.5 pixels below the centre; the old normal
    // is 0.01 off.
    PLANE holder(DEVORU(0.01, 0, -1).fix(1), -144.5 / 170);
    PROPERTY_SET p;
    p.addPointer(0, "nominal", const_cast<double*>(nominal.data()));
    p.addPointer(1, "contours", &photos.list);
    p.addPointer(2, "holder", &holder);
    p.addInt(3, "side mode", 0);
    p.addInt(4, "cap", 0);
    p.addDouble(5, "ratio", 3, 7.5);
    POLYHEDRON* found = FindPyramid(p);
    ASSERT_NE(found, nullptr);
    double ratio = 0;
    p.getValue(5, PROPERTY_DOUBLE, &ratio);
    EXPECT_NEAR(ratio, 1, 0.001);
    EXPECT_NEAR(holder.normal.x, 0, 1e-4);
    EXPECT_NEAR(holder.normal.y, 0, 1e-4);
    EXPECT_NEAR(holder.normal.z, -1, 1e-8);
    EXPECT_EQ(holder.d, -144.5 / 170);
    // The model: its apex one unit above its base.
    double top = -1e300, bottom = 1e300;
    for (uint16_t i = 0; i < found->vertexCount; ++i) {
        top = std::max(top, found->vertices[i].z);
        bottom = std::min(bottom, found->vertices[i].z);
    }
    EXPECT_NEAR(top - bottom, 1, 0.01);
    delete found;
}

}  // namespace pyramid_finder_test
