/*
 * Computes how strongly a cube search weighs a point by its distance from a selected cube, using
 * the first coordinate alone, and registers the default weight and the workbench's object types.
 */
#include "Toy/WorkbenchTypes.h"

#include "objects/ObjComp.h"
#include "objects/ShownObjects.h"
#include "document/TypeRegistry.h"

#include <cmath>

namespace {

// 1 - e^(-t^2), 1 beyond t^2 = 50.
double Rise(double t)
{
    const double t2 = t * t;
    return t2 > 50 ? 1.0 : 1.0 - std::exp(-t2);
}

}  // namespace

double SELECTION_WEIGHT::weight(double x, double x0, double h, double H) const
{
    const double c = std::fabs(x - x0);
    if (plain) {
        // Boxes wider than the scale measure distance against the parent. With h = H = c = 0.2 and
        // scale 0.1, l is 8 and the weight is Rise(125 / 92), about 0.84.
        if (2 * h > scale) {
            if (!(H > 0))
                H = h;
            const double r = H / h;
            const double l = r > 324 ? 90 : 8 * std::sqrt(r);
            return Rise(2.5 * 50 * c / H / (100 - l));
        }
        return Rise(1.25 * c / scale);
    }
    if (!(h > 0))
        return c > 0 ? parK : 0;
    // With parP = 2, h = 0.1 and c = 0.2, t is 1 and the weight is exactly 1, whatever parK is.
    const double t = c / h - (parP - 1);
    if (t < 0)
        return 0;
    if (t > 10)
        return parK;
    return parK * t / (t + std::exp(1 - t) * (parK - 1));
}

double SELECTION_WEIGHT::groupFactor(const VornCubes::EvaluationGroup& group, const VornCubes::Point& point) const
{
    return weight(point[0], group.centre(), group.halfWidth(), group.parentHalfWidth());
}

double SELECTION_WEIGHT::factor(const VornCubes::Cube& selected, const VornCubes::Point& point) const
{
    // A cube without an evaluation is measured from its centre.
    const double x0 = selected.evaluation ? selected.evaluation->point()[0] : selected.centre[0];
    const double H = selected.parent ? selected.parent->halfSize[0] : selected.halfSize[0];
    return weight(point[0], x0, selected.halfSize[0], H);
}

const SELECTION_WEIGHT DefaultCubeSelectionModel(1, 0.1, 0, 0);

void InstallDefaultCubeSelectionModel() { VornCubes::SetDefaultSelectionModel(&DefaultCubeSelectionModel); }

void RegisterWorkbenchObjectTypes()
{
    RegisterObjectType(&NewObjectShow, OBJECT_SHOW_TYPE, "Object show", 0);
    RegisterObjCompTypes();
}
