/*
 * Runs geometry experiments on a polyhedron and reports counts and times on the terminal. The
 * usual path is to find the parameter block, convert the polyhedron to a body or a face set,
 * change that copy, convert it back and add the result as a new figure; polyTest and cutTest only
 * report. The work is done in the polyhedron's own coordinates, and the new figure gets either the
 * source's placement or a default one. The table of rows near the end is how the tests reach the
 * panel's registry. Only the cut benchmark carries state from one call to the next.
 */
#include "Toy/CorrectionTests.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Face.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/numeric/space/FaceChecks.h"
#include "Geometry/numeric/space/TriangleMesh.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SupportPlanes.h"
#include "document/Figures.h"
#include "glue_vc/Clock.h"
#include "mainlib/Events.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The block's figure with its polyhedron, or null.
FIGURE_ENTRY* BlockFigure(TREE_NODE* params, TREE_NODE*& block)
{
    // The block is handed back even when the figure is unusable. That lets the tests tell a call
    // without their block (answer 0) from a block without a polyhedron (answer 1, nothing done).
    block = params ? params->find(&CorrectPnlType) : nullptr;
    if (!block)
        return nullptr;
    auto* figure = static_cast<FIGURE_ENTRY*>(block->pointers[0]);
    return figure && figure->placed && figure->placed->polyhedron ? figure : nullptr;
}

// A new "Fragment %i" figure around the polyhedron.
void AddFigure(POLYHEDRON* polyhedron, const BASIS& placement)
{
    // A null polyhedron becomes an empty one, which convex hull relies on when no hull comes back.
    // The pointer itself goes into the entry without a copy, and the callers do not delete it.
    auto* figure = new POLYHEDRON_ENTRY(polyhedron ? polyhedron : new POLYHEDRON);
    // The placement is set before update() and the announcement, so whoever hears of the figure
    // finds it already in position.
    figure->placed->placement = placement;
    figure->update();
    AnnounceObjectCreated(figure);
}

void PrintCounts(const char* label, const POLYHEDRON& p)
{
    TerminalTextOut << label << static_cast<int>(p.vertexCount) << static_cast<int>(p.boneCount)
                    << static_cast<int>(p.sideCount) << endl;
}

int SideCount(const BODY& body) { return static_cast<int>(body.sides.listSize); }

// The tests below run only with their block; without it they answer 0.
#define CORRECTION_FIGURE(params)                                                                                      \
    TREE_NODE* block = nullptr;                                                                                        \
    FIGURE_ENTRY* figure = BlockFigure(params, block);                                                                 \
    if (!block)                                                                                                        \
        return 0;                                                                                                      \
    if (!figure)                                                                                                       \
        return 1;                                                                                                      \
    const POLYHEDRON& P = *figure->placed->polyhedron;                                                                 \
    [[maybe_unused]] const BASIS& B = figure->placed->placement

int SimpModel(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    double d2 = block->doubles[2], d3 = block->doubles[3];
    // The panel's tolerances are lengths at the placed size, while the simplification works on
    // unplaced vertices. At scale 2 the tolerances 0.015 and 0.1 become 0.0075 and 0.05. The
    // factor, double 6, is a ratio and needs no conversion; a zero scale leaves the tolerances as
    // typed.
    if (B.scale != 0) {
        d2 /= B.scale;
        d3 /= B.scale;
    }
    const double start = GetPerformanceSeconds();
    POLYHEDRON* made = SimplifyPolyhedron(P, d2, d3, block->doubles[6]);
    // The clock is read before any printing, so the time covers the simplification with its
    // conversions and nothing else.
    const double seconds = GetPerformanceSeconds() - start;
    PrintCounts("old", P);
    PrintCounts("new", *made);
    TerminalTextOut << "time" << seconds << endl;
    AddFigure(made, B);
    return 1;
}

// Every check of the polyhedron's arrays, the two summaries printed.
int PolyTest(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    FaceMesh view;
    view.viewPolyhedron(P);
    // The mask ~0 has each bit set, so no check is left out.
    CheckFaceMesh(view, ~0, MESH_REPORT_WARNING_SUMMARY | MESH_REPORT_ERROR_SUMMARY);
    view.clear();
    TerminalTextOut << "polytest end" << endl;
    return 1;
}

// The tolerance is not divided by the placement's scale here, so it counts in the polyhedron's own
// units. The result gets a default placement, as in min4Side, unionSide and clearVert, and may
// therefore appear away from its source.
int Min3Side(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    BODY body;
    PolyhedronToBody(P, body);
    body.collectTriangleApexes(block->doubles[2]);
    TerminalTextOut << static_cast<int>(P.sideCount) << SideCount(body) << endl;
    AddFigure(BodyToPolyhedron(body), BASIS());
    return 1;
}

