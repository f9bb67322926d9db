/*
 * Fits one plane to four chosen figures and, on request, makes it the current holder plane. Both
 * buttons gather the figures' geometry through ChosenModels and pass it to ReportHolderPlane; test
 * stops at the report, while set also stores the plane and raises an event.
 */
#include "Toy/HolderPlanePanel.h"

#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "scan/HolderPlaneFit.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"

namespace {

constexpr int kHolderPlaneChanged = 0x1F11;

int PressHolderTest(void* panel)
{
    static_cast<HOLDER_PLANE_PANEL*>(panel)->test();
    return 1;
}

int PressHolderSet(void* panel)
{
    static_cast<HOLDER_PLANE_PANEL*>(panel)->set();
    return 1;
}

}  // namespace

HOLDER_PLANE_PANEL::HOLDER_PLANE_PANEL() : EDIT_PANEL(nullptr, 650, 180, 160, 232, "Holder Plane3d")
{
    const char* const turns[4] = {"  0", " 90", "180", "270"};
    const int comboY[4] = {30, 56, 82, 108};
    // The index carries the turn, i times 90 degrees, from the label through the combo to the
    // models array: figures[2] is the scan at 180.
    for (int i = 0; i < 4; ++i) {
        labels[i] = new TEXT_LABEL(window, 10, 35 + 25 * i, turns[i]);
        figures[i] = new OBJECT_COMBO(this, 40, comboY[i], 112);
        figures[i]->addFilter(&IsFigure);
        figures[i]->attach();
    }
    testButton = MakeCaptionButton(window, 16, 180, 60, 30, "Test", &PressHolderTest, this,
                                   "Fit the holder plane to the four figures");
    setButton = MakeCaptionButton(window, 86, 180, 60, 30, "Set", &PressHolderSet, this,
                                  "Fit the holder plane and make it the current one");
}

HOLDER_PLANE_PANEL::~HOLDER_PLANE_PANEL() = default;

namespace {

// The figures' geometry, null for an empty combo or a figure without one.
void ChosenModels(OBJECT_COMBO* const figures[4], const PLACED_POLYHEDRON* models[4])
{
    for (int i = 0; i < 4; ++i) {
        OBJECT* object = figures[i]->getObject();
        // The type test must come before the cast. An empty slot stays null in its place, so the
        // other figures keep their turns. The pointers are borrowed from the figures.
        models[i] = object && IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object)->placed : nullptr;
    }
}

}  // namespace

bool HOLDER_PLANE_PANEL::test()
{
    const PLACED_POLYHEDRON* models[4];
    ChosenModels(figures, models);
    return ReportHolderPlane(models);
}

void HOLDER_PLANE_PANEL::set()
{
    const PLACED_POLYHEDRON* models[4];
    ChosenModels(figures, models);
    PLANE plane;
    // After a failed fit the current plane stays and no event is raised.
    if (!ReportHolderPlane(models, &plane))
        return;
    StoreHolderPlane(plane);
    // Raised after the store, so that a handler reading the holder plane finds the new one.
    RaiseEvent(kHolderPlaneChanged, nullptr);
}

int OpenHolderPlanePanel()
{
    auto* panel = new HOLDER_PLANE_PANEL;
    RepaintDesktop();
    panel->show(1);
    // The answer is 1 whatever show returns.
    return 1;
}
