// The turned pair (ten variables), the slab-cell oracle (nine), the pair
// point evaluators and the records' clean-up.

#include "optimise/pair/PairSearches.h"

#include "optimise/search/DepthSearches.h"

#include <cmath>
#include <numbers>

namespace {

// Model i of a turned-pair point: (a, b), shift t, scale f, frame.
struct TurnedModel {
    double a, b, f;
    DEVORU t, u, v, axis;
    DEVORU U, V;  // the turned frame

    // a (x u + y v) + b (x v - y u) + f z axis + t
    DEVORU place(const DEVORU& q) const
    {
        return (u * q.x + v * q.y) * a + (v * q.x - u * q.y) * b + axis * (f * q.z) + t;
    }
    // The coefficients of a and b in n.place(q), the axial term included
    // when f > 0.
    void coefficients(const DEVORU& n, const DEVORU& q, double& ca, double& cb) const
    {
        ca = q.x * (u | n) + q.y * (v | n);
        cb = q.x * (v | n) - q.y * (u | n);
        if (f > 0) {
            const double axial = (n | axis) * q.z / f;
            ca += axial * a;
            cb += axial * b;
        }
    }
};

TurnedModel TurnedModelOf(const PAIR_PROBLEM& problem, const DEVORU_D<10>& p, int i)
{
    TurnedModel m;
    const int o = 5 * i;
    m.a = p.v[o];
    m.b = p.v[o + 1];
    m.t = DEVORU(p.v[o + 2], p.v[o + 3], p.v[o + 4]);
    m.f = std::sqrt(m.a * m.a + m.b * m.b);
    PairFrameAxes(i == 0 ? problem.frame1 : problem.frame2, m.u, m.v, m.axis);
    // Without a scale the unnormalised pair turns the frame.
    const double c = m.f != 0 ? m.a / m.f : m.a, s = m.f != 0 ? m.b / m.f : m.b;
    m.U = m.u * c + m.v * s;
    m.V = m.v * c - m.u * s;
    return m;
}

int TurnedVertexCount(const PAIR_PROBLEM& problem, int i)
{
    const intptr_t n = i == 0 ? problem.geometry.vertexCount1 : problem.geometry.vertexCount2;
    return n > 0 ? static_cast<int>(n) : 0;
}
const DEVORU* TurnedVertices(const PAIR_PROBLEM& problem, int i)
{
    return i == 0 ? problem.geometry.vertices1 : problem.geometry.vertices2;
}
int TurnedSideCount(const PAIR_PROBLEM& problem, int i)
{
    const intptr_t n = i == 0 ? problem.geometry.sideCount1 : problem.geometry.sideCount2;
    return n > 0 ? static_cast<int>(n) : 0;
}

void TurnedWritePlane(HALF_SPACE_ITEM<10>& plane, int i, double ca, double cb, const DEVORU& n, double constant)
{
    plane.normal = FilledD<10>(0.0);
    const int o = 5 * i;
    plane.normal.v[o] = ca;
    plane.normal.v[o + 1] = cb;
    plane.normal.v[o + 2] = n.x;
    plane.normal.v[o + 3] = n.y;
    plane.normal.v[o + 4] = n.z;
    plane.offset = constant;
}

// The extreme D.w over placed vertices: first of the largest (top) or the
// smallest; index -1 and value 0 without vertices.
int TurnedExtreme(const std::vector<DEVORU>& placed, const DEVORU& D, bool top, double& value)
{
    int index = -1;
    value = 0;
    for (size_t k = 0; k < placed.size(); ++k) {
        const double x = D | placed[k];
        if (index < 0 || (top ? x > value : x < value)) {
            index = static_cast<int>(k);
            value = x;
        }
    }
    return index;
}

int TurnedPiecePlaneCount(const PLANE* const* piece)
{
    int count = 0;
    while (piece[count])
        ++count;
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------

void PairFrameAxes(const DEVORU* frame, DEVORU& u, DEVORU& v, DEVORU& axis)
{
    SPIN spin;
    spin.setAxes(frame[0], frame[1], frame[2]);
    DEVORU r0, r1, r2;
    spin.getAxes(r0, r1, r2);
    u = DEVORU(r0.x, r1.x, r2.x);
    v = DEVORU(r0.y, r1.y, r2.y);
    axis = DEVORU(r0.z, r1.z, r2.z);
}

double PairShapePosition(double u, double s)
{
    const double lambda = s > 0 ? u / s : 0.0;
    return lambda > 0 ? (lambda < 1 ? lambda : 1.0) : 0.0;
}

bool ReportPairPlacement(const PAIR_PROBLEM& problem, const PAIR_PLACEMENT& placement, PairResultSink& sink)
{
    if (problem.stop || !(placement.placement1.scale > 0) || !(placement.placement2.scale > 0))
        return false;
    sink.addPlacement(placement);
    return true;
}

namespace {

void PairFreeCommon(PAIR_PROBLEM& problem)
{
    delete[] problem.planes;
    delete[] problem.pieces;
    problem.planes = nullptr;
    problem.pieces = nullptr;
    problem.planeCount = problem.pieceCount = 0;
}

// The stop flag from the interface's reserved answer; true when stopped.
bool PairPollStop(PAIR_PROBLEM& problem, TWO_DIAMONDS_INFO& info)
{
    if (problem.stop)
        return true;
    problem.stop = info.reserved() & 0xFF;
    return false;
}

}  // namespace

void FreeRevolvedPairProblem(PAIR_PROBLEM& problem)
{
    FreeTwoDiamondsBlock(problem.lines);
    PairFreeCommon(problem);
}

void FreeShapePairProblem(PAIR_PROBLEM& problem)
{
    FreeTwoDiamondsBlock(problem.profiles);
    PairFreeCommon(problem);
}

void FreeTurnedPairProblem(PAIR_PROBLEM& problem)
{
    FreeTwoDiamondsBlock(problem.geometry);
    PairFreeCommon(problem);
}

double PairValue::value(const double* x)
{
    if (PairPollStop(*problem, *info))
        return 0.0;
    return info->variantValue(&x[0], &x[4], nullptr, nullptr);
}

template <int D>
double PairTurnValue<D>::value(const double* x)
{
    if (PairPollStop(*problem, *info))
        return 0.0;
    constexpr int second = D == 9 ? 4 : 5;
    const double s1 = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    const double s2 = std::sqrt(x[second] * x[second] + x[second + 1] * x[second + 1]);
    return info->variantValue(&s1, &s2, nullptr, nullptr);
}
template class PairTurnValue<9>;
template class PairTurnValue<10>;

double PairShapeValue::value(const double* x)
{
    if (PairPollStop(*problem, *info))
        return 0.0;
    const double lambda1 = PairShapePosition(x[8], x[0]);
    const double lambda2 = PairShapePosition(x[9], x[4]);
    return info->variantValue(&x[0], &x[4], &lambda1, &lambda2);
}

// ---------------------------------------------------------------------------

TurnedPairOracle::TurnedPairOracle(PAIR_PROBLEM& p) : problem(&p)
{
    useAllPlanes = p.kind;
    minValue = p.leastValue;
    for (int i = 0; i < 2; ++i) {
        placedVertices[i].resize(TurnedVertexCount(p, i));
        placedPlanes[i].resize(TurnedSideCount(p, i));
    }
}

bool TurnedPairOracle::violatedPlane(const DEVORU_D<10>& point, HALF_SPACE_ITEM<10>& plane)
{
    const PAIR_PROBLEM& p = *problem;
    if (p.stop)
        return false;
    const TurnedModel models[2] = {TurnedModelOf(p, point, 0), TurnedModelOf(p, point, 1)};
    for (int i = 0; i < 2; ++i) {
        const DEVORU* q = TurnedVertices(p, i);
        for (size_t k = 0; k < placedVertices[i].size(); ++k)
            placedVertices[i][k] = models[i].place(q[k]);
    }
    const DEVORU& D = p.slabDirection;
    double top1, bottom2;
    const int topIndex = TurnedExtreme(placedVertices[0], D, true, top1);
    const int bottomIndex = TurnedExtreme(placedVertices[1], D, false, bottom2);
    const bool haveSlab = topIndex >= 0 && bottomIndex >= 0;
    const double V = top1 + p.slabWidth - bottom2;

    double c = 0;
    int keptModel = -1, keptVertex = 0;
    const PLANE* keptPlane = nullptr;
    for (int k = p.planeCount - 1; k >= 0; --k) {
        const PLANE& rough = *p.planes[k];
        for (int i = 0; i < 2; ++i)
            for (int j = static_cast<int>(placedVertices[i].size()) - 1; j >= 0; --j) {
                const double value = (rough.normal | placedVertices[i][j]) + rough.d;
                if (value > c) {
                    c = value;
                    keptModel = i;
                    keptVertex = j;
                    keptPlane = &rough;
                }
            }
    }
    if (haveSlab && c < V && V > p.tolerance) {
        const DEVORU& q1 = TurnedVertices(p, 0)[topIndex];
        const DEVORU& q2 = TurnedVertices(p, 1)[bottomIndex];
        double a1, b1, a2, b2;
        models[0].coefficients(D, q1, a1, b1);
        models[1].coefficients(D, q2, a2, b2);
        plane.normal = DEVORU_D<10>(a1, b1, D.x, D.y, D.z, -a2, -b2, -D.x, -D.y, -D.z);
        plane.offset = p.slabWidth;
        return plane.valueAt(point) > p.tolerance;
    }
    if (keptModel >= 0 && c > p.tolerance) {
        double ca, cb;
        models[keptModel].coefficients(keptPlane->normal, TurnedVertices(p, keptModel)[keptVertex], ca, cb);
        TurnedWritePlane(plane, keptModel, ca, cb, keptPlane->normal, keptPlane->d);
        return true;
    }
    return false;
}

bool TurnedPairOracle::violatedRegion(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& planes)
{
    if (problem->stop)
        return false;
    FORBIDDEN_REGION<10> groups;
    const double g = problem->pieceCount != 0 ? regionFromGroups(point, groups) : 0.0;
    // The optional outside object's region source answers no depth.
    const double other = 0.0;
    if (!(g > other) || !(g > problem->tolerance))
        return false;
    groups.moveAllToEnd(planes);
    return true;
}

double TurnedPairOracle::regionFromGroups(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& list)
{
    const PAIR_PROBLEM& p = *problem;
    const TurnedModel models[2] = {TurnedModelOf(p, point, 0), TurnedModelOf(p, point, 1)};
    const double start[4] = {4 * p.startSize, 4 * p.startSize, 4 * p.startSize, 4 * p.startSize};
    double best = 0;
    int chosenModel = -1, chosenPiece = -1;
    DEVORU X(0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        const TurnedModel& m = models[i];
        const double* sides = i == 0 ? p.geometry.sidePlanes1 : p.geometry.sidePlanes2;
        for (size_t k = 0; k < placedPlanes[i].size(); ++k) {
            const double* s = sides + 4 * k;
            const DEVORU N = m.U * s[0] + m.V * s[1] + m.axis * s[2];
            placedPlanes[i][k] = PLANE(N, m.f * s[3] - (N | m.t));
        }
        for (int k = 0; k < p.pieceCount; ++k) {
            double result[4] = {best, 0, 0, 0};
            pieceDepthInPolytope(static_cast<int>(placedPlanes[i].size()), placedPlanes[i].data(), p.pieces[k],
                                 start, 1e-5, result);
            if (result[0] > best) {
                best = result[0];
                chosenModel = i;
                chosenPiece = k;
                X = DEVORU(result[1], result[2], result[3]);
            }
        }
    }
    if (chosenModel < 0)
        return 0;
    const TurnedModel& m = models[chosenModel];
    const DEVORU delta = X - m.t;
    const DEVORU q = m.f > 0 ? DEVORU((delta | m.U) / m.f, (delta | m.V) / m.f, (delta | m.axis) / m.f)
                             : DEVORU(0, 0, 0);
    const PLANE* const* planes = p.pieces[chosenPiece];
    for (int k = 0, n = TurnedPiecePlaneCount(planes); k < n; ++k) {
        auto* item = new HALF_SPACE_ITEM<10>;
        double ca, cb;
        m.coefficients(planes[k]->normal, q, ca, cb);
        TurnedWritePlane(*item, chosenModel, ca, cb, planes[k]->normal, planes[k]->d);
        list.addLast(item);
    }
    return best;
}

void TurnedPairOracle::writePlacements(const DEVORU_D<10>& point, PAIR_PLACEMENT& placement)
{
    const PAIR_PROBLEM& p = *problem;
    CONFORM* out[2] = {&placement.placement1, &placement.placement2};
    for (int i = 0; i < 2; ++i) {
        const TurnedModel m = TurnedModelOf(p, point, i);
        out[i]->spin.setAxes(m.U, m.V, m.axis);
        out[i]->shift = m.t;
        out[i]->scale = m.f;
        const DEVORU* q = TurnedVertices(p, i);
        for (size_t k = 0; k < placedVertices[i].size(); ++k)
            placedVertices[i][k] = m.place(q[k]);
    }
    double top1, bottom2;
    TurnedExtreme(placedVertices[0], p.slabDirection, true, top1);
    TurnedExtreme(placedVertices[1], p.slabDirection, false, bottom2);
    placement.slabPosition = (top1 + bottom2) / 2;
}

void cutPairSymmetryWedges(VERTEX_LIST<10>& vertices, VERTEX_LIST<10>& pool, FORBIDDEN_REGION<10>& planes,
                           REGION_LIST& regions, int n1, int n2, double eps, VertexEvaluator<10>& evaluator)
{
    const int orders[2] = {n1, n2};
    for (int i = 0; i < 2; ++i) {
        if (orders[i] < 3)
            continue;
        const double angle = 2 * std::numbers::pi / orders[i];
        DEVORU_D<10> n = FilledD<10>(0.0);
        n.v[5 * i] = -std::sin(angle);
        n.v[5 * i + 1] = std::cos(angle);
        cutAllEdges(HALF_SPACE_ITEM<10>(n, 0), vertices, pool, eps, 0, planes, regions, evaluator);
    }
    for (int i = 0; i < 2; ++i) {
        if (orders[i] < 2)
            continue;
        DEVORU_D<10> n = FilledD<10>(0.0);
        n.v[5 * i + 1] = -1;
        cutAllEdges(HALF_SPACE_ITEM<10>(n, 0), vertices, pool, eps, 0, planes, regions, evaluator);
    }
}

void placeTurnedPair(PAIR_PROBLEM& problem, PairResultSink& sink)
{
    constexpr int D = 10;
    if (problem.stop)
        return;
    VERTEX_LIST<D> vertices, pool;
    FORBIDDEN_REGION<D> planes;
    REGION_LIST regions;
    TurnedPairOracle oracle(problem);
    ConstantEvaluator<D> constant;
    const double h = problem.startSize;
    initSimplex(vertices, planes, h, constant);
    // The wedges are cut with the search's own tolerance: a vertex left
    // across a recorded wedge plane rejects every vertex the search makes
    // from it, which empties the list.
    cutPairSymmetryWedges(vertices, pool, planes, regions, static_cast<int>(problem.geometry.symmetry1),
                          static_cast<int>(problem.geometry.symmetry2), problem.tolerance, constant);
    RunPairSearch<D>(problem, vertices, planes, regions, oracle, problem.pointEvaluator10, sink);
}

// ---------------------------------------------------------------------------

TwoModelSlabOracle::TwoModelSlabOracle(PAIR_PROBLEM& p)
    : e1(p.slabDirection.orthogonal()), e2(p.slabDirection & e1), direction(p.slabDirection),
      half(p.slabWidth / 2), problem(&p)
{
    useAllPlanes = p.kind;
    minValue = p.leastValue;
    const int n1 = TurnedVertexCount(p, 0), n2 = TurnedVertexCount(p, 1);
    double highest = 0, lowest = 0;
    for (int k = 0; k < n1; ++k)
        if (k == 0 || p.geometry.vertices1[k].z > highest)
            highest = p.geometry.vertices1[k].z;
    for (int k = 0; k < n2; ++k)
        if (k == 0 || p.geometry.vertices2[k].z < lowest)
            lowest = p.geometry.vertices2[k].z;
    top1 = -highest;
    bottom2 = -lowest;
    framePlanes.reserve(4 * (p.planeCount > 0 ? p.planeCount : 0));
    for (int k = 0; k < p.planeCount; ++k) {
        const PLANE& rough = *p.planes[k];
        framePlanes.insert(framePlanes.end(), {e1 | rough.normal, e2 | rough.normal, direction | rough.normal, rough.d});
    }
}

bool TwoModelSlabOracle::violatedPlane(const DEVORU_D<9>& x, HALF_SPACE_ITEM<9>& plane)
{
    const PAIR_PROBLEM& p = *problem;
    if (p.stop)
        return false;
    const double e = x.v[8];
    double best = 0;
    int keptModel = -1, keptPlane = 0;
    const DEVORU* keptVertex = nullptr;
    double keptS = 0;
    for (int k = 0; k < p.planeCount; ++k) {
        const double* f = &framePlanes[4 * k];
        for (int i = 0; i < 2; ++i) {
            const int o = 4 * i;
            const double a = x.v[o], b = x.v[o + 1], s = std::sqrt(a * a + b * b);
            const double axial = i == 0 ? e - half + s * top1 : e + half + s * bottom2;
            const double P = a * f[0] + b * f[1], Q = a * f[1] - b * f[0], R = s * f[2];
            const double S = x.v[o + 2] * f[0] + x.v[o + 3] * f[1] + axial * f[2] + f[3];
            const DEVORU* q = i == 0 ? p.geometry.vertices1 : p.geometry.vertices2;
            for (int j = TurnedVertexCount(p, i) - 1; j >= 0; --j) {
                const double value = P * q[j].x + Q * q[j].y + R * q[j].z + S;
                if (value > best) {
                    best = value;
                    keptModel = i;
                    keptPlane = k;
                    keptVertex = &q[j];
                    keptS = s;
                }
            }
        }
    }
    if (keptModel < 0 || best < p.tolerance)
        return false;
    const double* f = &framePlanes[4 * keptPlane];
    const DEVORU& q = *keptVertex;
    const int o = 4 * keptModel;
    const double a = x.v[o], b = x.v[o + 1];
    const double M = keptS > 0 ? (q.z + (keptModel == 0 ? top1 : bottom2)) * f[2] / keptS : 0.0;
    plane.normal = FilledD<9>(0.0);
    plane.normal.v[o] = f[0] * q.x + f[1] * q.y + a * M;
    plane.normal.v[o + 1] = f[1] * q.x - f[0] * q.y + b * M;
    plane.normal.v[o + 2] = f[0];
    plane.normal.v[o + 3] = f[1];
    plane.normal.v[8] = f[2];
    plane.offset = keptModel == 0 ? f[3] - half * f[2] : f[3] + half * f[2];
    return true;
}

void TwoModelSlabOracle::writePlacements(const DEVORU_D<9>& x, PAIR_PLACEMENT& placement) const
{
    const PAIR_PROBLEM& p = *problem;
    const double e = x.v[8];
    CONFORM* out[2] = {&placement.placement1, &placement.placement2};
    for (int i = 0; i < 2; ++i) {
        const int o = 4 * i;
        const double a = x.v[o], b = x.v[o + 1], s = std::sqrt(a * a + b * b);
        const double c = s != 0 ? a / s : a, sigma = s != 0 ? b / s : b;
        DEVORU u, v, axis;
        PairFrameAxes(i == 0 ? p.frame1 : p.frame2, u, v, axis);
        out[i]->spin.setAxes(u * c + v * sigma, v * c - u * sigma, axis);
        const double axial = i == 0 ? e - half + s * top1 : e + half + s * bottom2;
        out[i]->shift = e1 * x.v[o + 2] + e2 * x.v[o + 3] + direction * axial;
        out[i]->scale = s;
    }
    placement.parameter1 = 0;
    placement.parameter2 = 0;
    placement.slabPosition = e;
}
