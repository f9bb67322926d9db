#pragma once
// The planning sample's roughs and its project: the octahedral crystal,
// irregular roughs (convex hulls of seeded points on a squashed sphere)
// with one small inclusion inside, a marking panel per rough and the
// program "Plan". Shared by the sample's writer, its tests and the
// planning benchmark.

#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/programs/FindDiamond.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/programs/OptimizeMethod.h"
#include "ui/toolkit/Buttons.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Octahedron.h"
#include "document/Project.h"
#include "mainlib/Desktop.h"
#include "mainlib/Bitmap8.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace planning_sample {

// The sample's irregular rough: the hull of this many points, this seed.
inline constexpr int kIrregularPoints = 50;
inline constexpr uint32_t kIrregularSeed = 20261230;

// n points on the ellipsoid of half-axes 1, 0.8 and 0.6, from the seed
// (the generator's raw words only, so that every library gives the same).
inline std::vector<DEVORU> SquashedSpherePoints(int n, uint32_t seed)
{
    std::mt19937 words(seed);
    const auto unit = [&words] { return static_cast<double>(words()) / 4294967296.0; };
    std::vector<DEVORU> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double z = 2 * unit() - 1;
        const double phi = 2 * std::numbers::pi * unit();
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        points.emplace_back(r * std::cos(phi), 0.8 * r * std::sin(phi), 0.6 * z);
    }
    return points;
}

// The convex hull of those points; null when no hull can be made.
inline POLYHEDRON* IrregularRoughBody(int n, uint32_t seed)
{
    const std::vector<DEVORU> points = SquashedSpherePoints(n, seed);
    return ConvexHullOfPoints(static_cast<int>(points.size()), points.data());
}

// A small box inclusion of half-size h round the centre (rough frame).
inline POLYHEDRON* InclusionBody(const DEVORU& centre, double h)
{
    return MakeBoxPolyhedron(centre - DEVORU(h, h, 0.7 * h), centre + DEVORU(h, h, 0.7 * h));
}
inline const DEVORU kInclusionCentre(0.55, 0.1, -0.05);
inline constexpr double kInclusionHalfSize = 0.05;

// "Plan": one optimisation step that hands the run's first diamond (the
// registered Brilliant) to the placement, and the placement that fits it
// into the rough (the find-diamond step, the engine's own placement).
inline FULL_OPTIMIZATION_METHOD* MakePlanProgram()
{
    auto* program = new FULL_OPTIMIZATION_METHOD;
    program->setName("Plan");
    auto* start = new OPTIMIZE_METHOD;
    start->setName("Single brilliant");
    start->programs.options = 0x2;  // the run's "DiamondStorage1"
    program->addStep(start);
    auto* place = new FindDiamondMethod;
    place->setName("Place");
    // The engine's own run keeps clear of the inclusions, figures and
    // defects of the panel's environment bag that restrict (flag bit 0).
    place->settings.words[FIND_WORD_BAG_FILTER] = 1;
    program->addStep(place);
    return program;
}

struct PlanningProject {
    FIGURE_ENTRY* roughs[2] = {};
    INCLUSION_3D* inclusion = nullptr;
    MarkingOutPanel* panels[2] = {};
    FULL_OPTIMIZATION_METHOD* program = nullptr;
};

// A marking panel on the rough, its program chosen, the optimisation step
// checked.
inline MarkingOutPanel* PlanningPanel(FIGURE_ENTRY* rough, const char* title, int x, OBJECT* program)
{
    MarkingOutPanel* panel = NewMarkingOutPanel();
    panel->setTitle(title);
    panel->setRect(x, 0, 256, 316);
    panel->setFieldObject("modelObject", rough);
    panel->setFieldObject("optimizeProgram", program);
    if (auto* box = dynamic_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessOptimize")); box && !box->isChecked())
        box->click();
    LinkObjects(&PanelList, panel);
    return panel;
}

// Builds the sample into the open project: the roughs in the figures, the
// inclusion, "Plan" in the project's methods, a panel for each rough.
inline PlanningProject BuildPlanningProject()
{
    PlanningProject out;
    const double distances[8] = {1.0, 1.1, 0.95, 1.0, 1.05, 1.0, 0.9, 1.0};
    auto* octa = new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
    octa->setName("Octahedral rough");
    octa->placed->resetColours(NearestPaletteIndex(150, 200, 255));
    LinkObjects(&FiguresRoot, octa);
    POLYHEDRON* body = IrregularRoughBody(kIrregularPoints, kIrregularSeed);
    if (!body)
        return out;
    auto* irregular = new POLYHEDRON_ENTRY(body);
    irregular->setName("Irregular rough");
    irregular->placed->resetColours(NearestPaletteIndex(200, 230, 160));
    LinkObjects(&FiguresRoot, irregular);
    const std::unique_ptr<POLYHEDRON> solid(InclusionBody(kInclusionCentre, kInclusionHalfSize));
    IInclusion* geometry = MakeConvexInclusion();
    static_cast<PolyhedronInclusion*>(geometry)->setPolyhedron(solid.get());
    out.inclusion = new INCLUSION_3D();  // linked to the figures
    out.inclusion->setName("Irregular rough inclusion");
    out.inclusion->setGeometry(geometry);

    out.program = MakePlanProgram();
    out.roughs[0] = octa;
    out.roughs[1] = irregular;
    out.panels[0] = PlanningPanel(octa, "Octahedral rough", 0, out.program);
    out.panels[1] = PlanningPanel(irregular, "Irregular rough", 260, out.program);
    // Each rough is also the model its plan's lines are burned on.
    for (int i = 0; i < 2; ++i)
        out.panels[i]->setFieldObject("model3Object", out.roughs[i]);
    // The inclusion restricts the irregular rough's runs.
    auto* environment = static_cast<BAG*>(NewRootBag());
    environment->setName("Irregular rough inclusion");
    environment->add(out.inclusion, 1);
    out.panels[1]->setFieldObject("environObject", environment);
    // In the project's methods (not the program list of the standard
    // methods), so that it is saved with it; linked last, as a load links
    // it, so that a loaded sample saves as the same bytes.
    LinkObjects(&MethodsRoot, out.program);
    return out;
}

}  // namespace planning_sample
