/*
 * Finds the rigid motion that lays model b onto model a, working on flat sides with normal n,
 * offset d and centre c, where n.x + d = 0 on the side. An optional preparatory stage makes a
 * coarse fit from the principal axes or, failing that, from triples of large sides. The main stage
 * pairs nearby sides and solves least squares for rotation and shift, in rounds that bring the
 * models closer. Each move is composed into one transform and applied to b's side list, and the
 * two must stay in step. The figure functions do this in world coordinates and move the figure
 * through the main thread.
 */
#include "scan/RoughAlignment.h"

#include "Geometry/base/EdgeLists.h"
#include "Geometry/base/Face.h"
#include "Geometry/base/Hulls.h"
#include "Geometry/base/Moments.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/base/MatrixN.h"
#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/Figures.h"
#include "mainlib/MainThreadCalls.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMinVolume = 1e-9;
constexpr int kTripleSides = 20;
constexpr int kTripleTrials = 700;

// Atomic, so that the hook can be exchanged on one thread while a move on another reads it.
std::atomic<FIGURE_UPDATE_HOOK> gFigureUpdate{nullptr};

PLANE SidePlane(const ALIGN_SIDE& s) { return PLANE(s.n, s.d); }

// The rotation whose matrix has e1, e2, e3 as columns: coordinates along
// the axes back to a vector.
SPIN FrameSpin(const DEVORU& e1, const DEVORU& e2, const DEVORU& e3)
{
    SPIN s;
    s.setAxes(e1, e2, e3);
    return s;
}

// Makes e1, e2, e3 right-handed by turning e3 round when needed.
void RightHanded(const DEVORU& e1, const DEVORU& e2, DEVORU& e3)
{
    // Here & is the cross product and | the dot product, so the sign of (e1 x e2).e3 tells the
    // handedness. A left-handed set would be a mirror image, which no rotation can express.
    if (((e1 & e2) | e3) < 0)
        e3 = -e3;
}

// e[k] is the axis of moment m[k]. AlignByPrincipalAxes reads the moments as ascending, with m[0]
// the smallest.
struct PrincipalFrame {
    DEVORU c{0, 0, 0};
    double m[3] = {0, 0, 0};
    DEVORU e[3];
    bool valid = false;
};

PrincipalFrame ComputeFrame(const FACE_SET& faces)
{
    PrincipalFrame f;
    f.valid = SolidAxes(faces, f.c, f.m[0], f.e[0], f.m[1], f.e[1], f.m[2], f.e[2]);
    if (f.valid)
        RightHanded(f.e[0], f.e[1], f.e[2]);
    return f;
}

// x_k of the preliminary estimate: the relative difference of the fifth
// powers of the equivalent ellipsoid's semi-axes, capped at 1.
void EllipsoidDeviations(const double* mA, const double* mB, double x[3])
{
    const double k = 15.0 / (4.0 * kPi);
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    EquivalentSemiAxes(k, mA[0], mA[1], mA[2], a[0], a[1], a[2]);
    EquivalentSemiAxes(k, mB[0], mB[1], mB[2], b[0], b[1], b[2]);
    for (int i = 0; i < 3; ++i) {
        const double pa = std::pow(a[i], 5), pb = std::pow(b[i], 5);
        const double sum = pa + pb;
        // Fifth powers of 1.1 and 1.0 give 0.2 / 2.1 = 0.095. The fifth power magnifies a small
        // difference about five times, so the 0.12 that AlignRoughModels compares with is about
        // 2.4 % in length. A sum that is not positive counts as the full deviation of 1.
        x[i] = sum > 0 ? std::min(1.0, 2.0 * std::fabs(pa - pb) / sum) : 1.0;
    }
}

// The rotation about v / |v| by asin |v| of a normalised quaternion
// solution; the identity for a zero vector part.
bool SpinFromSolution(const double* q, SPIN& out)
{
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A zero or non-finite solution has no direction to normalise; out is then left as it was.
    if (!(len > 0) || !std::isfinite(len))
        return false;
    const DEVORU v(q[1] / len, q[2] / len, q[3] / len);
    // The rows that lead here write the rotation as w x + v x x, with w near the cosine and v the
    // axis times the sine of the whole turn. The angle is therefore asin |v|, not twice that:
    // (0.8, 0, 0, 0.6) becomes about 36.9 degrees about z. The cap at 1 keeps rounding from
    // pushing asin out of its range.
    const double s = abs(v);
    out.setIdentity();
    if (s > 0)
        out.setAxisAngle(v / s, std::asin(std::min(1.0, s)));
    return true;
}

