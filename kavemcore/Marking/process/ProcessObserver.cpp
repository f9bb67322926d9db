/*
 * Records the processes of a marking run as a tree and shows them with their arguments and
 * results. ForwardProcessMessage sorts the run's messages by name and passes them to the panel's
 * observer, which is a do-nothing one until another is installed. PROCESS_TREE_MONITOR keeps one
 * record per process in the nodes under its root; recording needs no views, which initFields makes
 * later. OPTIMIZATION_RESULTS_PANEL borrows these views from the monitor and hands them back when
 * it closes, so the tree survives the panel. Choosing a tree node refills the list from that
 * node's record.
 */
#include "Marking/process/ProcessObserver.h"

#include "Device/PanelPositions.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/process/ProcessRun.h"
#include "document/ObjectTreeNode.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/ObjectTreeView.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/ScrollView.h"

#include <strings.h>

namespace {

// Stands in where no observer is wanted, so that callers need no null test. Its null view makes
// OpenOptimizationResultsPanel open nothing.
class NullProcessObserver : public IProcessObserver {
public:
    IObserverView* view() override { return nullptr; }
    void onChild(OBJECT*, OBJECT*, int) override {}
    void onArguments(OBJECT*, void*, PtrArray*) override {}
    void onResults(OBJECT*, void*, PtrArray*) override {}
    void setCallback(PROCESS_OBSERVER_CALLBACK, void*) override {}
    OBJECT* selected() override { return nullptr; }
};

const char* ProcessObserverName(OBJECT* object)
{
    const char* name = object ? object->getName() : nullptr;
    return name ? name : "";
}

// Null for a null node and for a node that carries no process record, such as the root.
PROCESS_TREE_RECORD* ProcessObserverRecord(OBJECT_TREE_NODE* node)
{
    return node ? dynamic_cast<PROCESS_TREE_RECORD*>(node->getObject()) : nullptr;
}

// Tests the node itself, then each subtree in order, and stops at the first match. The node must
// not be null. A null process could match a record whose reference is empty, so findNode screens
// it out beforehand.
OBJECT_TREE_NODE* ProcessObserverFind(OBJECT_TREE_NODE* node, OBJECT* process)
{
    if (PROCESS_TREE_RECORD* r = ProcessObserverRecord(node); r && r->process.get() == process)
        return node;
    for (int i = 0; i < node->rawChildCount(); ++i)
        if (OBJECT_TREE_NODE* found = ProcessObserverFind(node->child(i), process))
            return found;
    return nullptr;
}

// The tree hands back the monitor pointer that initFields registered, which turns the plain
// function call into a method call.
void ProcessObserverTreeSelected(OBJECT_TREE_NODE* node, void* monitor)
{
    static_cast<PROCESS_TREE_MONITOR*>(monitor)->showNode(node);
}

// The callback receives just its own data, not the item; it has to ask selected() for the chosen
// object.
void ProcessObserverListSelected(OBJECT_VIEW_ITEM*, void* monitor)
{
    auto* m = static_cast<PROCESS_TREE_MONITOR*>(monitor);
    if (m->callback)
        m->callback(m->callbackData);
}

int ProcessObserverPlace(Control* control, const Gr_box* box, void* scroll)
{
    return AddScrollViewChild(control, box, static_cast<SCROLL_VIEW*>(scroll));
}

void ProcessObserverRemove(Control* control, void* scroll)
{
    RemoveScrollViewChild(control, static_cast<SCROLL_VIEW*>(scroll));
}

// The view, its bars and its corner go to the window (null: none).
void ProcessObserverMove(SCROLL_VIEW* view, DesktopWindow* window)
{
    // The view is detached while its controls still name the old window, and attached once all of
    // them name the new one. Changing the window first would detach them from the wrong one.
    view->detach();
    for (Control* c : {static_cast<Control*>(view), static_cast<Control*>(view->horizontalBar),
                       static_cast<Control*>(view->verticalBar), static_cast<Control*>(view->corner)})
        if (c)
            c->window = window;
    if (window)
        view->attach();
}

}  // namespace

