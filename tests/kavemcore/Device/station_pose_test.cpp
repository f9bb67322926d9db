// The line system of the bundled file, the station's kinematics and the
// pose solvers over it, on the simulated station's engine where they
// need motors.
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/LineSystem.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"

#include "QueuedOutput.h"
#include "ScopedProgramDir.h"
#include "TempFile.h"
#include "OutputThread.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace station_pose_test {

// Radians per degree. The angle solvers answer in radians, while MotorTarget positions of motors 1
// and 2 are in degrees, so those are written without this factor.
constexpr double kDeg = 0.017453292519943295;

// The tolerance bounds each coordinate on its own, not the distance between the points. A
// tolerance of 0 asks for equal coordinates.
void ExpectNear(const DEVORU& a, const DEVORU& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The vector must not be zero, since it is divided by its own length.
DEVORU Unit(double x, double y, double z)
{
    const DEVORU v(x, y, z);
    return v / abs(v);
}

// turn(-y, a) turn(z, b) u: the motion SolveTwoAxisAngles inverts.
DEVORU TurnTwoAxes(double a, double b, const DEVORU& u)
{
    // The right-hand factor acts first: u is turned by b about z, then by a about -y. With a = 45
    // degrees and b = 0, (1, 0, 0) comes to about (0.707, 0, 0.707).
    return (SPIN(DEVORU(0, -1, 0), a) * SPIN(DEVORU(0, 0, 1), b))(u);
}

// The line system is reached through global functions and outlives a test body. Unloading it after
// each test gives the next one the empty start that the nullptr expectations below rely on.
class LineSystemFile : public ::testing::Test {
protected:
    void SetUp() override { output_.emplace(); }
    void TearDown() override
    {
        UnloadLineSystem();
        output_.reset();
    }
    // Held in an optional so that it is made in SetUp and destroyed in TearDown, after the line
    // system has been unloaded.
    std::optional<vt_test::OutputThreadHere> output_;
};

TEST_F(LineSystemFile, TheBundledFileIsReadByIdAndAbsentValuesAreRefused)
{
    EXPECT_EQ(GetLineSystem(), nullptr);
    EXPECT_EQ(GetLineSystemLaser(), nullptr);
    // Without a loaded system the working frame is still usable: it falls back to the identity,
    // with no turn and no shift.
    const BASIS identity = LineSystemWorkingFrame();
    EXPECT_EQ(identity.spin.w, 1);
    ExpectNear(identity.shift, DEVORU(0, 0, 0), 0);

    // A locale with a decimal comma changes nothing.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string saved = old ? old : "C";
    // Where this locale is not installed, setlocale returns null and leaves the current one in
    // force, so the load then runs under the former locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string path = std::string(VT_BIN_DIR) + "/System/Line.ini";
    char* argv[] = {const_cast<char*>("loadLineSystem"), const_cast<char*>(path.c_str())};
    LoadLineSystemCommand(2, argv);
    // Restored before the first ASSERT, which would leave the function early and carry the changed
    // locale into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    LINE_SYSTEM* system = GetLineSystem();
    ASSERT_NE(system, nullptr);

    const struct {
        int id;
        double value;
    } reals[] = {{LINE_MAIN_LENGTH, 650}, {LINE_LENGTH_HX, 141}, {LINE_LENGTH_HZ, 121}, {LINE_CENTER, 0},
                 {LINE_DIST_X, 0},        {LINE_DIST_Z, 0}};
    for (const auto& r : reals) {
        // Reset for each id, so that a call which reports success without writing is noticed even
        // where the expected value is 0.
        double v = -1;
        EXPECT_EQ(system->getValue(r.id, LINE_VALUE_REAL, &v), 0) << std::hex << r.id;
        EXPECT_EQ(v, r.value);
    }
    int flag = -1;
    EXPECT_EQ(system->getValue(LINE_USE_RXHXHZ, LINE_VALUE_INTEGER, &flag), 0);
    EXPECT_EQ(flag, 0);
    // The 7 must survive the three refused reads below: a value absent from the file, a known id
    // asked for as another type, and an id that is not accepted. Each answers 1 and leaves the
    // buffer alone.
    double v = 7;
    EXPECT_EQ(system->getValue(LINE_RX_MIN_SPEED, LINE_VALUE_REAL, &v), 1) << "speeds only when set";
    EXPECT_EQ(system->getValue(LINE_USE_RXHXHZ, LINE_VALUE_REAL, &v), 1) << "another type";
    EXPECT_EQ(system->getValue(0x30010, LINE_VALUE_REAL, &v), 1);
    EXPECT_EQ(v, 7);

    // 56.25 has an exact binary form, so the value read back can be compared for equality. Id
    // 0x3000B takes it, while 0x30010 is refused for writing as it was for reading.
    const double speed = 56.25;
    EXPECT_EQ(system->setValue(0x3000B, LINE_VALUE_REAL, &speed), 0);
    EXPECT_EQ(system->getValue(0x3000B, LINE_VALUE_REAL, &v), 0);
    EXPECT_EQ(v, 56.25);
    EXPECT_EQ(system->setValue(0x30010, LINE_VALUE_REAL, &speed), 1);
    ASSERT_NE(GetLineSystemLaser(), nullptr);
    BASIS frame;
    EXPECT_TRUE(GetLineSystemLaser()->workingFrame(frame));
}

TEST_F(LineSystemFile, AFaultyFileKeepsTheFormerSystemAndSaysWhy)
{
    // This file has CR LF line ends, the faulty ones below plain LF. WorkingFrame gives its angles
    // in degrees first and the shift last, so 90 0 0 1 2 3 is a quarter turn about z followed by
    // the shift (1, 2, 3).
    TempFile good("Line.ini", "[Line]\r\nMainLength= 600.5\r\n[Laser]\r\nWorkingFrame= 90 0 0 1 2 3\r\n");
    ASSERT_TRUE(LoadLineSystem(good.path().c_str()));
    // One fault each: a decimal comma, a number beyond the range of a double (about 1.8e308), a
    // word in place of an integer, and three numbers where six are needed.
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"[Line]\nMainLength= 6,5\n", "MainLength= is no number"},
        {"[Line]\nDistX= 1e999\n", "DistX= is no number"},
        {"[Line]\nUseRxHxHz= yes\n", "UseRxHxHz= is no number"},
        {"[Laser]\nWorkingFrame= 1 2 3\n", "WorkingFrame= needs six numbers"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        TempFile file("Bad.ini", b.text);
        QueuedPrints printed = QueuedOutput([&] { EXPECT_FALSE(LoadLineSystem(file.path().c_str())); });
        // One message per failed load. The ASSERT guards the access to printed[0] that follows.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_NE(printed[0].second.find(b.why), std::string::npos) << printed[0].second;
    }
    EXPECT_FALSE(LoadLineSystem("/nonexistent/Line.ini"));
    double v = 0;
    ASSERT_NE(GetLineSystem(), nullptr);
    // After five failed loads the value still comes from the good file, so a load must replace the
    // current system only once it has succeeded.
    EXPECT_EQ(GetLineSystem()->getValue(LINE_MAIN_LENGTH, LINE_VALUE_REAL, &v), 0);
    EXPECT_EQ(v, 600.5);
    const BASIS frame = LineSystemWorkingFrame();
    ExpectNear(frame(DEVORU(1, 0, 0)), DEVORU(1, 3, 3), 1e-12);  // turned 90 degrees about z, then shifted
}