bool SolveRows(std::vector<double>& cells, std::vector<double>& rhs, int columns, double* x)
{
    // cells holds rhs.size() * columns values, row after row. The row pointers lead into it, so it
    // must not be resized until the solver has finished.
    const unsigned rows = static_cast<unsigned>(rhs.size());
    std::vector<double*> pointers(rows);
    for (unsigned i = 0; i < rows; ++i)
        pointers[i] = cells.data() + static_cast<size_t>(i) * columns;
    MATRIX_N m(pointers.data(), rows, columns);
    return SolveLeastSquares(m, rhs.data(), static_cast<int>(rows), x, columns);
}

}  // namespace

// Limits for the dot product of two unit normals: at least about 0.9962 means within 5 degrees,
// and above about 0.9848 within 10.
ALIGN_PARAMETERS::ALIGN_PARAMETERS() : cos5(std::cos(5 * 3.1415926 / 180.0)), cos10(std::cos(10 * 3.1415926 / 180.0)) {}

void TransformSide(const CONFORM& t, ALIGN_SIDE& side)
{
    const DEVORU n = t.spin(side.n);
    // A point of the side goes to s R x + t, and putting that into the turned plane gives this
    // offset. The plane x = 2 has d = -2; shifted by 3 along x it gets d = -2 - 3 = -5, which is x
    // = 5.
    side.d = t.scale * side.d - (n | t.shift);
    side.n = n;
    side.c = t(side.c);
}

void TransformSides(const CONFORM& t, SIDE_LIST& sides)
{
    for (ALIGN_SIDE& s : sides)
        TransformSide(t, s);
}

// The largest sides come first because CollectSidePairs and AlignBySideTriples look only at the
// front of the list.
void BuildSideList(const FACE_SET& faces, SIDE_LIST& out)
{
    out.clear();
    const int n = faces.faces.count;
    out.reserve(n);
    std::vector<double> areas(n);
    for (int i = 0; i < n; ++i) {
        const FACE& f = faces.faces.data[i];
        ALIGN_SIDE s;
        s.n = f.plane.normal;
        s.d = f.plane.d;
        s.face = i;
        if (f.count > 0) {
            DEVORU sum(0, 0, 0);
            for (int k = 0; k < f.count; ++k)
                sum = sum + faces.points.data[f.ring()[k]];
            s.c = sum / f.count;
        } else {
            // A face without a ring gets the foot of the perpendicular from the origin, which lies
            // on the plane for a unit normal: n.(-d n) + d = 0.
            s.c = s.n * -s.d;
        }
        areas[i] = f.area(faces.points.data);
        out.push_back(s);
    }
    // areas is indexed by face number, not by place in out, because out is being reordered. Equal
    // areas keep their face order.
    std::stable_sort(out.begin(), out.end(),
                     [&](const ALIGN_SIDE& x, const ALIGN_SIDE& y) { return areas[x.face] > areas[y.face]; });
}

void MatchSides(const ALIGN_PARAMETERS& p, int n1, const SIDE_LIST& l1, int n2, const SIDE_LIST& l2,
                SIDE_PAIR_LIST& out)
{
    out.clear();
    for (int i = 0; i < n1; ++i) {
        const ALIGN_SIDE& si = l1[i];
        const int k = static_cast<int>(out.size());
        bool skip = false;
        for (int s = 0; s < k && !skip; ++s)
            skip = (l1[s].n | si.n) > p.cos10 && std::fabs(l1[s].d - si.d) < p.tolerance;
        if (skip)
            continue;
        int best = -1;
        // Each of the two distances may reach the tolerance, so the sum starts at twice that. The
        // strict comparison below leaves out a pair with both exactly at the limit.
        double bestSum = 2 * p.tolerance;
        for (int j = 0; j < n2; ++j) {
            const ALIGN_SIDE& sj = l2[j];
            // Parallel sides that face opposite ways have a dot product near -1, so they fail here
            // too.
            if ((si.n | sj.n) < p.cos5)
                continue;
            // Each centre is measured against the other side's plane. Both distances must hold,
            // since a slightly tilted plane can pass close to one centre while its own centre lies
            // well off the other plane. Offsets along the planes are not looked at.
            const double g = std::fabs((si.n | sj.c) + si.d);
            const double e = std::fabs((sj.n | si.c) + sj.d);
            if (g > p.tolerance || e > p.tolerance)
                continue;
            if (e + g < bestSum) {
                bestSum = e + g;
                best = j;
            }
        }
        if (best >= 0)
            out.push_back({i, best});
    }
}

// The matching runs both ways, because the best partner seen from a need not be the best seen from
// b. out receives the union.
void CollectSidePairs(const ALIGN_PARAMETERS& p, const SIDE_LIST& a, const SIDE_LIST& b, SIDE_PAIR_LIST& out)
{
    const int nA = std::min(static_cast<int>(a.size()), p.maxSides);
    const int nB = std::min(static_cast<int>(b.size()), p.maxSides);
    MatchSides(p, nA, a, nB, b, out);
    SIDE_PAIR_LIST back;
    MatchSides(p, nB, b, nA, a, back);
    // back names b's side first, so its pairs are compared crosswise and turned round on entry.
    // Searching the forward part is enough, as MatchSides gives at most one pair for each side of
    // its first list. The range is formed anew for each pair because push_back may move the
    // storage.
    const size_t forward = out.size();
    for (const SIDE_PAIR& r : back) {
        const bool known = std::any_of(out.begin(), out.begin() + forward,
                                       [&](const SIDE_PAIR& q) { return q.a == r.b && q.b == r.a; });
        if (!known)
            out.push_back({r.b, r.a});
    }
}

