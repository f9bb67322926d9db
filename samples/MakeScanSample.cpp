// Writes the scanned sample: the simulated station's stone scanned as a
// marking run scans it, the engine started as it starts beside the
// program. A marking panel runs its photo step (a sweep of contour photos
// of the stone in the holder) and its model step (the contour model
// builder intersects the contours' bodies): the stone's complex model
// "Complex" and its simple model "Simple" become the panel's models. The
// contours are left out of the file; the panel's program is "Plan", its
// optimisation step checked, ready to plan the stone and burn its lines.
// Usage: make_scan_sample <project file>.

#include "PlanningRoughs.h"

#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/PhotoFrameSettings.h"
#include "api/EngineStart.h"
#include "document/DeleteObjects.h"
#include "document/Project.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "ui/contours/ContourList.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Photo positions of the half turn (the panel's "Base number"): enough for
// the stone's outline, few enough for a quick build.
constexpr int kBaseNumber = 24;
// The working frame's bottom inset for the scan: the frame ends across the
// holder that carries the stone, so that every silhouette runs out of the
// frame there (one closed inside the frame gives no body). The frame the
// engine started with is put back before the project is saved.
constexpr int kScanFrameBottom = 172;

void SetBox(MarkingOutPanel* panel, const char* name, bool on)
{
    if (auto* box = dynamic_cast<TOGGLE_BUTTON*>(panel->findControl(name)); box && box->isChecked() != on)
        box->click();
}

// The run of the panel's checked steps, served here until it has ended;
// false when it did not end in ten minutes.
bool RunToTheEnd(MarkingOutPanel* panel)
{
    RunProcessPanel(panel, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while ((ProcessRunning(panel) || ProcessRunWorkerCount() > 0) && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    return !ProcessRunning(panel) && ProcessRunWorkerCount() == 0;
}

// What the run said, for a failure's report.
void PrintTerminal()
{
    DrainTerminalQueue();
    std::string text;
    if (TerminalView* view = InstalledTerminalView(); view && view->text(text))
        std::fputs(text.c_str(), stderr);
}

bool IsNamedFigure(OBJECT* object, const char* name)
{
    return IsFigure(object) && object->getName() && std::strcmp(object->getName(), name) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_scan_sample <project file>\n");
        return 2;
    }
    StartEngine();
    MarkingOutPanel* panel = NewMarkingOutPanel();
    panel->setTitle("Scanned stone");
    panel->setRect(0, 0, 256, 316);
    LinkObjects(&PanelList, panel);
    int frame[4] = {};
    GetFrame1Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    SetFrame1Pixels(frame[0], frame[1], frame[2], kScanFrameBottom);
    int base = kBaseNumber;
    panel->processValues()->setValue(114, PROPERTY_INT, &base);
    SetBox(panel, "useProcessPCM", true);
    SetBox(panel, "useProcessModel", true);
    const bool ran = RunToTheEnd(panel);
    OBJECT* complex = panel->getFieldObject("model3Object");
    if (!ran || !IsNamedFigure(complex, "Complex") || !IsNamedFigure(panel->getFieldObject("simpleObject"), "Simple")) {
        PrintTerminal();
        std::fprintf(stderr, "make_scan_sample: the scan made no models (%s)\n", ran ? "no figure" : "no end");
        ShutdownEngine();
        return 1;
    }
    DeleteObject(&ContourList);
    SetFrame1Pixels(frame[0], frame[1], frame[2], frame[3]);
    SetBox(panel, "useProcessPCM", false);
    SetBox(panel, "useProcessModel", false);
    SetBox(panel, "useProcessOptimize", true);
    FULL_OPTIMIZATION_METHOD* program = planning_sample::MakePlanProgram();
    panel->setFieldObject("optimizeProgram", program);
    LinkObjects(&MethodsRoot, program);
    const bool saved = SaveProject(argv[1], 0, 0);
    ShutdownEngine();
    if (!saved) {
        std::fprintf(stderr, "make_scan_sample: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
