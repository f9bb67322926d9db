/*
 * Reads and writes station state, partly in settings rows reached by key and partly in variables
 * of its own. The zoom line is split between the two: its end points lie in two rows, its
 * transformation in a static object, and MapZoomLine joins them on reading. Setting or fitting the
 * line therefore changes the stored ends, and some paths also reset the transformation. The
 * shaft-beat table is the one state here guarded by a lock.
 */
#include "Device/StationState.h"

#include "Device/EngineDevice.h"
#include "Device/StationBases.h"

#include "mainlib/StationSettings.h"
#include "document/PropertySet.h"
#include "document/SystemRegistry.h"
#include "mainlib/Events.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

double* holderRow()
{
    return static_cast<double*>(RegistryValue("CurrentHolder"));
}

}  // namespace

void GetHolderPlane(PLANE* plane)
{
    const double* row = holderRow();
    const DEVORU s(row[0], row[1], row[2]);
    const double squared = s | s;
    // The squared length is tested before the division, so a direction of length 0.001 or less
    // never becomes a divisor. With the row (0, 0, 2, 6) the length is 2, giving the normal (0, 0,
    // -1) and the offset -3.
    if (squared > 1e-6) {
        const double length = std::sqrt(squared);
        *plane = PLANE(s * (-1 / length), -row[3] / length);
    } else {
        *plane = PLANE(DEVORU(0, 0, 1), 0);
    }
}

// The four values go in unnormalised, so GetHolderPlane gives back a scaled and negated form of
// them.
void SetHolderPlane(const double value[4])
{
    std::memcpy(holderRow(), value, 4 * sizeof(double));
}

int StationSettingInt(const char* key, int fallback)
{
    const REGISTRY_ROW* row = FindRegistryRow(key);
    if (!row || row->size < 4)
        return fallback;
    if (row->size == 4) {
        int32_t value = 0;
        LoadRegistryRow(*row, &value);
        return value;
    }
    return *static_cast<const int32_t*>(row->storage);
}

namespace {

SCENE_VALUE_SENDER gStationStateSender = nullptr;

double* StationStateLineEnd(int which)
{
    return static_cast<double*>(RegistryValue(which ? "CorrectPoint2" : "CorrectPoint1"));
}

void StationStateSetEnds(double v1, int p1, double v2, int p2)
{
    double* a = StationStateLineEnd(0);
    double* b = StationStateLineEnd(1);
    a[0] = v1;
    a[1] = p1;
    b[0] = v2;
    b[1] = p2;
}

}  // namespace

CONFORM& ZoomLineTransform()
{
    // Built on the first call, so it is ready whenever another function asks for it.
    static CONFORM transform;
    return transform;
}

void InitZoomLine()
{
    // Value 256 is the picture's centre, and positions 5 and 507 lie 251 on either side of it, so
    // the line starts out vertical.
    StationStateSetEnds(256.0, 5, 256.0, 507);
    ZoomLineTransform() = CONFORM();
}

void SetZoomLineEnds(const double* values, const int* positions, int n)
{
    if (n < 1 || !values || !positions)
        return;
    StationStateSetEnds(values[0], positions[0], values[n - 1], positions[n - 1]);
    ZoomLineTransform() = CONFORM();
}

namespace {

// The least-squares line value = p + q position through the n pairs (q 0
// when every position is the same), evaluated at the first and the last
// position.
void StationStateFitEnds(const double* values, const int* positions, int n)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = positions[i];
        sx += x;
        sy += values[i];
        sxx += x * x;
        sxy += x * values[i];
    }
    // d is 0 when all positions coincide, and q then stays 0. Example: values 10, 12, 14 at
    // positions 0, 10, 20 give d = 600, q = 120 / 600 = 0.2 and p = 30 / 3 = 10, so the ends are
    // (10, 0) and (14, 20).
    const double d = n * sxx - sx * sx;
    const double q = d != 0 ? (n * sxy - sx * sy) / d : 0;
    const double p = (sy - q * sx) / n;
    StationStateSetEnds(p + q * positions[0], positions[0], p + q * positions[n - 1], positions[n - 1]);
}

std::mutex gShaftBeatLock;
std::vector<double> gShaftBeatAngles, gShaftBeatDeviations;

}  // namespace

