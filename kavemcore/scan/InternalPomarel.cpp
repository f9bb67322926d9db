/*
 * Tests a placed diamond against a rough model and its inclusions through a PomarelContext. The
 * setters only store their data, and those for the model, the diamond and its vertices raise
 * change flags; ApplyParameters turns the flags into a full rebuild or a refresh of the diamond
 * alone, and Pomarel then queries the context. The context is built on pointers to model_ and
 * diamond_, so SetModel and Corvane drop it before changing them, and Pomarel answers false until
 * ApplyParameters has run again.
 */
#include "scan/InternalPomarel.h"

#include "optimise/DistanceCaches.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"
#include "optimise/SurfaceTesters.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <numeric>

namespace {

// Spheres below this radius are points.
constexpr double kSmallestSphere = 1e-6;

// Collects the leaves of all inclusion trees, sorted by how rebuild treats them. The body pointers
// are borrowed from the inclusions, not copied.
struct Gathered {
    std::vector<POLYHEDRON*> convex;
    std::vector<POLYHEDRON*> nonConvex;
    std::vector<DEVORU> centres;
    std::vector<double> radii;
    std::vector<DEVORU> points;
};

bool HasBody(const POLYHEDRON* p)
{
    return p && p->vertexCount > 0 && p->boneCount > 0 && p->sideCount > 0;
}

bool GatherLeaf(IInclusion* node, void* context)
{
    auto* gathered = static_cast<Gathered*>(context);
    if (PolyhedronInclusion* body = AsPolyhedronInclusion(node)) {
        POLYHEDRON* p = nullptr;
        if (body->getPolyhedron(&p) && HasBody(p))
            (p->convexBoneFlags()->allConvex ? gathered->convex : gathered->nonConvex).push_back(p);
    } else if (PointInclusion* point = AsPointInclusion(node)) {
        DEVORU centre;
        double radius = 0;
        if (point->getPositionAndSize(&centre, &radius)) {
            // A radius of 1e-7 leaves a bare point, one of 1e-6 is kept as a sphere.
            if (radius >= kSmallestSphere) {
                gathered->centres.push_back(centre);
                gathered->radii.push_back(radius);
            } else {
                gathered->points.push_back(centre);
            }
        }
    }
    return false;
}

}  // namespace

CInternalPomarel::CInternalPomarel() = default;
CInternalPomarel::~CInternalPomarel() = default;

CInternalPomarel* MakeInternalPomarel()
{
    return new CInternalPomarel;
}

void CInternalPomarel::Free()
{
    // Valid only for an object made with new, as MakeInternalPomarel does; the pointer must not be
    // used afterwards.
    delete this;
}

void CInternalPomarel::SetModel(const POLYHEDRON* phModel)
{
    context_.reset();
    if (phModel)
        phModel->copyTo(model_);
    else
        model_.clear();
    modelChanged_ = true;
}

void CInternalPomarel::Corvane(const POLYHEDRON* phDiamond)
{
    context_.reset();
    if (phDiamond)
        phDiamond->copyTo(diamond_);
    else
        diamond_.clear();
    diamondChanged_ = true;
}

void CInternalPomarel::ModifyDiamondVertex(const DEVORU* pPoint, int nPoint)
{
    // Surplus points are ignored and the vertex count stays as it is. Only coordinates change,
    // which is why ApplyParameters can refresh the diamond instead of rebuilding everything.
    const int n = std::min(nPoint, static_cast<int>(diamond_.vertexCount));
    if (!pPoint || n <= 0 || !diamond_.vertices)
        return;
    std::copy(pPoint, pPoint + n, diamond_.vertices);
    verticesChanged_ = true;
}

void CInternalPomarel::ClearRestrictions()
{
    // No change flag is raised here or in the two Add methods: new restrictions reach the context
    // at the next rebuild, which SetModel or Corvane brings about.
    points_.clear();
    inclusions_.clear();
}

