/*
 * Walks the objects linked to a parent, works out a frame for each and hands carried geometry to a
 * callback; the public collectors differ mainly in what that callback keeps. Figures and group
 * defects pass through ForEachFigurePoint or ForEachLinked, while 3-D inclusions first have one
 * view tree picked by ChosenTree, whose nodes Pieces then filters. Source polyhedra are read and
 * copied, so carrying never moves the document's own vertices. Nothing is kept between calls, and
 * the caller frees what it receives.
 */
#include "scan/ObstacleCollectors.h"

#include "Device/PlacementCollectors.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Layer.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PolyhedronBuilders.h"
#include "optimise/PomarelContext.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Null counts as no body. The predicates below test this first, so AllConvex is not reached with a
// null pointer.
bool CollectedHasBody(const POLYHEDRON* p)
{
    return p && p->vertexCount > 0 && p->boneCount > 0 && p->sideCount > 0;
}

// A polyhedron without flags counts as not convex, so its piece goes to the non-convex collectors
// and not to CollectBodies.
bool AllConvex(POLYHEDRON* p)
{
    const CONVEX_BONE_FLAGS* flags = p->convexBoneFlags();
    return flags && flags->allConvex != 0;
}

// The cast is unchecked: the object must already be known to be a figure, through IsFigure or
// FindOwnerFigure.
BASIS FigureBasis(const OBJECT* figure)
{
    BASIS basis;
    static_cast<const FIGURE_ENTRY*>(figure)->getBasis(basis);
    return basis;
}

// Calls f(target) for every linked object that passes the test, in link
// order.
template <typename F>
void ForEachLinked(const OBJECT* parent, OBJECT_PREDICATE test, F f)
{
    for (OBJECT_LINK* link = FindLinked(parent, test); link; link = FindNextLinked(test, link))
        f(link->target());
}

// Calls f(point) for the points of every group defect, then the vertices
// of every figure's polyhedron, carried.
template <typename F>
void ForEachFigurePoint(const OBJECT* parent, const BASIS& basis, F f)
{
    // The defect's frame is composed once and shared by its points.
    ForEachLinked(parent, IsGroupDefect, [&](OBJECT* object) {
        const auto& defect = *static_cast<const GROUP_DEFECT*>(object);
        const BASIS frame = DefectFrame(basis, defect);
        for (int i = 0; i < defect.pointCount(); ++i)
            f(CarryPoint(frame, defect.point(i)));
    });
    ForEachLinked(parent, IsFigure, [&](OBJECT* object) {
        const auto* figure = static_cast<const FIGURE_ENTRY*>(object);
        const POLYHEDRON* p = figure->placed ? figure->placed->polyhedron : nullptr;
        if (!p)
            return;
        // The figure's own basis applies first and the given basis second. ComposeIntoFrame takes
        // the outer frame as its first argument, and swapping the two would misplace turned or
        // shifted figures.
        const BASIS frame = ComposeIntoFrame(basis, FigureBasis(figure));
        for (int i = 0; i < p->vertexCount; ++i)
            f(CarryPoint(frame, p->vertices[i]));
    });
}

// A polyhedral node whose view keeps no body (the simplified view's node
// of a body between 0.3 and 1.0 wide).
bool IsBodilessPiece(IInclusion* node)
{
    // Point primitives are ruled out first, since they have no polyhedron to lose and would
    // otherwise send every inclusion holding one to its second view.
    return !AsPointInclusion(node) && !CollectedHasBody(InclusionPolyhedron(node));
}

// The first view for kinds 1 and 2, the second otherwise. A first view
// that keeps no body of some piece would let a placement pass through it:
// that inclusion restricts by its second view instead.
IInclusion* ChosenTree(const INCLUSION_3D& inclusion, int kind)
{
    if (kind != 1 && kind != 2)
        return inclusion.secondGeometry();
    IInclusion* first = inclusion.firstGeometry();
    PtrArray bodiless;
    // The fallback needs a second view to exist. Without one the first view is returned even with
    // bodiless pieces, and a null result makes ForEachInclusion pass over the inclusion.
    if (first && CollectTreeNodes(first, IsBodilessPiece, bodiless) > 0 && inclusion.secondGeometry())
        return inclusion.secondGeometry();
    return first;
}

// Calls f(inclusion, frame, tree) for every 3-D inclusion with a tree.
template <typename F>
void ForEachInclusion(const OBJECT* parent, const BASIS& basis, int kind, F f)
{
    ForEachLinked(parent, IsInclusion3D, [&](OBJECT* object) {
        auto* inclusion = static_cast<INCLUSION_3D*>(object);
        if (IInclusion* tree = ChosenTree(*inclusion, kind))
            f(inclusion, ComposeIntoFrame(basis, inclusion->placement()), tree);
    });
}

