// The table plane of a brilliant lying on its table: through the table
// corners of exact models (tilted, with more corners, with too few) and
// from the rim corners of silhouettes.
#include "scan/DiamondPlane.h"

#include "../LoopTestSupport.h"
#include "ContourBodyTop.h"
#include "ContourShapes.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "scan/ContourModel.h"
#include "scan/ContourStation.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace diamond_plane_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

// Turns by tilt degrees about the horizontal axis at azimuth degrees.
DEVORU Tilted(const DEVORU& v, double tilt, double azimuth)
{
    const DEVORU k(std::cos(azimuth * kDeg), std::sin(azimuth * kDeg), 0);
    const double c = std::cos(tilt * kDeg), s = std::sin(tilt * kDeg);
    return v * c + (k & v) * s + k * ((k | v) * (1 - c));
}

// A brilliant of diameter 5 lying on its table at height z0, turned by the
// tilt: table 57 %, crown 34.5 degrees, pavilion 40.75 degrees; the crown
// has one bezel per azimuth given (8 corners of the table for 8 azimuths).
std::unique_ptr<POLYHEDRON> Brilliant(double z0, double tilt, double azimuth, const std::vector<double>& bezels)
{
    const double r = 2.5, table = 1.425, ta = std::tan(34.5 * kDeg), tp = std::tan(40.75 * kDeg);
    const double top = (r - table) * ta + 0.15 + r * tp;
    std::vector<PLANE> planes;
    planes.emplace_back(DEVORU(0, 0, -1), 0);  // the table
    for (double a : bezels) {
        const DEVORU n(std::cos(a * kDeg) * ta, std::sin(a * kDeg) * ta, -1);
        planes.emplace_back(n / abs(n), -table * ta / abs(n));
    }
    for (int k = 0; k < 8; ++k) {
        const double a = 45 * k + 22.5;
        const DEVORU n(std::cos(a * kDeg) * tp, std::sin(a * kDeg) * tp, 1);
        planes.emplace_back(n / abs(n), -top / abs(n));
    }
    for (int k = 0; k < 16; ++k) {  // the girdle
        const DEVORU n(std::cos(22.5 * k * kDeg), std::sin(22.5 * k * kDeg), 0);
        planes.emplace_back(n, -r);
    }
    BODY body, spare;
    MakeCubeBody(body, 100);
    const DEVORU shift(0.3, -0.2, z0);
    for (const PLANE& p : planes) {
        const DEVORU n = Tilted(p.normal, tilt, azimuth);
        body.cutByPlane(PLANE(n, p.d - (n | shift)), spare, 1);
    }
    return std::unique_ptr<POLYHEDRON>(BodyToPolyhedron(body));
}

std::vector<double> Eight()
{
    std::vector<double> a;
    for (int k = 0; k < 8; ++k)
        a.push_back(45 * k);
    return a;
}

// The model's vertices within 0.1 of the plane, as the rim corners next
// to it.
std::vector<DEVORU> NearVertices(const POLYHEDRON& model, const PLANE& plane)
{
    std::vector<DEVORU> near;
    for (int i = 0; i < model.vertexCount; ++i)
        if (std::fabs((plane.normal | model.vertices[i]) + plane.d) <= 0.1)
            near.push_back(model.vertices[i]);
    return near;
}

double AngleDeg(const DEVORU& a, const DEVORU& b)
{
    return std::acos(std::clamp((a | b) / (abs(a) * abs(b)), -1.0, 1.0)) / kDeg;
}

