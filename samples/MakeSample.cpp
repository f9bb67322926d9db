// Writes the viewer's sample planning project: a rough (an octahedral
// crystal) on a marking panel, a built-in Brilliant planned in it as one
// solution, and one inclusion (a small convex solid) inside the Brilliant
// with its measured points.
// The Brilliant is sized to lie inside the rough and carries the mass and
// price the engine computes for it. With a second path it also writes the
// standard algorithm list there, the file the engine's start batch loads.
// Usage: make_sample <project file> [<algorithm list file>].

#include "api/EngineRegistries.h"
#include "Diamond/AlgorithmList.h"
#include "document/TypeRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/VersionObjects.h"
#include "appraise/TextAppraiser.h"
#include "document/Octahedron.h"
#include "document/DiamondStorage.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Inclusion.h"
#include "mainlib/Bitmap8.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// 1 when every vertex of the model, placed, lies inside the (convex) rough.
bool LiesInside(const DIAMOND_PRICE& model, const BASIS& place, const PLACED_POLYHEDRON& rough)
{
    const CONFORM toRough = ~rough.placement;
    for (int i = 0; i < model.vertexCount; ++i)
        if (!rough.polyhedron->containsPoint(toRough(place(model.vertices[i]))))
            return false;
    return true;
}

// A model that does not lie inside the rough at that placement shrinks to
// the largest size (within 0.1%) at which it does; false when none does.
bool FitInside(DIAMOND_PRICE& model, const BASIS& place, const PLACED_POLYHEDRON& rough)
{
    const double full = model.size();
    double inside = 0, outside = full;
    if (LiesInside(model, place, rough))
        return true;
    while (outside - inside > 1e-3 * full) {
        const double size = (inside + outside) / 2;
        model.scale(size / model.size());
        (LiesInside(model, place, rough) ? inside : outside) = size;
    }
    if (inside <= 0)
        return false;
    model.scale(inside / model.size());
    return true;
}

// A small convex solid round the middle of the placed model, every corner
// inside the model; null when it does not fit.
POLYHEDRON* InclusionInside(const DIAMOND_PRICE& model, const BASIS& place)
{
    DEVORU lo = place(model.vertices[0]), hi = lo;
    for (int i = 1; i < model.vertexCount; ++i) {
        const DEVORU p = place(model.vertices[i]);
        lo = DEVORU(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = DEVORU(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const DEVORU centre = 0.5 * (lo + hi) + 0.1 * DEVORU(hi.x - lo.x, 0, 0);
    const double h = 0.06 * (hi.x - lo.x);
    const DEVORU corners[8] = {
        centre + DEVORU(-h, -h, -0.6 * h), centre + DEVORU(h, -h, -0.6 * h), centre + DEVORU(h, 0.8 * h, -0.6 * h),
        centre + DEVORU(-h, h, -0.6 * h),  centre + DEVORU(-h, -h, 0.6 * h), centre + DEVORU(h, -h, 0.6 * h),
        centre + DEVORU(h, h, 0.6 * h),    centre + DEVORU(-0.8 * h, h, 0.6 * h)};
    const CONFORM back = ~place;
    for (const DEVORU& corner : corners)
        if (!model.containsPoint(back(corner)))
            return nullptr;
    return ConvexHullOfPoints(8, corners);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_sample <project file> [<algorithm list file>]\n");
        return 2;
    }
    RegisterEngineLoaders();
    if (argc == 3) {
        CurrentAlgorithmList().createStandard();
        if (!ExportAlgorithmList(argv[2])) {
            std::fprintf(stderr, "make_sample: %s not written\n", argv[2]);
            return 1;
        }
    }
    MakeBuiltInAppraiser();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);

    // The rough: a slightly uneven octahedron around the origin.
    const double distances[8] = {1.0, 1.1, 0.95, 1.0, 1.05, 1.0, 0.9, 1.0};
    auto* rough = new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
    rough->setName("Stone");
    // Light colours of its own, so that the stone stands out of the
    // viewer's dark scenes (the engine's default colour is black).
    rough->placed->resetColours(NearestPaletteIndex(150, 200, 255));
    LinkObjects(&FiguresRoot, rough);

    // The plan: one Brilliant in the rough, as large as fits at its place;
    // its figure computes mass and price (the built-in price list's), which
    // the stored diamond takes.
    auto* plan = new MARKING;
    plan->setNumber(1);
    plan->setName("Brilliant plan");
    const BASIS place(getIdentitySpin(), DEVORU(0, 0, 0.1), 1.0, 2);
    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    if (!model || !FitInside(*model, place, *rough->placed)) {
        std::fprintf(stderr, "make_sample: no Brilliant fits the rough\n");
        delete model;
        return 1;
    }
    // One inclusion inside the Brilliant.
    const std::unique_ptr<POLYHEDRON> solid(InclusionInside(*model, place));
    if (!solid) {
        std::fprintf(stderr, "make_sample: the inclusion does not fit the Brilliant\n");
        delete model;
        return 1;
    }
    IInclusion* geometry = MakeConvexInclusion();
    static_cast<PolyhedronInclusion*>(geometry)->setPolyhedron(solid.get());
    auto* crystal = new INCLUSION_3D();  // linked to the figures
    crystal->setName("Crystal");
    crystal->setGeometry(geometry);
    // Its measured points, as a scan leaves them on the rough: the solid's
    // corners.
    auto* measured = new GROUP_DEFECT(rough);
    measured->setName("Crystal points");
    for (int i = 0; i < solid->vertexCount; ++i)
        measured->addPoint(solid->vertices[i]);
    measured->nextPoint();
    measured->computeFrame();

    DIAMOND_ENTRY figure(model);
    figure.setName("Brilliant");  // the stored diamond's cut name
    figure.move(place);
    figure.placed->defaultColour = NearestPaletteIndex(255, 230, 120);
    auto* brilliant = new DIAMOND_STORAGE;
    brilliant->assignFromFigure(figure);
    plan->addDiamond(brilliant);

    MarkingOutPanel* panel = NewMarkingOutPanel();
    panel->setTitle("Stone");
    panel->setRect(0, 0, 256, 316);
    panel->setFieldObject("modelObject", rough);
    LinkObjects(&PanelList, panel);
    panel->addSolutionRow(plan);

    const bool saved = SaveProject(argv[1], 0, 0);
    // Nothing else holds the inclusion; its links go with it.
    delete crystal;
    if (!saved) {
        std::fprintf(stderr, "make_sample: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