// The pointers still refer to the tree's own polyhedra. The collectors copy them before carrying
// and must not delete them.
std::vector<POLYHEDRON*> Pieces(IInclusion* tree, bool (*filter)(IInclusion*))
{
    PtrArray nodes;
    CollectTreeNodes(tree, filter, nodes);
    std::vector<POLYHEDRON*> pieces;
    for (int i = 0; i < nodes.getCount(); ++i)
        pieces.push_back(InclusionPolyhedron(static_cast<IInclusion*>(nodes.get(i))));
    return pieces;
}

// A new array holding the values; null when empty or when it cannot be had.
template <typename T>
T* NewArray(const std::vector<T>& values)
{
    if (values.empty())
        return nullptr;
    // The nothrow form turns a failed allocation into null. Null therefore means either empty or
    // failed, and callers that report a count compare it with the vector's size.
    T* out = new (std::nothrow) T[values.size()];
    if (out)
        std::copy(values.begin(), values.end(), out);
    return out;
}

}  // namespace

void CarryVertices(POLYHEDRON& p, const CONFORM& frame)
{
    for (int i = 0; i < p.vertexCount; ++i)
        p.vertices[i] = CarryPoint(frame, p.vertices[i]);
    // The side planes still describe the old vertex positions until this call.
    p.computeSidePlanes();
}

POLYHEDRON* CarriedCopy(const POLYHEDRON& p, const CONFORM& frame)
{
    auto* copy = new POLYHEDRON;
    p.copyTo(*copy);
    CarryVertices(*copy, frame);
    copy->ensureFacetDescription();
    return copy;
}

BASIS DefectFrame(const BASIS& basis, const GROUP_DEFECT& defect)
{
    // Works from the inside out: defect placement, then owner figure if there is one, then the
    // given basis. A defect without an owner goes straight from its placement to the basis.
    BASIS inner = defect.placement;
    if (const OBJECT* owner = FindOwnerFigure(&defect))
        inner = ComposeIntoFrame(FigureBasis(owner), inner);
    return ComposeIntoFrame(basis, inner);
}

bool IsConvexInclusionPiece(IInclusion* node)
{
    POLYHEDRON* p = InclusionPolyhedron(node);
    return CollectedHasBody(p) && AllConvex(p);
}

// The complement of IsConvexInclusionPiece among nodes with a body: such a node passes exactly one
// of the two, so no piece is collected as both kinds.
bool IsNonConvexInclusionPiece(IInclusion* node)
{
    POLYHEDRON* p = InclusionPolyhedron(node);
    return CollectedHasBody(p) && !AllConvex(p);
}

DEVORU* CollectFigurePoints(int* count, const OBJECT* parent, const BASIS& basis)
{
    // The points are walked twice, first to count and then to fill, so the links must not change
    // in between. The 64-bit total lets a count above INT32_MAX be refused instead of overflowing.
    int64_t total = 0;
    ForEachFigurePoint(parent, basis, [&](const DEVORU&) { ++total; });
    DEVORU* points = total > 0 && total <= INT32_MAX ? new (std::nothrow) DEVORU[total] : nullptr;
    int filled = 0;
    if (points)
        ForEachFigurePoint(parent, basis, [&](const DEVORU& p) { points[filled++] = p; });
    // Takes the number filled, not the total, so a refused or failed allocation reports 0 along
    // with the null array.
    if (count)
        *count = filled;
    return points;
}

int OneLayerPlanes(PLANE out[2], const OBJECT* object, const BASIS& basis, const DEVORU* reference)
{
    const auto* layer = static_cast<const OBJECT_LAYER*>(object);
    BASIS frame = basis;
    if (const OBJECT* owner = FindOwnerFigure(layer))
        frame = ComposeIntoFrame(basis, FigureBasis(owner));
    // Both planes are carried before the choice because reference is given in the basis frame;
    // comparing it with uncarried planes would mix two frames.
    return ChooseLayerPlanes(out, CarryPlane(frame, layer->plane1), CarryPlane(frame, layer->plane2), reference);
}

