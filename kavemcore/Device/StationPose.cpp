#include "Device/StationPose.h"

#include "Device/EngineDevice.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"

#include <cmath>

int SolutionOrderFlag = 0;

namespace {

constexpr double kStationPoseDegree = 0.017453292519943295;

MotorTarget gSharedMotorTargets[3] = {{4, 0.0}, {5, 0.0}, {6, 0.0}};

// The rotation of the holder motors (degrees).
SPIN StationPoseTurn(double rx, double ry)
{
    return SPIN(DEVORU(0, -1, 0), ry * kStationPoseDegree) * SPIN(DEVORU(0, 0, 1), rx * kStationPoseDegree);
}

BASIS StationPoseBasis(double rx, double ry, const DEVORU& shift)
{
    const SPIN r = StationPoseTurn(rx, ry);
    return BASIS(r, r(shift), 1.0, 3);
}

double StationPoseDet(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return a | (b & c); }

// x with x1 c1 + x2 c2 + x3 c3 = r by Cramer's rule; false when |det| <= limit.
bool StationPoseCramer(double* x, const DEVORU& c1, const DEVORU& c2, const DEVORU& c3, const DEVORU& r,
                       double limit, bool strict)
{
    const double d = StationPoseDet(c1, c2, c3);
    if (strict ? std::fabs(d) < limit : std::fabs(d) <= limit)
        return false;
    x[0] = StationPoseDet(r, c2, c3) / d;
    x[1] = StationPoseDet(c1, r, c3) / d;
    x[2] = StationPoseDet(c1, c2, r) / d;
    return true;
}

DEVORU StationPoseAffine(double a, double b, double c, void* argument)
{
    auto f = reinterpret_cast<MOTOR_POINT_FUNCTION>(argument);
    MotorTarget* shared = SharedMotorTargets();
    const MotorTarget targets[3] = {{shared[0].motor, a}, {shared[1].motor, b}, {shared[2].motor, c}};
    return f(targets, 3);
}

}  // namespace

BASIS& CameraBasis()
{
    static BASIS basis;
    return basis;
}

BASIS& MicroscopeBasis()
{
    static BASIS basis;
    return basis;
}

IMAGE_CENTRE_OFFSET& ImageCentreOffset()
{
    static IMAGE_CENTRE_OFFSET offset;
    return offset;
}

BASIS& LaserTransform()
{
    static BASIS basis;
    return basis;
}

MotorTarget* SharedMotorTargets() { return gSharedMotorTargets; }

void ResetSharedMotorTargets()
{
    for (int i = 0; i < 3; ++i)
        gSharedMotorTargets[i] = {4 + i, 0.0};
}

void GetCameraToStageTransform(BASIS& out)
{
    const BASIS& camera = CameraBasis();
    double zoom = 0;
    GetZoomFactor(&zoom);
    out = BASIS(camera.spin, -camera.shift, zoom > 0 ? 1 / zoom : 1.0, 7);
}

void GetPhotoMirrorLine(DEVORU2& first, DEVORU2& second)
{
    double size = 0, ratio = 1;
    GetCameraPixelSize(&size, &ratio);
    const double lengthX = std::fabs(size) > 1e-6 ? size : 256.0;
    const double lengthY = std::fabs(size * ratio) > 1e-6 ? size * ratio : 256.0;
    // The camera frame's y runs right in the photo, its z up.
    auto photoPoint = [&](const DEVORU& stage) {
        const DEVORU q = CameraBasis()(stage);
        return DEVORU2(256.0 + q.y * 256.0 / lengthX, 256.0 - q.z * 256.0 / lengthY);
    };
    first = photoPoint(DEVORU(0, 0, 0));
    second = photoPoint(DEVORU(0, 0, 1));
    if (std::fabs(first.x - second.x) < 1e-9 && std::fabs(first.y - second.y) < 1e-9) {
        first = DEVORU2(256.0, 5.0);
        second = DEVORU2(256.0, 511.0);
    }
}

void StoneBasisOfMotors(BASIS& out, const MotorTarget* items, int count)
{
    constexpr int kMotors[5] = {1, 2, 4, 5, 6};
    double at[5];
    for (int i = 0; i < 5; ++i) {
        bool given = false;
        for (int k = 0; items && k < count && !given; ++k)
            if (items[k].motor == kMotors[i]) {
                at[i] = items[k].position;
                given = true;
            }
        if (!given && !EngineGetPosition(kMotors[i], &at[i]))
            at[i] = 0;
    }
    out = StationPoseBasis(at[0], at[1], DEVORU(at[2], at[3], at[4]));
}

void StagePlacementFromMotors(BASIS& out, const MotorTarget* items, int count)
{
    StoneBasisOfMotors(out, items, count);
}

DEVORU CameraPointOfMotors(const MotorTarget* targets, int count)
{
    BASIS b;
    StoneBasisOfMotors(b, targets, count);
    return b.shift;
}

