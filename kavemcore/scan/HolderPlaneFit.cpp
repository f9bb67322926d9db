/*
 * Finds the holder's plane from up to four scanned polyhedra, where slot k was scanned with the
 * holder turned k quarter turns. The models are first brought into world space;
 * HolderNormalFromScans then matches their side normals between the slots and HolderPlaneFit
 * solves for the axis they turn about, which is the plane's normal. HolderOffsetFromScans needs
 * that normal to average the bottom corners into the plane's offset, so slope comes before
 * distance. ReportHolderPlane prints the result against the current plane, and StoreHolderPlane
 * sets a plane in the station's sign convention.
 */
#include "scan/HolderPlaneFit.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Device/StationState.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "document/Figures.h"
#include "mainlib/LinkList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace {

constexpr int kScanSlots = 4;
constexpr int kScanSides = 8;

// Each axis becomes one row, so that Rotate and the fit can use the turn as a row-major 3 x 3
// matrix.
void RotationRows(const SPIN& spin, double rows[9])
{
    DEVORU r0, r1, r2;
    spin.getAxes(r0, r1, r2);
    const DEVORU r[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        rows[3 * i] = r[i].x;
        rows[3 * i + 1] = r[i].y;
        rows[3 * i + 2] = r[i].z;
    }
}

DEVORU Rotate(const double rows[9], const DEVORU& v)
{
    return DEVORU(rows[0] * v.x + rows[1] * v.y + rows[2] * v.z, rows[3] * v.x + rows[4] * v.y + rows[5] * v.z,
                  rows[6] * v.x + rows[7] * v.y + rows[8] * v.z);
}

SPIN SlotTurn(int slot)
{
    SPIN spin;
    spin.setAxisAngle(DEVORU(0, 0, 1), slot * std::numbers::pi / 2);
    return spin;
}

// World-space copies of the placed models, null where there is none.
struct WORLD_MODELS {
    std::unique_ptr<POLYHEDRON> owned[kScanSlots];
    const POLYHEDRON* polyhedra[kScanSlots] = {nullptr, nullptr, nullptr, nullptr};

    // Slots without a model or polyhedron stay null, and the functions that take these pointers
    // skip them. The copies live only as long as this object.
    explicit WORLD_MODELS(const PLACED_POLYHEDRON* const models[kScanSlots])
    {
        for (int k = 0; k < kScanSlots; ++k)
            if (models && models[k] && models[k]->polyhedron) {
                owned[k].reset(TransformPolyhedron(*models[k]->polyhedron, models[k]->placement));
                polyhedra[k] = owned[k].get();
            }
    }
};

}  // namespace

const char* HolderFitCodeName(int code)
{
    // Indexed by the code's value, so the order must follow the HPN_ codes, with HPN_ERR last.
    static const char* const names[] = {"HPN_OK", "HPN_BAD_NM", "HPN_BAD_NN", "HPN_LESS", "HPN_ERR"};
    return code >= 0 && code <= HPN_ERR ? names[code] : "?";
}

// Looks for a matrix M and one vector u per point with M p + R u = 0 for every position's turn R
// and its measured point p. M takes world directions into the frame in which the turns are about
// z, so its third row is the turning axis in world space. The normal is written only on HPN_OK.
int HolderPlaneFit(const HOLDER_POSITION* positions, int nPositions, int nPoints, DEVORU& normal)
{
    if (nPositions < 2)
        return HPN_BAD_NM;
    if (nPoints <= 0)
        return HPN_BAD_NN;
    const long long rows = 3LL * nPositions * nPoints;
    const long long columns = 3LL * nPoints + 8;
    // The unknowns are eight entries of M and three per point. Two positions with two points give
    // 12 equations for 14 unknowns and are refused; with three points it is 18 for 17.
    if (rows < columns)
        return HPN_LESS;
    // Limits the matrix to 30 million entries; dividing avoids forming a product that could
    // overflow.
    if (rows > 30000000LL / columns)
        return HPN_ERR;
    MATRIX_N matrix(static_cast<unsigned>(rows), static_cast<int>(columns));
    std::vector<double> rhs(static_cast<size_t>(rows), 0.0);
    for (int i = 0; i < nPositions; ++i) {
        const double* R = positions[i].rotation;
        for (int j = 0; j < nPoints; ++j) {
            const DEVORU& p = positions[i].points[j];
            const size_t r = 3 * (static_cast<size_t>(i) * nPoints + j);
            double* row0 = matrix.rows[r];
            double* row1 = matrix.rows[r + 1];
            double* row2 = matrix.rows[r + 2];
            // Each row touches only its own part of M and one point's vector; the remaining
            // entries have to be zero from the matrix's construction.
            row0[0] = p.x, row0[1] = p.y, row0[2] = p.z;
            row1[3] = p.x, row1[4] = p.y, row1[5] = p.z;
            // M's last entry is fixed at 1, since the equations alone would also accept all zeros.
            // Its term p.z therefore moves to the right-hand side, and the normal found always has
            // a positive z.
            row2[6] = p.x, row2[7] = p.y;
            rhs[r + 2] = -p.z;
            for (int c = 0; c < 3; ++c) {
                row0[8 + 3 * j + c] = R[c];
                row1[8 + 3 * j + c] = R[3 + c];
                row2[8 + 3 * j + c] = R[6 + c];
            }
        }
    }
    std::vector<double> x(static_cast<size_t>(columns), 0.0);
    if (!SolveLeastSquares(matrix, rhs.data(), static_cast<int>(rows), x.data(), static_cast<int>(columns)))
        return HPN_ERR;
    const DEVORU n(x[6], x[7], 1);
    normal = n / abs(n);
    return HPN_OK;
}

