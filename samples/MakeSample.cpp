// Writes the viewer's sample planning project: a rough (an octahedral
// crystal) on a marking panel, a built-in Brilliant planned in it as one
// solution, and one inclusion (a group defect of three points) in the
// rough. Usage: make_sample <path of the project file>.

#include "Device/EngineRegistries.h"
#include "Device/TypeRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/Marking.h"
#include "Marking/MarkingOutPanel.h"
#include "api/VersionObjects.h"
#include "crystal/Octahedron.h"
#include "document/DiamondStorage.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/Project.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample <project file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);

    // The rough: a slightly uneven octahedron around the origin.
    const double distances[8] = {1.0, 1.1, 0.95, 1.0, 1.05, 1.0, 0.9, 1.0};
    auto* rough = new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
    rough->setName("Stone");
    LinkObjects(&FiguresRoot, rough);

    // One inclusion inside it.
    GROUP_DEFECT* cloud = MakeGroupDefect(rough);
    cloud->setName("Cloud");
    cloud->addPoint(DEVORU(0.2, 0.1, -0.1));
    cloud->addPoint(DEVORU(0.25, 0.15, -0.05));
    cloud->addPoint(DEVORU(0.2, 0.2, -0.15));
    cloud->nextPoint();
    cloud->computeFrame();

    // The plan: one Brilliant in the rough.
    auto* plan = new MARKING;
    plan->setNumber(1);
    plan->setName("Brilliant plan");
    auto* brilliant = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    brilliant->placement = BASIS(getIdentitySpin(), DEVORU(0, 0, 0.1), 1.0, 2);
    plan->addDiamond(brilliant);

    MarkingOutPanel* panel = NewMarkingOutPanel();
    panel->setTitle("Stone");
    panel->setRect(0, 0, 256, 316);
    panel->setFieldObject("modelObject", rough);
    LinkObjects(&PanelList, panel);
    panel->addSolution(plan);

    if (!SaveProject(argv[1], 0, 0)) {
        std::fprintf(stderr, "make_sample: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