DEVORU MicroscopePointOfMotors(const MotorTarget* targets, int count)
{
    const BASIS& m = MicroscopeBasis();
    return m.scale * m.spin(CameraPointOfMotors(targets, count)) + m.shift;
}

bool SolveColumns3(double* x, const DEVORU& c1, const DEVORU& c2, const DEVORU& c3, const DEVORU& r)
{
    return StationPoseCramer(x, c1, c2, c3, r, 1e-7, false);
}

void SolveAffine3(AFFINE3_FUNCTION f, void* argument, const DEVORU& wanted, double* out)
{
    const DEVORU f0 = f(0, 0, 0, argument);
    const DEVORU j1 = f(1, 0, 0, argument) - f0;
    const DEVORU j2 = f(0, 1, 0, argument) - f0;
    const DEVORU j3 = f(0, 0, 1, argument) - f0;
    if (!StationPoseCramer(out, j1, j2, j3, wanted - f0, 1e-7, false)) {
        out[0] = wanted.x;
        out[1] = wanted.y;
        out[2] = wanted.z;
    }
}

void SolveLinearMotorMove(MOTOR_POINT_FUNCTION f, const DEVORU& wanted, MotorTarget* out)
{
    double m[3];
    SolveAffine3(&StationPoseAffine, reinterpret_cast<void*>(f), wanted, m);
    for (int i = 0; i < 3; ++i)
        out[i] = {SharedMotorTargets()[i].motor, m[i]};
}

