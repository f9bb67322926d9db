#pragma once
// The station's kinematics and the pose solvers over it.
//
// Stage coordinates are millimetres. Motor 1 (Rx) turns the holder about
// the stage's z axis, motor 2 (Ry) tilts it about the -y axis, and the
// translators 4, 5, 6 (Ox, Oy, Oz) ride on the holder. The stone basis of
// motor positions (Rx, Ry in degrees) carries stone coordinates into
// stage coordinates:
//     p -> R (p + (Ox, Oy, Oz)),   R = turn(-y, Ry) turn(z, Rx),
// so that turning Rx or Ry turns the translated stone as a whole. The
// stage placement of motors is the same basis.
//
// CAMERA_BASIS carries stage coordinates into the camera's; the
// camera-to-stage transform is built from it. MICROSCOPE_BASIS carries
// camera coordinates into the microscope's.
//
// The laser: the line system's working frame S (LineSystem.h) places the
// stone's coordinates on the stage when every motor is at 0, and the beam
// runs along S's x axis; the laser transformation L carries laser-frame
// coordinates to stage coordinates (a shift and a scale: its axes are the
// stage's), its origin the working point. A pose m of the motors puts the
// stone point P at L^-1(B(m)(S(P))) in the laser frame.
//
// Main thread only.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "devoru/Devoru.h"

// Degrees per radian, as motor angles use them.
constexpr double STATION_DEGREES_PER_RADIAN = 57.29577951308232;

// The global camera placement (identity at start).
KAVEM_API BASIS& CameraBasis();
// The offset of the camera image's centre, added to contour coordinates
// before the photo transformation: the current zoom's "Z.Center.X" and
// "Z.Center.Y" (zoom values 5 and 6), which the zoom system keeps here.
struct IMAGE_CENTRE_OFFSET {
    double x = 0;
    double y = 0;
};
KAVEM_API IMAGE_CENTRE_OFFSET& ImageCentreOffset();
// The camera-to-microscope transform (identity at start).
KAVEM_API BASIS& MicroscopeBasis();
// The laser transformation (identity at start).
KAVEM_API BASIS& LaserTransform();
// When set, SolveTwoAxisAngles stores its two solutions the other way round.
KAVEM_API extern int SolutionOrderFlag;

// The shared three-target list: motors 4, 5, 6 at 0.0 after a reset.
KAVEM_API MotorTarget* SharedMotorTargets();
KAVEM_API void ResetSharedMotorTargets();

// The camera's rotation, its shift negated and the scale 1 / zoom factor
// (1 for a zoom factor that is not positive).
KAVEM_API void GetCameraToStageTransform(BASIS& out);
// Two photo points (x right, y down, the photo's centre at 256) of the
// station's mirror line: the stage's z axis, about which motor 1 turns the
// holder, seen through the camera basis at the camera's pixel size (256
// per unit length when that size is within 1e-6 of 0). A z axis along the
// view gives the vertical line through the centre.
KAVEM_API void GetPhotoMirrorLine(DEVORU2& first, DEVORU2& second);
// The stone basis of the positions of motors 1, 2, 4, 5, 6: taken from the
// items where they name them, else read from the engine (0 when it cannot
// tell). StagePlacementFromMotors answers the same basis.
KAVEM_API void StoneBasisOfMotors(BASIS& out, const MotorTarget* items, int count);
KAVEM_API void StagePlacementFromMotors(BASIS& out, const MotorTarget* items, int count);
// The origin of the stone basis of the targets; MicroscopePointOfMotors the
// same carried through MICROSCOPE_BASIS.
KAVEM_API DEVORU CameraPointOfMotors(const MotorTarget* targets, int count);
KAVEM_API DEVORU MicroscopePointOfMotors(const MotorTarget* targets, int count);

typedef DEVORU (*MOTOR_POINT_FUNCTION)(const MotorTarget* targets, int count);
// out[0..2]: motors 4, 5, 6 with the positions that bring F to wanted,
// F taken as affine in them at the current rotation; the wanted
// coordinates themselves when the map is singular (|det| <= 1e-7).
KAVEM_API void SolveLinearMotorMove(MOTOR_POINT_FUNCTION f, const DEVORU& wanted, MotorTarget* out);
// x with x[0] c1 + x[1] c2 + x[2] c3 = r by Cramer's rule; false (x
// untouched) when |det| <= 1e-7.
KAVEM_API bool SolveColumns3(double* x, const DEVORU& c1, const DEVORU& c2, const DEVORU& c3, const DEVORU& r);
typedef DEVORU (*AFFINE3_FUNCTION)(double a, double b, double c, void* argument);
// The same solve for any function of three values.
KAVEM_API void SolveAffine3(AFFINE3_FUNCTION f, void* argument, const DEVORU& wanted, double* out);

// Targets of motors 4, 5, 6, 2, 1 that put the stone point p at the laser's
// working point with the direction d along the beam, for the working frame
// s. False (outputs untouched) with fewer than 5 slots, or when there is
// no pose or Ry cannot be brought inside motor 2's limits.
KAVEM_API bool SolveMarkingPose(MotorTarget* out, int capacity, int* count, const DEVORU& d, const DEVORU& p,
                                const BASIS& s);
// Targets of motors 1, 7, 9 that bring the external laser head to the
// point w for the surface normal u; g the eight head values (mainLength,
// lengthHx, lengthHz, center, criticalHx, criticalHz, distX, distZ).
// False with 2 slots or fewer, or when the point cannot be reached.
KAVEM_API bool SolveHeadPose(MotorTarget* out, int capacity, int* count, const DEVORU& u, const DEVORU& w,
                             const double* g);
// Angles a, b with turn(-y, a) turn(z, b) u = v: 2 solutions, 1, -1 for
// the degenerate case (b = 0), 0 for none.
KAVEM_API int SolveTwoAxisAngles(double* a, double* b, const DEVORU& u, const DEVORU& v);
KAVEM_API double SignedAngle2D(const DEVORU2& a, const DEVORU2& b);
// x with x1 c1 + x2 c2 + x3 c3 closest to b; false when |det G| < 1e-7.
KAVEM_API bool SolveGram3(double* x, const DEVORU& b, const DEVORU& c1, const DEVORU& c2, const DEVORU& c3);
// Motors 4, 5, 6 that put p at the laser frame's origin with Rx, Ry
// (degrees); t the working frame in the laser frame, laserInverse L^-1.
KAVEM_API bool SolveShiftForPoint(double* shift, const BASIS& t, double rx, double ry, const DEVORU& p,
                                  const BASIS& laserInverse);
typedef SPIN (*ROTATION_FUNCTION)(double a, double b, void* argument);
// Angle pairs (radians) that turn b onto a: 0, 1 or 2 of them in p, q.
KAVEM_API int SolveMicroscopeAngles(double* p, double* q, const DEVORU& a, const DEVORU& b, double startA,
                                    double startB, ROTATION_FUNCTION r, void* argument);
// The unit axis of a unit spin; (0, 0, 1) for |w| >= 0.999999.
KAVEM_API DEVORU AxisOfRotation(const SPIN& q);