bool EstimatePairRotation(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, SPIN& out)
{
    // There are seven unknowns and each pair gives two rows: three pairs make only 6 rows, four
    // make 8.
    if (pairs.size() <= 3)
        return false;
    std::vector<double> cells, rhs;
    cells.reserve(pairs.size() * 14);
    for (const SIDE_PAIR& pr : pairs) {
        const ALIGN_SIDE& sa = a[pr.a];
        const ALIGN_SIDE& sb = b[pr.b];
        const DEVORU r1 = sb.c & sa.n, r2 = sb.n & sa.c;
        // The unknowns are w, v and the shift t. The first row puts the centre of b's side on a's
        // plane: w (na.cb) + v.(cb x na) + na.t = -da. The second puts a's centre on b's moved
        // plane, with the turn of the normal neglected in the shift term, which suits small turns
        // only.
        const double row1[7] = {sa.n | sb.c, r1.x, r1.y, r1.z, sa.n.x, sa.n.y, sa.n.z};
        const double row2[7] = {sb.n | sa.c, r2.x, r2.y, r2.z, -sb.n.x, -sb.n.y, -sb.n.z};
        cells.insert(cells.end(), row1, row1 + 7);
        rhs.push_back(-sa.d);
        cells.insert(cells.end(), row2, row2 + 7);
        rhs.push_back(-sb.d);
    }
    // The last three values are a shift as well, but only the first four are used;
    // EstimatePairShift finds the shift again with a proper rotation.
    double x[7];
    return SolveRows(cells, rhs, 7, x) && SpinFromSolution(x, out);
}

bool EstimatePairShift(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, const SPIN& rotation,
                       DEVORU& out)
{
    std::vector<PLANE> planes;
    planes.reserve(2 * pairs.size());
    for (const SIDE_PAIR& pr : pairs) {
        const ALIGN_SIDE& sa = a[pr.a];
        const ALIGN_SIDE& sb = b[pr.b];
        const DEVORU n = rotation(sb.n), c = rotation(sb.c);
        // The unknown shift is treated as a point that should lie on all these planes. This one
        // says that b's centre, turned and shifted, lies on a's plane; the next says that a's
        // centre lies on b's plane once that is turned and shifted.
        planes.push_back(PLANE(sa.n, (sa.n | c) + sa.d));
        planes.push_back(PLANE(n, -((n | sa.c) + sb.d)));
    }
    const POINT_RESULT r = LeastSquaresPointOfPlanes(planes.data(), static_cast<int>(planes.size()));
    if (r.valid)
        out = r.point;
    return r.valid;
}

bool EstimatePairTransform(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, CONFORM& out)
{
    SPIN r;
    DEVORU t;
    if (!EstimatePairRotation(a, b, pairs, r) || !EstimatePairShift(a, b, pairs, r, t))
        return false;
    out = CONFORM(r, t, 1.0);
    return true;
}

bool FitTransformToPairs(const SIDE_LIST& a, const SIDE_LIST& b, const SIDE_PAIR_LIST& pairs, CONFORM& out)
{
    out = CONFORM();
    SIDE_LIST copy = b;
    // The rotation rows are linear and hold for small turns, so the estimate is repeated on a copy
    // of b that each pass brings closer. Each d acts after the moves already in out, hence d >>
    // out. On failure out may hold the passes done so far.
    for (int pass = 0; pass < 3; ++pass) {
        CONFORM d;
        if (!EstimatePairTransform(a, copy, pairs, d))
            return false;
        out = d >> out;
        TransformSides(d, copy);
    }
    return true;
}

