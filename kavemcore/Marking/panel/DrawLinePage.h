#pragma once
// The draw-line controls on the marking panel's Line step page: the mode
// selector with its groups (marking: darkness and template; diamond and
// layer: the target boxes), "Draw lines" and "Details...", and while lines
// burn the laser indicator, "Stop lines" and the progress bar.
//
// Main thread only.

#include "KavemApi.h"

class MarkingOutPanel;
class PAGE_CONTROLS;

enum DRAW_LINE_GROUP : int {
    DRAW_LINE_GROUP_MARKING = 0,
    DRAW_LINE_GROUP_DIAMOND = 1,
    DRAW_LINE_GROUP_LAYER = 2,
    DRAW_LINE_GROUP_RUN = 3,
    DRAW_LINE_GROUP_DETAILS = 4,
    DRAW_LINE_GROUPS = 5,
};

// The page's state, owned by the process page.
struct DRAW_LINE_PAGE;
KAVEM_API void DeleteDrawLinePage(DRAW_LINE_PAGE* page);

// Builds the controls into the step page's list (their groups nested in
// it), listens to the panel's settings, hides the run group and applies
// the mode rule.
KAVEM_API DRAW_LINE_PAGE* BuildDrawLinePage(MarkingOutPanel* panel, PAGE_CONTROLS* step);
// The settings listener off (before the settings go).
KAVEM_API void StopDrawLinePage(MarkingOutPanel* panel);
KAVEM_API PAGE_CONTROLS* DrawLineGroup(MarkingOutPanel* panel, int group);
// While lines burn the run group shows in place of the details group
// (running false: back); nothing without the page.
KAVEM_API void ShowDrawLineRun(MarkingOutPanel* panel, bool running);

// Mode rule: the marking, diamond and layer groups hidden, then the one of
// the selector's mode shown (diamond for 1 and 2, layer for 3, marking
// otherwise or without a selector).
KAVEM_API void ApplyDrawLineMode(MarkingOutPanel* panel);
// For type 2 and the ids 16, 17, 18, 21, 23, 27, 30-33 the box of the
// option's name takes the option's value (0 when unreadable); the rest is
// ignored.
KAVEM_API void RefreshDrawLineOption(MarkingOutPanel* panel, int id, int type);
// All ten boxes.
KAVEM_API void RefreshDrawLineOptions(MarkingOutPanel* panel);
// The zoom system's templates (values 102-104) offered to "drawLineTemplate"
// as user choices, then the selected one (value 103) chosen again.
KAVEM_API void LoadDrawLineTemplates(MarkingOutPanel* panel);
// "Copy...": a clone "Copy of <name>" (or an empty "Line template") handed
// to the zoom system's list, the chooser refreshed.
KAVEM_API void CopyDrawLineTemplate(MarkingOutPanel* panel);
// "Details...": the values of option 77 in "Line data details"; nothing
// when it is clear.
KAVEM_API void OpenDrawLineDetails(MarkingOutPanel* panel);
// "Draw lines": readiness once, the template lines collected, then the
// preview with option 42 set, else burned as form lines.
KAVEM_API void DrawTemplateLines(MarkingOutPanel* panel);