TEST_F(LineSystemFile, TheConsoleCommandLoadsTheFileItNames)
{
    TempFile file("Line.ini", "[Line]\nDistX= 0.25\n");
    // Going through the command line also checks that the command is registered under this name
    // and that its argument arrives.
    RunCommandLine(("loadLineSystem " + file.path()).c_str(), 0);
    ASSERT_NE(GetLineSystem(), nullptr);
    double v = 0;
    EXPECT_EQ(GetLineSystem()->getValue(LINE_DIST_X, LINE_VALUE_REAL, &v), 0);
    EXPECT_EQ(v, 0.25);
    EXPECT_EQ(GetLineSystem()->getValue(LINE_MAIN_LENGTH, LINE_VALUE_REAL, &v), 1) << "absent from the file";
    EXPECT_EQ(GetLineSystemLaser(), nullptr) << "no [Laser] section";

    // Without a name, the bundled file beside the program.
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    RunCommandLine("loadLineSystem", 0);
    ASSERT_NE(GetLineSystem(), nullptr);
    EXPECT_EQ(GetLineSystem()->getValue(LINE_MAIN_LENGTH, LINE_VALUE_REAL, &v), 0);
    EXPECT_EQ(v, 650);
}

TEST_F(LineSystemFile, ItsTextReadsBackToTheSameText)
{
    LINE_SYSTEM system;
    // Section names are taken in either case, and blanks around the equals sign are optional. The
    // written text therefore differs from this input, and the test compares the first output with
    // the second instead.
    ASSERT_TRUE(system.parse("[line]\nMainLength=650.125\nUseRxHxHz = 1\nMaxSpeedHz= 3.175\n[LASER]\n"
                             "WorkingFrame= 0.1 -2 3 4 5 6\n",
                             nullptr));
    const std::string text = system.text();
    LINE_SYSTEM again;
    ASSERT_TRUE(again.parse(text, nullptr));
    EXPECT_EQ(again.text(), text);
    // 3.175 has no exact binary form, so the writer has to print the short decimal and not a long
    // expansion of the stored double.
    EXPECT_NE(text.find("MaxSpeedHz= 3.175\n"), std::string::npos) << text;
}

