/*
 * Turns motor values into placements of the stone and solves the reverse, the five motor values
 * that give a wanted placement. A solve starts from given or freshly read motor values, searches
 * the two angles over trial poses and then finds the three translators with those angles fixed.
 * The moves between the two views and the general solve for a basis share that path. The
 * microscope basis and the focus are station-wide and are changed in place through references; the
 * value object shows them as numbers and follows a written value with an empty engine move.
 */
#include "Device/MicroscopeBasis.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/StationBasis.h"

#include <cmath>

namespace {

constexpr double kMicroscopeRadiansPerDegree = 0.017453292519943295;
// The motor numbers in pose order; the indices 0 and 1 used below are the angles, 2 to 4 the
// translators.
constexpr int kPoseMotors[MICROSCOPE_POSE_MOTORS] = {1, 2, 4, 5, 6};

// The station basis of trial values with the pose's other motors fixed.
struct TrialPose {
    MotorTarget values[MICROSCOPE_POSE_MOTORS];
};

SPIN TrialRotation(double rx, double ry, void* argument)
{
    // A copy, so that a trial never changes the pose the solve is still working with.
    TrialPose pose = *static_cast<const TrialPose*>(argument);
    pose.values[0].position = rx * STATION_DEGREES_PER_RADIAN;
    pose.values[1].position = ry * STATION_DEGREES_PER_RADIAN;
    BASIS b;
    EngineStationBasis(b, pose.values, MICROSCOPE_POSE_MOTORS);
    return b.spin;
}

// The translator trial takes the angles from the pose in argument, so these must already hold the
// chosen solution when it is handed to SolveAffine3.
DEVORU TrialTranslation(double ox, double oy, double oz, void* argument)
{
    TrialPose pose = *static_cast<const TrialPose*>(argument);
    pose.values[2].position = ox;
    pose.values[3].position = oy;
    pose.values[4].position = oz;
    BASIS b;
    EngineStationBasis(b, pose.values, MICROSCOPE_POSE_MOTORS);
    return b.shift;
}

// Motor values from current whose station basis has the target's shift,
// the angles turning the camera's axis onto the direction (of two
// solutions the one with the smaller |Ry|, the first when equal).
bool SolveStationTargets(MotorTarget* out, const BASIS& target, const DEVORU& direction, const MotorTarget* current)
{
    TrialPose pose;
    for (int i = 0; i < MICROSCOPE_POSE_MOTORS; ++i)
        pose.values[i] = current[i];
    double rx[2], ry[2];
    const int found = SolveViewRotation(direction, rx, ry, current[0].position * kMicroscopeRadiansPerDegree,
                                        current[1].position * kMicroscopeRadiansPerDegree, &TrialRotation, &pose);
    const int chosen = PreferredViewRotation(ry, found);
    if (chosen < 0)
        return false;
    // The angles go into the pose before the translators are solved, because the shift of the
    // station basis is wanted at the new angles; solved at the old ones, the translators would
    // miss the target once the stone has turned.
    pose.values[0].position = rx[chosen] * STATION_DEGREES_PER_RADIAN;
    pose.values[1].position = ry[chosen] * STATION_DEGREES_PER_RADIAN;
    double shift[3];
    SolveAffine3(&TrialTranslation, &pose, target.shift, shift);
    for (int i = 0; i < 3; ++i)
        pose.values[2 + i].position = shift[i];
    // Written last, so out keeps its values when no angles are found, and it may be the same array
    // as current.
    for (int i = 0; i < MICROSCOPE_POSE_MOTORS; ++i)
        out[i] = pose.values[i];
    return true;
}

// The basis with its shift's x negated, as the moves between the views
// take it.
BASIS MirroredFocus(const BASIS& b)
{
    BASIS m = b;
    m.shift.x = -m.shift.x;
    return m;
}

bool ViewMoveTargets(MotorTarget* out, const MotorTarget* current, bool toMicroscope)
{
    if (!out || !current)
        return false;
    // The mirroring comes before the inversion, which makes the two ways exact opposites. With an
    // identity spin, scale 1 and shift (2, 1, 0), the way there uses (-2, 1, 0) and the way back
    // (2, -1, 0). Inverting first would give another shift as soon as the spin turns x into
    // another axis.
    const BASIS m = MirroredFocus(MicroscopeBasis());
    BASIS p;
    EngineStationBasis(p, current, MICROSCOPE_POSE_MOTORS);
    const BASIS turn = toMicroscope ? m : InverseBasis(m);
    // The way back turns the axis back: along the basis's own turn it
    // would turn the stone further instead.
    return SolveStationTargets(out, turn >> p, turn.spin(DEVORU(1, 0, 0)), current);
}

}  // namespace

void ClearMicroscopeBasis() { MicroscopeBasis() = BASIS(); }

void ResetMicroscopeBasis()
{
    // The focus is not part of the basis and keeps its value.
    ClearMicroscopeBasis();
    EngineMove(nullptr, 0, false, nullptr, nullptr, nullptr);
}

