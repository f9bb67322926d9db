// Writes a project holding a built-in Brilliant with one sawing layer
// across its middle, in pure red.
// Usage: make_layer_sample <project file>.

#include "api/EngineRegistries.h"
#include "Diamond/CuttingRegistry.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "mainlib/Bitmap8.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_layer_sample <project file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    if (!model) {
        std::fprintf(stderr, "make_layer_sample: no Brilliant model\n");
        return 1;
    }
    auto* figure = new DIAMOND_ENTRY(model);
    figure->setName("Brilliant");
    LinkObjects(&FiguresRoot, figure);
    auto* layer = new OBJECT_LAYER(figure);
    layer->setName("Saw");
    layer->colour1 = NearestPaletteIndex(255, 0, 0);
    layer->update();
    if (!SaveProject(argv[1], 0, 0)) {
        std::fprintf(stderr, "make_layer_sample: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
