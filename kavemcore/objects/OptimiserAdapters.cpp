/*
 * Wraps solver runs as tasks and prepares geometry for optimisation from a priced model: a
 * brilliant's half section, a defect's world point and a cut's skeleton. A task steps its run
 * until it ends or is stopped, then fetches the results once, with the finished flag guarding
 * against a second fetch. The half section is allocated for the caller and goes back through its
 * own free function.
 */
#include "objects/OptimiserAdapters.h"

#include "document/DiamondPrice.h"
#include "optimise/SolverRuns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SolverRunTask::SolverRunTask(SOLVER_RUN* run, void* result1, void* result2)
    : run_(run), result1_(result1), result2_(result2)
{
}

SolverRunTask::~SolverRunTask()
{
    // The task owns the run; the result buffers belong to the caller and must outlive the task.
    delete run_;
}

void SolverRunTask::fetch(int32_t state)
{
    if (result2_)
        run_->resultPair(result1_, result2_);
    else if (result1_)
        run_->result(result1_);
    for (void* result : {result1_, result2_}) {
        if (!result)
            continue;
        // The state replaces the first four bytes of each result, so this must follow the fetch.
        // State 0 leaves the run's own bytes in place.
        if (state)
            std::memcpy(result, &state, sizeof state);
    }
}

int SolverRunTask::step()
{
    if (finished || !run_)
        return 1;
    const int answer = run_->step();
    // An answer of 2 means more steps are needed. Otherwise the task is finished, with state 1 for
    // answer 1 and state 0 for the rest.
    if (answer == 2)
        return 0;
    finished = 1;
    fetch(answer == 1 ? 1 : 0);
    return 1;
}

void SolverRunTask::stop()
{
    if (finished || !run_) {
        finished = 1;
        return;
    }
    finished = 1;
    // A stopped run still delivers what it has so far, marked with state 2.
    fetch(2);
}

TASK* MakeSolverRunTask(void* a, void* b, void* result)
{
    SOLVER_RUN* run = CreateSolverRun(a, b);
    return run ? new SolverRunTask(run, result) : nullptr;
}

TASK* MakeSolverPairRunTask(void* a, void* b, void* result1, void* c, void* result2)
{
    SOLVER_RUN* run = CreateSolverPairRun(a, b, c);
    return run ? new SolverPairRunTask(run, result1, result2) : nullptr;
}

namespace {

// The girdle's lift over an inscribed circle of radius 0.5 of the
// sixteen-sided girdle outline.
const double kGirdleLift = 0.5 / std::cos(M_PI / 16) - 0.5;

}  // namespace

BRILLIANT_HALF_SECTION* MakeBrilliantHalfSection(double crown, double pavilion, double table, double girdle)
{
    // The lift is about 0.0098. The angles go straight into tan, so they are in radians.
    const double g = kGirdleLift;
    const double c = ((1 - table) * 2.414213562373095 - 0.41421356237309515) * 0.5;
    const double k = c * g * std::cos(M_PI / 8) / (c + std::cos(M_PI / 8) - 1);
    auto* s = new BRILLIANT_HALF_SECTION;
    s->pointCount = 4;
    s->points = new DEVORU2[4];
    // The outline runs from the table's edge over both girdle edges to the tip on the axis, with y
    // growing from crown to pavilion.
    s->points[0] = DEVORU2(table / 2, -k * std::tan(crown) - (1 - table) * std::tan(crown) / 2);
    s->points[1] = DEVORU2(0.5, -k * std::tan(crown));
    s->points[2] = DEVORU2(0.5, g * std::tan(pavilion) + girdle);
    s->points[3] = DEVORU2(0, (g + 0.5) * std::tan(pavilion) + girdle);
    s->lineCount = 4;
    s->lines = new double[4][3];
    // Each line is a, b, c with a*x + b*y + c = 0 and a unit normal pointing out of the section.
    // The vertical girdle line, for instance, comes out as 1, 0, -0.5.
    s->lines[0][0] = 0;
    s->lines[0][1] = -1;
    s->lines[0][2] = s->points[0].y;
    for (int i = 1; i < 4; ++i) {
        const DEVORU2& p = s->points[i - 1];
        const double dx = s->points[i].x - p.x;
        const double dy = s->points[i].y - p.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        s->lines[i][0] = dy / len;
        s->lines[i][1] = -dx / len;
        s->lines[i][2] = (dx * p.y - dy * p.x) / len;
    }
    return s;
}

