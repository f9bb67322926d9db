// The microscope basis: the angle decomposition, the label-shift and
// axis-turn geometry, the moves between the camera's and the microscope's
// view, and the tuning values over the basis.
#include "Device/MicroscopeBasis.h"
#include "Device/StationBasis.h"
#include "Device/StationPose.h"
#include "document/PropertySet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace microscope_basis_test {

// Radians per degree.
constexpr double kDeg = 0.017453292519943295;

void ExpectNear(const DEVORU& a, const DEVORU& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The same rotation (a spin or its negation).
void ExpectSameTurn(const SPIN& a, const SPIN& b, double tolerance)
{
    // A spin and its negation turn alike, so a negative dot product means that b has to be
    // compared with its signs flipped.
    const double sign = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z < 0 ? -1 : 1;
    EXPECT_NEAR(a.w, sign * b.w, tolerance);
    EXPECT_NEAR(a.x, sign * b.x, tolerance);
    EXPECT_NEAR(a.y, sign * b.y, tolerance);
    EXPECT_NEAR(a.z, sign * b.z, tolerance);
}

// Restores the basis and the focus a test changes.
class MicroscopeBasisTest : public ::testing::Test {
protected:
    // MicroscopeBasis() and MicroscopeFocus() give access to shared state that is assigned in
    // place, so changes would otherwise leak into later tests.
    void SetUp() override
    {
        saved_ = MicroscopeBasis();
        focus_ = MicroscopeFocus();
    }
    void TearDown() override
    {
        MicroscopeBasis() = saved_;
        MicroscopeFocus() = focus_;
    }

private:
    BASIS saved_;
    double focus_ = 0;
};

// Angle 1 turns about -z, angle 2 about y and angle 3 about x, and the spins are multiplied in
// that order. The single-angle cases fix the signs, the mixed ones the order.
TEST(MicroscopeAngles, SpinFromAnglesIsTheProductAboutMinusZYX)
{
    struct Case {
        double a1, a2, a3;  // degrees
        double expected[4];  // (w, x, y, z) worked out by hand
    };
    // Both the sine and the cosine of 45 degrees, the half angle a spin holds for a turn of 90
    // degrees.
    const double h = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {0, 0, 0, {1, 0, 0, 0}},
        {90, 0, 0, {h, 0, 0, -h}},
        {0, 90, 0, {h, 0, h, 0}},
        {0, 0, 90, {h, h, 0, 0}},
        // q(-z, 90) q(y, 90) = (h, 0, 0, -h)(h, 0, h, 0) = (0.5, 0.5, 0.5, -0.5).
        {90, 90, 0, {0.5, 0.5, 0.5, -0.5}},
        // q(y, 90) q(x, 90) = (h, 0, h, 0)(h, h, 0, 0) = (0.5, 0.5, 0.5, -0.5).
        {0, 90, 90, {0.5, 0.5, 0.5, -0.5}},
        // q(-z, 180) q(x, 180) = (0, 0, 0, -1)(0, 1, 0, 0) = (0, 0, -1, 0).
        {180, 0, 180, {0, 0, -1, 0}},
    };
    for (const Case& c : cases) {
        SPIN spin;
        const double angles[3] = {c.a1 * kDeg, c.a2 * kDeg, c.a3 * kDeg};
        SpinFromAngles(spin, angles);
        SCOPED_TRACE(testing::Message() << c.a1 << " " << c.a2 << " " << c.a3);
        EXPECT_NEAR(spin.w, c.expected[0], 1e-12);
        EXPECT_NEAR(spin.x, c.expected[1], 1e-12);
        EXPECT_NEAR(spin.y, c.expected[2], 1e-12);
        EXPECT_NEAR(spin.z, c.expected[3], 1e-12);
    }
}

TEST(MicroscopeAngles, AnglesFromSpinGivesTheTriplesBack)
{
    // Angle 2 stays within 90 degrees either way and the others within 180, where the three angles
    // of a spin are unique; outside that range another triple could come back for the same turn.
    const double cases[][3] = {{10, 20, 30}, {-120, 45, 170}, {5, -80, -60}, {179, 1, -1}, {0, 0, 0}};
    for (const auto& c : cases) {
        const double angles[3] = {c[0] * kDeg, c[1] * kDeg, c[2] * kDeg};
        SPIN spin;
        SpinFromAngles(spin, angles);
        double back[3];
        SpinToAngles(spin, back);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], angles[k], 1e-9) << c[0] << " " << c[1] << " " << c[2] << " angle " << k;
    }
}

