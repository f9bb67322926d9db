/*
 * Builds new fragment figures from intersections of solids or from a height function.
 * CutDiamondByModel works on copies: it carries the diamond into the model's frame, intersects
 * there, colours the faces that lie on model sides, and may carry the result over to the diamond's
 * frame. The body functions intersect face meshes instead, with IntersectBodyObjects checking the
 * arguments and reporting errors around IntersectBodyMeshes. A new figure is announced only after
 * its geometry is complete.
 */
#include "scan/FigureIntersection.h"

#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshIntersection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/Events.h"
#include "mainlib/NumberText.h"
#include "mainlib/Workspace.h"
#include "scan/ContourModel.h"
#include "scan/SurfaceGrid.h"

#include <cmath>
#include <memory>

namespace {

// A side loop or a vertex number past this does not fit 16 bits.
constexpr long long kMostNetNodes = 65535;

// Callers cast to FIGURE_ENTRY and read placed->polyhedron without further tests, so this check
// must come first.
bool HasGeometry(const OBJECT* object)
{
    if (!IsFigure(object))
        return false;
    const auto* figure = static_cast<const FIGURE_ENTRY*>(object);
    return figure->placed && figure->placed->polyhedron;
}

POLYHEDRON* CopyOf(const POLYHEDRON& polyhedron)
{
    auto* copy = new POLYHEDRON;
    polyhedron.copyTo(*copy);
    return copy;
}

void MapVertices(POLYHEDRON& polyhedron, const CONFORM& map)
{
    for (int i = 0; i < polyhedron.vertexCount; ++i)
        polyhedron.vertices[i] = map(polyhedron.vertices[i]);
    // Cached geometry and side planes describe the old vertices and would be wrong after the map.
    polyhedron.dropGeometryCaches();
    polyhedron.computeSidePlanes();
}

void Tell(CUT_STATUS status, void* argument, const char* text)
{
    if (status)
        status(argument, text);
}

// Every open scene panel shows the figure.
void ShowInScenes(OBJECT* figure)
{
    ForEachScenePanel(
        [](OBJECT* panel, void* user) {
            if (SCENE_PANEL* scene = AsScenePanel(panel))
                scene->addObject(static_cast<OBJECT*>(user));
            return 0;
        },
        figure);
}

double TestNetHill(double u, double v) { return 4.0 - 2.0 * (u * u + v * v); }

double TestNetBowl(double u, double v) { return 2.0 * (u * u + v * v); }

// The size argument at index i, or the fallback when it is absent.
bool NetSize(int argc, char** argv, int i, int fallback, int* out)
{
    *out = fallback;
    // An absent argument is no error: the fallback stands.
    if (argc <= i || !argv[i])
        return true;
    if (ParseInteger(out, argv[i]) == 0) {
        GetErrorPrintFunction()("testnet: '%s' is no whole number\n", argv[i]);
        return false;
    }
    return true;
}

CommandBinding gTestNetBinding("testnet", &TestNetCommand);

}  // namespace

BODY_OBJECT* MakeFigureBody(OBJECT* figure)
{
    if (!HasGeometry(figure))
        return nullptr;
    FaceMesh* mesh = MakeFaceMesh(*static_cast<FIGURE_ENTRY*>(figure)->placed->polyhedron);
    return mesh ? new BODY_OBJECT(mesh) : nullptr;
}

POLYHEDRON* IntersectBodyMeshes(const FaceMesh& a, const FaceMesh& b, MESH_TASK_SETTINGS* settings)
{
    FaceMesh* result = nullptr;
    // The job is given the address of result, so result has to outlive it; both exits end the job
    // before they delete the mesh.
    std::unique_ptr<MESH_INTERSECTION_TASK> job(StartMeshIntersection(a, b, &result, settings));
    try {
        while (!job->step())
            continue;
    } catch (...) {
        GetPrintFunction()("Error in file mainlib\\BODYTEST line: %i\nwhile ( ! context -> run () ) continue;\n", 61);
        job.reset();
        DeleteFaceMesh(result);
        throw;
    }
    job.reset();
    POLYHEDRON* polyhedron = FaceMeshToPolyhedron(result);
    DeleteFaceMesh(result);
    return polyhedron;
}

POLYHEDRON_ENTRY* IntersectBodyObjects(OBJECT* a, OBJECT* b, MESH_TASK_SETTINGS* settings)
{
    if (!a || !b || a->getType() != BODY_OBJECT_TYPE || b->getType() != BODY_OBJECT_TYPE)
        return nullptr;
    const FaceMesh* first = static_cast<BODY_OBJECT*>(a)->mesh.get();
    const FaceMesh* second = static_cast<BODY_OBJECT*>(b)->mesh.get();
    if (!first || !second)
        return nullptr;
    // An empty result returns quietly. A throw of whatever type ends at the message below, and an
    // _ErrorState goes to ReportException first.
    try {
        POLYHEDRON* polyhedron = IntersectBodyMeshes(*first, *second, settings);
        if (!polyhedron)
            return nullptr;
        auto* figure = new POLYHEDRON_ENTRY(polyhedron);
        AnnounceObjectCreated(figure);
        return figure;
    } catch (const _ErrorState& error) {
        ReportException(error);
    } catch (...) {
    }
    GetPrintFunction()("Error in Intersect bodies\n");
    return nullptr;
}