IProcessObserver* MakeNullProcessObserver()
{
    return new NullProcessObserver;
}

// ---- PROCESS_TREE_RECORD ------------------------------------------------------------------

PROCESS_TREE_RECORD::PROCESS_TREE_RECORD(OBJECT* p, int i) : NAMED_OBJECT(ProcessObserverName(p)), process(p), index(i)
{
}

PROCESS_TREE_RECORD::~PROCESS_TREE_RECORD()
{
    arguments.clear();
    results.clear();
}

// ---- PROCESS_TREE_MONITOR -----------------------------------------------------------------

PROCESS_TREE_MONITOR::PROCESS_TREE_MONITOR() : root(new OBJECT_TREE_NODE)
{
    // The root stands for no process; it gathers the top-level ones.
    root->nodeFlags = OBJECT_TREE_NODE::EXPANDED | OBJECT_TREE_NODE::LOADED;
}

PROCESS_TREE_MONITOR::~PROCESS_TREE_MONITOR()
{
    // The panel goes first, because its destructor still calls forEachView and attach on the views
    // deleted below.
    if (auto* panel = dynamic_cast<PANEL*>(resultsPanel.get()))
        PANEL::destroy(panel);
    // The views let go of the recorded objects and nodes before those are deleted; the list shows
    // objects that belong to the records.
    if (list)
        list->clear();
    if (tree)
        tree->setRoot(nullptr);
    tree.reset();
    list.reset();
    // The nodes own their records.
    root->deleteChildren();
    root.reset();
}

OBJECT_TREE_NODE* PROCESS_TREE_MONITOR::findNode(OBJECT* process) const
{
    return process ? ProcessObserverFind(root.get(), process) : nullptr;
}

OBJECT_TREE_NODE* PROCESS_TREE_MONITOR::addNode(OBJECT_TREE_NODE* under, OBJECT* process, int index)
{
    // OWNS_OBJECT hands the new record to its node, so deleting the root's children frees the
    // records too.
    return under->addChildFor(new PROCESS_TREE_RECORD(process, index), nullptr,
                              OBJECT_TREE_NODE::EXPANDED | OBJECT_TREE_NODE::LOADED | OBJECT_TREE_NODE::OWNS_OBJECT);
}

void PROCESS_TREE_MONITOR::onChild(OBJECT* parent, OBJECT* child, int index)
{
    // A null parent puts the child at the top level.
    OBJECT_TREE_NODE* under = root.get();
    if (parent) {
        under = findNode(parent);
        // A parent that was not announced is added at the top level and reported, so its child
        // still finds a place in the tree.
        if (!under) {
            under = addNode(root.get(), parent, 0);
            message_printf("Unexpected Subprocess [<%s> = <%s>]\n", ProcessObserverName(parent),
                           ProcessObserverName(child));
        }
    }
    // The search covers the whole tree, so a known child keeps its first place and index even when
    // another parent names it.
    if (OBJECT_TREE_NODE* node = findNode(child)) {
        // A new round of the same child.
        PROCESS_TREE_RECORD* r = ProcessObserverRecord(node);
        // Both lists get a separator, which keeps their rounds in step. Two rounds of two
        // arguments each give five entries: two, the dashes, two.
        r->arguments.emplace_back(new NAMED_OBJECT("-------"));
        r->results.emplace_back(new NAMED_OBJECT("-------"));
    } else {
        addNode(under, child, index);
    }
    // Before initFields there is nothing to redraw, yet the recording above has been done.
    if (tree) {
        tree->rebuild();
        tree->redrawAll();
    }
}