TEST(MicroscopeAngles, AnArcSinePastTheLimitIsClamped)
{
    // sin(angle 2) = 0.9999995 lies past 0.999999: angle 2 becomes pi/2 and
    // angle 3 is 0, the rebuilt spin the nearest of that form.
    for (const double sign : {1.0, -1.0}) {
        const double angles[3] = {0.3, sign * std::asin(0.9999995), 0.2};
        SPIN spin;
        SpinFromAngles(spin, angles);
        double back[3];
        SpinToAngles(spin, back);
        // Compared exactly: past the limit the angle is set to the constant and not computed.
        EXPECT_EQ(back[1], sign * M_PI / 2);
        EXPECT_EQ(back[2], 0);
        SPIN again;
        SpinFromAngles(again, back);
        // The angle lost by the clamp is about sqrt(2 * 5e-7) = 1e-3 rad, so the turned vectors
        // agree only to that order and the tolerance is 2e-3. Angle 1 has to take up what angle 3
        // gave away, since both turn about the same line there.
        ExpectNear(again(DEVORU(0.3, 0.4, 0.5)), spin(DEVORU(0.3, 0.4, 0.5)), 2e-3);
    }
    // Just inside the limit the arc sine is kept.
    const double inside[3] = {0.3, std::asin(0.99999), 0.2};
    SPIN spin;
    SpinFromAngles(spin, inside);
    double back[3];
    SpinToAngles(spin, back);
    EXPECT_NEAR(back[1], inside[1], 1e-6);
    // So close to the pole angles 1 and 3 are hard to tell apart, and rounding grows; hence the
    // wider tolerance.
    EXPECT_NEAR(back[2], 0.2, 1e-3);
}

TEST(MicroscopeGeometry, AxisTurnAngle)
{
    const DEVORU x(1, 0, 0);
    SPIN identity;
    identity.setIdentity();
    EXPECT_EQ(AxisTurnAngle(x, identity), 0);
    // The y axis is square to x, so half a turn reverses x, and the result must be M_PI without
    // rounding error.
    EXPECT_EQ(AxisTurnAngle(x, SPIN(DEVORU(0, 1, 0), M_PI)), M_PI);
    EXPECT_NEAR(AxisTurnAngle(x, SPIN(DEVORU(0, 0, 1), 0.25)), 0.25, 1e-12);
    // The angle is the one between the axis and its turned image, not the spin's own angle, which
    // is 1.0 here.
    EXPECT_EQ(AxisTurnAngle(x, SPIN(DEVORU(1, 0, 0), 1.0)), 0) << "a turn about the axis itself";
}

TEST(MicroscopeGeometry, SpinFromLabelShift)
{
    struct Degenerate {
        double dy, dz, dist, n;
    };
    // Inputs for which the formula has no usable answer give exactly the identity: n at or next to
    // 1 or -1, where n^2 - 1 vanishes; a shift of about 7e-7, too short to give an axis; a
    // distance that is tiny or negative.
    for (const Degenerate& c : std::vector<Degenerate>{{0.3, -0.2, 25, 1.0},
                                                       {0.3, -0.2, 25, 1.0000004},
                                                       {0.3, -0.2, 25, -1.0},
                                                       {5e-7, 5e-7, 25, 1.765},
                                                       {0.3, -0.2, 5e-7, 1.765},
                                                       {0.3, -0.2, -3, 1.765}}) {
        const SPIN s = SpinFromLabelShift(c.dy, c.dz, c.dist, c.n);
        EXPECT_EQ(s.w, 1) << c.dy << " " << c.dist << " " << c.n;
        EXPECT_EQ(s.x, 0);
        EXPECT_EQ(s.y, 0);
        EXPECT_EQ(s.z, 0);
    }
    // dy = 0.3, dz = -0.4: r = 0.5, axis (0, 0.4, 0.3) / 0.5, h = n (r / dist) / (n^2 - 1) / 2.
    const double n = 1.765, h = n * (0.5 / 25) / (n * n - 1) * 0.5;
    const SPIN s = SpinFromLabelShift(0.3, -0.4, 25, n);
    EXPECT_NEAR(s.w, std::cos(h), 1e-15);
    // The axis (0, -dz, dy) / r has no x part, so the turn is square to the x axis.
    EXPECT_EQ(s.x, 0);
    EXPECT_NEAR(s.y, std::sin(h) * 0.8, 1e-15);
    EXPECT_NEAR(s.z, std::sin(h) * 0.6, 1e-15);
    // As x is square to the turning axis, it moves by the whole angle 2h, twice the half angle
    // held in the spin.
    EXPECT_NEAR(AxisTurnAngle(DEVORU(1, 0, 0), s), 2 * h, 1e-12);
}

