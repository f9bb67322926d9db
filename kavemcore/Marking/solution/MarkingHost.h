#pragma once
// The marking panel as the run beneath it sees it (MARKING_HOST): the
// panel's controls, fields and process values a run reads, the solutions
// and environment it hands over, and the process page's state it changes.
// The marking-out panel implements it; the panel's creation and the
// engine's start-up install the resolver that answers the host of a panel
// object. Without a marking panel (or the resolver) there is no host.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <string>
#include <vector>

class BAG;
class DIAMOND_STORAGE;
class LIST_CONTROL;
class LIST_NODE;
class MARKING;
class NAMED_PANEL;
class OBJECT;
class OBJECT_COMBO;
class OBJECT_REF;
class OPTIMIZATION_ENVIRONMENT;
class PHOTO_IMAGE;
class PROCESS_VALUES;
struct MARKING_PANEL_RUN;

enum : int {
    MARKING_PANEL_TYPE = 1097,
};

// 1 for an object of the marking panel's type, else 0 (null too).
KAVEM_API int IsMarkingPanel(const OBJECT* object);

class KAVEM_API MARKING_HOST {
public:
    // The panel itself: its named controls and value fields, its window,
    // and the object a reference to the panel holds.
    virtual NAMED_PANEL* hostPanel() = 0;

    // ---- Fields and values ----
    // The numbered settings of the panel's process (made on first use).
    virtual PROCESS_VALUES* processValues() = 0;
    // The object of a value field; null when empty or for an unknown name.
    virtual OBJECT* getFieldObject(const char* name) = 0;
    // The text of an object field: its object's name, else its own text.
    virtual std::string fieldText(const char* name) = 0;
    // The field's object chosen as by the user (its choice callback runs).
    virtual void chooseFieldObject(const char* name, OBJECT* object) = 0;
    // The layer selector of the Marking page.
    virtual OBJECT_COMBO* layerSelector() const = 0;

    // ---- Solutions ----
    // The solutions (all or the selected) in list order.
    virtual void collectSolutions(std::vector<MARKING*>& out, bool selectedOnly) const = 0;
    // Inserts the marking in solution order (the panel owns it from then
    // on); null when it was not taken.
    virtual LIST_NODE* addSolutionRow(OBJECT* marking, bool selected = false) = 0;
    // A clone of the marking (the caller's; null: the marking model's,
    // rebuilt from its figures) becomes the only selected solution with
    // the flags, numbered with the offset: 1; without a marking to add: 0.
    virtual int addSolution(MARKING* marking, uint32_t flags, int numberOffset) = 0;
    virtual void colourSolutionRows() = 0;
    virtual void renameSolutions() = 0;
    virtual void refreshSolutionList(bool fireSelection) = 0;
    // True when the marking is on the solution list.
    virtual bool holds(const OBJECT* marking) const = 0;
    // Takes the marking off the list (not deleted: the caller's from then
    // on): 0 when it was not listed, else 1.
    virtual int removeSolution(MARKING* marking) = 0;
    // The marking the panel shows (the panel's), or null.
    virtual MARKING* currentMarking() const = 0;

    // ---- Environment ----
    // The environment bag (made from the environment list's rows when the
    // field is empty); null without one.
    virtual BAG* getEnvironObject() = 0;
    // Adds the object to the bag with the flags (null: none added); with
    // rebuild the bag is renewed first and the list rebuilt afterwards.
    virtual void addToEnvironment(OBJECT* object, uint32_t flags, bool rebuild) = 0;
    virtual void refreshEnvironmentList() = 0;
    virtual LIST_CONTROL* environmentList() const = 0;
    // The optimisation-environment cache brought up to date (dropped first
    // with rebuild), and a new snapshot of it (null without a cache).
    virtual void updateOptimizationEnvironmentCache(bool rebuild) = 0;
    virtual OPTIMIZATION_ENVIRONMENT* buildOptimizationEnvironment() = 0;
    // The fixed diamonds of the shown marking (MARKING_MODEL::
    // collectFixedDiamonds) and a clone of a slot's stored diamond (null
    // for none).
    virtual void collectFixedDiamonds(MARKING* out, int* flags, int flagCount, OBJECT* bag, double size,
                                      OBJECT* owner) = 0;
    virtual DIAMOND_STORAGE* storedDiamond(int slot) = 0;

    // ---- The process page ----
    // The run's fields on the panel (Marking/process/ProcessRun.h), freed
    // with it: null until made; make makes them.
    virtual MARKING_PANEL_RUN* runFields(bool make) = 0;
    // The run's status text (up to 400 characters).
    virtual void setProcessStatus(const char* text) = 0;
    // The contour list's rows: a contour added as a marked row; all rows
    // cleared; the live objects of the marked rows in row order (none
    // before the page was made).
    virtual void addContourRow(OBJECT* contour) = 0;
    virtual void clearContourRows() = 0;
    virtual void markedContourRows(std::vector<OBJECT*>& out) = 0;
    // The page's background photo; null without one.
    virtual PHOTO_IMAGE* backgroundImage() = 0;
    // The contour a run's preview put on the current view last.
    virtual OBJECT_REF& previewedContour() = 0;
    // The base contour of a run (a contour, else none).
    virtual void setBaseContour(OBJECT* contour) = 0;
    // The draw-line controls of the Line step show the run's (running) or
    // the details' group.
    virtual void showDrawLineRun(bool running) = 0;

protected:
    ~MARKING_HOST() = default;
};

// The host of a marking panel object; null for anything else, or without
// the resolver.
KAVEM_API MARKING_HOST* MarkingHostOf(OBJECT* object);
// The host of the first marking panel linked to the panel list, or null.
KAVEM_API MARKING_HOST* GetMarkingHost();

// The marking panel's resolver: the host of an object of the panel's type.
typedef MARKING_HOST* (*MARKING_HOST_OF)(OBJECT* panel);
KAVEM_API void SetMarkingHostResolver(MARKING_HOST_OF resolve);
