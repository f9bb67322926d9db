// The culet correction measured on the silhouettes of a brilliant lying
// table down: the facet measures, their averaging and the bad views.

#include "scan/recognition/CuletCalibration.h"
#include "../ContourShapes.h"
#include "../modules/QuellarSetup.h"
#include "PyramidViews.h"
#include "ScopedProgramDir.h"
#include "TerminalText.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "scan/ReconSets.h"
#include "scan/TableCut.h"
#include "document/ParameterBag.h"
#include "Device/StationState.h"
#include "mainlib/LinkList.h"
#include "platform/Library.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace culet_calibration_test {

const double kPi = 3.14159265358979323846;
const double kCulet = 1.5;  // the culet's height above the table

DEVORU Normal(double tilt, double azimuth)
{
    const double t = tilt * kPi / 180, a = azimuth * kPi / 180;
    return DEVORU(std::cos(a) * std::sin(t), std::sin(a) * std::sin(t), std::cos(t));
}

// A brilliant of girdle radius 1 lying on its table (z = 0, key 6): sixteen
// girdle sides (key 8), eight pavilion mains tilted 41 degrees meeting at
// the culet (key 1) and eight lower girdle facets (class 1, sub-key 1).
void MakeBrilliant(BODY& body, bool mains = true)
{
    MakeCubeBody(body, 100);
    BODY spare;
    body.cutByPlane(PLANE(DEVORU(0, 0, -1), 0), spare, 6);
    for (int k = 0; k < 16; ++k)
        body.cutByPlane(PLANE(Normal(90, 11.25 + 22.5 * k), -1), spare, 8);
    for (int k = 0; mains && k < 8; ++k) {
        const DEVORU n = Normal(41, 45 * k);
        body.cutByPlane(PLANE(n, -n.z * kCulet), spare, 1);
    }
    for (int k = 0; k < 8; ++k) {
        const DEVORU n = Normal(43, 22.5 + 45 * k);
        body.cutByPlane(PLANE(n, -(n | DEVORU(0.97 * n.x / std::hypot(n.x, n.y), 0.97 * n.y / std::hypot(n.x, n.y), 0.62))),
                        spare, 0x101);
    }
}

// The full silhouettes of the body at 64 angles.
void Views(const BODY& body, RECON_SET& views)
{
    const PLANE frame(DEVORU(0, 0, -1), 0);
    STORED_PROJECTION_SET set(64, frame);
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * kPi * i / 64;
        const std::vector<DEVORU2> points = pyramidviews::DenseOutline(body, a);
        set.setEntry(i, a, static_cast<int>(points.size()), points.data());
    }
    FullSilhouetteSet(set, frame, views);
}

TEST(CuletCalibration, EdgesMeetingAtTheTopGiveZeroAndABluntTopItsStep)
{
    BODY brilliant;
    MakeBrilliant(brilliant);
    RECON_SET sharp;
    Views(brilliant, sharp);
    CULET_MEASURE m[8];
    ASSERT_EQ(MeasurePavilionFacets(sharp, brilliant, m), 8);
    double height = 5, width = 5;
    ASSERT_TRUE(MeasureCuletCorrection(sharp, brilliant, height, width));
    EXPECT_NEAR(height, 0, 1e-9);
    EXPECT_NEAR(width, 0, 1e-9);

    // Silhouettes of the stone with its culet ground flat 0.02 below the
    // tip: the edges meet 0.02 above the top, 2 x 0.02 / tan 41 apart there.
    BODY blunt;
    blunt.assign(brilliant);
    BODY spare;
    blunt.cutByPlane(PLANE(DEVORU(0, 0, 1), -(kCulet - 0.02)), spare, 7);
    RECON_SET views;
    Views(blunt, views);
    ASSERT_TRUE(MeasureCuletCorrection(views, brilliant, height, width));
    EXPECT_NEAR(height, 0.02, 1e-3);
    EXPECT_NEAR(width, 2 * 0.02 / std::tan(41 * kPi / 180), 1e-3);
}

TEST(CuletCalibration, TheFarthestThirdOfTheHeightsIsDropped)
{
    struct Case {
        std::vector<CULET_MEASURE> measures;
        double height, width;
    };
    const Case cases[] = {
        // Eight: the two farthest from the mean 0.2875 (1.0 and -0.5) go.
        {{{0.1, 1}, {0.2, 2}, {1.0, 30}, {0.3, 3}, {-0.5, 40}, {0.2, 2}, {0.1, 1}, {0.3, 3}}, 0.2, 2},
        {{{0.1, 1}, {0.5, 3}}, 0.3, 2},  // two: none dropped
        {{{0.7, 4}}, 0.7, 4},            // one: its own measures
        {{{0.1, 1}, {0.2, 2}, {0.9, 9}}, 0.15, 1.5},
    };
    for (const Case& c : cases) {
        double h = -1, w = -1;
        ASSERT_TRUE(AverageCuletMeasures(static_cast<int>(c.measures.size()), c.measures.data(), h, w));
        EXPECT_NEAR(h, c.height, 1e-12) << c.measures.size();
        EXPECT_NEAR(w, c.width, 1e-12) << c.measures.size();
    }
    double h = -1, w = -1;
    EXPECT_FALSE(AverageCuletMeasures(0, nullptr, h, w));
    EXPECT_EQ(h, -1);
}