// The first eight sides of each polyhedron serve as the points of the fit. They must run in the
// same cyclic order in every slot, because only the starting side is searched for. Slots with
// fewer sides are passed over, and at least two must remain.
bool HolderNormalFromScans(const POLYHEDRON* const polyhedra[4], DEVORU& normal)
{
    HOLDER_POSITION positions[kScanSlots];
    DEVORU points[kScanSlots][kScanSides];
    int count = 0;
    int firstSlot = -1;
    for (int k = 0; k < kScanSlots; ++k) {
        const POLYHEDRON* p = polyhedra[k];
        if (!p || p->sideCount < kScanSides || !p->sides)
            continue;
        HOLDER_POSITION& position = positions[count];
        RotationRows(SlotTurn(k), position.rotation);
        int best = 0;
        if (firstSlot >= 0) {
            // The first slot's first normal seen from this slot's turn.
            const SPIN relative = SlotTurn(k) * ~SlotTurn(firstSlot);
            // The turn is taken about the world's z while the holder may be tilted, so the
            // prediction is approximate and the side with the largest dot product is chosen.
            const DEVORU expected = relative(points[0][0]);
            double bestDot = -HUGE_VAL;
            for (int s = 0; s < kScanSides; ++s) {
                const double dot = p->sides[s].plane.normal | expected;
                if (dot > bestDot) {
                    bestDot = dot;
                    best = s;
                }
            }
        } else {
            firstSlot = k;
        }
        // Renumbers the sides so that the matched one becomes point 0: with best = 2, side 2 goes
        // to 0, side 3 to 1 and side 1 wraps round to 7.
        for (int s = 0; s < kScanSides; ++s)
            points[count][(s - best + kScanSides) % kScanSides] = p->sides[s].plane.normal;
        position.points = points[count];
        ++count;
    }
    if (count < 2)
        return false;
    DEVORU fitted;
    if (HolderPlaneFit(positions, count, kScanSides, fitted) != HPN_OK)
        return false;
    normal = fitted;
    return true;
}

void CollectBottomCorners(const POLYHEDRON& polyhedron, double tolerance, std::vector<DEVORU>& corners)
{
    const POLY_SIDE* bottom = nullptr;
    for (int i = 0; i < polyhedron.sideCount; ++i) {
        const POLY_SIDE& side = polyhedron.sides[i];
        // Only a side within about 8 degrees of straight down qualifies, and of several the one
        // facing down most wins.
        if (side.plane.normal.z < -0.99 && (!bottom || side.plane.normal.z < bottom->plane.normal.z))
            bottom = &side;
    }
    if (!bottom)
        return;
    BODY body, spare;
    MakeCubeBody(body, 100);
    // The cube is cut by the lower slanted sides, about 8 to 60 degrees from straight down. The
    // bottom side does not cut, so its plane serves only to select among the corners left by the
    // others.
    for (int i = 0; i < polyhedron.sideCount; ++i) {
        const PLANE& plane = polyhedron.sides[i].plane;
        if (plane.normal.z >= -0.99 && plane.normal.z <= -0.5)
            body.cutByPlane(plane, spare, 0);
    }
    for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        const DEVORU& p = static_cast<BODY_VERTEX*>(v)->position;
        if (std::fabs((bottom->plane.normal | p) + bottom->plane.d) < tolerance)
            corners.push_back(p);
    }
}

bool HolderOffsetFromScans(const POLYHEDRON* const polyhedra[4], const DEVORU& normal, double& offset)
{
    std::vector<DEVORU> corners;
    for (int k = 0; k < kScanSlots; ++k)
        if (polyhedra[k])
            CollectBottomCorners(*polyhedra[k], 0.1, corners);
    // The corners of all slots are pooled, so the minimum of four applies to their total and not
    // to each scan.
    if (corners.size() < 4)
        return false;
    double sum = 0;
    for (const DEVORU& v : corners)
        sum += normal | v;
    // In this plane form normal | p + offset is 0 on the plane, hence the minus: corners at a mean
    // of -3 along the normal give offset 3.
    offset = -sum / static_cast<double>(corners.size());
    return true;
}

bool FindHolderSlope(const PLACED_POLYHEDRON* const models[4], PLANE& plane)
{
    const WORLD_MODELS world(models);
    return HolderNormalFromScans(world.polyhedra, plane.normal);
}

bool FindHolderDistance(const PLACED_POLYHEDRON* const models[4], const PLANE& plane, double& distance)
{
    const WORLD_MODELS world(models);
    return HolderOffsetFromScans(world.polyhedra, plane.normal, distance);
}

