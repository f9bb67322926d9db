/*
 * Gives a planned figure its grade by testing the environment's inclusions against the figure's
 * solid and writing the result into its model. AssignFigureGrade drives the work: the rough's
 * grade is the base, InclusionGrade supplies the number of a listed object, and TouchesInclusion
 * decides whether it matters. That test branches by object type, with defects checked point by
 * point and 3D inclusions by solid overlap. Shapes in different frames are compared by way of
 * their placements.
 */
#include "scan/FigureGrade.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/QualityCodes.h"
#include "document/DiamondAppraiser.h"
#include "appraise/GradeRecords.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/PolyhedronTools.h"
#include "glue_vc/PtrArray.h"

#include <algorithm>
#include <memory>

namespace {

constexpr double kTouchMargin = 0.001;
constexpr double kLeastVolume = 1e-14;

bool PointInsideBy(const POLYHEDRON& body, const DEVORU& p, double margin)
{
    // A body without sides would pass the loop below and seem to hold every point, so it is
    // refused first.
    if (body.sideCount == 0)
        return false;
    for (int i = 0; i < body.sideCount; ++i) {
        const PLANE& plane = body.sides[i].plane;
        // Written as a negated less-than so that a NaN distance also counts as outside.
        if (!((plane.normal | p) + plane.d < -margin))
            return false;
    }
    return true;
}

bool DefectTouches(const POLYHEDRON& body, const BASIS& diamond, const GROUP_DEFECT& defect)
{
    // The planes are in the diamond's own units, so the margin shrinks as the scale grows: scale 4
    // gives 0.00025. A zero scale would divide by zero and counts as 1.
    const double margin = kTouchMargin / (diamond.scale != 0 ? diamond.scale : 1.0);
    const CONFORM toDiamond = ~static_cast<const CONFORM&>(diamond);
    const FIGURE_ENTRY* owner = nullptr;
    if (OBJECT* figure = defect.ownerFigure())
        owner = dynamic_cast<const FIGURE_ENTRY*>(figure);
    for (const DEVORU& p : defect.ringPoints()) {
        DEVORU q = defect.placement(p);
        // Points go through the defect's placement, then the owner figure's if there is one, and
        // last into the diamond's frame; the order cannot be swapped.
        if (owner && owner->placed)
            q = owner->placed->placement(q);
        if (PointInsideBy(body, toDiamond(q), margin))
            return true;
    }
    return false;
}

bool BodyTouches(const POLYHEDRON& body, const BASIS& diamond, const INCLUSION_3D& inclusion)
{
    PtrArray pieces;
    const int n = CollectTreePolyhedra(inclusion.geometry(), pieces);
    if (n < 1 || body.vertexCount == 0)
        return false;
    POLYHEDRON moved;
    body.copyTo(moved);
    const CONFORM toInclusion = ~static_cast<const CONFORM&>(inclusion.placement()) >> diamond;
    for (int v = 0; v < moved.vertexCount; ++v)
        moved.vertices[v] = toInclusion(moved.vertices[v]);
    // The vertices have moved, so the side planes must be computed afresh before the intersection.
    moved.computeSidePlanes();
    for (int i = 0; i < n; ++i) {
        const auto* piece = static_cast<const POLYHEDRON*>(pieces.get(i));
        if (!piece)
            continue;
        std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(moved, *piece));
        // Bodies that merely share a face or an edge have next to no common volume and do not
        // count.
        if (common && common->vertexCount > 0 && common->volume() > kLeastVolume)
            return true;
    }
    return false;
}

bool RoleCounts(int kind, uint32_t flags)
{
    // Only the two low bits hold the role, so flags of 6 read as role 2.
    const uint32_t role = flags & 3;
    switch (kind) {
    case GRADE_NOT_GREEN: return role != 2;
    case GRADE_RED_OTHER: return role == 1 || role == 3;
    case GRADE_ALL: return true;
    default: return false;
    }
}

}  // namespace

