#pragma once
// The camera-to-microscope transform (MicroscopeBasis, StationPose.h) and
// the moves between the camera's and the microscope's view; the station
// and view bases of motor values and the solve of motor values for a
// basis; the focus value and the value object that shows the transform as
// named numbers.
//
// Pose lists hold the five motors Rx, Ry (degrees), Ox, Oy, Oz (mm) in
// that order. Main thread only.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "Device/StationPose.h"
#include "devoru/Devoru.h"
#include "document/PropertySet.h"

enum : int {
    MICROSCOPE_POSE_MOTORS = 5,
};

// The identity basis, then an empty engine move so that every display of
// coordinates through the basis redraws.
KAVEM_API void ResetMicroscopeBasis();
// The basis set to the identity without moving (engine start-up).
KAVEM_API void ClearMicroscopeBasis();

// The inverse of a basis: conjugate spin, shift -(1 / scale) conj(spin)(shift),
// scale 1 / scale, flags 0.
KAVEM_API BASIS InverseBasis(const BASIS& b);

// The angle (radians) between the unit v and its image under q; 0 or pi
// when the cosine reaches +-1.
KAVEM_API double AxisTurnAngle(const DEVORU& v, const SPIN& q);
// The rotation that explains a label shifted by (dy, dz) in the image when
// the slice lies dist behind a surface of refraction index n; the identity
// for |n^2 - 1|, hypot(dy, dz) or dist below 1e-6.
KAVEM_API SPIN SpinFromLabelShift(double dy, double dz, double dist, double n);

// The station basis of the values of Rx, Ry, Ox, Oy, Oz in the list; the
// motors it does not name at their current positions (0 when unreadable).
KAVEM_API void EngineStationBasis(BASIS& out, const MotorTarget* items, int count);
// The current view: the placement of the camera's frame in the stone's,
// the inverse of the camera basis composed with the station basis at the
// current motor values.
KAVEM_API void EngineViewBasis(BASIS& out);
// Motor values (five, in the pose order) whose station basis, seen by the
// camera, gives the target: its rotation turned onto the camera's axis
// from the current angles, the translators solved for its shift. False
// when no angles or no translation exist (out untouched).
KAVEM_API bool EngineSolveBasis(MotorTarget* out, const BASIS& target);
// Moves to those values without waiting; false when the move was refused.
KAVEM_API bool EngineMoveToBasis(const MotorTarget* values);

// Rx, Ry pairs (radians, 0-2 of them) that turn the camera's axis (1, 0, 0)
// onto the direction, searched from the start angles over the rotation of
// trial angles (SolveMicroscopeAngles).
KAVEM_API int SolveViewRotation(const DEVORU& direction, double* rx, double* ry, double startRx, double startRy,
                                ROTATION_FUNCTION rotation, void* argument);

// Of found (0-2) rotations, the index to take: the second when its |Ry| is
// smaller, else the first; -1 for none.
KAVEM_API int PreferredViewRotation(const double* ry, int found);

// Targets (five, the motor numbers of current) that bring what the camera
// sees at the current values under the microscope (MicroscopeMoveTargets)
// or back (CameraMoveTargets): the station basis composed with the basis
// (its inverse for the way back) whose shift's x is negated, the angles
// turning the camera's axis as that basis turns it. False when no
// solution exists.
KAVEM_API bool MicroscopeMoveTargets(MotorTarget* out, const MotorTarget* current);
KAVEM_API bool CameraMoveTargets(MotorTarget* out, const MotorTarget* current);

// Reads the positions of the listed motors into the items; false (items
// untouched) when one cannot be read.
KAVEM_API bool ReadMotorTargets(MotorTarget* items, int count);

// The station-wide microscope focus (0 at load).
KAVEM_API double& MicroscopeFocus();

enum : int {
    MICROSCOPE_VALUE_ANGLE1 = 2,
    MICROSCOPE_VALUE_ANGLE2 = 3,
    MICROSCOPE_VALUE_ANGLE3 = 4,
    MICROSCOPE_VALUE_X = 5,
    MICROSCOPE_VALUE_Y = 6,
    MICROSCOPE_VALUE_Z = 7,
    MICROSCOPE_VALUE_FOCUS = 9,
    MICROSCOPE_VALUE_REFRESH = 10,   // write only: announce all and redraw the station
    MICROSCOPE_VALUE_ANNOUNCE = 11,  // write only: announce all
};

// The basis's three angles in degrees (the spin's SpinToAngles), its
// shift and the focus as values 2-7 and 9. A value written announces
// itself (kind 2) after an empty engine move.
class KAVEM_API MICROSCOPE_TUNING_VALUES : public COUNTED_CALLBACK_LIST {
public:
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

private:
    void announceAll();
};
