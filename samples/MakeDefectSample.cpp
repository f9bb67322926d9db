// Writes a project holding a built-in Brilliant and a defect demo whose
// maker context works on it: read back, the context is announced, so that
// an open scene panel shows it as a defect-finder row.
// Usage: make_defect_sample <project file>.

#include "api/EngineRegistries.h"
#include "Diamond/CuttingRegistry.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "scan/defects/DefectDemo.h"
#include "scan/defects/DefectFinderObjects.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_defect_sample <project file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    if (!model) {
        std::fprintf(stderr, "make_defect_sample: no Brilliant model\n");
        return 1;
    }
    auto* figure = new DIAMOND_ENTRY(model);
    figure->setName("Brilliant");
    LinkObjects(&FiguresRoot, figure);
    auto* context = new DF_OBJECT;
    context->flags |= OBJECT_DELETE_UNLINKED;
    context->setName("DFObject");
    context->model.set(figure);
    MakeDefectDemo(context, figure);
    if (!SaveProject(argv[1], 0, 0)) {
        std::fprintf(stderr, "make_defect_sample: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