TEST(StationPose, TwoAxisAnglesOfEachCase)
{
    double a[2] = {9, 9}, b[2] = {9, 9};
    // No solution: turning (0, 0, 1) about z leaves it in place, and turning it about y keeps its
    // y at 0, so it cannot reach (0, 1, 0).
    EXPECT_EQ(SolveTwoAxisAngles(a, b, DEVORU(0, 0, 1), DEVORU(0, 1, 0)), 0);

    const DEVORU u = Unit(0.3, -0.5, 0.4), v = Unit(0.7, 0.2, -0.3);
    // The global flag only exchanges the two solutions. With order 0 the one with x > 0 is in slot
    // 0, with order 1 in slot 1, and both must solve the problem either way.
    for (int order : {0, 1}) {
        SolutionOrderFlag = order;
        ASSERT_EQ(SolveTwoAxisAngles(a, b, u, v), 2);
        for (int i = 0; i < 2; ++i)
            ExpectNear(TurnTwoAxes(a[i], b[i], u), v, 1e-12);
        // The +f solution turns u into the x > 0 half of the xy plane.
        EXPECT_GT(SPIN(DEVORU(0, 0, 1), b[order])(u).x, 0) << order;
    }
    // The flag is global, so the default is put back before the later calls and tests.
    SolutionOrderFlag = 0;

    // The turn about z must bring u's y to v's y of 0.6. That is the whole length of u in the xy
    // plane, so x becomes 0 and the two solutions fall together. With b = 90 degrees u becomes (0,
    // 0.6, 0.8), and a = -90 degrees takes that to (0.8, 0.6, 0).
    ASSERT_EQ(SolveTwoAxisAngles(a, b, DEVORU(0.6, 0, 0.8), DEVORU(0.8, 0.6, 0)), 1);
    EXPECT_NEAR(b[0], 90 * kDeg, 1e-12);
    EXPECT_NEAR(a[0], -90 * kDeg, 1e-12);
    ExpectNear(TurnTwoAxes(a[0], b[0], DEVORU(0.6, 0, 0.8)), DEVORU(0.8, 0.6, 0), 1e-12);

    // u lies on the z axis, so b has no effect and infinitely many pairs solve it. The answer -1
    // marks this case, with b set to 0 and a still determined.
    ASSERT_EQ(SolveTwoAxisAngles(a, b, DEVORU(0, 0, 1), DEVORU(1, 0, 0)), -1);
    EXPECT_NEAR(a[0], -90 * kDeg, 1e-12);
    EXPECT_EQ(b[0], 0);
}

