// Writes the planning sample: two roughs to be planned, each on a marking
// panel of its own whose optimisation program is "Plan" (one optimisation
// step: the panel's first diamond, a Brilliant, placed in the rough by the
// engine's own placement and priced by the built-in price list). The
// first rough is the octahedral crystal of the viewer's sample; the
// second, irregular one is the convex hull of points on a squashed
// sphere, with one small inclusion inside.
// Usage: make_planning <project file>.

#include "PlanningRoughs.h"

#include "api/EngineRegistries.h"
#include "appraise/TextAppraiser.h"
#include "Diamond/CuttingRegistry.h"
#include "document/Project.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_planning <project file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    MakeBuiltInAppraiser();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);
    const planning_sample::PlanningProject project = planning_sample::BuildPlanningProject();
    if (!project.program) {
        std::fprintf(stderr, "make_planning: the planning project could not be built\n");
        return 1;
    }
    if (!SaveProject(argv[1], 0, 0)) {
        std::fprintf(stderr, "make_planning: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
