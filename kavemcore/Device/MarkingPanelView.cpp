/*
 * Forwards requests for the marking panel to a table of hooks set from elsewhere. Each function
 * tests its own hook and without it answers null, false or an empty list, or does nothing.
 */
#include "Device/MarkingPanelView.h"
#include "glue_vc/HookTable.h"

#include "mainlib/Object.h"
#include "mainlib/Desktop.h"

#include <string>

namespace {

// Made on first use, so it is ready even for calls during static initialization.
MARKING_PANEL_HOOKS& Hooks()
{
    static MARKING_PANEL_HOOKS hooks;
    return hooks;
}

}  // namespace

// Copies the whole table: a hook left empty in the new one is gone.
void SetMarkingPanelHooks(const MARKING_PANEL_HOOKS& hooks) { Hooks() = hooks; }

const HookEntry kHookMarkingPanelHooks("MarkingPanelHooks",
                                       [] { return Hooks().show && Hooks().makeMarking && Hooks().currentDiamonds; });

const MARKING_PANEL_HOOKS& MarkingPanelHooks() { return Hooks(); }

bool ShowMarkingInMarkingPanel(OBJECT* marking)
{
    if (!marking || !Hooks().show) {
        return false;
    }
    // The label lives only until the hook returns; a null name leaves "Marking: ".
    const char* name = marking->getName();
    const std::string label = std::string("Marking: ") + (name ? name : "");
    Hooks().show(marking, label.c_str());
    RepaintDesktop();
    return true;
}

OBJECT* MarkingPanelStoneReference()
{
    return Hooks().stoneReference ? Hooks().stoneReference() : nullptr;
}

void SetMarkingPanelStoneReference(OBJECT* reference)
{
    // Ownership passes to this function: without a hook the reference is deleted here, so the
    // caller must not use it afterwards.
    if (Hooks().setStoneReference)
        Hooks().setStoneReference(reference);
    else
        delete reference;
}

OBJECT* MarkingPanelSolutionCache(int argument)
{
    return Hooks().solutionCache ? Hooks().solutionCache(argument) : nullptr;
}

void TellMarkingPanelToUpdate()
{
    if (Hooks().update)
        Hooks().update();
}

std::vector<DIAMOND_STORAGE*> CurrentMarkingDiamonds()
{
    std::vector<DIAMOND_STORAGE*> diamonds;
    if (Hooks().currentDiamonds) {
        Hooks().currentDiamonds(diamonds);
    }
    return diamonds;
}

CONTOUR_THRESHOLD* MakeMarkingPanelBackgroundLevels()
{
    return Hooks().makeBackgroundLevels ? Hooks().makeBackgroundLevels() : nullptr;
}
