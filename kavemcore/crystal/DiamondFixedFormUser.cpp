/*
 * Rebuilds the vertices of a copied diamond from planes that its source recomputes. The
 * constructor records for each vertex the indices of its planes, then copies the source's
 * geometry. A later write through setValueById reaches the source and marks it changed; the
 * vertices here move only when initVertex reads the current planes and solves each vertex again.
 * Stored indices, not stored planes, join the two models, so the result depends on the source
 * keeping its plane or side order.
 */
#include "crystal/DiamondFixedFormUser.h"

#include "Geometry/numeric/PointsOfPlanes.h"
#include "mainlib/TerminalOutput.h"

#include <cmath>
#include <exception>
#include <new>

namespace {

// A vertex lies on a plane of the table within this distance.
constexpr double kOnPlane = 1e-6;
// More planes than a polyhedron can have sides are not taken.
constexpr int kMostPlanes = 65535;

}  // namespace

std::vector<PLANE> DiamondPlaneTable(DIAMOND_PRICE& diamond)
{
    // The count is asked first because the table query is given no buffer size: it writes into a
    // vector already sized to that count. A count of 0 or 65536 gives an empty table.
    int count = 0;
    if (diamond.query(&count, DIAMOND_QUERY_PLANE_COUNT) != 0 || count <= 0 || count > kMostPlanes)
        return {};
    std::vector<PLANE> planes(static_cast<size_t>(count));
    if (diamond.query(planes.data(), DIAMOND_QUERY_PLANE_TABLE) != 0)
        return {};
    return planes;
}

DiamondFixedFormUser::DiamondFixedFormUser(DIAMOND_PRICE* wrapped) : source(wrapped)
{
    const std::vector<PLANE> table = DiamondPlaneTable(*source);
    planeTableMode_ = !table.empty();
    // Sized before either branch, so a vertex that matches no plane still has an empty list at its
    // own index.
    vertexPlanes.assign(source->vertexCount, {});
    if (planeTableMode_) {
        for (int i = 0; i < source->vertexCount; ++i) {
            const DEVORU& p = source->vertices[i];
            std::vector<int32_t>& list = vertexPlanes[static_cast<size_t>(i)];
            for (size_t j = 0; j < table.size(); ++j) {
                const PLANE& plane = table[j];
                // The signed distance from plane to point: normal (0, 0, 1) with d = -2 takes a
                // vertex at z = 2, while z = 2.00001 is 1e-5 off and is left out.
                if (std::fabs((plane.normal | p) + plane.d) < kOnPlane)
                    list.push_back(static_cast<int32_t>(j));
            }
            if (list.size() < 3) {
                message_printf("Number of sides for point #%i is less than 3 (%i)\n", i, static_cast<int>(list.size()));
                list.clear();
            }
        }
    } else {
        for (int j = 0; j < source->sideCount; ++j) {
            const uint16_t* loop = source->sides[j].loop;
            // The closing index repeats the first corner; leaving it off keeps the side from being
            // listed twice for that vertex.
            const int n = SideLoopLength(loop) - 1;
            for (int k = 0; k < n; ++k)
                if (loop[k] < vertexPlanes.size())
                    vertexPlanes[loop[k]].push_back(j);
        }
    }
    source->copyTo(*this);
    changed = 0;
    copyValues(*this, *source);
    CUT_INFO_RECORD info{};
    // A source that reports an error for this query counts as fixed (1); otherwise its third word
    // is taken.
    fixedFlag = source->query(&info, DIAMOND_QUERY_SYMMETRY_INFO) != 0 ? 1 : static_cast<int32_t>(info.words[2]);
}

int DiamondFixedFormUser::initVertex()
{
    // Must precede any reading of planes, or the vertices would be solved from those of the old
    // parameter values.
    if (changed) {
        source->recalculate();
        changed = 0;
    }
    std::vector<PLANE> table;
    if (planeTableMode_) {
        table = DiamondPlaneTable(*source);
    } else if (source->sideCount != sideCount) {
        message_printf("Number of sides was changed (%i -> %i). Result may be incorrect.\n", sideCount,
                       source->sideCount);
    }
    std::vector<PLANE> planes;
    failedVertices_ = 0;
    for (int i = 0; i < vertexCount && static_cast<size_t>(i) < vertexPlanes.size(); ++i) {
        planes.clear();
        bool known = true;
        // One index without a current plane marks the whole vertex unsolved, even if the remaining
        // planes would fix a point.
        for (int32_t j : vertexPlanes[static_cast<size_t>(i)]) {
            if (planeTableMode_ && j >= 0 && static_cast<size_t>(j) < table.size())
                planes.push_back(table[static_cast<size_t>(j)]);
            else if (!planeTableMode_ && j >= 0 && j < source->sideCount)
                planes.push_back(source->sides[j].plane);
            else
                known = false;
        }
        bool solved = false;
        // An exception from the solver counts as a failure of this vertex alone, so the loop goes
        // on to the others.
        try {
            solved = known && SolvePlaneIntersection(&vertices[i], planes.data(), static_cast<int>(planes.size()));
        } catch (const std::exception&) {
            solved = false;
        }
        if (!solved) {
            ++failedVertices_;
            message_printf("Cannot initialize point #%i for diamond\n", i);
        }
    }
    // The vertices have moved, so geometry cached from their old positions must go.
    dropGeometryCaches();
    return 1;
}

int DiamondFixedFormUser::cutKind()
{
    return source->cutKind();
}

const char* DiamondFixedFormUser::cuttingName()
{
    return source->cuttingName();
}

DIAMOND_PRICE* DiamondFixedFormUser::cloneSelf()
{
    error_printf("DiamondFixedFormUser:: cloneSelf not yet emplemented.\n");
    return nullptr;
}

DIAMOND_PRICE* DiamondFixedFormUser::cloneCutting()
{
    error_printf("DiamondFixedFormUser:: clonecutting not yet emplemented.\n");
    return nullptr;
}

int DiamondFixedFormUser::copyCutting(DIAMOND_PRICE*)
{
    error_printf("DiamondFixedFormUser:: copycutting not yet emplemented.\n");
    return 0;
}

int DiamondFixedFormUser::getValueById(int id, double* out)
{
    return source->getValue(id, out);
}

int DiamondFixedFormUser::setValueById(int id, const double* in)
{
    // A refused value leaves changed as it was, so an earlier pending write is not lost.
    const int taken = source->setValue(id, in);
    if (taken)
        changed = 1;
    return taken;
}

int DiamondFixedFormUser::isCorrect()
{
    if (!source->isCorrect())
        return 0;
    // Brings the source's side count up to date before the comparison, but does not move this
    // model's vertices; that still takes initVertex.
    if (changed) {
        source->recalculate();
        changed = 0;
    }
    return failedVertices_ == 0 && source->sideCount == sideCount ? 1 : 0;
}

int DiamondFixedFormUser::query(void* out, int kind)
{
    if (kind == DIAMOND_QUERY_SYMMETRY_INFO) {
        auto* record = static_cast<CUT_INFO_RECORD*>(out);
        record->words[0] = 0;
        record->words[1] = 0;
        record->words[2] = fixedFlag;
        record->words[3] = 0;
        return 0;
    }
    return DIAMOND_PRICE::query(out, kind);
}

DiamondFixedFormUser* MakeDiamondFixedFormUser(DIAMOND_PRICE* source)
{
    if (!source)
        return nullptr;
    // Running out of memory becomes null; other exceptions from the constructor pass to the
    // caller.
    try {
        return new DiamondFixedFormUser(source);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