PLANE* CollectLayerPlanes(int* count, const OBJECT* parent, const BASIS& basis, const DEVORU* reference)
{
    std::vector<PLANE> planes;
    for (OBJECT_LINK* link = parent ? parent->findLinkOfType(OBJECT_LAYER_TYPE) : nullptr; link;
         link = parent->findNextLinkOfType(OBJECT_LAYER_TYPE, link)) {
        PLANE chosen[2];
        const int n = OneLayerPlanes(chosen, link->target(), basis, reference);
        // Only the first n entries of chosen were set by the call, so the rest must not be copied.
        planes.insert(planes.end(), chosen, chosen + n);
    }
    PLANE* out = NewArray(planes);
    // The count follows the array: when NewArray fails the caller gets null and 0, not a count
    // without planes.
    if (count)
        *count = out ? static_cast<int>(planes.size()) : 0;
    return out;
}

void CONTEXT_BONE_SINK::addBones(const DEVORU vertices[], const int a[], const int b[], int n)
{
    context_.restrictions.addBones(vertices, a, b, n);
}

void CONTEXT_BONE_SINK::addFurtherBody(POLYHEDRON* body)
{
    context_.setModel(body);
}

void CONTEXT_BONE_SINK::bonesDone()
{
    // Runs after the last addBones of a merge, so both calls see the complete set of bones.
    context_.restrictions.resize();
    context_.restrictions.sizeDiamondOrders(context_.sideCount, context_.boneCount);
}

POLYHEDRON* MergeNonConvexInclusionPieces(INCLUSION_BONE_SINK& sink, const OBJECT* parent, const BASIS& basis,
                                          int kind)
{
    // Parallel lists: frames[i] carries pieces[i], and the groups below index both.
    std::vector<POLYHEDRON*> pieces;
    std::vector<BASIS> frames;
    ForEachInclusion(parent, basis, kind, [&](INCLUSION_3D*, const BASIS& frame, IInclusion* tree) {
        for (POLYHEDRON* piece : Pieces(tree, IsNonConvexInclusionPiece)) {
            pieces.push_back(piece);
            frames.push_back(frame);
        }
    });
    // With no piece the sink is not touched at all, so bonesDone is not called either.
    if (pieces.empty())
        return nullptr;
    for (size_t k = 0; k < pieces.size(); ++k) {
        POLYHEDRON* piece = pieces[k];
        const CONVEX_BONE_FLAGS* flags = piece->convexBoneFlags();
        std::vector<int> a, b;
        // A piece without flags gives the sink no bones, yet it is still merged into a body below.
        for (int i = 0; flags && flags->flags && i < piece->boneCount; ++i) {
            if (flags->flags[i] == 1) {
                a.push_back(piece->bones[i].first);
                b.push_back(piece->bones[i].second);
            }
        }
        if (a.empty())
            continue;
        // Carries a copy to leave the inclusion's vertices alone. The order is unchanged, so the
        // bone indices stay valid for the copy.
        std::vector<DEVORU> carried(piece->vertices, piece->vertices + piece->vertexCount);
        for (DEVORU& v : carried)
            v = CarryPoint(frames[k], v);
        // These arrays end with this turn of the loop, so a sink that needs them later must copy
        // them.
        sink.addBones(carried.data(), a.data(), b.data(), static_cast<int>(a.size()));
    }
    POLYHEDRON* merged = nullptr;
    // The first group's body becomes the result and later ones go to the sink. With three groups,
    // one body is returned and two are passed to addFurtherBody.
    for (const std::vector<int>& group : GroupWithin16BitCounts({pieces.begin(), pieces.end()})) {
        std::vector<const POLYHEDRON*> members;
        std::vector<POLYHEDRON_TRANSFORM> transforms;
        for (int i : group) {
            members.push_back(pieces[i]);
            transforms.push_back(CarryTransform(frames[i]));
        }
        POLYHEDRON* body = MergePolyhedra(members, 0, transforms.data());
        body->ensureFacetDescription();
        if (!merged)
            merged = body;
        else
            sink.addFurtherBody(body);
    }
    sink.bonesDone();
    return merged;
}

void CollectNonConvexInclusionPieces(PtrArray& out, const OBJECT* parent, const BASIS& basis, int kind)
{
    ForEachInclusion(parent, basis, kind, [&](INCLUSION_3D*, const BASIS& frame, IInclusion* tree) {
        // An identity frame skips the carry, which keeps the copied coordinates and side planes
        // exactly as they were.
        const bool identity = IsIdentityConform(frame);
        for (POLYHEDRON* piece : Pieces(tree, IsNonConvexInclusionPiece)) {
            auto* copy = new POLYHEDRON;
            piece->copyTo(*copy);
            if (!identity)
                CarryVertices(*copy, frame);
            out.add(copy);
        }
    });
}

