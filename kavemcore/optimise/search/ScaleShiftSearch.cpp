#include "optimise/search/ScaleShiftSearch.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "optimise/search/ConePivots.h"

#include <algorithm>
#include <cmath>

namespace {

using ScaleShiftCut = HALF_SPACE_D<4>;

// Cuts a programme takes before it is given up.
constexpr int kScaleShiftPivots = 400;
// Cross products of edges shorter than this give no axis.
constexpr double kLeastAxis = 1e-9;

// The model turned: vertices, normals and edges.
struct ScaleShiftTurned {
    std::vector<DEVORU> vertices, normals, edges;

    ScaleShiftTurned(const ScaleShiftModel& model, const SPIN& turn)
    {
        for (const DEVORU& v : model.vertices)
            vertices.push_back(turn(v));
        for (const DEVORU& n : model.normals)
            normals.push_back(turn(n));
        for (const DEVORU& e : model.edges)
            edges.push_back(turn(e));
    }

    double support(const DEVORU& a) const
    {
        double h = -1e300;
        for (const DEVORU& v : vertices)
            h = std::max(h, a | v);
        return h;
    }
};

// s h(a) + a.t - bound <= 0.
ScaleShiftCut ScaleShiftAxisCut(const ScaleShiftTurned& model, const DEVORU& a, double bound)
{
    return ScaleShiftCut{{model.support(a), a.x, a.y, a.z}, -bound};
}

// Directions spread evenly over the sphere (a Fibonacci lattice).
const std::vector<DEVORU>& ScaleShiftBallAxes()
{
    static const std::vector<DEVORU> axes = [] {
        constexpr int count = 600;
        std::vector<DEVORU> out;
        const double golden = 3.0 - std::sqrt(5.0);
        for (int i = 0; i < count; ++i) {
            const double z = 1 - (2 * i + 1) / double(count);
            const double r = std::sqrt(std::max(0.0, 1 - z * z));
            const double phi = golden * 3.14159265358979323846 * i;
            out.push_back(DEVORU(r * std::cos(phi), r * std::sin(phi), z));
        }
        return out;
    }();
    return axes;
}

// An axis of the separating-axis test: an obstacle's normal (kind 0,
// reversed), a model's normal (1), a ball axis (2), sign times the cross
// product of an obstacle edge i and a model edge j (3), or a unit vector of
// its own (4).
struct ScaleShiftAxis {
    int kind = -1;
    int i = 0;
    int j = 0;
    double sign = 1;
    DEVORU vector{0, 0, 0};
};

// The axis as a unit vector; false when a cross product is too short.
bool ScaleShiftAxisVector(const ScaleShiftTurned& model, const ScaleShiftObstacle& obstacle,
                          const ScaleShiftAxis& axis, DEVORU& out)
{
    switch (axis.kind) {
    case 0:
        out = -obstacle.normals[size_t(axis.i)];
        return true;
    case 1:
        out = model.normals[size_t(axis.i)];
        return true;
    case 2:
        out = ScaleShiftBallAxes()[size_t(axis.i)];
        return true;
    case 4:
        out = axis.vector;
        return true;
    default: {
        const DEVORU c = obstacle.edges[size_t(axis.i)] & model.edges[size_t(axis.j)];
        const double length = std::sqrt(c | c);
        if (length < kLeastAxis)
            return false;
        out = c * (axis.sign / length);
        return true;
    }
    }
}

// Every axis that may keep the model from the obstacle.
std::vector<ScaleShiftAxis> ScaleShiftAxes(const ScaleShiftTurned& model, const ScaleShiftObstacle& obstacle)
{
    std::vector<ScaleShiftAxis> axes;
    for (size_t i = 0; i < obstacle.normals.size(); ++i)
        axes.push_back({0, int(i), 0, 1});
    for (size_t i = 0; i < model.normals.size(); ++i)
        axes.push_back({1, int(i), 0, 1});
    // A ball meets the model's edges and corners too: axes spread evenly
    // over the sphere stand for the directions from its centre to them.
    if (obstacle.margin > 0)
        for (size_t i = 0; i < ScaleShiftBallAxes().size(); ++i)
            axes.push_back({2, int(i), 0, 1});
    for (size_t i = 0; i < obstacle.edges.size(); ++i)
        for (size_t j = 0; j < model.edges.size(); ++j)
            for (const double sign : {1.0, -1.0})
                axes.push_back({3, int(i), int(j), sign});
    return axes;
}

// The cut of an axis; false when it has no direction.
bool ScaleShiftObstacleCut(const ScaleShiftTurned& model, const ScaleShiftObstacle& obstacle,
                           const ScaleShiftAxis& axis, ScaleShiftCut& cut, double* least = nullptr)
{
    DEVORU a;
    if (!ScaleShiftAxisVector(model, obstacle, axis, a))
        return false;
    double low = 1e300;
    for (const DEVORU& b : obstacle.vertices)
        low = std::min(low, a | b);
    cut = ScaleShiftAxisCut(model, a, low - obstacle.margin);
    if (least)
        *least = low - obstacle.margin;
    return true;
}

// The largest scale the axis can leave: the model between the box's side
// and the obstacle along it.
double ScaleShiftAxisTop(const ScaleShiftTurned& model, const ScaleShiftCut& cut, double least, const DEVORU& low,
                         const DEVORU& high)
{
    const DEVORU a(cut.a[1], cut.a[2], cut.a[3]);
    const double side =
        (a.x > 0 ? low.x : high.x) * a.x + (a.y > 0 ? low.y : high.y) * a.y + (a.z > 0 ? low.z : high.z) * a.z;
    const double width = cut.a[0] + model.support(-a);
    return width > 0 ? (least - side) / width : 1e300;
}

// True when some axis keeps the obstacle clear of the apex's placement.
bool ScaleShiftClear(const ScaleShiftTurned& model, const ScaleShiftObstacle& obstacle, const double* apex,
                     double tolerance)
{
    for (const ScaleShiftAxis& axis : ScaleShiftAxes(model, obstacle)) {
        ScaleShiftCut cut;
        if (ScaleShiftObstacleCut(model, obstacle, axis, cut) && cut.valueAt(apex) <= tolerance)
            return true;
    }
    return false;
}

// Cuts the cone until no cut of the lists is violated by more than the
// tolerance. False when a cut cannot be applied, the pivots run out, or
// the apex's scale falls to bound or below.
bool ScaleShiftGenerate(EDGE_CONE<4>& cone, const std::vector<ScaleShiftCut>& cuts, const std::vector<ScaleShiftCut>& more,
              const ScaleShiftCut* last, double tolerance, double bound)
{
    for (int pivots = 0; pivots < kScaleShiftPivots; ++pivots) {
        const ScaleShiftCut* worst = nullptr;
        double most = tolerance;
        const auto consider = [&](const ScaleShiftCut& cut) {
            const double v = cut.valueAt(cone.apex);
            if (v > most) {
                most = v;
                worst = &cut;
            }
        };
        for (const ScaleShiftCut& cut : cuts)
            consider(cut);
        for (const ScaleShiftCut& cut : more)
            consider(cut);
        if (last)
            consider(*last);
        if (!worst) {
            for (double v : cone.apex)
                if (!std::isfinite(v))
                    return false;
            return true;
        }
        if (!pivotCone(&cone, *worst) || !(cone.apex[0] > bound))
            return false;
    }
    return false;
}

}  // namespace

