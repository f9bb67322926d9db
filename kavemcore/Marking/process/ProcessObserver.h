#pragma once
// The process observer of the marking panel: the run's processes tell it
// of their children, arguments and results ("processChild",
// "processArguments", "processResults"). The panel keeps the null
// observer, which ignores them; the tree monitor records the tree with a
// snapshot of every argument and result and shows it in the "Optimization
// results" panel: the processes on the left and, for the chosen one, its
// arguments, "=======" and its results on the right.
//
// Main thread only.

#include "KavemApi.h"
#include "document/ObjectNames.h"
#include "ui/toolkit/Edit.h"

#include <memory>
#include <vector>

class Control;
class EDIT_PANEL;
class MARKING_HOST;
class OBJECT_TREE_NODE;
class OBJECT_TREE_VIEW;
class OBJECT_VIEW;
class PtrArray;
class SCROLL_VIEW;
struct Gr_box;

// The data of the three run messages: (parent, child, index) for
// "processChild"; (process, unused, object list) for the other two.
struct KAVEM_API RUN_PROCESS_MESSAGE {
    OBJECT* process;
    void* second;
    void* third;
};

typedef void (*PROCESS_OBSERVER_CALLBACK)(void* data);
// Places a control at a box of a parent's content.
typedef int (*OBSERVER_PLACE)(Control* control, const Gr_box* box, void* data);
typedef void (*OBSERVER_VISIT)(Control* control, void* data);

class KAVEM_API IObserverView {
public:
    virtual ~IObserverView() = default;
    // Makes the views on the owner's window.
    virtual void initFields(EDIT_PANEL* owner) = 0;
    // The views moved to the panel's window (null: none).
    virtual void attach(EDIT_PANEL* panel) = 0;
    virtual void layoutViews(OBSERVER_PLACE place, int x, int y, void* data) = 0;
    virtual void forEachView(OBSERVER_VISIT visit, void* data) = 0;
    virtual void getSize(int* width, int* height) = 0;
};

class KAVEM_API IProcessObserver {
public:
    virtual ~IProcessObserver() = default;
    // What can be shown, or null.
    virtual IObserverView* view() = 0;
    virtual void onChild(OBJECT* parent, OBJECT* child, int index) = 0;
    virtual void onArguments(OBJECT* process, void* ignored, PtrArray* objects) = 0;
    virtual void onResults(OBJECT* process, void* ignored, PtrArray* objects) = 0;
    virtual void setCallback(PROCESS_OBSERVER_CALLBACK callback, void* data) = 0;
    // The object chosen in the list, or null.
    virtual OBJECT* selected() = 0;
};

// Ignores everything.
KAVEM_API IProcessObserver* MakeNullProcessObserver();

// One process of the tree: named after it, with the snapshots of its
// arguments and results (owned).
class KAVEM_API PROCESS_TREE_RECORD : public NAMED_OBJECT {
public:
    PROCESS_TREE_RECORD(OBJECT* process, int index);
    ~PROCESS_TREE_RECORD() override;
    std::vector<std::unique_ptr<OBJECT>> arguments;
    std::vector<std::unique_ptr<OBJECT>> results;
    OBJECT_REF process;
    int index;
};

class KAVEM_API PROCESS_TREE_MONITOR : public IProcessObserver, public IObserverView {
public:
    PROCESS_TREE_MONITOR();
    // Closes its results panel, then deletes the records, the nodes and
    // both views.
    ~PROCESS_TREE_MONITOR() override;

    IObserverView* view() override { return this; }
    void onChild(OBJECT* parent, OBJECT* child, int index) override;
    void onArguments(OBJECT* process, void* ignored, PtrArray* objects) override;
    void onResults(OBJECT* process, void* ignored, PtrArray* objects) override;
    void setCallback(PROCESS_OBSERVER_CALLBACK callback, void* data) override;
    OBJECT* selected() override;

    void initFields(EDIT_PANEL* owner) override;
    void attach(EDIT_PANEL* panel) override;
    void layoutViews(OBSERVER_PLACE place, int x, int y, void* data) override;
    void forEachView(OBSERVER_VISIT visit, void* data) override;
    void getSize(int* width, int* height) override;

    // The node whose record refers to the process (depth first), or null.
    OBJECT_TREE_NODE* findNode(OBJECT* process) const;
    // The list shows the node's arguments, "=======" and its results (null:
    // nothing).
    void showNode(OBJECT_TREE_NODE* node);

    std::unique_ptr<OBJECT_TREE_NODE> root;
    std::unique_ptr<OBJECT_TREE_VIEW> tree;
    std::unique_ptr<OBJECT_VIEW> list;
    PROCESS_OBSERVER_CALLBACK callback = nullptr;
    void* callbackData = nullptr;
    OBJECT_REF resultsPanel;  // the open "Optimization results" panel

private:
    OBJECT_TREE_NODE* addNode(OBJECT_TREE_NODE* under, OBJECT* process, int index);
    void addSnapshots(OBJECT* process, PtrArray* objects, bool results);
};

class KAVEM_API OPTIMIZATION_RESULTS_PANEL : public EDIT_PANEL {
public:
    // 512 x 256 at (x, y): the view attached and placed in the scroll view.
    OPTIMIZATION_RESULTS_PANEL(int x, int y, IProcessObserver* observer, IObserverView* view);
    // Takes the view's controls out of the scroll view and detaches it.
    ~OPTIMIZATION_RESULTS_PANEL() override;

    std::unique_ptr<SCROLL_VIEW> scroll;
    IObserverView* view;  // the observer's
};

// The panel for the observer's view about the remembered place of panel 0;
// null (no panel) for a null view.
KAVEM_API OPTIMIZATION_RESULTS_PANEL* OpenOptimizationResultsPanel(IProcessObserver* observer, IObserverView* view);

// The marking panel's observer (the null one until another is installed).
KAVEM_API IProcessObserver* PanelProcessObserver(MARKING_HOST* panel);
// Installs an observer the panel owns from then on (null: the null one);
// the old one is deleted.
KAVEM_API void SetPanelProcessObserver(MARKING_HOST* panel, IProcessObserver* observer);
// The run's three process messages to the panel's observer: true when the
// name was one of them.
KAVEM_API bool ForwardProcessMessage(MARKING_HOST* panel, const char* name, void* data);