void PROCESS_TREE_MONITOR::addSnapshots(OBJECT* process, PtrArray* objects, bool results)
{
    // The process has to be announced by onChild first; for an unknown one a line is printed and
    // its objects are dropped.
    PROCESS_TREE_RECORD* r = ProcessObserverRecord(findNode(process));
    if (!r) {
        GetPrintFunction()("Unexpected arguments <%s>\n", ProcessObserverName(process));
        return;
    }
    // A missing list counts as an empty one.
    const int n = objects ? objects->getCount() : 0;
    for (int i = 0; i < n; ++i)
        (results ? r->results : r->arguments).emplace_back(MakeOptimiserItem(static_cast<OBJECT*>(objects->get(i))));
}

void PROCESS_TREE_MONITOR::onArguments(OBJECT* process, void*, PtrArray* objects)
{
    addSnapshots(process, objects, false);
}

void PROCESS_TREE_MONITOR::onResults(OBJECT* process, void*, PtrArray* objects)
{
    addSnapshots(process, objects, true);
}

void PROCESS_TREE_MONITOR::setCallback(PROCESS_OBSERVER_CALLBACK fn, void* data)
{
    callback = fn;
    callbackData = data;
}

OBJECT* PROCESS_TREE_MONITOR::selected()
{
    if (!list)
        return nullptr;
    int index = -1;
    OBJECT_VIEW_ITEM* item = list->findItem(&index, true);
    return item ? item->get() : nullptr;
}

void PROCESS_TREE_MONITOR::showNode(OBJECT_TREE_NODE* node)
{
    if (!list)
        return;
    // A node without a record leaves the list empty. The arguments and results stay owned by the
    // record and are added with false, while the separator is made for this list and added with
    // true.
    list->clear();
    if (PROCESS_TREE_RECORD* r = ProcessObserverRecord(node)) {
        for (const std::unique_ptr<OBJECT>& o : r->arguments)
            list->addItem(o.get(), false);
        list->addItem(new NAMED_OBJECT("======="), true);
        for (const std::unique_ptr<OBJECT>& o : r->results)
            list->addItem(o.get(), false);
    }
    list->layout();
    list->redrawAll();
}

void PROCESS_TREE_MONITOR::initFields(EDIT_PANEL* owner)
{
    const char* title = owner ? owner->getTitle() : nullptr;
    GetPrintFunction()("Init fields %s (%p)\n", title ? title : "",
                       static_cast<void*>(owner));
    // The views are made once; a later panel gets the same ones, moved to its window by attach.
    if (tree)
        return;
    DesktopWindow* w = owner ? owner->getWindow() : nullptr;
    tree = std::make_unique<OBJECT_TREE_VIEW>(w, 0, 0, 240, 128);
    tree->setRoot(root.get());
    tree->setSelectCallback(&ProcessObserverTreeSelected, this);
    list = std::make_unique<OBJECT_VIEW>(w, 0, 0, 240, 128);
    list->setCallback(&ProcessObserverListSelected, this);
}

void PROCESS_TREE_MONITOR::attach(EDIT_PANEL* panel)
{
    if (!tree)
        return;
    DesktopWindow* w = panel ? panel->getWindow() : nullptr;
    ProcessObserverMove(tree.get(), w);
    ProcessObserverMove(list.get(), w);
    // The root is set again because the other branch takes it away when a panel closes. The list
    // stays empty until a node is chosen.
    if (panel) {
        list->layout();
        tree->setRoot(root.get());
        tree->rebuild();
    } else {
        list->clear();
        tree->setRoot(nullptr);
        tree->rebuild();
    }
}

void PROCESS_TREE_MONITOR::layoutViews(OBSERVER_PLACE place, int x, int y, void* data)
{
    // From (0, 0) the tree spans x 1 to 238 and the list 249 to 477, which leaves a gap between
    // them.
    const Gr_box treeBox{x + 1, y + 1, x + 238, y + 206};
    const Gr_box listBox{x + 249, y + 1, x + 477, y + 196};
    place(tree.get(), &treeBox, data);
    place(list.get(), &listBox, data);
}