TEST(MicroscopeGeometry, InverseBasisUndoesTheBasis)
{
    // Turn, shift, scale and flags all differ from their neutral values, so a part left out of the
    // inverse would show.
    const BASIS b(SPIN(DEVORU(0.3, -0.5, 0.8), 0.7), DEVORU(1, -2, 3), 2.0, 7);
    const BASIS inverse = InverseBasis(b);
    // The flags are not carried into the inverse; the scale becomes 1 / 2.0.
    EXPECT_EQ(inverse.flags, 0);
    EXPECT_EQ(inverse.scale, 0.5);
    const DEVORU p(0.4, 5, -1);
    ExpectNear(inverse(b(p)), p, 1e-12);
    const BASIS both = b >> inverse;
    // 7 | 1 is 7 again: the flags of b outlast the join with an inverse that has none.
    EXPECT_EQ(both.flags, 7 | 1);
    ExpectNear(both(p), p, 1e-12);
}

TEST(MicroscopeGeometry, TheSecondRotationOnlyWithASmallerRy)
{
    struct Case {
        std::vector<double> ry;
        int found;
        int expected;
    };
    // The choice goes by magnitude and needs a strictly smaller one: 0.5 against -0.5 is a tie and
    // keeps index 0. With one rotation found the second entry is not considered, and with none the
    // answer is -1.
    for (const Case& c : std::vector<Case>{{{0.5, 0.2}, 2, 1},
                                           {{0.5, -0.5}, 2, 0},
                                           {{-0.2, 0.5}, 2, 0},
                                           {{0.5, 0.1}, 1, 0},
                                           {{0, 0}, 0, -1}})
        EXPECT_EQ(PreferredViewRotation(c.ry.data(), c.found), c.expected) << c.ry[0] << " " << c.ry[1];
    // Parallel turning axes give no rotation.
    double rx[2], ry[2];
    // Both angles turn about z, so changing one is the same as changing the other, and the solver
    // has no second direction to work with. The lambda captures nothing, which lets it pass as a
    // plain function with an unused context pointer.
    auto aboutZ = [](double a, double b, void*) { return SPIN(DEVORU(0, 0, 1), a + b); };
    EXPECT_EQ(SolveViewRotation(DEVORU(0, 1, 0), rx, ry, 0, 0, aboutZ, nullptr), 0);
}

TEST_F(MicroscopeBasisTest, AnXShiftMovesTheStationBasisAlongX)
{
    const double s = 2.5;
    // A turn by 0 about z is no turn, so only the x shift is left in the basis.
    MicroscopeBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(s, 0, 0), 1.0, 0);
    const MotorTarget current[5] = {{1, 20}, {2, 10}, {4, 1}, {5, 2}, {6, 3}};
    BASIS p;
    EngineStationBasis(p, current, 5);
    // The shift counts as -2.5 on the way to the microscope and as 2.5 on the way to the camera.
    for (const auto& [toMicroscope, shift] : {std::pair{true, -s}, std::pair{false, s}}) {
        MotorTarget out[5] = {};
        ASSERT_TRUE(toMicroscope ? MicroscopeMoveTargets(out, current) : CameraMoveTargets(out, current));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i].motor, current[i].motor);
        // A pure shift must leave motors 1 and 2 where they were; the other three have to carry
        // the whole move.
        EXPECT_NEAR(out[0].position, 20, 1e-9);
        EXPECT_NEAR(out[1].position, 10, 1e-9);
        // The targets of the other motors are not compared one by one: they are turned back into a
        // station basis, which must be the wanted one.
        BASIS reached;
        EngineStationBasis(reached, out, 5);
        const BASIS wanted = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(shift, 0, 0), 1.0, 0) >> p;
        ExpectNear(reached.shift, wanted.shift, 1e-9);
        ExpectSameTurn(reached.spin, wanted.spin, 1e-12);
    }
}

