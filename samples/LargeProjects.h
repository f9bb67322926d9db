#pragma once
// Large projects made from the planning sample, for the load and save
// benchmarks and the test that their bytes stay the same: n copies of the
// irregular rough (each with its inclusion, environment bag and marking
// panel), or the irregular rough on one panel with n solutions.

#include "PlanningRoughs.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/FigureTypes.h"
#include "Marking/solution/Marking.h"

#include <string>

namespace large_projects {

// n irregular roughs with a panel each, all planned by one "Plan" linked
// last in the project's methods. False when a body cannot be made.
inline bool BuildRoughCopies(int n)
{
    FULL_OPTIMIZATION_METHOD* program = planning_sample::MakePlanProgram();
    for (int i = 0; i < n; ++i) {
        POLYHEDRON* body =
            planning_sample::IrregularRoughBody(planning_sample::kIrregularPoints, planning_sample::kIrregularSeed);
        if (!body)
            return false;
        const std::string name = "Irregular rough " + std::to_string(i + 1);
        auto* rough = new POLYHEDRON_ENTRY(body);
        rough->setName(name.c_str());
        rough->placed->resetColours(NearestPaletteIndex(200, 230, 160));
        LinkObjects(&FiguresRoot, rough);
        const std::unique_ptr<POLYHEDRON> solid(
            planning_sample::InclusionBody(planning_sample::kInclusionCentre, planning_sample::kInclusionHalfSize));
        IInclusion* geometry = MakeConvexInclusion();
        static_cast<PolyhedronInclusion*>(geometry)->setPolyhedron(solid.get());
        auto* inclusion = new INCLUSION_3D();  // linked to the figures
        inclusion->setName((name + " inclusion").c_str());
        inclusion->setGeometry(geometry);
        MarkingOutPanel* panel = planning_sample::PlanningPanel(rough, name.c_str(), (i % 4) * 260, program);
        auto* environment = static_cast<BAG*>(NewRootBag());
        environment->setName((name + " inclusion").c_str());
        environment->add(inclusion, 1);
        panel->setFieldObject("environObject", environment);
    }
    LinkObjects(&MethodsRoot, program);
    return true;
}

// The irregular rough on one panel with n solutions: Brilliants of
// slightly different sizes at its centre, numbered from 1; added to the
// panel all at once, or one by one as planning runs add them.
inline bool BuildSolutions(int n, bool oneByOne = false)
{
    POLYHEDRON* body =
        planning_sample::IrregularRoughBody(planning_sample::kIrregularPoints, planning_sample::kIrregularSeed);
    if (!body)
        return false;
    auto* rough = new POLYHEDRON_ENTRY(body);
    rough->setName("Irregular rough");
    rough->placed->resetColours(NearestPaletteIndex(200, 230, 160));
    LinkObjects(&FiguresRoot, rough);
    FULL_OPTIMIZATION_METHOD* program = planning_sample::MakePlanProgram();
    MarkingOutPanel* panel = planning_sample::PlanningPanel(rough, "Irregular rough", 0, program);
    const BASIS place(getIdentitySpin(), DEVORU(0, 0, 0), 1.0, 2);
    std::vector<OBJECT*> markings;
    for (int i = 0; i < n; ++i) {
        DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
        if (!model)
            return false;
        model->scale(0.3 * (1.0 + 0.5 * (i % 100) / 100.0) / model->size());
        DIAMOND_ENTRY figure(model);
        figure.setName("Brilliant");
        figure.move(place);
        auto* diamond = new DIAMOND_STORAGE;
        diamond->assignFromFigure(figure);
        auto* marking = new MARKING;
        marking->setNumber(i + 1);
        marking->addDiamond(diamond);
        marking->updateName();
        if (oneByOne)
            panel->addSolutionRow(marking);
        else
            markings.push_back(marking);
    }
    panel->addSolutionRows(markings);
    LinkObjects(&MethodsRoot, program);
    return true;
}

}  // namespace large_projects
