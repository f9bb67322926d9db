/*
 * Weighs two placed figures against each other by intersecting their solids and then their convex
 * hulls. The import's mesh is copied and the copy carried into the source's model frame, so the
 * import itself is not moved and one scale turns every volume into carats. Progress is told
 * between the steps, and the last call comes even when nothing could be measured.
 */
#include "scan/Resemblance.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Workspace.h"

#include <algorithm>
#include <memory>

namespace {

void ResemblanceTell(RESEMBLANCE_PROGRESS* progress, double fraction)
{
    if (progress)
        progress->progress(fraction);
}

// The carats of a polyhedron at the scale; 0 for none.
double ResemblanceCarats(POLYHEDRON* polyhedron, double scale)
{
    // A null comes in, for one, as commonHull when a hull is missing; it then counts as a common
    // part of 0 carats.
    if (!polyhedron || !polyhedron->hasContent())
        return 0.0;
    polyhedron->computeSidePlanes();
    return CaratsFromVolume(polyhedron->volume(), scale);
}

// Bodies that do not touch would give 2, so every common part below a quarter of the mass sum
// reads as 1.
double ResemblanceClamp(double v) { return std::clamp(v, -1.0, 1.0); }

}  // namespace

void MeasureResemblance(FIGURE_ENTRY* source, FIGURE_ENTRY* import, RESEMBLANCE_PROGRESS* progress, RESEMBLANCE& out)
{
    out = RESEMBLANCE{};
    ResemblanceTell(progress, 0.0);
    const bool measurable = source && import && source->placed && import->placed && source->placed->polyhedron &&
        import->placed->polyhedron;
    if (measurable) {
        const POLYHEDRON& sourceBody = *source->placed->polyhedron;
        const CONFORM sourcePlacement = source->placed->placement;
        // The right operand acts first: import model to world, then world to source model.
        const CONFORM toSource = (~sourcePlacement) >> CONFORM(import->placed->placement);
        std::unique_ptr<POLYHEDRON> moved(new POLYHEDRON);
        import->placed->polyhedron->copyTo(*moved);
        for (int i = 0; i < moved->vertexCount; ++i)
            moved->vertices[i] = toSource(moved->vertices[i]);
        // The vertices were written directly, so whatever was derived from their old places must
        // go before the planes are computed anew.
        moved->dropGeometryCaches();
        moved->computeSidePlanes();
        ResemblanceTell(progress, 0.1);

        USERDIAMOND hulls;
        std::unique_ptr<POLYHEDRON> hullImport(hulls.convexHull(moved.get()));
        ResemblanceTell(progress, 0.2);
        std::unique_ptr<POLYHEDRON> hullSource(hulls.convexHull(&sourceBody));
        ResemblanceTell(progress, 0.3);
        std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*moved, sourceBody));
        ResemblanceTell(progress, 0.6);
        std::unique_ptr<POLYHEDRON> commonHull;
        if (hullImport && hullSource)
            commonHull.reset(IntersectPolyhedra(*hullImport, *hullSource));
        ResemblanceTell(progress, 0.9);

        const double s = sourcePlacement.scale;
        const double mI = ResemblanceCarats(moved.get(), s);
        const double mS = CaratsFromVolume(sourceBody.volume(), s);
        const double hI = ResemblanceCarats(hullImport.get(), s);
        const double hS = ResemblanceCarats(hullSource.get(), s);
        const double mX = ResemblanceCarats(common.get(), s);
        const double mY = ResemblanceCarats(commonHull.get(), s);
        if (mS + mI > 1e-8) {
            // With mS = mI = 10 and mX = 9 this is 2 - 36 / 20 = 0.2; identical bodies give 0.
            out.modelMismatching = ResemblanceClamp(2.0 - 4.0 * mX / (mS + mI));
            // Positive when the source is the heavier one.
            out.massDifference = ResemblanceClamp(2.0 * (mS - mI) / (mS + mI));
            out.valid |= RESEMBLANCE_MODEL_VALID | RESEMBLANCE_MASS_VALID;
        }
        if (hI + hS > 1e-8) {
            out.convexMismatching = ResemblanceClamp(2.0 - 4.0 * mY / (hI + hS));
            out.valid |= RESEMBLANCE_CONVEX_VALID;
        }
    }
    ResemblanceTell(progress, 1.0);
}
