/*
 * Traces the silhouette of a figure's polyhedron by shooting one parallel ray per tested pixel.
 * MakeModelContour turns the scene and figure placements into ray steps in the polyhedron's own
 * coordinates and packs them into a CONTOUR_MODEL_TRACE. TraceContour hands that record to two
 * callbacks: ContourModelInside answers whether a pixel's ray enters the model, and
 * ContourModelEdge collects the outline points that become the contour.
 */
#include "scan/defects/ContourModel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/StationState.h"
#include "optimise/PolyhedronRays.h"
#include "scan/defects/ContourTracer.h"

#include <numeric>
#include <vector>

namespace {

struct CONTOUR_MODEL_TRACE {
    POLYHEDRON* polyhedron;
    std::vector<int> sideOrder;
    MATRIX e;
    DEVORU origin;  // the ray origin of pixel (0, 0)
    DEVORU rowStep;
    DEVORU columnStep;
    DEVORU direction;
    std::vector<PIXEL_POINT> points;
    int half;
};

int ContourModelInside(int x, int y, void* data)
{
    auto* t = static_cast<CONTOUR_MODEL_TRACE*>(data);
    const DEVORU origin = t->origin + y * t->rowStep + x * t->columnStep;
    double distance = 0;
    return ShootRayIn(&distance, t->polyhedron, t->sideOrder.data(), t->direction, origin) >= 0;
}

void ContourModelEdge(int x, int y, int, int, void* data)
{
    auto* t = static_cast<CONTOUR_MODEL_TRACE*>(data);
    // Moves the centred grid, y up, to pixel coordinates with y down: for half = 256, (0, 0)
    // becomes (256, 256) and (-256, 256) becomes (0, 0).
    t->points.push_back(PIXEL_POINT{static_cast<int16_t>(x + t->half), static_cast<int16_t>(t->half - y)});
}

}  // namespace

CONTOUR_MODEL_GRID ContourModelGrid(int resolutionId)
{
    int size = 0;
    // A size of 1 would make the step below a division by zero. The fallback 512 gives half = 256
    // and step = 1 / 255.5.
    if (!GetPhotoResolutionSize(size, resolutionId) || size <= 1)
        size = 512;
    return CONTOUR_MODEL_GRID{size, size / 2, 1.0 / ((size - 1) * 0.5)};
}

CONTOUR* MakeModelContour(OBJECT* object, OBJECT* sceneObject)
{
    PRINT_FUNCTION print = GetPrintFunction();
    auto* figure = IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
    POLYHEDRON* polyhedron = figure && figure->placed ? figure->placed->polyhedron : nullptr;
    if (!polyhedron) {
        print("Not found model\n");
        return nullptr;
    }
    SCENE_PANEL* scene = AsScenePanel(sceneObject);
    if (!scene) {
        print("Not found active scene\n");
        return nullptr;
    }
    BASIS f;
    figure->getBasis(f);
    const BASIS* sceneBasis = scene->getBasis();
    const BASIS s = sceneBasis ? *sceneBasis : BASIS();
    const BASIS v(static_cast<const CONFORM&>(s) >> static_cast<const CONFORM&>(f), s.flags | f.flags | 1);
    // The inverse placement carries the rays to the polyhedron, so its vertices need not be
    // transformed.
    const BASIS w(~static_cast<const CONFORM&>(v), 0);

    int resolution = 4;
    // Set again on failure, so the default holds whatever the call left in the variable.
    if (scene->getValue(11, PROPERTY_INT, &resolution) != 0)
        resolution = 4;
    const CONTOUR_MODEL_GRID grid = ContourModelGrid(resolution);

    CONTOUR_MODEL_TRACE t;
    t.polyhedron = polyhedron;
    t.sideOrder.resize(polyhedron->sideCount);
    std::iota(t.sideOrder.begin(), t.sideOrder.end(), 0);
    t.e = w.scale * MATRIX(w.spin);
    // Rays start 100000 out on the view's x axis and run towards -x; pixel columns step along z
    // and rows along y. The shift enters the origin only, since steps and direction are
    // differences.
    t.origin = (t.e | DEVORU(100000, 0, 0)) + w.shift;
    t.rowStep = t.e | DEVORU(0, grid.step, 0);
    t.columnStep = t.e | DEVORU(0, 0, grid.step);
    t.direction = t.e | DEVORU(-1, 0, 0);
    t.half = grid.half;
    t.points.reserve(1000);

    SIDE_CROSSING_TABLE* table = AcquireSidePolygons(polyhedron);
    CONTOUR_TRACE trace{&ContourModelInside, nullptr, &ContourModelEdge, -grid.half, grid.half, grid.half,
                        -grid.half, &t};
    const int traced = TraceContour(trace);
    // Released before the first return after the trace, so every path gives the table back.
    ReleaseSidePolygons(polyhedron, table);
    if (!traced || t.points.empty())
        return nullptr;
    // Tested before the contour is allocated, so a refusal has nothing to free.
    if (t.points.size() > static_cast<size_t>(CONTOUR_POINT_LIMIT)) {
        print("The contour has more than %i points.\n", CONTOUR_POINT_LIMIT);
        return nullptr;
    }
    auto* contour = new CONTOUR;
    contour->points = std::move(t.points);
    GetCameraPixelSize(&contour->halfSize, &contour->zoom);
    contour->sourceFactor = resolution;
    // The linked basis is the placement the rays were built from.
    LinkObjects(contour, new FULL_BASIS(w));
    return contour;
}