int Min4Side(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    BODY body;
    PolyhedronToBody(P, body);
    body.collapseSmallQuads(block->doubles[2]);
    AddFigure(BodyToPolyhedron(body), BASIS());
    return 1;
}

int UnionSide(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    BODY body;
    PolyhedronToBody(P, body);
    MergeCoplanarSides(body, block->doubles[2]);
    TerminalTextOut << static_cast<int>(P.sideCount) << SideCount(body) << endl;
    // The check runs after the merge and before the conversion, so it sees the very body from
    // which the new figure is made.
    TestBody(body, 0, 1e-6);
    AddFigure(BodyToPolyhedron(body), BASIS());
    return 1;
}

int ClearVert(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    BODY body;
    PolyhedronToBody(P, body);
    body.removeTwoBoneVertices();
    TerminalTextOut << static_cast<int>(P.vertexCount) << static_cast<int>(body.vertices.listSize) << endl;
    AddFigure(BodyToPolyhedron(body), BASIS());
    return 1;
}

// Only the vertices of the polyhedron go in; its sides play no part in the result. The time covers
// the hull and its conversion to a polyhedron, with the printing left out.
int ConvexHull(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    const double start = GetPerformanceSeconds();
    FACE_SET faces;
    ConvexHullFaces(P.vertices, P.vertexCount, faces);
    POLYHEDRON* hull = FaceSetToPolyhedron(faces);
    const double seconds = GetPerformanceSeconds() - start;
    PrintCounts("old", P);
    // The conversion may give null. Then there are no new counts to print, and AddFigure still
    // adds a figure, an empty one.
    if (hull)
        PrintCounts("new", *hull);
    AddFigure(hull, B);
    TerminalTextOut << "time " << seconds << endl;
    return 1;
}

// The cuts work on copies of this body and no figure is added; the report is the whole result.
int CutTest(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    TerminalTextOut << "begin" << endl;
    BODY body;
    PolyhedronToBody(P, body);
    RunCutBenchmark(body);
    TerminalTextOut << "end" << endl;
    return 1;
}

int Partition(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    FACE_SET faces;
    PolyhedronToFaceSet(P, faces);
    LIST parts;
    faces.splitComponents(parts);
    // One component gives no list: the whole set is the one part.
    std::vector<const FACE_SET*> sets;
    // The vector holds addresses inside parts, or of faces itself, so both must stay alive and
    // unchanged until the loop below is done.
    for (LIST_ITEM* item = parts.fPtr; item; item = item->nextPtr)
        sets.push_back(&static_cast<FACE_SET_ITEM*>(item)->faceSet);
    if (sets.empty() && faces.faces.count)
        sets.push_back(&faces);
    // An empty face set leaves sets empty and prints only a count of 0. A set of 20 faces in
    // components of 12 and 8 prints 20, then 12 and 8, and adds two figures with the source's
    // placement.
    if (!sets.empty()) {
        TerminalTextOut << "nfacets" << static_cast<int>(faces.faces.count) << "->";
        for (const FACE_SET* part : sets) {
            TerminalTextOut << static_cast<int>(part->faces.count);
            AddFigure(FaceSetToPolyhedron(*part), B);
        }
        TerminalTextOut << endl;
    }
    TerminalTextOut << "new poly =" << static_cast<int>(sets.size()) << endl;
    return 1;
}

// Counts the defects of a check without printing them.
class SilentCounts final : public FACE_SET_REPORTER {
public:
    // One total for all kinds of defect. It is not reset by begin(), so a reporter used for two
    // checks would add them up; Triangulate takes a separate one for each.
    int defects = 0;
    void begin(int, int) override {}
    double planeTolerance() override { return 0; }
    double minArea() override { return 0; }
    void smallArea(int, double) override { ++defects; }
    void vertexOffPlane(int, int, double) override { ++defects; }
    void vertexNumIsTooSmall(int, int) override { ++defects; }
    void vertexIndexIsTooBig(int, int) override { ++defects; }
    void vertexIndexIsEqual(int, int) override { ++defects; }
    void vertexIndexIsDiffer(int, int, int) override { ++defects; }
    void facetIndexIsUndef(int, int) override { ++defects; }
    void facetIndexIsTooBig(int, int, int) override { ++defects; }
    void indexIndexIsUndef(int, int) override { ++defects; }
    void indexIndexIsTooBig(int, int, int, int) override { ++defects; }
    void neighbourIsBad(int, int, int) override { ++defects; }
    void trianTestBad(int) override { ++defects; }
    void volumeNegative(double) override { ++defects; }
    void end() override {}
};