BASIS InverseBasis(const BASIS& b) { return BASIS(~static_cast<const CONFORM&>(b), 0); }

double AxisTurnAngle(const DEVORU& v, const SPIN& q)
{
    const double k = v | q(v);
    // Rounding can push the cosine slightly past 1, where acos gives NaN, so both ends are
    // answered directly. Inside this branch k is near +1 or -1, and the second test merely tells
    // them apart.
    if (std::fabs(k) >= 1)
        return k > 0.999999 ? 0 : M_PI;
    return std::acos(k);
}

SPIN SpinFromLabelShift(double dy, double dz, double dist, double n)
{
    const double r = std::hypot(dy, dz);
    SPIN spin;
    // Each of these three values is a divisor below; a negative dist ends here too.
    if (std::fabs(n * n - 1) < 1e-6 || r < 1e-6 || dist < 1e-6)
        return spin.setIdentity();
    // Half the turning angle, as a quaternion needs it. The axis (0, -dz, dy) / r is perpendicular
    // to the shift and to x. For dy 0.1, dz 0, dist 1 and n 2, h is 2 * 0.1 / 3 * 0.5 = 0.0333, a
    // turn of about 0.067 radians about +z.
    const double h = n * (r / dist) / (n * n - 1) * 0.5;
    const double s = std::sin(h);
    spin.w = std::cos(h);
    spin.x = 0;
    spin.y = s * -dz / r;
    spin.z = s * dy / r;
    return spin;
}

void EngineStationBasis(BASIS& out, const MotorTarget* items, int count) { StoneBasisOfMotors(out, items, count); }

void EngineViewBasis(BASIS& out)
{
    BASIS station;
    EngineStationBasis(station, nullptr, 0);
    out = InverseBasis(CameraBasis() >> station);
}

bool ReadMotorTargets(MotorTarget* items, int count)
{
    if (!items || count < 0)
        return false;
    // Gathered here first, so a failure at the third motor leaves the first two items unchanged
    // too. The array's size is the limit for count; a count of 0 succeeds without reading
    // anything.
    double read[MOTOR_COUNT];
    if (count > MOTOR_COUNT)
        return false;
    for (int i = 0; i < count; ++i)
        if (!EngineGetPosition(items[i].motor, &read[i]))
            return false;
    for (int i = 0; i < count; ++i)
        items[i].position = read[i];
    return true;
}

bool EngineSolveBasis(MotorTarget* out, const BASIS& target)
{
    if (!out)
        return false;
    MotorTarget current[MICROSCOPE_POSE_MOTORS];
    for (int i = 0; i < MICROSCOPE_POSE_MOTORS; ++i)
        current[i] = {kPoseMotors[i], 0.0};
    if (!ReadMotorTargets(current, MICROSCOPE_POSE_MOTORS))
        return false;
    // The target seen by the camera, carried onto the stage.
    const BASIS stage = InverseBasis(CameraBasis()) >> target;
    BASIS now;
    EngineStationBasis(now, current, MICROSCOPE_POSE_MOTORS);
    // The rotation still missing: applied after the present spin it gives the wanted one. The
    // angle search is given just the image of the camera's axis under it, not a turn about that
    // axis.
    const SPIN turn = stage.spin * ~now.spin;
    return SolveStationTargets(out, stage, turn(DEVORU(1, 0, 0)), current);
}

bool EngineMoveToBasis(const MotorTarget* values)
{
    // No completion is passed, so a caller learns whether the move was accepted but not when it
    // ends.
    return values && EngineMove(values, MICROSCOPE_POSE_MOTORS, false, nullptr, nullptr, nullptr);
}

int SolveViewRotation(const DEVORU& direction, double* rx, double* ry, double startRx, double startRy,
                      ROTATION_FUNCTION rotation, void* argument)
{
    return SolveMicroscopeAngles(rx, ry, direction, DEVORU(1, 0, 0), startRx, startRy, rotation, argument);
}

int PreferredViewRotation(const double* ry, int found)
{
    if (found <= 0 || !ry)
        return -1;
    // The second entry is looked at only when two were found, since it is not filled otherwise.
    // The strict comparison keeps the first on a tie: Ry of 0.5 and -0.2 gives index 1, 0.2 and
    // -0.2 gives 0.
    return found == 2 && std::fabs(ry[1]) < std::fabs(ry[0]) ? 1 : 0;
}

bool MicroscopeMoveTargets(MotorTarget* out, const MotorTarget* current) { return ViewMoveTargets(out, current, true); }

bool CameraMoveTargets(MotorTarget* out, const MotorTarget* current) { return ViewMoveTargets(out, current, false); }

double& MicroscopeFocus()
{
    static double focus = 0;
    return focus;
}

// ---- The tuning values -----------------------------------------------------------------------