void PruneSidePairs(const SIDE_LIST& a, const SIDE_LIST& b, const CONFORM& f, SIDE_PAIR_LIST& pairs)
{
    const size_t count = pairs.size();
    std::vector<std::pair<double, size_t>> errors(count);
    for (size_t i = 0; i < count; ++i) {
        ALIGN_SIDE sb = b[pairs[i].b];
        TransformSide(f, sb);
        const ALIGN_SIDE& sa = a[pairs[i].a];
        const double r1 = (sa.n | sb.c) + sa.d, r2 = (sb.n | sa.c) + sb.d;
        errors[i] = {r1 * r1 + r2 * r2, i};
    }
    std::stable_sort(
        errors.begin(), errors.end(),
        [](const std::pair<double, size_t>& x, const std::pair<double, size_t>& y) { return x.first > y.first; });
    std::vector<bool> drop(count, false);
    // At most a quarter of the pairs go, worst first, and only those whose squared errors sum to
    // 0.0001 or more, a combined distance of 0.01. Of 10 pairs up to 2 are dropped. Of 5, the
    // fewest AlignRoughModels prunes, one may go, which leaves the 4 that EstimatePairRotation
    // needs.
    const size_t limit = count / 4;
    for (size_t k = 0; k < limit && errors[k].first >= 0.0001; ++k)
        drop[errors[k].second] = true;
    size_t w = 0;
    for (size_t i = 0; i < count; ++i)
        if (!drop[i])
            pairs[w++] = pairs[i];
    pairs.resize(w);
}

void TransformFaceSet(const CONFORM& t, FACE_SET& faces)
{
    for (int i = 0; i < faces.points.count; ++i)
        faces.points.data[i] = t(faces.points.data[i]);
    for (int i = 0; i < faces.faces.count; ++i)
        faces.faces.data[i].plane = t(faces.faces.data[i].plane);
}

// Without the preparatory stage transform is read as it comes in, because the main stage composes
// onto it; the caller must set it first. b itself receives the preparatory move only, while the
// main stage moves just its side list, so the full result is in transform.
int AlignRoughModels(const FACE_SET& a, FACE_SET& b, bool preparatory, bool main, CONFORM& transform,
                     PRELIMINARY_ESTIMATE_SINK* sink)
{
    // Written as a negated comparison, so that a volume that is not a number is turned away too.
    if (!(a.volume() >= kMinVolume))
        return ALIGN_NO_VOLUME_A;
    if (!(b.volume() >= kMinVolume))
        return ALIGN_NO_VOLUME_B;
    const ALIGN_PARAMETERS p;
    SIDE_LIST la, lb;
    BuildSideList(a, la);
    BuildSideList(b, lb);
    if (preparatory) {
        double moments[6];
        const bool axes = AlignByPrincipalAxes(a, b, transform, moments);
        // The sink is asked even when the axes gave no fit. pass is only information for it; its
        // answer alone decides whether the work goes on.
        if (sink) {
            double x[3];
            EllipsoidDeviations(moments, moments + 3, x);
            const bool pass = x[0] < 0.12 && x[1] < 0.12 && x[2] < 0.12;
            if (!sink->report(x[0], x[1], x[2], pass))
                return ALIGN_REFUSED;
        }
        if (!axes && !AlignBySideTriples(p, la, lb, transform))
            return ALIGN_NO_PREPARATION;
        // lb was built before this move, so the list has to be carried along with the faces.
        TransformSides(transform, lb);
        TransformFaceSet(transform, b);
    }
    if (!main)
        return ALIGN_OK;
    SIDE_PAIR_LIST pairs;
    for (int iteration = 0; iteration < 3; ++iteration) {
        // Pairs are collected anew in each round, since sides that were too far apart before the
        // last move may now be within tolerance.
        CollectSidePairs(p, la, lb, pairs);
        if (pairs.size() < 4)
            return ALIGN_MAIN_FAILED;
        CONFORM f;
        if (!FitTransformToPairs(la, lb, pairs, f))
            return ALIGN_MAIN_FAILED;
        if (pairs.size() > 4) {
            PruneSidePairs(la, lb, f, pairs);
            if (!FitTransformToPairs(la, lb, pairs, f))
                return ALIGN_MAIN_FAILED;
        }
        TransformSides(f, lb);
        transform = f >> transform;
    }
    return ALIGN_OK;
}

void AlignFaceSets(const FACE_SET& a, const FACE_SET& b, ALIGN_RESULT& out)
{
    // AlignRoughModels moves its second model, so it is given a copy of b. When it fails, any
    // half-made transform is replaced and no motion is reported.
    FACE_SET copy;
    copy.setPoints(b.points);
    copy.faces.assign(b.faces);
    CONFORM t;
    if (AlignRoughModels(a, copy, true, true, t, nullptr) != ALIGN_OK)
        t = CONFORM();
    out.rotation[0] = t.spin.w;
    out.rotation[1] = t.spin.x;
    out.rotation[2] = t.spin.y;
    out.rotation[3] = t.spin.z;
    out.shift[0] = t.shift.x;
    out.shift[1] = t.shift.y;
    out.shift[2] = t.shift.z;
}

// Returns the hook that was set before, so a caller can put it back.
FIGURE_UPDATE_HOOK SetAlignedFigureUpdateHook(FIGURE_UPDATE_HOOK hook) { return gFigureUpdate.exchange(hook); }