void PROCESS_TREE_MONITOR::forEachView(OBSERVER_VISIT visit, void* data)
{
    visit(list.get(), data);
    visit(tree.get(), data);
}

void PROCESS_TREE_MONITOR::getSize(int* width, int* height)
{
    *width = 480;
    *height = 200;
}

// ---- The "Optimization results" panel -----------------------------------------------------

OPTIMIZATION_RESULTS_PANEL::OPTIMIZATION_RESULTS_PANEL(int x, int y, IProcessObserver* observer, IObserverView* v)
    : EDIT_PANEL(nullptr, x, y, 512, 256, "Optimization results"), view(v)
{
    scroll = std::make_unique<SCROLL_VIEW>(getWindow(), 8, 28, 480, 208);
    // Has to come before layoutViews, which places the controls made here.
    view->initFields(this);
    view->layoutViews(&ProcessObserverPlace, 0, 0, scroll.get());
    scroll->attach();
    scroll->layout();
    // Attached once placed, so that the views lay themselves out in their
    // boxes of the scroll view.
    view->attach(this);
    // Lets the monitor close this panel when it is deleted first; other kinds of observer are not
    // told.
    if (auto* monitor = dynamic_cast<PROCESS_TREE_MONITOR*>(observer))
        monitor->resultsPanel.set(this);
}

OPTIMIZATION_RESULTS_PANEL::~OPTIMIZATION_RESULTS_PANEL()
{
    // The controls belong to the observer, so they leave the scroll view before it is deleted, and
    // then leave the closing window.
    view->forEachView(&ProcessObserverRemove, scroll.get());
    view->attach(nullptr);
    scroll.reset();
}

OPTIMIZATION_RESULTS_PANEL* OpenOptimizationResultsPanel(IProcessObserver* observer, IObserverView* view)
{
    if (!view)
        return nullptr;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // A remembered place of (400, 300) opens the panel at (272, 292).
    auto* panel = new OPTIMIZATION_RESULTS_PANEL(x - 128, y - 8, observer, view);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// ---- The marking panel's observer ---------------------------------------------------------

IProcessObserver* PanelProcessObserver(MARKING_HOST* panel)
{
    MARKING_PANEL_RUN* run = PanelRun(panel);
    // Made at the first request, so the result is not null.
    if (!run->processObserver)
        run->processObserver.reset(MakeNullProcessObserver());
    return run->processObserver.get();
}

void SetPanelProcessObserver(MARKING_HOST* panel, IProcessObserver* observer)
{
    MARKING_PANEL_RUN* run = PanelRun(panel);
    // Installing the same observer again must change nothing: the reset below would delete it and
    // then store the dead pointer.
    if (run->processObserver.get() == observer)
        return;
    run->processObserver.reset();
    run->processObserver.reset(observer ? observer : MakeNullProcessObserver());
}

bool ForwardProcessMessage(MARKING_HOST* panel, const char* name, void* data)
{
    // The names are compared without regard to case.
    const int kind = strcasecmp(name, "processChild") == 0       ? 0
                     : strcasecmp(name, "processArguments") == 0 ? 1
                     : strcasecmp(name, "processResults") == 0   ? 2
                                                                 : -1;
    if (kind < 0)
        return false;
    const auto* m = static_cast<const RUN_PROCESS_MESSAGE*>(data);
    // A known name counts as handled even when there is no panel or no data to pass on.
    if (!panel || !m)
        return true;
    IProcessObserver* observer = PanelProcessObserver(panel);
    // For a child message the third field is the index itself, carried in the pointer's value; for
    // the other two it points to the object list.
    if (kind == 0)
        observer->onChild(m->process, static_cast<OBJECT*>(m->second),
                          static_cast<int>(reinterpret_cast<intptr_t>(m->third)));
    else if (kind == 1)
        observer->onArguments(m->process, m->second, static_cast<PtrArray*>(m->third));
    else
        observer->onResults(m->process, m->second, static_cast<PtrArray*>(m->third));
    return true;
}