double SignedAngle2D(const DEVORU2& a, const DEVORU2& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

int SolveTwoAxisAngles(double* a, double* b, const DEVORU& u, const DEVORU& v)
{
    const double d = 1 - u.z * u.z - v.y * v.y;
    if (d < -1e-8)
        return 0;
    if (d >= 1e-8) {
        const int first = SolutionOrderFlag ? 1 : 0;
        for (int k = 0; k < 2; ++k) {
            const double f = k == 0 ? std::sqrt(d) : -std::sqrt(d);
            const int at = k == 0 ? first : 1 - first;
            a[at] = SignedAngle2D(DEVORU2(f, u.z), DEVORU2(v.x, v.z));
            b[at] = SignedAngle2D(DEVORU2(u.x, u.y), DEVORU2(f, v.y));
        }
        return 2;
    }
    if (std::fabs(v.y) >= 0.0001) {
        a[0] = SignedAngle2D(DEVORU2(0, u.z), DEVORU2(v.x, v.z));
        b[0] = SignedAngle2D(DEVORU2(u.x, u.y), DEVORU2(0, v.y));
        return 1;
    }
    a[0] = SignedAngle2D(DEVORU2(u.x, u.z), DEVORU2(v.x, v.z));
    b[0] = 0;
    return -1;
}

bool SolveGram3(double* x, const DEVORU& b, const DEVORU& c1, const DEVORU& c2, const DEVORU& c3)
{
    const DEVORU g1(c1 | c1, c2 | c1, c3 | c1), g2(c1 | c2, c2 | c2, c3 | c2), g3(c1 | c3, c2 | c3, c3 | c3);
    // Columns of G: G x = (c1.b, c2.b, c3.b).
    return StationPoseCramer(x, g1, g2, g3, DEVORU(c1 | b, c2 | b, c3 | b), 1e-7, true);
}

bool SolveShiftForPoint(double* shift, const BASIS& t, double rx, double ry, const DEVORU& p,
                        const BASIS& laserInverse)
{
    const BASIS laser(~static_cast<const CONFORM&>(laserInverse), laserInverse.flags);
    const DEVORU onStage = laser(t(p));
    auto land = [&](const DEVORU& o) { return laserInverse(StationPoseBasis(rx, ry, o)(onStage)); };
    const DEVORU f0 = land(DEVORU(0, 0, 0));
    const DEVORU c1 = land(DEVORU(1, 0, 0)) - f0;
    const DEVORU c2 = land(DEVORU(0, 1, 0)) - f0;
    const DEVORU c3 = land(DEVORU(0, 0, 1)) - f0;
    double x[3];
    if (!SolveGram3(x, -f0, c1, c2, c3))
        return false;
    for (int i = 0; i < 3; ++i)
        shift[i] = x[i];
    return true;
}

bool SolveMarkingPose(MotorTarget* out, int capacity, int* count, const DEVORU& d, const DEVORU& p, const BASIS& s)
{
    if (!out || !count || capacity < 5)
        return false;
    const BASIS inverse(~static_cast<const CONFORM&>(LaserTransform()), 0);
    const BASIS t = inverse >> s;
    const MATRIX rotation(t.spin);
    const DEVORU u = t.spin(d);
    const DEVORU v(rotation.m[0][0], rotation.m[1][0], rotation.m[2][0]);
    double a[2], b[2];
    if (SolveTwoAxisAngles(a, b, u, v) == 0)
        return false;
    MotorTarget angles[2] = {{2, a[0] * STATION_DEGREES_PER_RADIAN}, {1, b[0] * STATION_DEGREES_PER_RADIAN}};
    int present = 0;
    double low = 0, high = 0, steps = 0;
    if (EngineGetRanges(&angles[0], 1, &present, &low, &high, &steps) && present) {
        while (angles[0].position < low)
            angles[0].position += 360;
        while (angles[0].position > high)
            angles[0].position -= 360;
        if (angles[0].position < low)
            return false;
    }
    EngineRoundPositions(angles, 2);
    double shift[3];
    if (!SolveShiftForPoint(shift, t, angles[1].position, angles[0].position, p, inverse))
        return false;
    out[0] = {4, shift[0]};
    out[1] = {5, shift[1]};
    out[2] = {6, shift[2]};
    out[3] = angles[0];
    out[4] = angles[1];
    *count = 5;
    return true;
}

bool SolveHeadPose(MotorTarget* out, int capacity, int* count, const DEVORU& u, const DEVORU& w, const double* g)
{
    if (!out || !count || !g || capacity <= 2)
        return false;
    const double r = std::hypot(w.x, w.y);
    const double e = g[3];
    double turn, v;
    bool flipped = false;
    if (r > 0.001) {
        if (r <= std::fabs(e))
            return false;
        double s = std::sqrt(r * r - e * e);
        double theta = std::atan2(w.x * s - e * w.y, w.y * s + e * w.x);
        auto turnedY = [&](double angle) { return SPIN(DEVORU(0, 0, 1), angle)(u).y; };
        if (turnedY(theta) < 0) {
            s = -s;
            theta = std::atan2(w.x * s - e * w.y, e * w.x + w.y * s);
            flipped = true;
            if (turnedY(theta) < 0)
                return false;
        }
        turn = theta * STATION_DEGREES_PER_RADIAN;
        if (turn >= 180)
            turn -= 360;
        v = s;
    } else {
        turn = std::atan2(u.y, u.x) * STATION_DEGREES_PER_RADIAN;
        v = r;
    }
    const double arm = e + g[0];
    const double sa = (w.z - g[7]) / arm, sk = (v - g[6]) / arm;
    if (!(std::fabs(sa) < 1) || !(std::fabs(sk) < 1))
        return false;
    const double alpha = std::asin(sa), beta = std::asin(sk);
    const double hz = (g[0] + g[2]) * std::tan(alpha) + g[5];
    const double hx = (g[0] + g[1]) * std::tan(beta) + g[4];
    double y = std::fabs(std::tan(alpha)) > 1e-8 ? -(arm - (w.z - g[7]) / std::tan(alpha)) : 0;
    if (std::fabs(std::tan(beta)) > 1e-8)
        y -= arm - (v - g[6]) / std::tan(beta);
    if (2 * std::fabs(y) >= r)
        return false;
    double h = -std::atan2(y, r) * STATION_DEGREES_PER_RADIAN;
    if (flipped)
        h = -h;
    out[0] = {1, turn - h};
    out[1] = {7, hx};
    out[2] = {9, hz};
    *count = 3;
    return true;
}

DEVORU AxisOfRotation(const SPIN& q)
{
    if (std::fabs(q.w) >= 0.999999)
        return DEVORU(0, 0, 1);
    DEVORU axis = q.w < 0 ? DEVORU(-q.x, -q.y, -q.z) : DEVORU(q.x, q.y, q.z);
    return axis / abs(axis);
}

int SolveMicroscopeAngles(double* p, double* q, const DEVORU& a, const DEVORU& b, double startA, double startB,
                          ROTATION_FUNCTION r, void* argument)
{
    const SPIN back = ~r(startA, startB, argument);
    const DEVORU axis1 = AxisOfRotation(back * r(startA + kStationPoseDegree, startB, argument));
    const DEVORU axis2 = AxisOfRotation(back * r(startA, startB + kStationPoseDegree, argument));
    const double c = axis1 | axis2;
    if (std::fabs(c) > 0.999999)
        return 0;
    const double h1 = -(axis1 | b), h2 = -(axis2 | a);
    const double k = 1 - c * c;
    const DEVORU n = ((c * h2 - h1) / k) * axis1 + ((c * h1 - h2) / k) * axis2;
    const double z = 1 - (n | n);
    if (z < 0)
        return 0;
    DEVORU points[2] = {n, n};
    int found = 1;
    if (z >= 1e-6) {
        const DEVORU normal = axis1 & axis2;
        const DEVORU off = (std::sqrt(z) / abs(normal)) * normal;
        points[0] = n + off;
        points[1] = n - off;
        found = 2;
    }
    for (int i = 0; i < found; ++i) {
        const DEVORU& kp = points[i];
        p[i] = startA + std::atan2((b & kp) | axis1, (b + h1 * axis1) | (kp + h1 * axis1));
        q[i] = startB + std::atan2((kp & a) | axis2, (kp + h2 * axis2) | (a + h2 * axis2));
    }
    return found;
}
