// Writes a project holding a light aimed through a built-in Brilliant and a
// scene window whose window control (left of it) lists both, shown.
// Usage: make_light_sample <project file>.

#include "api/EngineRegistries.h"
#include "Diamond/CuttingRegistry.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "ui/painters/FineLight.h"
#include "ui/scene/WindowControl.h"

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_light_sample <project file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    RegisterFineLightType();  // as the engine's start-up does
    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    if (!model) {
        std::fprintf(stderr, "make_light_sample: no Brilliant model\n");
        return 1;
    }
    auto* figure = new DIAMOND_ENTRY(model);
    figure->setName("Brilliant");
    LinkObjects(&FiguresRoot, figure);

    // A 3 x 3 bundle aimed slantwise at the Brilliant's middle from three
    // units away, so that its rays show in any view.
    auto* light = new FINE_LIGHT;
    const SPIN turn(DEVORU(1, 1, 0) * (1 / std::sqrt(2.0)), 2.2);
    const BASIS turned(turn, DEVORU(0, 0, 0), 1.0, 0);
    const DEVORU direction = turned(DEVORU(0, 0, 1));
    light->placement = BASIS(turn, -3.0 * direction, 1.0, 0);
    light->figure.set(figure);
    light->size = 0.5;
    light->step = 0.2;

    auto* window = new SCENE_WINDOW(560, 60, 400, 300, "SCENE: View");
    WINDOW_CONTROL* control = window->openControl();
    // Left of the window, so that the rows' buttons show whole.
    control->setRect(260, 60, WINDOW_CONTROL_WIDTH, 5 * WINDOW_ROW_HEIGHT + 72);
    control->addEntry(figure);
    control->addEntry(light);

    if (!SaveProject(argv[1], 0, 0)) {
        std::fprintf(stderr, "make_light_sample: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