bool InclusionGrade(DiamondAppraiser* appraiser, OBJECT* object, int* grade)
{
    const GROUP_DEFECT* defect = nullptr;
    if (IsGroupDefect(object))
        defect = static_cast<GROUP_DEFECT*>(object);
    else if (IsInclusion3D(object))
        defect = static_cast<INCLUSION_3D*>(object)->pointCloud();
    if (!defect || !appraiser)
        return false;
    QUALITY_CODES* record = defect->getGroupRecord(DiamondAppraiserId(*appraiser));
    int a = 0, b = 0, c = 0;
    if (!record || !AppraiserGroupValues(appraiser, record, a, b, c))
        return false;
    *grade = std::max({a, b, c});
    return true;
}

bool TouchesInclusion(DIAMOND_ENTRY& figure, OBJECT* inclusion)
{
    if (!figure.placed || !figure.placed->polyhedron || !inclusion)
        return false;
    const POLYHEDRON& body = *figure.placed->polyhedron;
    const BASIS& placement = figure.placed->placement;
    if (IsGroupDefect(inclusion))
        return DefectTouches(body, placement, *static_cast<GROUP_DEFECT*>(inclusion));
    if (IsInclusion3D(inclusion))
        return BodyTouches(body, placement, *static_cast<INCLUSION_3D*>(inclusion));
    return false;
}

DIAMOND_PRICE* DiamondDataModel(OBJECT* diamondData)
{
    if (IsDiamondEntry(diamondData))
        return static_cast<DIAMOND_ENTRY*>(diamondData)->model;
    if (IsDiamondStorage(diamondData))
        return static_cast<DIAMOND_STORAGE*>(diamondData)->model;
    return nullptr;
}

void AssignFigureGrade(DIAMOND_ENTRY& figure, DiamondAppraiser* appraiser, BAG* environ, OBJECT* diamondData,
                       int kind)
{
    if (kind == GRADE_NONE || !figure.model)
        return;
    DIAMOND_PRICE* rough = DiamondDataModel(diamondData);
    int g0 = 1;
    if (!appraiser || !rough || !appraiser->gradeValue(g0, 2, rough))
        g0 = 1;
    // A count of zero skips the whole inclusion step and leaves the rough's grade, raised to at
    // least 1.
    const int n = (environ && kind != GRADE_ROUGH_ONLY) ? environ->count() : 0;
    int grade = std::max(g0, 1);
    if (n >= 1) {
        bool touched = false;
        bool graded = false;
        int worst = 0;
        int best = 0;
        for (int i = 0; i < n; ++i) {
            OBJECT* object = environ->object(i);
            int gi = 0;
            if (!object || !InclusionGrade(appraiser, object, &gi))
                continue;
            // Until something touches, best tracks the lowest grade met so far, whatever the
            // object's role. After that only a grade above worst can change the result, so the
            // others skip the costly geometry test.
            if (!touched) {
                best = graded ? std::min(best, gi) : gi;
                graded = true;
            } else if (gi <= worst) {
                continue;
            }
            if (RoleCounts(kind, environ->value(i)) && TouchesInclusion(figure, object)) {
                touched = true;
                worst = gi;
            }
        }
        // With nothing touched, best 4 and g0 5 give 3, while g0 2 stays 2; best 1 gives 0, which
        // is raised to 1.
        if (touched)
            grade = worst;
        else
            grade = std::max(graded && g0 >= best ? best - 1 : g0, 1);
    }
    if (appraiser) {
        appraiser->setGradeValue(grade, 2, figure.model);
        int colour = 0;
        if (rough && appraiser->gradeValue(colour, 1, rough))
            appraiser->setGradeValue(colour, 1, figure.model);
    }
    // Done without an appraiser too, when no grade has been written.
    figure.model->invalidate("All");
    figure.update();
}