ScaleShiftModel ScaleShiftModel::fromPolyhedron(const POLYHEDRON& body)
{
    ScaleShiftModel model;
    model.vertices.assign(body.vertices, body.vertices + body.vertexCount);
    for (int s = 0; s < body.sideCount; ++s)
        model.normals.push_back(body.sides[s].plane.normal);
    const auto addEdge = [&](const DEVORU& a, const DEVORU& b) {
        DEVORU e = b - a;
        const double length = std::sqrt(e | e);
        if (length < kLeastAxis)
            return;
        e = e / length;
        for (const DEVORU& f : model.edges)
            if (std::fabs(e | f) > 1 - 1e-12)
                return;
        model.edges.push_back(e);
    };
    if (body.boneCount > 0) {
        for (int i = 0; i < body.boneCount; ++i)
            addEdge(body.vertices[body.bones[i].first], body.vertices[body.bones[i].second]);
    } else {
        for (int s = 0; s < body.sideCount; ++s) {
            const uint16_t* loop = body.sides[s].loop;
            for (int j = 0; loop && j + 1 < SideLoopLength(loop); ++j)
                addEdge(body.vertices[loop[j]], body.vertices[loop[j + 1]]);
        }
    }
    return model;
}

namespace {

// The best scale and shift at the turn. With full, each obstacle the
// answer meets takes the axis that leaves the largest scale, and axes says
// which (kind -1: none was needed); without, every obstacle keeps the axis
// given, and an obstacle without one that the answer meets fails it.
bool ScaleShiftAt(const ScaleShiftProblem& problem, const SPIN& turn, bool full, std::vector<ScaleShiftAxis>& axes,
                  double& scale, DEVORU& shift)
{
    if (problem.model.vertices.empty() || problem.planes.empty())
        return false;
    const ScaleShiftTurned model(problem.model, turn);
    std::vector<ScaleShiftCut> containment;
    containment.reserve(problem.planes.size() + 1);
    for (const PLANE& plane : problem.planes)
        containment.push_back(ScaleShiftCut{{model.support(plane.normal), plane.normal.x, plane.normal.y,
                                             plane.normal.z},
                                            plane.d});
    containment.push_back(ScaleShiftCut{{-1, 0, 0, 0}, 0});
    // The start cone holds every answer: no scale above the least of the
    // box's widths over the model's, no shift beyond the box grown by the
    // model's reach at that scale.
    const DEVORU units[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    const DEVORU width = problem.high - problem.low;
    const double widths[3] = {width.x, width.y, width.z};
    double top = 1e300, reach = 0;
    for (int k = 0; k < 3; ++k) {
        const double w = model.support(units[k]) + model.support(-units[k]);
        if (w > 0)
            top = std::min(top, widths[k] / w);
    }
    for (const DEVORU& v : model.vertices)
        reach = std::max(reach, std::sqrt(v | v));
    if (!(top > 0) || !std::isfinite(top))
        return false;
    top = 1.01 * top + problem.tolerance;
    EDGE_CONE<4> cone;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            cone.edges[i][k] = i == k ? -1.0 : 0.0;
    cone.apex[0] = top;
    cone.apex[1] = problem.high.x + top * reach;
    cone.apex[2] = problem.high.y + top * reach;
    cone.apex[3] = problem.high.z + top * reach;
    std::vector<ScaleShiftCut> kept;
    if (!ScaleShiftGenerate(cone, containment, kept, nullptr, problem.tolerance, 0))
        return false;
    const size_t count = problem.obstacles.size();
    axes.resize(count);
    if (!full) {
        for (size_t o = 0; o < count; ++o) {
            ScaleShiftCut cut;
            if (axes[o].kind < 0)
                continue;
            if (!ScaleShiftObstacleCut(model, problem.obstacles[o], axes[o], cut))
                return false;
            kept.push_back(cut);
        }
        if (!kept.empty() && !ScaleShiftGenerate(cone, containment, kept, nullptr, problem.tolerance, 0))
            return false;
        for (size_t o = 0; o < count; ++o)
            if (axes[o].kind < 0 && !ScaleShiftClear(model, problem.obstacles[o], cone.apex, problem.tolerance))
                return false;
    } else {
        for (ScaleShiftAxis& axis : axes)
            axis = ScaleShiftAxis();
        for (size_t round = 0; round < count; ++round) {
            size_t meeting = count;
            for (size_t o = 0; o < count && meeting == count; ++o)
                if (axes[o].kind < 0 && !ScaleShiftClear(model, problem.obstacles[o], cone.apex, problem.tolerance))
                    meeting = o;
            if (meeting == count)
                break;
            const ScaleShiftObstacle& obstacle = problem.obstacles[meeting];
            double best = 0;
            bool found = false;
            ScaleShiftCut bestCut{};
            EDGE_CONE<4> bestCone = cone;
            // True when the axis leaves a larger scale than the best so far,
            // which it then is.
            const auto tryAxis = [&](const ScaleShiftAxis& axis, const ScaleShiftCut& cut) {
                EDGE_CONE<4> trial = cone;
                if (!ScaleShiftGenerate(trial, containment, kept, &cut, problem.tolerance, best))
                    return false;
                best = trial.apex[0];
                bestCut = cut;
                bestCone = trial;
                axes[meeting] = axis;
                found = true;
                return true;
            };
            for (const ScaleShiftAxis& axis : ScaleShiftAxes(model, obstacle)) {
                ScaleShiftCut cut;
                double least = 0;
                if (ScaleShiftObstacleCut(model, obstacle, axis, cut, &least) &&
                    ScaleShiftAxisTop(model, cut, least, problem.low, problem.high) > best)
                    tryAxis(axis, cut);
            }
            if (!found)
                return false;
            // A ball's best axis lies between the spread ones: turned
            // towards its neighbours while the scale grows.
            if (obstacle.margin > 0) {
                DEVORU a;
                ScaleShiftAxisVector(model, obstacle, axes[meeting], a);
                for (double step = 0.1; step > 1e-6;) {
                    const DEVORU u = a.orthogonal();
                    const DEVORU v = a & u;
                    bool moved = false;
                    for (const DEVORU& d : {u, -u, v, -v}) {
                        ScaleShiftAxis tried;
                        tried.kind = 4;
                        tried.vector = a + d * step;
                        tried.vector = tried.vector / std::sqrt(tried.vector | tried.vector);
                        ScaleShiftCut cut;
                        ScaleShiftObstacleCut(model, obstacle, tried, cut);
                        if (tryAxis(tried, cut)) {
                            a = tried.vector;
                            moved = true;
                            break;
                        }
                    }
                    if (!moved)
                        step *= 0.5;
                }
            }
            kept.push_back(bestCut);
            cone = bestCone;
        }
    }
    if (!(cone.apex[0] > 0))
        return false;
    scale = cone.apex[0];
    shift = DEVORU(cone.apex[1], cone.apex[2], cone.apex[3]);
    return true;
}

}  // namespace

bool BestScaleShift(const ScaleShiftProblem& problem, const SPIN& turn, double& scale, DEVORU& shift)
{
    std::vector<ScaleShiftAxis> axes;
    return ScaleShiftAt(problem, turn, true, axes, scale, shift);
}

bool BestTurnScaleShift(const ScaleShiftProblem& problem, SPIN& turn, double& scale, DEVORU& shift,
                        double initialStep, double finalStep, int evaluationLimit)
{
    std::vector<ScaleShiftAxis> axes;
    if (!ScaleShiftAt(problem, turn, true, axes, scale, shift))
        return false;
    const double d = 1 / std::sqrt(3.0);
    const DEVORU directions[7] = {DEVORU(1, 0, 0),  DEVORU(0, 1, 0),  DEVORU(0, 0, 1), DEVORU(d, d, d),
                                  DEVORU(d, -d, d), DEVORU(d, d, -d), DEVORU(-d, d, d)};
    int evaluations = 1;
    // Near turns keep the separating axes of the last answer (each such
    // answer is a clear placement); where no near turn gains, the full
    // search may find better axes at the turn before the step is halved.
    for (double step = initialStep; step >= finalStep && evaluations < evaluationLimit;) {
        bool moved = false;
        for (const DEVORU& axis : directions)
            for (const double sign : {1.0, -1.0}) {
                // Along a direction that gains, go on while it gains.
                for (bool gaining = true; gaining && evaluations < evaluationLimit;) {
                    SPIN tried;
                    SPIN::normalized(tried, SPIN(axis, sign * step) * turn);
                    double s = 0;
                    DEVORU t;
                    ++evaluations;
                    std::vector<ScaleShiftAxis> same = axes;
                    gaining = ScaleShiftAt(problem, tried, false, same, s, t) && s > scale;
                    if (gaining) {
                        turn = tried;
                        scale = s;
                        shift = t;
                        moved = true;
                    }
                }
            }
        if (!moved && !problem.obstacles.empty()) {
            double s = 0;
            DEVORU t;
            std::vector<ScaleShiftAxis> fresh;
            ++evaluations;
            if (ScaleShiftAt(problem, turn, true, fresh, s, t) && s > scale * (1 + 1e-12)) {
                scale = s;
                shift = t;
                axes = fresh;
                moved = true;
            }
        }
        if (!moved)
            step *= 0.5;
    }
    return true;
}
