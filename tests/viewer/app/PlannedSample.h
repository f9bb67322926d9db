#pragma once
// The planning sample with a Brilliant planned into each rough by the
// engine's own placement, saved by the engine as a project file.

#include "PlanningRoughs.h"

#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "Marking/programs/MethodFiles.h"
#include "document/DiamondStorage.h"
#include "document/Project.h"
#include "scan/InternalPlacementRun.h"

#include <memory>
#include <string>

namespace planned_sample {

// Builds the sample into the open project, plans each rough and saves the
// project at path; masses gets each rough's diamond mass. False when a
// rough could not be planned or the file not written.
inline bool WritePlannedPlanningSample(const std::string& path, double masses[2])
{
    RegisterMethodTypes();
    const planning_sample::PlanningProject project = planning_sample::BuildPlanningProject();
    if (!project.program)
        return false;
    for (int r = 0; r < 2; ++r) {
        std::unique_ptr<DIAMOND_PRICE> cut(MakeDefaultBrilliantModel());
        InternalPlacementRequest request;
        request.rough = project.roughs[r];
        request.cut = cut.get();
        request.start = CONFORM(SPIN().setIdentity(), DEVORU(0, 0, 0), 0.05);
        request.noAppraisal = true;
        DIAMOND_PRICE* placed = nullptr;
        CONFORM at;
        if (!RunInternalPlacement(&placed, &at, request) || !placed)
            return false;
        auto* stored = new DIAMOND_STORAGE(placed);
        stored->placement = BASIS(at, 0);
        stored->mass = placed->mass();
        stored->roundedMass = placed->roundedMass();
        masses[r] = stored->mass;
        auto* marking = new MARKING;
        marking->setNumber(1);
        marking->addDiamond(stored);
        marking->updateName();
        project.panels[r]->addSolutionRow(marking);
    }
    return SaveProject(path.c_str(), 0, 0);
}

}  // namespace planned_sample
