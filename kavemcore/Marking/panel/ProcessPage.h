#pragma once
// The marking panel's "Process" page: the step boxes and run controls at
// the top, the step tab bar with its Photo, Contour, Line, Model and
// Optimize pages, the listener that keeps the controls in step with the
// process values, the background image with its indicator, the holder
// menu, and the page's part "MPP6" of the panel record.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CONTOUR;
struct DRAW_LINE_PAGE;
class LIST_MODEL;
class MarkingOutPanel;
class SCENE_PANEL;
class OBJECT;
class OBJECT_REF;
class PAGE_CONTROLS;
class PHOTO_IMAGE;
class RECORD_INPUT;
class STREAM;
class TAB_BAR;

// The page's state, owned by the panel (freed with it).
struct KAVEM_API MARKING_PROCESS_PAGE {
    MARKING_PROCESS_PAGE();
    ~MARKING_PROCESS_PAGE();
    MARKING_PROCESS_PAGE(const MARKING_PROCESS_PAGE&) = delete;
    MARKING_PROCESS_PAGE& operator=(const MARKING_PROCESS_PAGE&) = delete;

    MarkingOutPanel* panel = nullptr;  // the engine events' key is the page
    PAGE_CONTROLS* steps[5] = {};  // Photo, Contour, Line, Model, Optimize
    PAGE_CONTROLS* unplaced = nullptr;  // step boxes the page does not show
    TAB_BAR* stepBar = nullptr;
    int stepPage = 1;
    std::unique_ptr<PHOTO_IMAGE> background;
    // The page's contour list: its rows' objects and states.
    struct ROW {
        OBJECT_REF* ref;
        uint32_t state;
    };
    std::vector<ROW> contours;
    OBJECT_REF* previousContour;  // the contour shown last on the view
    OBJECT_REF* lastTestContour;
    OBJECT_REF* baseContour;  // "setBaseContour" of a run
    bool listening = false;
    // The arguments of the boxes that set a process value.
    struct BOX_VALUE {
        MarkingOutPanel* panel;
        int id;
    } boxes[6] = {};
    // The arguments of the object fields' typed-text callbacks.
    struct TYPED {
        MarkingOutPanel* panel;
        const char* name;
    } typed[9] = {};
    // The draw-line controls of the Line step (Marking/panel/DrawLinePage.h).
    DRAW_LINE_PAGE* drawLine = nullptr;
};

// The page's integer and real fields in record order.
KAVEM_API extern const char* const PROCESS_INT_FIELDS[12];
KAVEM_API extern const char* const PROCESS_REAL_FIELDS[8];

// What "MPP6" holds beside the object fields (the panel reads those).
struct KAVEM_API PROCESS_RECORD {
    uint32_t tag = 0;
    int32_t stepPage = 1;
    std::vector<int32_t> ints;
    uint32_t stepMask = 0;
    std::vector<double> reals;
    std::vector<std::pair<OBJECT*, uint32_t>> contourRows;
};

// The page's state (made on first use).
KAVEM_API MARKING_PROCESS_PAGE* ProcessPageOf(MarkingOutPanel* panel);
// Builds the page's controls on the panel's page pageIndex (the run
// controls on none).
KAVEM_API void BuildProcessPage(MarkingOutPanel* panel, int pageIndex);
// The status text of the run (up to 400 characters).
KAVEM_API void SetProcessStatus(MarkingOutPanel* panel, const char* text);
// The step page k (1..5; else 1) shown, its tab selected.
KAVEM_API void ShowStepPage(MarkingOutPanel* panel, int k);
// The step pages but the current one hidden again (after the panel page
// was shown).
KAVEM_API void RefreshStepPages(MarkingOutPanel* panel);
// The listener off the process values (before they go).
KAVEM_API void RemoveParameterListener(MarkingOutPanel* panel);

