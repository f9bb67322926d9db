/*
 * Fits a model into the rough planes by a vertex search over a shift and a four-number scaled
 * rotation, with |q|^2 as the value of a vertex. Each driver first refuses problems its oracle
 * cannot check, then passes the oracle to one shared run. At a candidate point the oracle places
 * the model, picks the worst violation and returns it linearised as a row of seven coefficients
 * and a constant. The two oracles differ in how the four numbers become a matrix, and so in their
 * derivatives; the scaled one also cuts away overlaps with excluded regions.
 */
#include "optimise/single/RotationSearch.h"

#include "mainlib/TerminalOutput.h"
#include "optimise/DiamondProblems.h"
#include "optimise/search/DepthSearches.h"

#include <cmath>

namespace {

// Reads eight doubles from row: seven coefficients, then the constant. The item is allocated here
// and handed to the region's list; nothing in this function deletes it.
void RotationAppend(FORBIDDEN_REGION<7>& region, const double* row)
{
    auto* item = new HALF_SPACE_ITEM<7>;
    item->setCoefficients(row);
    region.addLast(item);
}

// Works with either oracle, since both put the shift in entries 0 to 2 and the rotation in 3 to 6,
// which is where the evaluator reads |q|^2. The result is written only after a successful search,
// so a failed one leaves the caller's array as it was.
template <class Oracle>
bool RotationRun(const PLACEMENT_SOLVER& solver, Oracle& oracle, bool cutTurn, double* result)
{
    VERTEX_LIST<7> vertices, pool;
    FORBIDDEN_REGION<7> planes;
    REGION_LIST regions;
    ScaleSquaredEvaluator evaluator;
    initSimplex<7>(vertices, planes, solver.startSize, evaluator);
    // The row reads -a <= 0. As a = s cos(angle), it keeps g = a + s at about s or more, well away
    // from the half turn where g reaches 0 and the division by g breaks down. It must be applied
    // before the search starts, so that the search begins from the cut vertices.
    if (cutTurn)  // a > -eps: turns of at most about a quarter
        cutAllEdges<7>(HALF_SPACE_ITEM<7>(DEVORU_N<7>(0, 0, 0, -1, 0, 0, 0), 0), vertices, pool, solver.tolerance,
                       oracle.minValue, planes, regions, evaluator);
    DEVORU_N<7> point;
    // A negative budget becomes 0 before the cast; converted directly, -1 would turn into the
    // largest unsigned value.
    const unsigned budget = solver.budget > 0 ? unsigned(solver.budget) : 0u;
    if (!searchVertices<7>(budget, vertices, planes, regions, solver.tolerance, oracle, evaluator, point))
        return false;
    for (int k = 0; k < 7; ++k)
        result[k] = point.v[k];
    return true;
}

}  // namespace

// Each flag says that the caller's oracle handles that kind of constraint. Only the first
// unsupported kind is reported, in the order defect points, zones, excluded regions; empty sets do
// not cause a refusal.
bool placementChecksAll(const PLACEMENT_SOLVER& solver, const char* driver, bool defects, bool zones, bool regions)
{
    const char* missing = nullptr;
    if (!defects && solver.defectCount > 0 && solver.defects)
        missing = "defect points";
    else if (!zones && solver.zones && static_cast<const ZonePlaneList*>(solver.zones)->count() > 0)
        missing = "zones";
    else if (!regions && solver.excludedCount > 0)
        missing = "excluded regions of the rough";
    if (!missing)
        return true;
    error_printf("%s: the placement does not check %s; the problem is refused.\n", driver, missing);
    return false;
}