int Triangulate(TREE_NODE* params)
{
    CORRECTION_FIGURE(params);
    FACE_SET source;
    PolyhedronToFaceSet(P, source);
    TRIANGLE_MESH mesh;
    // Faces that cannot be turned into a mesh end the test at once, with nothing printed and no
    // figure added.
    if (!mesh.fromFaces(source))
        return 1;
    mesh.linkNeighbours();
    const int merged = mesh.mergeVertices(0.00002);
    if (merged)
        TerminalTextOut << "mergeVertex" << merged << endl;
    // The steps repeat because a change made late in a round is not seen by the steps before it.
    // The loop ends early only after a round in which nothing was annihilated or corrected and the
    // mesh is one part. A mesh that stays in two parts goes through all 20 rounds.
    for (int round = 0; round < 20; ++round) {
        const int c = mesh.annihilate();
        const int p = mesh.countParts();
        const int e = mesh.correctNullFacets(1e-10, 1e-18);
        if (c)
            TerminalTextOut << "annihilate" << c << endl;
        if (p > 1)
            TerminalTextOut << "part" << p << endl;
        if (e)
            TerminalTextOut << "correctNullFacets" << e << endl;
        if (c == 0 && p == 1 && e == 0)
            break;
    }
    // Holds the smallest squared length of an edge cross product, which is the square of twice the
    // triangle's area; the root is taken once, after the loop. Legs of 0.1 and 0.2 at a right
    // angle give 0.0004, printed as 0.02. Starting from 1 also caps the printed value at 1.
    double smallest = 1;
    const DEVORU* v = mesh.points.data;
    for (uint32_t t = 0; t < mesh.triangles.count; ++t) {
        const int* k = mesh.triangles.data[t].corners;
        const DEVORU a = v[k[0]], b = v[k[1]], c = v[k[2]];
        const DEVORU n = (b - a) & (c - b);
        smallest = std::min(smallest, n | n);
    }
    TerminalTextOut << "minArea =" << std::sqrt(smallest) << endl;
    SilentCounts meshCounts, faceCounts;
    mesh.check(meshCounts);
    FACE_SET faces;
    int newFaces = 0;
    // If the mesh cannot be turned back into faces, newFaces stays 0 and no figure is added, but
    // the closing line is still printed.
    if (mesh.toFaces(faces)) {
        faces.check(faceCounts);
        newFaces = static_cast<int>(faces.faces.count);
        if (POLYHEDRON* rebuilt = FaceSetToPolyhedron(faces))
            AddFigure(rebuilt, B);
    }
    TerminalTextOut << static_cast<int>(P.sideCount) << newFaces << endl;
    return 1;
}

#undef CORRECTION_FIGURE

// The array behind a namespace-scope initializer_list lives as long as the list, so the reference
// handed out below stays valid until exit. The names are literals, which the registry may keep by
// address.
const std::initializer_list<CORRECTION_TEST_ROW> kTests = {
    {"simpModel", &SimpModel},   {"polyTest", &PolyTest},   {"min3Side", &Min3Side},
    {"min4Side", &Min4Side},     {"unionSide", &UnionSide}, {"clearVert", &ClearVert},
    {"convex hull", &ConvexHull}, {"cutTest", &CutTest},     {"partition", &Partition},
    {"triangulate", &Triangulate},
};

}  // namespace

const std::initializer_list<CORRECTION_TEST_ROW>& BuiltInCorrectionTests() { return kTests; }

POLYHEDRON* SimplifyPolyhedron(const POLYHEDRON& polyhedron, double planeTolerance, double cutTolerance, double factor)
{
    BODY body;
    PolyhedronToBody(polyhedron, body);
    ScaleBodyInsideSupportHull(body, planeTolerance, cutTolerance, factor);
    return BodyToPolyhedron(body);
}