// The field's value written as value id (double); refused: value id shown.
KAVEM_API void ApplyRealField(MarkingOutPanel* panel, const char* name, int id);
// Red (255, 0, 0) without a background image, else green (0, 255, 0).
KAVEM_API void UpdateBackgroundIndicator(MarkingOutPanel* panel, bool redraw);
// The holder menu's actions: index >= 0 a holder, -1 out of the holder,
// -2 the current view's green frame; the loop woken in every case.
KAVEM_API void SelectHolderPosition(MarkingOutPanel* panel, int index);
KAVEM_API void SetHolderKind(MarkingOutPanel* panel, int kind);
// A contour traced from the view's photo image (null: the current view)
// at the "contourLevel" threshold; null without a photo image. Named: it
// is called "Test." and the "contourObject" format of the next test
// number, listed in the contour list and the page's rows, and becomes the
// last test contour.
// With process value 80 set and a background image of the photo's size,
// a pixel counts by its brightness over the background's (a pixel as
// bright as the background is white). With a target the contour's data
// goes into it (answered) instead of a new contour.
KAVEM_API CONTOUR* BuildContourFromPhoto(MarkingOutPanel* panel, SCENE_PANEL* view, bool named,
                                         CONTOUR* target = nullptr);
// The same from a photo image of the caller's (null or another object:
// null).
KAVEM_API CONTOUR* BuildContourFromImage(MarkingOutPanel* panel, OBJECT* picture, bool named,
                                         CONTOUR* target = nullptr);
// The view's photo (null: the page's view) traced as BuildContourFromPhoto
// does, one contour per separate outline appended to list (the caller's),
// and the contour of all outlines together answered: a named test contour
// carrying the camera pixel size as its halfSize. Null without a photo
// image or an outline.
KAVEM_API CONTOUR* BuildGridContoursFromPhoto(MarkingOutPanel* panel, SCENE_PANEL* view,
                                              std::vector<CONTOUR*>& list);
// The object field's object chosen as by the user (its choice callback
// runs); a field without a combo just takes it.
KAVEM_API void ChooseFieldObject(MarkingOutPanel* panel, const char* name, OBJECT* object);
// The contours and figures selected in a dragged list: how many the
// page's contour list takes; with perform they join it as marked rows.
// The contour list's selection as the basis list: a single marked contour
// goes on the current view, which takes the inverse of its camera
// placement.
KAVEM_API void ChooseBasisContour(MarkingOutPanel* panel);
KAVEM_API int DropOnContourList(MarkingOutPanel* panel, LIST_MODEL* dragged, bool perform);
// All rows of the page's contour list marked (bit 0 of their state), or
// none; the list button shows the counts.
KAVEM_API void SelectContourRows(MarkingOutPanel* panel, bool all);
// "photoNameObject" and "currentPicture" show the current object's photo
// name and photo; "cameraState" follows the camera switch.
KAVEM_API void RefreshPhotoControls(MarkingOutPanel* panel);
// Adds the contour as a marked row of the page's contour list.
KAVEM_API void AddContourRow(MarkingOutPanel* panel, OBJECT* contour, uint32_t state = 1);
KAVEM_API void ClearContourRows(MarkingOutPanel* panel);

// The record after the object fields' part: sizes, write, read (nothing
// changes on a bad record: the stream error) and apply.
KAVEM_API int ProcessRecordTailSize(MarkingOutPanel* panel, STREAM& stream);
KAVEM_API int ProcessRecordHeadSize();
KAVEM_API void WriteProcessRecordHead(MarkingOutPanel* panel, STREAM& stream);
KAVEM_API void WriteProcessRecordTail(MarkingOutPanel* panel, STREAM& stream);
KAVEM_API void ReadProcessRecordHead(RECORD_INPUT& in, uint32_t tag, PROCESS_RECORD& out);
// Reads the process values' sections straight into the panel's values.
KAVEM_API void ReadProcessRecordTail(MarkingOutPanel* panel, RECORD_INPUT& in, PROCESS_RECORD& out);
KAVEM_API void ApplyProcessRecord(MarkingOutPanel* panel, const PROCESS_RECORD& record);
// After a load: holder values, background, every step box cleared.
KAVEM_API void AwakeProcessPage(MarkingOutPanel* panel);