BRILLIANT_HALF_SECTION* MakeBrilliantHalfSection(DIAMOND_PRICE& model)
{
    double crown = 0, pavilion = 0, table = 0, girdle = 0;
    model.getValue(3, &crown);
    model.getValue(4, &pavilion);
    model.getValue(7, &table);
    model.getValue(2, &girdle);
    return MakeBrilliantHalfSection(crown, pavilion, table, girdle);
}

void MirrorBrilliantHalfSection(BRILLIANT_HALF_SECTION* section)
{
    if (!section)
        return;
    // Negating b along with every y keeps the line equations true, so c stays as it is. A second
    // call restores the section.
    for (uint32_t i = 0; i < section->lineCount; ++i)
        section->lines[i][1] = -section->lines[i][1];
    for (uint32_t i = 0; i < section->pointCount; ++i)
        section->points[i].y = -section->points[i].y;
}

void FreeBrilliantHalfSection(BRILLIANT_HALF_SECTION* section)
{
    if (!section)
        return;
    delete[] section->points;
    delete[] section->lines;
    delete section;
}

DEVORU* DefectWorldPoint(DEFECT_POINT_SOURCE* object, int32_t* ok)
{
    if (!object || !object->point) {
        if (ok)
            *ok = 0;
        return nullptr;
    }
    object->update();
    // Tested again because update may have taken the point away.
    if (!object->point) {
        if (ok)
            *ok = 0;
        return nullptr;
    }
    const MATRIX r(object->rotation);
    // The point is rotated, then scaled, then shifted; the caller owns the new result.
    auto* world = new DEVORU(object->scale * (r | *object->point) + object->shift);
    if (ok)
        *ok = 1;
    return world;
}

CutModelSkeleton::CutModelSkeleton(DIAMOND_PRICE& model)
{
    double ratio = 0;
    model.getValue(10, &ratio);
    model.getValue(1, &length);
    // Only a ratio above 1 stretches the length; a smaller one leaves it as read.
    if (ratio > 1)
        length *= ratio;
    const int kind = model.cutKind();
    if (kind == 256 || kind == 266)
        mode = ratio == 1 ? 8 : 2;
    else if (kind == 257)
        mode = 2;

    vertices.assign(model.vertices, model.vertices + model.vertexCount);
    for (int s = 0; s < model.sideCount; ++s)
        planes.push_back(model.sides[s].plane);
    // Without a first side or its loop, the points stay empty while vertices and planes are
    // already filled.
    if (model.sideCount == 0 || !model.sides[0].loop || vertices.empty())
        return;

    const DEVORU n = model.sides[0].plane.normal;
    double m = 0;
    for (const DEVORU& v : vertices)
        m = std::min(m, n.z * v.z);
    // The point lies level with the vertex farthest behind side 0. With normal (0, 0, 1) and a
    // lowest vertex at z = -0.4, m is -0.4 and so is the point's z.
    const DEVORU axis(n.x, n.y, n.z * m);
    const uint16_t* loop = model.sides[0].loop;
    int k = 1;
    // The loop repeats its first index at the end, so k becomes the number of corners. The bound
    // stops the search if that index never returns.
    while (k <= model.vertexCount && loop[k] != loop[0])
        ++k;
    // For 8 corners there are 17 points: 0 to 7 the corners, 8 to 15 their partners and 16 the
    // axis point.
    points.resize(2 * k + 1);
    for (int j = 0; j < k; ++j) {
        const DEVORU& v = vertices[loop[j] < vertices.size() ? loop[j] : 0];
        points[j] = v;
        const DEVORU d = v - axis;
        // This direction is perpendicular to d and lies in the vertical plane through it. The
        // vertex reaching farthest along it becomes the corner's partner; on a tie the lowest
        // index wins.
        const DEVORU w(d.x * d.z, d.y * d.z, -(d.x * d.x + d.y * d.y));
        size_t best = 0;
        for (size_t i = 1; i < vertices.size(); ++i)
            if ((w | vertices[i]) > (w | vertices[best]))
                best = i;
        points[k + j] = vertices[best];
    }
    points[2 * k] = axis;
}
