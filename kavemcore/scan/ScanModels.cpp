/*
 * Derives new models from scanned ones by passing them through the editable BODY form or a
 * support-plane cut and wrapping the result with an identity placement. The two cutting builders
 * first bring both models into world coordinates, since their placements may differ and planes
 * taken from one must cut the other. Overloads taking figures only unwrap the placed model and
 * forward, so a null figure ends in the null checks of the main overloads. Both smoothing entries
 * share one helper and differ in where the four parameters come from.
 */
#include "scan/ScanModels.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/FacetSmoothing.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Geometry/polyhedron/SupportPlanes.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "scan/SideClusters.h"

#include <cstddef>
#include <memory>

namespace {

// The model's world copy as a body.
void ScanModelWorldBody(const PLACED_POLYHEDRON& model, BODY& body)
{
    const std::unique_ptr<POLYHEDRON> world(TransformPolyhedron(*model.polyhedron, model.placement));
    PolyhedronToBody(*world, body);
}

PLACED_POLYHEDRON* ScanModelResult(BODY& body)
{
    return new PLACED_POLYHEDRON(BodyToPolyhedron(body), BASIS());
}

const PLACED_POLYHEDRON* ScanModelOf(const FIGURE_ENTRY* figure)
{
    return figure ? figure->placed : nullptr;
}

// Writes out only when the value was answered (getValue gives 0), so callers can preset a default
// and ignore the result, or test the result when the value is required.
bool ScanModelDouble(CALLBACK_LIST* values, int id, double& out)
{
    double v;
    if (!values || values->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return false;
    out = v;
    return true;
}

// The order of p is switch value, thickness, threshold, scale, as SmoothFragmentFacets fills it.
// Side keys are cleared first so that smoothing starts from uniform keys.
POLYHEDRON* ScanModelSmoothed(const POLYHEDRON& polyhedron, const double p[4])
{
    BODY body;
    PolyhedronToBody(polyhedron, body);
    body.sides.setAllKeys(0);
    SmoothBodyFacets(body, p[0], p[1], p[2], p[3]);
    return BodyToPolyhedron(body);
}

}  // namespace

PLACED_POLYHEDRON* BuildSimpleModel(const PLACED_POLYHEDRON* complex, const PLACED_POLYHEDRON* simple,
                                    double supportTolerance, double cutThreshold)
{
    if (!complex || !simple || !complex->polyhedron || !simple->polyhedron)
        return nullptr;
    // The world copies are temporary and are freed on return; only the cut polyhedron passes into
    // the result.
    const std::unique_ptr<POLYHEDRON> complexWorld(TransformPolyhedron(*complex->polyhedron, complex->placement));
    const std::unique_ptr<POLYHEDRON> simpleWorld(TransformPolyhedron(*simple->polyhedron, simple->placement));
    return new PLACED_POLYHEDRON(
        CutPolyhedronBySupportPlanes(complexWorld.get(), simpleWorld.get(), supportTolerance, cutThreshold), BASIS());
}

PLACED_POLYHEDRON* BuildSimpleModel(const FIGURE_ENTRY* complex, const FIGURE_ENTRY* simple,
                                    double supportTolerance, double cutThreshold)
{
    return BuildSimpleModel(ScanModelOf(complex), ScanModelOf(simple), supportTolerance, cutThreshold);
}

PLACED_POLYHEDRON* BuildClusteredModel(const PLACED_POLYHEDRON* complex, const PLACED_POLYHEDRON* simple,
                                       CALLBACK_LIST* parameters)
{
    if (!complex || !simple || !complex->polyhedron || !simple->polyhedron)
        return nullptr;
    double epsVolume, epsMaximum, epsBegin, epsStep, epsEnd;
    if (!ScanModelDouble(parameters, MODEL_EPS_VOLUME, epsVolume) ||
        !ScanModelDouble(parameters, MODEL_EPS_MAXIMUM, epsMaximum) ||
        !ScanModelDouble(parameters, MODEL_EPS_BEGIN, epsBegin) ||
        !ScanModelDouble(parameters, MODEL_EPS_STEP, epsStep) ||
        !ScanModelDouble(parameters, MODEL_EPS_END, epsEnd)) {
        TerminalTextOut << "One or more parameter is not available." << endl;
        return nullptr;
    }
    // The limit for vertices beyond a plane is kept at least as large as the last sweep thickness:
    // 0.02 with an epsEnd of 0.05 becomes 0.05.
    if (epsMaximum < epsEnd)
        epsMaximum = epsEnd;
    int kind = PLANE_POSITION_AUTOMATIC;
    // The parameters pointer is non-null here, because the required values above could not have
    // been read without it.
    if (parameters->getValue(MODEL_PLANE_POSITION, PROPERTY_INT, &kind) != 0)
        kind = PLANE_POSITION_AUTOMATIC;
    double mix = 1.0, epsLinear = 0.1;
    ScanModelDouble(parameters, MODEL_AVERAGE_VALUE, mix);
    ScanModelDouble(parameters, MODEL_EPS_LINEAR, epsLinear);

    LIST planes;
    {
        BODY body;
        ScanModelWorldBody(*complex, body);
        std::vector<SIDE_INFO> infos = MakeSideInfos(body.sides);
        REF_LIST cluster;
        // Each pass takes one seed side, grows a cluster around it and tries to fit one plane.
        // Sides marked SIDE_USED are meant to be out of the search, and the loop ends when no free
        // side is left.
        while (BODY_SIDE* seed = LargestFreeSide(body.sides, infos)) {
            PLANE plane = seed->plane;
            bool fitted = SweepClusterPlane(body.sides, infos, seed, kind, mix, cluster, epsVolume, epsBegin, epsEnd,
                                            epsStep, seed->plane, plane) &&
                          FitClusterPlane(cluster, infos, plane, kind, mix);
            // Rejects a plane that cuts too deep into the complex model. With normal (0, 0, 1) and
            // d = -5, a vertex at z = 5.03 lies 0.03 outside, which passes a limit of 0.05 and
            // fails one of 0.02.
            for (const LIST_ITEM* p = body.vertices.fPtr; p && fitted; p = p->nextPtr)
                fitted = (plane.normal | static_cast<const BODY_VERTEX*>(p)->position) + plane.d <= epsMaximum;
            if (fitted) {
                planes.addLast(new SUPPORT_PLANE_ITEM(plane));
                // Only an accepted plane uses up its whole cluster; after a rejection the other
                // sides are not marked here and can still seed or join a later cluster.
                cluster.setAllKeys(SIDE_USED);
            }
            // The seed is marked even when the fit failed, otherwise the same side would be chosen
            // again without end. The cluster's sides then go back to the body, so the next search
            // sees the full list.
            seed->key = SIDE_USED;
            cluster.moveAllToEnd(body.sides);
        }
    }
    BODY body;
    ScanModelWorldBody(*simple, body);
    CutBodyBySupportPlanes(body, epsLinear, planes, 0);
    return ScanModelResult(body);
}

PLACED_POLYHEDRON* BuildClusteredModel(const FIGURE_ENTRY* complex, const FIGURE_ENTRY* simple,
                                       CALLBACK_LIST* parameters)
{
    return BuildClusteredModel(ScanModelOf(complex), ScanModelOf(simple), parameters);
}

void* SmoothModelFacets(PLACED_POLYHEDRON** out, const FIGURE_ENTRY* figure, CALLBACK_LIST* values)
{
    if (out)
        *out = nullptr;
    const PLACED_POLYHEDRON* model = ScanModelOf(figure);
    if (!out || !model || !model->polyhedron)
        return nullptr;
    double p[4] = {0.01, 0.02, 0.005, 1.002};
    // Ids in the order of p. Ids 14 and 15 are also read by BuildClusteredModel, where they act as
    // the vertex limit and the cluster volume tolerance.
    const int ids[4] = {15, 14, 10, 11};
    for (int k = 0; k < 4; ++k)
        ScanModelDouble(values, ids[k], p[k]);
    *out = new PLACED_POLYHEDRON(ScanModelSmoothed(*model->polyhedron, p), BASIS());
    (*out)->defaultColour = model->defaultColour;
    return nullptr;
}

POLYHEDRON_ENTRY* SmoothFragmentFacets(const PLACED_POLYHEDRON* placed, const FRAGMENT_SMOOTHING& parameters)
{
    // Fails the build if the layout shifts: three doubles and two unused ones put scale at 5 * 8 =
    // 40.
    static_assert(offsetof(FRAGMENT_SMOOTHING, thickness) == 8 && offsetof(FRAGMENT_SMOOTHING, threshold) == 16 &&
                  offsetof(FRAGMENT_SMOOTHING, scale) == 40);
    if (!placed || !placed->polyhedron)
        return nullptr;
    const double p[4] = {parameters.switchValue, parameters.thickness, parameters.threshold, parameters.scale};
    return new POLYHEDRON_ENTRY(ScanModelSmoothed(*placed->polyhedron, p));
}