// For q = (0, 0, 0, 2), s = 2 and g = 2: the cross part gives -2 and 2 in the upper left block and
// v v^T / g gives 2 in the last diagonal entry, a quarter turn about the third axis times 2.
bool ScaledRotationOracle::matrix(const double* q, double (&M)[3][3])
{
    const double a = q[0], v[3] = {q[1], q[2], q[3]};
    const double s = std::sqrt(a * a + v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), g = a + s;
    // Written as a negated comparison so that s = 0 and NaN also land here instead of dividing by
    // g. writeRow repeats the same test, and the two must stay alike or the row would belong to
    // another matrix.
    if (!(g > 1e-6 * s)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = i != j ? 0 : i == 0 ? s : -s;
        return true;
    }
    const double cross[3][3] = {{0, -v[2], v[1]}, {v[2], 0, -v[0]}, {-v[1], v[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = (i == j ? a : 0) + cross[i][j] + v[i] * v[j] / g;
    return false;
}

// The least size is squared because the search compares it with |q|^2, the square of this oracle's
// scale: 3 becomes 9. placed_ stays empty without excluded regions, which findRegion uses as an
// early exit.
ScaledRotationOracle::ScaledRotationOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver), e_{solver.frame[0], solver.frame[1], solver.frame[2]}
{
    useAllPlanes = solver.searchKind;
    minValue = solver.leastSize * solver.leastSize;
    if (solver.excludedCount > 0)
        placed_.assign(solver.modelPlaneCount > 0 ? solver.modelPlaneCount : 0, PLANE(DEVORU(0, 0, 0), 0));
}

// Fills the gradient of k.(M(q) p + t) by t, a and v. M(q) p is homogeneous of degree 1 in q, so
// gradient times q gives back k.M(q) p exactly. The linear row therefore matches the true value at
// x with no correction term, and the constant is just the plane's own offset plus any shift the
// caller wants.
void ScaledRotationOracle::writeRow(const double* x, const DEVORU& k, const double* p, double constant,
                                    double* row) const
{
    const double a = x[3], v[3] = {x[4], x[5], x[6]};
    const double s = std::sqrt(a * a + v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), g = a + s;
    const double kk[3] = {k.x, k.y, k.z};
    for (int m = 0; m < 3; ++m)
        row[m] = kk[m];
    if (!(g > 1e-6 * s)) {
        // Here a is about -s, so a times this entry gives s (k0 p0 - k1 p1 - k2 p2), the value
        // under diag(s, -s, -s).
        row[3] = kk[1] * p[1] + kk[2] * p[2] - kk[0] * p[0];
        row[4] = row[5] = row[6] = 0;
    } else {
        const double Z = (v[0] * p[0] + v[1] * p[1] + v[2] * p[2]) / g;
        const double G = (v[0] * kk[0] + v[1] * kk[1] + v[2] * kk[2]) / g, A = Z * G;
        const double pk[3] = {p[1] * kk[2] - p[2] * kk[1], p[2] * kk[0] - p[0] * kk[2], p[0] * kk[1] - p[1] * kk[0]};
        // The last term comes from differentiating 1 / g, as dg/da = 1 + a / s; the v entries
        // below lose A v / s for the same reason.
        row[3] = (kk[0] * p[0] + kk[1] * p[1] + kk[2] * p[2]) - A * (a / s + 1);
        for (int m = 0; m < 3; ++m)
            row[4 + m] = pk[m] + p[m] * G + kk[m] * Z - A * v[m] / s;
    }
    row[7] = constant;
}

bool ScaledRotationOracle::findViolatedPlane(const double* x, double* plane)
{
    const double* q = x + 3;
    const double s = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A zero, NaN or infinite scale has no usable derivative, because writeRow divides by s.
    if (!(s > 0) || !std::isfinite(s) || solver_.pointCount <= 0)
        return false;
    double M[3][3];
    matrix(q, M);
    // Starting at eps with a strict comparison makes a violation of exactly eps pass, and keeps
    // the first point and plane on ties.
    double best = eps;
    int keptPoint = -1;
    const PLANE* keptPlane = nullptr;
    for (int i = 0; i < solver_.pointCount; ++i) {
        const double p[3] = {solver_.xs[i], solver_.ys[i], solver_.zs[i]};
        double u[3];
        for (int r = 0; r < 3; ++r)
            u[r] = M[r][0] * p[0] + M[r][1] * p[1] + M[r][2] * p[2] + x[r];
        const DEVORU w = u[0] * e_[0] + u[1] * e_[1] + u[2] * e_[2];
        for (int j = 0; j < solver_.planeCount; ++j) {
            const double h = (solver_.planes[j]->normal | w) + solver_.planes[j]->d;
            if (h > best) {
                best = h;
                keptPoint = i;
                keptPlane = solver_.planes[j];
            }
        }
    }
    if (!keptPlane)
        return false;
    // The normal is turned into frame coordinates because the shift variables are measured along
    // e_, not along the world axes.
    const DEVORU k(keptPlane->normal | e_[0], keptPlane->normal | e_[1], keptPlane->normal | e_[2]);
    const double p[3] = {solver_.xs[keptPoint], solver_.ys[keptPoint], solver_.zs[keptPoint]};
    // At x the row evaluates to 0.95 best: a violation of 0.2 leaves 0.19, so x itself is still
    // cut off while the linearised plane gives way a little around it.
    writeRow(x, k, p, keptPlane->d - 0.05 * best, plane);
    return true;
}

// placed_ must already hold the model planes for this same x, as findRegion leaves them. The
// overlap point X is traced back to the model point that x places there, and each chosen plane is
// linearised at that point.
double ScaledRotationOracle::regionFromGroups(const double* x, FORBIDDEN_REGION<7>& region)
{
    PLANE* const* chosen = nullptr;
    DEVORU X(0, 0, 0);
    const double best = DeepestExcludedOverlap(solver_, static_cast<int>(placed_.size()), placed_.data(), chosen, X);
    if (!chosen || best < eps)
        return 0;
    // p* = W^T (X - T) / s with W = E^T R: the frame point turned back.
    const double* q = x + 3;
    const double s = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    double M[3][3];
    matrix(q, M);
    const DEVORU T = x[0] * e_[0] + x[1] * e_[1] + x[2] * e_[2];
    const DEVORU D = X - T;
    const double f[3] = {D | e_[0], D | e_[1], D | e_[2]};
    double p[3];
    // M is s times a rotation, so its transpose brings in one factor s and undoing the scale needs
    // another, hence s * s. With s = 2, f = (4, 0, 0) and no turn, M^T f is (8, 0, 0) and p is (2,
    // 0, 0).
    for (int j = 0; j < 3; ++j)
        p[j] = (M[0][j] * f[0] + M[1][j] * f[1] + M[2][j] * f[2]) / (s * s);
    // The chosen planes form a list ended by a null pointer.
    for (int j = 0; chosen[j]; ++j) {
        const DEVORU k(chosen[j]->normal | e_[0], chosen[j]->normal | e_[1], chosen[j]->normal | e_[2]);
        double row[8];
        writeRow(x, k, p, chosen[j]->d - 0.05 * best, row);
        RotationAppend(region, row);
    }
    return best;
}

// Refreshes placed_ for this point before measuring the overlap, so the oracle carries state
// between the two steps and one instance must not serve two threads at once.
bool ScaledRotationOracle::findRegion(const double* x, FORBIDDEN_REGION<7>& region)
{
    if (solver_.excludedCount <= 0 || placed_.empty())
        return false;
    const double* q = x + 3;
    const double s = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(s > 0) || !std::isfinite(s))
        return false;
    double M[3][3];
    matrix(q, M);
    const DEVORU T = x[0] * e_[0] + x[1] * e_[1] + x[2] * e_[2];
    for (size_t j = 0; j < placed_.size(); ++j) {
        const PLANE& m = solver_.modelPlanes[j];
        const double mm[3] = {m.normal.x, m.normal.y, m.normal.z};
        DEVORU N(0, 0, 0);
        for (int r = 0; r < 3; ++r)
            N = N + ((M[r][0] * mm[0] + M[r][1] * mm[1] + M[r][2] * mm[2]) / s) * e_[r];
        // Dividing by s above keeps the normal's length, so the scale enters only through the
        // offset: with s = 2 and no shift, an offset of -1 becomes -2. Subtracting N.T moves the
        // plane along with the model.
        placed_[j] = PLANE(N, s * m.d - (N | T));
    }
    return regionFromGroups(x, region) > eps;
}

bool ScaledRotationOracle::violatedPlane(const DEVORU_N<7>& point, HALF_SPACE_ITEM<7>& plane)
{
    double c[8];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool ScaledRotationOracle::violatedRegion(const DEVORU_N<7>& point, FORBIDDEN_REGION<7>& region)
{
    return findRegion(point.v, region);
}

// The entries are quadratic in q, so the scale is |q|^2 and q and -q give the same matrix. For q =
// (1, 0, 0, 1) the result is a quarter turn about z times 2.
void QuaternionRotationOracle::matrix(const double* q, double (&R)[3][3])
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double M[3][3] = {{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = M[i][j];
}

QuaternionRotationOracle::QuaternionRotationOracle(const PLACEMENT_SOLVER& solver)
    : eps(solver.tolerance), solver_(solver)
{
    useAllPlanes = solver.searchKind;
    minValue = solver.leastSize * solver.leastSize;
}

// The search for the worst value starts at 0 and eps is tested afterwards, so a violation of
// exactly eps counts here, unlike in the scaled oracle. NaN values never win the comparison, and
// an infinite one is rejected at the end.
bool QuaternionRotationOracle::findViolatedPlane(const double* x, double* plane)
{
    double R[3][3];
    matrix(x + 3, R);
    double best = 0;
    int keptPoint = -1;
    const PLANE* keptPlane = nullptr;
    double keptRp = 0;
    for (int i = 0; i < solver_.pointCount; ++i) {
        const double p[3] = {solver_.xs[i], solver_.ys[i], solver_.zs[i]};
        const DEVORU Rp(R[0][0] * p[0] + R[0][1] * p[1] + R[0][2] * p[2], R[1][0] * p[0] + R[1][1] * p[1] + R[1][2] * p[2],
                        R[2][0] * p[0] + R[2][1] * p[1] + R[2][2] * p[2]);
        const DEVORU X = Rp + DEVORU(x[0], x[1], x[2]);
        for (int j = 0; j < solver_.planeCount; ++j) {
            const double h = (solver_.planes[j]->normal | X) + solver_.planes[j]->d;
            if (h > best) {
                best = h;
                keptPoint = i;
                keptPlane = solver_.planes[j];
                // The rotated part without the shift is kept because the constant of the row needs
                // it.
                keptRp = solver_.planes[j]->normal | Rp;
            }
        }
    }
    if (!keptPlane || best < eps || !std::isfinite(best))
        return false;
    const double w = x[3], qx = x[4], qy = x[5], qz = x[6];
    const double px = solver_.xs[keptPoint], py = solver_.ys[keptPoint], pz = solver_.zs[keptPoint];
    const double nx = keptPlane->normal.x, ny = keptPlane->normal.y, nz = keptPlane->normal.z;
    plane[0] = nx;
    plane[1] = ny;
    plane[2] = nz;
    // This and the next three entries are the derivatives of n.R'(q) p by w, x, y and z.
    plane[3] = 2 * (w * (nx * px + ny * py + nz * pz) + qz * (ny * px - nx * py) + qy * (nx * pz - nz * px) +
                    qx * (nz * py - ny * pz));
    plane[4] = 2 * (qx * (nx * px - ny * py - nz * pz) + qy * (ny * px + nx * py) + qz * (nx * pz + nz * px) +
                    w * (nz * py - ny * pz));
    plane[5] = 2 * (qy * (ny * py - nx * px - nz * pz) + qz * (nz * py + ny * pz) + qx * (ny * px + nx * py) +
                    w * (nx * pz - nz * px));
    plane[6] = 2 * (qz * (nz * pz - ny * py - nx * px) + qy * (nz * py + ny * pz) + qx * (nx * pz + nz * px) +
                    w * (ny * px - nx * py));
    // R'(q) p is of degree 2 in q, so gradient times q yields 2 keptRp, and one keptRp has to be
    // taken off again. With n.t = 1, keptRp = 3 and d = -3.8, best is 0.2 and the row at x gives 1
    // + 6 - 3.8 - 3 - 0.01 = 0.19.
    plane[7] = keptPlane->d - keptRp - 0.05 * best;
    return true;
}

bool QuaternionRotationOracle::violatedPlane(const DEVORU_N<7>& point, HALF_SPACE_ITEM<7>& plane)
{
    double c[8];
    if (!findViolatedPlane(point.v, c))
        return false;
    plane.setCoefficients(c);
    return true;
}

bool placeScaledRotation(const PLACEMENT_SOLVER& solver, double* result)
{
    if (!placementChecksAll(solver, "placeScaledRotation", false, false, true))
        return false;
    ScaledRotationOracle oracle(solver);
    return RotationRun(solver, oracle, true, result);
}

// No turn cut is requested: this matrix and its derivatives are polynomials in q without a
// division, so half turns need no special case.
bool placeQuaternionRotation(const PLACEMENT_SOLVER& solver, double* result)
{
    if (!placementChecksAll(solver, "placeQuaternionRotation", false, false, false))
        return false;
    QuaternionRotationOracle oracle(solver);
    return RotationRun(solver, oracle, false, result);
}
