#pragma once
// Small entry points through which the rest of the engine works on the
// marking panel without holding it: each looks the panel up anew
// (GetMarkingPanel) and answers null, 0 or false, or does nothing, when
// none is open. MARKING_PANEL_REMOTE lets a worker thread ask the panel
// for actions that must run on the main thread.
//
// Main thread only, except MARKING_PANEL_REMOTE::request.

#include "KavemApi.h"

#include <memory>
#include <vector>

class BAG;
class CONTOUR;
class CONTOUR_THRESHOLD;
class DISTORTION_MAP;
class PANEL_CONTOUR_REQUEST;
class SCENE_PANEL;
class HashTable;
class MarkingOutPanel;
class OBJECT;
class OBJECT_REF;
class OPTIMIZATION_ENVIRONMENT;
class PHOTO_IMAGE;
class PtrArray;
class RUN_OBSERVER;

// A new snapshot of the panel's optimisation-environment cache, or null.
KAVEM_API OPTIMIZATION_ENVIRONMENT* GetMarkingPanelEnvironment();
// The cache (dropped first with rebuild) brought up to date.
KAVEM_API void UpdateMarkingPanelEnvironmentCache(bool rebuild);
// Each contour of the array joins the page's contour list marked.
KAVEM_API void AddContoursToMarkingPanel(PtrArray* contours);
// The station hardware's notification hook: nothing to do.
KAVEM_API void MarkingPanelHardwareNotice(void* argument);
// Reads the file into the page's background image (0 x 0 when it cannot
// be read) and updates the background indicator.
KAVEM_API void LoadMarkingPanelBackground(const char* file);
// The page's background image, or null.
KAVEM_API PHOTO_IMAGE* GetMarkingPanelBackground();
// 256: the MARKING joins the solution list unselected (0); 257: the BAG's
// members join the environment, which is rebuilt once (1); other codes 1.
KAVEM_API int OnMarkingPanelResult(int code, void* argument, void* data);
// The page's contour traced from the view's photo (null: the current
// view); named: a test contour (ProcessPage.h). Null without a photo.
KAVEM_API CONTOUR* BuildMarkingPanelContour(int named, SCENE_PANEL* view);
// The same photo cut into one contour per separate outline, appended to
// the list, and the named contour of them all answered (ProcessPage.h).
KAVEM_API CONTOUR* BuildMarkingPanelGridContours(SCENE_PANEL* view, std::vector<CONTOUR*>& list);
// The current view's photo traced into the target, named.
KAVEM_API CONTOUR* BuildMarkingPanelContourFrom(CONTOUR* target);
// A new contour request of the station bound to the panel (the numbers
// kept on it); the caller deletes it.
KAVEM_API PANEL_CONTOUR_REQUEST* MakeMarkingPanelContourRequest(int first, int second);
// The station's VoDedir model step for the panel and its model
// (GetMarkingPanelModel): its answer (scan/LargeObjectScan.h).
KAVEM_API bool RunVoDedirForMarkingPanel();
// A contour extractor of the panel for a photo: its brightness sampler
// (the "contourLevel" field's level over the panel's background) with the
// pixel offset offset plus zoom value 96 and the background correction
// mode of zoom value 97; the caller deletes it. Null without a marking
// panel.
KAVEM_API CONTOUR_THRESHOLD* MakeContourExtractor(double offset);
// The current zoom's photo transformation while the panel's process
// value 90 ("Photo transformation") is on, else null.
KAVEM_API DISTORTION_MAP* GetMarkingPanelPhotoTransform();
// The object of "modelObject", else "model3Object", else "simpleObject".
KAVEM_API OBJECT* GetMarkingPanelModel();
// FillRunContext with the panel and the holder: 1. Without the panel the
// error line "Cannot find initialization data (Marking panel).": 0.
KAVEM_API int FillRunContextFromMarkingPanel(HashTable* context, OBJECT* holder);
// A method environment from the open marking panel: FillRunContextFromMarkingPanel,
// and the panel's chosen program under "MainProgram". 1, or 0 with that error
// line without a marking panel.
KAVEM_API int LoadMarkingEnvironment(HashTable* environment, OBJECT* group);
// Names rebuilt, the list refreshed firing its selection.
KAVEM_API void RefreshMarkingPanelSolutions(MarkingOutPanel* panel);
// When idle: the owner becomes the run observer and the run's checks
// start (1); running, waiting for its checks or no panel: 0.
KAVEM_API int StartMarkingPanelRun(RUN_OBSERVER* owner);
KAVEM_API int StopMarkingPanelRun();

// Calls visit for each object of a program selector's history in list
// order: kind 0-7 a program row (D1->D1, D1->L, D1->L+D2, D2->D2, D2->L,
// L->D1, L->D2, L->L+D1+D2), 8 "optimizeProgram"; other kinds nothing.
class KAVEM_API MARKING_OBJECT_VISITOR {
public:
    virtual ~MARKING_OBJECT_VISITOR() = default;
    virtual void visit(OBJECT* object) = 0;
};
KAVEM_API void ForEachProgramRowMethod(MARKING_OBJECT_VISITOR* visitor, int kind);

// A worker's handle on the panel: a weak reference and the owner (who
// must outlive it). request runs the action on the main thread and
// returns after it; once the panel is gone it does nothing. Kinds: 0 run
// (the owner observes it), 1 delete every solution, 2 an empty marking
// shown by the marking model, 3 auto-delete dialog off (null object) or
// on, 4 "optimizeProgram" chosen, 5 the three model fields, 6
// "simpleObject", 7 "modelObject", 8 "model3Object", 9 an optimisation-
// only run; others nothing.
class KAVEM_API MARKING_PANEL_REMOTE {
public:
    MARKING_PANEL_REMOTE(MarkingOutPanel* panel, RUN_OBSERVER* owner);
    virtual ~MARKING_PANEL_REMOTE();
    MARKING_PANEL_REMOTE(const MARKING_PANEL_REMOTE&) = delete;
    MARKING_PANEL_REMOTE& operator=(const MARKING_PANEL_REMOTE&) = delete;

    virtual void request(int kind, OBJECT* object);
    virtual void destroy() { delete this; }
    // The action itself (main thread).
    void perform(int kind, OBJECT* object);

private:
    std::unique_ptr<OBJECT_REF> panel_;
    RUN_OBSERVER* owner_;  // the caller's
};
// Null without the panel.
KAVEM_API MARKING_PANEL_REMOTE* MakeMarkingPanelRemote(RUN_OBSERVER* owner);

// The process page's choices published as named objects: "optimizeProgram"
// as "Program: Full optimization", "simpleObject" as "Model1",
// "modelObject" as "Model2", "model3Object" as "Model3" (its figure, or
// null, also the marking model's parent figure).
KAVEM_API void InstallMarkingFieldCallbacks(MarkingOutPanel* panel);
// Start-up: the station's contour requests trace through the panel, and
// the motor unit's synchronised-scan test is the engine device's.
KAVEM_API void InstallMarkingPanelServices();