TEST(StationPose, SmallSolversAndTheirDegenerateCases)
{
    double x[3] = {5, 5, 5};
    // The third vector is the sum of the first two, so the three span only a plane. The solver
    // refuses and leaves x untouched.
    EXPECT_FALSE(SolveGram3(x, DEVORU(1, 2, 3), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(1, 1, 0)));
    EXPECT_EQ(x[0], 5);
    // The coefficients are 0.5, 0.5 and 1.5: z gives 2 * 1.5 = 3, y gives 0.5 + 1.5 = 2 and x
    // gives 0.5 + 0.5 = 1.
    ASSERT_TRUE(SolveGram3(x, DEVORU(1, 2, 3), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 2)));
    ExpectNear(x[0] * DEVORU(1, 0, 0) + x[1] * DEVORU(1, 1, 0) + x[2] * DEVORU(0, 1, 2), DEVORU(1, 2, 3), 1e-12);

    // A turn of 1e-4 radians counts as no turn, and the answer is then the z axis and not the
    // nearly undefined true axis.
    ExpectNear(AxisOfRotation(SPIN(DEVORU(1, 0, 0), 1e-4)), DEVORU(0, 0, 1), 0);
    ExpectNear(AxisOfRotation(SPIN(DEVORU(0, 3, 4), 0.5)), DEVORU(0, 0.6, 0.8), 1e-12);
    // Negating all four components of a quaternion leaves the rotation unchanged, so the axis must
    // not flip with the sign.
    SPIN negative = SPIN(DEVORU(0, 3, 4), 0.5);
    negative.w = -negative.w;
    negative.x = -negative.x, negative.y = -negative.y, negative.z = -negative.z;
    ExpectNear(AxisOfRotation(negative), DEVORU(0, 0.6, 0.8), 1e-12);

    EXPECT_NEAR(SignedAngle2D(DEVORU2(1, 0), DEVORU2(0, 2)), 90 * kDeg, 1e-15);

    double out[3];
    SolveAffine3([](double, double, double, void*) { return DEVORU(1, 1, 1); }, nullptr, DEVORU(4, 5, 6), out);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 6) << "a singular map answers the wanted coordinates";
    // The constant 1 has to be taken off before the linear part is solved: 2a + 1 = 5 gives a = 2,
    // c = 3 follows directly, and b - 3 = 1 gives b = 4.
    SolveAffine3([](double a, double b, double c, void*) { return DEVORU(2 * a + 1, b - c, c); }, nullptr,
                 DEVORU(5, 1, 3), out);
    EXPECT_NEAR(out[0], 2, 1e-12);
    EXPECT_NEAR(out[1], 4, 1e-12);
    EXPECT_NEAR(out[2], 3, 1e-12);
    MotorTarget targets[3];
    // A point function that ignores the motors is singular too, so motors 4, 5 and 6 simply
    // receive the wanted coordinates 1, 2 and 3.
    SolveLinearMotorMove([](const MotorTarget*, int) { return DEVORU(0, 0, 0); }, DEVORU(1, 2, 3), targets);
    EXPECT_EQ(targets[0].motor, 4);
    EXPECT_EQ(targets[2].motor, 6);
    EXPECT_EQ(targets[1].position, 2);
}

SPIN MicroscopeTurn(double a, double b, void*)
{
    return SPIN(DEVORU(0, 0, 1), a) * SPIN(DEVORU(1, 0, 0), b);
}

TEST(StationPose, MicroscopeAnglesTurnOneDirectionOntoTheOther)
{
    double p[2] = {7, 7}, q[2] = {7, 7};
    // Both parameters turn about the same axis, so the pair is not determined. The solver answers
    // 0 and leaves p alone, although a quarter turn about z would join these two directions.
    auto same = [](double a, double b, void*) { return SPIN(DEVORU(0, 0, 1), a + b); };
    EXPECT_EQ(SolveMicroscopeAngles(p, q, DEVORU(1, 0, 0), DEVORU(0, 1, 0), 0, 0, same, nullptr), 0);
    EXPECT_EQ(p[0], 7);

    const DEVORU a = Unit(0.2, 0.7, 0.4), b = Unit(-0.5, 0.1, 0.6);
    const int n = SolveMicroscopeAngles(p, q, a, b, 0, 0, &MicroscopeTurn, nullptr);
    ASSERT_EQ(n, 2);
    // The check turns b by p about z and then by q about x. It is built from single turns because
    // MicroscopeTurn composes them the other way round, x first.
    for (int i = 0; i < n; ++i)
        ExpectNear(SPIN(DEVORU(1, 0, 0), q[i])(SPIN(DEVORU(0, 0, 1), p[i])(b)), a, 1e-9);
}

TEST(StationPose, CameraAndMicroscopeTransforms)
{
    // CameraBasis and the zoom factor are global; both are put back after the checks.
    CameraBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 2, 3), 1, 7);
    double zoom = 0;
    GetZoomFactor(&zoom);
    SetZoomFactor(0.5);
    BASIS t;
    GetCameraToStageTransform(t);
    // The basis has scale 1, so the result is the reciprocal of the zoom, 1 / 0.5 = 2. The shift
    // changes sign while the spin is passed on unchanged.
    EXPECT_EQ(t.scale, 2);
    ExpectNear(t.shift, DEVORU(-1, -2, -3), 0);
    EXPECT_EQ(t.spin.z, CameraBasis().spin.z);
    SetZoomFactor(zoom);
    CameraBasis() = BASIS();

    // Motors 4 to 6 give the shift (1, 0, 2), which motor 1 at 90 degrees turns about z into (0,
    // 1, 2).
    const MotorTarget at[] = {{1, 90}, {2, 0}, {4, 1}, {5, 0}, {6, 2}};
    ExpectNear(CameraPointOfMotors(at, 5), DEVORU(0, 1, 2), 1e-12);  // the translators ride on the holder
    // The same point (0, 1, 2) goes through this basis: turned about x it is (0, -2, 1), scaled by
    // 2 it is (0, -4, 2), and shifted it is (10, -4, 2).
    MicroscopeBasis() = BASIS(SPIN(DEVORU(1, 0, 0), 90 * kDeg), DEVORU(10, 0, 0), 2, 7);
    ExpectNear(MicroscopePointOfMotors(at, 5), DEVORU(10, -4, 2), 1e-12);
    MicroscopeBasis() = BASIS();
}