namespace {

struct FigureMove {
    FIGURE_ENTRY* figure;
    BASIS motion;
};

void MoveAlignedFigureCall(void* argument)
{
    FigureMove* m = static_cast<FigureMove*>(argument);
    MoveAlignedFigure(m->figure, m->motion);
}

// The figure's polyhedron as a face set in world coordinates.
bool WorldFaceSet(const FIGURE_ENTRY& figure, FACE_SET& out)
{
    if (!figure.placed || !figure.placed->polyhedron)
        return false;
    PolyhedronToFaceSet(*figure.placed->polyhedron, out);
    TransformFaceSet(figure.placed->placement, out);
    return true;
}

}  // namespace

void MoveAlignedFigure(FIGURE_ENTRY* figure, const BASIS& motion)
{
    figure->move(motion);
    // The hook is loaded once, so the pointer that is tested is the one that is called. It runs
    // after the move and sees the figure in its new place.
    if (FIGURE_UPDATE_HOOK hook = gFigureUpdate.load())
        hook(figure);
}

int AlignRoughFigures(const FIGURE_ENTRY* source, const FIGURE_ENTRY* import, bool preparatory, bool main,
                      PRELIMINARY_ESTIMATE_SINK* sink, BASIS& motion)
{
    if (!source || !import)
        return ALIGN_NO_FIGURE;
    FACE_SET a, b;
    if (!WorldFaceSet(*source, a) || !WorldFaceSet(*import, b))
        return ALIGN_NO_FIGURE;
    CONFORM t;
    const int code = AlignRoughModels(a, b, preparatory, main, t, sink);
    if (code != ALIGN_OK)
        return code;
    // Both face sets were in world coordinates, so this is a motion in the world, without any
    // scaling. motion is written only on success.
    motion = BASIS(t.spin, t.shift, 1.0, 0);
    return ALIGN_OK;
}

int CompareRoughModels(FIGURE_ENTRY* source, FIGURE_ENTRY* import, bool preparatory, bool main,
                       PRELIMINARY_ESTIMATE_SINK* sink)
{
    // This lives on the stack and its address goes to the main thread, so the call there must be
    // over before this function returns.
    FigureMove move{import, BASIS()};
    const int code = AlignRoughFigures(source, import, preparatory, main, sink, move.motion);
    if (code != ALIGN_OK)
        return code;
    RunOnMainThread(&MoveAlignedFigureCall, &move);
    return ALIGN_OK;
}

// ---- preparatory stage ----

void ProjectSilhouette(const FACE_SET& faces, const DEVORU& u, const DEVORU& w, SILHOUETTE& out)
{
    std::vector<DEVORU2> projected(faces.points.count);
    for (int i = 0; i < faces.points.count; ++i)
        projected[i] = DEVORU2(u | faces.points.data[i], w | faces.points.data[i]);
    DEVORU2_BUFFER hull;
    ConvexHull2D(projected.data(), static_cast<int>(projected.size()), hull);
    out.assign(hull.data, hull.data + hull.count);
    if (out.empty())
        return;
    // Centring on the centroid takes out the position, so that overlaps compare shape and turn
    // only. An outline without a centroid stays where it is.
    DEVORU2 centre(0, 0);
    if (EdgeListCentroid(EDGE2_LIST(out.data(), static_cast<int>(out.size())), centre))
        for (DEVORU2& q : out)
            q -= centre;
}

double ConvexOverlapRatio(const SILHOUETTE& p, const SILHOUETTE& q)
{
    const int nq = static_cast<int>(q.size());
    const double aP = PolygonArea2D(p.data(), static_cast<int>(p.size()));
    double aQ = PolygonArea2D(q.data(), nq);
    const bool reversed = aQ < 0;
    if (reversed)
        aQ = -aQ;
    // For positive areas this is the larger one. Outlines of area 4 and 3, the smaller wholly
    // inside the other, give 3 / 4 = 0.75.
    const double m = aQ >= aP ? aQ : aP;
    if (m == 0 || p.size() < 3 || nq < 3)
        return 0;
    EDGE2_LIST region(p.data(), static_cast<int>(p.size()));
    if (aP < 0)
        region.reverse();
    // Edge k of Q runs from point k-1 to k, edge 0 from the last to the first.
    for (int k = 0; k < nq; ++k) {
        DEVORU2 from = q[(k + nq - 1) % nq], to = q[k];
        // An outline mirrored by ChooseAxisSigns runs the other way round. Swapping the ends keeps
        // its inside on the same side of each clip line.
        if (reversed)
            std::swap(from, to);
        const DEVORU2 e = to - from;
        // Very short edges have no reliable direction and are passed over. The squared length is
        // compared with an area, so the limit follows the size of the model.
        if (!((e | e) > m * 1e-8))
            continue;
        region.clipByLine(LINE2(from, to), 0);
    }
    return EdgeListArea2(region) / 2 / m;
}