void FitZoomLine(const double* values, const int* positions, int n)
{
    // The short path also resets the transformation, which the fit leaves alone.
    if (n < 3) {
        SetZoomLineEnds(values, positions, n);
        return;
    }
    StationStateFitEnds(values, positions, n);
}

void SetAxisLineFromRows(const double* columns, const int* rows, int n)
{
    if (n < 2 || !columns || !rows)
        return;
    // One differing row is enough for a slope. Without one, both ends would fall on the same point
    // and the line would lose its direction, so the old line stays.
    bool spread = false;
    for (int i = 1; i < n && !spread; ++i)
        spread = rows[i] != rows[0];
    if (spread)
        StationStateFitEnds(columns, rows, n);
}

void SetShaftBeatTable(const double* angles, const double* deviations, int n)
{
    // Both vectors change under one lock, so a reader never pairs new angles with old deviations.
    std::lock_guard<std::mutex> lock(gShaftBeatLock);
    gShaftBeatAngles.clear();
    gShaftBeatDeviations.clear();
    if (n < 1 || !angles || !deviations)
        return;
    gShaftBeatAngles.assign(angles, angles + n);
    gShaftBeatDeviations.assign(deviations, deviations + n);
}

int GetShaftBeatTable(std::vector<double>* angles, std::vector<double>* deviations)
{
    std::lock_guard<std::mutex> lock(gShaftBeatLock);
    if (angles)
        *angles = gShaftBeatAngles;
    if (deviations)
        *deviations = gShaftBeatDeviations;
    // Taken while the lock is still held, so the length agrees with the copies.
    return static_cast<int>(gShaftBeatAngles.size());
}

void MapZoomLine(double* first, double* second)
{
    double* out[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const double* end = StationStateLineEnd(i);
        // The stored ends are not altered. Under the identity, (256, 5) becomes (0, 0, 251) and
        // maps back to (256, 5).
        const DEVORU p = ZoomLineTransform()(DEVORU(0, end[0] - 256, 256 - end[1]));
        out[i][0] = p.y + 256;
        out[i][1] = 256 - p.z;
    }
}

void SetSceneValueSender(SCENE_VALUE_SENDER sender)
{
    gStationStateSender = sender;
}

void SetCameraPixelSize(double size, double ratio)
{
    RegistryImageX = size;
    RegistryImageY = size * ratio;
    if (gStationStateSender) {
        // The sender gets pointers to local copies, so writing through them cannot change the
        // settings.
        double x = RegistryImageX, y = RegistryImageY;
        gStationStateSender(38, PROPERTY_DOUBLE, &x);
        gStationStateSender(39, PROPERTY_DOUBLE, &y);
    }
    RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
}

namespace {

const BASIS* StationRecord = nullptr;
// A separate flag, so that four zeros can still be a valid axis.
bool StationAxisSet = false;
double StationAxis[4] = {0, 0, 0, 0};

}  // namespace

const BASIS* StationPlacementRecord() { return StationRecord; }

void SetStationPlacementRecord(const BASIS* record) { StationRecord = record; }

bool GetStationPictureAxis(double out[4])
{
    if (!StationAxisSet)
        return false;
    std::memcpy(out, StationAxis, sizeof StationAxis);
    return true;
}

void SetStationPictureAxis(const double* axis)
{
    StationAxisSet = axis != nullptr;
    // The four values are copied, so the caller's array need not outlive the call; the placement
    // record above is kept by pointer only.
    if (axis)
        std::memcpy(StationAxis, axis, sizeof StationAxis);
}

namespace {

constexpr double kCameraRotationRadians = 0.017453292519943295;  // per degree

}  // namespace

double GetCameraRotation()
{
    double degrees = 0;
    if (!EngineGetDecimal(ENGINE_VALUE_CAMERA_ROTATION, &degrees) || !std::isfinite(degrees))
        return 0;
    return degrees * kCameraRotationRadians;
}

bool SetCameraRotation(double radians)
{
    // A value that is not finite is refused before it reaches the engine.
    return std::isfinite(radians) && EngineSetDecimal(ENGINE_VALUE_CAMERA_ROTATION, radians / kCameraRotationRadians);
}