// Pose solvers on the simulated engine.
class StationPoseEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
    }
    void TearDown() override
    {
        // The engine, its outputs, the line device and the laser transformation are global, so
        // each is cleared for the next test.
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        LaserTransform() = BASIS();
    }
    static void load(const std::string& file)
    {
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The command takes writable char pointers, hence a local copy of the path that lives
        // until the call returns.
        std::string path = file;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
    }
};

TEST_F(StationPoseEngine, AMarkingPosePutsThePointOnTheWorkingPointAlongTheBeam)
{
    MotorTarget out[5] = {};
    int count = -1;
    // Four slots are offered where a pose takes five, and no engine has been loaded yet. On
    // failure neither count nor the targets are written.
    EXPECT_FALSE(SolveMarkingPose(out, 4, &count, DEVORU(1, 0, 0), DEVORU(0, 0, 0), BASIS()));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(out[0].motor, 0);

    load(std::string(VT_BIN_DIR) + "/System/Drivers.ini");
    ASSERT_NE(GetEngineSystem(), nullptr);
    LaserTransform() = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0.5, -0.25, 1), 1, 2);
    const BASIS s(SPIN(DEVORU(1, 2, 3), 0.4), DEVORU(0.2, 0.1, -0.3), 1, 3);
    const struct {
        DEVORU d, p;
    } cases[] = {{Unit(1, 0.2, 0.1), DEVORU(0.5, 0.5, 0.2)},
                 {Unit(0.4, -0.3, 0.5), DEVORU(-1, 0.3, 0.7)},
                 {Unit(1, 0, 0), DEVORU(0, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.x);
        ASSERT_TRUE(SolveMarkingPose(out, 5, &count, c.d, c.p, s));
        ASSERT_EQ(count, 5);
        // The targets come in this fixed order, translators first, then motor 2, then motor 1. The
        // limit checks on out[3] therefore concern motor 2.
        const int motors[5] = {4, 5, 6, 2, 1};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i].motor, motors[i]);
        EXPECT_GE(out[3].position, -90);
        EXPECT_LE(out[3].position, 90);
        // The pose as the engine takes it, on its step grid.
        EngineRoundPositions(out, 5);
        BASIS b;
        StoneBasisOfMotors(b, out, 5);
        // Takes machine coordinates back into the laser's own frame, where the working point is
        // the origin. The marked point goes through s, then the motors' basis, then this inverse,
        // and must end at zero.
        const BASIS inverse(~static_cast<const CONFORM&>(LaserTransform()), 0);
        ExpectNear(inverse(b(s(c.p))), DEVORU(0, 0, 0), 0.002);
        const DEVORU beam = s.spin(DEVORU(1, 0, 0));
        // The product of two unit vectors is the cosine of their angle, so this allows under 0.02
        // degrees. This tolerance and the 0.002 above leave room for the rounding to motor steps.
        EXPECT_GT(b.spin(s.spin(c.d)) | beam, std::cos(0.02 * kDeg));
    }
}