TEST_F(MicroscopeBasisTest, TheTurnedAxisOfTheBasisIsReached)
{
    // A basis that turns the camera's axis by 10 degrees about z: the
    // targets turn the station so that the axis follows.
    MicroscopeBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 10 * kDeg), DEVORU(0, 0.5, 0), 1.0, 0);
    // With every motor at 0 the 10 degrees can only come from the new targets.
    const MotorTarget current[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
    MotorTarget out[5] = {};
    ASSERT_TRUE(MicroscopeMoveTargets(out, current));
    BASIS reached;
    EngineStationBasis(reached, out, 5);
    // Only the direction of the x axis is checked; a turn about that axis itself would not show in
    // this angle.
    EXPECT_NEAR(AxisTurnAngle(DEVORU(1, 0, 0), reached.spin), 10 * kDeg, 1e-9);
    BASIS p;
    EngineStationBasis(p, current, 5);
    ExpectNear(reached.shift, (MicroscopeBasis() >> p).shift, 1e-9);
}

TEST_F(MicroscopeBasisTest, TheWayBackUndoesTheWayToTheMicroscope)
{
    MicroscopeBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 10 * kDeg), DEVORU(0.3, 0.5, -0.2), 1.0, 0);
    const MotorTarget current[5] = {{1, 5}, {2, 3}, {4, 1}, {5, -1}, {6, 0.5}};
    MotorTarget micro[5], back[5];
    ASSERT_TRUE(MicroscopeMoveTargets(micro, current));
    // Guards the round trip: if neither way moved anything, the comparison below would pass for
    // nothing.
    EXPECT_GT(std::fabs(micro[0].position - 5), 1) << "the stone turns";
    ASSERT_TRUE(CameraMoveTargets(back, micro));
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(back[i].position, current[i].position, 1e-9) << "motor " << current[i].motor;
}

