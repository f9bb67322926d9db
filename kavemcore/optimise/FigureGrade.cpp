/*
 * Works out the clarity and colour of a figure and stores them in its model. AssignFigureGrade
 * walks the environment once and reads an inclusion's grade from the appraiser's records before
 * the costlier geometric test in Touches. That test first tries the defect's points against the
 * figure's side planes and then, for a 3D inclusion, intersects the bodies. With nothing touched,
 * the grade comes from the rough and the best graded inclusion. Higher numbers are worse.
 */
#include "optimise/FigureGrade.h"

#include "Device/ObstacleCollectors.h"
#include "Geometry/DIAMOND/DiamondPrice.h"
#include "appraise/DiamondAppraiser.h"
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
#include <climits>
#include <memory>

namespace {

DIAMOND_PRICE* DataDiamond(OBJECT* data)
{
    if (IsDiamondStorage(data))
        return static_cast<DIAMOND_STORAGE*>(data)->model;
    if (IsDiamondEntry(data))
        return static_cast<DIAMOND_ENTRY*>(data)->model;
    return nullptr;
}

const GROUP_DEFECT* GradedDefect(OBJECT* object)
{
    if (IsGroupDefect(object))
        return static_cast<const GROUP_DEFECT*>(object);
    if (IsInclusion3D(object))
        return static_cast<const INCLUSION_3D*>(object)->pointCloud();
    return nullptr;
}

bool IsBodyNode(IInclusion* node)
{
    return InclusionPolyhedron(node) != nullptr;
}

// Whether the figure's body overlaps a piece of the inclusion's tree by
// more than 1e-14 in volume, in the inclusion's frame.
bool OverlapsInclusionBody(const DIAMOND_ENTRY& figure, const INCLUSION_3D& inclusion)
{
    PtrArray pieces;
    if (!figure.model || !figure.placed || CollectTreeNodes(inclusion.geometry(), &IsBodyNode, pieces) < 1)
        return false;
    POLYHEDRON body;
    figure.model->copyTo(body);
    // Read from right to left: the figure's placement takes a model vertex into the rough, and the
    // inverse of the inclusion's placement takes it on to the frame of the pieces. Only the copy
    // in body is moved.
    const CONFORM toInclusion =
        ~static_cast<const CONFORM&>(inclusion.placement()) >> static_cast<const CONFORM&>(figure.placed->placement);
    for (int v = 0; v < body.vertexCount; ++v)
        body.vertices[v] = toInclusion(body.vertices[v]);
    // The planes must follow the moved vertices before the body is intersected with the pieces.
    body.computeSidePlanes();
    for (int i = 0; i < pieces.getCount(); ++i) {
        const POLYHEDRON* piece = InclusionPolyhedron(static_cast<IInclusion*>(pieces.get(i)));
        std::unique_ptr<POLYHEDRON> common(piece ? IntersectPolyhedra(body, *piece) : nullptr);
        if (common && common->vertexCount > 0 && common->volume() > 1e-14)
            return true;
    }
    return false;
}

bool Touches(const DIAMOND_ENTRY& figure, OBJECT* object, const GROUP_DEFECT& defect)
{
    if (TouchesInclusion(figure, defect))
        return true;
    return IsInclusion3D(object) && OverlapsInclusionBody(figure, *static_cast<INCLUSION_3D*>(object));
}

bool Admits(int kind, uint32_t role)
{
    switch (kind) {
    case FIGURE_GRADE_NOT_GREEN:
        return role != 2;
    case FIGURE_GRADE_RED_AND_OTHER:
        return role == 1 || role == 3;
    default:
        return true;
    }
}

}  // namespace

bool TouchesInclusion(const DIAMOND_ENTRY& figure, const GROUP_DEFECT& defect)
{
    const POLYHEDRON* body = figure.model;
    if (!body || !figure.placed || body->sideCount == 0)
        return false;
    const BASIS& placement = figure.placed->placement;
    const CONFORM toDiamond = ~static_cast<const CONFORM&>(placement);
    const BASIS frame = DefectFrame(BASIS(), defect);
    // The test runs in the model's own coordinates, so the margin is divided by the scale: at
    // scale 2 it is 0.0005, which is 0.001 again once placed.
    const double margin = 0.001 / placement.scale;
    for (int i = 0; i < defect.pointCount(); ++i) {
        const DEVORU q = toDiamond(frame(defect.point(i)));
        bool inside = true;
        for (int s = 0; s < body->sideCount && inside; ++s)
            inside = (body->sides[s].plane.normal | q) + body->sides[s].plane.d < -margin;
        if (inside)
            return true;
    }
    return false;
}

void AssignFigureGrade(DIAMOND_ENTRY* figure, DiamondAppraiser* appraiser, const BAG* environ, OBJECT* diamondData,
                       int kind)
{
    if (kind == FIGURE_GRADE_NONE || !figure || !figure->model || !appraiser)
        return;
    DIAMOND_PRICE* rough = DataDiamond(diamondData);
    int g0 = 1;
    // A failed query counts as grade 1, whatever it may have left in g0.
    if (!rough || !appraiser->gradeValue(g0, 2, rough))
        g0 = 1;
    const int n = environ && kind != FIGURE_GRADE_ROUGH_ONLY ? environ->count() : 0;
    int grade = std::max(g0, 1);
    if (n >= 1) {
        const int key = DiamondAppraiserId(*appraiser);
        bool touched = false, graded = false;
        int worst = 0, best = INT_MAX;
        for (int i = 0; i < n; ++i) {
            const GROUP_DEFECT* defect = GradedDefect(environ->object(i));
            int a = 0, b = 0, c = 0;
            if (!defect || !AppraiserGroupValues(appraiser, defect->getGroupRecord(key), a, b, c))
                continue;
            const int gi = std::max({a, b, c});
            // Until something is touched, best collects the lowest grade among the graded
            // inclusions, even those whose role the kind does not admit. After that best no longer
            // matters, and an inclusion no worse than worst is skipped without a geometric test:
            // if all are touched, grades 3, 5, 4 set worst to 3, then 5, and the 4 is skipped.
            if (!touched) {
                best = std::min(best, gi);
                graded = true;
            } else if (gi <= worst) {
                continue;
            }
            if (Admits(kind, environ->value(i) & 3u) && Touches(*figure, environ->object(i), *defect)) {
                touched = true;
                worst = gi;
            }
        }
        // For an untouched figure, g0 = 5 with best = 4 gives 3, and g0 = 2 with best = 4 stays 2.
        // With best = 1 the result would be 0 and is raised to 1.
        if (touched)
            grade = worst;
        else
            grade = std::max(graded && g0 >= best ? best - 1 : g0, 1);
    }
    appraiser->setGradeValue(grade, 2, figure->model);
    int colour = 0;
    if (rough && appraiser->gradeValue(colour, 1, rough))
        appraiser->setGradeValue(colour, 1, figure->model);
    // Comes last, after both grades are in the model.
    figure->refreshValues();
}