void CInternalPomarel::AddPointInclusion(const DEVORU* pPoint, int nPoint)
{
    if (pPoint && nPoint > 0)
        points_.insert(points_.end(), pPoint, pPoint + nPoint);
}

void CInternalPomarel::AddInclusion(IInclusion* const* ppInclusion, int nInclusion)
{
    // Only the pointers are stored, so the inclusions have to stay alive until rebuild has walked
    // them.
    if (ppInclusion && nInclusion > 0)
        inclusions_.insert(inclusions_.end(), ppInclusion, ppInclusion + nInclusion);
}

void CInternalPomarel::rebuild()
{
    context_ = std::make_unique<PomarelContext>();
    PomarelContext& context = *context_;
    context.init(&diamond_, &model_);

    Gathered gathered;
    for (IInclusion* tree : inclusions_)
        if (tree)
            VisitInclusions(tree, GatherLeaf, &gathered);
    // Gathered points go into a local copy, so that repeated rebuilds do not pile them up in
    // points_.
    std::vector<DEVORU> points = points_;
    points.insert(points.end(), gathered.points.begin(), gathered.points.end());

    // Non-convex bodies: a tester each, their bones, their vertices as
    // points, and the bodies merged into obstacle bodies that keep within
    // the 16-bit counts.
    if (!gathered.nonConvex.empty()) {
        PtrArray bodies;
        for (POLYHEDRON* body : gathered.nonConvex) {
            context.testers.addTester(body, new SurfaceTesterChoice(body, 1, -1));
            points.insert(points.end(), body->vertices, body->vertices + body->vertexCount);
            bodies.add(body);
        }
        context.addInclusionBodies(bodies);
    }
    if (!gathered.convex.empty()) {
        PtrArray copies;
        for (POLYHEDRON* body : gathered.convex) {
            // The side planes and the facet description are computed on a copy, not on the
            // inclusion's own polyhedron.
            auto* copy = new POLYHEDRON;
            body->copyTo(*copy);
            copy->computeSidePlanes();
            copy->ensureFacetDescription();
            points.insert(points.end(), copy->vertices, copy->vertices + copy->vertexCount);
            copies.add(copy);
        }
        context.prepare(copies, nullptr);
    }
    // Sized only after both groups of bodies have been handed over; the testers start in their
    // natural order 0, 1, 2 and so on.
    context.testerOrder.resize(context.testers.getCount());
    std::iota(context.testerOrder.begin(), context.testerOrder.end(), 0);
    context.setRestrictions(points.data(), static_cast<int>(points.size()), gathered.centres.data(),
                            gathered.radii.data(), static_cast<int>(gathered.centres.size()));
}

void CInternalPomarel::ApplyParameters()
{
    if (modelChanged_ || diamondChanged_) {
        rebuild();
    } else if (verticesChanged_) {
        // Data derived from the old coordinates is recomputed or dropped before the context
        // forgets the placed diamond and attaches its polygons again. Skipping any of these would
        // leave values that belong to the previous shape. The model and the inclusions stay as
        // built.
        diamond_.computeSidePlanes();
        diamond_.dropGeometryCaches();
        diamond_.releaseFacetDescription();
        diamond_.releaseSideGrid();
        diamond_.staleClips();
        if (context_) {
            context_->forgetPlacedDiamond();
            context_->diamondPolygons.attach(&diamond_);
        }
    }
    modelChanged_ = diamondChanged_ = verticesChanged_ = false;
}

bool CInternalPomarel::Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound)
{
    if (!context_ || !cfConform)
        return false;
    const double k = context_->shoot(*cfConform, dblBound);
    // Succeeds only when k exceeds the bound by more than 1e-14: with a bound of 1.0, a k of 1.5
    // is written and 1.0 is not. A NaN also answers false and leaves dblResult alone.
    if (!(k - dblBound > 1e-14))
        return false;
    if (dblResult)
        *dblResult = k;
    return true;
}