TEST_F(MicroscopeBasisTest, TuningValuesListAndDescribe)
{
    MICROSCOPE_TUNING_VALUES values;
    int ids[8] = {};
    // The count goes in as the room in the array and comes back as the number of ids written.
    int count = 3;
    EXPECT_EQ(values.listIds(ids, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ((std::vector<int>(ids, ids + 3)), (std::vector<int>{2, 3, 4}));
    count = 0;
    // A marker value that shows the array is left alone when there is no room.
    ids[0] = -1;
    EXPECT_EQ(values.listIds(ids, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids[0], -1);
    count = 8;
    values.listIds(ids, &count);
    // Seven ids fit into the room for eight; there is no value with id 8.
    EXPECT_EQ((std::vector<int>(ids, ids + count)), (std::vector<int>{2, 3, 4, 5, 6, 7, 9}));

    struct Row {
        int id;
        const char* name;
        int editKind;
        int decimals;
    };
    // The angles share one edit kind and two decimals; the shift and the focus use another kind
    // and three decimals.
    for (const Row& r : std::vector<Row>{{2, "Angle 1", 10, 2}, {4, "Angle 3", 10, 2}, {5, "X", 3, 3},
                                         {9, "Focus", 3, 3}}) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(values.describe(r.id, 1, &d), 0);
        EXPECT_EQ(d.id, r.id);
        EXPECT_STREQ(d.name, r.name);
        EXPECT_EQ(d.type, 3);
        EXPECT_EQ(d.editKind, r.editKind);
        EXPECT_EQ(d.extra, r.decimals);
    }
    PROPERTY_DESCRIPTOR d;
    // An unknown id is refused, yet the descriptor still receives that id and a null name.
    EXPECT_EQ(values.describe(8, 1, &d), 1);
    EXPECT_EQ(d.id, 8);
    EXPECT_EQ(d.name, nullptr);
    PROPERTY_DESCRIPTOR untouched;
    // With 2 as the second argument the call is refused before the descriptor is touched, so its
    // id stays 0.
    EXPECT_EQ(values.describe(2, 2, &untouched), 1);
    EXPECT_EQ(untouched.id, 0);
}

TEST_F(MicroscopeBasisTest, TuningValuesReadAndWrite)
{
    const double angles[3] = {10 * kDeg, -20 * kDeg, 30 * kDeg};
    SPIN spin;
    SpinFromAngles(spin, angles);
    // Scale and flags are given unusual values so that a write that rebuilt the basis from
    // defaults would be noticed.
    MicroscopeBasis() = BASIS(spin, DEVORU(1, 2, 3), 1.5, 6);
    MicroscopeFocus() = 0.25;
    MICROSCOPE_TUNING_VALUES values;
    std::vector<std::pair<int, int>> heard;
    // The listener is a plain function, so the list it fills travels through the data pointer.
    values.advise([](void* data, int id, int kind) { static_cast<decltype(heard)*>(data)->push_back({id, kind}); },
                  &heard);

    const std::vector<std::pair<int, double>> expected = {{2, 10}, {3, -20}, {4, 30}, {5, 1}, {6, 2}, {7, 3}, {9, 0.25}};
    for (const auto& [id, value] : expected) {
        double read = 0;
        ASSERT_EQ(values.getValue(id, PROPERTY_DOUBLE, &read), 0) << id;
        EXPECT_NEAR(read, value, 1e-9) << id;
    }
    int asInt = 0;
    EXPECT_EQ(values.getValue(3, PROPERTY_INT, &asInt), 0);
    // The angle comes back from the spin a rounding error short of -20, and the conversion cuts
    // off the fraction: -19.99... becomes -19.
    EXPECT_EQ(asInt, -19) << "converted toward zero";
    double read = 0;
    // 10 and 11 can be written, as shown further down, but have no value to read.
    for (int id : {8, 10, 11, 1})
        EXPECT_EQ(values.getValue(id, PROPERTY_DOUBLE, &read), 1) << id;
    const double one = 1;
    EXPECT_EQ(values.setValue(8, PROPERTY_DOUBLE, &one), 1);
    // A refused write must not be announced to the listener.
    EXPECT_TRUE(heard.empty());

    // An angle rewritten unchanged keeps shift, scale and flags.
    const double twenty = -20;
    ASSERT_EQ(values.setValue(3, PROPERTY_DOUBLE, &twenty), 0);
    // Writing one angle takes the spin apart and puts it together again, so the result is compared
    // as a turn with a small tolerance, while shift, scale and flags must stay exact.
    ExpectSameTurn(MicroscopeBasis().spin, spin, 1e-12);
    ExpectNear(MicroscopeBasis().shift, DEVORU(1, 2, 3), 0);
    EXPECT_EQ(MicroscopeBasis().scale, 1.5);
    EXPECT_EQ(MicroscopeBasis().flags, 6);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{3, 2}}));

    // Focus changes nothing else.
    heard.clear();
    const BASIS before = MicroscopeBasis();
    // The focus is a double; an int is converted on the way in.
    const int two = 2;
    ASSERT_EQ(values.setValue(9, PROPERTY_INT, &two), 0);
    EXPECT_EQ(MicroscopeFocus(), 2);
    EXPECT_EQ(MicroscopeBasis().spin.w, before.spin.w);
    ExpectNear(MicroscopeBasis().shift, before.shift, 0);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{9, 2}}));

    heard.clear();
    const double five = 5;
    ASSERT_EQ(values.setValue(6, PROPERTY_DOUBLE, &five), 0);
    EXPECT_EQ(MicroscopeBasis().shift.y, 5);
    const char* text = "x";
    EXPECT_EQ(values.setValue(7, PROPERTY_TEXT, &text), 1) << "a text does not convert";
    // The refused write leaves the old z in place.
    EXPECT_EQ(MicroscopeBasis().shift.z, 3);

    // 10 announces 2-9 and itself, 11 only 2-9.
    std::vector<std::pair<int, int>> all;
    // Id 8 is announced along with the others, although there is no value behind it.
    for (int id = 2; id <= 9; ++id)
        all.push_back({id, 2});
    heard.clear();
    ASSERT_EQ(values.setValue(11, PROPERTY_INT, &one), 0);
    EXPECT_EQ(heard, all);
    heard.clear();
    ASSERT_EQ(values.setValue(10, PROPERTY_INT, &one), 0);
    // Its own id comes after the range, not before it.
    all.push_back({10, 2});
    EXPECT_EQ(heard, all);
}

}  // namespace microscope_basis_test