bool FindHolderPlaneFromModels(const PLACED_POLYHEDRON* const models[4], PLANE& plane)
{
    const WORLD_MODELS world(models);
    DEVORU normal;
    if (!HolderNormalFromScans(world.polyhedra, normal))
        return false;
    // The normal is stored before the offset is known, so on a false answer plane may already hold
    // the new normal with its old d.
    plane.normal = normal;
    return HolderOffsetFromScans(world.polyhedra, normal, plane.d);
}

// Fits z = a x + b y by least squares. The form has no constant term, which forces the plane
// through the origin, and it cannot express a plane containing the z axis. Without a solution the
// normal stays (0, 0, 1) and valid is false.
ORIGIN_PLANE_FIT FitPlaneThroughOrigin(const DEVORU* points, int count)
{
    ORIGIN_PLANE_FIT fit{DEVORU(0, 0, 1), false};
    if (!points || count <= 0)
        return fit;
    MATRIX_N matrix(static_cast<unsigned>(count), 2);
    std::vector<double> rhs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        matrix.rows[i][0] = points[i].x;
        matrix.rows[i][1] = points[i].y;
        rhs[i] = points[i].z;
    }
    double ab[2] = {0, 0};
    if (!SolveLeastSquares(matrix, rhs.data(), count, ab, 2))
        return fit;
    // For a = 0.5 and b = 0 the normal is (-0.5, 0, 1) before scaling, about (-0.447, 0, 0.894)
    // after it.
    const DEVORU n(-ab[0], -ab[1], 1);
    fit.normal = n / abs(n);
    fit.valid = true;
    return fit;
}

int HolderPlaneSelfTest(DEVORU* difference)
{
    // One source for the process, seeded at its first use.
    static std::mutex lock;
    static LCG_SPHERE_SOURCE random(0);
    DEVORU points[2][4];
    DEVORU r;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (DEVORU& p : points[0])
            random.next(p);
        random.next(r);
    }
    HOLDER_POSITION positions[2];
    RotationRows(SlotTurn(0), positions[0].rotation);
    RotationRows(SlotTurn(1), positions[1].rotation);
    // The quarter turn is applied first and the tilt s to both sets afterwards, which makes the
    // turn one about the tilted axis t. That axis is what the fit has to return.
    for (int j = 0; j < 4; ++j)
        points[1][j] = Rotate(positions[1].rotation, points[0][j]);
    // Adding 10 along z keeps the test axis near the vertical; for an r of length 1 the tilt stays
    // below 6 degrees.
    const DEVORU t = (r + DEVORU(0, 0, 10)).fix(1);
    SPIN s;
    s.setRotation(DEVORU(0, 0, 1), t);
    for (auto& position : points)
        for (DEVORU& p : position)
            p = s(p);
    positions[0].points = points[0];
    positions[1].points = points[1];
    DEVORU normal;
    const int code = HolderPlaneFit(positions, 2, 4, normal);
    if (code == HPN_OK) {
        const DEVORU d = t - normal;
        TerminalTextOut << "HPN_OK" << endl;
        TerminalTextOut << d.x << d.y << d.z << endl;
        if (difference)
            *difference = d;
    } else {
        TerminalTextOut << HolderFitCodeName(code) << endl;
    }
    return code;
}

namespace {

constexpr double kDegrees = 57.29577951308232;

// acos in degrees, 0 from 1 up.
double AngleDegrees(double cosine) { return cosine >= 1 ? 0 : std::acos(std::max(cosine, -1.0)) * kDegrees; }

}  // namespace

double HolderTiltDegrees(const DEVORU& normal) { return AngleDegrees(normal.z); }

bool ReportHolderPlane(const PLACED_POLYHEDRON* const models[4], PLANE* fitted)
{
    // The fit works on a local plane, so fitted is left alone unless both the normal and the
    // offset were found.
    PLANE plane{DEVORU(0, 0, 1), 0};
    if (!FindHolderPlaneFromModels(models, plane)) {
        TerminalTextOut << "Bad data" << endl;
        return false;
    }
    PLANE current;
    GetHolderPlane(&current);
    const DEVORU& n = plane.normal;
    TerminalTextOut << n.x << n.y << n.z << endl;
    TerminalTextOut << "Dist =" << plane.d << "mm" << endl;
    TerminalTextOut << "Naklon =" << HolderTiltDegrees(n) << "degree" << endl;
    TerminalTextOut << "Azimut =" << std::atan2(n.y, n.x) * kDegrees << "degree" << endl;
    TerminalTextOut << "Normal change =" << AngleDegrees(n | current.normal) << "degree" << endl;
    TerminalTextOut << "Dist change =" << plane.d - current.d << "mm" << endl;
    if (fitted)
        *fitted = plane;
    return true;
}

void StoreHolderPlane(const PLANE& plane)
{
    // All four values change sign, the convention readHolderPlane also applies to the zoom
    // system's values: normal (0, 0, 1) with d = 3 is handed over as 0, 0, -1, -3.
    const double value[4] = {-plane.normal.x, -plane.normal.y, -plane.normal.z, -plane.d};
    SetHolderPlane(value);
}