TEST(CuletCalibration, AModelWithoutPavilionMainsOrWithBadViewsMeasuresWhatItCan)
{
    BODY plain;
    MakeBrilliant(plain, false);
    BODY brilliant;
    MakeBrilliant(brilliant);
    RECON_SET views;
    Views(brilliant, views);
    double height = 5, width = 7;
    EXPECT_FALSE(MeasureCuletCorrection(views, plain, height, width));
    EXPECT_EQ(height, 5);
    EXPECT_EQ(width, 7);

    // The view of the first main (azimuth 0, view 16) starts at its top:
    // nothing before the array is read and the side is skipped. The side
    // whose view has no points (azimuth 45, view 8) is measured in the
    // next view.
    RECON_CONTOUR& top = views.contours.data[16];
    std::vector<DEVORU2> reversed;
    const int t = TopIndex(top.points.count, top.points.data);
    for (int k = t; k >= 0; --k)
        reversed.push_back(top.points.data[k]);
    top.receive(top.angle, static_cast<int>(reversed.size()), reversed.data(), nullptr, nullptr, nullptr);
    ASSERT_EQ(TopIndex(top.points.count, top.points.data), 0);
    views.contours.data[8].receive(views.contours.data[8].angle, 0, nullptr, nullptr, nullptr, nullptr);
    CULET_MEASURE m[8];
    EXPECT_EQ(MeasurePavilionFacets(views, brilliant, m), 7);
    EXPECT_TRUE(MeasureCuletCorrection(views, brilliant, height, width));
    EXPECT_NEAR(height, 0, 1e-9);
}


TEST(CuletCalibration, TheStoneBagAsksForABrilliantWithTheDefaultFacets)
{
    PARAMETER_BAG stone;
    FillCuletStoneBag(stone);
    int value = -1;
    ASSERT_TRUE(GetIntParameter(stone, value, 0));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(GetIntParameter(stone, value, 5));
    EXPECT_EQ(value, 6);
    for (int id : {6, 7, 8, 9, 10, 12, 13, 14}) {
        value = -1;
        ASSERT_TRUE(GetIntParameter(stone, value, id)) << id;
        EXPECT_EQ(value, 0) << id;
    }
    EXPECT_FALSE(GetIntParameter(stone, value, 11));
}

// Through the stand-in recognition library, which recognises every stone
// as a cube: its box silhouettes have parallel sides that never meet, so
// no facet is measured and the constants stay; nor do they change when
// nothing is recognised.
TEST(CuletCalibration, ABoxOrNoRecognisedStoneLeavesTheConstants)
{
    vt_test::ScopedProgramDir dir(std::string(QUELLAR_TEST_ROOT) + "/quellar-program");
    ClearQuellarEntries();
    RegisterQuellarExports();
    QUELLAR_SETUP* setup = LoadQuellarSetup();
    ASSERT_NE(setup, nullptr);
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList contours;
    const std::vector<PIXEL_POINT> arch = {{106, 511}, {106, 100}, {406, 100}, {406, 511}};
    for (int i = 0; i < 6; ++i) {
        owned.push_back(contourshapes::MakeContour(arch, i * 0.5));
        owned.back()->setName(("c" + std::to_string(i)).c_str());
        contours.add(owned.back().get());
    }
    {
        // The call itself recognises the stone, with sides of key 1.
        PLANE holder;
        GetHolderPlane(&holder);
        SCAN_PROJECTION_SET projections(&contours, holder.d + 0.03, holder);
        PARAMETER_BAG stone;
        FillCuletStoneBag(stone);
        BODY body;
        ASSERT_TRUE(CallQuellarRecognition(projections, stone, body));
        int mains = 0;
        for (const LIST_ITEM* side = body.sides.fPtr; side; side = side->nextPtr)
            mains += side->key == 1;
        EXPECT_GT(mains, 0);
        *setup = QUELLAR_SETUP();
    }
    double height = 0.25, width = 0.5;
    EXPECT_FALSE(CalibrateCuletCorrection(&contours, height, width));
    EXPECT_EQ(setup->calls, 1);
    EXPECT_EQ(setup->environmentShapeClass, 1);
    EXPECT_EQ(height, 0.25);
    EXPECT_EQ(width, 0.5);
    setup->mode = QUELLAR_MODE_EMPTY;
    EXPECT_FALSE(CalibrateCuletCorrection(&contours, height, width));
    EXPECT_EQ(height, 0.25);
    *setup = QUELLAR_SETUP();
    ClearQuellarEntries();
    vt_test::TakeTerminalText();
}

}  // namespace culet_calibration_test