namespace {

struct MicroscopeValueRow {
    int id;
    const char* name;
    int editKind;
    int decimals;
};

// The order here is the order of listing. The ids skip 8, so a row is found by its id and not by
// position; the write-only ids have no row and are neither listed nor described.
const MicroscopeValueRow kMicroscopeValues[] = {
    {MICROSCOPE_VALUE_ANGLE1, "Angle 1", 10, 2}, {MICROSCOPE_VALUE_ANGLE2, "Angle 2", 10, 2},
    {MICROSCOPE_VALUE_ANGLE3, "Angle 3", 10, 2}, {MICROSCOPE_VALUE_X, "X", 3, 3},
    {MICROSCOPE_VALUE_Y, "Y", 3, 3},             {MICROSCOPE_VALUE_Z, "Z", 3, 3},
    {MICROSCOPE_VALUE_FOCUS, "Focus", 3, 3},
};
// Must equal the number of rows above, as listIds takes its bound from it while the lookup walks
// the table itself.
constexpr int kMicroscopeValueCount = 7;
constexpr int kMicroscopeValueType = 3;

const MicroscopeValueRow* MicroscopeValueRowOf(int id)
{
    for (const MicroscopeValueRow& row : kMicroscopeValues)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The value's place in the basis or the focus; null for another id.
double* MicroscopeShiftOrFocus(int id)
{
    BASIS& b = MicroscopeBasis();
    switch (id) {
    case MICROSCOPE_VALUE_X:
        return &b.shift.x;
    case MICROSCOPE_VALUE_Y:
        return &b.shift.y;
    case MICROSCOPE_VALUE_Z:
        return &b.shift.z;
    case MICROSCOPE_VALUE_FOCUS:
        return &MicroscopeFocus();
    default:
        return nullptr;
    }
}

}  // namespace

// On entry count holds the room in ids, on return the number written: room for 3 yields the ids 2,
// 3 and 4. With null ids it becomes 0.
int MICROSCOPE_TUNING_VALUES::listIds(int* ids, int* count)
{
    if (!count)
        return 0;
    int written = 0;
    for (int i = 0; ids && i < kMicroscopeValueCount && written < *count; ++i)
        ids[written++] = kMicroscopeValues[i].id;
    *count = written;
    return 0;
}

int MICROSCOPE_TUNING_VALUES::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    if (kind != 1 || !out)
        return 1;
    // Set before the lookup, so an unknown id fails with this field already written.
    out->id = id;
    const MicroscopeValueRow* row = MicroscopeValueRowOf(id);
    if (!row)
        return 1;
    out->name = row->name;
    out->type = kMicroscopeValueType;
    out->editKind = row->editKind;
    out->extra = row->decimals;
    return 0;
}

int MICROSCOPE_TUNING_VALUES::getValue(int id, int type, void* out)
{
    double value = 0;
    if (id >= MICROSCOPE_VALUE_ANGLE1 && id <= MICROSCOPE_VALUE_ANGLE3) {
        double angles[3];
        // The basis stores a spin and no angles, so they are derived anew at each read; id 3 picks
        // angles[1].
        SpinToAngles(MicroscopeBasis().spin, angles);
        value = angles[id - MICROSCOPE_VALUE_ANGLE1] * STATION_DEGREES_PER_RADIAN;
    } else if (const double* place = MicroscopeShiftOrFocus(id)) {
        value = *place;
    } else {
        return 1;
    }
    if (!out)
        return 1;
    return ConvertPropertyValue(out, type, &value, PROPERTY_DOUBLE) ? 1 : 0;
}

void MICROSCOPE_TUNING_VALUES::announceAll()
{
    for (int id = MICROSCOPE_VALUE_ANGLE1; id <= MICROSCOPE_VALUE_FOCUS; ++id)
        notify(id, 2);
}

int MICROSCOPE_TUNING_VALUES::setValue(int id, int type, const void* in)
{
    if (id == MICROSCOPE_VALUE_ANNOUNCE) {
        announceAll();
        return 0;
    }
    // Unlike the announcement alone, a refresh goes on to the empty engine move below.
    if (id == MICROSCOPE_VALUE_REFRESH) {
        announceAll();
    } else {
        const bool angle = id >= MICROSCOPE_VALUE_ANGLE1 && id <= MICROSCOPE_VALUE_ANGLE3;
        double* place = MicroscopeShiftOrFocus(id);
        double value = 0;
        // Everything is checked and converted before the basis or focus is touched, so a refused
        // value changes nothing and moves nothing.
        if ((!angle && !place) || !in || ConvertPropertyValue(&value, PROPERTY_DOUBLE, in, type) != 0)
            return 1;
        if (angle) {
            BASIS& b = MicroscopeBasis();
            double angles[3];
            // One angle cannot be written into the spin by itself: all three are taken out, one is
            // replaced and the spin is rebuilt. Writing 90 to id 3 sets angles[1] to about 1.5708
            // and passes the other two back as they were read.
            SpinToAngles(b.spin, angles);
            angles[id - MICROSCOPE_VALUE_ANGLE1] = value * kMicroscopeRadiansPerDegree;
            SpinFromAngles(b.spin, angles);
        } else {
            *place = value;
        }
    }
    EngineMove(nullptr, 0, false, nullptr, nullptr, nullptr);
    notify(id, 2);
    return 0;
}