TEST(TablePlane, ATiltedBrilliantsTableWithinAHundredthOfADegree)
{
    struct Case {
        const char* what;
        std::vector<double> bezels;
        int answer;
    };
    std::vector<double> pairs;  // 16 table corners in 8 close pairs
    for (int k = 0; k < 8; ++k) {
        pairs.push_back(45 * k - 1.5);
        pairs.push_back(45 * k + 1.5);
    }
    for (const Case& c : {Case{"eight corners", Eight(), DIAMOND_TABLE_OF_EIGHT},
                          Case{"sixteen corners", pairs, DIAMOND_TABLE_OF_EIGHT},
                          Case{"five corners", {0, 72, 144, 216, 288}, DIAMOND_TABLE_PARTIAL}}) {
        SCOPED_TRACE(c.what);
        auto model = Brilliant(1.2, 0.5, 30, c.bezels);
        ASSERT_TRUE(model);
        // The search's plane 0.05 below the table, its normal down.
        PLANE plane(DEVORU(0, 0, -1), 1.15);
        ASSERT_EQ(TablePlaneOfRim(NearVertices(*model, plane), plane, false), c.answer);
        const DEVORU want = Tilted(DEVORU(0, 0, -1), 0.5, 30);
        EXPECT_LT(AngleDeg(plane.normal, want), 0.01);
        EXPECT_LT(plane.normal.z, 0);
        // The table's distance along the found normal through its centre.
        const DEVORU centre = DEVORU(0.3, -0.2, 1.2);
        EXPECT_NEAR((plane.normal | centre) + plane.d, 0, 0.001);
    }
}

TEST(TablePlane, DistanceOnlyKeepsTheNormal)
{
    auto model = Brilliant(1.2, 0, 0, Eight());
    PLANE plane(DEVORU(0, 0, -1), 1.15);
    ASSERT_EQ(TablePlaneOfRim(NearVertices(*model, plane), plane, true), DIAMOND_TABLE_OF_EIGHT);
    EXPECT_EQ(plane.normal.z, -1);
    EXPECT_EQ(plane.normal.x, 0);
    EXPECT_NEAR(plane.d, 1.2, 1e-9);
    // A normal given up turns the fitted one up too.
    PLANE up(DEVORU(0, 0, 1), -1.15);
    ASSERT_EQ(TablePlaneOfRim(NearVertices(*model, up), up, false), DIAMOND_TABLE_OF_EIGHT);
    EXPECT_NEAR(up.normal.z, 1, 1e-9);
    EXPECT_NEAR(up.d, -1.2, 1e-9);
}

TEST(TablePlane, APlaneFarFromTheTableFindsNothingAndStays)
{
    auto model = Brilliant(1.2, 0, 0, Eight());
    PLANE plane(DEVORU(0, 0, -1), 0.5);
    EXPECT_EQ(TablePlaneOfRim(NearVertices(*model, plane), plane, false), DIAMOND_NO_TABLE);
    EXPECT_EQ(plane.d, 0.5);
    EXPECT_EQ(plane.normal.z, -1);
    const std::vector<DEVORU> two = {DEVORU(1, 0, 1.2), DEVORU(0, 1, 1.2)};
    EXPECT_EQ(TablePlaneOfRim(two, plane, true), DIAMOND_NO_TABLE);
    EXPECT_EQ(plane.d, 0.5);
}

class DiamondPlane : public loop_test::EngineTest {};

// Silhouettes of a round stone on a holder column (zoom 100: 0.01 mm a
// row): the holder up to row 461, the level table out to 60 pixels, the
// crown rising 0.5 mm, the girdle and the pavilion. The rim corners give
// the table at 2.055 mm below the centre row; a line more than 0.1 off
// the table finds nothing and the plane stays.
TEST_F(DiamondPlane, TheSilhouettesRimCornersGiveTheTable)
{
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList contours;
    for (int k = 0; k < 4; ++k) {
        owned.push_back(contourshapes::MakeContour({{276, 511},
                                                    {276, 461},
                                                    {316, 461},
                                                    {376, 411},
                                                    {376, 400},
                                                    {256, 280},
                                                    {136, 400},
                                                    {136, 411},
                                                    {196, 461},
                                                    {236, 461},
                                                    {236, 511}},
                                                   k * kPi / 4));
        owned.back()->zoom = 100;
        contours.add(owned.back().get());
    }
    for (double line : {-2.0, -2.1}) {
        PLANE plane(DEVORU(0, 0, -1), line);
        ASSERT_EQ(FindDiamondPlane(contours, plane, 0), DIAMOND_TABLE_OF_EIGHT) << line;
        EXPECT_NEAR(plane.normal.z, -1, 1e-9);
        EXPECT_NEAR(plane.d, -2.055, 1e-9);
    }
    PLANE far(DEVORU(0, 0, -1), -2.3);
    EXPECT_EQ(FindDiamondPlane(contours, far, 0), DIAMOND_NO_TABLE);
    EXPECT_EQ(far.d, -2.3);
    LinkList none;
    PLANE kept(DEVORU(0, 0, -1), -200);
    EXPECT_EQ(FindDiamondPlane(none, kept, 1), DIAMOND_NO_TABLE);
    EXPECT_EQ(kept.d, -200);
    loop_test::TerminalTexts();
}


