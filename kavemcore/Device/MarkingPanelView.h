#pragma once
// The marking panel as the areas beneath its own code see it: showing a
// marking in it, making a marking of one stored diamond and reading the
// diamonds of the marking it shows. The marking panel's code installs the
// hooks; without them nothing is shown and there is no current marking.
//
// Main thread only.

#include "KavemApi.h"

#include <vector>

class CONTOUR_THRESHOLD;
class DIAMOND_STORAGE;
class OBJECT;

struct KAVEM_API MARKING_PANEL_HOOKS {
    // Shows a copy of the marking under the label; the marking stays the
    // caller's.
    void (*show)(OBJECT* marking, const char* label) = nullptr;
    // A new marking (the caller's) that takes the stored diamond over.
    OBJECT* (*makeMarking)(DIAMOND_STORAGE* diamond) = nullptr;
    // The stored diamonds of the shown marking in order (not the caller's);
    // none without one.
    void (*currentDiamonds)(std::vector<DIAMOND_STORAGE*>& out) = nullptr;
    // A new background-level object from the panel's contour level
    // settings (the caller deletes it).
    CONTOUR_THRESHOLD* (*makeBackgroundLevels)() = nullptr;
    // The open panel's cached solution data (made empty when it has none);
    // null without a marking panel.
    OBJECT* (*solutionCache)(int argument) = nullptr;
    // The stone-position reference the panel keeps (not the caller's; null
    // without one) and its replacement (the panel takes the object).
    OBJECT* (*stoneReference)() = nullptr;
    void (*setStoneReference)(OBJECT* reference) = nullptr;
    // The open panel follows a change of the model it shows.
    void (*update)() = nullptr;
};

KAVEM_API void SetMarkingPanelHooks(const MARKING_PANEL_HOOKS& hooks);
KAVEM_API const MARKING_PANEL_HOOKS& MarkingPanelHooks();

// Shows a copy of the marking labelled "Marking: " and its name, then
// repaints. False (nothing shown) without a marking or without the hook.
KAVEM_API bool ShowMarkingInMarkingPanel(OBJECT* marking);
// The marking panel's background levels (the caller's); null without the
// hook or when the panel gives none.
KAVEM_API CONTOUR_THRESHOLD* MakeMarkingPanelBackgroundLevels();
// The marking panel's cached solution data; null without the hook or
// without an open marking panel.
KAVEM_API OBJECT* MarkingPanelSolutionCache(int argument);
// The open marking panel follows a changed model; nothing without the
// hook.
KAVEM_API void TellMarkingPanelToUpdate();
// The panel's stone-position reference; null without one or the hook.
KAVEM_API OBJECT* MarkingPanelStoneReference();
// Gives the panel a new reference (deleted without the hook).
KAVEM_API void SetMarkingPanelStoneReference(OBJECT* reference);
// The stored diamonds of the marking the panel shows.
KAVEM_API std::vector<DIAMOND_STORAGE*> CurrentMarkingDiamonds();