int CollectBodies(PtrArray& bodies, PtrArray& owners, const OBJECT* parent, const BASIS& basis, int kind)
{
    int added = 0;
    ForEachLinked(parent, IsFigure, [&](OBJECT* object) {
        auto* figure = static_cast<FIGURE_ENTRY*>(object);
        const POLYHEDRON* p = figure->placed ? figure->placed->polyhedron : nullptr;
        // A figure needs only vertices to be taken, whereas an inclusion piece must also have
        // bones and sides.
        if (!p || p->vertexCount == 0)
            return;
        bodies.add(CarriedCopy(*p, ComposeIntoFrame(basis, FigureBasis(figure))));
        // Each body is added together with its owner, so the entries appended to both arrays match
        // in order.
        owners.add(figure);
        ++added;
    });
    ForEachInclusion(parent, basis, kind, [&](INCLUSION_3D* inclusion, const BASIS& frame, IInclusion* tree) {
        for (POLYHEDRON* piece : Pieces(tree, IsConvexInclusionPiece)) {
            bodies.add(CarriedCopy(*piece, frame));
            owners.add(inclusion);
            ++added;
        }
    });
    // Counts this call's additions only; the arrays may have held entries before.
    return added;
}

void CollectPointsAndSpheres(int* sphereCount, int* pointCount, DEVORU** centres, double** radii, DEVORU** points,
                             const OBJECT* parent, const BASIS& basis, int kind)
{
    // The visitor below captures nothing and reaches its state through the void pointer, so the
    // results and the current frame travel in this struct. The frame pointer is set anew for each
    // inclusion and is good only during that inclusion's visit.
    struct Gathered {
        const BASIS* frame;
        std::vector<DEVORU> points;
        std::vector<DEVORU> centres;
        std::vector<double> radii;
    } gathered;
    ForEachFigurePoint(parent, basis, [&](const DEVORU& p) { gathered.points.push_back(p); });
    ForEachInclusion(parent, basis, kind, [&](INCLUSION_3D*, const BASIS& frame, IInclusion* tree) {
        gathered.frame = &frame;
        VisitInclusions(
            tree,
            [](IInclusion* node, void* data) {
                auto& g = *static_cast<Gathered*>(data);
                DEVORU centre;
                double radius = 0;
                if (PointInclusion* point = AsPointInclusion(node)) {
                    // A primitive that cannot give its position and size adds neither a point nor
                    // a sphere.
                    if (!point->getPositionAndSize(&centre, &radius))
                        return false;
                    // The test uses the radius before scaling. A radius of 0.5 under scale 2
                    // becomes a sphere of radius 1, while a radius of 0 joins the points.
                    if (IsSpherePrimitive(radius)) {
                        g.centres.push_back(CarryPoint(*g.frame, centre));
                        g.radii.push_back(radius * g.frame->scale);
                    } else {
                        g.points.push_back(CarryPoint(*g.frame, centre));
                    }
                } else if (const POLYHEDRON* p = InclusionPolyhedron(node); CollectedHasBody(p)) {
                    // Convex and non-convex pieces alike give their vertices here.
                    for (int i = 0; i < p->vertexCount; ++i)
                        g.points.push_back(CarryPoint(*g.frame, p->vertices[i]));
                }
                return false;
            },
            &gathered);
    });
    int spheres = static_cast<int>(gathered.centres.size());
    int pointTotal = static_cast<int>(gathered.points.size());
    DEVORU* centreArray = centres ? NewArray(gathered.centres) : nullptr;
    double* radiusArray = radii ? NewArray(gathered.radii) : nullptr;
    // NewArray also gives null for no values, hence the test for spheres > 0. If one requested
    // array fails the other is freed too, so centres and radii are never handed out with different
    // lengths.
    if (spheres > 0 && ((centres && !centreArray) || (radii && !radiusArray))) {
        // Without room for either sphere array the spheres are not handed out.
        FreePointsAndSpheres(centreArray, radiusArray, nullptr);
        centreArray = nullptr;
        radiusArray = nullptr;
        spheres = 0;
    }
    DEVORU* pointArray = points ? NewArray(gathered.points) : nullptr;
    // Points fail independently of the spheres. When the array was not asked for, the total is
    // kept, so a caller can ask for counts alone.
    if (points && !pointArray)
        pointTotal = 0;
    if (sphereCount)
        *sphereCount = spheres;
    if (pointCount)
        *pointCount = pointTotal;
    if (centres)
        *centres = centreArray;
    if (radii)
        *radii = radiusArray;
    if (points)
        *points = pointArray;
}

// Matches the new[] in NewArray; delete[] on null does nothing.
void FreePointsAndSpheres(DEVORU* centres, double* radii, DEVORU* points)
{
    delete[] centres;
    delete[] radii;
    delete[] points;
}