TEST_F(StationPoseEngine, RyIsWrappedIntoMotorTwosLimitsOrThereIsNoPose)
{
    // Ry = -45 is outside 0 to 360, but a full turn more gives 315, which fits. In -20 to 20 no
    // multiple of 360 brings it inside, so no pose is answered.
    const struct {
        const char* area;
        bool found;
        double low;
    } cases[] = {{"0 360", true, 0}, {"-20 20", false, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        TempFile file("Drivers.ini", std::string("Device= Engine Sim\nBeginData\nModule= SimStation.dll\n"
                                                 "Rx.Converter= 0 0.01 0\nRx.WorkArea= -1000 1000\n"
                                                 "Ry.Converter= 0 0.01 0\nRy.WorkArea= ") +
                                         c.area +
                                         "\nOx.Converter= 0 0.001 0\nOy.Converter= 0 0.001 0\n"
                                         "Oz.Converter= 0 0.001 0\nEndData\nEndDevice\n");
        load(file.path());
        ASSERT_NE(GetEngineSystem(), nullptr);
        // The beam reaches d after Ry = -45 degrees.
        const DEVORU d = TurnTwoAxes(45 * kDeg, 0, DEVORU(1, 0, 0));
        MotorTarget out[6];
        int count = 0;
        ASSERT_EQ(SolveMarkingPose(out, 6, &count, d, DEVORU(0, 0, 0), BASIS()), c.found);
        if (c.found) {
            EXPECT_NEAR(out[3].position, 315, 1e-9);
            EXPECT_NEAR(out[4].position, 0, 1e-9);
        }
        // Dropped in each round, so the next round's check for an engine can pass only through its
        // own load.
        SetEngineSystem(nullptr);
    }
}

TEST_F(StationPoseEngine, LinearMovesOfTheCameraPointComeBackToTheWantedPoint)
{
    load(std::string(VT_BIN_DIR) + "/System/Drivers.ini");
    // Both turning motors are moved off zero first, so that the linear motors have to reach the
    // point with the holder turned.
    const MotorTarget turn[] = {{1, 30}, {2, 10}};
    ASSERT_TRUE(EngineMove(turn, 2, true, nullptr, nullptr, nullptr));
    ResetSharedMotorTargets();
    const DEVORU wanted(1.5, -2, 0.75);
    MotorTarget out[3];
    SolveLinearMotorMove(&CameraPointOfMotors, wanted, out);
    // The solver and the check use the same point function, so this tests the inversion and not
    // the geometry itself.
    ExpectNear(CameraPointOfMotors(out, 3), wanted, 1e-9);
    const MotorTarget home[] = {{1, 0}, {2, 0}};
    ASSERT_TRUE(EngineMove(home, 2, true, nullptr, nullptr, nullptr));
}

TEST(StationPose, HeadPoseOfEachCase)
{
    const double g[8] = {650, 141, 121, 0, 0, 0, 0, 0};
    MotorTarget out[3] = {};
    int count = 0;
    // A point 0.0005 off the axis counts as on it, and the turn follows from the direction alone:
    // (0, 1) gives 90 degrees and (1, 1) gives 45. The direction need not have unit length.
    for (const auto& [ux, uy, turn] : {std::tuple{0.0, 1.0, 90.0}, std::tuple{1.0, 1.0, 45.0}}) {
        ASSERT_TRUE(SolveHeadPose(out, 3, &count, DEVORU(ux, uy, 0), DEVORU(0.0005, 0, 0), g));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(out[0].motor, 1);
        EXPECT_NEAR(out[0].position, turn, 1e-4) << "on the axis the turn is U's alone";
    }
    ASSERT_TRUE(SolveHeadPose(out, 3, &count, DEVORU(0, 1, 0), DEVORU(10, 0, 0), g));
    EXPECT_EQ(out[1].motor, 7);
    EXPECT_EQ(out[2].motor, 9);
    // 791 is 650 + 141, the first two entries of g. The tilt has the sine 10 / 650, which puts
    // motor 7 at about 12.17.
    EXPECT_NEAR(out[1].position, 791 * std::tan(std::asin(10.0 / 650)), 1e-9);
    EXPECT_NEAR(out[2].position, 0, 1e-12);

    const double offset[8] = {650, 141, 121, 5, 0, 0, 0, 0};
    // In order: room for two targets where three are needed, a point 3 off the axis with an offset
    // of 5, a point at z = 700, and a point 700 off the axis, where asin(700 / 650) has no value.
    const struct {
        int capacity;
        DEVORU w;
        const double* g;
    } none[] = {{2, DEVORU(10, 0, 0), g}, {3, DEVORU(3, 0, 0), offset}, {3, DEVORU(10, 0, 700), g},
                {3, DEVORU(700, 0, 0), g}};
    for (const auto& n : none) {
        // The 17 must still be there after each refusal, so a caller's targets stay valid when no
        // pose is found.
        out[0].position = 17;
        EXPECT_FALSE(SolveHeadPose(out, n.capacity, &count, DEVORU(0, 1, 0), n.w, n.g)) << n.w.x << " " << n.w.z;
        EXPECT_EQ(out[0].position, 17);
    }
}

}  // namespace station_pose_test