// The simulated station: a brilliant of 5 mm lying on its table on a thin
// holder column, its axis leaning 2 degrees towards 30 degrees. The table
// plane found from 36 contours leans as the contour-body model of the same
// contours does: towards the model's culet, the top of the stone (the
// table's centre stays at the origin). Read in the views' frame the lean
// would point to 150 degrees, the mirror.
class SimulatedDiamondPlane : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        RegisterRunOnMainThreadHandler();
        InitPhotoDevices();
        InstallStationDrivers();
        GetZoomFactor(&zoom_);
        GetCameraPixelSize(&p0_, &r0_);
    }
    void TearDown() override
    {
        SetCameraPixelSize(p0_, r0_);
        SetZoomFactor(zoom_);
        CameraBasis() = BASIS();
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        loop_test::EngineTest::TearDown();
    }
    void station(const std::string& scene)
    {
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nSpeed= 100000\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
            "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
            "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" + scene +
                "EndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    }
    vt_test::TempFolder folder_;
    double zoom_ = 1, p0_ = 0, r0_ = 0;
};

TEST_F(SimulatedDiamondPlane, TheFoundTableLeansAsTheContourBodyModel)
{
    station("Brilliant= 5\nHolder= 10 0 1\nZoom= 16\nSubRows= 4\nStoneTilt= 2 30\n");
    SetZoomFactor(0.16);
    SetCameraPixelSize(256, 1);
    CONTOUR_STATION* photos = MakeIndependentContourStation(100);
    ASSERT_TRUE(photos);
    std::vector<std::unique_ptr<CONTOUR>> owned;
    LinkList contours;
    PtrArray some;
    for (int k = 0; k < 36; ++k) {
        MotorTargetList turn;
        turn.add(1, 10.0 * k);
        ASSERT_TRUE(photos->request(turn.data(), turn.count(), 0));
        ASSERT_TRUE(photos->wait(60000));
        owned.emplace_back(photos->result());
        ASSERT_TRUE(owned.back()) << k;
        owned.back()->halfSize = 256;  // the camera's pixel size and ratio, as the tune pages set them
        owned.back()->zoom = 1;
        contours.add(owned.back().get());
        if (k % 2 == 0)
            some.add(owned.back().get());
    }
    photos->stopAndRelease();
    PLANE plane(DEVORU(0, 0, -1), 0.03);
    ASSERT_EQ(FindDiamondPlane(contours, plane, 0), DIAMOND_TABLE_OF_EIGHT);
    const DEVORU up = -plane.normal;

    DEVORU culet;
    ASSERT_TRUE(ContourBodyTop(some, culet));
    const double found = std::atan2(up.y, up.x) / kDeg, built = std::atan2(culet.y, culet.x) / kDeg;
    EXPECT_NEAR(std::acos(up.z) / kDeg, 2, 0.1);
    EXPECT_NEAR(std::atan(std::hypot(culet.x, culet.y) / culet.z) / kDeg, 2, 0.3);
    EXPECT_NEAR(found, 30, 3);
    EXPECT_NEAR(built, 30, 5);
}

}  // namespace
}  // namespace diamond_plane_test