double RotatedOverlap(const SILHOUETTE& p, const SILHOUETTE& q, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    SILHOUETTE turned(q.size());
    // This turns by -angle: at 90 degrees (1, 0) goes to (0, -1).
    for (size_t i = 0; i < q.size(); ++i)
        turned[i] = DEVORU2(q[i].x * c + q[i].y * s, q[i].y * c - q[i].x * s);
    return ConvexOverlapRatio(p, turned);
}

namespace {

// Unit diameter and minimum-width directions of a convex polygon.
void PolygonDirections(const SILHOUETTE& poly, DEVORU2& diameter, DEVORU2& width)
{
    const int n = static_cast<int>(poly.size());
    int i = 0, j = 0, edge = 0, vertex = 0;
    ConvexPolygonDiameter(n, poly.data(), i, j);
    diameter = n ? poly[j] - poly[i] : DEVORU2(1, 0);
    const double len = abs(diameter);
    diameter = len > 0 ? diameter / len : DEVORU2(1, 0);
    ConvexPolygonMinWidth(n, poly.data(), width, edge, vertex);
}

// The signed angle from p to q, so turning q by its negative lays q along p.
double AngleBetween(const DEVORU2& p, const DEVORU2& q) { return std::atan2(p & q, p | q); }

}  // namespace

double BestRotationAboutAxis(const FACE_SET& a, const DEVORU& u1, const DEVORU& u2, const FACE_SET& b, const DEVORU& w1,
                             const DEVORU& w2, const DEVORU& axis, SPIN& out)
{
    SILHOUETTE p, q;
    ProjectSilhouette(a, u1, u2, p);
    ProjectSilhouette(b, w1, w2, q);
    DEVORU2 dP, mP, dQ, mQ;
    PolygonDirections(p, dP, mP);
    PolygonDirections(q, dQ, mQ);
    const double angle1 = AngleBetween(mP, mQ), angle2 = AngleBetween(dP, dQ);
    // A diameter or width direction has no sense of its own, so each angle is also tried half a
    // turn further on. On equal scores the earlier candidate stays.
    const double candidates[4] = {angle1, angle1 + kPi, angle2, angle2 + kPi};
    double bestAngle = candidates[0], best = RotatedOverlap(p, q, candidates[0]);
    for (int k = 1; k < 4; ++k) {
        const double score = RotatedOverlap(p, q, candidates[k]);
        if (score > best) {
            best = score;
            bestAngle = candidates[k];
        }
    }
    // Q turned by -angle in its own plane: a turn by -angle about the axis.
    out.setAxisAngle(axis, -bestAngle);
    return best;
}

void ChooseAxisSigns(const FACE_SET& a, const DEVORU& a1, const DEVORU& a2, const DEVORU& a3, const FACE_SET& b,
                     DEVORU& b1, DEVORU& b2, DEVORU& b3)
{
    const DEVORU* ax[3] = {&a1, &a2, &a3};
    DEVORU* bx[3] = {&b1, &b2, &b3};
    SILHOUETTE pa[3], pb[3];
    for (int k = 0; k < 3; ++k) {
        ProjectSilhouette(a, *ax[(k + 1) % 3], *ax[(k + 2) % 3], pa[k]);
        ProjectSilhouette(b, *bx[(k + 1) % 3], *bx[(k + 2) % 3], pb[k]);
    }
    // Each set has an even number of minus signs, so a right-handed frame stays right-handed.
    const double signs[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    int chosen = 0;
    double best = -1;
    for (int s = 0; s < 4; ++s) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            SILHOUETTE q = pb[k];
            // Flipping the flat coordinates replaces a new projection. For the signs (1, -1, -1)
            // the outline across axis 0 has both coordinates negated, the one across axis 1 only
            // its first.
            const double sx = signs[s][(k + 1) % 3], sy = signs[s][(k + 2) % 3];
            for (DEVORU2& v : q)
                v = DEVORU2(v.x * sx, v.y * sy);
            sum += ConvexOverlapRatio(pa[k], q);
        }
        if (sum > best) {
            best = sum;
            chosen = s;
        }
    }
    for (int k = 0; k < 3; ++k)
        *bx[k] = *bx[k] * signs[chosen][k];
}

bool PrincipalScoreAccepted(double score) { return score >= PRINCIPAL_AXES_MIN_SCORE; }