void RebuildBodyTwoPass(BODY& body, double planeTolerance, double cutTolerance, double factor)
{
    // Without a valid centroid there is no point to scale about or to see the planes from, so the
    // body is left before anything has changed.
    const FACE_CENTROID centre = body.centroid();
    if (!centre.valid)
        return;
    LIST planes, negative;
    // The planes must be collected before the scaling, since they record the original size. With
    // factor 1.01 a side 10 from the centroid moves out to 10.1, and its plane, still at 10, cuts
    // the extra 0.1 off again.
    CollectSupportPlanesFrom(body, centre.point, planeTolerance, planes);
    // Splits the list by key: the negative ones move to their own list, and planes keeps those of
    // 0 and above.
    planes.moveIfToEnd(KEY_LESS(0), negative);
    PLACEMENT_MATRIX scaling;
    scaling.scale = factor;
    scaling.r0 = DEVORU(1, 0, 0);
    scaling.r1 = DEVORU(0, 1, 0);
    scaling.r2 = DEVORU(0, 0, 1);
    scaling.s0 = factor * scaling.r0;
    scaling.s1 = factor * scaling.r1;
    scaling.s2 = factor * scaling.r2;
    // This shift makes the centroid the fixed point: factor * c + (1 - factor) * c = c. The rows
    // s0 to s2 already contain the factor, so they and scale have to agree.
    scaling.t = (1 - factor) * centre.point;
    for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr)
        TransformPoint(static_cast<BODY_VERTEX*>(v)->position, scaling);
    // The side planes need the same transformation as the vertices, or they would no longer pass
    // through the corners of their sides.
    for (LIST_ITEM* side = body.sides.fPtr; side; side = side->nextPtr)
        TransformPlane(static_cast<BODY_SIDE*>(side)->plane, scaling);
    // Both passes change the same body, so the negative planes cut what the first pass has left. A
    // cutTolerance of 0.1 gives 0.05 here and 0.1 in the second pass.
    CutBodyBySupportPlanes(body, cutTolerance / 2, planes, 0);
    CutBodyBySupportPlanes(body, cutTolerance, negative, 0);
}

void RebuildFacesTwoPass(FACE_SET& faces, double planeTolerance, double cutTolerance, double factor)
{
    BODY body;
    // faces is both input and output: the body is complete before the last call overwrites the
    // set.
    MakeBodyFromFaces(faces, body);
    RebuildBodyTwoPass(body, planeTolerance, cutTolerance, factor);
    MakeFacesFromBody(body, faces);
}

int RunCutBenchmark(const BODY& body, double* planeLog)
{
    if (!body.vertices.fPtr)
        return 0;
    // The directions and the seed continue from run to run.
    static std::mutex lock;
    static HALTON_SPHERE_SOURCE* directions = MakeHaltonDirectionSource();
    static uint32_t seed = 0;
    // Held for the whole run, because the direction source and the seed are shared. A second
    // caller waits, so two runs in one process cannot distort each other's times.
    std::lock_guard<std::mutex> hold(lock);
    BODY work, spare;
    constexpr int kCuts = 50;
    for (int i = 0; i < kCuts; ++i) {
        DEVORU u;
        NextHaltonDirection(&u, directions);
        const DEVORU& first = static_cast<const BODY_VERTEX*>(body.vertices.fPtr)->position;
        // Both extremes start at the first vertex, so smallest never exceeds largest and the
        // else-if below cannot miss a new minimum.
        double largest = u | first, smallest = largest;
        for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
            const double x = u | static_cast<const BODY_VERTEX*>(v)->position;
            if (x > largest)
                largest = x;
            else if (x < smallest)
                smallest = x;
        }
        // Dividing by 2 to the power 32 turns the 32-bit draw into a fraction of the body's extent
        // along u. With an extent from -1 to 3 and t = 0.5 the plane passes at height 1, so its d
        // is -1.
        const double t = LCG_GENERATOR::step(seed) / 4294967296.0;
        const PLANE plane(u, -((1 - t) * smallest + t * largest));
        if (planeLog) {
            planeLog[4 * i] = u.x, planeLog[4 * i + 1] = u.y, planeLog[4 * i + 2] = u.z, planeLog[4 * i + 3] = plane.d;
        }
        const double start = GetPerformanceSeconds();
        // The copy is timed apart from the cut, since each cut needs a fresh body: cutByPlane
        // changes work, and body must stay whole for the next plane.
        CopyBody(body, spare, work);
        const double copied = GetPerformanceSeconds();
        work.cutByPlane(plane, spare, 0);
        const double cut = GetPerformanceSeconds();
        const double copyTime = copied - start, cutTime = cut - copied;
        // A cut too quick for the clock can show a time of 0; the ratio is then printed as 0 and
        // no division takes place.
        TerminalTextOut << copyTime << cutTime << (cutTime > 0 ? copyTime / cutTime : 0.0) << endl;
        // Empties work for the next copy and puts its items into spare, which CopyBody and
        // cutByPlane are both given.
        work.moveAllTo(spare);
    }
    TerminalTextOut << kCuts << endl;
    return kCuts;
}