POLYHEDRON* TurnToSide(const POLYHEDRON& polyhedron, int side)
{
    POLYHEDRON* turned = CopyOf(polyhedron);
    if (side < 0 || side >= turned->sideCount || !turned->sides[side].loop)
        return turned;
    turned->computeSidePlanes();
    const DEVORU n = turned->sides[side].plane.normal;
    const DEVORU up(0, 0, 1);
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const double c = std::fmax(-1.0, std::fmin(1.0, n | up));
    const DEVORU axis = n & up;
    if (abs(axis) < 1e-12 && c > 0)
        return turned;
    // A side facing straight down has no usable cross product, so the x axis serves, with an angle
    // of pi. A normal of (1, 0, 0) gives c = 0 and axis (0, -1, 0), a quarter turn that takes it
    // to +z.
    const SPIN spin(abs(axis) < 1e-12 ? DEVORU(1, 0, 0) : axis, std::acos(c));
    MapVertices(*turned, CONFORM(spin, DEVORU(0, 0, 0), 1.0));
    return turned;
}

POLYHEDRON_ENTRY* CutDiamondByModel(FIGURE_ENTRY* model, FIGURE_ENTRY* diamond, const FIGURE_CUT_OPTIONS& options,
                                    CUT_STATUS status, void* argument)
{
    if (!HasGeometry(model) || !HasGeometry(diamond))
        return nullptr;
    Tell(status, argument, "First...");
    std::unique_ptr<POLYHEDRON> a(CopyOf(*model->placed->polyhedron));
    std::unique_ptr<POLYHEDRON> b;
    if (options.turnDiamond) {
        Tell(status, argument, "Turn side...");
        const PLACED_POLYHEDRON& placed = *diamond->placed;
        // Side 0 is used when no side differs from the default colour.
        int side = 0;
        for (int s = 0; s < placed.sideCount(); ++s)
            if (placed.sideColour(s) != placed.defaultColour) {
                side = s;
                break;
            }
        b.reset(TurnToSide(*placed.polyhedron, side));
    } else {
        Tell(status, argument, "Second...");
        b.reset(CopyOf(*diamond->placed->polyhedron));
    }
    Tell(status, argument, "Computing...");
    BASIS modelPlacement, diamondPlacement;
    model->getBasis(modelPlacement);
    diamond->getBasis(diamondPlacement);
    // Takes diamond coordinates out through the diamond's placement, then in through the inverse
    // of the model's.
    CONFORM toModel = (~CONFORM(modelPlacement)) >> CONFORM(diamondPlacement);
    const double k = options.fraction + 1.0;
    // The fraction is in volume and the scale in length, hence the cube root: 0.05 gives a factor
    // of about 1.0164. A fraction close to or below -1 would leave no volume and is ignored.
    if (options.resize && k >= 1e-6 && k != 1.0)
        toModel.scale *= std::cbrt(k);
    MapVertices(*b, toModel);
    a->computeSidePlanes();
    POLYHEDRON* cut = IntersectPolyhedraByMesh(*a, *b);
    if (!cut || cut->vertexCount == 0 || cut->sideCount == 0) {
        delete cut;
        Tell(status, argument, "");
        return nullptr;
    }
    cut->computeSidePlanes();
    auto* figure = new POLYHEDRON_ENTRY(cut);
    // The cut's vertices are in the model's frame, so the model's placement goes with them for
    // now.
    figure->placed->placement = modelPlacement;
    Tell(status, argument, "Drawing...");
    PLACED_POLYHEDRON& result = *figure->placed;
    result.resetColours(diamond->placed->defaultColour);
    const PLACED_POLYHEDRON& body = *model->placed;
    for (int s = 0; s < cut->sideCount; ++s) {
        const PLANE& r = cut->sides[s].plane;
        for (int m = 0; m < a->sideCount; ++m) {
            const PLANE& p = a->sides[m].plane;
            // Both planes are in the model's frame here, so equal normals and offsets mean one
            // common plane. This has to run before the vertices move to the diamond's frame below.
            // The first matching side wins.
            if (abs(r.normal - p.normal) + std::fabs(r.d - p.d) < 1e-10) {
                result.setSideColour(s, options.touchingColour ? options.swatch : body.sideColour(m));
                break;
            }
        }
    }
    // Vertices and placement change together, so the fragment stays where it was in the scene.
    if (!options.centerFromModel) {
        MapVertices(*cut, (~CONFORM(diamondPlacement)) >> CONFORM(modelPlacement));
        result.placement = diamondPlacement;
    }
    // The volume is in the polyhedron's own units, so the mass needs the scale of the placement
    // finally chosen.
    result.mass = CaratsFromVolume(cut->volume(), result.placement.scale);
    AnnounceObjectCreated(figure);
    ShowInScenes(figure);
    Tell(status, argument, "");
    return figure;
}

int TestNetCommand(int argc, char** argv)
{
    int a = 0, b = 0;
    if (!NetSize(argc, argv, 1, 20, &a) || !NetSize(argc, argv, 2, 30, &b))
        return 0;
    if (a < 0 || b < 0) {
        GetErrorPrintFunction()("testnet: a size cannot be negative (%i x %i)\n", a, b);
        return 0;
    }
    const bool bowl = argc > 3 && argv[3] && argv[3][0] == '-' && argv[3][1] == 0;
    POLYHEDRON* net = nullptr;
    // The product is taken in 64 bits so that huge sizes cannot wrap to below the limit. The
    // default 20 x 30 counts 21 * 31 + 4 = 655.
    if ((static_cast<long long>(a) + 1) * (static_cast<long long>(b) + 1) + 4 <= kMostNetNodes)
        net = MakeTestSurface(a, b, bowl ? &TestNetBowl : &TestNetHill);
    if (!net) {
        GetErrorPrintFunction()(
            "testnet: cannot build a net of %i x %i cells (at least one cell, at most 65535 vertices, "
            "bones and sides)\n",
            a, b);
        return 0;
    }
    auto* figure = new POLYHEDRON_ENTRY(net);
    AnnounceObjectCreated(figure);
    return 1;
}