bool AlignByPrincipalAxes(const FACE_SET& a, const FACE_SET& b, CONFORM& out, double moments[6])
{
    PrincipalFrame fa = ComputeFrame(a), fb = ComputeFrame(b);
    for (int k = 0; k < 3; ++k) {
        moments[k] = fa.m[k];
        moments[3 + k] = fb.m[k];
    }
    if (!fa.valid || !fb.valid)
        return false;
    const double* m = fa.m;
    const double* n = fb.m;
    // Smallest and largest moments this close leave no axis clear enough to align by.
    if (m[0] > 0.8 * m[2] || n[0] > 0.8 * n[2])
        return false;
    double w = 0;
    for (int k = 0; k < 3; ++k)
        w = std::max(w, 2 * std::fabs(m[k] - n[k]) / (m[k] + n[k]));
    // The same body has the same moments wherever it lies, so a larger difference rules this
    // method out; the side triples are tried next.
    if (!(w <= 0.055))
        return false;
    // Moments count as equal within a margin that grows with the mismatch. With w = 0.05, c is
    // 1.1: for 10, 10.5 and 20 the first two are equal (11 >= 10.5) and the last two are not
    // (11.55 < 20).
    const double c = 1 + 2 * w;
    const bool firstEqual = c * m[0] >= m[1] || c * n[0] >= n[1];
    const bool lastEqual = c * m[1] >= m[2] || c * n[1] >= n[2];
    DEVORU* e = fb.e;
    SPIN turn;
    turn.setIdentity();
    if (firstEqual && lastEqual)
        return false;
    // Two equal moments leave their axes free to turn in their plane, so only the third is fixed.
    // The silhouettes seen along it give the turn, tried with that axis pointing either way; a
    // second axis is negated with it to keep the frame right-handed.
    if (firstEqual) {
        SPIN t1, t2;
        const double s1 = BestRotationAboutAxis(a, fa.e[0], fa.e[1], b, e[0], e[1], e[2], t1);
        const double s2 = BestRotationAboutAxis(a, fa.e[0], fa.e[1], b, e[0], -e[1], -e[2], t2);
        if (s1 > s2) {
            if (!PrincipalScoreAccepted(s1))
                return false;
            turn = t1;
        } else {
            if (!PrincipalScoreAccepted(s2))
                return false;
            e[1] = -e[1];
            e[2] = -e[2];
            turn = t2;
        }
    } else if (lastEqual) {
        SPIN t1, t2;
        const double s1 = BestRotationAboutAxis(a, fa.e[1], fa.e[2], b, e[1], e[2], e[0], t1);
        const double s2 = BestRotationAboutAxis(a, fa.e[1], fa.e[2], b, e[1], -e[2], -e[0], t2);
        if (s2 >= s1) {
            if (!PrincipalScoreAccepted(s2))
                return false;
            e[0] = -e[0];
            e[2] = -e[2];
            turn = t2;
        } else {
            if (!PrincipalScoreAccepted(s1))
                return false;
            turn = t1;
        }
    } else {
        ChooseAxisSigns(a, fa.e[0], fa.e[1], fa.e[2], b, e[0], e[1], e[2]);
    }
    // shift(cA) o FA^-1 o FB o turn o shift(-cB).
    const SPIN fromA = FrameSpin(fa.e[0], fa.e[1], fa.e[2]);
    const SPIN fromB = FrameSpin(e[0], e[1], e[2]);
    const CONFORM r(fromA * (~fromB * turn), DEVORU(0, 0, 0), 1.0);
    // This shift takes b's centroid exactly onto a's.
    out = CONFORM(r.spin, fa.c - r.spin(fb.c), 1.0);
    return true;
}

bool TransformFromPlanePairs(const PLANE* planesA, const PLANE* planesB, int k, CONFORM& out)
{
    if (k < 2)
        return false;
    const DEVORU& a1 = planesA[0].normal;
    SPIN r0;
    r0.setRotation(planesB[0].normal, a1);
    // p and q are the second normals with their part along a1 removed. Turning q onto p is thus a
    // turn about a1 and keeps the first pair aligned. If either is zero, the second normal is
    // parallel to a1 and says nothing about that turn.
    DEVORU p = planesA[1].normal - a1 * (planesA[1].normal | a1);
    DEVORU q = r0(planesB[1].normal);
    q = q - a1 * (q | a1);
    const double lp = abs(p), lq = abs(q);
    SPIN r = r0;
    if (lp > 0 && lq > 0) {
        SPIN r1;
        r1.setRotation(q / lq, p / lp);
        r = r1 * r0;
    }
    std::vector<double> cells, rhs;
    for (int i = 0; i < k; ++i) {
        const DEVORU n = r(planesB[i].normal);
        const DEVORU& t = planesA[i].normal;
        // Three rows for each pair, stating that w n + v x n equals a's normal. They spread the
        // remaining error over all k pairs, where the two steps above favour the first.
        const double rows[12] = {n.x, 0, n.z, -n.y, n.y, -n.z, 0, n.x, n.z, n.y, -n.x, 0};
        cells.insert(cells.end(), rows, rows + 12);
        rhs.push_back(t.x);
        rhs.push_back(t.y);
        rhs.push_back(t.z);
    }
    double x[4];
    SPIN correction;
    if (!SolveRows(cells, rhs, 4, x) || !SpinFromSolution(x, correction))
        return false;
    r = correction * r;
    std::vector<PLANE> planes(k);
    for (int i = 0; i < k; ++i)
        planes[i] = PLANE(r(planesB[i].normal), planesA[i].d - planesB[i].d);
    const POINT_RESULT t = LeastSquaresPointOfPlanes(planes.data(), k);
    if (!t.valid)
        return false;
    out = CONFORM(r, t.point, 1.0);
    return true;
}

namespace {

struct PairEntry {
    double dot;
    int j, i;
};
struct Neighbour {
    int side, entry;
};

// The first neighbour of `from` whose dot is within 0.05 of u, if it is
// also a neighbour of `other` with a dot within 0.05 of w; else -1.
int ThirdSide(const std::vector<std::vector<Neighbour>>& neighbours, const std::vector<PairEntry>& table, int from,
              int other, double u, double w)
{
    for (const Neighbour& nb : neighbours[from]) {
        if (!(std::fabs(table[nb.entry].dot - u) < 0.05))
            continue;
        for (const Neighbour& o : neighbours[other])
            if (o.side == nb.side)
                return std::fabs(table[o.entry].dot - w) < 0.05 ? nb.side : -1;
        return -1;
    }
    return -1;
}

// 80 sides or fewer ask for 4 pairs, 100 for 5 and 1000 for 50, which the caller caps at 30.
int TargetPairs(int count) { return count <= 80 ? 4 : count / 20; }

}  // namespace

bool AlignBySideTriples(const ALIGN_PARAMETERS& p, const SIDE_LIST& a, const SIDE_LIST& b, CONFORM& out)
{
    const int nA = std::min(static_cast<int>(a.size()), kTripleSides);
    const int nB = std::min(static_cast<int>(b.size()), kTripleSides);
    if (nA <= 2 || nB <= 2)
        return false;
    std::vector<PairEntry> table;
    std::vector<std::vector<Neighbour>> neighbours(nB);
    for (int i = 0; i < nB; ++i)
        for (int j = 0; j < i; ++j) {
            const double dot = b[j].n | b[i].n;
            if (std::fabs(dot) > 0.9)
                continue;
            neighbours[j].push_back({i, static_cast<int>(table.size())});
            table.push_back({dot, j, i});
        }
    for (std::vector<Neighbour>& list : neighbours)
        std::sort(list.begin(), list.end(), [](const Neighbour& x, const Neighbour& y) { return x.side < y.side; });
    const int target = std::min({TargetPairs(static_cast<int>(a.size())), TargetPairs(static_cast<int>(b.size())), 30});
    TRIPLE_RANDOM random;
    SIDE_LIST moved;
    SIDE_PAIR_LIST pairs;
    for (int trial = 0; trial < kTripleTrials; ++trial) {
        const int h = random.next(nA), m = random.next(nA);
        const double v = a[h].n | a[m].n;
        // This also throws out h == m, whose dot product is 1; the tests on u and w do the same
        // for t.
        if (std::fabs(v) > 0.9)
            continue;
        const int t = random.next(nA);
        const double u = a[t].n | a[h].n, w = a[t].n | a[m].n;
        // The three dot products must differ by at least 0.05, the same margin used for matching,
        // so that they tell the sides of a triple apart.
        if (std::fabs(u) > 0.9 || std::fabs(w) > 0.9 || std::fabs(v - w) < 0.05 || std::fabs(w - u) < 0.05 ||
            std::fabs(u - v) < 0.05)
            continue;
        int best = 0;
        CONFORM bestT;
        for (const PairEntry& entry : table) {
            if (!(std::fabs(entry.dot - v) <= 0.05))
                continue;
            // A dot product does not say which side is which, so both assignments of the pair are
            // tried.
            for (int assignment = 0; assignment < 2; ++assignment) {
                const int bh = assignment == 0 ? entry.j : entry.i;
                const int bm = assignment == 0 ? entry.i : entry.j;
                const int bt = ThirdSide(neighbours, table, bh, bm, u, w);
                if (bt < 0)
                    continue;
                const PLANE planesA[3] = {SidePlane(a[h]), SidePlane(a[m]), SidePlane(a[t])};
                const PLANE planesB[3] = {SidePlane(b[bh]), SidePlane(b[bm]), SidePlane(b[bt])};
                CONFORM candidate;
                if (!TransformFromPlanePairs(planesA, planesB, 3, candidate))
                    candidate = CONFORM();
                moved = b;
                TransformSides(candidate, moved);
                // Three sides can agree by chance, so a candidate is judged by how many side pairs
                // the whole models form after it. Fewer than four are of no use to the main stage.
                CollectSidePairs(p, a, moved, pairs);
                const int n = static_cast<int>(pairs.size());
                if (n > 3 && n > best) {
                    best = n;
                    bestT = candidate;
                }
            }
        }
        // The first trial that reaches the target ends the search. A weaker best is not carried to
        // the next trial, and out is written only here.
        if (best >= target && best > 0) {
            out = bestT;
            return true;
        }
    }
    return false;
}
